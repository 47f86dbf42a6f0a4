// The word-processor control's paragraph dialog.
#include "platform/wordproc/ParagraphDialog.h"

#include "platform/base/Format.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "platform/wordproc/TextControl.h"

#include <cmath>
#include <optional>

namespace wordproc {

namespace {

// An inch is 1440 twips, so a centimetre is 566.93, rounded here to 567; 2 cm become 1134 twips.
constexpr double twipsPerCm = 567.0;
constexpr double twipsPerPoint = 20.0;
constexpr int maxTwips = 31680; // 22 inches, the longest side a page may have

struct FieldSpec {
    const char* caption;
    const char* unit;
    double twipsPerUnit;
    int minTwips;
    int maxTwips;
    const char* mask; // as the field shows it
};
// The order is the index shared by lblValue, txtValue, shown_, the values of Form_Load and the
// twips of apply(), so a row can't move alone. Only the first-line indent may be negative. The
// line spacing starts at 1 because a stored 0 means single spacing.
const FieldSpec kFields[6] = {
    {"&Links:", "cm", twipsPerCm, 0, maxTwips, "0.00"},
    {"&Rechts:", "cm", twipsPerCm, 0, maxTwips, "0.00"},
    {"&Erste Zeile:", "cm", twipsPerCm, -maxTwips, maxTwips, "0.00"},
    {"&Vor:", "pt", twipsPerPoint, 0, maxTwips, "0.0"},
    {"&Nach:", "pt", twipsPerPoint, 0, maxTwips, "0.0"},
    {"&Wert:", "pt", twipsPerPoint, 1, maxTwips, "0.0"},
};

// A paragraph value of the paragraphs [first, last]: the one they share, or
// none when they differ.
template <class Get>
std::optional<int> shared(const Document& doc, Document::ParaSpan span, Get get)
{
    // The first paragraph gives the value to compare with, and span.last is included, so a span of
    // one paragraph always has a shared value.
    const int v = get(doc.paragraph(span.first).format);
    for (std::size_t i = span.first + 1; i <= span.last; ++i)
        if (get(doc.paragraph(i).format) != v)
            return std::nullopt;
    return v;
}

// The line spacing's kind as the list shows it: 0 single, 1 at least, 2 exactly.
int lineKind(int spacing)
{
    // The sign carries the kind and the magnitude the size: 240 is at least 12 pt, -240 exactly 12
    // pt.
    return spacing == 0 ? 0 : spacing > 0 ? 1 : 2;
}

std::string numberText(int twips, const FieldSpec& f)
{
    // The mask rounds: 1000 twips show as 1.76 cm, which would read back as 998. That is why
    // apply() compares texts and leaves an untouched field unwritten.
    return base::Format(base::Variant(twips / f.twipsPerUnit), f.mask);
}

} // namespace

ParagraphDialog::ParagraphDialog(TextControl& target) : Form("ParagraphDialog"), target_(target)
{
    setClientSize(6360, 4260);
    setBorderStyle(3);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    // The form gets keys before the focused field does, so Form_KeyDown sees Escape wherever the
    // focus is.
    setKeyPreview(true);
    for (std::int16_t i = 0; i < 6; ++i) {
        // Three rows in each frame; the line spacing's value sits under its kind.
        const double top = i < 3 ? 420.0 + i * 360 : (i < 5 ? 2040.0 + (i - 3) * 360 : 3180.0);
        lblValue.add(i, {240, top + 40, 1050, 255}).setCaption(kFields[i].caption);
        txtValue.add(i, {1320, top, 1500, 315});
        lblUnit.add(i, {2880, top + 40, 500, 255}).setCaption(kFields[i].unit);
    }
    lblLineKind.setCaption("&Zeilenabstand:");
    cboLineSpacing.setStyle(2);
    // The position in the list is the code lineKind() returns, so the order must stay.
    for (const char* item : {"Einfach", "Mindestens", "Genau"})
        cboLineSpacing.AddItem(item);
    cboAlign.setStyle(2);
    // apply() casts the list position to Align, so the order must match that enum.
    for (const char* item : {"Links", "Rechts", "Zentriert", "Blocksatz"})
        cboAlign.AddItem(item);
    cmdOK.setCaption("OK");
    cmdOK.setDefault(true);
    cmdCancel.setCaption("Abbrechen");
    cmdCancel.setCancel(true);
    cboLineSpacing.Click = [this] { showLineSpacing(); };
    // A refused entry leaves the form open with what was typed. applied_ is also set when nothing
    // differed, since apply() returns true then too.
    cmdOK.Click = [this] {
        if (!apply())
            return;
        applied_ = true;
        forms::Unload(*this);
    };
    cmdCancel.Click = [this] { forms::Unload(*this); };
}

void ParagraphDialog::Form_Load()
{
    setCaption("Absatz");
    fraIndent.setCaption("Einzüge");
    fraSpacing.setCaption("Abstand");
    fraAlign.setCaption("Ausrichtung");
    const Document& doc = target_.document();
    const auto s = static_cast<std::size_t>(target_.selStart());
    // Without a selection both ends locate the same paragraph, and its own values are shown.
    const Document::ParaSpan span{doc.locate(s).para, doc.locate(s + static_cast<std::size_t>(target_.selLength())).para};
    const std::optional<int> values[6] = {
        shared(doc, span, [](const ParaFormat& f) { return f.leftIndent; }),
        shared(doc, span, [](const ParaFormat& f) { return f.rightIndent; }),
        shared(doc, span, [](const ParaFormat& f) { return f.firstIndent; }),
        shared(doc, span, [](const ParaFormat& f) { return f.spaceBefore; }),
        shared(doc, span, [](const ParaFormat& f) { return f.spaceAfter; }),
        shared(doc, span, [](const ParaFormat& f) { return std::abs(f.lineSpacing); }),
    };
    // Kind and size are compared apart: 240 and -240 share the size 240 but not the kind, so the
    // list has no choice and the size field stays empty too.
    const std::optional<int> kind = shared(doc, span, [](const ParaFormat& f) { return lineKind(f.lineSpacing); });
    const std::optional<int> align = shared(doc, span, [](const ParaFormat& f) { return static_cast<int>(f.align); });
    for (std::int16_t i = 0; i < 6; ++i) {
        // Single spacing has no value to show.
        const bool show = values[i] && (i < 5 || (kind && *kind != 0));
        shown_[static_cast<std::size_t>(i)] = show ? numberText(*values[i], kFields[i]) : std::string();
        txtValue[i].setText(shown_[static_cast<std::size_t>(i)]);
    }
    // -1 means no choice in the list, and in apply() any entry picked afterwards differs from it
    // and counts as a change.
    lineKindShown_ = kind ? *kind : -1;
    cboLineSpacing.setListIndex(lineKindShown_);
    alignShown_ = align ? *align : -1;
    cboAlign.setListIndex(alignShown_);
    showLineSpacing();
}

// Reads the list's current choice, so Form_Load calls it after setting the index. Paragraphs of
// mixed kinds (-1) also lock the field until a kind with a value is picked.
void ParagraphDialog::showLineSpacing()
{
    // Single spacing takes no value.
    const bool valued = cboLineSpacing.ListIndex() > 0;
    txtValue[5].setEnabled(valued);
    lblValue[5].setEnabled(valued);
}

// Works in two passes: every changed field is checked and converted first, then all are written in
// one call, so a wrong field leaves the text untouched.
bool ParagraphDialog::apply()
{
    std::optional<int> twips[6];
    const int kind = cboLineSpacing.ListIndex();
    for (std::int16_t i = 0; i < 6; ++i) {
        const std::string& text = txtValue[i].Text();
        const auto k = static_cast<std::size_t>(i);
        // Single spacing takes no value; a new kind without one keeps each
        // paragraph's value.
        if (text == shown_[k] || (i == 5 && kind <= 0))
            continue;
        const FieldSpec& f = kFields[i];
        double v = 0;
        const bool number = base::parseLocaleNumber(text, v);
        // 1.5 cm give 850.5 twips, rounded to the even 850. The result stays a double until the
        // range check has passed, so a huge entry can't overflow the int.
        const double t = number ? base::roundHalfEven(v * f.twipsPerUnit) : 0;
        if (!number || t < f.minTwips || t > f.maxTwips) {
            forms::MsgBox("Bitte geben Sie eine Zahl von " + numberText(f.minTwips, f) + " bis " +
                              numberText(f.maxTwips, f) + " " + f.unit + " ein.",
                          forms::vbExclamation, "Absatz");
            txtValue[i].SetFocus();
            return false;
        }
        twips[i] = static_cast<int>(t);
    }
    const int align = cboAlign.ListIndex();
    const bool alignChanged = align >= 0 && align != alignShown_;
    const bool kindChanged = kind >= 0 && kind != lineKindShown_;
    bool any = alignChanged || kindChanged;
    for (const auto& t : twips)
        any = any || t.has_value();
    // OK without changes leaves the document alone and still closes the dialog.
    if (!any)
        return true;
    target_.changeParaFormat([&](ParaFormat& p) {
        if (alignChanged)
            p.align = static_cast<Align>(align);
        if (twips[0])
            p.leftIndent = *twips[0];
        if (twips[1])
            p.rightIndent = *twips[1];
        if (twips[2])
            p.firstIndent = *twips[2];
        if (twips[3])
            p.spaceBefore = *twips[3];
        if (twips[4])
            p.spaceAfter = *twips[4];
        // The kind keeps each paragraph's value unless a new one was given;
        // a paragraph that had single spacing takes 12 pt.
        const int value = twips[5] ? *twips[5] : (p.lineSpacing != 0 ? std::abs(p.lineSpacing) : 240);
        const int k = kind >= 0 ? kind : lineKind(p.lineSpacing);
        // Going from at least to exactly turns 240 and 360 into -240 and -360, while a
        // single-spaced 0 becomes -240. A typed 15 pt gives every paragraph 300, or -300 for
        // exactly.
        if (kindChanged || twips[5])
            p.lineSpacing = k == 0 ? 0 : k == 1 ? value : -value;
    });
    return true;
}

bool TextControl::paragraphDialog()
{
    if (readOnly_)
        return false;
    ParagraphDialog dlg(*this);
    dlg.setStartUpPosition(1); // centred over the control's form
    dlg.Show(forms::vbModal, &form());
    // Unloading closes the form but dlg itself lives to the end of this function, so applied() can
    // still be read.
    if (dlg.isLoaded())
        forms::Unload(dlg);
    return dlg.applied();
}

void ParagraphDialog::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        // Clearing the code, passed by reference, uses up the key. applied_ stays false, as with
        // Cancel.
        KeyCode = 0;
        forms::Unload(*this);
    }
}

} // namespace wordproc
