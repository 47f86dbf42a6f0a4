// The drawing control's editing operations: drawing order, duplicates,
// clipboard, pen and brush of the selection, text fitting, alignment, the
// clip shapes, and the context menus with their commands.
#include "controls/skitzel/SkitzelCtrl.h"

#include "controls/skitzel/Pickers.h"

#include "platform/base/CodePage.h"
#include "platform/gfx/Image.h"

#include <algorithm>

namespace skitzel {

namespace {

// Commands of the two context menus.
enum : int {
    // The ranges WIDTH1 to WIDTH5 (four ids), PENSTYLE, PATTERN and ORDER must stay gapless:
    // OnCommand subtracts the first id and uses the rest as a table index or a move number.
    ID_DELETE = 32768,
    ID_EDITTEXT = 32769,
    ID_FILLCOLOR = 32770,
    ID_FRAMECOLOR = 32772,
    ID_WIDTH1 = 32775,
    ID_WIDTH5 = 32778,
    ID_FRAMESTYLE = 32780,
    ID_FILLPATTERN = 32781,
    ID_ORDER_FORWARD = 32782,
    ID_ORDER_BACK = 32785,
    ID_DUPLICATE = 32788,
    ID_COPY = 32789,
    ID_PASTE = 32790,
    ID_PENSTYLE_FIRST = 105,
    ID_PENSTYLE_LAST = 110,
    ID_PATTERN_FIRST = 150,
    ID_PATTERN_LAST = 157,
};

// Indexed by command id minus ID_WIDTH1, so 32778 gives index 3 and width 5. The menu takes its
// labels from the same table.
constexpr std::int32_t penWidths[] = {1, 2, 3, 5};
// Pen styles of items 105..110, and their names.
constexpr std::int32_t penStyles[] = {5, 0, 1, 2, 3, 4};
// Runs parallel to penStyles: both need the same six entries in the same order, as the menu pairs
// name and style by index.
constexpr const char* penStyleNames[] = {"Unsichtbar", "Durchgezogen", "Gestrichelt", "Gepunktet", "Strich-Punkt",
                                         "Strich-Punkt-Punkt"};
// Item data of 150..157: high word 0 no fill, 1 solid, 2 hatched; low word the hatch.
constexpr std::uint32_t patterns[] = {0, 0x10000, 0x20003, 0x20004, 0x20005, 0x20002, 0x20000, 0x20001};
// Runs parallel to patterns, eight entries in the same order; ObjectMenu and OnCommand both rely
// on the position.
constexpr const char* patternNames[] = {"Keine Füllung", "Voll", "Schräg rückwärts", "Kreuz", "Schräg gekreuzt",
                                        "Schräg vorwärts", "Waagrecht", "Senkrecht"};

// The brush style and hatch of a pattern entry (BS_HOLLOW 1, BS_SOLID 0, BS_HATCHED 2).
std::pair<std::int32_t, std::int32_t> brushOfPattern(std::uint32_t data)
{
    // For example 0x20003 has high word 2 and low word 3, which gives style 2 with hatch 3;
    // 0x10000 gives the solid style with hatch 0.
    switch (data >> 16) {
    case 0: return {1, 0};
    case 1: return {0, 0};
    default: return {2, static_cast<std::int32_t>(data & 0xFFFF)};
    }
}

// An id of 0 is for entries that cannot be chosen, such as separators and submenu heads, because
// trackPopupMenu answers 0 for "nothing chosen".
forms::PopupItem item(std::int32_t id, std::string text, bool enabled = true, bool checked = false)
{
    forms::PopupItem i;
    i.id = id;
    i.text = std::move(text);
    i.enabled = enabled;
    i.checked = checked;
    return i;
}

forms::PopupItem separator() { return item(0, "-"); }

} // namespace

// ------------------------------------------------------------ drawing order

void CSkitzelCtrl::ChangeZOrder(int move, bool repaint)
{
    // The objects are moved one at a time in selection order, each call working on the drawing as
    // the previous one left it.
    for (CDrawObject* o : m_selection) {
        switch (move) {
        case 1: m_document.MoveForward(o); break;
        case 2: m_document.MoveBackward(o); break;
        case 3: m_document.MoveToFront(o); break;
        case 4: m_document.MoveToBack(o); break;
        default: break;
        }
    }
    if (repaint) window_.invalidateAll();
    m_bModified = true;
}

void CSkitzelCtrl::OnZOrderCommand(int command)
{
    // Turns the four consecutive command ids into the move numbers of ChangeZOrder: 32782 becomes
    // 1 (forward), 32785 becomes 4 (to back). Other ids are ignored.
    if (command >= ID_ORDER_FORWARD && command <= ID_ORDER_BACK) ChangeZOrder(command - ID_ORDER_FORWARD + 1, true);
}

// --------------------------------------------------------------- duplicates

void CSkitzelCtrl::PasteDuplicates(bool repaint)
{
    // The old selection goes first, so that the copies added below take its place and the user can
    // drag them away at once.
    DeselectAll(false);
    for (const auto& d : m_duplicates) {
        // A copy of the copy is inserted and m_duplicates stays unshifted. With a grid of 10, an
        // object stored at x 50 lands at 60, and a second call puts another one at 60 again, not
        // at 70.
        std::unique_ptr<CDrawObject> copy = d->Clone();
        copy->MoveBy(m_nGridX, m_nGridY);
        Select(m_document.AddObject(std::move(copy)), false);
    }
    if (repaint) window_.invalidateAll();
    m_bModified = true;
}

// ---------------------------------------------------------------- clipboard

std::uint16_t CSkitzelCtrl::clipFormat() const { return window_.registerClipboardFormat(clipboardFormatName); }

// Sum of the record sizes of the selected objects, 0 for an empty selection; CopySelection takes 0
// as "nothing to copy".
std::size_t CSkitzelCtrl::GetSelectionSize() const
{
    std::size_t n = 0;
    for (const CDrawObject* o : m_selection) n += o->GetRecordSize();
    return n;
}

void CSkitzelCtrl::CopySelection()
{
    // Each early return comes before setClipboardData, so a copy that cannot be made leaves the
    // clipboard's contents as they were.
    if (m_selection.empty() || GetSelectionSize() == 0) return;
    const std::uint16_t format = clipFormat();
    if (!format) return;
    window_.setClipboardData(format, ClipboardBlock(m_selection, m_nGridX, m_nGridY));
}

void CSkitzelCtrl::PasteFromClipboard()
{
    // A window without a clipboard answers 0 as the format number, which ends the paste here.
    const std::uint16_t format = clipFormat();
    if (!format || !window_.clipboardHasFormat(format)) return;
    const auto block = window_.clipboardData(format);
    // An empty block must not get further, since size() - 1 below would become -1.
    if (!block || block->empty()) return;
    // The pasted objects are recognised by their index: with 4 objects before and 6 after reading,
    // 4 and 5 are the new ones and get selected. This relies on reading with flags 0, which adds
    // to the drawing instead of replacing it.
    const int before = m_document.GetCount();
    m_document.ReadDrawing(*block, 0, static_cast<std::int64_t>(block->size()) - 1);
    for (int i = before; i < m_document.GetCount(); ++i) Select(m_document.GetObject(i), false);
    window_.invalidateAll();
}

// ---------------------------------------------------------- pen and brush

bool CSkitzelCtrl::SetSelectionPen(std::uint32_t color, std::int32_t style, std::int32_t width, unsigned mask,
                                   bool redraw)
{
    for (CDrawObject* o : m_selection) {
        // Each object's own pen is fetched, changed and written back, so what the mask leaves out
        // survives per object. With mask 4 and width 3, a red dashed pen stays red and dashed; the
        // colour and style arguments are then ignored.
        LogPen p = o->GetLogPen();
        if (mask & 1) p.color = color;
        if (mask & 2) p.style = style;
        if (mask & 4) p.widthX = p.widthY = width;
        o->SetLogPen(p);
        o->SetOutline(true);
    }
    if (redraw && !m_selection.empty()) window_.invalidateAll();
    m_bModified = true;
    return !m_selection.empty();
}

bool CSkitzelCtrl::SetSelectionBrush(std::uint32_t color, std::int32_t style, std::int32_t hatch, unsigned mask,
                                     bool redraw)
{
    for (CDrawObject* o : m_selection) {
        // Works like SetSelectionPen: fields outside the mask keep each object's own value, so
        // mask 1 recolours a hatched fill without touching its hatch.
        LogBrush b = o->GetLogBrush();
        if (mask & 1) b.color = color;
        if (mask & 2) b.style = style;
        if (mask & 4) b.hatch = hatch;
        o->SetLogBrush(b);
        o->SetFill(true);
    }
    if (redraw && !m_selection.empty()) window_.invalidateAll();
    m_bModified = true;
    return !m_selection.empty();
}

int CSkitzelCtrl::PickColor(std::uint32_t* color)
{
    // Without a place for the answer the result is the same as for a cancelled dialog, so callers
    // need to test for 1 only.
    if (!color) return 2;
    // The dialog must not run with the mouse held.
    endCapture();
    return window_.pickColor(*color);
}

// ------------------------------------------------------------ text fitting

gfx::Rect CSkitzelCtrl::TextFitRect(const CDrawObject* object) const
{
    if (!object || object->GetKind() != KindTextField) return {};
    const DrawRect& r = object->GetRect();
    const std::string text = object->GetText();
    // The text's ink: drawn black on white without clipping, then the
    // bounding box of the pixels it touched.
    const gfx::Font font = toCanvasFont(object->GetLogFont());
    // Counts lines and the longest line to size the test bitmap. "ab\ncde" gives 2 lines with a
    // longest of 3; a text without line breaks is one line. A '\r' counts as a character, which
    // only makes the bitmap a little wider.
    std::size_t lines = 1, longest = 0, run = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            run = 0;
        } else {
            longest = std::max(longest, ++run);
        }
    }
    // A generous cell size per character. Font heights may be negative, hence the absolute value:
    // -16 gives 24, and a height of 0 still gives 8.
    const int em = std::max(8, std::abs(font.height) + 8);
    // With em 24, a longest line of 3 and 2 lines, the bitmap is 3 * 24 + 48 = 120 wide and 2 * 24
    // * 2 + 48 = 144 high. The clamp limits memory and scan time for long texts; ink beyond 8000
    // pixels is not measured.
    const int w = std::clamp(static_cast<int>(longest) * em + 2 * em, 16, 8000);
    const int h = std::clamp(static_cast<int>(lines) * em * 2 + 2 * em, 16, 8000);
    gfx::Image img(w, h, 0xFFFFFF);
    auto dc = gfx::createImageCanvas(img);
    // When no canvas can be made, the object's present rectangle is returned, so a caller that
    // passes the result to SetRect changes nothing.
    if (!dc) return {r.x1, r.y1, r.x2, r.y2};
    dc->selectFont(font);
    dc->setBkMode(gfx::BkMode::Transparent);
    dc->setTextColor(0);
    // The text starts one em in from the left and the top, so that glyph parts reaching left of or
    // above the start point are still inside the bitmap. The rectangle is empty on purpose; NoClip
    // lets the text run out of it.
    gfx::Rect at{em, em, em, em};
    dc->drawText(text, at, gfx::dt::NoClip);
    dc.reset();
    // The limits start reversed, so the first touched pixel sets all four. Right and bottom are
    // exclusive: ink in columns 25 to 60 gives left 25, right 61 and a width of 36. If right stays
    // -1, no ink was found.
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (img.pixel(x, y) != 0xFFFFFF) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    // A text that draws nothing gets the margins alone.
    const int inkW = right < 0 ? 0 : right - left;
    const int inkH = bottom < 0 ? 0 : bottom - top;
    // Only the size of the ink counts, not where it lay in the bitmap. An ink width of 36 gives x2
    // = x1 + 46, the 10 being the margin for both sides together.
    return {r.x1, r.y1, r.x1 + inkW + 10, r.y1 + inkH + 10};
}

