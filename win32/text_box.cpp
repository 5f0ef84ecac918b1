// SPDX-License-Identifier: MIT
#include "win32/text_box.h"

#include <windowsx.h>

#include <algorithm>
#include <string>
#include <vector>

#include "win32/failure_box.h"
#include "win32/text_box_model.h"

namespace velorna::win32 {
namespace {

// Implements a multi-line text control as a window class that lays out, paints and scrolls its own
// text and answers the standard edit messages. TextBoxProc ties a TextBox to its window and hands
// it messages; Handle turns keys, mouse and edit messages into calls on a TextBoxModel, which
// holds the text, selection, undo history and rows. An edit ends in TextChanged: layout, scroll to
// the caret, repaint, then EN_CHANGE to the parent. The view is topRow_ and scrollX_. Layout,
// hit-testing, caret and painting share UnitWidth, which keeps them in step.
constexpr wchar_t kClassName[] = L"VelornaTextBox";
// Space between the border and the text, as the edit control leaves.
constexpr int kMargin = 2;
// Rows a notch of the mouse wheel scrolls, the system's default.
constexpr int kWheelRows = 3;

// What is drawn for a unit: a control character as its picture (U+2400 on), so that nothing in
// the text is invisible; a tab as a wide space.
char16_t Shown(char16_t unit) {
  if (unit == u'\t') return u' ';
  // U+0007 becomes U+2407, as the pictures follow the order of the codes up to U+001F. DEL lies
  // outside that run and needs the line after.
  if (unit < 0x20) return static_cast<char16_t>(0x2400 + unit);
  if (unit == 0x7F) return 0x2421;
  return unit;
}

// GetKeyState sets the high bit of its short while the key is down, which makes it negative. It
// tells the state as of the message being handled, not of the keyboard at this instant.
bool KeyDown(int key) {
  return GetKeyState(key) < 0;
}

// The state behind one window, created at WM_NCCREATE and deleted at WM_NCDESTROY by TextBoxProc.
// Methods that change the text, the selection or the view finish with Refresh, directly or through
// MoveTo or TextChanged.
class TextBox {
 public:
  // The memory DC lives as long as the box and serves for measuring. Setting the system font here
  // gives real line and character sizes before a WM_SETFONT arrives.
  explicit TextBox(HWND box) : box_(box), measure_(CreateCompatibleDC(nullptr)) {
    SetFont(nullptr);
  }
  ~TextBox() { DeleteDC(measure_); }
  TextBox(const TextBox&) = delete;
  TextBox& operator=(const TextBox&) = delete;

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  // Widths, measured once a block of 256 characters for the box's font: laying out a megabyte
  // is then a sum, not a call to the system per character.
  int Measured(char16_t unit) {
    // The high byte picks the block: U+20AC is in block 0x20, whose widths fill widths_[0x2000] to
    // widths_[0x20FF].
    const std::size_t block = unit >> 8;
    if (!measured_[block]) {
      const UINT first = static_cast<UINT>(block << 8);
      // When the font cannot be measured, the block takes the average width and still counts as
      // measured, so the call is not repeated for each character until the font changes.
      if (!GetCharWidth32W(measure_, first, first + 255, &widths_[first])) {
        std::fill_n(widths_.begin() + first, 256, averageWidth_);
      }
      measured_[block] = true;
    }
    return widths_[unit];
  }
  // A tab is four spaces wide wherever it stands, not aligned to tab stops. GetCharWidth32W
  // measures single UTF-16 units, so a surrogate pair takes the width of U+FFFD, charged to its
  // first half.
  int UnitWidth(char16_t unit) {
    if (unit == u'\t') return 4 * Measured(u' ');
    if (IsLowSurrogate(unit)) return 0;  // its high surrogate has the pair's width
    if (IsHighSurrogate(unit)) return Measured(0xFFFD);
    return Measured(Shown(unit));
  }

