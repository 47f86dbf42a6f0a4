// The print dialog (see CUserPrintDialog.h).
#include "native/dumpel/CUserPrintDialog.h"

#include "native/dumpel/CPrinterPropertiesDialog.h"
#include "platform/base/Locale.h"
#include "platform/gfx/Canvas.h"
#include "platform/print/Printers.h"

#include <algorithm>
#include <cassert>
#include <memory>

namespace dumpel {
namespace {

bool german() { return base::currentLocale().name.rfind("de", 0) == 0; }

// The dialog's string table: German and English; entry 13 and 17-25 read
// the same in both.
struct Text {
    int id;
    const char* german;
    const char* english;
};
const Text textTable[] = {
    {1, "Drucker", "Printer"},
    {2, "&Name", "&Name"},
    {3, "&Eigenschaften", "&Properties"},
    {4, "Status:", "Status:"},
    {5, "Typ:", "Type:"},
    {6, "Standort:", "Where:"},
    {7, "Kommentar:", "Comment:"},
    {8, "Ausgabe in &Datei", "Print to fi&le"},
    {9, "Druckbereich", "Print range"},
    {10, "A&lle", "&All"},
    {11, "&Seiten", "Pa&ges"},
    {12, "&Markierung", "&Selection"},
    {13, "Einzelseiten müssen durch Beistriche und Seitenbereiche durch Bindestriche getrennt werden, wie z.B.: 1,3,5-12",
     nullptr},
    {14, "Exemplare", "Copies"},
    {15, "An&zahl der Exemplare", "Number of &copies"},
    {16, "S&ortieren", "C&ollate"},
    {17, "Deckblatt", nullptr},
    {18, "Deckblatt drucken", nullptr},
    {19, "Papierschacht", nullptr},
    {20, "Andere Papierquelle", nullptr},
    {21, "Erste Seite", nullptr},
    {22, "OK", nullptr},
    {23, "Abbrechen", nullptr},
    {24, "Drucken", nullptr},
    {25, "Bildschirm", nullptr},
};

std::string text(int id)
{
    // A null English text falls back to the German one, so entry 13 is shown in German under every
    // locale.
    for (const Text& t : textTable)
        if (t.id == id)
            return !german() && t.english ? t.english : t.german;
    // An unknown number stops a debug build here; with NDEBUG the caller gets an empty string.
    assert(false && "no such string");
    return {};
}

std::string stateText(const print::PrinterCapabilities& caps)
{
    const bool de = german();
    std::string s;
    switch (caps.state) {
    case print::PrinterState::Idle: s = de ? "Bereit" : "Ready"; break;
    case print::PrinterState::Printing: s = de ? "Druckt" : "Printing"; break;
    case print::PrinterState::Stopped: s = de ? "Angehalten" : "Stopped"; break;
    }
    if (!caps.stateMessage.empty())
        s += "; " + caps.stateMessage;
    return s;
}

// The section heights in dialog units: from the top of the cover group to
// the top of the first-page group, and from there to the top of OK.
constexpr double coverSectionHeight = 221 - 170;
constexpr double firstPageSectionHeight = 257 - 221;

} // namespace

bool pageRangeCharactersValid(const std::string& text)
{
    // Looks at single characters and not at their order; "1,3,5-12" passes, "1 - 3" fails on the
    // spaces, and an empty text passes as well.
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == ','; });
}