// --------------------------------------------------------------- alignment

std::intptr_t CSkitzelCtrl::AlignSelection(std::intptr_t kind)
{
    if (kind < 1 || kind > 7 || m_selection.size() < 2) return 0;
    // The last object in the selection is the reference that the others follow. It is not moved
    // itself, as the loop below starts one past it from the end.
    const DrawRect R = m_selection.back()->GetRect();
    for (auto it = m_selection.rbegin() + 1; it != m_selection.rend(); ++it) {
        CDrawObject* o = *it;
        DrawRect& r = o->m_rect;
        switch (kind) {
        // Kinds 1 to 4 align the edges y1, y2, x2 and x1 by moving the whole object. For kind 3
        // with a reference x2 of 200 and an object x2 of 150, the object moves 50 to the right.
        case 1: o->MoveBy(0, R.y1 - r.y1); break;
        case 2: o->MoveBy(0, R.y2 - r.y2); break;
        case 3: o->MoveBy(R.x2 - r.x2, 0); break;
        case 4: o->MoveBy(R.x1 - r.x1, 0); break;
        default:
            // Kinds 5 to 7 change the size, and arcs are left out of that; they still take part in
            // the moves of kinds 1 to 4.
            if (o->GetKind() == KindArc) break;
            // Kind 5 takes over the width, 6 the height, 7 both, while x1 and y1 stay. A reference
            // from 100 to 180 gives an object with x1 20 the new x2 100.
            if (kind == 5 || kind == 7) r.x2 = r.x1 + (R.x2 - R.x1);
            if (kind == 6 || kind == 7) r.y2 = r.y1 + (R.y2 - R.y1);
            break;
        }
    }
    window_.invalidateAll();
    return 1;
}

