// The free-text edit engine: text model, caret, selection, keys, mouse,
// geometry, painting plan, clipboard and context menu.
#include "controls/entrel/TextEditEngine.h"

#include "controls/entrel/Locale_p.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace entrel {

namespace {
// Windows virtual-key codes, as HandleKeyDown receives them. They name keys, not characters; typed
// characters come separately through HandleKeyPress.
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_C = 0x43;
constexpr int VK_V = 0x56;
constexpr int VK_X = 0x58;
} // namespace

// A negative maximum length becomes 0, which the length tests below read as no limit. A fill
// character below 0x20 falls back to the underscore. The initialisers merely store the host
// pointer, so the null test in the body still comes before its first use.
CTextEditEngine::CTextEditEngine(EngineHost* host, bool insert, int maxLength, bool readOnly, bool useFillChar,
                                 int justification, int verticalAlign, unsigned char fillChar)
    : maxLength_(maxLength < 0 ? 0 : maxLength)
    , host_(host)
    , overwrite_(!insert)
    , readOnly_(readOnly)
    , useFillChar_(useFillChar)
    , fillChar_(fillChar >= 0x20 ? fillChar : '_')
    , justification_(justification)
    , verticalAlign_(verticalAlign)
{
    if (!host_)
        throw std::invalid_argument("text-box engine without a control");
    runTime_ = host_->isRunTime();
    const TextSize system = host_->fontMetrics();
    textHeight_ = system.height;
    avgCharWidth_ = system.width;
}

CTextEditEngine::~CTextEditEngine() = default;

void CTextEditEngine::setSystemColours(Colour highlight, Colour greyText)
{
    highlightColour_ = highlight;
    greyTextColour_ = greyText;
}

// --- text model ------------------------------------------------------------

unsigned char CTextEditEngine::DisplayChar(const CEditCell& cell, bool passwordView) const
{
    if (passwordView && passwordChar_ != 0)
        return passwordChar_;
    return cell.character();
}

// Skips the end cell, so under a mask the string is one shorter than the cell list. Code that
// indexes the text with a cell position must clamp first, as UpdateCaret and BuildPaintPlan do.
std::string CTextEditEngine::GetText(bool passwordView) const
{
    std::string text;
    text.reserve(cells_.size());
    for (const CEditCell& c : cells_)
        if (c.kind() != CellKind::End)
            text.push_back(static_cast<char>(DisplayChar(c, passwordView)));
    return text;
}

std::string CTextEditEngine::GetRawData() const
{
    return GetText(false);
}

void CTextEditEngine::SetRawData(const std::string& raw)
{
    SetText(raw);
}

std::string CTextEditEngine::GetSelText() const
{
    std::string text;
    for (const CEditCell& c : cells_)
        if (c.isSelected() && c.kind() != CellKind::End)
            text.push_back(static_cast<char>(DisplayChar(c, false)));
    return text;
}

// With a maximum length of 10 and 4 cells typed this gives 6 fill characters. They exist in the
// painting alone and never become cells, so GetText does not return them.
std::string CTextEditEngine::GetFillString() const
{
    const int n = GetCellCount();
    if (useFillChar_ && maxLength_ > 0 && n < maxLength_)
        return std::string(maxLength_ - n, static_cast<char>(fillChar_));
    return {};
}

void CTextEditEngine::SetText(const std::string& text)
{
    if (text == GetText(false))
        return; // the same free text reports no change
    // Clear and every TypeChar would each report a change. Switching notification off here and
    // restoring the old setting before the final NotifyChange leaves one report, or none if the
    // caller had it off already.
    const bool old = EnableNotify(false);
    Clear();
    std::size_t k = text.size();
    if (maxLength_ > 0 && static_cast<std::size_t>(maxLength_) < k)
        k = maxLength_;
    // Clear has emptied the list, so each character is appended at the caret in either typing
    // mode. With a maximum of 3, "a", tab, "b", "c" gives k = 3 and the text "ab": the tab uses up
    // one of the three tries.
    for (std::size_t i = 0; i < k; ++i)
        TypeChar(static_cast<unsigned char>(text[i])); // control characters drop but count towards k
    SetCaret(FirstEditPos());
    UpdateCaret();
    EnableNotify(old);
    NotifyChange();
}

