// The editor window: load, unload, resize, keys, the address-match button
// and the control's notifications.
#include "textserver/TextoraFrm.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "platform/registry/Registry.h"
#include "textserver/TXFieldsCls.h"
#include "textserver/TXMagnifierFrm.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"
#include "textserver/TextoraSlots.h"
#include "lang/YQ4AllgemCls.h"

#include <charconv>
#include <utility>

namespace textserver {
namespace {

// The one window object of the process. LoadedEditor() tests exists() before touching it, so
// asking whether an editor is open does not create one; Editor() creates and loads it.
forms::FormRef<TextoraFrm> gEditor;

// The predefined registry handle HKEY_CURRENT_USER, so placement and settings are kept per user.
constexpr std::uint32_t kCurrentUser = 0x80000001u;

// WindowPlacement and readSetting/writeSetting share this key. A command setting named
// "WindowState", "Width" or "Height" would therefore overwrite the window's placement.
std::string placementKey() { return std::string(kTextoraKey) + "TextoraFrm"; }

// A whole number of a stored text; false when it is none.
bool wholeNumber(const std::string& text, long& n)
{
    const std::string t = base::Trim(text);
    // from_chars leaves n untouched when the text has no leading number or the number does not fit
    // a long. WindowPlacement relies on this: it ignores the result and keeps the default it put
    // into n. The pointer test makes the result false for trailing characters, as in "12x".
    const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty();
}

documents::SystemTime toSystemTime(const DocDateTime& d)
{
    auto u = [](std::int16_t v) { return static_cast<std::uint16_t>(v); };
    return {u(d.Year), u(d.Month), u(d.DayOfWeek), u(d.Day), u(d.Hour), u(d.Minute), u(d.Second), u(d.Milliseconds)};
}

DocDateTime toDocDateTime(const documents::SystemTime& t)
{
    auto i = [](std::uint16_t v) { return static_cast<std::int16_t>(v); };
    return {i(t.year), i(t.month), i(t.dayOfWeek), i(t.day), i(t.hour), i(t.minute), i(t.second), i(t.milliseconds)};
}

// Calls f(server field, document-half field) for every field both records
// hold in the same form; the fixed texts and the times differ in type.
template <class R, class T, class F>
void eachSharedField(R& r, T& t, F f)
{
    auto& d = t.doc;
    f(r.DocType, d.DocType);
    // The server's record carries the store format in its field named reserved.
    f(r.reserved, d.StoreFormat);
    f(r.MarginLeft, d.PageMarginLeft);
    f(r.MarginTop, d.PageMarginTop);
    f(r.MarginRight, d.PageMarginRight);
    f(r.MarginBottom, d.PageMarginBottom);
    f(r.PageHeight, d.PageHeight);
    f(r.PageWidth, d.PageWidth);
    f(r.MarginHeader, d.PageMarginHeader);
    f(r.MarginFooter, d.PageMarginFooter);
    f(r.MarginHeaderFirstPage, d.PageMarginHeaderFirstPage);
    f(r.MarginFooterFirstPage, d.PageMarginFooterFirstPage);
    f(r.Orientation, d.Orientation);
    f(r.HFFirstPageDifferent, d.HFFirstPageDifferent);
    f(r.DocViewMode, d.DocViewMode);
    f(r.Zoom, d.Zoom);
    f(r.FieldMode, d.FieldMode);
    f(r.DocReadOnly, d.DocReadOnly);
    f(r.DocTitle, t.DocTitle);
    f(r.DocTheme, t.DocTheme);
    f(r.DocAuthor, t.DocAuthor);
    f(r.DocManager, t.DocManager);
    f(r.DocCompany, t.DocCompany);
    f(r.DocCategory, t.DocCategory);
    f(r.DocKeyWords, t.DocKeyWords);
    f(r.DocComment, t.DocComment);
    f(r.DocLastSavedFrom, t.LastSavedBy);
    f(r.DocEditTime, t.TotalEditingTime);
}

// The server's record as the document half's settings; the edit time is
// the current total of the server's clock.
documents::TextoraDocSettings toDok(const DocSettings& r, std::int32_t editMinutes)
{
    documents::TextoraDocSettings t;
    eachSharedField(r, t, [](const auto& from, auto& to) { to = from; });
    documents::DocSettings& d = t.doc;
    d.DocTypeDesc = r.DocTypeDesc;
    d.Template = r.Template;
    d.Password = r.Password;
    d.AdrMatch = r.AdrMatch;
    t.LastPrinted = toSystemTime(r.DocPrinted);
    t.Created = toSystemTime(r.DocCreated);
    t.LastSaved = toSystemTime(r.DocLastEdit);
    t.Opened = toSystemTime(r.DocOpened);
    // Must come after eachSharedField, which has just copied the record's older DocEditTime into
    // the same field.
    t.TotalEditingTime = editMinutes;
    return t;
}

// The document half's settings as the server's record; the fixed fields
// keep their widths.
DocSettings fromDok(const documents::TextoraDocSettings& t)
{
    DocSettings r;
    eachSharedField(r, t, [](auto& to, const auto& from) { to = from; });
    const documents::DocSettings& d = t.doc;
    // A text that is not set becomes an empty one here, so the server's record cannot tell the two
    // apart. The widths 50, 256, 30 and 20 belong to the record's fields.
    r.DocTypeDesc = fixedText(d.DocTypeDesc.value_or(""), 50);
    r.Template = fixedText(d.Template.value_or(""), 256);
    r.Password = fixedText(d.Password.value_or(""), 30);
    r.AdrMatch = fixedText(d.AdrMatch.value_or(""), 20);
    r.DocPrinted = toDocDateTime(t.LastPrinted);
    r.DocCreated = toDocDateTime(t.Created);
    r.DocLastEdit = toDocDateTime(t.LastSaved);
    r.DocOpened = toDocDateTime(t.Opened);
    return r;
}

// Counts a document call running on Dok, so that a new document Dok asks
// for on the way (a refused password) does not hand the record over again.
struct DokCall {
    // Refers to the window's dokDepth_, which the destructor lowers again on an early return or an
    // exception too. Copying is ruled out because a copy would lower the count a second time.
    // Example: SetDocument raises the depth to 1; if Dok then asks for a new document, runCommand
    // sees 1 and leaves Dok's state alone instead of overwriting it with the server's older
    // record.
    int& depth;
    explicit DokCall(int& d) : depth(d) { ++depth; }
    ~DokCall() { --depth; }
    DokCall(const DokCall&) = delete;
    DokCall& operator=(const DokCall&) = delete;
};

} // namespace

TextoraFrm& Editor()
{
    TextoraFrm& f = gEditor.get();
    if (!f.isLoaded())
        forms::Load(f);
    return f;
}

TextoraFrm* LoadedEditor()
{
    return gEditor.exists() && gEditor->isLoaded() ? &gEditor.get() : nullptr;
}

// Sets up what lasts for the window's lifetime: handlers, menus, pictures and tool bar bindings.
// What depends on the module's settings or the registry waits for Form_Load.
TextoraFrm::TextoraFrm() : Form("TextoraFrm")
{
    setCaption("Textora");
    setClientSize(15240, 7875);
    // With key preview the form sees a key before the focused control does, so F1 reaches
    // Form_KeyDown while the user types in the text.
    setKeyPreview(true);
    TmpTxTextControl.setVisible(false);
    btnAdrMatch.setCaption("MATCH");
    btnAdrMatch.setVisible(false);
    btnAdrMatch.Click = [this] { btnAdrMatch_Click(); };
    // Changes made by code can arrive here as well as the user's, which is why ResetControl saves
    // the flag and puts it back.
    TXTextControl.Change = [] { Module().Modified = true; };
    TXTextControl.ImageActivated = [this](std::int16_t nObject) { ImageActivated(nObject); };
    // The fields object works on one control at a time and can be bound to another one. Without
    // the test, events of this control would be handled against a different control's fields.
    TXTextControl.FieldCreated = [this](std::int16_t nField) {
        if (Fields().textControl() == &TXTextControl)
            Fields().OnTxFieldEvent(nField);
    };
    TXTextControl.KeyDown = [this](std::int16_t& KeyCode, std::int16_t Shift) {
        if (Fields().textControl() == &TXTextControl)
            Fields().OnTxKeyDown(KeyCode, Shift);
        if (KeyCode == forms::vbKeyInsert)
            TXTextControl.setInsertMode(!TXTextControl.insertMode());
    };
    TXTextControl.MouseMove = [this](std::int16_t, std::int16_t, double x, double y) { fillMagnifier(x, y); };
    TXTextControl.MouseUp = [this](std::int16_t button, std::int16_t, double, double) {
        if (button == forms::vbLeftButton)
            formatCopyOnMouseUp();
        else if (button == forms::vbRightButton)
            ShowPopupMenu();
    };
    bindHeaderFooterEvents();
    buildMenus();
    buildPictures();
    bindToolbars();
}

TextoraFrm::~TextoraFrm() = default;

void TextoraFrm::Form_Load()
{
    UpdateCaption();
    // The bars that the control drives.
    TXTextControl.setButtonBar(&TXButtonBar);
    TXTextControl.setRuler(&TXRuler);
    TXTextControl.setStatusBar(&TXStatusBar);
    TXButtonBar.attach(&TXTextControl);
    TXRuler.attach(&TXTextControl);
    TXStatusBar.attach(&TXTextControl);
    TXTextControl.setReadOnly(false);
    // Builds the main tool bar, so it has to run before "ID_MAIL" is looked up below.
    InitToolbars();
    menDatei(2).setVisible(false);
    // Hides the magnifier (32). No layout is asked for, since Form_Resize runs at the end of the
    // load.
    ShowHideScreenElement(32, false, false);
    ShowHideMenu(Module().InvisibleMenus, false);
    HeaderFooterToolBar.setVisible(false);
    if (!TextoraBas::IsMAPIInstalled()) {
        MainToolbar.Tools()("ID_MAIL").setVisible(false);
        menDatei(11).setVisible(false);
    }
    menuPopup1.setVisible(false);
    SetMenuCaptions();
    // The stored size and state come first, then the layout that depends on them.
    // EditorInitialised is set last, when the window is complete.
    WindowPlacement(1);
    Form_Resize();
    Module().EditorInitialised = true;
}

void TextoraFrm::Form_Unload(std::int16_t& Cancel)
{
    // The step that can still stop the unload. When the document is not to be closed, Cancel = 1
    // keeps the window, and nothing below has been touched yet.
    if (!CloseCurDoc()) {
        Cancel = 1;
        return;
    }
    // Saved once the unload is certain and while the window still has its size and state.
    WindowPlacement(2);
    ModuleState& m = Module();
    // OnClosed is raised while the server object is still registered and before the flags below
    // are cleared.
    if (m.ServerObject)
        m.ServerObject->RaiseOnClosed();
    m.EditorShown = false;
    m.EditorInitialised = false;
    if (m_MagnifierWindow && m_MagnifierWindow->isLoaded())
        forms::Unload(*m_MagnifierWindow);
    // The fields object is reached through Fields() and not owned by the window, so it must let go
    // of this window's control.
    Fields().SetTextControl(nullptr);
    // The object may now end with its last client reference.
    auto keep = std::move(m.ServerObject);
    // keep holds the object through this call, so it cannot end inside its own member function.
    if (keep)
        keep->editorUnloaded();
}

// Lays the window out from the top down: tool bars, button bar, ruler, text, with the status bar
// at the bottom. With the initial heights, everything visible and a client height of 7875, CBH is
// 390 + 375 = 765, the text starts at 765 + 300 = 1065 and is 7875 - 300 - 345 - 765 = 6465 high.
void TextoraFrm::Form_Resize()
{
    // A minimised window has no room worth dividing; the last layout stays until it is restored.
    if (WindowState() == forms::vbMinimized)
        return;
    const double SW = ScaleWidth();
    const double SH = ScaleHeight();
    const double RH = TXRuler.Visible() ? static_cast<long>(TXRuler.Height()) : 0;
    const double SBH = TXStatusBar.Visible() ? static_cast<long>(TXStatusBar.Height()) : 0;
    // The band at the top: the main and the header/footer tool bar on one
    // row, the button bar on the next; hidden bars take no room.
    double CBH = 0;
    const double toolRow = MainToolbar.Visible() || HeaderFooterToolBar.Visible() ? 390 : 0;
    // While both tool bars show, the main one takes 9705 and the other the rest: 5535 of a width
    // of 15240. In a window 9000 wide the main bar gets 9000 and the other a width of 0, not a
    // negative one.
    const double mainWidth = HeaderFooterToolBar.Visible() ? 9705 : SW;
    if (MainToolbar.Visible())
        MainToolbar.Move(0, 0, mainWidth < SW ? mainWidth : SW, toolRow);
    if (HeaderFooterToolBar.Visible())
        HeaderFooterToolBar.Move(MainToolbar.Visible() ? mainWidth : 0, 0,
                                 SW - (MainToolbar.Visible() ? mainWidth : 0) > 0 ? SW - (MainToolbar.Visible() ? mainWidth : 0) : 0,
                                 toolRow);
    CBH += toolRow;
    if (TXButtonBar.Visible()) {
        TXButtonBar.Move(0, CBH, SW, TXButtonBar.Height());
        CBH += static_cast<long>(TXButtonBar.Height());
    }
    TXRuler.Move(0, CBH, SW, TXRuler.Height());
    // Negative in a very low window, hence the clamp to 0 in the next step.
    const double h = SH - RH - SBH - CBH;
    TXTextControl.Move(0, CBH + RH, SW, h < 0 ? 0 : h);
    TXStatusBar.Move(0, SH - SBH < 0 ? 0 : SH - SBH, SW, TXStatusBar.Height());
    // The button is a control of its own laid over a place in the tool bar. It is positioned after
    // the bar has moved, because it uses the bar's and the tool's coordinates, and sits 20 units
    // lower with its height cut by the same 20.
    if (Module().AdrMatchEnabled && MainToolbar.Tools().exists("ID_ADRMATCH")) {
        const comctl::Tool& place = MainToolbar.Tools()("ID_ADRMATCH");
        btnAdrMatch.Move(MainToolbar.Left() + place.Left(), MainToolbar.Top() + place.Top() + 20, place.actualWidth(),
                         place.Height() - 20 > 0 ? place.Height() - 20 : 0);
        // The button lies over the tool bar's place for it: in front of the bar.
        btnAdrMatch.ZOrder(0);
    }
}

void TextoraFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1)
        TextoraBas::ShowContextHelp(*this);
}