  int ClientWidth() const {
    RECT client{};
    GetClientRect(box_, &client);
    return client.right;
  }
  // Counts whole rows: a client height of 100 with 16-pixel lines gives 6, and the cut-off seventh
  // does not count as visible. The minimum of 1 keeps Page Up and Page Down moving in a very low
  // box.
  std::size_t VisibleRows() const {
    RECT client{};
    GetClientRect(box_, &client);
    return static_cast<std::size_t>(std::max(1, static_cast<int>(client.bottom / lineHeight_)));
  }
  // A position's distance from the start of its row, in pixels.
  int XInRow(std::size_t row, std::size_t position) {
    const std::u16string& text = model_.Text();
    int x = 0;
    // The sum leaves out kMargin and scrollX_, which callers add for client coordinates. The
    // position must not lie before the row's start, or the result is 0.
    for (std::size_t index = model_.Rows()[row].start; index < position; ++index) {
      x += UnitWidth(text[index]);
    }
    return x;
  }
  // The position in a row nearest to x pixels from its start.
  std::size_t PositionInRow(std::size_t row, int x) {
    const TextRow& place = model_.Rows()[row];
    const std::u16string& text = model_.Text();
    std::size_t position = place.start;
    int left = 0;
    while (position < place.end) {
      // Steps by the model's characters and adds up the units each one spans; the cap at place.end
      // keeps the step inside the row.
      const std::size_t next = std::min(model_.Next(position), place.end);
      int width = 0;
      for (std::size_t index = position; index < next; ++index) width += UnitWidth(text[index]);
      // The middle of a character decides the side. With 8-pixel characters, x = 11 stops before
      // the second one (8 + 4 >= 11), while x = 13 passes it and stops before the third.
      if (left + width / 2 >= x) break;
      left += width;
      position = next;
    }
    // The end of a wrapped row is the next row's start: stay before its last character.
    if (position == place.end && row + 1 < model_.Rows().size() &&
        model_.Rows()[row + 1].start == place.end && position > place.start) {
      position = model_.Previous(position);
    }
    return position;
  }
  std::size_t PositionAt(POINT point) {
    // Division truncates toward zero, so -5 / 16 would give the top row; the explicit -1 picks the
    // row above, which lets a drag over the upper edge scroll. With topRow_ 10 and 16-pixel lines,
    // y = 40 gives row 12.
    const long row = static_cast<long>(topRow_) + (point.y < 0 ? -1 : point.y / lineHeight_);
    const long last = static_cast<long>(model_.Rows().size()) - 1;
    return PositionInRow(static_cast<std::size_t>(std::clamp(row, 0L, last)),
                         point.x - kMargin + scrollX_);
  }

