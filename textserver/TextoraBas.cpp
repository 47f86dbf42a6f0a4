// Module state and services of the server process.
#include "textserver/TextoraBas.h"

#include "core/RegAccess.h"
#include "lang/YQ4AllgemCls.h"
#include "platform/addon/Addon.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/files/Paths.h"
#include "platform/forms/Runtime.h"
#include "platform/registry/Registry.h"
#include "platform/wordproc/TextControl.h"
#include "textserver/TextoraCls.h"
#include "textserver/TextoraFrm.h"
#include "textserver/TextoraSlots.h"

#include <cmath>

namespace textserver {

// Holds the state of the server process in one function-local static, which is built at its first
// use, and offers the free functions that fill, apply and read it. TextoraCls::create stores the
// server object there and then has InitServerDefaults put the start values in place. A document
// record becomes the current one in ApplyDocSettings, which copies it into the state and carries
// it over to the editor if one is loaded. The edit clock, the file-type table and the registry
// calls work on the same state, and a failed registry write reaches the client through the stored
// server object.
ModuleState& Module()
{
    static ModuleState m;
    return m;
}

lang::YQ4AllgemCls& TextoraAllgem()
{
    static lang::YQ4AllgemCls a;
    return a;
}

// Callers rely on the exact length, since record fields such as AdrMatch are kept at a fixed
// width. "Wien" with n = 20 gets 16 blanks; a text of 20 or more characters is cut to its first
// 20. The padding is counted from the character length, so an umlaut counts as one.
std::string fixedText(const std::string& text, std::size_t n)
{
    // Characters, not bytes: the fields hold texts of n characters.
    const long len = base::Len(text);
    if (len >= static_cast<long>(n))
        return base::Left(text, static_cast<long>(n));
    return text + std::string(n - static_cast<std::size_t>(len), ' ');
}

namespace TextoraBas {
namespace {

struct FileTypeStart {
    const char* text;
    const char* extension;
    std::int32_t format;
    std::int32_t textNumber;  // 0: no language text
    const char* suffix;
};

// Row 0 is a filler so that the index equals the file-type number 1 to 7 used by clients. The
// suffix is put behind the language text in TranslateFileTypes, because that text replaces the
// whole German default, pattern included.
constexpr FileTypeStart kFileTypes[8] = {
    {"", "", 0, 0, ""},
    {"Zelm Textdokument", ".ztd", INTERNAL, 24245, ""},
    {"Zelm Dokumentvorlage", ".ztv", TEMPLATE, 24250, ""},
    {"Word-Dokument (*.doc)", ".doc", MS_WORD, 24255, " (*.doc)"},
    {"Webseite (*.htm)", ".htm", HTML, 24260, " (*.htm)"},
    {"Rich Text Format (*.rtf)", ".rtf", RTF, 24265, " (*.rtf)"},
    {"Nur Text (*.txt)", ".txt", ANSI_TEXT, 24270, " (*.txt)"},
    {"Adobe PDF (*.pdf)", ".pdf", PDF, 0, ""},
};

std::optional<registry::Hive> hiveOf(std::uint32_t root) { return registry::hiveFromHandle(root); }

void raiseServerError(std::int32_t code, const std::string& source, const std::string& description)
{
    // Without a server object there is nobody to raise the event, and the error is dropped here.
    if (auto& so = Module().ServerObject)
        so->RaiseError(code, source, description);
}

} // namespace

// Leaves ServerObject alone, because create() has stored it just before this call. DefaultDir,
// MergingLetters and EditClockStart are not touched either and keep the values they had.
void InitServerDefaults()
{
    ModuleState& m = Module();
    m.EditorShown = false;
    m.EditorInitialised = false;
    InitDocSettings(m.CurrentDoc);
    InitDocSettings(m.NewDocDefaults);
    m.DateFormat = "dd.mm.yyyy";
    m.TimeFormat = "hh:mm";
    m.AppName.clear();
    m.User.clear();
    m.DocStoreName.clear();
    m.DocStoreFormat = INTERNAL;
    m.FormatCopyMode = 0;
    m.DoubleClickTime = static_cast<std::int32_t>(forms::DoubleClickTime());
    m.PendingDocTypeDesc.clear();
    m.SaveMode = MASTER;
    m.Modified = false;
    m.DefaultStoreFormat = 0;
    m.InvisibleMenus = 0;
    m.PendingDocType = 0;
    m.ResFile.clear();
    m.Language = German_Austria;
    m.TemplateFile = "Normal.ztv";
    m.UseDocTemplate = true;
    for (int i = 1; i <= 7; ++i) {
        FileTypeEntry& e = m.FileTypes[static_cast<std::size_t>(i)];
        e.Text = kFileTypes[i].text;
        e.Extension = kFileTypes[i].extension;
        e.StoreFormat = kFileTypes[i].format;
        // Kept as text because clients read and write it as text; CreateFileDialogFilter converts
        // it to a Boolean when the filter is built.
        e.Enabled = "True";
    }
    m.AutoReplaceFieldsOnPrinting = true;
    m.FieldModeEnabled = true;
    m.ShowSaveChangesMsg = true;
    m.AdrMatchEnabled = false;
    TextoraAllgem().setTempPfad(core::Benutzer_TmpPf(files::tempFolder()));
}

// Overwrites the texts of rows 1 to 7, so a text a client has set through FileFilterText is lost
// when the language arrays are loaded again. Extension, store format and the enabled mark stay as
// they are.
void TranslateFileTypes()
{
    ModuleState& m = Module();
    for (int i = 1; i <= 6; ++i)
        m.FileTypes[static_cast<std::size_t>(i)].Text =
            lang::Sprache().ResS(kFileTypes[i].textNumber) + kFileTypes[i].suffix;
    m.FileTypes[7].Text = kFileTypes[7].text;
}

void ShowErrorBox(std::int32_t number, const std::string& description, const std::string& source)
{
    const lang::YQ4SpracheCls& s = lang::Sprache();
    const std::string text = s.ResS(17205) + ":\r\n\r\n" + description + "\r\n\r\n" + s.ResS(17200) + ": " +
                             std::to_string(number) + "\r\n" + s.ResS(16775) + ": " + source;
    forms::MsgBox(text, forms::vbCritical | forms::vbSystemModal, "Textora-Error");
}

std::int32_t RegSetValue(std::uint32_t root, const std::string& key, const std::string& name, const std::string& data)
{
    const auto hive = hiveOf(root);
    try {
        // Thrown inside the try block so that an unknown root handle takes the same path as a
        // failed write: Error event, then 0.
        if (!hive)
            throw base::RuntimeError(6, {}, "RegSetValue"); // the registry's ERROR_INVALID_HANDLE
        registry::setValue(*hive, key, name, registry::Value::string(data));
        return 1;
    } catch (const base::RuntimeError& e) {
        // The caller goes on; the client hears of it through the Error event.
        raiseServerError(e.number(), "TextoraBas::RegSetValue", "Unbekannter Fehler.");
        return 0;
    }
}

std::int32_t RegGetValue(std::uint32_t root, const std::string& key, const std::string& name, std::string& text)
{
    const auto hive = hiveOf(root);
    if (!hive)
        return 0;
    try {
        if (!registry::keyExists(*hive, key))
            return 0;
        const auto v = registry::getValue(*hive, key, name);
        if (!v)
            return 0;
        // The caller's text is replaced for the two string types alone, yet the answer is 1 for
        // other types too. Preset the text before the call, as IsMAPIInstalled does with an empty
        // string.
        if (v->type == registry::REG_SZ || v->type == registry::REG_EXPAND_SZ)
            text = v->data;
        return 1;
    } catch (const base::RuntimeError&) {
        // A hive that cannot be read counts as a missing value; callers
        // fall back to their defaults.
        return 0;
    }
}

void InitDocSettings(DocSettings& d)
{
    // Clears the whole record first, so nothing of an earlier document survives. The defaults then
    // give a page of 210 by 297 mm with margins of 20 mm left and top, 15 mm right and 25 mm at
    // the bottom.
    d = DocSettings{};
    d.DocTypeDesc = std::string(50, ' ');
    d.Template = std::string(256, ' ');
    d.Password = std::string(30, ' ');
    d.AdrMatch = std::string(20, ' ');
    d.MarginLeft = 200;
    d.MarginTop = 200;
    d.MarginRight = 150;
    d.MarginBottom = 250;
    d.PageHeight = 2970;
    d.PageWidth = 2100;
    d.MarginHeader = 100;
    d.MarginFooter = 100;
    d.Orientation = Portrait;
    d.DocViewMode = Centered_View;
    d.Zoom = 100;
}

// Length is not set here; whoever writes the container has to fill it. The marker must stay equal
// to kMarker in TextoraCls.cpp, which the file check compares with.
void InitDocHeader(DocContainerHeader& h)
{
    h.Marker = "TEXTORA__DOC";
    h.Version = 1;
    h.Offset = 680;
}

void ApplyDocSettings(const DocSettings& record, bool setCreated, bool setAuthor, bool startClock)
{
    ModuleState& m = Module();
    TextoraFrm* editor = LoadedEditor();
    if (editor)
        editor->ResetControl();
    m.CurrentDoc = record;
    if (editor) {
        wordproc::TextControl& tx = editor->TXTextControl;
        // Tenths of a millimetre to twips.
        auto twips = [](std::int32_t v) { return static_cast<std::int32_t>(std::lround(v * 5.67)); };
        // Reads the page setup, changes six values and writes it back, so its other settings are
        // kept. A page width of 2100 becomes 2100 * 5.67 = 11907 twips.
        wordproc::PageSetup p = tx.page();
        p.marginBottom = twips(record.MarginBottom);
        p.marginLeft = twips(record.MarginLeft);
        p.marginRight = twips(record.MarginRight);
        p.marginTop = twips(record.MarginTop);
        p.height = twips(record.PageHeight);
        p.width = twips(record.PageWidth);
        tx.setPage(p);
        // Every document set into the editor carries header and footer parts.
        tx.setHeaderFooterParts(0);
        editor->InitHeadersAndFooters();
        // A zoom outside 10 to 400 leaves the control's zoom as it is, while the current record
        // still holds the odd value.
        if (record.Zoom >= 10 && record.Zoom <= 400)
            tx.setZoom(record.Zoom);
        tx.setReadOnly(record.DocReadOnly != 0);
        editor->btnAdrMatch.setCaption(fixedText(record.AdrMatch, 20));
        editor->SetTXViewMode(record.DocViewMode);
    }
    // Cleared after the editor steps, so a changed mark set while the settings were applied does
    // not remain.
    m.Modified = false;
    // Creation date and author go into the module's copy, after the record was taken over; set
    // earlier, they would be overwritten by it.
    if (setCreated)
        m.CurrentDoc.DocCreated = GetLocalDateTime();
    if (setAuthor)
        m.CurrentDoc.DocAuthor = m.User;
    if (startClock)
        m.EditClockStart = base::tickCount();
}

std::int32_t GetEditMinutes()
{
    const ModuleState& m = Module();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // it gives 512 ms. Whole minutes count, so 119999 ms add 1 minute.
    const std::uint32_t elapsed = base::tickCount() - m.EditClockStart;
    return static_cast<std::int32_t>(elapsed / 1000 / 60) + m.CurrentDoc.DocEditTime;
}

// The minutes run so far are dropped and DocEditTime is not changed. Take GetEditMinutes first if
// they are to be kept.
DocDateTime RestartEditClock()
{
    Module().EditClockStart = base::tickCount();
    return DocDateTime{};
}

bool IsMAPIInstalled()
{
    std::string value;
    if (RegGetValue(static_cast<std::uint32_t>(registry::Hive::LocalMachine),
                    "Software\\Microsoft\\Windows Messaging Subsystem", "MAPI", value) != 1)
        return false;
    return value == "1";
}

void CenterFormOnEditor(forms::Form& form)
{
    double left = 0, top = 0, width = forms::Screen().Width(), height = forms::Screen().Height();
    if (TextoraFrm* editor = LoadedEditor()) {
        left = editor->Left();
        top = editor->Top();
        width = editor->Width();
        height = editor->Height();
    }
    const double x = left + (width - form.Width()) / 2;
    const double y = top + (height - form.Height()) / 2;
    // A form larger than the editor could start left of the screen: with left 100, width 400 and a
    // form of 800, x is -100 and becomes 0.
    form.Move(x < 0 ? 0 : x, y < 0 ? 0 : y);
}

void ShowContextHelp(forms::Form& form)
{
    if (!TextoraAllgem().HelpPfad().empty() && !TextoraAllgem().HelpName().empty())
        TextoraAllgem().ContextHelp(form);
}

bool PasswordsMatch(const std::string& text1, const std::string& text2)
{
    return base::Trim(text1) == base::Trim(text2);
}

std::string HashPassword(const std::string& text) { return fixedText(addon::HashPassword(text), 30); }

bool PasswordMatchesField(const std::string& entered, const std::string& field)
{
    return addon::PasswordMatchesHash(entered, field);
}

std::string FormatDocDateTime(const DocDateTime& d)
{
    // An all-zero date-time means "not set" and gives an empty text here, before the date
    // functions see a month or day of 0.
    if (d.Day <= 0 || d.Month <= 0 || d.Year < 1602)
        return {};
    const double date = base::DateSerial(d.Year, d.Month, d.Day);
    const double time = base::TimeSerial(d.Hour, d.Minute, d.Second);
    return base::Format(base::Variant::date(date), "Long Date") + " " +
           base::Format(base::Variant::date(time), "Long Time");
}

DocDateTime GetLocalDateTime()
{
    // The clock is read once, so the parts belong to the same moment even when a second or a day
    // ends during the call.
    const double now = base::Now();
    DocDateTime d;
    d.Year = static_cast<std::int16_t>(base::Year(now));
    d.Month = static_cast<std::int16_t>(base::Month(now));
    d.Day = static_cast<std::int16_t>(base::Day(now));
    // Weekday counts from 1, the structure from 0: Sunday 1 becomes 0, Saturday 7 becomes 6.
    d.DayOfWeek = static_cast<std::int16_t>(base::Weekday(now) - 1);
    d.Hour = static_cast<std::int16_t>(base::Hour(now));
    d.Minute = static_cast<std::int16_t>(base::Minute(now));
    d.Second = static_cast<std::int16_t>(base::Second(now));
    return d;
}

} // namespace TextoraBas
} // namespace textserver