void TextoraFrm::UpdateCaption()
{
    std::string c = lang::Sprache().ResS(6855);
    if (!Module().DocStoreName.empty())
        c += " [" + Module().DocStoreName + "]";
    // While a header or footer is edited, the title says which one.
    switch (m_nActiveHeaderFooter) {
    case 1: c += " - Kopfzeile"; break;
    case 2: c += " - Kopfzeile der ersten Seite"; break;
    case 4: c += " - Fußzeile"; break;
    case 8: c += " - Fußzeile der ersten Seite"; break;
    // Any other value, such as the initial 0, adds nothing to the title.
    default: break;
    }
    setCaption(c);
}

// Run before each command, nested ones included, because the client can change these module
// settings between two commands.
void TextoraFrm::prepareCommands()
{
    const ModuleState& m = Module();
    documents::TextoraDokCommands& c = Commands;
    c.saveMode = m.SaveMode;
    c.DefaultStoreFormat = m.DefaultStoreFormat;
    c.DefaultDir = m.DefaultDir;
    c.ShowSaveChangesMsg = m.ShowSaveChangesMsg;
    c.TemplateFile = m.TemplateFile;
    c.UseDocTemplate = m.UseDocTemplate;
    c.DocType = m.PendingDocType;
    c.DocTypeDesc = m.PendingDocTypeDesc;
    c.NewDocSettings = toDok(m.NewDocDefaults, m.NewDocDefaults.DocEditTime);
    // Emptied first, or the types would pile up with each command. The loop starts at 1, so entry
    // 0 of the module's list is not offered, and an empty list gives no types.
    c.FileTypes.clear();
    for (std::size_t i = 1; i < m.FileTypes.size(); ++i) {
        const FileTypeEntry& e = m.FileTypes[i];
        c.FileTypes.push_back({e.Text, e.Extension, base::CBool(base::Variant(e.Enabled)), e.StoreFormat});
    }
}