// ------------------------------------------------------------- clip shapes

void CSkitzelCtrl::SetFrame()
{
    // The present drawing becomes the clip shapes and replaces any earlier ones. Called with an
    // empty drawing, it leaves no clip shapes, and applyClipShapes then does not clip at all.
    m_clipShapes.clear();
    for (int i = 0; i < m_document.GetCount(); ++i) m_clipShapes.push_back(m_document.GetObject(i)->Clone());
    // m_selection and m_pCurObject are plain pointers to the drawing's objects. They must be
    // emptied, and a running drag ended, before RemoveAll takes the objects away.
    DeselectAll(false);
    m_pCurObject = nullptr;
    m_nDragState = 0;
    m_document.RemoveAll();
}

void CSkitzelCtrl::RemoveOutsideFrame()
{
    // Without clip shapes there is no area to compare with, so the drawing is left alone instead
    // of being emptied.
    if (m_clipShapes.empty()) return;
    gfx::Rect area;
    // The area is the rectangle around all clip shapes, not their outline, so an object beside a
    // round shape but within that rectangle is not outside. Rectangles may be stored with swapped
    // corners, hence normalized.
    for (const auto& c : m_clipShapes) area = gfx::unite(area, c->GetRect().normalized());
    // The objects that go must leave the selection first.
    std::vector<CDrawObject*> before;
    for (int i = 0; i < m_document.GetCount(); ++i) before.push_back(m_document.GetObject(i));
    m_document.RemoveOutside(area);
    std::vector<CDrawObject*> kept;
    // Only objects the drawing still holds stay selected, in their old order; otherwise later
    // commands would work on objects that are gone. m_pCurObject gets the same test.
    for (CDrawObject* o : m_selection)
        if (m_document.IndexOf(o) >= 0) kept.push_back(o);
    m_selection.swap(kept);
    if (m_pCurObject && m_document.IndexOf(m_pCurObject) < 0) m_pCurObject = nullptr;
}

