// Holder notes beside shared files, and whether their holders still run.
#include "core/DB_Inhaber.h"

#include "core/DBEngine_p.h"
#include "core/Settings.h"
#include "platform/base/Clock.h"
#include "platform/files/FileSystem.h"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>

namespace core {

namespace {

std::string rechnerName()
{
    char b[256] = {};
    if (::gethostname(b, sizeof b - 1) != 0)
        return {};
    return b;
}

std::string anmeldeName()
{
    // The user database is asked once per user id: every holder writes it.
    static uid_t gefragt = uid_t(-1);
    static std::string name;
    static std::mutex schutz;
    const uid_t uid = ::geteuid();
    std::lock_guard lock(schutz);
    if (uid != gefragt) {
        const passwd* pw = ::getpwuid(uid);
        name = pw && pw->pw_name ? pw->pw_name : "";
        gefragt = uid;
    }
    return name;
}

// A value as one line: control characters go.
std::string zeile(std::string_view v)
{
    std::string out;
    for (unsigned char c : v)
        if (c >= 0x20 && c != 0x7F)
            out += static_cast<char>(c);
    return out;
}

std::string leseKlein(const std::string& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    if (!in)
        return {};
    std::string text(1024, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// The boot's id and the process's start tick (field 22 of its stat line,
// counted behind the command's closing parenthesis, which may itself hold
// blanks); empty when the system does not tell. beendet: the process has
// ended and waits only to be reaped (state Z or X).
std::string startVon(long prozess, bool* beendet = nullptr)
{
    std::string boot = zeile(leseKlein("/proc/sys/kernel/random/boot_id"));
    const std::string stat = leseKlein("/proc/" + std::to_string(prozess) + "/stat");
    const std::size_t klammer = stat.rfind(')');
    if (boot.empty() || klammer == std::string::npos)
        return {};
    // Field 3 (the state) follows the parenthesis; the start tick is field 22.
    std::size_t at = klammer + 1;
    for (int feld = 3; feld <= 22; ++feld) {
        while (at < stat.size() && stat[at] == ' ')
            ++at;
        const std::size_t ende = stat.find(' ', at);
        if (feld == 3 && beendet && at < stat.size())
            *beendet = stat[at] == 'Z' || stat[at] == 'X';
        if (feld == 22)
            return boot + ":" + stat.substr(at, ende == std::string::npos ? std::string::npos : ende - at);
        if (ende == std::string::npos)
            return {};
        at = ende;
    }
    return {};
}

std::string zweistellig(int n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

} // namespace

DB_Inhaber DB_InhaberJetzt()
{
    DB_Inhaber i;
    i.benutzer = zeile(glUsr);
    i.anmeldung = zeile(anmeldeName());
    i.rechner = zeile(rechnerName());
    i.prozess = ::getpid();
    i.start = startVon(i.prozess);
    const double jetzt = base::Now();
    i.seit = zweistellig(base::Day(jetzt)) + "." + zweistellig(base::Month(jetzt)) + "." +
             std::to_string(base::Year(jetzt)) + " " + zweistellig(base::Hour(jetzt)) + ":" +
             zweistellig(base::Minute(jetzt));
    return i;
}

bool DB_InhaberSchreiben(const std::string& pfad, const DB_Inhaber& i)
{
    const std::string text = "Benutzer=" + zeile(i.benutzer) + "\nAnmeldung=" + zeile(i.anmeldung) +
                             "\nRechner=" + zeile(i.rechner) + "\nProzess=" + std::to_string(i.prozess) +
                             "\nStart=" + zeile(i.start) + "\nSeit=" + zeile(i.seit) + "\n";
    if (files::tryWriteNoteReplacing(pfad, text) == 0)
        return true;
    dbengine::traceLine(1, "Inhabervermerk " + pfad + " nicht geschrieben");
    return false;
}

bool DB_InhaberLesen(const std::string& pfad, DB_Inhaber& inhaber)
{
    std::ifstream probe(pfad, std::ios::binary);
    if (!probe)
        return false;
    const std::string text = leseKlein(pfad);
    std::size_t a = 0;
    while (a < text.size()) {
        std::size_t e = text.find('\n', a);
        if (e == std::string::npos)
            e = text.size();
        const std::string_view z(text.data() + a, e - a);
        auto wert = [&](std::string_view schlüssel, std::string& ziel) {
            if (z.substr(0, schlüssel.size()) == schlüssel)
                ziel = zeile(z.substr(schlüssel.size()));
        };
        wert("Benutzer=", inhaber.benutzer);
        wert("Anmeldung=", inhaber.anmeldung);
        wert("Rechner=", inhaber.rechner);
        wert("Start=", inhaber.start);
        wert("Seit=", inhaber.seit);
        if (z.substr(0, 8) == "Prozess=") {
            inhaber.prozess = 0;
            for (char c : z.substr(8))
                if (c >= '0' && c <= '9' && inhaber.prozess < 100000000)
                    inhaber.prozess = inhaber.prozess * 10 + (c - '0');
        }
        a = e + 1;
    }
    return true;
}

void DB_InhaberEntfernen(const std::string& pfad)
{
    DB_Inhaber i;
    if (DB_InhaberLesen(pfad, i) && DB_InhaberPruefen(i) == DB_InhaberStand::Selbst) {
        std::error_code ec;
        std::filesystem::remove(pfad, ec);  // a note left behind only says less
    }
}

DB_InhaberStand DB_InhaberPruefen(const DB_Inhaber& i)
{
    if (i.rechner.empty() || i.prozess <= 0 || i.rechner != rechnerName())
        return DB_InhaberStand::Unbekannt;
    // EPERM: it runs, as another user's process.
    if (::kill(static_cast<pid_t>(i.prozess), 0) != 0 && errno == ESRCH)
        return DB_InhaberStand::Beendet;
    bool beendet = false;
    const std::string jetzt = startVon(i.prozess, &beendet);
    // Ended and not yet reaped, or the number belongs to another process now.
    if (beendet || (!i.start.empty() && !jetzt.empty() && jetzt != i.start))
        return DB_InhaberStand::Beendet;
    return i.prozess == ::getpid() ? DB_InhaberStand::Selbst : DB_InhaberStand::Laeuft;
}

} // namespace core