  // Null stands for the system font. The rows are not laid out here, so a caller with text in the
  // box must follow with Relayout.
  void SetFont(HFONT font) {
    font_ = font;
    SelectObject(measure_, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(measure_, &metrics);
    // At least 1, because row arithmetic divides by the line height.
    lineHeight_ = std::max(1, static_cast<int>(metrics.tmHeight));
    averageWidth_ = std::max(1, static_cast<int>(metrics.tmAveCharWidth));
    // The old widths stay in widths_ but are ignored until their block is measured in the new
    // font.
    std::fill(measured_.begin(), measured_.end(), false);
    // The caret is as high as a line, so it has to be made again; without the focus, WM_SETFOCUS
    // does that later.
    if (GetFocus() == box_) MakeCaret();
  }

  // Lays the text out again; showing or hiding a scroll bar changes the width to wrap at, so a
  // wrapped layout is made once more for the new width.
  void Relayout(bool onlyEdited = false) {
    // Two passes at most: a text that fits only without the vertical bar could otherwise switch
    // the bar on and off without end.
    for (int pass = 0; pass < 2; ++pass) {
      const int width = ClientWidth();
      model_.Layout([this](char16_t unit) { return UnitWidth(unit); },
                    wrap_ ? std::max(1, width - 2 * kMargin) : 0, onlyEdited);
      UpdateScrollBars();
      if (!wrap_ || ClientWidth() == width) break;
    }
  }

  void UpdateScrollBars() {
    const std::size_t rows = model_.Rows().size();
    const std::size_t visible = VisibleRows();
    // Keeps the last page full where it can: 50 rows with 20 visible allow a topRow_ of at most
    // 30. This also pulls the view back after a deletion.
    topRow_ = std::min(topRow_, rows > visible ? rows - visible : 0);
    // Wrapped text has no horizontal extent: content 0 forces scrollX_ to 0 and leaves the
    // horizontal bar a range that needs no scrolling.
    const int content = wrap_ ? 0 : model_.WidestRow() + 2 * kMargin;
    scrollX_ = std::clamp(scrollX_, 0, std::max(0, content - ClientWidth()));
    // SetScrollInfo may show or hide a bar, which sends WM_SIZE before it returns. The flag stops
    // that message from starting another Relayout inside this one.
    updatingBars_ = true;
    // The range's end is inclusive: 50 rows give 0 to 49, and with a page of 20 the bar stops at
    // 49 - 20 + 1 = 30, the same limit as topRow_ above.
    SCROLLINFO vertical{sizeof vertical,
                        SIF_RANGE | SIF_PAGE | SIF_POS,
                        0,
                        static_cast<int>(rows) - 1,
                        static_cast<UINT>(visible),
                        static_cast<int>(topRow_),
                        0};
    SetScrollInfo(box_, SB_VERT, &vertical, TRUE);
    SCROLLINFO horizontal{sizeof horizontal,
                          SIF_RANGE | SIF_PAGE | SIF_POS,
                          0,
                          std::max(0, content - 1),
                          static_cast<UINT>(ClientWidth()),
                          scrollX_,
                          0};
    SetScrollInfo(box_, SB_HORZ, &horizontal, TRUE);
    updatingBars_ = false;
  }

  // Moves the view no further than the caret needs and draws nothing; the callers Refresh
  // afterwards. Rows must be up to date.
  void EnsureCaretVisible() {
    const std::size_t row = model_.RowOf(model_.Caret());
    const std::size_t visible = VisibleRows();
    if (row < topRow_) topRow_ = row;
    // Puts the caret on the last whole row: row 25 with 20 visible gives a topRow_ of 6, showing
    // rows 6 to 25.
    if (row >= topRow_ + visible) topRow_ = row - visible + 1;
    if (!wrap_) {
      const int x = XInRow(row, model_.Caret());
      const int width = std::max(1, ClientWidth() - 2 * kMargin);
      if (x < scrollX_) scrollX_ = std::max(0, x - width / 3);
      // Jumps by a part of the width, so that typing at the edge does not scroll at each key. With
      // a width of 300 and x = 310, scrollX_ goes from 0 to 110 and the caret stands at 200.
      if (x > scrollX_ + width) scrollX_ = x - width * 2 / 3;
    }
  }

  void MakeCaret() {
    // CreateCaret replaces the former caret with a hidden one, so it is positioned first and then
    // shown.
    CreateCaret(box_, nullptr, std::max(1, GetSystemMetrics(SM_CXBORDER)), lineHeight_);
    UpdateCaret();
    ShowCaret(box_);
  }
  void UpdateCaret() {
    // The caret is shared by the windows of the thread's input queue; without the focus,
    // SetCaretPos could move another window's caret.
    if (GetFocus() != box_) return;
    const std::size_t row = model_.RowOf(model_.Caret());
    // Signed arithmetic, as a caret row scrolled off above the view gives a negative y and so a
    // caret outside the client area.
    const long y = (static_cast<long>(row) - static_cast<long>(topRow_)) * lineHeight_;
    SetCaretPos(kMargin - scrollX_ + XInRow(row, model_.Caret()), static_cast<int>(y));
  }

  // After any change of what is shown: the scroll bars, the picture and the caret.
  void Refresh() {
    // The bars come first because they clamp topRow_ and scrollX_, which the painting and the
    // caret then use.
    UpdateScrollBars();
    InvalidateRect(box_, nullptr, FALSE);
    UpdateCaret();
  }
  // After a change of the text: laid out again, the caret in view, and the parent and screen
  // readers told.
  void TextChanged() {
    // The rows must match the new text before EnsureCaretVisible looks up the caret's row.
    Relayout(true);
    EnsureCaretVisible();
    Refresh();
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, box_, OBJID_CLIENT, CHILDID_SELF);
    // Sent last and synchronously: the parent may read or change the box from its handler, and
    // finds the layout and view already settled.
    SendMessageW(GetParent(box_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box_), EN_CHANGE),
                 reinterpret_cast<LPARAM>(box_));
  }
  // Puts text in place of the selection; with an empty string it is the box's deletion. The typed
  // flag, set for keyboard input, goes on to the model.
  void Replace(std::u16string_view with, bool typed = false) {
    model_.ReplaceSelection(with, typed);
    TextChanged();
  }
  // Extending keeps the anchor and moves the caret's end; otherwise both go to position and the
  // selection collapses. The vertical moves pass keepColumn.
  void MoveTo(std::size_t position, bool extend, bool keepColumn = false) {
    model_.Select(extend ? model_.Anchor() : position, position);
    // -1 marks no remembered column, so the next vertical move measures it from the caret.
    if (!keepColumn) column_ = -1;
    EnsureCaretVisible();
    Refresh();
  }
  void MoveRows(long rows, bool extend) {
    const std::size_t row = model_.RowOf(model_.Caret());
    // Measured once for a run of vertical moves. From x = 80, a row 24 pixels wide puts the caret
    // near its end, and the next longer row brings it back to about 80.
    if (column_ < 0) column_ = XInRow(row, model_.Caret());
    const long last = static_cast<long>(model_.Rows().size()) - 1;
    const long target = std::clamp(static_cast<long>(row) + rows, 0L, last);
    MoveTo(PositionInRow(static_cast<std::size_t>(target), column_), extend, true);
  }
  void ScrollRows(long rows) {
    const long top = static_cast<long>(topRow_) + rows;
    // Limits the top end here; Refresh limits the bottom end through UpdateScrollBars. The caret
    // stays at its place in the text and may leave the view.
    topRow_ = static_cast<std::size_t>(std::max(0L, top));
    Refresh();
  }

