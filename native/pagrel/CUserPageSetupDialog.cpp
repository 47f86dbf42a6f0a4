// The page-setup dialog (see CUserPageSetupDialog.h).
#include "native/pagrel/CUserPageSetupDialog.h"

#include "native/pagrel/CPrinterChoiceDialog.h"
#include "platform/base/Locale.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace pagrel {
namespace {

// Lets the user edit paper, orientation, margins, header and footer distances and the printer,
// keeping data_ and the controls in step. Form_Load fills the controls; choosing a paper,
// orientation or printer then writes to data_ at once, while header, footer and first-page entries
// wait until ok() has checked the input. Paper sizes and margins are hundredths of a millimetre,
// and the margin array runs left, top, right, bottom. ok() and cancel() set confirmed_ and hide
// the form instead of unloading it.
bool german() { return base::currentLocale().name.rfind("de", 0) == 0; }

// Hundredths of a millimetre as the margin boxes show them: "25", "25,4".
std::string millimetres(int hundredths)
{
    const int whole = hundredths / 100;
    int rest = std::abs(hundredths % 100);
    std::string text = std::to_string(whole);
    if (rest != 0) {
        // The padding keeps the place value of a one-digit rest: 2505 gives "25" and "05", while
        // 2540 gives "40", shortened to "4". As rest is not 0 here, at least one digit is left
        // after the trailing zero goes.
        std::string digits = rest < 10 ? "0" + std::to_string(rest) : std::to_string(rest);
        if (digits.back() == '0')
            digits.pop_back();
        text += base::currentLocale().decimalSeparator + digits;
    }
    return text;
}

// The whole millimetres of a header or footer box; empty gives 0.
long wholeMillimetres(const std::string& text)
{
    // Reading ends at the first character that is not a digit, so "12,5" gives 12 and "x3" gives
    // 0.
    long value = 0;
    for (char c : text.substr(0, 19)) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > 1'000'000)
            break; // far beyond what the field takes; refused below
    }
    return value;
}

} // namespace

// Sets up captions, styles and handlers; the values in data_ reach the controls in Form_Load. The
// handlers capture this, so they are valid only while this object stays in place.
CUserPageSetupDialog::CUserPageSetupDialog(PageSetupData& data) : Form("CUserPageSetupDialog"), data_(data)
{
    setCaption("Seite einrichten");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setStartUpPosition(forms::vbStartUpOwner);
    setClientSize(240 * forms::twipsPerDialogUnitX, 290 * forms::twipsPerDialogUnitY);

    shadowRight.setBackColor(forms::vbButtonShadow);
    shadowBottom.setBackColor(forms::vbButtonShadow);
    samplePage.setBorderStyle(0);
    samplePage.setBackColor(forms::vbButtonFace);
    samplePage.Paint = [this](gfx::Canvas& c) { paintSample(c); };

    paperGroup.setCaption("Papier");
    sizeLabel.setCaption("&Größe");
    paperList.setStyle(2);
    paperList.setSorted(true);
    sourceLabel.setCaption("&Zufuhr");
    sourceList.setStyle(2);
    sourceList.setSorted(true);
    orientationGroup.setCaption("Format");
    portrait.setCaption("&Hochformat");
    landscape.setCaption("&Querformat");
    marginGroup.setCaption("Ränder");
    leftLabel.setCaption("&Links");
    rightLabel.setCaption("&Rechts");
    topLabel.setCaption("&Oben");
    bottomLabel.setCaption("&Unten");
    const bool de = german();
    headerFooterGroup.setCaption(de ? "Seitenrand (mm)" : "Page margin (mm)");
    headerLabel.setCaption(de ? "Kopf&zeile" : "Header");
    footerLabel.setCaption(de ? "Fußzei&le" : "Footer");
    // Digits only, and at most four of them.
    for (forms::TextBox* box : {&headerBox, &footerBox}) {
        box->setMaxLength(4);
        // Setting key to 0 discards the keystroke. Text that gets into the box by another way than
        // typing is handled by wholeMillimetres.
        box->KeyPress = [](std::int16_t& key) {
            if (key != 8 && (key < '0' || key > '9'))
                key = 0;
        };
    }
    firstPageBox.setCaption("Erste Seite Kopf-/Fußzeile anders");
    okButton.setCaption("OK");
    okButton.setDefault(true);
    cancelButton.setCaption("Abbrechen");
    cancelButton.setCancel(true);
    printerButton.setCaption("&Drucker");

    // A control named "C12" gets the tag "12", the same number that item(12) turns back into the
    // name.
    for (forms::Control* c : Controls())
        if (c->Name().size() > 1 && c->Name()[0] == 'C')
            c->setTag(c->Name().substr(1));
    okButton.Click = [this] { ok(); };
    cancelButton.Click = [this] { cancel(); };
    paperList.Click = [this] { paperChosen(); };
    portrait.Click = [this] { orientationChosen(1); };
    landscape.Click = [this] { orientationChosen(2); };
    printerButton.Click = [this] { choosePrinter(); };
}