CUserPrintDialog::CUserPrintDialog(PrintDialogData& data) : Form("CUserPrintDialog"), data_(data)
{
    setCaption("Drucken");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setStartUpPosition(forms::vbStartUpOwner);
    setClientSize(288 * forms::twipsPerDialogUnitX, 279 * forms::twipsPerDialogUnitY);

    printerList.setStyle(2);
    printerList.setSorted(true);
    coverSourceList.setStyle(2);
    coverList.setStyle(2);
    coverList.setSorted(true);
    firstSourceList.setStyle(2);
    rangeHint.setWordWrap(true);
    collatePicture.setBorderStyle(0);
    collatePicture.Paint = [this](gfx::Canvas& c) { paintCollate(c); };
    firstPageGroup.setCaption("Erste Seite");
    screenButton.setCaption("#");
    screenButton.setVisible(false);
    okButton.setDefault(true);
    cancelButton.setCancel(true);
    fromLabel.setCaption("&von:");
    toLabel.setCaption("&bis:");
    // Copies: digits only.
    copiesBox.setMaxLength(4);
    // Setting the key to 0 swallows it. Code 8 is Backspace, which has to get through for
    // corrections.
    copiesBox.KeyPress = [](std::int16_t& key) {
        if (key != 8 && (key < '0' || key > '9'))
            key = 0;
    };
    // Leaves the number behind the C in the Tag, "12" for a control named "C12". The length test
    // keeps a bare "C" from getting an empty Tag.
    for (forms::Control* c : Controls())
        if (c->Name().size() > 1 && c->Name()[0] == 'C')
            c->setTag(c->Name().substr(1));

    // The handlers are attached before Form_Load runs, because fillPrinters relies on the Click of
    // printerList to load the printer's data.
    printerList.Click = [this] { printerChosen(); };
    propertiesButton.Click = [this] { showProperties(); };
    coverBox.Click = [this] { updateEnabling(); };
    otherSourceBox.Click = [this] { updateEnabling(); };
    // Editing the range also picks the pages option. Form_Load fills the box with initialising_
    // set, so a range from the caller does not override the choice made by the flags.
    rangeBox.Change = [this] {
        if (!initialising_)
            pages.setValue(true);
    };
    collateBox.Click = [this] { collatePicture.Refresh(); };
    okButton.Click = [this] { ok(); };
    cancelButton.Click = [this] { close(resultCancel); };
    screenButton.Click = [this] { close(resultScreen); };
    sourceTimer.Tick = [this] {
        // A failure on a later tick leaves the lists as they are.
        loadPaperSources();
    };
}

forms::Control& CUserPrintDialog::item(int id) const
{
    forms::Control* c = control("C" + std::to_string(id));
    assert(c && "no control with this id in the template");
    return *c;
}

void CUserPrintDialog::Form_Load()
{
    // The system part: printers, range, copies.
    fillPrinters();
    initialising_ = true;
    fromBox.setText(std::to_string(data_.fromPage));
    toBox.setText(std::to_string(data_.toPage));
    // The selection bit is tested before pageNums, so it wins when both are set; with neither, all
    // pages are chosen.
    const std::uint32_t f = data_.flags;
    (f & pd::selection ? selectionOnly : f & pd::pageNums ? pages : allPages).setValue(true);
    selectionOnly.setEnabled((f & pd::noSelection) == 0);
    pages.setEnabled((f & pd::noPageNums) == 0);
    copiesBox.setText(std::to_string(std::max<int>(1, data_.settings.copies)));
    collateBox.setValue(data_.settings.collate != 0 || (f & pd::collate) ? forms::vbChecked : forms::vbUnchecked);
    printToFile.setVisible((f & pd::hidePrintToFile) == 0);

    // The extra parts, in the order of the template's start.
    // As large as its stacks draw (90 x 40 pixels), clear of the check box.
    collatePicture.Move(collatePicture.Left(), collatePicture.Top(), 90 * 15.0, 40 * 15.0);
    for (const std::string& name : data_.coverNames)
        coverList.AddItem(name);
    if (coverList.ListCount() > 0)
        coverList.setListIndex(0);
    // Needs the printer chosen in fillPrinters. When it gave no answer, both sections are switched
    // off here, before layoutSections reads the same two flags.
    if (!loadPaperSources()) {
        data_.showCover = false;
        data_.showFirstPage = false;
    }
    for (forms::Control* c : std::initializer_list<forms::Control*>{&fromLabel, &fromBox, &toLabel, &toBox})
        c->setVisible(false);
    if (!data_.pageRange.empty())
        rangeBox.setText(data_.pageRange);
    if (f & pd::noPageNums) {
        rangeBox.setEnabled(false);
        rangeHint.setEnabled(false);
    }
    // Moves controls relative to where they are, so it may run just once per form.
    layoutSections();
    screenButton.setVisible(data_.showScreen);
    coverBox.setValue(data_.printCover ? forms::vbChecked : forms::vbUnchecked);
    otherSourceBox.setValue(data_.otherSource ? forms::vbChecked : forms::vbUnchecked);
    updateEnabling();
    printerList.setEnabled(data_.printerChoosable);
    propertiesButton.setEnabled(data_.printerChoosable);
    loadTexts();
    // The flags may have been cleared above, so the timer runs just when a source list is visible.
    // Its tick, once a second, refills the lists after another printer was chosen.
    if (data_.showCover || data_.showFirstPage) {
        sourceTimer.setInterval(1000);
        sourceTimer.setEnabled(true);
    }
    initialising_ = false;
}