  void Copy() {
    // Without a selection the clipboard keeps what it had.
    if (model_.SelectionStart() == model_.SelectionEnd()) return;
    // The string is built before the clipboard is opened, so running out of memory here cannot
    // leave it open.
    std::u16string copied;
    for (std::size_t index = model_.SelectionStart(); index < model_.SelectionEnd(); ++index) {
      const char16_t unit = model_.Text()[index];
      // Other programs take CR LF as the line break.
      copied +=
          unit == kBoxLineBreak ? std::u16string_view(u"\r\n") : std::u16string_view(&unit, 1);
    }
    if (!OpenClipboard(box_)) return;
    EmptyClipboard();
    // One unit more for the terminating zero, which CF_UNICODETEXT requires.
    const std::size_t bytes = (copied.size() + 1) * sizeof(char16_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
      if (void* target = GlobalLock(memory)) {
        std::copy_n(copied.c_str(), copied.size() + 1, static_cast<char16_t*>(target));
        GlobalUnlock(memory);
        // After a successful SetClipboardData the system owns the memory; it is freed here only
        // when the call fails.
        if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
      } else {
        GlobalFree(memory);
      }
    }
    CloseClipboard();
  }
  void Paste() {
    std::u16string text;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(box_)) return;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
        // Copies up to the first zero. The handle stays the clipboard's, so it is unlocked but not
        // freed.
        text = units;
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
    // Replaces after the clipboard is closed, since EN_CHANGE runs the parent's code. An empty
    // text leaves the selection alone.
    if (!text.empty()) Replace(text);
  }
  void Cut() {
    Copy();
    Replace(u"");
  }
  void Undo() {
    // When the model has nothing to undo, no EN_CHANGE is sent.
    if (model_.Undo()) TextChanged();
  }
  void Redo() {
    if (model_.Redo()) TextChanged();
  }
  void SelectAll() {
    // The caret goes to the end of the text, but the view is left where it is: there is no
    // EnsureCaretVisible.
    model_.Select(0, model_.Text().size());
    Refresh();
  }
  // Deletes the selection, or from the caret to a position when nothing is selected.
  void DeleteTo(std::size_t position) {
    // The position may lie on either side of the caret: Backspace passes the one before, Delete
    // the one after.
    if (model_.SelectionStart() == model_.SelectionEnd()) model_.Select(model_.Caret(), position);
    Replace(u"");
  }

  bool KeyDownMessage(WPARAM key);
  bool CharMessage(WPARAM character);
  void ShowMenu(POINT at);
  void Paint();
  void PaintRow(HDC context, std::size_t row, int y, int right);
  void Scroll(int bar, WORD request);

  HWND box_;
  HDC measure_;
  // Null while the system font is in use. The font belongs to the sender of WM_SETFONT and is not
  // deleted here.
  HFONT font_ = nullptr;
  int lineHeight_ = 16;
  int averageWidth_ = 8;
  // One width for each UTF-16 unit, valid once its block's flag in measured_ is set.
  std::vector<int> widths_ = std::vector<int>(0x10000);
  std::vector<bool> measured_ = std::vector<bool>(0x100);
  TextBoxModel model_;
  bool wrap_ = false;
  std::size_t topRow_ = 0;
  // Pixels of text hidden beyond the left edge; 0 while wrapping.
  int scrollX_ = 0;
  int column_ = -1;  // where Up and Down aim, kept over rows shorter than it
  // True from the button press until the mouse capture is lost.
  bool selecting_ = false;
  bool updatingBars_ = false;
  std::u16string shown_;  // a row's visible part as drawn, kept to save allocations
  // The widths of the units in shown_, index for index.
  std::vector<INT> advances_;
};

// Returns true for a key it has taken; the others go on to DefWindowProcW. Text does not come this
// way but as WM_CHAR.
bool TextBox::KeyDownMessage(WPARAM key) {
  const bool shift = KeyDown(VK_SHIFT);
  const bool control = KeyDown(VK_CONTROL);
  const std::size_t caret = model_.Caret();
  const bool selected = model_.SelectionStart() != model_.SelectionEnd();
  const long page = static_cast<long>(VisibleRows());
  switch (key) {
    case VK_LEFT:
      // Without Shift or Ctrl, a selection collapses to its near side instead of moving by a
      // character: with 3 to 7 selected, Left goes to 3 and Right to 7.
      MoveTo(control              ? model_.WordStartBefore(caret)
             : !shift && selected ? model_.SelectionStart()
                                  : model_.Previous(caret),
             shift);
      return true;
    case VK_RIGHT:
      MoveTo(control              ? model_.WordEndAfter(caret)
             : !shift && selected ? model_.SelectionEnd()
                                  : model_.Next(caret),
             shift);
      return true;
    case VK_UP:
      MoveRows(-1, shift);
      return true;
    case VK_DOWN:
      MoveRows(1, shift);
      return true;
    case VK_PRIOR:
      MoveRows(-page, shift);
      return true;
    case VK_NEXT:
      MoveRows(page, shift);
      return true;
    case VK_HOME:
      // Home goes to the start of the row as displayed, which in wrapped text need not be the
      // start of the line.
      MoveTo(control ? 0 : model_.Rows()[model_.RowOf(caret)].start, shift);
      return true;
    case VK_END:
      if (control) {
        MoveTo(model_.Text().size(), shift);
      } else {
        const std::size_t row = model_.RowOf(caret);
        // Going through PositionInRow keeps the caret on this row when it is wrapped; its end is
        // the next row's start, and the caret would be drawn there.
        MoveTo(PositionInRow(row, model_.Rows()[row].width), shift);
      }
      return true;
    case VK_DELETE:
      if (shift) {
        Cut();
      } else {
        DeleteTo(control ? model_.WordEndAfter(caret) : model_.Next(caret));
      }
      return true;
    case VK_INSERT:
      // Ctrl+Insert copies and Shift+Insert pastes. Insert alone is taken and does nothing, as the
      // box has no overwrite mode.
      if (control && !shift) Copy();
      if (shift && !control) Paste();
      return true;
    default:
      return false;
  }
}

