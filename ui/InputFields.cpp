// Input fields: key filtering and case folding by field kind, the paste
// check, the single decimal separator of number fields, the Ctrl keys, the
// focus formatting and the date and time checks.
#include "ui/InputFields.h"

#include "controls/entrel/Entrel.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/CodePage.h"
#include "platform/base/Format.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/addon/Addon.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Input.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"

#include <cctype>
#include <vector>

namespace ui {

std::string gFokusText;
bool gSpellCheckBusy = false;

namespace {

std::function<std::optional<bool>()> g_insertPanel;

constexpr forms::OLE_COLOR kWindow = 0x80000005;
constexpr forms::OLE_COLOR kWindowText = 0x80000008;

bool isNumberMask(const std::string& tag) { return tag.find_first_of("#0+-") != std::string::npos; }

// Every character of the ANSI code page from code 32 to 255 (UTF-8), in
// code order: the set of the free text that keeps what the files can hold.
const std::string& ansiZeichen()
{
    static const std::string zeichen = [] {
        std::string bytes;
        for (int c = 32; c <= 255; ++c)
            bytes.push_back(static_cast<char>(c));
        return base::fromAnsi(bytes);
    }();
    return zeichen;
}

// Every character (UTF-8) of text occurs in set.
bool allIn(const std::string& text, const std::string& set)
{
    for (char32_t c : base::toCodePoints(text))
        if (set.find(base::fromCodePoints(std::u32string(1, c))) == std::string::npos)
            return false;
    return true;
}

// The upper case of an ANSI code (Windows-1252), as the system converts it.
std::int16_t ansiUpper(std::int16_t k)
{
    if (k >= 'a' && k <= 'z')
        return static_cast<std::int16_t>(k - 32);
    if (k >= 0xE0 && k <= 0xFE && k != 0xF7)
        return static_cast<std::int16_t>(k - 32);
    switch (k) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return k;
    }
}

void setColors(entrel::Entrel& f, forms::OLE_COLOR back, forms::OLE_COLOR fore)
{
    f.setBackColor(back);
    f.setForeColor(fore);
}

// Deletes the character at 0-based position pos of the field's text.
void deleteAt(entrel::Entrel& f, std::int32_t pos)
{
    f.ctrl().setSelStart(pos);
    f.ctrl().setSelLength(1);
    f.ctrl().setSelText("");
}

// A position of an input mask that takes a character ("%", "#", "*").
bool maskeNimmt(const std::string& mask, std::int32_t i)
{
    return i >= 0 && i < static_cast<std::int32_t>(mask.size()) && (mask[i] == '%' || mask[i] == '#' || mask[i] == '*');
}

bool ziffer(char c) { return c >= '0' && c <= '9'; }

// "." typed into a date mask closes the part the caret is in: the digits
// typed into the day or the month so far stand right-aligned behind
// leading zeros, and the caret goes on to the next part ("1.1.26" gives
// 01.01.26). In a part nothing was typed into yet (the caret at its start,
// as after a full day), in the year and where the rest of the part holds
// digits already, the key only steps nowhere. True when the text changed.
bool datumsTeilSchliessen(entrel::Entrel& field)
{
    const std::string mask = field.ctrl().Mask();
    std::string text = field.Text();
    const std::int32_t p = field.ctrl().SelStart();
    if (text.size() != mask.size() || !maskeNimmt(mask, p - 1))
        return false;
    std::int32_t a = p, b = p;
    while (maskeNimmt(mask, a - 1))
        --a;
    while (maskeNimmt(mask, b))
        ++b;
    if (b >= static_cast<std::int32_t>(mask.size()) || mask[b] != '.')
        return false;  // the year: its digits are completed when the field is left
    for (std::int32_t i = a; i < b; ++i)
        if (ziffer(text[i]) != (i < p))
            return false;
    const std::string getippt = text.substr(a, p - a);
    text.replace(a, b - a, std::string(b - p, '0') + getippt);
    std::int32_t weiter = b;
    while (weiter < static_cast<std::int32_t>(mask.size()) && !maskeNimmt(mask, weiter))
        ++weiter;
    field.setText(text);
    field.ctrl().setSelStart(weiter);
    return true;
}

// A pasted date in the forms a user types it ("1.3.26", "01.03.2026",
// "010326", "01032026") as the date mask "dd.mm.yyyy" holds it (a two-digit
// year fills the first two year places); "" for any other text.
std::string datumFuerMaske(const std::string& clip)
{
    const std::string t = base::Trim(clip);
    std::vector<std::string> teile(1);
    for (char c : t) {
        if (c == '.')
            teile.emplace_back();
        else if (ziffer(c))
            teile.back() += c;
        else
            return {};
    }
    if (teile.size() == 1) {
        const std::string& z = teile[0];
        if (z.size() != 6 && z.size() != 8)
            return {};
        teile = {z.substr(0, 2), z.substr(2, 2), z.substr(4)};
    }
    if (teile.size() != 3 || teile[0].empty() || teile[0].size() > 2 || teile[1].empty() || teile[1].size() > 2 ||
        (teile[2].size() != 2 && teile[2].size() != 4))
        return {};
    const auto zwei = [](const std::string& z) { return z.size() == 1 ? "0" + z : z; };
    std::string jahr = teile[2];
    jahr.resize(4, ' ');
    return zwei(teile[0]) + "." + zwei(teile[1]) + "." + jahr;
}

void focusAgain(entrel::Entrel& f)
{
    if (f.isFocusable())
        f.SetFocus();
}

} // namespace

