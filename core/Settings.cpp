// Settings and start-up initialisation of the main program.
#include "core/Settings.h"

#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings_p.h"
#include "core/Tracing.h"
#include "lang/MessageBoxLink.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "native/utilor/Utilor.h"
#include "platform/files/Installationsjournal.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Locale.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Runtime.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace core {

// 0 lets L_SetScaleFactor choose by screen size, a positive value is the factor itself, and a
// negative one leaves the factor at 1.0.
double glAnpassen = 0;
std::string glUsr;
std::string glUsrHom;
std::string glExePf;
std::string glPrjPf;
std::string glStmPf;
std::string glArchPf;
std::string glTmpPf;
std::string glExpPf;
std::string glDruDokPf;
std::string glYQ2Dat;
std::string glAdrPf;
std::string glTextbausteinPf;
std::int16_t glUsrPrjAnz = 4;
std::string glDocVorlPf;
std::string glABBDat;
std::string glHBVDat;
// The constants exceed the signed 32-bit range, so the casts give negative numbers: 0x80000005
// becomes -2147483643 and 0x80000008 becomes -2147483640. G_Init uses the same numbers, as decimal
// text, for its defaults.
std::int32_t glHfE = static_cast<std::int32_t>(0x80000005u);
std::int32_t glHfgE = static_cast<std::int32_t>(0x80000005u);
std::int32_t glHfK = static_cast<std::int32_t>(0x80000005u);
std::int32_t glVfE = static_cast<std::int32_t>(0x80000008u);
std::int32_t glVfgE = static_cast<std::int32_t>(0x80000008u);
std::int32_t glVfK = static_cast<std::int32_t>(0x80000008u);
bool glBeep = false;
bool glInsert = false;
bool glSelect = false;
bool glFillChars = false;
bool glDrPrj = false;
bool glDrDat = false;
bool glDrZeit = false;
bool glDrUID = false;
bool glPPBund = false;
std::string glPPDruckKopfFile;
std::string glPPZusAdr;
std::string glPPLogoFile;
std::string glPPWaZeFile;
std::string glScreenFont = "MS Sans Serif";
std::string glPPFont = "Arial";
std::string glPPLTxtFont = "Arial";
std::string Länderkennung = "AT";
std::int32_t InputOverwritePasteMode = 0;
bool MdiChildEscUnload = false;

std::string glOS;
std::int32_t glOSMajor = 0;
std::string glTausenderSep = ".";
std::string glDezimalSep = ",";
std::string glTab = "\t";
// Set by IsTerminalserver and read by G_Init when it chooses glUsrHom, so IsTerminalserver has to
// run before G_Init for the per-user home folder to be considered.
bool glTerminalserver = false;
std::string glLand;
std::string glSprache;
std::string glZeichenA;
std::string glZeichenM;
std::string glZeichenZahl;
std::string glZeichenF;
// Numbers of decimal places from which G_InitFormate builds the masks. The masks are plain
// strings, so a change here takes effect only after G_InitFormate has run again.
std::int16_t glNk1 = 0, glNk2 = 0, glNk3 = 0, glNk4 = 0, glNk5 = 0;
std::string glMaske1, glMaske1Z, glMaske2Z, glMaske3Z, glMaske4Z, glMaske5Z;
std::int16_t glNKPreis = 0;
std::int16_t glNKEPAnteil = 0;
std::int16_t glEPAnteilAnz = 0;
std::array<std::string, 5> glEPAnteilName;
std::int16_t glPreisanteilAnz = 0;
std::array<std::string, 5> glPreisanteilBez;
std::array<std::int16_t, 7> glOZSegmente{};
std::string glQMJaText;
std::string glQMNeinText;
double FormScaleFactor = 1.0;