// Three cases: at or past the last cell the character is appended, in free text without overwrite
// it is inserted before the caret cell, and otherwise the cell at the caret takes it, which that
// cell may refuse. A refusal changes nothing and sends no report.
bool CTextEditEngine::PutChar(unsigned char c, bool overwrite, bool advance)
{
    if (c < 0x20)
        return false;
    const int p = caret_;
    const int n = GetCellCount();
    const int m = maxLength_;
    // Inserting makes the text longer, so a full text refuses it wherever the caret stands.
    // Overwriting an existing cell keeps the length and may go on in a full text.
    if (!isMask_ && !overwrite && m > 0 && (p >= m || n >= m))
        return false;
    if (p >= n) {
        if ((overwrite_ || isMask_) && m > 0 && p >= m)
            return false;
        cells_.emplace_back(CellKind::Free, c);
    } else if (!isMask_ && !overwrite) {
        cells_.insert(cells_.begin() + p, CEditCell(CellKind::Free, c));
    } else if (!cells_[p].setCharacter(c)) {
        return false;
    }
    NotifyChange();
    // Shift state 0 moves one position without touching the selection. Being virtual, the step
    // follows the rules of the engine in use.
    if (advance)
        MoveRight(0);
    return true;
}

bool CTextEditEngine::TypeChar(unsigned char c)
{
    return PutChar(c, overwrite_, true);
}

// The caret is left where it is, so the caller has to place it: HandleKeyPress steps left before
// calling, ReplaceSel sets the caret afterwards.
bool CTextEditEngine::DeleteAt(int p)
{
    if (p < 0 || p >= GetCellCount())
        return false;
    cells_.erase(cells_.begin() + p);
    NotifyChange();
    return true;
}

// Takes the selection as one contiguous run from GetSelStart over GetSelLength cells. Without a
// selection the start is the caret and the length 0, which makes this a plain insertion.
// Notification is off meanwhile, so the whole replacement counts as one change.
void CTextEditEngine::ReplaceSel(const std::string& text, bool updateCaret, bool notify)
{
    const int s = GetSelStart();
    const int k = GetSelLength();
    const bool old = EnableNotify(false);
    // Runs from the last cell to the first, because erasing a cell moves those behind it down.
    // With cells 2 and 3 selected, 3 goes first and 2 keeps its index.
    for (int p = s + k - 1; p >= s && k >= 1; --p)
        DeleteAt(p);
    SetCaret(std::min(LastEditPos(), s));
    // Inserts even when the engine is in overwrite mode, so text behind the selection is not typed
    // over. A character that PutChar refuses is skipped and the loop goes on: "a", CR, LF, "b"
    // arrives in free text as "ab".
    for (char c : text)
        PutChar(static_cast<unsigned char>(c), false, true);
    ClearSelection();
    if (updateCaret)
        UpdateCaret();
    EnableNotify(old);
    if (notify && (k >= 1 || !text.empty()))
        NotifyChange();
}

void CTextEditEngine::Clear()
{
    cells_.clear();
    caret_ = FirstEditPos();
    NotifyChange();
}

void CTextEditEngine::ClearInput()
{
    Clear();
}

// --- settings ---------------------------------------------------------------

void CTextEditEngine::SetMaxLength(int m)
{
    if (m < 0)
        return;
    // The new limit must be stored before the text is cut, since SetText and PutChar read it.
    // Cutting goes through SetText and therefore puts the caret back to the first position; 0
    // lifts the limit and leaves the text alone.
    maxLength_ = m;
    if (m > 0 && GetCellCount() > m) {
        SetText(GetText(false).substr(0, m));
        host_->invalidate();
    }
}

void CTextEditEngine::SetFillChar(unsigned char c)
{
    if (c >= 0x20)
        fillChar_ = c;
}

void CTextEditEngine::SetOverwrite(bool v)
{
    if (v == overwrite_)
        return;
    overwrite_ = v;
    // The caret's width depends on the mode, so the old shape would be wrong from here on.
    RecreateCaret();
}

void CTextEditEngine::SetOverwritePasteMode(int mode)
{
    if (mode == 0 || mode == 1)
        overwritePasteMode_ = mode;
}

// --- notification -------------------------------------------------------------

void CTextEditEngine::NotifyChange()
{
    if (notify_ && host_->hasWindow())
        host_->sendMessage(WM_TEXTBOX_CHANGED, 0, 0);
}

// Not subject to EnableNotify: a change of the typing mode is reported even while text changes are
// held back.
void CTextEditEngine::NotifyInsertChange()
{
    if (host_->hasWindow())
        host_->sendMessage(WM_TEXTBOX_INSERTCHANGED, 0, 0);
}