void CUserPrintDialog::fillPrinters()
{
    printerList.Clear();
    // A copy is needed, since selecting an entry below runs printerChosen, which overwrites
    // data_.printerName.
    const std::string namedPrinter = data_.printerName;
    std::string start = namedPrinter;
    for (const print::PrinterInfo& p : print::printers()) {
        printerList.AddItem(p.deviceName);
        if (start.empty() && p.isDefault)
            start = p.deviceName;
    }
    // The list sorts itself, so the position of the start printer is known only after all names
    // are in.
    int index = -1;
    for (int i = 0; i < printerList.ListCount(); ++i)
        if (printerList.List(i) == start)
            index = i;
    // An unknown name falls back to the first entry; the text then differs from start, and
    // startSettings is not applied.
    if (index < 0 && printerList.ListCount() > 0)
        index = 0;
    // printerChosen puts the printer's defaults into data_.settings, so the caller's block has to
    // be copied after this call or it would be lost.
    if (index >= 0)
        printerList.setListIndex(index); // asks the printer (printerChosen)
    // The caller's settings block applies to the printer it named, and only
    // when the dialog starts on that printer.
    if (data_.startSettings && !start.empty() && printerList.Text() == start && start == namedPrinter)
        data_.settings = *data_.startSettings;
}

void CUserPrintDialog::printerChosen()
{
    const std::string device = printerList.Text();
    // A repeated click on the same printer keeps the settings changed in the properties form. A
    // printer that gave no answer leaves chosen_ empty and is asked again.
    if (chosen_ && chosen_->deviceName == device)
        return;
    chosen_ = print::printerCapabilities(device);
    data_.printerName = device;
    if (chosen_) {
        // Replaces the whole block, so choices made for the previous printer do not carry over.
        data_.settings = chosen_->defaults;
        statusText.setCaption(stateText(*chosen_));
        typeText.setCaption(chosen_->model);
        whereText.setCaption(chosen_->location);
        commentText.setCaption(chosen_->comment);
    } else {
        data_.settings = print::DeviceSettings{};
        data_.settings.fields = 0;
        statusText.setCaption(german() ? "Nicht erreichbar" : "Not available");
        typeText.setCaption("");
        whereText.setCaption("");
        commentText.setCaption("");
    }
    if (!initialising_ && isLoaded())
        copiesBox.setText(std::to_string(std::max<int>(1, data_.settings.copies)));
    // Stays enabled when nothing is known about the printer, and for the PDF driver whatever it
    // reports for collate.
    collateBox.setEnabled(!chosen_ || chosen_->collate || chosen_->driverName == "PDF");
}

bool CUserPrintDialog::loadPaperSources()
{
    // True means that the lists belong to the printer shown. Form_Load drops the sections on
    // false; the timer ignores the result.
    if (!data_.showCover && !data_.showFirstPage)
        return false;
    const std::string device = printerList.Text();
    // A tick with the same printer ends here; rebuilding the lists would undo the user's
    // selection.
    if (device == sourcesDevice_)
        return true;
    if (!chosen_ || chosen_->deviceName != device)
        return false; // the chosen printer did not answer
    sourcesDevice_ = device;
    sourceCodes_.clear();
    coverSourceList.Clear();
    firstSourceList.Clear();
    // Position i means the same source in sourceCodes_ and in both lists. codeOf in takeChoices
    // relies on this, so the source lists must stay unsorted.
    for (const print::PaperSource& s : chosen_->sources) {
        sourceCodes_.push_back(s.code);
        coverSourceList.AddItem(s.name);
        firstSourceList.AddItem(s.name);
    }
    // The default source of the settings block is selected (the last one
    // that has its code).
    for (int i = 0; i < static_cast<int>(sourceCodes_.size()); ++i)
        if (sourceCodes_[i] == data_.settings.defaultSource) {
            coverSourceList.setListIndex(i);
            firstSourceList.setListIndex(i);
        }
    return true;
}