// The outermost command hands the server's record to Dok. At a greater depth Dok already holds the
// newer state, and handing the record over again would undo what the running command has done. The
// record is taken back at each level, so it is current as soon as a nested command ends.
template <class F>
auto TextoraFrm::runCommand(F command)
{
    if (dokDepth_ == 0) {
        handRecordToDok();
        // A store name the client set without a format is an own document.
        if (!Dok.currentName.empty() && Dok.currentFormat == 0)
            Dok.currentFormat = documents::fmtInternal;
    }
    prepareCommands();
    ++dokDepth_;
    // The destructor runs after the command's result has been formed, and also when the command
    // throws. This lets one return statement serve commands with and without a result.
    struct Done {
        TextoraFrm& f;
        ~Done()
        {
            --f.dokDepth_;
            f.takeRecordFromDok();
            f.UpdateCaption();
        }
    } done{*this};
    return command();
}

// Lets the client's handler call members in the middle of a command. The depth is set to 0
// meanwhile, so a command started by the handler counts as outermost and works on the server's
// record. Example: a save runs at depth 1, the handler's own command goes from 0 to 1 and back to
// 0, then Restore puts the 1 back. Clearing startingNewDoc_ lets a template file the handler loads
// itself be reported as loaded.
template <class F>
void TextoraFrm::aroundEvent(F raise)
{
    takeRecordFromDok();
    UpdateCaption();
    struct Restore {
        TextoraFrm& f;
        int depth;
        bool starting;
        ~Restore()
        {
            // Restored before the command continues, also after an exception. The hand-over then
            // gives Dok whatever the handler changed in the server's record.
            f.dokDepth_ = depth;
            f.startingNewDoc_ = starting;
            f.handRecordToDok();
        }
    } restore{*this, std::exchange(dokDepth_, 0), std::exchange(startingNewDoc_, false)};
    if (Module().ServerObject)
        raise(*Module().ServerObject);
}