void setInsertPanelProvider(std::function<std::optional<bool>()> provider) { g_insertPanel = std::move(provider); }

std::string E_FeldArt(const std::string& tag)
{
    if (!tag.empty() && tag[0] == '\\')
        return "\\";
    if (tag.empty())
        return "a";
    if (isNumberMask(tag))
        return "#";
    return tag;
}

void E_Beep()
{
    if (core::glBeep)
        forms::Beep();
}

std::string E_ZeichenHinweis(char32_t zeichen)
{
    return "Das Zeichen „" + base::fromCodePoints(std::u32string(1, zeichen)) +
           "“ kann nicht gespeichert werden und wird nicht übernommen.";
}

std::string E_FeldZeichenHinweis(char32_t zeichen)
{
    return "Das Zeichen „" + base::fromCodePoints(std::u32string(1, zeichen)) +
           "“ kann in diesem Feld nicht gespeichert werden und wird nicht übernommen.";
}

std::string E_LaengeHinweis(std::int32_t n, bool zelle)
{
    return std::string(zelle ? "Die Zelle" : "Das Feld") + " nimmt höchstens " + std::to_string(n) +
           " Zeichen auf; weitere Zeichen werden nicht übernommen.";
}

bool E_FeldVoll(entrel::Entrel& field)
{
    // At the field's end, and in insert mode also when the text fills the
    // field; a mask keeps its text at full length and overwrites its places,
    // so only its end drops a character.
    const auto& e = field.ctrl();
    const std::int32_t n = e.MaxLength();
    if (n <= 0)
        return false;
    const std::int32_t laenge = static_cast<std::int32_t>(base::toCodePoints(e.Text()).size());
    return e.Mask().empty() ? e.SelStart() >= n || (e.Insert() && laenge - e.SelLength() >= n) : e.SelStart() >= laenge;
}

bool E_ZeichenAblehnen(std::int16_t& KeyAscii)
{
    const char32_t typed = forms::input::typedCharacter();
    if (KeyAscii != 63 || typed == 0 || typed == U'?')
        return false;
    if (base::unicodeToAnsi(typed, base::ansiCodePage()) >= 0)
        return false;
    KeyAscii = 0;
    E_Beep();
    core::StatusBar_Handler(6, 0, 0, E_ZeichenHinweis(typed));
    return true;
}

