// SPDX-License-Identifier: MIT
#include "cli/line_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "app/line_splitter.h"
#include "cli/read_some.h"

namespace velorna::cli {

namespace {

// The length of the UTF-8 sequence a lead byte starts; 1 for any other byte.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

}  // namespace

LineReader::LineReader(platform::NativeHandle input, bool raw, std::string name,
                       std::size_t bufferSize)
    : input_(input),
      raw_(raw),
      name_(std::move(name)),
      buffer_(std::max(bufferSize, kMinimumBufferSize)) {}

bool LineReader::Fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  const std::size_t space = buffer_.size() - end_;
  const std::size_t count = raw_ ? ReadSome(input_, buffer_.data() + end_, space, name_)
                                 : ReadText(buffer_.data() + end_, space);
  end_ += count;
  atEnd_ = count == 0;
  return !atEnd_;
}

// Up to `size` bytes of the input as UTF-8 text; 0 at its end.
std::size_t LineReader::ReadText(char* buffer, std::size_t size) {
  while (decodedTaken_ == decoded_.size() && !decoderFinished_) {
    decoded_.clear();
    decodedTaken_ = 0;
    read_.resize(buffer_.size());
    const std::size_t count = ReadSome(input_, read_.data(), read_.size(), name_);
    if (count == 0) {
      decoder_.Finish(decoded_);
      decoderFinished_ = true;
    } else {
      decoder_.Decode(std::string_view(read_.data(), count), decoded_);
    }
  }
  const std::size_t count = std::min(size, decoded_.size() - decodedTaken_);
  std::memcpy(buffer, decoded_.data() + decodedTaken_, count);
  decodedTaken_ += count;
  return count;
}

// What must wait for the next read before it can be handed out: a CR that may begin a CR LF, and
// in text mode the start of a UTF-8 character (a line separator among them) cut by the buffer.
std::size_t LineReader::HeldBack(std::string_view window) const {
  if (window.ends_with('\r')) return 1;
  if (raw_) return 0;
  for (std::size_t back = 1; back <= std::min<std::size_t>(3, window.size()); ++back) {
    const auto byte = static_cast<unsigned char>(window[window.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: its lead lies further back
    return SequenceLength(byte) > back ? back : 0;
  }
  return 0;
}

bool LineReader::Next(LinePiece& piece) {
  for (;;) {
    const std::string_view window(buffer_.data() + begin_, end_ - begin_);
    if (window.empty() && atEnd_) {
      if (!inLine_) return false;  // a last empty line is not a line
      piece = {{}, {}, true};
      inLine_ = false;
      return true;
    }
    // The splitter answers only for a break it can tell: a CR or the start of a separator at the
    // end of what was read waits for more, unless the input ends there.
    std::string_view rest = window;
    if (const std::optional<LineSpan<char>> line =
            TakeLine(rest, raw_ ? LineRule::Raw : LineRule::Text, atEnd_)) {
      piece = {line->text, line->lineBreak, true};
      begin_ += window.size() - rest.size();
      inLine_ = false;
      return true;
    }
    // No whole line in the buffer: a full buffer gives a piece, otherwise more is read.
    if (begin_ == 0 && end_ == buffer_.size()) {
      const std::size_t size = window.size() - HeldBack(window);
      piece = {window.substr(0, size), {}, false};
      begin_ += size;
      inLine_ = true;
      return true;
    }
    Fill();
  }
}

}  // namespace velorna::cli