// Shows the printer list modally and, if another device was picked, loads its capabilities into
// data_ and rebuilds the paper and source lists. An empty name (Cancel), the unchanged printer or
// an unreachable one leaves data_ as it was.
void CUserPageSetupDialog::choosePrinter()
{
    auto choice = std::make_unique<CPrinterChoiceDialog>(data_.printer.deviceName);
    choice->Show(forms::vbModal, this);
    // Copied, not referenced, because the form is unloaded on the next line.
    const std::string device = choice->chosen();
    forms::Unload(*choice);
    if (device.empty() || device == data_.printer.deviceName)
        return;
    auto caps = print::printerCapabilities(device);
    if (!caps) {
        forms::MsgBox((german() ? "Der Drucker ist nicht erreichbar: " : "The printer cannot be reached: ") + device,
                      forms::vbExclamation, "Seite einrichten");
        return;
    }
    // The new printer's own settings; the orientation stays as chosen.
    const std::int16_t orientation = data_.settings.orientation;
    const std::int16_t paper = data_.settings.paperSize;
    data_.printer = std::move(*caps);
    // This replaces the whole settings block, which is why orientation and paper were saved first.
    // The orientation must be back before fillPapers runs, as paperChosen uses it to decide
    // whether width and height are swapped.
    data_.settings = data_.printer.defaults;
    data_.settings.orientation = orientation;
    for (const print::PrinterPaper& p : data_.printer.papers)
        if (p.number == paper)
            data_.settings.paperSize = paper; // the same paper where the new printer has it
    fillPapers();
    showSource();
}

void CUserPageSetupDialog::showSource()
{
    // Only the settings block's source is listed: it cannot be chosen here.
    sourceList.Clear();
    for (const print::PaperSource& s : data_.printer.sources)
        if (s.code == data_.settings.defaultSource)
            sourceList.AddItem(s.name);
    // No source carries the code from the settings: show the printer's first one instead. Only the
    // display changes, defaultSource keeps its value. A printer without sources leaves the list
    // empty.
    if (sourceList.ListCount() == 0 && !data_.printer.sources.empty())
        sourceList.AddItem(data_.printer.sources.front().name);
    if (sourceList.ListCount() > 0)
        sourceList.setListIndex(0);
}

// Finds a control by its numeric id, so 12 looks up "C12". The id must exist: the assert checks
// this only in builds without NDEBUG, and the pointer is dereferenced right after.
forms::Control& CUserPageSetupDialog::item(int id) const
{
    forms::Control* c = control("C" + std::to_string(id));
    assert(c && "no control with this id in the template");
    return *c;
}

void CUserPageSetupDialog::Form_Load()
{
    // Header and footer in whole millimetres, the first-page tick, the
    // paper source locked; then what the system part sets up.
    headerBox.setText(std::to_string(data_.header / 10));
    footerBox.setText(std::to_string(data_.footer / 10));
    firstPageBox.setValue(data_.firstPageDifferent ? forms::vbChecked : forms::vbUnchecked);
    sourceList.setEnabled(false);
    sourceLabel.setEnabled(false);

    fillPapers();
    showSource();
    (data_.settings.orientation == 2 ? landscape : portrait).setValue(true);
    showMargins();
    printerButton.setEnabled((data_.flags & 0x20) == 0);
}

// Rebuilds the list from the current printer and selects the paper in data_.settings. If several
// entries share that number, the last one in the list wins. With no papers nothing is selected,
// and the paper size in data_ stays unchanged.
void CUserPageSetupDialog::fillPapers()
{
    paperList.Clear();
    for (const print::PrinterPaper& p : data_.printer.papers) {
        paperList.AddItem(p.name);
        // The list is sorted, so the new item may land anywhere; NewIndex tells where. The paper
        // number stored there ties the entry back to the printer's paper, whatever its position.
        paperList.setItemData(paperList.NewIndex(), p.number);
    }
    int chosen = -1;
    for (int i = 0; i < paperList.ListCount(); ++i)
        if (paperList.ItemData(i) == data_.settings.paperSize)
            chosen = i;
    if (chosen < 0 && paperList.ListCount() > 0)
        chosen = 0; // the printer's paper is not among its papers: the first one
    if (chosen >= 0)
        paperList.setListIndex(chosen); // sets the size through paperChosen
}