void CSkitzelCtrl::applyClipShapes(gfx::Canvas& dc, bool white) const
{
    if (m_clipShapes.empty()) return;
    for (const auto& c : m_clipShapes) {
        if (white) {
            // The clip shapes live on between calls, so the white pen is only lent to the shape
            // for this one drawing and its own pen is put back afterwards.
            const LogPen old = c->GetLogPen();
            LogPen w = old;
            w.color = 0xFFFFFF;
            c->SetLogPen(w);
            c->Draw(dc);
            c->SetLogPen(old);
        } else {
            c->Draw(dc);
        }
    }
    // The shapes are drawn a second time because drawing between beginPath and endPath only
    // records the outline and shows nothing. The And then intersects the path with the clipping
    // already in force, so a restricted repaint stays restricted.
    dc.beginPath();
    for (const auto& c : m_clipShapes) c->Draw(dc);
    dc.endPath();
    dc.selectClipPath(gfx::RegionOp::And);
}

void CSkitzelCtrl::SelectAll()
{
    // The selection is rebuilt from scratch in drawing order, whatever was selected before and in
    // whatever order.
    m_selection.clear();
    for (int i = 0; i < m_document.GetCount(); ++i) Select(m_document.GetObject(i), false);
    window_.invalidateAll();
}

// ------------------------------------------------------------ context menu

