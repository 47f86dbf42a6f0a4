// The edit engine of the text box: the text as a list of cells, a caret
// between them and a selection over them, and every operation that changes
// the text, moves the caret or selects. CTextEditEngine edits free text;
// CMaskEditEngine (MaskEditEngine.h) edits text under an input mask.
//
// Invariants: 0 <= caret <= cell count; under a mask the last cell is the end
// cell and the caret stands on an editable cell. Every change of the text is
// reported to the control as one WM_TEXTBOX_CHANGED per operation while
// notification is on and the control has a window.
//
// Characters are single bytes of the ANSI code page; the control converts at
// its boundary. Geometry is in pixels: the text rectangle is the client area
// moved in by 2, the visible rectangle the part of the text plane shown.
#pragma once

#include "controls/entrel/EditCell.h"
#include "controls/entrel/EngineHost.h"

#include <functional>
#include <string>
#include <vector>

namespace entrel {

// Shift states as the control hands them over.
inline constexpr int kShift = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kAlt = 4;

// Context-menu command types, as the control's events name them.
enum ContextMenuCommand : int {
    CMC_Cut = 32767,
    CMC_Copy = 32766,
    CMC_Paste = 32765,
    CMC_Delete = 32764,
    CMC_SelectAll = 32763,
};

// Command ids of the context menu.
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_DELETE_TEXT = 32773;
inline constexpr int ID_EDIT_SELECT_ALL = 57642;

// Text flags of the paint plan (the usual DrawText values).
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_NOPREFIX = 0x800;

// One piece of text as the engine paints it: the text rectangle's height,
// as wide as its text (or the whole text rectangle when drawn in one piece).
struct PaintPiece {
    std::string text; // ANSI, as displayed
    EngineRect rect;  // logical text coordinates
    Colour back = 0;
    Colour fore = 0;
};

// What a paint draws over the background, left to right.
struct PaintPlan {
    std::vector<PaintPiece> pieces;
    unsigned format = 0; // DT_ flags
};

// The auto-scroll timer of a mouse drag.
inline constexpr int kAutoScrollTimer = 1;
inline constexpr int kAutoScrollPeriod = 20; // milliseconds

class CTextEditEngine {
public:
    // host must not be null (std::invalid_argument). insert FALSE starts in
    // overwrite mode.
    CTextEditEngine(EngineHost* host, bool insert, int maxLength, bool readOnly, bool useFillChar,
                    int justification, int verticalAlign, unsigned char fillChar);
    virtual ~CTextEditEngine();
    CTextEditEngine(const CTextEditEngine&) = delete;
    CTextEditEngine& operator=(const CTextEditEngine&) = delete;

    bool isMask() const { return isMask_; }

    // --- text model -------------------------------------------------------
    int GetCellCount() const { return static_cast<int>(cells_.size()); }
    const CEditCell& cell(int i) const { return cells_[i]; }
    // Display characters of every cell but the end cell; passwordView puts
    // the password character in place of real characters.
    std::string GetText(bool passwordView) const;
    virtual void SetText(const std::string& text);
    virtual std::string GetRawData() const;
    virtual void SetRawData(const std::string& raw);
    // Display characters of the selected cells (no password view).
    std::string GetSelText() const;
    virtual unsigned char DisplayChar(const CEditCell& cell, bool passwordView) const;
    // Fill characters after the text up to the maximum length, when
    // use-fill-character is on; else empty.
    std::string GetFillString() const;

    // Types c at the caret; overwrite decides between replacing and
    // inserting in free text. False when the character was dropped.
    bool PutChar(unsigned char c, bool overwrite, bool advance);
    // PutChar in the engine's mode, advancing.
    bool TypeChar(unsigned char c);
    // Removes (free text) or shifts out (mask) the character at p; false
    // when p is outside the cells.
    virtual bool DeleteAt(int p);
    // Replaces the selection with text put character by character.
    void ReplaceSel(const std::string& text, bool updateCaret, bool notify);
    // Removes all cells; reports one change.
    void Clear();
    // Free text: Clear. Mask: empties every position, reports nothing.
    virtual void ClearInput();

