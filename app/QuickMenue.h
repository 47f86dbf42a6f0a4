// QuickMenüCls: the quick menu's fixed groups and items and the panel
// settings, kept under the subkey QMenü of the program key. Creation reads
// the four settings, CreateArrays the tables and the items' shown choices;
// destruction writes the four settings back.
//
// Beside it, what the side panel asks of the desktop (QuickMenüUmgebung)
// and the support mail that its "Zelm E-Mail" item hands to the mail
// program. Programs, links and files always go to the starter as single
// arguments, never through a shell.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace app {

// What the side panel asks of the desktop. Every member has the real query
// as its default; tests replace them.
struct QuickMenüUmgebung {
    // A program is registered for web pages (".htm") / for mailto addresses.
    std::function<bool()> BrowserDa;
    std::function<bool()> MailDa;
    // The program registered to open files of the extension (".rtf",
    // ".csv"); "" when none is.
    std::function<std::string(const std::string& extension)> RegistriertesProgramm;
    // Starts program (looked up in PATH) with args as separate arguments
    // and waits for it; false when it could not be started or failed.
    std::function<bool(const std::string& program, const std::vector<std::string>& args)> Starten;
    // Starts the program file at its full path as a program of its own (no
    // shell, no opener) and returns at once; false when it could not run.
    std::function<bool(const std::string& programPath, const std::vector<std::string>& args)> ProgrammStarten;
};
// The default environment asks the desktop once per file kind and reuses
// the answer; this forgets the answers, so the next build asks again (after a
// start through the desktop failed: its programs may have changed).
void DesktopAntwortenVergessen();
// The panel's environment (created with the defaults on first use).
QuickMenüUmgebung& quickMenüUmgebung();
// The desktop's opener for files, folders and addresses.
inline constexpr const char* kDesktopÖffner = "xdg-open";

// The support mail's body: contact line with the user's name and sign,
// empty address, postcode, town, phone and fax lines, and the version line
// (each line ends with CR LF).
std::string QMSupportMailText(const std::string& usrName, const std::string& usr, const std::string& version);
// The version text of the support mail: product name, major.minor "00".
// revision "000" and the program file's date and time in parentheses.
std::string QMSupportMailVersion(const std::string& product, int major, int minor, int revision,
                                 const std::string& dateTime);
// The support mail's recipient: inetMail with every "mailto:" removed and
// trimmed. "" when it is no single mail address (blanks, control
// characters, "?", "&", "#" or nothing left), which the caller refuses.
std::string QMSupportMailEmpfänger(const std::string& inetMail);

class QuickMenüCls {
public:
    QuickMenüCls();
    ~QuickMenüCls();
    QuickMenüCls(const QuickMenüCls&) = delete;
    QuickMenüCls& operator=(const QuickMenüCls&) = delete;

    int16_t QMShow = -1;
    int16_t QMOnTop = -1;
    int16_t QMLProj = -1;
    std::string QMHGGrafik;

    void CreateArrays();
    int16_t GetQMParentCounter() const;
    // Row 1..3; another row raises error 9 (subscript out of range).
    void GetQMParentArray(int16_t index, std::string& key, std::string& caption) const;
    // 0 for a key that names no group.
    int16_t GetQMChildCounter(const std::string& groupKey) const;
    // Nothing written for a key that names no group; a row outside the
    // group's items raises error 9.
    void GetQMChildArray(int16_t index, const std::string& groupKey, std::string& key, std::string& caption,
                         std::string& id, bool& shown) const;
    // Stores one item's shown choice as "-1" when value is the language's
    // yes-text (exactly) or already the stored form "-1", else as "0".
    void PutRegValues(const std::string& name, const std::string& value);

private:
    struct Item {
        std::string key, caption, id;
        bool shown = true;
    };
    struct Group {
        std::string key, caption;
        std::vector<Item> items;
    };
    bool GetRegValue(const std::string& name) const;
    std::string pfad_;
    std::vector<Group> groups_;
};

} // namespace app