void E_KeyPress(entrel::Entrel& field, std::int16_t& KeyAscii, bool* changed, bool zelle)
{
    if (KeyAscii == 13 || KeyAscii == 27) {
        KeyAscii = 0;
        return;
    }
    const std::string& tag = field.Tag();
    if (tag == "L") {
        E_Beep();
        KeyAscii = 0;
        field.setBackColor(kWindow);
        return;
    }
    // A refused character takes back only its own change: what was typed
    // before it is still a change of the field.
    const bool vorher = changed && *changed;
    if (E_ZeichenAblehnen(KeyAscii)) {
        if (changed)
            *changed = vorher;
        return;
    }

    // The character as typed, for the hint of a refused one (the case
    // folding below changes KeyAscii).
    const char32_t getippt = forms::input::typedCharacter();
    const std::int16_t getipptAscii = KeyAscii;
    const std::string kind = E_FeldArt(tag);
    std::string allowed;
    bool upper = false;
    if (kind == "a")
        allowed = core::glZeichenA;
    else if (kind == kFreitextAnsi)
        allowed = ansiZeichen();
    else if (kind == "A")
        allowed = core::glZeichenA, upper = true;
    else if (kind == "M" || kind == "m")
        allowed = core::glZeichenM, upper = true;
    else if (kind == "F" || kind == "f")
        allowed = core::glZeichenF;
    else if (kind == "Z")
        allowed = "1234567890 ";
    else if (kind == "#")
        allowed = core::glZeichenZahl;
    else if (kind == "D" || kind == "d" || kind == "T" || kind == "t")
        allowed = "1234567890";
    else if (kind == "J" || kind == "j")
        allowed = "xX ";
    else if (kind == "\\") {
        allowed = tag.substr(1);
        upper = tag.size() > 1 && tag[1] >= 'A' && tag[1] <= 'Z';
    }
    // Any other kind accepts nothing.

    if ((kind == "D" || kind == "d") && KeyAscii == 46 && !field.ctrl().Mask().empty()) {
        const bool geaendert = datumsTeilSchliessen(field);
        if (changed && geaendert)
            *changed = true;
        KeyAscii = 0;
        return;
    }

    // A number field holds at most one decimal separator: typing one moves
    // it to the caret.
    if (kind == "#" && (KeyAscii == 46 || KeyAscii == 44)) {
        if (core::glDezimalSep == ",")
            KeyAscii = 44;
        else if (core::glDezimalSep == ".")
            KeyAscii = 46;
        std::string sep(1, static_cast<char>(KeyAscii));
        long p = base::InStr(field.Text(), sep);
        std::int32_t s = field.ctrl().SelStart();
        if (p == 0) {
            // no separator yet
        } else if (p == s + 1) {
            KeyAscii = 0;
            field.ctrl().setSelStart(s + 1);
        } else if (p > s + 1) {
            deleteAt(field, static_cast<std::int32_t>(p - 1));
            field.ctrl().setSelStart(s);
        } else {
            deleteAt(field, static_cast<std::int32_t>(p - 1));
            field.ctrl().setSelStart(s - 1);
        }
    }

    if (kind == "J" || kind == "j") {
        if (KeyAscii == 32) {
            if (field.Text() <= std::string(" "))
                KeyAscii = 88;
            else
                field.setText("");
        } else if (KeyAscii == 74 || KeyAscii == 106 || KeyAscii == 120) {
            KeyAscii = 88;
        } else if (KeyAscii == 78 || KeyAscii == 110) {
            field.setText("");  // the key itself is refused below
        }
    }

    if (KeyAscii > 0 && upper) {
        static const std::int16_t czech[] = {236, 154, 232, 248, 158, 233, 250, 249};
        bool keep = false;
        if (core::glLand == "Tschechien")
            for (std::int16_t c : czech)
                keep = keep || KeyAscii == c;
        if (!keep)
            KeyAscii = ansiUpper(KeyAscii);
    }

    if (KeyAscii == 13 || KeyAscii == 9)
        return;
    if (KeyAscii == 3 || KeyAscii == 22 || KeyAscii == 24 || KeyAscii == 25) {
        if (changed)
            *changed = true;
        return;
    }
    if (changed)
        *changed = true;

    if (KeyAscii > 0 && KeyAscii != 8 && KeyAscii != 9) {
        std::string ch = forms::input::textOfKeyAscii(KeyAscii);
        if (KeyAscii < 32 || allowed.find(ch) == std::string::npos) {
            // A character of the code page that the field's character set
            // lacks (an umlaut in a match code, a letter among digits): the
            // status bar says so, as it does for one the code page lacks.
            // The keys of a yes/no field have a meaning of their own (N
            // empties it) and stay quiet.
            if (KeyAscii >= 32 && kind != "J" && kind != "j") {
                E_Beep();
                core::StatusBar_Handler(6, 0, 0,
                                        E_FeldZeichenHinweis(getippt != 0 ? getippt
                                                                          : base::toCodePoints(forms::input::textOfKeyAscii(
                                                                                getipptAscii))[0]));
            }
            KeyAscii = 0;
            if (changed)
                *changed = vorher;
        } else if (E_FeldVoll(field)) {
            // The field drops a character past its length: it says so.
            core::StatusBar_Handler(6, 0, 0, E_LaengeHinweis(field.ctrl().MaxLength(), zelle));
        }
    }
}