void CUserPrintDialog::layoutSections()
{
    double remove = 0;
    if (!data_.showCover) {
        for (forms::Control* c : std::initializer_list<forms::Control*>{&coverGroup, &coverSourceLabel, &coverLabel,
                                                                        &coverSourceList, &coverList, &coverBox})
            c->setVisible(false);
        remove += coverSectionHeight * forms::twipsPerDialogUnitY;
    }
    if (!data_.showFirstPage) {
        for (forms::Control* c :
             std::initializer_list<forms::Control*>{&firstPageGroup, &firstSourceLabel, &otherSourceBox, &firstSourceList})
            c->setVisible(false);
        remove += firstPageSectionHeight * forms::twipsPerDialogUnitY;
    }
    if (remove <= 0)
        return;
    // With just the cover section gone, the first-page group and the buttons move up by 51 dialog
    // units.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&firstPageGroup, &firstSourceLabel, &otherSourceBox,
                                                                    &firstSourceList, &cancelButton, &okButton,
                                                                    &screenButton})
        c->setTop(c->Top() - remove);
    // With both sections gone the height shrinks by 51 + 36 = 87 units, from 279 to 192.
    setClientSize(ScaleWidth(), ScaleHeight() - remove);
}

void CUserPrintDialog::updateEnabling()
{
    const bool cover = coverBox.Value() == forms::vbChecked;
    for (forms::Control* c : std::initializer_list<forms::Control*>{&coverSourceLabel, &coverLabel, &coverSourceList,
                                                                    &coverList})
        c->setEnabled(cover);
    const bool other = otherSourceBox.Value() == forms::vbChecked;
    firstSourceLabel.setEnabled(other);
    firstSourceList.setEnabled(other);
}

void CUserPrintDialog::loadTexts()
{
    setCaption(text(24));
    struct Pair {
        forms::Control* control;
        int id;
    };
    // Numbers 17 and 19 serve two controls each. firstPageGroup is not in the table and keeps its
    // caption from the constructor.
    const Pair pairs[] = {{&printerGroup, 1},  {&nameLabel, 2},      {&propertiesButton, 3}, {&statusLabel, 4},
                          {&typeLabel, 5},     {&whereLabel, 6},     {&commentLabel, 7},     {&printToFile, 8},
                          {&rangeGroup, 9},    {&allPages, 10},      {&pages, 11},           {&selectionOnly, 12},
                          {&rangeHint, 13},    {&copiesGroup, 14},   {&copiesLabel, 15},     {&collateBox, 16},
                          {&coverLabel, 17},   {&coverGroup, 17},    {&coverBox, 18},        {&coverSourceLabel, 19},
                          {&firstSourceLabel, 19}, {&otherSourceBox, 20}, {&okButton, 22},   {&cancelButton, 23},
                          {&screenButton, 25}};
    for (const Pair& p : pairs)
        p.control->setWindowText(text(p.id));
}

void CUserPrintDialog::paintCollate(gfx::Canvas& canvas)
{
    // Collated: two stacks of the sheets 1 2 3; not collated: three stacks
    // of the copies of one sheet each (1 1, 2 2, 3 3).
    const bool collated = collateBox.Value() == forms::vbChecked;
    const int pageW = 16, pageH = 20;
    canvas.setBkMode(gfx::BkMode::Transparent);
    const int stacks = collated ? 2 : 3, sheets = collated ? 3 : 2;
    for (int stack = 0; stack < stacks; ++stack)
        for (int sheet = 0; sheet < sheets; ++sheet) {
            // Two stacks 48 pixels apart end at 4 + 48 + 12 + 16 = 80, three stacks 32 apart at 4
            // + 64 + 6 + 16 = 90, the width set in Form_Load.
            const int x = 4 + stack * (collated ? 48 : 32) + sheet * 6, y = 4 + sheet * 6;
            canvas.fillRect({x, y, x + pageW, y + pageH}, gfx::whiteBrush());
            canvas.frameRect({x, y, x + pageW, y + pageH}, gfx::blackBrush());
            canvas.textOut(x + 4, y + 4, std::to_string(collated ? sheet + 1 : stack + 1));
        }
}

