// The holder notes of text documents, through the holder notes of the
// record engine (core/DB_Inhaber.h).
#include "textdoc/DokumentVermerk.h"

#include "platform/forms/Runtime.h"

#include <filesystem>
#include <sys/stat.h>

namespace documents {

namespace {

// Keeps a note beside each open text document, named after it with this ending, so that other
// programs can tell who holds it. The lookups read such a note, drop it when its holder is this
// program or has ended, and otherwise turn it into a German message or question. DokumentVermerk
// writes and removes the program's own note and holds at most one document at a time.
// DateiStandVon stands apart: it captures a file's identity, size and modification time.
constexpr const char* kEndung = ".owner~";

// The holder of the note at pfad when it is another program that may still run.
std::optional<core::DB_Inhaber> andererInhaber(const std::string& pfad)
{
    core::DB_Inhaber i;
    if (!core::DB_InhaberLesen(pfad, i))
        return std::nullopt;
    const core::DB_InhaberStand stand = core::DB_InhaberPruefen(i);
    // Every other state counts as a holder, Unbekannt included, so a note whose program cannot be
    // checked still blocks.
    if (stand == core::DB_InhaberStand::Selbst || stand == core::DB_InhaberStand::Beendet)
        return std::nullopt;
    return i;
}

} // namespace

std::string DokumentVermerkPfad(const std::string& document) { return document + kEndung; }

std::optional<core::DB_Inhaber> DokumentAndererInhaber(const std::string& document)
{
    return andererInhaber(DokumentVermerkPfad(document));
}

// A path that is not a folder, even one that does not exist, is looked up as a single document. A
// folder is searched with its subfolders, and the first foreign holder found ends the search.
std::optional<std::pair<std::string, core::DB_Inhaber>> DokumentOffenIn(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        if (auto i = DokumentAndererInhaber(path))
            return std::pair{path, *i};
        return std::nullopt;
    }
    const std::string endung = kEndung;
    for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string p = it->path().string();
        // A file named just ".owner~" belongs to no document, and the size test also keeps the
        // subtraction from wrapping around.
        if (p.size() <= endung.size() || p.compare(p.size() - endung.size(), endung.size(), endung) != 0)
            continue;
        if (auto i = andererInhaber(p))
            return std::pair{p.substr(0, p.size() - endung.size()), *i};
    }
    return std::nullopt;
}

// Empty fields drop out of the sentence, and it ends without a full stop because the callers
// continue it.
std::string DokumentOffenText(const std::string& document, const core::DB_Inhaber& i)
{
    const std::string name = std::filesystem::path(document).filename().string();
    const std::string wer = i.benutzer.empty() ? i.anmeldung : i.benutzer;
    std::string text = "Das Dokument \u201E" + name + "\u201C ist";
    if (!i.seit.empty())
        text += " seit " + i.seit;
    text += wer.empty() ? " in einem anderen Programm" : " von " + wer;
    if (!i.rechner.empty())
        text += " auf dem Rechner " + i.rechner;
    return text + " geöffnet";
}

bool DokumentNirgendsGeoeffnet(const std::string& path, const std::string& what)
{
    const auto offen = DokumentOffenIn(path);
    if (!offen)
        return true;
    std::string text = DokumentOffenText(offen->first, offen->second);
    // Equal paths mean that the document itself was asked about; otherwise the holder sits on a
    // document inside the folder. The word in what is a participle, such as "gelöscht".
    if (offen->first == path)
        text += " und kann nicht " + what + " werden.";
    else
        text += ": der Ordner \u201E" + std::filesystem::path(path).filename().string() + "\u201C kann nicht " + what +
                " werden.";
    forms::MsgBox(text, forms::vbExclamation, forms::App().Title);
    return false;
}

bool DokumentTrotzdemOeffnen(const std::string& document)
{
    const auto other = DokumentAndererInhaber(document);
    if (!other)
        return true;
    // Whether a holder on another computer still runs cannot be told from
    // here: opened anyway, this editor takes its note over (a save there
    // still asks before it replaces the file).
    const bool fern = core::DB_InhaberPruefen(*other) == core::DB_InhaberStand::Unbekannt;
    std::string text = DokumentOffenText(document, *other) + ".";
    if (fern)
        text += "\nOb das Programm dort noch läuft, lässt sich von hier aus nicht feststellen.";
    text += "\n\nMöchten Sie es trotzdem öffnen? Vor dem Speichern darüber werden Sie noch einmal gefragt.";
    if (forms::MsgBox(text, forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2, forms::App().Title) !=
        forms::vbYes)
        return false;
    // While this note exists, nehmen would refuse the document. The note of a holder known to be
    // running stays.
    if (fern) {
        std::error_code ec;
        std::filesystem::remove(DokumentVermerkPfad(document), ec);
    }
    return true;
}

DateiStand DateiStandVon(const std::string& path)
{
    DateiStand s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return s;
    s.vorhanden = true;
    s.geraet = st.st_dev;
    s.knoten = st.st_ino;
    s.groesse = st.st_size;
    s.sekunden = st.st_mtim.tv_sec;
    // Tells apart two saves within the same second.
    s.nanosekunden = st.st_mtim.tv_nsec;
    return s;
}

bool DokumentVermerk::nehmen(const std::string& document, const std::string& benutzer)
{
    if (document == dokument_)
        return true;
    // The previous note goes before the new document is checked, so after false no document is
    // held.
    freigeben();
    if (DokumentAndererInhaber(document))
        return false;
    core::DB_Inhaber ich = core::DB_InhaberJetzt();
    if (!benutzer.empty())
        ich.benutzer = benutzer;
    // Without the note another workstation only knows less.
    core::DB_InhaberSchreiben(DokumentVermerkPfad(document), ich);
    dokument_ = document;
    return true;
}

void DokumentVermerk::freigeben()
{
    // Makes a repeated call harmless.
    if (dokument_.empty())
        return;
    core::DB_InhaberEntfernen(DokumentVermerkPfad(dokument_));
    dokument_.clear();
}

} // namespace documents