std::int32_t TextoraFrm::SaveDocProc()
{
    return runCommand([this] { return Commands.SaveDocProc(); });
}

std::int32_t TextoraFrm::SaveDocAsProc()
{
    return runCommand([this] { return Commands.SaveDocAsProc(); });
}

std::int32_t TextoraFrm::OpenDocProc()
{
    return runCommand([this] { return Commands.OpenDocProc(); });
}

void TextoraFrm::NewDocProc(std::int16_t sender)
{
    runCommand([this, sender] { Commands.NewDocProc(sender); });
}

void TextoraFrm::InitNewDocument()
{
    runCommand([this] {
        // The former value is kept and put back because this can run inside another new-document
        // command through the host's initNewDocument.
        const bool starting = std::exchange(startingNewDoc_, true);
        // Bound before the document is built, so that field events raised on the way pass the test
        // in the FieldCreated handler.
        Fields().SetTextControl(&TXTextControl);
        Commands.InitNewDocument();
        startingNewDoc_ = starting;
    });
}

bool TextoraFrm::CloseCurDoc()
{
    return runCommand([this] { return Commands.CloseCurDoc(); });
}

void TextoraFrm::raiseOnSaveDocument(const std::string& name, std::int32_t& result)
{
    // Without a server object the handler is not run, and result keeps the value the caller put
    // in.
    aroundEvent([&](TextoraCls& so) { result = so.RaiseOnSaveDocument(name); });
}

