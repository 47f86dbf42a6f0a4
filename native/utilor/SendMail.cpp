// Mail through the desktop's mail program: the message goes to xdg-email,
// which opens the compose window of the user's mail program with the
// recipient, subject, text and attachments. xdg-email is started with an
// argument vector (no shell); the recipient goes in a mailto: address with
// its characters percent-encoded, so that no address becomes an option.
//
// xdg-email returns before the mail program has read the attachments: each
// attachment is copied under its display name into an owner-only folder of
// this process, which is removed when the program ends, so the caller may
// delete its own file at once.
#include "native/utilor/BstrText.h"
#include "native/utilor/Utilor.h"

#include "platform/base/CodePage.h"
#include "platform/files/Process.h"
#include "platform/forms/Forms.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Texts of the library's string table (UTF-8).
const char* const kTexts[] = {
    "",
    "Einer der angegebenen Empfänger ist nicht eindeutig!\nEs wurde keine Nachricht gesendet.",
    "Eine als Anhang ausgewählte Datei existiert nicht.\nEs wurde keine Nachricht gesendet.",
    "Eine als Anhang ausgewählte Datei konnte nicht nicht geöffnet werden!\nEs wurde keine Nachricht gesendet.",
    "Ungültiger Empfänger-Typ!\nEs wurde keine Nachricht gesendet.",
    "Einer oder mehrere unbekannte Fehler sind aufgetreten!\nEs wurde keine Nachricht gesendet.",
    "Es steht nicht genügend Speicher zur Verfügung, um die Nachricht zu senden.\nEs wurde keine Nachricht "
    "gesendet.",
    "Eine oder mehrere Empfänger-Adressen sind ungültig!\nEs wurde keine Nachricht gesendet.",
    "Der Nachrichtentext ist zu lang!\nEs wurde keine Nachricht gesendet.",
    "Die Zahl der Anlagen ist zu groß!\nEs wurde keine Nachricht gesendet.",
    "Die Anzahl der Empfänger ist zu groß!\nEs wurde keine Nachricht gesendet.",
    "Der angegebene Empfänger konnte in der Adressenliste nicht gefunden werden!\nEs wurde keine Nachricht "
    "gesendet.",
    "Fehler!",
    "Achtung",
    "Es existiert kein Default-Logon oder die Anmeldung ist fehlgeschlagen.\nEs wurde keine Nachricht gesendet.",
};

// The text number of a result code; 0 none.
int textOfResult(int32_t code)
{
    if (code <= -2 && code >= -12)
        return -code - 1;
    return code == -13 ? 14 : 0;
}

constexpr int32_t kFlagNoErrorBox = 4;

struct Attachment {
    std::string path; // UTF-8
    std::string name; // display name, UTF-8; "" the file's own name
};

// The folder of this process's attachment copies, made at first use and
// removed at the program's end.
std::string attachmentFolder()
{
    static std::once_flag once;
    static std::string folder;
    std::call_once(once, [] {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "custra-mail-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data()))
            return;
        folder = pattern;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        });
    });
    return folder;
}

// A display name as a file name: its last part, without characters that
// would leave the folder.
std::string safeName(std::string name)
{
    const auto cut = name.find_last_of("/\\");
    if (cut != std::string::npos)
        name = name.substr(cut + 1);
    if (name.empty() || name == "." || name == "..")
        name = "Anhang";
    return name;
}

// The address as the mail system takes it: "SMTP:" before it unless it
// already begins with "smtp:" in any case and holds more.
std::string mailAddress(const std::string& address)
{
    if (address.size() > 5) {
        std::string head = address.substr(0, 5);
        for (char& c : head)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (head == "smtp:")
            return "SMTP:" + address.substr(5);
    }
    return "SMTP:" + address;
}

