// Who has a text document open, and whether its file changed since an
// editor read it. While an editor has a document open, a holder note lies
// beside the file ("<document>.owner~", core/DB_Inhaber.h: user, computer,
// process, since when), as beside the shared files of the address store
// and the plans, so that another workstation can say by whom it is open;
// it goes when the editor leaves the document or its program ends. A note
// of a program that ended is taken over.
#pragma once

#include "core/DB_Inhaber.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>

namespace documents {

// The holder note of document.
std::string DokumentVermerkPfad(const std::string& document);

// The holder of document other than this process whose program may still
// run (on this computer, or on another, where that cannot be told);
// nullopt when there is none.
std::optional<core::DB_Inhaber> DokumentAndererInhaber(const std::string& document);

// A document below path (path itself, or a file in the folder path and its
// folders) that a holder other than this process has open, with its
// holder; nullopt when there is none.
std::optional<std::pair<std::string, core::DB_Inhaber>> DokumentOffenIn(const std::string& path);

// "Das Dokument „<name>“ ist seit <since> von <user> auf dem Rechner
// <computer> geöffnet" (without a full stop; parts the note lacks are left
// out).
std::string DokumentOffenText(const std::string& document, const core::DB_Inhaber& inhaber);

// Whether path (a document, or a folder and the documents in it) is open
// in no editor but this program's own; else the user is told who has it
// open and that it cannot be what ("umbenannt", "verschoben",
// "gelöscht"): the editor's next save would make the old name again.
bool DokumentNirgendsGeoeffnet(const std::string& path, const std::string& what);

// Whether document is to be opened for editing here: when another editor
// may have it open, the user is told by whom and asked (every road that
// opens a document for editing asks this). A note of another computer's
// editor, opened anyway, is given up for this editor to take.
bool DokumentTrotzdemOeffnen(const std::string& document);

// Which file a path names, its size and its time of change, to tell
// whether another program wrote it since.
struct DateiStand {
    bool vorhanden = false;
    dev_t geraet = 0;
    ino_t knoten = 0;
    off_t groesse = 0;
    long long sekunden = 0;
    long nanosekunden = 0;
    bool operator==(const DateiStand&) const = default;
};
DateiStand DateiStandVon(const std::string& path);

// The note of one editor: taken for the document it opens or saves, given
// up when it leaves the document (or ends).
class DokumentVermerk {
public:
    DokumentVermerk() = default;
    DokumentVermerk(const DokumentVermerk&) = delete;
    DokumentVermerk& operator=(const DokumentVermerk&) = delete;
    ~DokumentVermerk() { freigeben(); }

    // Takes the note of document for this process (benutzer: the user it
    // names; empty: the settings' user); a note of a program that ended is
    // taken over. False, and the note left alone, when another holder may
    // still run.
    bool nehmen(const std::string& document, const std::string& benutzer);
    // Removes the note taken; another's stays.
    void freigeben();
    // The document whose note is held; empty when none.
    const std::string& dokument() const { return dokument_; }

private:
    std::string dokument_;
};

} // namespace documents