std::vector<forms::PopupItem> CSkitzelCtrl::EditMenu() const
{
    const bool any = !m_selection.empty();
    // Pasting is offered only while the clipboard holds the control's own format; without a format
    // number the clipboard is not asked.
    const bool paste = clipFormat() && window_.clipboardHasFormat(clipFormat());
    return {item(ID_DELETE, "Auswahl löschen", any), item(ID_DUPLICATE, "Auswahl duplizieren", any),
            item(ID_COPY, "Auswahl kopieren", any), item(ID_PASTE, "Aus Zwischenablage einfügen", paste)};
}

std::vector<forms::PopupItem> CSkitzelCtrl::ObjectMenu() const
{
    const bool any = !m_selection.empty();
    const bool paste = clipFormat() && window_.clipboardHasFormat(clipFormat());
    // OnContextMenu sets m_pCurObject just for the time of the menu. It can be null here, and
    // every use below must allow for that.
    const CDrawObject* o = m_pCurObject;
    // Marks show the object's own values while it is the only one selected.
    const bool single = o && m_selection.size() <= 1;
    const int kind = o ? o->GetKind() : 0;
    std::vector<forms::PopupItem> m;
    m.push_back(item(ID_DELETE, "&Löschen", any));
    m.push_back(item(ID_DUPLICATE, "Duplizieren", any));
    m.push_back(item(ID_COPY, "Kopieren", any));
    m.push_back(item(ID_PASTE, "Einfügen", paste));
    m.push_back(separator());
    m.push_back(item(ID_EDITTEXT, "&Text bearbeiten", !o || (m_selection.size() == 1 && kind == KindTextField)));
    m.push_back(separator());
    m.push_back(item(ID_FILLCOLOR, "&Füllfarbe ...", true));
    forms::PopupItem fill = item(ID_FILLPATTERN, "Füllmuster");
    for (int i = 0; i < 8; ++i) {
        const auto [style, hatch] = brushOfPattern(patterns[i]);
        // Without an object a default brush stands in, which cannot produce a mark because single
        // is false then.
        const LogBrush& b = o ? o->GetLogBrush() : LogBrush{};
        // Style 1 (hollow) with hatch 0 marks "no fill", style 0 marks solid.
        const bool mark = single && b.style == style && (style == 2 ? b.hatch == hatch : b.hatch == 0);
        // The position in the table becomes the command id, which OnCommand turns back into the
        // same entry. An object with style 2 and hatch 3 marks the third entry, 0x20003.
        fill.submenu.push_back(item(ID_PATTERN_FIRST + i, patternNames[i], true, mark));
        fill.submenu.back().picture = std::make_shared<const gfx::Image>(FillPatternItemPicture(patterns[i], mark));
    }
    m.push_back(std::move(fill));
    m.push_back(separator());
    m.push_back(item(ID_FRAMECOLOR, "Rahmenfarbe ..."));
    forms::PopupItem styles = item(ID_FRAMESTYLE, "Rahmenstil");
    for (int i = 0; i < 6; ++i) {
        // Testing single first also protects the pointer, since single is true only with an
        // object.
        const bool mark = single && o->GetLogPen().style == penStyles[i];
        styles.submenu.push_back(item(ID_PENSTYLE_FIRST + i, penStyleNames[i], true, mark));
        styles.submenu.back().picture = std::make_shared<const gfx::Image>(PenStyleItemPicture(penStyles[i], mark));
    }
    m.push_back(std::move(styles));
    forms::PopupItem widths = item(0, "Rahmenstärke");
    widths.name = "Rahmenstaerke";
    // A width that is not in the table, such as 4, leaves all four entries without a mark.
    for (int i = 0; i < 4; ++i)
        widths.submenu.push_back(item(ID_WIDTH1 + i, std::to_string(penWidths[i]), true,
                                      single && o->GetLogPen().widthX == penWidths[i]));
    m.push_back(std::move(widths));
    m.push_back(separator());
    forms::PopupItem order = item(0, "Reihenfolge");
    order.name = "Reihenfolge";
    const bool more = OnUpdateZOrderCommand();
    // These four numbers are the range ID_ORDER_FORWARD to ID_ORDER_BACK and must change together
    // with it.
    order.submenu = {item(32782, "Eine Ebene nach vorne", more), item(32783, "Eine Ebene nach hinten", more),
                     item(32784, "In den Vordergrund", more), item(32785, "In den Hintergrund", more)};
    m.push_back(std::move(order));
    return m;
}