    // --- settings ---------------------------------------------------------
    void SetMaxLength(int m);
    int maxLength() const { return maxLength_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    bool readOnly() const { return readOnly_; }
    void SetUseFillChar(bool v) { useFillChar_ = v; }
    void SetJustification(int v) { justification_ = v; }
    void SetVerticalAlign(int v) { verticalAlign_ = v; }
    // Ignored below 0x20.
    void SetFillChar(unsigned char c);
    unsigned char fillChar() const { return fillChar_; }
    // 0: no password character.
    void SetPasswordChar(unsigned char c) { passwordChar_ = c; }
    bool hasPasswordChar() const { return passwordChar_ != 0; }
    bool GetOverwrite() const { return overwrite_; }
    // Rebuilds the caret when the mode changes.
    void SetOverwrite(bool v);
    void SetContextMenu(bool v) { contextMenu_ = v; }
    // 0 or 1; other values are ignored.
    void SetOverwritePasteMode(int mode);
    int overwritePasteMode() const { return overwritePasteMode_; }
    void SetForeColor(Colour c) { textColour_ = c; }
    void SetBackColor(Colour c) { backColour_ = c; }
    void SetEnabled(bool v) { enabled_ = v; }
    bool enabled() const { return enabled_; }
    // The system colours taken when the engine was built.
    void setSystemColours(Colour highlight, Colour greyText);

    // --- notification -----------------------------------------------------
    void NotifyChange();
    void NotifyInsertChange();
    // Switches change notification; returns the previous setting.
    bool EnableNotify(bool on);

    // --- caret and selection ----------------------------------------------
    int GetCaret() const { return caret_; }
    // Clamps to the editable range; under a mask moves off literals.
    virtual void SetCaret(int p);
    virtual int FirstEditPos() const;
    virtual int LastEditPos() const;
    virtual bool MoveRight(int shift);
    virtual bool MoveLeft(int shift);
    virtual int NextWordPos() const;
    virtual int PrevWordPos() const;
    void SelectRange(int start, int n, bool clearFirst);
    void SetSelStart(int p);
    int GetSelStart() const;
    void SetSelLength(int n);
    int GetSelLength() const;
    void ClearSelection();
    bool hasSelection() const { return GetSelLength() > 0; }
    bool IsAtMaxLength() const;
    bool IsCaretAtMaxLength() const;

    // --- keys, mouse, focus -----------------------------------------------
    void HandleKeyDown(int key, int shift);
    void HandleKeyPress(unsigned char c);
    void HandleKeyUp(int, int) {}
    void OnSetFocus();
    void OnKillFocus();
    bool HasFocus() const { return hasFocus_; }
    // Hit-test code 1 is the client area; true when the cursor was set.
    bool OnSetCursor(int hitTest);
    // Points in device coordinates of the client area.
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLButtonUp();
    void OnLButtonDblClk();
    void OnRButtonDown();
    void OnRButtonUp() {}
    void OnTimer(int id);
    bool isDragging() const { return dragging_; }
    bool isTimerRunning() const { return timerRunning_; }

    // --- layout, caret geometry, painting ----------------------------------
    // Lays the engine out in the client area and resets the scroll.
    void OnSize();
    void ResetScroll();
    // Places the caret (only with the focus) and scrolls it into view.
    void UpdateCaret();
    void CreateCaretForMode();
    void RecreateCaret();
    // Reads text height and average character width from the font.
    void OnFontChanged();
    // The character boundary nearest to x in text coordinates.
    int HitTest(int x) const;
    // Hide caret, invalidate, place caret, show caret.
    void Redraw();
    PaintPlan BuildPaintPlan() const;
    int scrollOffset() const { return scrollX_; }
    const EngineRect& textRect() const { return textRect_; }
    const EngineRect& visibleRect() const { return visibleRect_; }
    Colour backColour() const { return backColour_; }
    // The caret's last size and place (device coordinates), for painting
    // hosts and tests.
    struct CaretState {
        bool exists = false;
        int width = 0;
        int height = 0;
        int x = 0;
        int y = 0;
    };
    const CaretState& caretState() const { return caretShape_; }

    // --- clipboard and context menu -----------------------------------------
    bool Copy();
    bool Cut();
    bool Paste();
    bool ClipboardHasText();
    bool CanCopy() const;
    bool CanCut() const;
    bool CanDelete() const;
    virtual bool CanPaste();
    bool CanSelectAll() const;
    // The menu's entries in the user's language with their enabled state.
    std::vector<MenuItem> contextMenuItems();
    // Tracks the menu at the screen point; returns the chosen command id, 0
    // when none was chosen or the menu is not allowed.
    int ShowContextMenu(int screenX, int screenY);
    void CmdCut();
    void CmdCopy();
    void CmdPaste();
    void CmdDelete();
    void CmdSelectAll();
    // Runs the command of a menu id; false for an id that is not the menu's.
    bool OnCommand(int id);

protected:
    // One cell per mask character; used by the mask engine.
    std::vector<CEditCell> cells_;
    int caret_ = 0;
    bool isMask_ = false;
    int maxLength_ = 0;
    EngineHost* host_;

    void toggleSelection(int from, int to); // cells [from, to)
    bool isEditableAt(int i) const { return i >= 0 && i < GetCellCount() && cells_[i].isEditable(); }

private:
    bool runCommand(ContextMenuCommand type, const std::function<void()>& op);
    bool anySelected() const;
    std::vector<bool> selectionFlags() const;
    int insertCaretWidth() const;
    void makeCaret(int width, int height);
    std::string displayPrefix(int n) const;

    bool overwrite_ = false;
    bool readOnly_ = false;
    bool useFillChar_ = false;
    unsigned char fillChar_ = '_';
    unsigned char passwordChar_ = 0;
    bool contextMenu_ = false;
    int overwritePasteMode_ = 0;
    int justification_ = 0;
    int verticalAlign_ = 1;
    bool notify_ = true;

    bool hasFocus_ = false;
    bool runTime_ = true;
    bool enabled_ = true;
    Colour backColour_ = 0xFFFFFF;
    Colour highlightColour_ = 0xD77800;
    Colour textColour_ = 0x000000;
    Colour greyTextColour_ = 0x6D6D6D;
    int textHeight_ = 13;
    int avgCharWidth_ = 6;
    int scrollX_ = 0; // the text plane is shifted left by this; vertical is always 0
    EngineRect textRect_;
    EngineRect visibleRect_;
    bool dragging_ = false;
    bool timerRunning_ = false;
    int anchor_ = -1;
    int lastX_ = -1; // last pointer position of a drag, -1 when none
    int lastY_ = -1;
    CaretState caretShape_;
};

} // namespace entrel