int32_t send(const char* name, const char* address, const char* subject, const char* body,
             const std::vector<Attachment>& attachments, int32_t flags)
{
    (void)name; // the mail program shows the address; a display name has no place in a mailto: address
    const std::string program = files::findInPath("xdg-email");
    if (program.empty()) {
        forms::MsgBox("Die Mailsystem-DLL ist ungültig.", forms::vbOKOnly);
        return 0;
    }
    std::vector<std::string> args{"--utf8"};
    if (subject && *subject)
        args.insert(args.end(), {"--subject", base::fromAnsi(subject)});
    if (body && *body)
        args.insert(args.end(), {"--body", base::fromAnsi(body)});
    int32_t result = 1;
    for (const Attachment& a : attachments) {
        std::error_code ec;
        if (!fs::is_regular_file(a.path, ec)) {
            result = -3;
            break;
        }
        const std::string folder = attachmentFolder();
        if (folder.empty()) {
            result = -4;
            break;
        }
        // One folder per copy keeps equal display names apart.
        std::string slot = folder + "/XXXXXX";
        if (!::mkdtemp(slot.data())) {
            result = -4;
            break;
        }
        const std::string copy = slot + "/" + safeName(a.name.empty() ? a.path : a.name);
        fs::copy_file(a.path, copy, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            result = -4;
            break;
        }
        args.insert(args.end(), {"--attach", copy});
    }
    if (result == 1) {
        // The recipient as the mail system would take it, without its prefix.
        const std::string to = address && *address ? mailAddress(base::fromAnsi(address)).substr(5) : std::string();
        args.push_back("mailto:" + files::percentEncode(to));
        const files::ProcessOutput run = files::runAndRead(program, args, 60000);
        if (!run.started)
            result = 0;
        else if (run.exitCode == 0)
            result = 1;
        else if (run.exitCode == 2)
            result = -3; // a file does not exist
        else if (run.exitCode == 5)
            result = -4; // no permission to read a file
        else
            result = -6;
    }
    const int text = textOfResult(result);
    if (text != 0 && !(flags & kFlagNoErrorBox))
        forms::MsgBox(kTexts[text], forms::vbExclamation | forms::vbOKOnly, std::string(kTexts[13]));
    return result;
}

} // namespace

extern "C" {

int32_t SendMailEx(const char* name, const char* address, const char* subject, const char* body, SAFEARRAY** paths,
                   SAFEARRAY** names, int32_t flags)
{
    std::vector<Attachment> list;
    SAFEARRAY* p = paths ? *paths : nullptr;
    SAFEARRAY* n = names ? *names : nullptr;
    const bool namesGiven = names != nullptr;
    bool usable = p && p->dims == 1 && p->vt == VT_BSTR && p->count > 0;
    if (usable && namesGiven)
        usable = n && n->dims == 1 && n->vt == VT_BSTR && n->lbound == p->lbound && n->count == p->count;
    void* pd = nullptr;
    void* nd = nullptr;
    if (usable && SafeArrayAccessData(p, &pd) != 0)
        usable = false;
    if (usable && namesGiven && SafeArrayAccessData(n, &nd) != 0) {
        SafeArrayUnaccessData(p);
        usable = false;
    }
    if (usable) {
        const auto* ps = static_cast<BSTR*>(pd);
        const auto* ns = static_cast<BSTR*>(nd);
        for (uint32_t i = 0; i < p->count; ++i) {
            if (!ps[i])
                continue;
            Attachment a;
            a.path = base::fromAnsi(utilor::ansiOf(ps[i]));
            if (namesGiven)
                a.name = ns[i] ? base::fromAnsi(utilor::ansiOf(ns[i])) : std::string();
            list.push_back(a);
        }
        SafeArrayUnaccessData(p);
        if (namesGiven)
            SafeArrayUnaccessData(n);
    }
    return send(name, address, subject, body, list, flags);
}

int32_t SendMail(const char* name, const char* address, const char* subject, const char* body, SAFEARRAY** paths)
{
    return SendMailEx(name, address, subject, body, paths, nullptr, 0);
}

int32_t SendMailSimpleEx(const char* name, const char* address, const char* subject, const char* body,
                         const char* path, const char* attachmentName, int32_t flags)
{
    std::vector<Attachment> list;
    if (path && *path)
        list.push_back({base::fromAnsi(path), attachmentName ? base::fromAnsi(attachmentName) : std::string()});
    return send(name, address, subject, body, list, flags);
}

int32_t SendMailSimple(const char* name, const char* address, const char* subject, const char* body,
                       const char* path, const char* attachmentName)
{
    return SendMailSimpleEx(name, address, subject, body, path, attachmentName, 0);
}

int32_t GetSendMailErrorDescription(int32_t code, char* buffer, int32_t* length)
{
    const std::string text = base::toAnsi(kTexts[textOfResult(code)]);
    if (!buffer || !length)
        return 0;
    if (*length < static_cast<int32_t>(text.size())) {
        *length = static_cast<int32_t>(text.size());
        return 0;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 1;
}

} // extern "C"