namespace {

const std::string kModul = "BIBModul01";

std::optional<detail::SystemVersion>& versionOverride()
{
    // A static inside the function is constructed at the first call, so it is ready even if
    // another file's initialisation asks for it. The returned reference lets the setter in detail
    // assign to the same object.
    static std::optional<detail::SystemVersion> v;
    return v;
}

std::optional<detail::ScreenTwips>& screenOverride()
{
    static std::optional<detail::ScreenTwips> v;
    return v;
}

// dotNetErgebnis means something only while dotNetGeprueft is true; the two are set and reset
// together.
bool dotNetGeprueft = false;
bool dotNetErgebnis = false;

void trace3(const std::string& text) { TraceIf(kModul, text, 4); }

// A setting's text; a missing or empty value gives the default.
std::string text(std::uint32_t hive, const std::string& key, const std::string& name, const std::string& deflt = {})
{
    return base::CStr(Reg_GetValue(hive, key, name, base::Variant(deflt)));
}

// A setting's leading number, rounded half to even (no number: 0).
double zahl(std::uint32_t hive, const std::string& key, const std::string& name, const std::string& deflt)
{
    return base::roundHalfEven(base::Val(text(hive, key, name, deflt)));
}

std::int32_t zahl32(std::uint32_t hive, const std::string& key, const std::string& name, const std::string& deflt)
{
    return base::CLng(base::Variant(zahl(hive, key, name, deflt)));
}

bool flag(std::uint32_t hive, const std::string& key, const std::string& name, const std::string& deflt = "0")
{
    // The number is rounded before the test, so "-1" and "1" give true, while a text without a
    // leading number gives false.
    return zahl(hive, key, name, deflt) != 0;
}

std::string trimBlanks(std::string s)
{
    // Removes only the blank character; tabs, line breaks and NULs at the ends stay.
    while (!s.empty() && s.front() == ' ')
        s.erase(0, 1);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// At most 4 characters, blanks and NULs trimmed (the locale's 4-character buffer).
std::string separator(const std::string& s, const std::string& deflt)
{
    // Works on code points so that cutting to three never splits a multi-byte UTF-8 character.
    // Blanks and NULs are dropped wherever they stand, so a separator that is a plain blank ends
    // up empty and is replaced by the default, whereas a no-break space is kept.
    std::u32string cps;
    for (char32_t c : base::toCodePoints(s))
        if (c != U' ' && c != U'\0')
            cps.push_back(c);
    if (cps.size() > 3)
        cps.resize(3);  // three characters and the terminator fill the buffer
    std::string out = base::fromCodePoints(cps);
    return out.empty() ? deflt : out;
}

// The characters of the ANSI code page with the codes from..to.
std::string ansiBereich(int from, int to)
{
    // Both bounds belong to the range: 32 to 255 gives 224 bytes. The counter is an int so that it
    // can pass 255 and end the loop; an 8-bit counter would wrap round.
    std::string bytes;
    for (int c = from; c <= to; ++c)
        bytes.push_back(static_cast<char>(c));
    return base::fromAnsi(bytes);
}

// The test for n > 0 is needed because a negative count converted to size_t would ask for an
// enormous string.
std::string nullen(int n) { return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, '0'); }

void createTempFolderWhenEmpty(const std::string& folder)
{
    std::error_code ec;
    std::filesystem::path p(folder);
    bool hatDatei = false;
    if (std::filesystem::is_directory(p, ec))
        for (const auto& e : std::filesystem::directory_iterator(p, ec))
            if (e.is_regular_file(ec)) {
                hatDatei = true;
                break;
            }
    // hatDatei is false for a missing folder as well as for one without regular files. For an
    // existing folder create_directory changes nothing, so in effect only a missing one is
    // created, provided its parent exists.
    if (!hatDatei)
        std::filesystem::create_directory(p, ec);  // one level; a failure is ignored
}

} // namespace