void CUserPageSetupDialog::paperChosen()
{
    if (paperList.ListIndex() < 0)
        return;
    const int number = paperList.ItemData(paperList.ListIndex());
    for (const print::PrinterPaper& p : data_.printer.papers)
        if (p.number == number) {
            data_.settings.paperSize = static_cast<std::int16_t>(number);
            // The printer's sizes are a tenth as fine as those in data_: 2100 x 2970 becomes 21000
            // x 29700, and 29700 x 21000 when the orientation is 2 (landscape).
            int w = p.width * 10, h = p.height * 10;
            if (data_.settings.orientation == 2)
                std::swap(w, h);
            data_.paperWidth = w;
            data_.paperHeight = h;
        }
    samplePage.Refresh();
}

void CUserPageSetupDialog::orientationChosen(int orientation)
{
    // Without this, a Click for the orientation already set, such as one raised when Form_Load
    // sets the option button, would turn the sheet and margins a second time.
    if (data_.settings.orientation == orientation)
        return;
    data_.settings.orientation = static_cast<std::int16_t>(orientation);
    std::swap(data_.paperWidth, data_.paperHeight);
    // The margins turn with the sheet, as the system dialog turns them.
    auto& m = data_.margins;
    // Takes over what is typed in the boxes before turning, or showMargins would overwrite it with
    // older values. A box that does not parse gives -1 and keeps its stored margin.
    const std::array<int, 4> read = {marginOf(leftBox), marginOf(topBox), marginOf(rightBox), marginOf(bottomBox)};
    for (int i = 0; i < 4; ++i)
        if (read[i] >= 0)
            m[i] = read[i];
    // The two rotations undo each other. Left, top, right, bottom of 10, 20, 30, 40 become 40, 10,
    // 20, 30 in landscape, and going back to portrait gives 10, 20, 30, 40 again.
    m = orientation == 2 ? std::array<int, 4>{m[3], m[0], m[1], m[2]} : std::array<int, 4>{m[1], m[2], m[3], m[0]};
    showMargins();
    samplePage.Refresh();
}

void CUserPageSetupDialog::showMargins()
{
    leftBox.setText(millimetres(data_.margins[0]));
    topBox.setText(millimetres(data_.margins[1]));
    rightBox.setText(millimetres(data_.margins[2]));
    bottomBox.setText(millimetres(data_.margins[3]));
}

// Parses a margin box into hundredths of a millimetre, or returns -1 for empty text, a second
// separator or any character other than digits, comma and point. A minus sign is therefore refused
// too, which leaves -1 free to mean invalid. Both separators are accepted whatever the locale.
int CUserPageSetupDialog::marginOf(const forms::TextBox& box)
{
    const std::string& text = box.Text();
    if (text.empty())
        return -1;
    long whole = 0;
    int fraction = 0, fractionDigits = 0;
    bool separator = false;
    for (char c : text) {
        if (c == ',' || c == '.') {
            if (separator)
                return -1;
            separator = true;
        } else if (c >= '0' && c <= '9') {
            if (!separator)
                whole = whole * 10 + (c - '0');
            else if (fractionDigits < 2) {
                // Digits after the second are dropped, not rounded: "25,456" gives 2545.
                fraction = fraction * 10 + (c - '0');
                ++fractionDigits;
            }
            // Checked after each character, so neither whole nor the result below can overflow,
            // however long the text is.
            if (whole > 100000)
                return -1;
        } else {
            return -1;
        }
    }
    // A single decimal digit counts tenths: "25,4" has fraction 4, which becomes 40, and the
    // result is 2540.
    if (fractionDigits == 1)
        fraction *= 10;
    return static_cast<int>(whole * 100 + fraction);
}