void CSkitzelCtrl::OnContextMenu(int x, int y)
{
    if (m_nTool != ToolSelect || !m_bEnabled) return;
    // The hit test needs the logical point, while the menu below is placed with the client point;
    // with a scroll position of 100, client x 20 is tested as 120.
    const gfx::Point p = logical(x, y);
    CDrawObject* o = m_document.ObjectFromPoint(p.x, p.y);
    std::int32_t chosen = 0;
    if (o) {
        // A click on an object that is already selected keeps the whole selection, so that a
        // command can act on several objects at once.
        if (!IsSelected(o)) {
            DeselectAll(true);
            Select(o, true);
        }
        // Needed by ObjectMenu for the check marks. It is taken back before the command runs, as
        // the commands work on m_selection and one of them may delete the object.
        m_pCurObject = o;
        chosen = window_.trackPopupMenu("ObjEigenschaften", ObjectMenu(), x, y);
        m_pCurObject = nullptr;
    } else {
        chosen = window_.trackPopupMenu("ContextMenuEdit", EditMenu(), x, y);
    }
    if (chosen) OnCommand(chosen);
}

void CSkitzelCtrl::editSelectedText()
{
    if (m_selection.size() == 1) {
        CDrawObject* o = m_selection.front();
        // Taken before editing, because a new text or font can shrink the object. The repaint then
        // covers the old and the new bounds together, so no remains of the old text stay visible.
        const gfx::Rect before = o->GetBoundRect().normalized();
        // An installed editTextField callback takes precedence over the control's own dialog.
        if (o->GetKind() == KindTextField) editTextField ? editTextField(*o) : EditTextField(*o);
        if (o->GetAutoSize()) {
            const gfx::Rect fit = TextFitRect(o);
            o->SetRect(fit.left, fit.top, fit.right, fit.bottom);
        }
        InvalidateLogical(gfx::unite(before, o->GetBoundRect().normalized()), true, 10);
    }
    m_bModified = true;
}

void CSkitzelCtrl::OnCommand(int id)
{
    if (id >= ID_WIDTH1 && id <= ID_WIDTH5) {
        // Mask 4 lets only the width through; the zeros for colour and style are placeholders.
        SetSelectionPen(0, 0, penWidths[id - ID_WIDTH1], 4, true);
        return;
    }
    if (id >= ID_PENSTYLE_FIRST && id <= ID_PENSTYLE_LAST) {
        // For id 107 the index is 2, which gives pen style 1, dashed.
        SetSelectionPen(0, penStyles[id - ID_PENSTYLE_FIRST], 0, 2, true);
        return;
    }
    if (id >= ID_PATTERN_FIRST && id <= ID_PATTERN_LAST) {
        const auto [style, hatch] = brushOfPattern(patterns[id - ID_PATTERN_FIRST]);
        // Mask 6 sets style and hatch together and keeps each object's fill colour. Id 152 picks
        // 0x20003, thus style 2 with hatch 3.
        SetSelectionBrush(0, style, hatch, 6, true);
        return;
    }
    if (id >= ID_ORDER_FORWARD && id <= ID_ORDER_BACK) {
        OnZOrderCommand(id);
        return;
    }
    switch (id) {
    case ID_DELETE: DeleteSelection(true); break;
    case ID_DUPLICATE: {
        // The selection is copied into m_duplicates first, because PasteDuplicates empties
        // m_selection before it inserts anything. Earlier duplicates are dropped, so only the
        // present selection is doubled.
        ClearDuplicates();
        for (const CDrawObject* o : m_selection) AddDuplicate(*o);
        PasteDuplicates(true);
        break;
    }
    case ID_COPY: CopySelection(); break;
    case ID_PASTE: PasteFromClipboard(); break;
    case ID_EDITTEXT: editSelectedText(); break;
    case ID_FILLCOLOR: {
        // With nothing selected the dialog is not opened at all, as its colour would have no
        // object to go to.
        if (m_selection.empty()) break;
        std::uint32_t color = 0;
        if (PickColor(&color) == 1) SetSelectionBrush(color, 0, 0, 1, true);
        break;
    }
    case ID_FRAMECOLOR: {
        // The frame colour dialog starts from the primary selection's pen.
        std::uint32_t color = m_selection.empty() ? 0 : m_selection.back()->GetPenColor();
        if (PickColor(&color) == 1) SetSelectionPen(color, 0, 0, 1, true);
        break;
    }
    default: break;
    }
}

} // namespace skitzel

