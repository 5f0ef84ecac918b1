// SPDX-License-Identifier: MIT
#include "win32/unicode.h"

#include <windows.h>

#include <limits>
#include <new>

namespace velorna::win32 {
namespace {

int CheckedLength(std::size_t length) {
  // The converter takes int lengths; a larger one would wrap, and -1 would mean null-terminated
  // input.
  if (length > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw std::bad_alloc();
  return static_cast<int>(length);
}

}  // namespace

std::u16string ToUtf16(std::string_view text) {
  // MultiByteToWideChar fails on a zero length, so empty text returns early.
  if (text.empty()) return {};
  const int byteCount = CheckedLength(text.size());
  // Without an output buffer this call only measures: the two bytes C3 A9 give size 1, no
  // terminator counted.
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), byteCount, nullptr, 0);
  std::u16string utf16(static_cast<std::size_t>(size), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), byteCount, reinterpret_cast<wchar_t*>(utf16.data()),
                      size);
  return utf16;
}

}  // namespace velorna::win32