// Draws the sheet centred in the sample box, using the margins stored in data_ and not the text in
// the boxes. Until a paper size is known it draws nothing.
void CUserPageSetupDialog::paintSample(gfx::Canvas& canvas)
{
    const int boxW = samplePage.ScaleWidth() > 0 ? static_cast<int>(samplePage.ScaleWidth() / 15) : 120;
    const int boxH = samplePage.ScaleHeight() > 0 ? static_cast<int>(samplePage.ScaleHeight() / 15) : 130;
    if (data_.paperWidth <= 0 || data_.paperHeight <= 0)
        return;
    // The sheet in proportion, as large as the box allows.
    const double scale = std::min((boxW - 2) / double(data_.paperWidth), (boxH - 2) / double(data_.paperHeight));
    // With a 120 x 130 box and 21000 x 29700 paper the height limits the scale to 128 / 29700, so
    // w is 90 and x is 15. The minimum of 2 keeps a very narrow sheet visible.
    const int w = std::max(2, int(data_.paperWidth * scale));
    const int h = std::max(2, int(data_.paperHeight * scale));
    const int x = (boxW - w) / 2, y = (boxH - h) / 2;
    canvas.fillRect({x, y, x + w, y + h}, gfx::whiteBrush());
    canvas.frameRect({x, y, x + w, y + h}, gfx::blackBrush());
    // The text area inside the margins as grey lines.
    const int l = x + int(data_.margins[0] * scale), t = y + int(data_.margins[1] * scale);
    const int r = x + w - int(data_.margins[2] * scale), b = y + h - int(data_.margins[3] * scale);
    canvas.selectPen(gfx::makePen(2, 1, gfx::rgb(128, 128, 128)));
    canvas.selectBrush(gfx::nullBrush());
    // Margins that leave no room between them give crossed edges; the text area is then left out.
    if (r > l && b > t) {
        canvas.rectangle(l, t, r, b);
        for (int line = t + 3; line + 1 < b; line += 4)
            canvas.fillRect({l + 2, line, r - 2, line + 1}, gfx::grayBrush());
    }
}

// Checks all entries before writing any of them to data_. After a message the dialog stays open
// with the user's input, and data_ is untouched by this call.
void CUserPageSetupDialog::ok()
{
    const std::array<forms::TextBox*, 4> boxes = {&leftBox, &topBox, &rightBox, &bottomBox};
    std::array<int, 4> margins{};
    bool valid = true;
    for (int i = 0; i < 4; ++i) {
        margins[i] = marginOf(*boxes[i]);
        valid = valid && margins[i] >= 0;
    }
    // The sums must be strictly smaller than the sheet, so that some text area remains: on a width
    // of 21000, margins of 2500 and 18500 are refused. An earlier -1 has already made valid false
    // and cannot distort the sums.
    valid = valid && margins[0] + margins[2] < data_.paperWidth && margins[1] + margins[3] < data_.paperHeight;
    if (!valid) {
        forms::MsgBox(german() ? "Die Ränder überlappen sich oder liegen außerhalb des Papiers.\n"
                                 "Geben Sie neue Werte für die Ränder ein."
                               : "The margins overlap or they are off the paper.\nPlease enter new margins.",
                      forms::vbExclamation, "Seite einrichten");
        return;
    }
    const long header = wholeMillimetres(headerBox.Text());
    const long footer = wholeMillimetres(footerBox.Text());
    if (header > maxHeaderFooterMm || footer > maxHeaderFooterMm) {
        // The record holds tenths in 16 bits: larger distances do not fit.
        forms::MsgBox(german() ? "Kopf- und Fußzeile dürfen höchstens " + std::to_string(maxHeaderFooterMm) +
                                     " mm vom Seitenrand entfernt sein."
                               : "Header and footer may be at most " + std::to_string(maxHeaderFooterMm) +
                                     " mm from the page edge.",
                      forms::vbExclamation, "Seite einrichten");
        return;
    }
    data_.margins = margins;
    data_.header = static_cast<int>(header * 100);
    data_.footer = static_cast<int>(footer * 100);
    data_.firstPageDifferent = firstPageBox.Value() == forms::vbChecked;
    confirmed_ = true;
    Hide();
}

// Does not roll back the paper, orientation or printer choices already written to data_;
// confirmed_ is what marks the outcome.
void CUserPageSetupDialog::cancel()
{
    confirmed_ = false;
    Hide();
}

void CUserPageSetupDialog::Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode)
{
    // The close box cancels, as the Cancel button does.
    if (UnloadMode == forms::vbFormControlMenu) {
        // Stops the unload, so the form is merely hidden, as after the buttons. Other unload
        // modes, such as an Unload from code, go through.
        Cancel = 1;
        cancel();
    }
}

} // namespace pagrel