namespace skitzel {

// ------------------------------------------------------------- tool window

std::int16_t CSkitzelCtrl::ShowToolWindow()
{
    // Only one tool window exists at a time; a second request leaves the open one untouched.
    if (m_pToolWindow) return -1;
    const int cx = window_.clientWidth();
    // The dialog must not run with the mouse held.
    endCapture();
    // Places the window 150 wide and 300 high in the upper right corner: a client width of 800
    // gives 650 to 800.
    m_pToolWindow = window_.openToolWindow({cx - 150, 0, cx, 300});
    if (!m_pToolWindow) return 0;
    m_pToolWindow->ShowPropertiesPage();
    SendToToolBar(DBM_TOOLWINDOW, 0, 1);
    // The fields start with the values of the last object in the selection, the same one that
    // alignment and the font dialog take as their model.
    if (!m_selection.empty()) RefreshToolWindow(m_selection.back());
    return 1;
}

std::int32_t CSkitzelCtrl::HideToolWindow()
{
    if (!m_pToolWindow) return 0;
    // While it goes the window reports DBM_TOOLWINDOWCLOSED.
    ToolWindowAccess* going = m_pToolWindow;
    // During this call OnToolWindowMessage may already clear m_pToolWindow and tell the tool bar.
    // Both are repeated below, which does no harm and also covers a window that closes without
    // reporting.
    window_.closeToolWindow(going);
    m_pToolWindow = nullptr;
    SendToToolBar(DBM_TOOLWINDOW, 0, 0);
    return 1;
}

void CSkitzelCtrl::RefreshToolWindow(const CDrawObject* o)
{
    if (!m_pToolWindow || !o) return;
    m_pToolWindow->SetFrameColor(o->GetPenColor());
    m_pToolWindow->SetOutlineWidth(o->GetLogPen().widthX);
    m_pToolWindow->SetFillColor(o->GetBrushColor());
    // Cleared for every object and filled again only for a dimension, so the text of a dimension
    // shown earlier does not remain.
    m_pToolWindow->SetDimensionText({});
    m_pToolWindow->SetFrameStyle(o->GetLogPen().style);
    m_pToolWindow->SetFillPattern(o->GetLogBrush().style, o->GetLogBrush().hatch);
    if (o->GetKind() == KindDimension) m_pToolWindow->SetDimensionText(o->GetText());
}

std::intptr_t CSkitzelCtrl::OnToolWindowMessage(std::uint32_t msg, std::intptr_t lParam)
{
    switch (msg) {
    case DBM_TOOLWINDOW:
        if (lParam) {
            ShowToolWindow();
            return 1;
        }
        HideToolWindow();
        return 0;
    case DBM_TOOLWINDOWCLOSED:
        // The window is already on its way out when it reports this, so the pointer is only
        // dropped and closeToolWindow is not called again.
        m_pToolWindow = nullptr;
        SendToToolBar(DBM_TOOLWINDOW, 0, 0);
        return 1;
    case DBM_APPLYPEN: {
        if (!m_pToolWindow) return 0;
        const std::int32_t width = m_pToolWindow->GetOutlineWidth();
        // An unusable width stops the whole step; colour and style are not applied on their own
        // either.
        if (width < 0) return 0;
        // Without a chosen frame style the objects keep theirs.
        const std::int32_t style = m_pToolWindow->GetFrameStyle();
        // Mask 5 is colour and width, mask 7 adds the style. So a style of -1 is passed on but
        // never stored in a pen.
        SetSelectionPen(m_pToolWindow->GetFrameColor(), style, width, style < 0 ? 5u : 7u, true);
        return 1;
    }
    case DBM_APPLYBRUSH: {
        if (!m_pToolWindow) return 0;
        std::int32_t style = 0, hatch = 0;
        // Without a chosen pattern nothing is applied, not even the fill colour.
        if (!m_pToolWindow->GetFillPattern(&style, &hatch)) return 0;
        SetSelectionBrush(m_pToolWindow->GetFillColor(), style, hatch, 7, true);
        return 1;
    }
    default: return 0;
    }
}

} // namespace skitzel