void CUserPrintDialog::showProperties()
{
    if (!chosen_)
        return;
    auto properties = std::make_unique<CPrinterPropertiesDialog>(*chosen_, data_.settings);
    // Show returns once the form hides itself; by then its OK has written into data_.settings, and
    // the two boxes below are refilled from there.
    properties->Show(forms::vbModal, this);
    forms::Unload(*properties);
    copiesBox.setText(std::to_string(std::max<int>(1, data_.settings.copies)));
    collateBox.setValue(data_.settings.collate ? forms::vbChecked : forms::vbUnchecked);
}

void CUserPrintDialog::ok()
{
    // A range is checked just when it will be used; a return from here leaves the dialog open.
    if (pages.Value() && !pageRangeCharactersValid(rangeBox.Text())) {
        forms::MsgBox("Der eingegebene Seitenbereich ist ungültig!", forms::vbExclamation, "Achtung");
        return;
    }
    // The system dialog's own check: a number of copies it can print.
    const std::string& copies = copiesBox.Text();
    // An empty text or one of more than four characters becomes 0 and is refused. The limit of
    // four also keeps the number at 9999 at most, which fits the 16-bit field.
    const long n = copies.empty() || copies.size() > 4 ? 0 : std::stol(copies);
    if (n < 1) {
        forms::MsgBox(german() ? "Die Anzahl der Exemplare muss zwischen 1 und 9999 liegen."
                               : "The number of copies must be between 1 and 9999.",
                      forms::vbExclamation, text(24));
        return;
    }
    data_.settings.copies = static_cast<std::int16_t>(n);
    close(resultOk);
}

void CUserPrintDialog::takeChoices()
{
    // Stopped first, so that no tick can refill the source lists while or after they are read.
    sourceTimer.setEnabled(false);
    data_.pageRange = rangeBox.Text();
    data_.printCover = coverBox.Value() == forms::vbChecked;
    data_.otherSource = otherSourceBox.Value() == forms::vbChecked;
    // A source counts only when its box is ticked and an entry is selected.
    data_.coverSource = 0;
    data_.coverIndex = -1;
    data_.firstPageSource = 0;
    // Turns the selected row into the printer's code for the source; 0 stands for no selection.
    const auto codeOf = [this](const forms::ComboBox& list) {
        const int i = list.ListIndex();
        return i >= 0 && i < static_cast<int>(sourceCodes_.size()) ? sourceCodes_[i] : 0;
    };
    if (data_.printCover) {
        data_.coverSource = codeOf(coverSourceList);
        data_.coverIndex = coverList.ListIndex();
    }
    if (data_.otherSource)
        data_.firstPageSource = codeOf(firstSourceList);
    // The system dialog's flags: the range choice and collate.
    std::uint32_t& f = data_.flags;
    // The flags still hold the caller's values, so the old choice is cleared first. All pages has
    // no bit of its own: it is both range bits off.
    f &= ~(pd::selection | pd::pageNums | pd::collate);
    if (pages.Value())
        f |= pd::pageNums;
    else if (selectionOnly.Value())
        f |= pd::selection;
    const bool collate = collateBox.Value() == forms::vbChecked;
    data_.settings.collate = collate ? 1 : 0;
    if (collate)
        f |= pd::collate;
    data_.printerName = printerList.Text();
}

void CUserPrintDialog::close(int result)
{
    // Cancel leaves the range and the cover values untouched. printerName and settings follow each
    // printer chosen, even then, so the caller has to look at result first.
    data_.result = result;
    if (result != resultCancel)
        takeChoices();
    else
        sourceTimer.setEnabled(false);
    Hide();
}

void CUserPrintDialog::Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode)
{
    // The close box cancels, as the Cancel button does.
    if (UnloadMode == forms::vbFormControlMenu) {
        // Refuses the unload and hides the form instead; an Unload from code has another mode and
        // goes through.
        Cancel = 1;
        close(resultCancel);
    }
}

} // namespace dumpel