void E_KeyDown(const std::string& Mode, entrel::Entrel& field, std::int16_t& KeyCode, std::int16_t& Shift)
{
    if (KeyCode >= 16 && KeyCode <= 18) {
        KeyCode = 0;
        Shift = 0;
        return;
    }
    const std::string& tag = field.Tag();

    if ((Shift == 2 && KeyCode == 86) || (Shift == 1 && KeyCode == 45)) {
        std::string clip = forms::Clipboard().GetText();
        std::string set;
        char first = tag.empty() ? '\0' : tag[0];
        switch (first) {
        case 'A': case 'a': set = tag == kFreitextAnsi ? ansiZeichen() : core::glZeichenA; break;
        case 'M': case 'm': set = core::glZeichenM; break;
        case 'F': case 'f': set = core::glZeichenF; break;
        case 'Z': set = "1234567890"; break;
        case '#': case '0': case '+': case '-': set = core::glZeichenZahl; break;
        case 'J': case 'j': set = "xX"; break;
        case 'D': case 'd': set = "1234567890."; break;
        default: set = tag; break;
        }
        // A date mask takes a pasted date whole, in the forms it is typed
        // in; any other text would fill the places piecemeal, so it is
        // refused as characters the field does not take are.
        const bool datumsMaske = (first == 'D' || first == 'd') && !field.ctrl().Mask().empty();
        const std::string datum = datumsMaske ? datumFuerMaske(clip) : std::string();
        if (!clip.empty() && (!allIn(clip, set) || (datumsMaske && datum.empty()))) {
            E_Beep();
            lang::Sprache().MyMsgBox(780, 18970, 48);
            KeyCode = 0;
            focusAgain(field);
            return;
        }
        if (!datum.empty() && !field.ctrl().ReadOnly()) {
            field.setText(datum);
            field.ctrl().setSelStart(static_cast<std::int32_t>(base::RTrim(datum).size()));
            KeyCode = 0;
            return;
        }
        // A field of upper case takes a pasted text in upper case, as it
        // takes typed letters: a match code pasted as "Baugrube" is stored
        // as "BAUGRUBE".
        const bool gross = first == 'A' || first == 'M' || first == 'm' ||
                           (first == '\\' && tag.size() > 1 && tag[1] >= 'A' && tag[1] <= 'Z');
        if (gross && !clip.empty() && !field.ctrl().ReadOnly() && field.ctrl().Mask().empty() &&
            base::UCase(clip) != clip) {
            field.ctrl().setSelText(base::UCase(clip));
            KeyCode = 0;
            return;
        }
    }

    if (Shift == 4 && KeyCode == 8) {
        KeyCode = 90;
        Shift = 2;
    }

    if (E_AllesMarkieren(field, KeyCode, Shift))
        return;

    if (Shift == 2) {
        switch (KeyCode) {
        case 89:
            if (!field.ctrl().ReadOnly())
                field.setText("");
            break;
        case 68: {
            std::int32_t s = field.ctrl().SelStart();
            std::int32_t len = static_cast<std::int32_t>(base::toCodePoints(field.Text()).size());
            if (len > s) {
                field.ctrl().setSelStart(s);
                field.ctrl().setSelLength(len - s);
                field.ctrl().setSelText("");
            }
            break;
        }
        case 75:
            if (tag.empty() || tag[0] == 'a')
                field.setText(base::LCase(field.Text()));
            break;
        case 71: field.setText(base::UCase(field.Text())); break;
        case 82:
            if (field.ctrl().MaxLength() > 10 && (tag.empty() || tag[0] == 'A' || tag[0] == 'a')) {
                // The focus routines stand still while the spelling dialog
                // takes the focus; the flag is cleared on every way out.
                struct Busy {
                    Busy() { gSpellCheckBusy = true; }
                    ~Busy() { gSpellCheckBusy = false; }
                } busy;
                Allgem().RechtschreibPrüfungInWord(lang::NURTEXT, field);
                focusAgain(field);
            }
            break;
        case 90:
            if (!field.ctrl().ReadOnly())
                field.setText(gFokusText);
            KeyCode = 0;
            Shift = 0;
            break;
        default: break;
        }
    }

    if (Mode == "M") {
        if (KeyCode == 40)
            SendKeyEvent(9);
        else if (KeyCode == 38)
            SendKeyEvent(9, 1);
    } else if (Mode == "T") {
        if (KeyCode == 9 && Shift == 1) {
            KeyCode = 37;
            Shift = 4;
        }
    }
}