// Takes what TranslateMessage makes of the keys: Ctrl with a letter arrives as the letter's number
// in the alphabet, so Ctrl+C is 3.
bool TextBox::CharMessage(WPARAM character) {
  switch (character) {
    case 0x01:  // Ctrl+A
      SelectAll();
      return true;
    case 0x03:  // Ctrl+C
      Copy();
      return true;
    case 0x16:  // Ctrl+V
      Paste();
      return true;
    case 0x18:  // Ctrl+X
      Cut();
      return true;
    case 0x1A:  // Ctrl+Z
      Undo();
      return true;
    case 0x19:  // Ctrl+Y
      Redo();
      return true;
    case u'\b':
      DeleteTo(model_.Previous(model_.Caret()));
      return true;
    case 0x7F:  // Ctrl+Backspace
      DeleteTo(model_.WordStartBefore(model_.Caret()));
      return true;
    case u'\r':
    case u'\n':
      // Enter gives CR and Ctrl+Enter LF; both are stored as the box's single line break unit.
      Replace(std::u16string(1, kBoxLineBreak), true);
      return true;
    default:
      // Other characters below U+0020 are keys (Tab, Esc, ...), not text.
      if (character < 0x20) return true;
      // A character beyond U+FFFF arrives as two WM_CHAR messages, one surrogate each, and so is
      // inserted in two steps.
      Replace(std::u16string(1, static_cast<char16_t>(character)), true);
      return true;
  }
}

// The edit control's menu, in the window's language.
void TextBox::ShowMenu(POINT at) {
  // The numbers start at 1 because TrackPopupMenu returns 0 when the menu is dismissed.
  enum : UINT { kUndo = 1, kCut, kCopy, kPaste, kDelete, kSelectAll };
  const bool selected = model_.SelectionStart() != model_.SelectionEnd();
  const auto flags = [](bool on) { return static_cast<UINT>(MF_STRING | (on ? 0 : MF_GRAYED)); };
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, flags(model_.CanUndo()), kUndo, L"&Annulla");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, flags(selected), kCut, L"&Taglia");
  AppendMenuW(menu, flags(selected), kCopy, L"&Copia");
  AppendMenuW(menu, flags(IsClipboardFormatAvailable(CF_UNICODETEXT)), kPaste, L"I&ncolla");
  AppendMenuW(menu, flags(selected), kDelete, L"&Elimina");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, flags(!model_.Text().empty()), kSelectAll, L"&Seleziona tutto");
  if (at.x == -1 && at.y == -1) {  // from the keyboard: at the caret
    // The caret's position is in client coordinates and the menu wants screen ones. WM_CONTEXTMENU
    // sets the focus first, so the caret is this box's.
    GetCaretPos(&at);
    ClientToScreen(box_, &at);
  }
  // TPM_RETURNCMD returns the choice here instead of sending the window a WM_COMMAND.
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, box_, nullptr));
  DestroyMenu(menu);
  switch (chosen) {
    case kUndo:
      Undo();
      break;
    case kCut:
      Cut();
      break;
    case kCopy:
      Copy();
      break;
    case kPaste:
      Paste();
      break;
    case kDelete:
      Replace(u"");
      break;
    case kSelectAll:
      SelectAll();
      break;
    default:
      break;
  }
}