namespace detail {

SystemVersion systemVersion()
{
    // An override set through setSystemVersionOverride replaces the system query until
    // std::nullopt is set again.
    if (versionOverride())
        return *versionOverride();
    utsname u{};
    return systemVersionOfKernel(uname(&u) == 0 ? u.release : "");
}

SystemVersion systemVersionOfKernel(std::string_view release)
{
    // The kernel's release numbers are no NT version: read as one, every
    // kernel with a minor number above 2 looked unknown. Every Linux the
    // program runs on counts as the NT version it was released for.
    (void)release;
    // With platform 2 and version 6.1, G_Init sets glOS to "NT 6.1" and shows no warning, since
    // its test needs a minor number above 2.
    return SystemVersion{2, 6, 1};
}

void setSystemVersionOverride(std::optional<SystemVersion> version) { versionOverride() = version; }

ScreenTwips screenTwips()
{
    if (screenOverride())
        return *screenOverride();
    return {forms::Screen().Width(), forms::Screen().Height()};
}

void setScreenOverride(std::optional<ScreenTwips> screen) { screenOverride() = screen; }

void resetDotNetProbe()
{
    // Makes the next IsDotNetFrameworkAvailable search again; without this, the first answer holds
    // for the rest of the process.
    dotNetGeprueft = false;
    dotNetErgebnis = false;
}

} // namespace detail

void IsTerminalserver()
{
    if (IsTraceMethods())
        TraceWrite(kModul, "IsTerminalserver()");
    glTerminalserver = IsTerminalServicesEnabled() == 1;
    TraceIf1(kModul, "IsTerminalServer={1}", base::Variant(glTerminalserver ? "-1" : "0"), 4);
}