void TextoraFrm::raiseOnSaveDocumentAs(const std::string& name, std::int32_t& result)
{
    aroundEvent([&](TextoraCls& so) { result = so.RaiseOnSaveDocumentAs(name); });
}

void TextoraFrm::raiseOnOpenDocument(std::int32_t& result)
{
    aroundEvent([&](TextoraCls& so) { result = so.RaiseOnOpenDocument(); });
}

void TextoraFrm::raiseOnNewDocument(std::int16_t sender)
{
    aroundEvent([&](TextoraCls& so) { so.RaiseOnNewDocument(sender); });
}

std::optional<std::string> TextoraFrm::readSetting(const std::string& name)
{
    std::string text;
    // A value that cannot be read gives nullopt, which keeps it apart from a stored empty text.
    if (TextoraBas::RegGetValue(kCurrentUser, placementKey(), name, text) != 1)
        return std::nullopt;
    return text;
}

void TextoraFrm::writeSetting(const std::string& name, const std::string& value)
{
    TextoraBas::RegSetValue(kCurrentUser, placementKey(), name, value);
}

void TextoraFrm::handRecordToDok()
{
    const ModuleState& m = Module();
    // The total up to this moment goes over and Dok's clock is restarted with it, so the time
    // already in the total is not counted again.
    Dok.CurDocSettings = toDok(m.CurrentDoc, TextoraBas::GetEditMinutes());
    Dok.RestartEditingClock();
    Dok.User = m.User;
    Dok.AppName = m.AppName;
    Dok.modified = m.Modified;
    Dok.currentName = m.DocStoreName;
    Dok.currentFormat = m.DocStoreFormat;
}