void TextBox::Paint() {
  PAINTSTRUCT paint;
  HDC context = BeginPaint(box_, &paint);
  const bool enabled = IsWindowEnabled(box_) != FALSE;
  // Fills the area first, as the rows paint just their own cells and WM_ERASEBKGND erases nothing.
  FillRect(context, &paint.rcPaint, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  HGDIOBJ previous = SelectObject(context, font_ ? font_ : GetStockObject(SYSTEM_FONT));
  RECT client{};
  GetClientRect(box_, &client);
  const std::size_t rows = model_.Rows().size();
  // Starts at the first row that the damaged area touches: with topRow_ 40, 16-pixel lines and a
  // top of 50, that is row 43, drawn at y = 48.
  for (std::size_t row = topRow_ + static_cast<std::size_t>(paint.rcPaint.top / lineHeight_);
       row < rows; ++row) {
    const int y = static_cast<int>(row - topRow_) * lineHeight_;
    if (y >= paint.rcPaint.bottom) break;
    PaintRow(context, row, y, client.right);
  }
  // The font must not stay selected in the DC, since its owner may delete it.
  SelectObject(context, previous);
  EndPaint(box_, &paint);
}

// Draws only the part of a row inside the box, so that a megabyte line costs what a screenful
// does, the selection in the system's highlight colours.
void TextBox::PaintRow(HDC context, std::size_t row, int y, int right) {
  const TextRow& place = model_.Rows()[row];
  const std::u16string& text = model_.Text();
  std::size_t index = place.start;
  // With a margin of 2 and scrollX_ 100, x starts at -98. The loop after it passes 12 units of 8
  // pixels, and drawing starts at x = -2 with the unit that crosses the edge.
  int x = kMargin - scrollX_;
  while (index < place.end && x + UnitWidth(text[index]) <= 0) x += UnitWidth(text[index++]);
  if (index > place.start && index < place.end && IsLowSurrogate(text[index])) {
    x -= UnitWidth(text[--index]);
  }
  const std::size_t first = index;
  const int left = x;
  shown_.clear();
  advances_.clear();
  // A low surrogate is taken even past the right edge, so that the pair is not cut in two.
  while (index < place.end && (x < right || IsLowSurrogate(text[index]))) {
    const int width = UnitWidth(text[index]);
    shown_ += Shown(text[index]);
    advances_.push_back(width);
    x += width;
    ++index;
  }
  // Clamped to the drawn units, the selection splits them into three runs, some perhaps empty:
  // with 100 to 180 drawn and 50 to 120 selected, 100 to 120 is highlighted and 120 to 180 plain.
  const std::size_t selectionStart = std::clamp(model_.SelectionStart(), first, index);
  const std::size_t selectionEnd = std::clamp(model_.SelectionEnd(), first, index);
  const bool enabled = IsWindowEnabled(box_) != FALSE;
  int runX = left;
  // Each run starts where the one before ended (runX), so the calls must go in text order.
  const auto drawRun = [&](std::size_t from, std::size_t to, bool selected) {
    if (from >= to) return;
    int width = 0;
    for (std::size_t unit = from; unit < to; ++unit) width += advances_[unit - first];
    SetTextColor(context, GetSysColor(selected  ? COLOR_HIGHLIGHTTEXT
                                      : enabled ? COLOR_WINDOWTEXT
                                                : COLOR_GRAYTEXT));
    SetBkColor(context, GetSysColor(selected  ? COLOR_HIGHLIGHT
                                    : enabled ? COLOR_WINDOW
                                              : COLOR_BTNFACE));
    const RECT cell{runX, y, runX + width, y + lineHeight_};
    // The explicit advances override the font's own spacing, so the glyphs stand where the caret
    // and the mouse positions expect them.
    ExtTextOutW(context, runX, y, ETO_OPAQUE, &cell,
                reinterpret_cast<const wchar_t*>(shown_.data() + (from - first)),
                static_cast<UINT>(to - from), advances_.data() + (from - first));
    runX += width;
  };
  drawRun(first, selectionStart, false);
  drawRun(selectionStart, selectionEnd, true);
  drawRun(selectionEnd, index, false);
  // A selected line break shows as a space's width of highlight after its row.
  if (index == place.end && place.end < text.size() && text[place.end] == kBoxLineBreak &&
      model_.SelectionStart() <= place.end && place.end < model_.SelectionEnd()) {
    const RECT cell{runX, y, runX + UnitWidth(u' '), y + lineHeight_};
    FillRect(context, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
}

void TextBox::Scroll(int bar, WORD request) {
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(box_, bar, &info);
  const int page = static_cast<int>(info.nPage);
  // The vertical bar counts rows and the horizontal one pixels, so a horizontal step is four
  // average characters.
  const int line = bar == SB_VERT ? 1 : averageWidth_ * 4;
  int position = info.nPos;
  switch (request) {
    case SB_LINEUP:
      position -= line;
      break;
    case SB_LINEDOWN:
      position += line;
      break;
    case SB_PAGEUP:
      position -= std::max(1, page);
      break;
    case SB_PAGEDOWN:
      position += std::max(1, page);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      position = info.nTrackPos;  // 32 bits, where the message's word stops at 65535
      break;
    case SB_TOP:
      position = 0;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      return;
  }
  // The last position shows a full page: a maximum of 49 with a page of 20 gives 30. It also
  // brings SB_BOTTOM's nMax into range.
  position = std::clamp(position, 0, std::max(0, info.nMax - std::max(1, page) + 1));
  if (bar == SB_VERT) {
    topRow_ = static_cast<std::size_t>(position);
  } else {
    scrollX_ = position;
  }
  Refresh();
}

LRESULT TextBox::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: {
      // Enter makes a line break and arrows move in the text; Tab and Esc are the window's.
      LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
      // Null when the dialog code asks in general, a message when it asks about one key.
      // DLGC_WANTMESSAGE claims that key before it can press a default button.
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      if (key && key->message == WM_KEYDOWN && key->wParam != VK_TAB && key->wParam != VK_ESCAPE) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_KEYDOWN:
      if (KeyDownMessage(wParam)) return 0;
      break;
    case WM_CHAR:
      CharMessage(wParam);
      return 0;
    case WM_LBUTTONDOWN: {
      // Windows does not focus a clicked control by itself. WM_SETFOCUS runs within this call, so
      // the caret exists before MoveTo places it.
      SetFocus(box_);
      const std::size_t position = PositionAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      MoveTo(position, (wParam & MK_SHIFT) != 0);
      // With the capture, a drag goes on sending moves from outside the box, where PositionAt
      // picks rows beyond the view and MoveTo scrolls to them.
      SetCapture(box_);
      selecting_ = true;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (selecting_) {
        MoveTo(PositionAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), true);
      }
      return 0;
    case WM_LBUTTONUP:
      // ReleaseCapture sends WM_CAPTURECHANGED, which clears selecting_. Another window taking the
      // capture ends the drag the same way.
      if (selecting_) ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      selecting_ = false;
      return 0;
    case WM_LBUTTONDBLCLK: {
      const std::u16string& text = model_.Text();
      // Grows both ways from the click over word units: in "foo bar", position 5 selects 4 to 7.
      // Away from a word, the selection is empty.
      std::size_t start = PositionAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      std::size_t end = start;
      while (start > 0 && IsWordUnit(text[start - 1])) --start;
      while (end < text.size() && IsWordUnit(text[end])) ++end;
      model_.Select(start, end);
      EnsureCaretVisible();
      Refresh();
      return 0;
    }
    case WM_CONTEXTMENU:
      SetFocus(box_);
      ShowMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_MOUSEWHEEL:
      // A notch forward is +120 and gives -3 rows, toward the start. Multiplying before dividing
      // lets a finer wheel's 40 count as one row.
      ScrollRows(-GET_WHEEL_DELTA_WPARAM(wParam) * kWheelRows / WHEEL_DELTA);
      return 0;
    case WM_VSCROLL:
      Scroll(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_HSCROLL:
      Scroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_SIZE:
      if (!updatingBars_) {
        Relayout();
        Refresh();
      }
      return 0;
    case WM_SETFOCUS:
      MakeCaret();
      return 0;
    case WM_KILLFOCUS:
      DestroyCaret();
      return 0;
    case WM_ENABLE:
      InvalidateRect(box_, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the painting fills every pixel
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SETFONT:
      SetFont(reinterpret_cast<HFONT>(wParam));
      Relayout();
      // SetFont placed the caret by the old rows; it is placed again now that they are laid out in
      // the new font.
      UpdateCaret();
      if (LOWORD(lParam)) InvalidateRect(box_, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_GETTEXTLENGTH:
      // Counts UTF-16 units with a line break as one, the same measure that WM_GETTEXT and the
      // selection messages use.
      return static_cast<LRESULT>(model_.Text().size());
    case WM_GETTEXT: {
      if (wParam == 0 || lParam == 0) return 0;
      // The caller's size includes the terminating zero: room for 10 takes 9 units of text.
      const std::size_t copied =
          std::min(model_.Text().size(), static_cast<std::size_t>(wParam) - 1);
      auto* target = reinterpret_cast<char16_t*>(lParam);
      std::copy_n(model_.Text().data(), copied, target);
      target[copied] = u'\0';
      return static_cast<LRESULT>(copied);
    }
    case WM_SETTEXT:
      model_.Reset(lParam ? reinterpret_cast<const char16_t*>(lParam) : u"");
      topRow_ = 0;
      scrollX_ = 0;
      // Sends EN_CHANGE too, so the parent hears of a text that it set itself.
      TextChanged();
      return TRUE;
    case WM_COPY:
      Copy();
      return 0;
    case WM_CUT:
      Cut();
      return 0;
    case WM_PASTE:
      Paste();
      return 0;
    case WM_CLEAR:
      Replace(u"");
      return 0;
    case WM_UNDO:
    case EM_UNDO: {
      // Asked beforehand, because Undo returns nothing and the message must tell whether there was
      // something to undo.
      const bool undone = model_.CanUndo();
      Undo();
      return undone;
    }
    case EM_CANUNDO:
      return model_.CanUndo();
    case EM_EMPTYUNDOBUFFER:
      model_.ForgetUndo();
      return 0;
    case EM_GETSEL: {
      const auto start = static_cast<DWORD>(model_.SelectionStart());
      const auto end = static_cast<DWORD>(model_.SelectionEnd());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
      // The packed result has 16 bits for each end; past 65535 it is -1, and the caller has to
      // pass pointers for the DWORDs.
      return end > 0xFFFF ? -1 : MAKELRESULT(start, end);
    }
    case EM_SETSEL: {
      const auto start = static_cast<int>(wParam);
      const auto end = static_cast<int>(lParam);
      const std::size_t size = model_.Text().size();
      // A negative start drops the selection at the caret, and a negative end means the end of the
      // text, so 0 and -1 select everything. The view does not scroll; EM_SCROLLCARET does that.
      if (start < 0) {
        model_.Select(model_.Caret(), model_.Caret());
      } else {
        model_.Select(static_cast<std::size_t>(start),
                      end < 0 ? size : static_cast<std::size_t>(end));
      }
      Refresh();
      return 0;
    }
    case EM_REPLACESEL:
      model_.ReplaceSelection(lParam ? reinterpret_cast<const char16_t*>(lParam) : u"");
      // A replacement sent as not undoable clears the history before it as well.
      if (!wParam) model_.ForgetUndo();
      TextChanged();
      return 0;
    case EM_SCROLLCARET:
      EnsureCaretVisible();
      Refresh();
      return TRUE;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(model_.Rows().size());
    case EM_LINEFROMCHAR:
      // -1 asks for the caret's row. Rows are those displayed, so wrapping changes the numbers.
      return static_cast<LRESULT>(
          model_.RowOf(static_cast<int>(wParam) < 0 ? model_.Caret() : wParam));
    case EM_LINEINDEX: {
      const std::size_t row = static_cast<int>(wParam) < 0 ? model_.RowOf(model_.Caret()) : wParam;
      return row < model_.Rows().size() ? static_cast<LRESULT>(model_.Rows()[row].start) : -1;
    }
    case EM_POSFROMCHAR: {
      const std::size_t position = std::min(static_cast<std::size_t>(wParam), model_.Text().size());
      const std::size_t row = model_.RowOf(position);
      const long y = (static_cast<long>(row) - static_cast<long>(topRow_)) * lineHeight_;
      // Client coordinates, margin and scrolling included, 16 bits each; they may be negative for
      // a position outside the view.
      return MAKELRESULT(kMargin - scrollX_ + XInRow(row, position), y);
    }
    case EM_GETLIMITTEXT:
      return 0x7FFFFFFE;  // no cap of the box's own
    case EM_SETLIMITTEXT:
      return 0;
    case kTextBoxSetWrap:
      wrap_ = wParam != FALSE;
      // Wrapped rows fit the width, so a leftover horizontal offset would hide their start.
      scrollX_ = 0;
      Relayout();
      EnsureCaretVisible();
      Refresh();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(box_, message, wParam, lParam);
}

// The pointer sits in the window's extra bytes, which start as zero: null until WM_NCCREATE stores
// it.
TextBox* BoxOf(HWND window) {
  return reinterpret_cast<TextBox*>(GetWindowLongPtrW(window, 0));
}

LRESULT CALLBACK TextBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(new TextBox(window)));
  } else if (message == WM_NCDESTROY) {
    delete BoxOf(window);
    // Clears the deleted pointer, so that WM_NCDESTROY itself and whatever follows go to
    // DefWindowProcW.
    SetWindowLongPtrW(window, 0, 0);
  }
  TextBox* box = BoxOf(window);
  if (!box) return DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  // A failure (no memory for a paste, say) is shown by the window, and the box goes on.
  Guarded(GetParent(window), [&] { result = box->Handle(message, wParam, lParam); });
  return result;
}

}  // namespace

HWND CreateTextBoxWindow(HWND parent, int id) {
  // Registers the class on the first call; a failure is remembered too, and later calls return
  // null as well.
  static const ATOM registered = [] {
    WNDCLASSEXW boxClass{};
    boxClass.cbSize = sizeof boxClass;
    // Without this style Windows sends a second WM_LBUTTONDOWN in place of WM_LBUTTONDBLCLK, and a
    // double click would select no word.
    boxClass.style = CS_DBLCLKS;
    boxClass.lpfnWndProc = TextBoxProc;
    boxClass.cbWndExtra = sizeof(TextBox*);
    boxClass.hInstance = GetModuleHandleW(nullptr);
    boxClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    boxClass.lpszClassName = kClassName;
    return RegisterClassExW(&boxClass);
  }();
  if (!registered) return nullptr;
  // Created with no size, for the parent to place. A child window takes its identifier in the menu
  // argument, and EN_CHANGE reports it through GetDlgCtrlID.
  return CreateWindowExW(WS_EX_CLIENTEDGE, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0,
                         0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

}  // namespace velorna::win32