bool IsDotNetFrameworkAvailable()
{
    if (IsTraceMethods())
        TraceWrite(kModul, "IsDotNetFrameworkAvailable()");
    if (!dotNetGeprueft) {
        trace3("Searching for .NET Framework");
        RegKey k;
        // Only whether the key can be opened counts; the opened key itself is not read.
        dotNetErgebnis =
            RegOpenKeyRead(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\.NETFramework\\policy\\v1.1", k) == ERROR_SUCCESS;
        // A machine-wide UseNetFramework of 0 turns off a framework that was found. A missing
        // value counts as 1 and leaves it on, and the setting cannot turn on one that was not
        // found.
        if (dotNetErgebnis && zahl(HKEY_LOCAL_MACHINE, Common, "UseNetFramework", "1") == 0) {
            dotNetErgebnis = false;
            TraceIf(kModul, "UseNetFramework=0", 4);
        }
        TraceIf1(kModul, "IsDotNetFrameworkInstalled={1}", base::Variant(dotNetErgebnis), 4);
        dotNetGeprueft = true;
    }
    return dotNetErgebnis;
}

void G_InitZeichensaetze()
{
    glZeichenA = "1234567890qwertzuiopüasdfghjklöäyxcvbnmQWERTZUIOPÜASDFGHJKLÖÄYXCVBNM§ßø!$%&/\\()[]=?'#@+*~<>|,;.:-_° "
                 "½¼\"";
    glZeichenM = "1234567890qwertzuiopasdfghjklyxcvbnmQWERTZUIOPASDFGHJKLYXCVBNM+*-/._ ";
    glZeichenZahl = "1234567890+-,. ";
    glZeichenF = "1234567890qwertzuiopüasdfghjklöäyxcvbnmQWERTZUIOPÜASDFGHJKLÖÄYXCVBNM§ßø!$%&()[]='#@+~,;-_ ";
    // Reads the language from the registry and not from glSprache, so this works before
    // G_InitSprache. When no language is stored yet, glLand is empty and takes the branch below
    // like a foreign language, so glZeichenA becomes the whole range from 32 to 255.
    glLand = text(HKEY_CURRENT_USER, Programmschlüssel, gEXEName + "_Sprache");
    if (glLand != "Deutschland" && glLand != "Austria")
        glZeichenA = ansiBereich(32, 255);
    if (glLand == "Russland") {
        for (auto [from, to] : {std::pair{128, 173}, {181, 184}, {189, 190}, {208, 216}, {221, 222}, {224, 238},
                                {241, 252}})
            glZeichenF += ansiBereich(from, to);
    }
}

void G_InitFormate()
{
    // Adds two sections in the usual order positive;negative;zero: the negative one is empty and
    // the zero one starts with an escaped blank. This is what sets glMaske1Z apart from glMaske1.
    const std::string z = ";;\\ \\";
    // The decimal point is written only when decimals follow: glNk1 = 2 gives "#,0.00", glNk1 = 0
    // gives "#,0". The condition is parenthesised because + binds more tightly than ?:.
    glMaske1 = "#,0" + (glNk1 > 0 ? "." + nullen(glNk1) : std::string{});
    glMaske1Z = glMaske1 + z;
    glMaske2Z = "#,0" + (glNk2 > 0 ? "." + nullen(glNk2) : std::string{}) + z;
    glMaske3Z = "#,0." + nullen(glNk3) + z;
    glMaske4Z = "#,0." + nullen(glNk4) + z;
    glMaske5Z = "#,0." + nullen(glNk5) + z;
}

bool G_InitSprache()
{
    // The setting's name carries gEXEName, so each program keeps its own language under the shared
    // key. A missing language is written back as "Austria", so later readers of the registry
    // value, such as G_InitZeichensaetze, find the same one.
    std::string name = gEXEName + "_Sprache";
    std::string screen = text(HKEY_CURRENT_USER, Programmschlüssel, name);
    if (screen.empty()) {
        screen = "Austria";
        Reg_SetValue(HKEY_CURRENT_USER, Programmschlüssel, name, base::Variant(screen));
    }
    glSprache = screen;
    std::string prnName = gEXEName + "_PRNSprache";
    // Trimming comes before the test, so a value made up of blanks also counts as missing and is
    // replaced.
    std::string print = trimBlanks(text(HKEY_CURRENT_USER, Programmschlüssel, prnName));
    if (print.empty()) {
        print = "Austria";
        Reg_SetValue(HKEY_CURRENT_USER, Programmschlüssel, prnName, base::Variant(print));
    }
    lang::YQ4SpracheCls& sprache = lang::Sprache();
    // Passes glExePf, so G_Init has to have read the folders before. The two texts are fetched
    // only after a successful load; on failure they keep their former contents, though glSprache
    // has already been changed.
    bool ok = sprache.InitResArrays(glExePf, gEXEName, screen, print) != 0;
    if (ok) {
        glQMJaText = sprache.ResS(3880);
        glQMNeinText = sprache.ResS(3875);
    }
    return ok;
}

void L_SetScaleFactor(float& fontSize)
{
    // Starting again from 1.0 keeps a repeated call from multiplying onto the factor of the
    // previous one.
    FormScaleFactor = 1.0;
    if (glAnpassen == 0) {
        // The sizes are in twips. The first limit needs both dimensions, and the second is an
        // exact match: 15360 x 11520 gives 1.2, 12000 x 9000 gives 1.1, and 15360 x 9000 stays at
        // 1.0.
        detail::ScreenTwips screen = detail::screenTwips();
        double w = screen.width;
        double h = screen.height;
        if (w >= 15360 && h >= 11520)
            FormScaleFactor = 1.2;
        else if (w == 12000 && h == 9000)
            FormScaleFactor = 1.1;
    } else if (glAnpassen > 0) {
        FormScaleFactor = glAnpassen;
    }
    // Font sizes are single precision: the factor is what the rounded size
    // really gives. A font size of 0 has no such rounding and keeps the factor.
    if (fontSize != 0)
        FormScaleFactor = static_cast<float>(fontSize * FormScaleFactor) / fontSize;
    // Multiplies onto the factor found above, so 1.2 becomes about 1.44. It depends on glSprache,
    // which G_InitSprache sets; a call made before that does not get this enlargement.
    if (glSprache == "Russland")
        FormScaleFactor *= 1.2;
}

double L_Scale(double value) { return value * FormScaleFactor; }

bool TakeOverPrevVersionUserSettings()
{
    try {
        if (IsTraceMethods())
            TraceWrite(kModul, "TakeOverPrevVersionUserSettings()");
        const std::string vorversion = Vorversionsschlüssel();
        // The value works as a switch for asking once: missing counts as 1, and every decision
        // below stores 0. An error raised before that store leaves it as it was, so the next start
        // tries again.
        if (zahl(HKEY_CURRENT_USER, Programmschlüssel, "TakeOverUserSettings", "1") != 1)
            return false;
        std::string machine = text(HKEY_LOCAL_MACHINE, vorversion, "glExePf");
        std::string user = text(HKEY_CURRENT_USER, vorversion, "glExePf");
        // Settings are offered only when the previous version's program folder is recorded both
        // machine-wide and for this user and is the same apart from upper and lower case.
        // Otherwise the switch is set to 0 and later starts do not ask.
        if (machine.empty() || user.empty() || base::StrComp(machine, user, base::vbTextCompare) != 0) {
            trace3("Invalid previous version settings");
            Reg_SetValue(HKEY_CURRENT_USER, Programmschlüssel, "TakeOverUserSettings", base::Variant("0"));
            return false;
        }
        std::string frage = lang::YQ4AllgemCls::S_ErsetzeMehrfach(
            "{1} hat festgestellt, dass eine frühere Version dieses Programmes auf dem Gerät installiert ist.¶"
            "Es ist nun möglich die persönlichen Einstellungen der Vorgängerversion zu übernehmen.¶¶"
            "Möchten Sie Ihre persönlichen Einstellungen (Pfade, Favoriten, ...) von der Vorgängerversion übernehmen?",
            std::vector<base::Variant>{base::Variant(gProgName)});
        if (lang::showMessageBox(frage, lang::vbInformation | lang::vbYesNo, "Einstellungen übernehmen") != lang::vbYes) {
            trace3("Do not copy previous version settings");
            Reg_SetValue(HKEY_CURRENT_USER, Programmschlüssel, "TakeOverUserSettings", base::Variant("0"));
            return false;
        }
        trace3("Copying previous settings ...");
        base::Variant names;
        base::Variant values;
        std::int16_t count = 0;
        // The entries run from 1 to count; index 0 is not used. More than 1000 string values raise
        // error 9, which the handler below reports, and nothing has been copied by then.
        Reg_EnumValues(HKEY_CURRENT_USER, vorversion, names, values, count);
        for (std::int16_t i = 1; i <= count; ++i) {
            std::string name = base::CStr(names.at(i));
            // The lowered, trimmed name serves only for the comparison; the value is written under
            // its original name. Both language patterns are needed, since "_prnsprache" does not
            // contain "_sprache". Copying glExePf would point this program at the previous
            // version's folder.
            std::string key = base::LCase(trimBlanks(name));
            if (key.find("_prnsprache") != std::string::npos || key.find("_sprache") != std::string::npos ||
                key == "glexepf")
                continue;
            // Overwrites a value that already exists, including those just copied from the
            // machine-wide template.
            Reg_SetValue(HKEY_CURRENT_USER, Programmschlüssel, name, values.at(i));
        }
        // Has to follow the loop: the previous version's key may hold a value of this same name,
        // and the loop would have copied it over the switch.
        Reg_SetValue(HKEY_CURRENT_USER, Programmschlüssel, "TakeOverUserSettings", base::Variant("0"));
        trace3("Copying previous settings ... ok");
        return true;
    } catch (const base::RuntimeError& e) {
        GlobalErrorMessage(e.number(), e.description(), "TakeOverPrevVersionUserSettings");
        return false;
    }
}

// Needs the key roots from SetSettingsRoots. It returns false only for an unknown platform or an
// unwritable registry, both before any setting is read into the globals; a failed or declined
// takeover of old settings does not stop the start.
bool G_Init(float fontSize)
{
    if (IsTraceMethods())
        TraceWrite(kModul, "G_Init()");

    trace3("Verifying OS ...");
    detail::SystemVersion v = detail::systemVersion();
    // Three blanks mark an unrecognised platform. Each known platform overwrites them, and the
    // test for two leading blanks further down ends the start if neither did.
    glOS = "   ";
    const std::string warnung = "Unbekannte Betriebssystemversion.\r\n"
                                "Unter Umständen funktioniert die Anwendung nicht in allen Bereichen! ";
    if (v.platform == 1) {
        glOS = "95 ";
        // An unknown version only causes a warning; the start goes on after the message.
        if (v.major >= 4 && v.minor > 90)
            lang::showMessageBox(warnung, lang::vbCritical | lang::vbOKOnly, "Achtung");
    } else if (v.platform == 2) {
        glOS = "NT ";
        if (v.major >= 5 && v.minor > 2)
            lang::showMessageBox(warnung, lang::vbCritical | lang::vbOKOnly, "Achtung");
    }
    if (glOS.rfind("  ", 0) == 0) {
        lang::showMessageBox("Falsche Windowsversion!", lang::vbCritical, "Fehler");
        return false;
    }
    glOS += std::to_string(v.major) + "." + std::to_string(v.minor);
    glOSMajor = v.major;
    TraceIf1(kModul, "Verifying OS ... {1}", base::Variant(glOS), 4);

    trace3("Verifying registry permissions");
    RegKey k;
    // Opening for writing is the actual test, and it also creates the key on a user's first start.
    // The opened key is not used further.
    std::int32_t rc = RegCreateKeyWrite(HKEY_CURRENT_USER, Programmschlüssel, k);
    if (rc != ERROR_SUCCESS) {
        lang::showMessageBox("Schreibzugriff auf die Registrierungsdatei nicht möglich!", lang::vbCritical,
                             "Fehler " + std::to_string(rc));
        return false;
    }

    trace3("Reading country settings");
    glTausenderSep = separator(base::currentLocale().thousandsSeparator, ".");
    glDezimalSep = separator(base::currentLocale().decimalSeparator, ",");
    glTab = "\t";

    trace3("Searching for common registry keys");
    // An empty glAdrPf is taken as the sign that this user's key has not been filled yet.
    // Reg_Copy_Key does not come back when the machine-wide template lacks the required folder, so
    // the code below can rely on the copy. The program key uses glPrjPf in the same way.
    if (text(HKEY_CURRENT_USER, Common, "glAdrPf").empty())
        Reg_Copy_Key(Common);
    trace3("Searching for program registry keys");
    if (text(HKEY_CURRENT_USER, Programmschlüssel, "glPrjPf").empty())
        Reg_Copy_Key(Programmschlüssel);
    // The folders he never chose himself follow the administrator's.
    Reg_Follow_Machine_Folders(Common);
    Reg_Follow_Machine_Folders(Programmschlüssel);

    // Runs after the template has been copied, so that the user's old settings win over it, and
    // before the reads below, so that they already apply in this start. The result is not needed
    // here.
    TakeOverPrevVersionUserSettings();
    G_InitZeichensaetze();

    const std::uint32_t cu = HKEY_CURRENT_USER;
    const std::string& pk = Programmschlüssel;
    // Row 1 is a decimal number in the locale's format; other text raises 13.
    glAnpassen = base::CDbl(Reg_GetValue(cu, Common, "glAnpassen", base::Variant(std::int32_t(0))));
    // Has to come after glAnpassen has been read, because the choice between a fixed factor and
    // the screen size depends on it.
    L_SetScaleFactor(fontSize);
    glUsr = trimBlanks(text(cu, Common, "glUsr"));
    trace3("Reading settings ...");
    bool userHome = zahl(HKEY_LOCAL_MACHINE, Common, "UserHomeFlag", "0") != 0;
    // The user's own home folder counts only when the machine-wide flag is set and
    // glTerminalserver is true; in all other cases the machine-wide one is used.
    glUsrHom = (userHome && glTerminalserver) ? text(cu, Common, "glUsrHom") : text(HKEY_LOCAL_MACHINE, Common, "glUsrHom");
    glExePf = text(cu, pk, "glExePf");
    // An update that died while it put its files in place is undone before
    // the program uses any of them.
    if (!glExePf.empty())
        files::UnfertigeInstallationAbwickeln(glExePf);
    glPrjPf = text(cu, pk, "glPrjPf");
    glStmPf = text(cu, pk, "glStmPf");
    glArchPf = text(cu, pk, "glArchPf");
    // glUsrHom has to be read first and must end with a separator, since "Temp/" is simply
    // appended. This path is only the default if neither the user nor the machine has a glTmpPf.
    glTmpPf = Benutzer_TmpPf(glUsrHom + "Temp/");
    createTempFolderWhenEmpty(glTmpPf);
    glExpPf = text(cu, pk, "glExpPf");
    glDruDokPf = text(cu, pk, "glDruDokPf");
    glYQ2Dat = text(cu, pk, "glYQ2Dat");
    glAdrPf = text(cu, Common, "glAdrPf");
    // Appended without a separator, so glAdrPf too has to end with one.
    glTextbausteinPf = glAdrPf + "Textbausteine";
    glUsrPrjAnz = base::CInt(base::Variant(zahl(cu, pk, "glUsrPrjAnz", "4")));
    glDocVorlPf = text(cu, pk, "glDocVorlPf");
    glABBDat = text(cu, pk, "glABBDat");
    glHBVDat = text(cu, pk, "glHBVDat");
    // The defaults are passed as text because zahl32 parses stored values and defaults in the same
    // way. A double holds every 32-bit integer exactly, so the detour through zahl loses nothing.
    const std::string fenster = std::to_string(static_cast<std::int32_t>(0x80000005u));
    const std::string fensterText = std::to_string(static_cast<std::int32_t>(0x80000008u));
    glHfE = zahl32(cu, Common, "glHfE", fenster);
    glHfgE = zahl32(cu, Common, "glHfgE", fenster);
    glHfK = zahl32(cu, Common, "glHfK", fenster);
    glVfE = zahl32(cu, Common, "glVfE", fensterText);
    glVfgE = zahl32(cu, Common, "glVfgE", fensterText);
    glVfK = zahl32(cu, Common, "glVfK", fensterText);
    glBeep = flag(cu, Common, "glBeep");
    glInsert = flag(cu, Common, "glInsert");
    glSelect = flag(cu, Common, "glSelect");
    glFillChars = flag(cu, Common, "glFillChars");
    glDrPrj = flag(cu, Common, "glDrPrj");
    glDrDat = flag(cu, Common, "glDrDat");
    glDrZeit = flag(cu, Common, "glDrZeit");
    glDrUID = flag(cu, Common, "glDrUID");
    glPPBund = flag(cu, Common, "glPPBund");
    glPPDruckKopfFile = text(cu, Common, "glPPDruckKopfFile");
    glPPZusAdr = text(cu, Common, "glPPZusAdr");
    glPPLogoFile = text(cu, Common, "glPPLogoFile");
    glPPWaZeFile = text(cu, Common, "glPPWaZeFile");
    glScreenFont = text(cu, Common, "glScreenFont", "MS Sans Serif");
    gStatusBarFontName = glScreenFont;  // the main window applies it to its status bar
    glPPFont = text(cu, Common, "glPPFont", "Arial");
    glPPLTxtFont = text(cu, Common, "glPPLTxtFont", "Arial");
    // The default also replaces a value that exists but is empty, as with all settings read
    // through text.
    Länderkennung = text(cu, pk, "Länderkennung", "AT");
    InputOverwritePasteMode = zahl32(cu, Common, "InputOverwritePasteMode", "0");
    MdiChildEscUnload = flag(cu, Common, "MdiChildEscUnload");
    TraceIf1(kModul, "MdiChildEscUnload={1}", base::Variant(MdiChildEscUnload), 4);

    trace3("Reading settings ... ok");
    return true;
}

std::string Benutzerkennung()
{
    // A name entered in the settings is returned trimmed but at full length; the limit of six
    // characters below applies only to the account name.
    const std::string usr = base::Trim(glUsr);
    if (!usr.empty())
        return usr;
    // Uses the effective user of the process. getpwuid returns null when there is no entry, and
    // its result lies in storage that later calls may overwrite, so the name is copied at once.
    // LOGNAME is asked only if this gives no name.
    const passwd* pw = ::getpwuid(::geteuid());
    std::string name = pw && pw->pw_name ? pw->pw_name : "";
    if (name.empty())
        if (const char* u = std::getenv("LOGNAME"))
            name = u;
    // Cutting after the conversion to ANSI counts characters and not UTF-8 bytes: "mustermann"
    // gives "muster", and an umlaut is never split. Trim comes last because the cut may leave a
    // blank at the end.
    return base::Trim(base::fromAnsi(base::toAnsi(name).substr(0, 6)));
}

} // namespace core