void TextoraFrm::takeRecordFromDok()
{
    ModuleState& m = Module();
    // Replaces the whole record, including DocEditTime, so the current time has to be written
    // after it.
    m.CurrentDoc = fromDok(Dok.CurDocSettings);
    // The server's clock goes on from the total Dok's clock has reached.
    m.CurrentDoc.DocEditTime = Dok.CurrentEditingTime();
    // Restarted together with the new total; otherwise the minutes already in it would be added a
    // second time.
    TextoraBas::RestartEditClock();
    m.Modified = Dok.modified;
    m.DocStoreName = Dok.currentName;
    m.DocStoreFormat = Dok.currentFormat;
}

std::int32_t TextoraFrm::GetDocument(std::vector<std::uint8_t>& doc, std::int32_t format, bool resetModified)
{
    handRecordToDok();
    const DokCall call{dokDepth_};
    const std::int32_t r = Dok.GetDocument(doc, format, resetModified);
    // Reading a document changes nothing else in the server's record, so the flag alone is updated
    // and the record is not taken back.
    if (r == 1 && resetModified)
        Module().Modified = false;
    return r;
}

std::int32_t TextoraFrm::SetDocument(const std::vector<std::uint8_t>& doc, std::int32_t format, bool showErrorMsg)
{
    handRecordToDok();
    const DokCall call{dokDepth_};
    const std::int32_t r = Dok.SetDocument(doc, format, showErrorMsg);
    // A refused container leaves the editor and its record as they were.
    if (r == 1)
        takeRecordFromDok();
    return r;
}

