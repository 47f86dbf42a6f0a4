// Holder notes: a small text file beside a shared file that names who holds
// something in it (a write lock of the whole file, the soft lock of one
// record), so that another process can say by whom, since when, and tell
// a holder that is gone from one that still runs.
//
// Lines "Benutzer=", "Anmeldung=", "Rechner=", "Prozess=", "Start=",
// "Seit=", UTF-8, LF; unknown lines are skipped, so a note of an older
// writer (without Start and Seit) still reads. Start is the process's start
// as its computer tells it (the boot's id and the start tick of the
// process), so that a process number given to another process since is not
// taken for the holder. A note is written whole or not at all
// (files::tryWriteNoteReplacing); it says only what its writer knew.
#pragma once

#include <string>

namespace core {

struct DB_Inhaber {
    std::string benutzer;   // the user id of the settings (glUsr)
    std::string anmeldung;  // the login name
    std::string rechner;    // the host name
    long prozess = 0;       // the process id, 0 when not known
    std::string start;      // the process's start on its computer, empty when not known
    std::string seit;       // "dd.mm.yyyy hh:mm" of the local clock when taken, empty when not known
};

// This process as a holder from now on.
DB_Inhaber DB_InhaberJetzt();

// Writes the note at pfad; false (after a trace line) when it cannot be
// written, which leaves others knowing less, nothing worse.
bool DB_InhaberSchreiben(const std::string& pfad, const DB_Inhaber& inhaber);
// Reads the note at pfad (at most 1 KiB); false when there is none.
bool DB_InhaberLesen(const std::string& pfad, DB_Inhaber& inhaber);
// Removes the note at pfad when it names this process; another's stays.
void DB_InhaberEntfernen(const std::string& pfad);

// Whether a holder still runs, as far as this computer can tell.
enum class DB_InhaberStand {
    Selbst,     // this process
    Laeuft,     // a process of this computer that runs (with the same start where the note has one)
    Beendet,    // a process of this computer that no longer runs, or runs as another start
    Unbekannt,  // another computer's, or a note without host or process
};
DB_InhaberStand DB_InhaberPruefen(const DB_Inhaber& inhaber);

} // namespace core