// Callers keep the returned value and put it back instead of switching on, so nested use works: an
// inner operation cannot turn on reports that an outer one has suspended.
bool CTextEditEngine::EnableNotify(bool on)
{
    const bool old = notify_;
    notify_ = on;
    return old;
}

// --- caret and selection --------------------------------------------------------

int CTextEditEngine::FirstEditPos() const
{
    return 0;
}

int CTextEditEngine::LastEditPos() const
{
    const int n = GetCellCount();
    return (maxLength_ > 0 && maxLength_ < n) ? maxLength_ : n;
}

void CTextEditEngine::SetCaret(int p)
{
    // std::clamp needs a lower bound that does not exceed the upper one. The inner max ensures
    // that even if the last editable position falls before the first.
    caret_ = std::clamp(p, FirstEditPos(), std::max(FirstEditPos(), LastEditPos()));
}

// Flipping instead of setting lets a Shift move take back an earlier one. Shift+Right from 2
// selects cell 2; Shift+Left from 3 covers the same cell and deselects it.
void CTextEditEngine::toggleSelection(int from, int to)
{
    for (int i = std::max(from, 0); i < to && i < GetCellCount(); ++i)
        cells_[i].setSelected(!cells_[i].isSelected());
}

// On false the caret is parked at the limit and the selection stays as it was. The selection is
// flipped only after both limit tests, so it covers exactly the cells the caret passes.
bool CTextEditEngine::MoveRight(int shift)
{
    const int i = caret_;
    const int n = GetCellCount();
    const int target = (shift & kCtrl) ? NextWordPos() : i + 1;
    if (target > n) {
        caret_ = n;
        return false;
    }
    if (maxLength_ > 0 && target > maxLength_) {
        caret_ = maxLength_;
        return false;
    }
    if (shift & kShift)
        toggleSelection(i, target);
    caret_ = target;
    return true;
}

bool CTextEditEngine::MoveLeft(int shift)
{
    const int i = caret_;
    const int target = (shift & kCtrl) ? PrevWordPos() : i - 1;
    if (target < 0) {
        caret_ = 0;
        return false;
    }
    if (shift & kShift)
        toggleSelection(target, i);
    caret_ = target;
    return true;
}

namespace {
// A word starts at a character above the space that directly follows a space. In "ab cd" that is
// position 3. Position 0 never qualifies, so PrevWordPos returns it as its fallback.
bool isWordStart(const std::vector<CEditCell>& cells, int r)
{
    // Unsigned bytes: an umlaut starts a word like any other letter.
    return r >= 1 && cells[r].character() > 0x20 && cells[r - 1].character() == ' ';
}
} // namespace

// The search starts behind the caret, so a caret already on a word start goes on to the next one.
// In "ab cd ef" it goes from 3 to 6, and from 6 to 8, the end of the text.
int CTextEditEngine::NextWordPos() const
{
    const int n = GetCellCount();
    for (int r = caret_ + 1; r < n; ++r)
        if (isWordStart(cells_, r))
            return r;
    return n;
}

int CTextEditEngine::PrevWordPos() const
{
    // Limiting the caret to the cell count keeps the index valid when the caret stands behind the
    // last cell. Starting one before it makes a caret on a word start go to the previous word.
    for (int r = std::min(caret_, GetCellCount()) - 1; r >= 1; --r)
        if (isWordStart(cells_, r))
            return r;
    return 0;
}

void CTextEditEngine::SelectRange(int start, int n, bool clearFirst)
{
    const int count = GetCellCount();
    if (start < 0 || start > count - 1)
        return;
    if (clearFirst)
        ClearSelection();
    // The sum is formed in 64 bits because n may be as large as an int can hold. The end is then
    // cut to the cell count, so too long a request selects up to the last cell.
    const int end = std::min<long long>(static_cast<long long>(start) + n, count);
    for (int i = start; i < end; ++i)
        cells_[i].setSelected(true);
}

// A position outside the text is ignored, not clamped, and the selection then stays. Position
// GetCellCount() is allowed, as the caret may stand behind the last cell.
void CTextEditEngine::SetSelStart(int p)
{
    if (p < 0 || p > GetCellCount())
        return;
    const bool had = anySelected();
    ClearSelection();
    SetCaret(p);
    UpdateCaret();
    if (had)
        Redraw();
}

// Falls back to the caret when nothing is selected. ReplaceSel needs this to find its insertion
// point.
int CTextEditEngine::GetSelStart() const
{
    for (int i = 0; i < GetCellCount(); ++i)
        if (cells_[i].isSelected())
            return i;
    return caret_;
}