std::int32_t TextoraFrm::SaveDocument(const std::string& fileName, std::int32_t format)
{
    handRecordToDok();
    const DokCall call{dokDepth_};
    const std::int32_t r = Dok.SaveDocAsFile(fileName, format);
    if (r == 1) {
        // Done before the record is taken back, so that the server's record includes its effect.
        Dok.CarryEditingTimeForward();
        takeRecordFromDok();
    }
    return r;
}

std::int32_t TextoraFrm::saveCopy(const std::string& fileName, std::int32_t format)
{
    handRecordToDok();
    const DokCall call{dokDepth_};
    // Nothing is taken back afterwards, so the server's name, format and changed flag stay those
    // of the document being edited.
    return Dok.SaveCopyAsFile(fileName, format);
}

std::int32_t TextoraFrm::LoadDocument(const std::string& fileName, std::int32_t format, bool showErrorMsg)
{
    handRecordToDok();
    const DokCall call{dokDepth_};
    const std::int32_t r = Dok.LoadDocFromFile(fileName, format, showErrorMsg);
    // Here any nonzero result means loaded, whereas SetDocument accepts 1 alone, because its -1
    // stands for a refusal.
    if (r != 0)
        takeRecordFromDok();
    return r;
}

void TextoraFrm::raiseError(std::int32_t number, const std::string& description)
{
    if (Module().ServerObject)
        Module().ServerObject->RaiseError(number, "TextoraFrm", description);
}

void TextoraFrm::serverErrorBox(std::int32_t code, const std::string& text, const std::string& source)
{
    TextoraBas::ShowErrorBox(code, text, source);
}

void TextoraFrm::raiseBeforeLoadingText()
{
    if (Module().ServerObject)
        Module().ServerObject->RaiseBeforeLoadingText();
}

bool TextoraFrm::askDocPassword(bool) { return ProtectDocProc(true); }

// The field mode is the fields object's; the record keeps it for the
// document's settings.
std::int16_t TextoraFrm::fieldMode() const { return static_cast<std::int16_t>(Fields().FieldMode()); }

bool TextoraFrm::fieldModeSwitchable() const { return Module().FieldModeEnabled; }

bool TextoraFrm::mergingLetters() const { return Module().MergingLetters; }

void TextoraFrm::setFieldMode(std::int16_t mode)
{
    // The mode lives in three places that must agree: the record, the fields object and the
    // pressed state of the tool button, which is skipped when the bar has no such tool.
    Module().CurrentDoc.FieldMode = mode;
    Fields().setFieldMode(mode);
    if (MainToolbar.Tools().exists("ID_FIELDS"))
        MainToolbar.Tools()("ID_FIELDS").setValue(mode == 1 ? comctl::tbrPressed : comctl::tbrUnpressed);
}

void TextoraFrm::updateFields(bool reRead) { Fields().UpdateFields(reRead); }

void TextoraFrm::settingsApplied(const documents::TextoraDocSettings& settings)
{
    Module().CurrentDoc = fromDok(settings);
    btnAdrMatch.setCaption(documents::TrimmedField(settings.doc.AdrMatch));
}

void TextoraFrm::setAdrMatchCaption(const std::string& caption) { btnAdrMatch.setCaption(caption); }

void TextoraFrm::captionChanged()
{
    // Called while a command may still be running. Name and format are copied at once so that the
    // title is right before the command's end takes the whole record back.
    Module().DocStoreName = Dok.currentName;
    Module().DocStoreFormat = Dok.currentFormat;
    UpdateCaption();
}

void TextoraFrm::documentSaved(const std::string& path)
{
    if (Module().ServerObject)
        Module().ServerObject->RaiseOnDocumentSaved(path);
}