bool E_AllesMarkieren(entrel::Entrel& field, std::int16_t& KeyCode, std::int16_t Shift)
{
    if (KeyCode != 65 || Shift != 2)
        return false;
    field.ctrl().setSelStart(0);
    field.ctrl().setSelLength(static_cast<std::int32_t>(base::toCodePoints(field.Text()).size()));
    KeyCode = 0;
    return true;
}

void E_GotFocus(entrel::Entrel& field)
{
    if (gSpellCheckBusy)
        return;
    if (isNumberMask(field.Tag()) && !core::glTausenderSep.empty())
        field.setText(base::Replace(field.Text(), core::glTausenderSep, ""));
    if (field.ctrl().Mask().empty())
        field.setText(base::RTrim(field.Text()));
    gFokusText = field.Text();
    if (!field.ctrl().ReadOnly())
        setColors(field, static_cast<forms::OLE_COLOR>(core::glHfE), static_cast<forms::OLE_COLOR>(core::glVfE));
    E_InsertSync(field);
    field.ctrl().setSelStart(0);
}

void E_LostFocus(entrel::Entrel& field)
{
    if (gSpellCheckBusy)
        return;
    const std::string tag = field.Tag();
    if (isNumberMask(tag) && tag[0] != '\\') {
        std::string compact = addon::Compact(field.Text());
        double value = 0;
        if (!compact.empty() && base::parseLocaleNumber(compact, value))
            field.setText(base::Format(base::Variant(value), tag));
        else
            field.setText("");
    }
    if (tag == "T" || tag == "t") {
        std::string raw = base::Replace(field.ctrl().RawData(), " ", "");
        if (!raw.empty()) {
            if (raw == "2400" || raw == "24") {
                field.setText("24:00");
            } else {
                std::string t = addon::Num2Time(addon::Time2Num(field.Text()));
                field.setText(t.size() >= 5 ? t.substr(0, 5) : std::string());
            }
        }
    }
    if (tag == "D" || tag == "d") {
        const std::string text = field.Text();
        const std::string ergaenzt = E_JahrErgaenzen(text);
        if (ergaenzt != text)
            field.setText(ergaenzt);
        if (!base::RTrim(field.ctrl().RawData()).empty()) {
            field.setText(E_DatumPruefen(field.Text()));
            if (base::Trim(field.ctrl().RawData()).empty())
                focusAgain(field);
        }
    }
    if (field.ctrl().SelLength() > 0) {
        field.ctrl().setSelStart(0);
        field.ctrl().setSelLength(0);
    }
    setColors(field, kWindow, kWindowText);
    field.ctrl().setInsert(core::glInsert);
}