// Selects n cells from the caret and moves the caret to their end: in "hello" with the caret at 1,
// a length of 3 selects cells 1 to 3 and leaves the caret at 4. A length of -1 selects everything
// from the first editable position; lower values are ignored.
void CTextEditEngine::SetSelLength(int n)
{
    if (n < -1)
        return;
    if (n == -1) {
        caret_ = FirstEditPos();
        n = GetCellCount();
    }
    SelectRange(caret_, n, true);
    // Wide arithmetic: a host may ask for the largest length there is.
    const long long target = static_cast<long long>(GetSelStart()) + n;
    SetCaret(static_cast<int>(std::min<long long>(target, GetCellCount())));
}

int CTextEditEngine::GetSelLength() const
{
    return static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [](const CEditCell& c) { return c.isSelected(); }));
}

void CTextEditEngine::ClearSelection()
{
    for (CEditCell& c : cells_)
        c.setSelected(false);
}

bool CTextEditEngine::anySelected() const
{
    return std::any_of(cells_.begin(), cells_.end(), [](const CEditCell& c) { return c.isSelected(); });
}

// A snapshot that OnMouseMove compares with the state after a move to decide whether a repaint is
// due.
std::vector<bool> CTextEditEngine::selectionFlags() const
{
    std::vector<bool> flags;
    flags.reserve(cells_.size());
    for (const CEditCell& c : cells_)
        flags.push_back(c.isSelected());
    return flags;
}

bool CTextEditEngine::IsAtMaxLength() const
{
    return maxLength_ > 0 && GetCellCount() >= maxLength_;
}

bool CTextEditEngine::IsCaretAtMaxLength() const
{
    return maxLength_ > 0 && caret_ >= maxLength_;
}

// --- keys ----------------------------------------------------------------------

void CTextEditEngine::HandleKeyDown(int key, int shift)
{
    if (shift & kAlt)
        return;
    const bool withShift = shift & kShift;
    const bool withCtrl = shift & kCtrl;
    bool nav = false;
    switch (key) {
    case VK_HOME:
        nav = true;
        if (withShift) {
            // The caret test is needed as well as the result of MoveLeft. With Ctrl held, shift
            // makes word steps, and at position 0 PrevWordPos gives 0 again, so MoveLeft would
            // return true for ever.
            while (caret_ > FirstEditPos() && MoveLeft(shift)) {
            }
            UpdateCaret();
            Redraw();
        } else {
            SetCaret(FirstEditPos());
            UpdateCaret();
        }
        break;
    case VK_END:
        nav = true;
        if (withShift) {
            // The same holds at the end: with Ctrl held, NextWordPos keeps returning the cell
            // count and MoveRight keeps succeeding, so the caret test ends the loop.
            while (caret_ < LastEditPos() && MoveRight(shift)) {
            }
            UpdateCaret();
            Redraw();
        } else {
            SetCaret(LastEditPos());
            UpdateCaret();
        }
        break;
    case VK_LEFT:
    case VK_RIGHT: {
        nav = true;
        const bool moved = key == VK_LEFT ? MoveLeft(shift) : MoveRight(shift);
        UpdateCaret();
        if (moved)
            Redraw();
        break;
    }
    case VK_INSERT:
        if (withCtrl) {
            Copy();
        } else if (withShift && !readOnly_) {
            if (Paste())
                Redraw();
        } else {
            SetOverwrite(!overwrite_);
            NotifyInsertChange();
        }
        break;
    case VK_DELETE:
        if (readOnly_)
            break;
        if (withShift) {
            if (Cut())
                Redraw();
        } else if (withCtrl) {
            // Without a selection Ctrl+Delete removes the rest of the text. In "hello" with the
            // caret at 2 it selects 5 - 2 = 3 cells and leaves "he". At the end nothing gets
            // selected, and ReplaceSel then reports no change.
            if (!anySelected())
                SelectRange(caret_, LastEditPos() - caret_, true);
            ReplaceSel({}, false, true);
            Redraw();
        } else {
            if (anySelected())
                ReplaceSel({}, false, true);
            else
                DeleteAt(caret_);
            Redraw();
        }
        break;
    case VK_C:
        if (withCtrl)
            Copy();
        break;
    case VK_V:
        if (withCtrl && !readOnly_ && Paste())
            Redraw();
        break;
    case VK_X:
        if (withCtrl && !readOnly_ && Cut())
            Redraw();
        break;
    default:
        break; // Up, Down, Tab, Enter, Escape, function keys: nothing here
    }
    // Runs after the move, so that plain arrows, Home and End drop the selection while the Shift
    // variants keep the one they have just extended.
    if (nav && !withShift && anySelected()) {
        ClearSelection();
        Redraw();
    }
}

