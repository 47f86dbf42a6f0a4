// The set of files an update run puts in place, as one transaction.
//
// Before the first rename the run writes the journal of its set
// (<program folder>/.novalink-satz~) and syncs it: per file its folder, its
// name, the staged new file and the name the old file is kept under. The
// old file is kept by a hard link under that name, and the new one is then
// renamed over the target, so the target name never goes missing, not even
// for a moment. Once every file (and the record of what was installed) is
// in place, the journal is marked done, the kept old files are removed and
// the journal with them. The run holds the journal locked while it works.
//
// A journal found unlocked (its run died) is dealt with before anything
// else, by the next run or by the next start of any program of the suite:
// a set marked done is finished (the kept copies removed), any other is
// undone (every kept old file renamed back over its name, a new file that
// had no old one removed, the staged files removed). Copies a dead run left
// in the set's folders (.<name>.novalink-old-<pid>, .<name>.novalink-<pid>,
// .novalink-stand.neu-<pid>) are removed with it.
//
// The journal, text lines separated by LF, fields by TAB:
//   NOVALINK-SATZ 1
//   D <folder> <name> <staged name> <kept name, empty: no old file>  (one a file)
//   ENDE                 (the set is whole: renames may begin)
//   FERTIG               (every file in place)
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace files {

struct InstallationsDatei {
    std::string ordner;  // the target folder
    std::string name;    // the file's name in it
    std::string neu;     // the staged new file in the same folder
    std::string alt;     // where the old file is kept (empty: none was there)
};

class Installationsjournal {
public:
    Installationsjournal() = default;
    // A run that neither finished nor undid its set (it was killed, or
    // returned early) leaves the journal for the next start.
    ~Installationsjournal();
    Installationsjournal(const Installationsjournal&) = delete;
    Installationsjournal& operator=(const Installationsjournal&) = delete;

    // The journal's place for a program folder.
    static std::string Pfad(const std::string& programmOrdner);

    // Writes and syncs the journal of satz at pfad, held locked from now
    // on. False (with errno) when it cannot be written: nothing may be
    // renamed then.
    bool Beginnen(const std::string& pfad, const std::vector<InstallationsDatei>& satz);
    // Puts file i in place: the old file kept under its kept name (a hard
    // link), then the staged file renamed over the name. False when a step
    // fails (the name keeps the file it had).
    bool Einsetzen(std::size_t i);
    // Every file in place: marks the set done, removes the kept old files
    // and the journal.
    void Festschreiben();
    // Undoes the set as a dead run's is undone, and removes the journal.
    void Zuruecknehmen();
    // Removes the journal of a set the caller has undone itself.
    void Aufgeben();

private:
    int fd_ = -1;
    std::string pfad_;
    std::vector<InstallationsDatei> satz_;
};

// A seam for tests: run before every link and rename that puts a file of a
// set in place (a test ends the process there). Empty by default.
extern std::function<void()> vorDemEinsetzen;

// Deals with a set that a run left half done (see above), unless a live run
// holds its journal: true when there was one. Also removes the copies a
// dead run left in programmOrdner. Nothing fails loudly: what cannot be
// done now (no permission) is left for a run that can.
bool UnfertigeInstallationAbwickeln(const std::string& programmOrdner);

} // namespace files