std::string E_JahrErgaenzen(const std::string& text)
{
    if (base::toCodePoints(text).size() < 10)
        return text;
    std::string year = base::Right(text, 4);
    for (char& c : year)
        if (c == '_')
            c = ' ';
    year = base::RTrim(year);
    if (year.size() != 2 || !ziffer(year[0]) || !ziffer(year[1]) || std::stoi(year) >= 50)
        return text;
    std::string out = text;
    base::MidAssign(out, 7, 4, "20" + year);
    return out;
}

std::string E_DatumPruefen(const std::string& text)
{
    auto num = [](const std::string& s) {
        base::Variant v(s);
        base::Variant r = core::G_ValTyp("I", v);
        return r.isEmpty() ? 0 : static_cast<int>(r.numberValue());
    };
    int day = num(base::Left(text, 2));
    int month = num(base::Mid(text, 4, 2));
    int year = num(base::Right(text, 4));
    // Checked against the calendar, so 31.02. never passes as a date.
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool ok = month >= 1 && month <= 12 && year >= 1920 && year <= 2030 && day >= 1;
    if (ok) {
        bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        int last = lengths[month - 1] + (month == 2 && leap ? 1 : 0);
        ok = day <= last;
    }
    if (ok)
        return text;
    forms::Beep();  // always, whatever glBeep says
    lang::Sprache().MyMsgBox(780, 17020, 48);
    return {};
}

void E_InsertSync(entrel::Entrel& field)
{
    if (forms::GetKeyState(forms::vbKeyMenu) < 0)
        return;
    std::optional<bool> panel = g_insertPanel ? g_insertPanel() : std::nullopt;
    bool state = panel.value_or(false);
    if (field.ctrl().Insert() != state) {
        // The keyboard's own toggle follows; the field takes the panel state.
        field.ctrl().setInsert(state);
    }
}

void E_ComboKeyDown(forms::ComboBox& combo, std::int16_t& KeyCode)
{
    if (forms::SendMessage(combo.hWnd(), forms::CB_GETDROPPEDSTATE) != 0 || combo.droppedDown())
        return;
    if (KeyCode == 40) {
        SendKeyEvent(9);
        KeyCode = 0;
    } else if (KeyCode == 38) {
        SendKeyEvent(9, 1);
        KeyCode = 0;
    }
}

void SendKeyEvent(std::int16_t virtualKey, std::int16_t modifier)
{
    forms::Control* target = forms::Screen().ActiveControl();
    forms::Form* form = forms::Screen().ActiveForm();
    if (!target && !form)
        return;
    if (virtualKey == forms::vbKeyTab && form) {
        forms::input::tabNext(target ? target->form() : *form, modifier == 1);
        return;
    }
    forms::Component& c = target ? static_cast<forms::Component&>(*target) : *form;
    std::int16_t shift = modifier == 1 ? forms::vbShiftMask : modifier == 2 ? forms::vbCtrlMask
                                     : modifier == 4 ? forms::vbAltMask : 0;
    forms::input::keyDown(c, virtualKey, shift);
    forms::input::keyUp(c, virtualKey, shift);
}

} // namespace ui