void CTextEditEngine::HandleKeyPress(unsigned char c)
{
    if (readOnly_)
        return;
    if (c == 8) {
        if (anySelected()) {
            ReplaceSel({}, false, true);
            // Backspace is a step left followed by a delete at the new caret. At the start of the
            // text MoveLeft fails and nothing is removed.
            Redraw();
        } else if (MoveLeft(0)) {
            DeleteAt(caret_);
            Redraw();
        }
        return;
    }
    // Must come before the selection is deleted. Control characters, such as the code 3 that
    // Ctrl+C can produce, would otherwise wipe out the selection and then be refused.
    if (c < 0x20)
        return;
    const bool deleted = anySelected();
    if (deleted)
        ReplaceSel({}, false, false); // reported together with the typed character
    const bool typed = TypeChar(c);
    if (deleted && !typed)
        NotifyChange(); // the selection went even though the character was refused
    Redraw();
}

// --- focus and mouse -----------------------------------------------------------

void CTextEditEngine::OnSetFocus()
{
    // Must be set before UpdateCaret, which does nothing without the focus.
    hasFocus_ = true;
    CreateCaretForMode();
    UpdateCaret();
    if (runTime_ && caretShape_.exists)
        host_->showCaret();
    // These are the cases in which BuildPaintPlan gives a different picture with the focus than
    // without: the highlight, the justification and the fill characters. Other text need not be
    // repainted.
    if (anySelected() || justification_ != 0 || (useFillChar_ && maxLength_ > 0))
        host_->invalidate();
}

void CTextEditEngine::OnKillFocus()
{
    if (runTime_ && caretShape_.exists)
        host_->hideCaret();
    if (caretShape_.exists)
        host_->destroyCaret();
    // Resetting the state clears the exists flag, so later calls no longer hide or show a caret
    // that has been destroyed.
    caretShape_ = {};
    hasFocus_ = false;
    if (anySelected() || justification_ != 0 || (useFillChar_ && maxLength_ > 0))
        host_->invalidate();
}

bool CTextEditEngine::OnSetCursor(int hitTest)
{
    if (hitTest != 1)
        return false;
    host_->setCursor(runTime_);
    return true;
}

// Adding scrollX_ turns the device coordinate into a text coordinate for HitTest. The anchor is
// read back from caret_ because SetCaret may have moved the position. The capture keeps pointer
// events coming when the drag leaves the window.
void CTextEditEngine::OnLButtonDown(int x, int y)
{
    SetCaret(HitTest(x + scrollX_));
    UpdateCaret();
    if (anySelected()) {
        ClearSelection();
        Redraw();
    }
    anchor_ = caret_;
    dragging_ = true;
    host_->setCapture();
}

void CTextEditEngine::OnMouseMove(int x, int y)
{
    if (!dragging_)
        return;
    lastX_ = x;
    lastY_ = y;
    const int tx = x + scrollX_;
    const int h = HitTest(tx);
    const std::vector<bool> before = selectionFlags();
    // The selection is rebuilt from the anchor on each move, using the same Shift steps as the
    // keyboard. With the anchor at 2 and h at 5, three steps right select cells 2 to 4; dragging
    // back to 3 then leaves just cell 2 selected.
    if (h != anchor_) {
        ClearSelection();
        caret_ = anchor_;
        for (int i = anchor_; i < h; ++i)
            MoveRight(kShift);
        for (int i = h; i < anchor_; ++i)
            MoveLeft(kShift);
    }
    // Outside the visible part the timer repeats the last pointer position. Each Redraw scrolls
    // the caret into view and changes scrollX_, so the same device position reaches further into
    // the text on the next tick. Back inside, the timer stops and the stored position is cleared.
    if (tx > visibleRect_.right || tx < visibleRect_.left) {
        if (!timerRunning_) {
            host_->setTimer(kAutoScrollTimer, kAutoScrollPeriod);
            timerRunning_ = true;
        }
    } else {
        if (timerRunning_) {
            host_->killTimer(kAutoScrollTimer);
            timerRunning_ = false;
        }
        lastX_ = lastY_ = -1;
    }
    if (selectionFlags() != before)
        Redraw();
}

void CTextEditEngine::OnTimer(int id)
{
    if (id == kAutoScrollTimer && lastX_ != -1 && lastY_ != -1)
        OnMouseMove(lastX_, lastY_);
}