void TextoraFrm::documentLoaded(const std::string& path)
{
    // The template a new document starts from is no document loaded.
    if (startingNewDoc_ && path == Commands.TemplateFile)
        return;
    if (Module().ServerObject)
        Module().ServerObject->RaiseOnDocumentLoaded(path);
}

void TextoraFrm::ResetControl()
{
    // Emptying the text can fire the Change handler, which sets the flag.
    const bool modified = Module().Modified;
    TXTextControl.setHeaderFooterParts(0); // back to the main text, no parts
    TXTextControl.setText("");
    Module().Modified = modified;
}

void TextoraFrm::SetTXViewMode(std::int32_t mode)
{
    TXTextControl.setViewMode(mode);
    // The view mode is the document's: it is stored with it.
    Module().CurrentDoc.DocViewMode = mode;
}

void TextoraFrm::WindowPlacement(std::int16_t nMode)
{
    if (nMode == 1) {
        std::string text;
        // The defaults for a first start or unreadable values: maximised, with the window's
        // present size.
        long state = forms::vbMaximized;
        if (TextoraBas::RegGetValue(kCurrentUser, placementKey(), "WindowState", text) == 1)
            wholeNumber(text, state);
        long w = static_cast<long>(Width()), h = static_cast<long>(Height());
        if (TextoraBas::RegGetValue(kCurrentUser, placementKey(), "Width", text = {}) == 1)
            wholeNumber(text, w);
        if (TextoraBas::RegGetValue(kCurrentUser, placementKey(), "Height", text = {}) == 1)
            wholeNumber(text, h);
        // The stored size is applied for the normal state alone, and before the state is set; a
        // zero or negative size is ignored. Any number that is none of the three states leaves the
        // window as it is.
        if (state == forms::vbNormal) {
            if (h > 0 && w > 0)
                Move(Left(), Top(), static_cast<double>(w), static_cast<double>(h));
            setWindowState(forms::vbNormal);
        } else if (state == forms::vbMinimized || state == forms::vbMaximized) {
            setWindowState(static_cast<std::int16_t>(state));
        }
    } else if (nMode == 2) {
        TextoraBas::RegSetValue(kCurrentUser, placementKey(), "WindowState", std::to_string(WindowState()));
        TextoraBas::RegSetValue(kCurrentUser, placementKey(), "Width", std::to_string(static_cast<long>(Width())));
        TextoraBas::RegSetValue(kCurrentUser, placementKey(), "Height", std::to_string(static_cast<long>(Height())));
    }
}

void TextoraFrm::takeFocusBack()
{
    // A window manager hands the focus back to the window a closed dialog
    // was shown for; where none does (client and server in one process,
    // offscreen) the focus would stay with no window, or go to the window
    // that had it before the click. Not while a dialog of the server's own
    // stands over the editor.
    if (!isLoaded() || !Visible())
        return;
    // Looks for a visible modal form other than the editor; bringing the editor forward would put
    // it in front of a dialog that still waits for an answer.
    for (forms::Form* f : forms::Forms())
        if (f != this && f->isModal() && f->Visible())
            return;
    // Shown again, a shown form comes to the front with the focus.
    Show();
}

void TextoraFrm::btnAdrMatch_Click()
{
    ModuleState& m = Module();
    // Works on copies, so the record changes only after the handler has returned.
    std::string cur = m.CurrentDoc.AdrMatch;
    std::string next;
    bool valid = false;
    if (m.ServerObject) {
        m.ServerObject->RaiseOnChangeAdrMatch(cur, next, valid);
        takeFocusBack();
    }
    // The current code is written back even when valid stays false. With valid set, next replaces
    // it: the record takes it at its width of 20, while the button shows next as the client gave
    // it.
    m.CurrentDoc.AdrMatch = fixedText(cur, 20);
    if (valid) {
        m.CurrentDoc.AdrMatch = fixedText(next, 20);
        btnAdrMatch.setCaption(next);
    }
}

} // namespace textserver