namespace skitzel {

// ----------------------------------------------------------------- dialogs

namespace {
// textEnabled keeps its default true; EditSelectionFont switches it off when several fields share
// the dialog.
TextDialogData dialogDataOf(const CDrawObject& o)
{
    TextDialogData d;
    d.font = o.GetLogFont();
    d.color = o.GetTextColor();
    d.alignment = static_cast<int>(o.GetTextAlign());
    d.autoSize = o.GetAutoSize();
    d.text = o.GetText();
    return d;
}

// Must run before TextFitRect, which measures with the font stored in the object. The text itself
// is left to the callers, since it may belong to one object only.
void applyDialogFont(CDrawObject& o, const TextDialogData& d)
{
    o.SetLogFont(d.font);
    o.SetTextColor(d.color);
    // The object stores 2 centred, 3 right, anything else left.
    o.SetTextAlign(d.alignment);
    o.SetAutoSize(d.autoSize);
}
} // namespace

int CSkitzelCtrl::EditTextField(CDrawObject& o)
{
    if (o.GetKind() != KindTextField) return 2;
    TextDialogData d = dialogDataOf(o);
    // The dialog must not run with the mouse held.
    endCapture();
    const int result = window_.runTextDialog(d);
    if (result != 1) return result;
    // A line break and a rotation exclude each other. The question comes before anything is
    // written to the object, so Cancel leaves text, angle and font as they were.
    if (d.text.find("\r\n") != std::string::npos && o.GetAngle() != 0) {
        if (window_.messageBox("Mehrzeilige Texte können nicht rotiert werden. Wenn Sie mit OK fortfahren wird die "
                               "Rotation dieses Objekts automatisch zurückgesetzt.",
                               "Warnung", true) != 1)
            return 2;
        o.SetText(d.text);
        o.SetAngle(0);
    } else {
        o.SetText(d.text);
        o.SetTrackerMode(m_nSelectMode);
    }
    applyDialogFont(o, d);
    return 1;
}

int CSkitzelCtrl::EditSelectionFont()
{
    if (m_selection.empty()) return 2;
    for (const CDrawObject* o : m_selection)
        if (o->GetKind() != KindTextField) return 2;
    // The dialog shows the values of the last selected field; after OK all selected fields get the
    // same font, colour, alignment and auto-size setting.
    TextDialogData d = dialogDataOf(*m_selection.back());
    d.textEnabled = m_selection.size() == 1;
    endCapture();
    const int result = window_.runTextDialog(d);
    if (result != 1) return result;
    // With several fields each keeps its own text, matching the text box that was disabled above.
    if (m_selection.size() == 1) m_selection.front()->SetText(d.text);
    for (CDrawObject* o : m_selection) {
        applyDialogFont(*o, d);
        if (o->GetAutoSize()) {
            const gfx::Rect fit = TextFitRect(o);
            o->SetRect(fit.left, fit.top, fit.right, fit.bottom);
        }
    }
    return 1;
}

int CSkitzelCtrl::AssignImage(CDrawObject* o)
{
    if (!o) return 0;
    endCapture();
    std::string path;
    bool originalSize = false;
    int result = 0;
    if (window_.choosePicture(path, originalSize) == 1) {
        window_.setWaitCursor(true);
        // LoadImageFile answers 1 for success, -1 for a wrong file extension and -2 for a file
        // that cannot be opened; any other value gets the general message. The wait cursor is
        // lifted before a message box can appear.
        const int r = m_document.LoadImageFile(o, path, originalSize ? 1 : 0);
        window_.setWaitCursor(false);
        if (r == 1) {
            result = 1;
        } else {
            const char* text = r == -1   ? "Die Extension der ausgewählten Datei ist ungültig!"
                               : r == -2 ? "Die ausgewählte Datei konnte nicht geöffnet werden!"
                                         : "Ein unerwarteter Fehler ist aufgetreten! (Modul: AssingImageToObject)";
            window_.messageBox(text, "Achtung", false);
        }
    }
    m_bModified = true;
    return result;
}

void CSkitzelCtrl::GridDialog()
{
    // The dialog works on copies, so cancelling leaves grid and snapping unchanged and the tool
    // bar is not told anything.
    int x = m_nGridX, y = m_nGridY, snap = m_bSnapToGrid ? 1 : 0;
    endCapture();
    if (window_.runGridDialog(x, y, snap) != 1) return;
    m_nGridX = x;
    m_nGridY = y;
    // Only exactly 1 switches snapping on; any other answer counts as off.
    m_bSnapToGrid = snap == 1;
    SendToToolBar(DBM_SNAP, 0, m_bSnapToGrid ? 1 : 0);
}

} // namespace skitzel