// The drag state is reset before the capture is released, so a call coming back from the host at
// that moment finds no drag under way. Without a preceding button press no capture is released.
void CTextEditEngine::OnLButtonUp()
{
    if (timerRunning_) {
        host_->killTimer(kAutoScrollTimer);
        timerRunning_ = false;
    }
    lastX_ = lastY_ = -1;
    const bool wasDragging = dragging_;
    dragging_ = false;
    anchor_ = -1;
    if (wasDragging)
        host_->releaseCapture();
}

void CTextEditEngine::OnLButtonDblClk()
{
    // Both ends are computed before SetSelStart moves the caret they depend on. In "ab cd ef" with
    // the caret at 4 they are 3 and 6, so the space behind the word is selected too.
    const int a = PrevWordPos();
    const int b = NextWordPos();
    SetSelStart(a);
    SetSelLength(b - a);
    if (anySelected())
        Redraw();
}

void CTextEditEngine::OnRButtonDown()
{
    if (!hasFocus_)
        host_->setFocus();
}

// --- layout and caret geometry ---------------------------------------------------

void CTextEditEngine::OnSize()
{
    const EngineRect client = host_->clientRect();
    textRect_ = {client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
    visibleRect_ = textRect_;
    ResetScroll();
}

// The visible rectangle is always the text rectangle shifted by scrollX_, so both are reset
// together. The caret goes to the start first; otherwise UpdateCaret would scroll straight back to
// its old place.
void CTextEditEngine::ResetScroll()
{
    SetCaret(0);
    visibleRect_ = textRect_;
    scrollX_ = 0;
    UpdateCaret();
}

// Never narrower than 2 pixels: a border width of 1 or less gives 2.
int CTextEditEngine::insertCaretWidth() const
{
    const int border = host_->borderWidth();
    return border > 1 ? border : 2;
}

void CTextEditEngine::makeCaret(int width, int height)
{
    host_->createCaret(width, height);
    caretShape_.exists = true;
    caretShape_.width = width;
    caretShape_.height = height;
}

void CTextEditEngine::CreateCaretForMode()
{
    if (!runTime_)
        return;
    makeCaret(overwrite_ ? avgCharWidth_ : insertCaretWidth(), textHeight_);
}

// Without the focus there is no caret to replace; OnSetFocus creates one in the current mode and
// font.
void CTextEditEngine::RecreateCaret()
{
    if (!hasFocus_)
        return;
    if (runTime_ && caretShape_.exists)
        host_->hideCaret();
    CreateCaretForMode();
    if (runTime_ && caretShape_.exists)
        host_->showCaret();
    UpdateCaret();
}

void CTextEditEngine::OnFontChanged()
{
    const TextSize metrics = host_->fontMetrics();
    textHeight_ = metrics.height;
    avgCharWidth_ = metrics.width;
    if (host_->hasWindow())
        RecreateCaret();
}

std::string CTextEditEngine::displayPrefix(int n) const
{
    return GetText(true).substr(0, std::max(0, n));
}

// Measures the text as displayed, with password characters, so the caret matches what is painted.
// It works in text coordinates, scrolls if the caret lies outside the visible part and converts to
// device coordinates last.
void CTextEditEngine::UpdateCaret()
{
    if (!hasFocus_)
        return;
    const std::string text = GetText(true);
    const int c = std::clamp(caret_, 0, static_cast<int>(text.size()));
    const int w = host_->measureText(text.substr(0, c)).width;
    const int h = host_->measureText("\xC4g").height; // "Äg": ascender and descender
    if (overwrite_ && runTime_) {
        // In overwrite mode the caret is as large as the character it would replace, so it is
        // rebuilt whenever it moves. Behind the last character there is nothing to cover and the
        // narrow insert width is used.
        if (caret_ >= LastEditPos() || c >= static_cast<int>(text.size())) {
            makeCaret(insertCaretWidth(), textHeight_);
        } else {
            const TextSize under = host_->measureText(text.substr(c, 1));
            makeCaret(under.width, under.height);
        }
        host_->showCaret();
    }
    const int x = textRect_.left + w;
    int y = textRect_.top;
    switch (verticalAlign_) {
    case 2:
        y = textRect_.bottom - h;
        break;
    case 1:
        y = textRect_.top + textRect_.height() / 2 - h / 2;
        break;
    default:
        break;
    }
    // d is the distance by which the caret lies outside. With 2 to 98 visible and x = 110, d is
    // 12: the visible part becomes 14 to 110, scrollX_ grows by 12 and the caret is drawn at
    // device position 98.
    int d = 0;
    if (x > visibleRect_.right)
        d = x - visibleRect_.right;
    else if (x < visibleRect_.left)
        d = x - visibleRect_.left;
    if (d != 0) {
        if (runTime_ && caretShape_.exists)
            host_->hideCaret();
        host_->scrollContents(-d);
        if (runTime_ && caretShape_.exists)
            host_->showCaret();
        visibleRect_.left += d;
        visibleRect_.right += d;
        scrollX_ += d;
    }
    caretShape_.x = x - scrollX_;
    caretShape_.y = y;
    if (runTime_)
        host_->setCaretPos(caretShape_.x, caretShape_.y);
}

// Measures whole prefixes, as UpdateCaret does, so a click and the caret agree on each boundary.
// With the text starting at 2 and characters 6 wide, x = 4 is nearer to 2 and gives 0; x = 5 is
// exactly halfway and goes right to 1.
int CTextEditEngine::HitTest(int x) const
{
    const std::string text = GetText(true);
    if (x < textRect_.left || cells_.empty())
        return 0;
    const int left = textRect_.left;
    if (x >= left + host_->measureText(text).width)
        return LastEditPos();
    int previous = left;
    for (std::size_t n = 1; n <= text.size(); ++n) {
        const int right = left + host_->measureText(text.substr(0, n)).width;
        if (right >= x)
            return (x - previous < right - x) ? static_cast<int>(n) - 1 : static_cast<int>(n);
        previous = right;
    }
    return LastEditPos();
}

void CTextEditEngine::Redraw()
{
    if (runTime_ && caretShape_.exists)
        host_->hideCaret();
    host_->invalidate();
    UpdateCaret();
    if (runTime_ && caretShape_.exists)
        host_->showCaret();
}

// Rectangles are in unscrolled text coordinates, so whoever draws the plan has to apply
// scrollOffset(). An empty text without fill characters gives a plan without pieces.
PaintPlan CTextEditEngine::BuildPaintPlan() const
{
    PaintPlan plan;
    const std::string fill = GetFillString();
    if (cells_.empty() && !useFillChar_)
        return plan;
    plan.format = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;
    if (verticalAlign_ & 1)
        plan.format |= DT_VCENTER;
    if (verticalAlign_ & 2)
        plan.format |= DT_BOTTOM;
    const std::string text = GetText(true);
    if (anySelected() && hasFocus_ && enabled_) {
        // The selection is contiguous: toggling and dragging keep it so.
        const int s = std::min(GetSelStart(), static_cast<int>(text.size()));
        const int e = std::min(s + GetSelLength(), static_cast<int>(text.size()));
        int x = textRect_.left;
        // Places each piece directly behind the previous one by advancing x. The pieces must
        // therefore be added in text order: before, selected, behind, fill.
        auto piece = [&](const std::string& t, Colour back, Colour fore) {
            const int w = host_->measureText(t).width;
            plan.pieces.push_back({t, {x, textRect_.top, x + w, textRect_.bottom}, back, fore});
            x += w;
        };
        piece(text.substr(0, s), backColour_, textColour_);
        // Selected text takes the inverse of the text colour, cut to 24 bits: black 0x000000
        // becomes white 0xFFFFFF.
        piece(text.substr(s, e - s), highlightColour_, ~textColour_ & 0xFFFFFF);
        if (e < GetCellCount() && e < static_cast<int>(text.size()))
            piece(text.substr(e), backColour_, textColour_);
        if (!fill.empty())
            piece(fill, backColour_, textColour_);
        return plan;
    }
    const Colour fore = enabled_ ? textColour_ : greyTextColour_;
    // With the focus the text is drawn from the left edge, because UpdateCaret and HitTest measure
    // from there. Justification applies without the focus, and the fill characters are then left
    // out.
    if (hasFocus_) {
        plan.pieces.push_back({text + fill, textRect_, backColour_, fore});
    } else {
        if (justification_ & 1)
            plan.format |= DT_CENTER;
        if (justification_ & 2)
            plan.format |= DT_RIGHT;
        plan.pieces.push_back({text, textRect_, backColour_, fore});
    }
    return plan;
}

// --- clipboard and context menu ---------------------------------------------------

bool CTextEditEngine::Copy()
{
    if (!anySelected() || passwordChar_ != 0)
        return false;
    return host_->setClipboardText(GetSelText());
}

bool CTextEditEngine::Cut()
{
    if (!anySelected() || passwordChar_ != 0)
        return false;
    if (!Copy())
        return false; // the text and the selection stay
    ReplaceSel({}, true, true);
    return true;
}

bool CTextEditEngine::ClipboardHasText()
{
    return host_->clipboardHasText();
}

bool CTextEditEngine::Paste()
{
    if (!ClipboardHasText())
        return false;
    const std::optional<std::string> clip = host_->clipboardText();
    if (!clip)
        return false;
    // The clipboard text ends at its first zero byte.
    const std::string text = clip->substr(0, clip->find('\0'));
    // Overwrite mode is imitated by selecting the cells the paste is to replace. Pasting "XY" into
    // "abcdef" at 1 gives "aXYdef" in mode 1, where two cells go, and "aXYcdef" in mode 0, where
    // one goes.
    if (overwrite_ && !isMask_ && !anySelected())
        SetSelLength(overwritePasteMode_ == 1 ? static_cast<int>(text.size()) : 1);
    ReplaceSel(text, true, true);
    return true;
}

bool CTextEditEngine::CanCopy() const
{
    return anySelected() && passwordChar_ == 0;
}

bool CTextEditEngine::CanCut() const
{
    return CanDelete() && passwordChar_ == 0;
}

bool CTextEditEngine::CanDelete() const
{
    return !readOnly_ && enabled_ && anySelected();
}

bool CTextEditEngine::CanPaste()
{
    return !readOnly_ && enabled_ && !IsAtMaxLength() && ClipboardHasText();
}

bool CTextEditEngine::CanSelectAll() const
{
    return enabled_;
}

std::vector<MenuItem> CTextEditEngine::contextMenuItems()
{
    const bool de = localeIsGerman();
    return {
        {ID_EDIT_CUT, de ? "Ausschneiden" : "Cut", CanCut()},
        {ID_EDIT_COPY, de ? "Kopieren" : "Copy", CanCopy()},
        {ID_EDIT_PASTE, de ? "Einfügen" : "Paste", CanPaste()},
        {ID_EDIT_DELETE_TEXT, de ? "Löschen" : "Delete", CanDelete()},
        {0, {}, false},
        {ID_EDIT_SELECT_ALL, de ? "Alles markieren" : "Select all", CanSelectAll()},
    };
}

// Returns the choice without carrying it out; the caller hands the id to OnCommand.
int CTextEditEngine::ShowContextMenu(int screenX, int screenY)
{
    if (!contextMenu_)
        return 0;
    return host_->trackPopupMenu(contextMenuItems(), screenX, screenY);
}

// Brackets a menu command with two messages to the host. Without a window the operation runs
// unannounced. True means that it was run, not that it changed anything: a Copy without a
// selection still gets its after event.
bool CTextEditEngine::runCommand(ContextMenuCommand type, const std::function<void()>& op)
{
    if (host_->hasWindow() && host_->sendMessage(WM_TEXTBOX_BEFORECOMMAND, 0, type) != 0)
        return false; // cancelled by the host: neither the operation nor the after event
    op();
    // The window is tested again because the operation may itself have sent messages, and their
    // handlers may have closed it.
    if (host_->hasWindow())
        host_->sendMessage(WM_TEXTBOX_AFTERCOMMAND, 0, type);
    return true;
}

void CTextEditEngine::CmdCut()
{
    runCommand(CMC_Cut, [this] { Cut(); });
}

void CTextEditEngine::CmdCopy()
{
    runCommand(CMC_Copy, [this] { Copy(); });
}

void CTextEditEngine::CmdPaste()
{
    runCommand(CMC_Paste, [this] { Paste(); });
}

void CTextEditEngine::CmdDelete()
{
    runCommand(CMC_Delete, [this] { ReplaceSel({}, true, true); });
}

void CTextEditEngine::CmdSelectAll()
{
    runCommand(CMC_SelectAll, [this] { SetSelLength(-1); });
}

// True says that the id belongs to the menu, even if the host cancelled the command.
bool CTextEditEngine::OnCommand(int id)
{
    switch (id) {
    case ID_EDIT_CUT:
        CmdCut();
        return true;
    case ID_EDIT_COPY:
        CmdCopy();
        return true;
    case ID_EDIT_DELETE_TEXT:
        CmdDelete();
        return true;
    case ID_EDIT_PASTE:
        CmdPaste();
        return true;
    case ID_EDIT_SELECT_ALL:
        CmdSelectAll();
        return true;
    default:
        return false;
    }
}

} // namespace entrel
