// Opening and closing record files, the kinds table and the header's last
// record number. Keeps true: a channel's DBKanal entry is filled exactly
// while the channel's file number is open through DB_Open.
#include "core/DB_Datei.h"

#include "core/DBEngine_p.h"
#include "core/DB_Beiseite_p.h"
#include "core/DBKanal.h"
#include "core/DBKopfSatz.h"
#include "core/DB_Inhaber.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/files/FileNumbers.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace core {

int16_t glPKVSatzLaenge = 0;

namespace {

struct ArtZeile {
    int16_t F;
    int16_t L;
    const char* endungen;  // blank-separated extensions without the dot
};

// The 70 file kinds.
constexpr std::array<ArtZeile, 30> kArten{{
    {2, 64, "PRR"},
    {2, 128, "ABF BMF KMF LIV OFF PAF PBD PBF PBO PDD PHF PK7 PKD PKF PLT PSF PST TBF TBV TMP"},
    {2, 160, "K3F"},
    {2, 162, "KLF"},
    {2, 192, "PPS"},
    {2, 220, "BMA BMG BML BMM KMP"},
    {2, 246, "ODV PDC"},
    {2, 256, "ADB BPF LIF PDF"},
    {2, 384, "ADF"},
    {2, 512, "KLI PGW PHB PRA"},
    {2, 1024, "PMF"},
    {3, 128, "PFS"},
    {3, 520, "OFA"},
    {3, 896, "ADR"},
    {6, 512, "K3A"},
    {6, 768, "K3T"},
    {6, 896, "K3R"},
    {6, 1024, "K3B K3L"},
    {11, 128, "PAV PEF PEL"},
    {11, 192, "POF"},
    {11, 256, "PBU POK PZP"},
    {11, 512, "ABB PBT"},
    {11, 768, "BPH PKO"},
    {21, 64, "PVE PVF"},
    {21, 128, "PSA"},
    {21, 256, "PKM PSG"},
    {21, 1024, "RGT"},
    {21, -1, "PKV"},  // record length from glPKVSatzLaenge
    {41, 256, "PPL"},
    {41, 384, "PLV PVR"},
}};

std::string rtrimBlanks(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::size_t charCount(std::string_view s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// Whether name is an LV file (.PLV): its layout is fixed at 384-byte
// records and its header block holds the project's own fields, so a file
// that does not fit that is damaged, not new.
// The last four characters of name, upper-cased ("" for a shorter name).
std::string endungGross(const std::string& name)
{
    if (name.size() < 4)
        return {};
    std::string end = name.substr(name.size() - 4);
    for (char& c : end)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return end;
}

bool festesLVLayout(const std::string& name) { return endungGross(name) == ".PLV"; }

bool isBinaryMode(int16_t mode) { return mode >= 200 && mode <= 203; }
bool isRandomMode(int16_t mode) { return mode >= 100 && mode <= 103; }

DBKopfSatz leseKopf(int16_t nummer)
{
    std::array<char, DBKopfSatzLaenge> b{};
    dbengine::leseBytes(nummer, 0, b.data(), b.size());
    return DBKopfSatz::fromBytes(b);
}

void schreibeKopf(int16_t nummer, const DBKopfSatz& k)
{
    std::array<char, DBKopfSatzLaenge> b{};
    k.toBytes(b);
    dbengine::schreibeBytes(nummer, 0, b.data(), b.size());
}

void closeNumber(int16_t& nummer) noexcept
{
    if (nummer > 0) {
        try {
            files::Close(nummer);
        } catch (const base::RuntimeError&) {
            // Closing a number that is gone already: nothing left to release.
        }
        dbengine::schliesseSuchLeser(nummer);
    }
    nummer = 0;
}


// Beside a file that a channel holds against other writers (103, 203) lies
// a holder note (core/DB_Inhaber.h), written by the holder, so that an
// opener the lock refuses can say by whom.
std::string sperrInhaberPfad(const std::string& name) { return name + ".owner~"; }

void sperrInhaberSchreiben(const std::string& name)
{
    // Without the note a refused opener only says less.
    DB_InhaberSchreiben(sperrInhaberPfad(name), DB_InhaberJetzt());
}

void sperrInhaberEntfernen(const std::string& name) { DB_InhaberEntfernen(sperrInhaberPfad(name)); }

// The words for an open that another holder's lock refused: the file, and
// the holder when its note names one that may still run.
std::string gesperrtText(const std::string& name)
{
    const std::string datei = std::filesystem::path(name).filename().string();
    DB_Inhaber i;
    bool bekannt = DB_InhaberLesen(sperrInhaberPfad(name), i);
    // A holder on this machine whose process is gone left its note behind.
    if (bekannt) {
        const DB_InhaberStand stand = DB_InhaberPruefen(i);
        bekannt = stand != DB_InhaberStand::Selbst && stand != DB_InhaberStand::Beendet;
    }
    const std::string wer = i.benutzer.empty() ? i.anmeldung : i.benutzer;
    if (!bekannt || wer.empty())
        return "Die Datei " + datei + " wird gerade von einem anderen Programm bearbeitet und kann nicht geöffnet "
               "werden.";
    return "Die Datei " + datei + " wird gerade von " + wer + (i.rechner.empty() ? "" : " auf dem Rechner " + i.rechner) +
           " bearbeitet und kann nicht geöffnet werden.";
}

// Whether the first size bytes of the file at name are all NUL (a creation
// cut short); false when it cannot be read.
bool nurNullBytes(const std::string& name, int64_t size)
{
    std::ifstream in(name, std::ios::binary);
    // Piece by piece up to the first byte that is not NUL (at once, for a
    // file with a header).
    std::vector<char> b(static_cast<std::size_t>(std::clamp<int64_t>(size, 0, 65536)));
    for (int64_t rest = std::max<int64_t>(size, 0); rest > 0;) {
        const auto n = static_cast<std::streamsize>(std::min<int64_t>(rest, int64_t(b.size())));
        in.read(b.data(), n);
        if (in.gcount() != n)
            return false;
        if (!std::all_of(b.begin(), b.begin() + n, [](char c) { return c == '\0'; }))
            return false;
        rest -= n;
    }
    return true;
}

} // namespace

const std::string& DB_ErrorContext() { return dbengine::fehlerKontext(); }

bool DB_DateiArtVon(const std::string& name, DBDateiArt& art)
{
    const std::string end = endungGross(name);
    if (end.empty() || end[0] != '.')
        return false;
    std::string_view ext(end.data() + 1, 3);
    for (const ArtZeile& z : kArten) {
        std::string_view list(z.endungen);
        for (std::size_t i = 0; i + 3 <= list.size(); i += 4) {
            if (list.substr(i, 3) != ext)
                continue;
            int16_t L = z.L < 0 ? glPKVSatzLaenge : z.L;
            if (L <= 0)
                return false;
            art.ErsterSatz = z.F;
            art.SatzLaenge = L;
            return true;
        }
    }
    return false;
}

namespace {

// How an open channel is shared: windows of one process that open the same
// file in a compatible mode share its channel (DB_Open gives them wasOpen
// True). The entry of a channel stays open while any of them has not closed
// it; the last one closes the file.
struct Teilung {
    int16_t mitnutzer = 0;  // openings that reused the channel and have not closed it yet
    bool verwaist = false;  // its opener closed it while others still used it
};
std::array<Teilung, DBKanalAnzahl + 1> gTeilung;

} // namespace

void DB_Open(std::string& name, int16_t accessMode, int16_t& channel, int32_t& lastRecord, bool& wasOpen)
{
    dbengine::traceEnter("DB_Open");
    dbengine::traceLine(3, "Name = '" + name + "'; Accessmode = " + std::to_string(accessMode));
    dbengine::fehlerKontext() = "DB_Open | " + name + " | " + std::to_string(accessMode);
    channel = 0;
    lastRecord = 0;
    wasOpen = false;
    name = rtrimBlanks(name);
    const std::string buttons = "1101";

    auto fail = [&](const std::string& text, int16_t number) {
        dbengine::zeigeEigenenFehler(text, number, buttons);
        channel = 0;
        lastRecord = 0;
        dbengine::traceExit("DB_Open");
    };

    if (charCount(name) < 5)
        return fail(Engine_ResS(18975), 0);
    // An invalid mode is refused before anything is created on disk.
    if (!isRandomMode(accessMode) && !isBinaryMode(accessMode) && accessMode != DBZugriffKeine)
        return fail(Engine_ResS(18980), accessMode);

    // Reuse an open channel of the same file in a compatible mode.
    for (int16_t k = 1; k <= DBKanalAnzahl; ++k) {
        const DBKanalEintrag& e = DBKanal[k];
        if (e.Zugriffsart == 0 || rtrimBlanks(e.DateiName) != name)
            continue;
        bool compatible = e.Zugriffsart > 198 ? accessMode == e.Zugriffsart
                                               : (accessMode == e.Zugriffsart || accessMode == DBZugriffRandomLesen);
        if (!compatible)
            continue;
        DBKopfSatz kopf;
        if (dbengine::wiederholbar(buttons, [&] { kopf = leseKopf(k); }) != dbengine::Schritt::Erledigt) {
            channel = 0;
            lastRecord = 0;
            dbengine::traceExit("DB_Open");
            return;
        }
        lastRecord = kopf.LetzterSatz;
        channel = k;
        wasOpen = true;
        ++gTeilung[std::size_t(k)].mitnutzer;
        dbengine::traceLine(3, "Kanal = " + std::to_string(channel) + "; KanWasOpen = True");
        dbengine::traceExit("DB_Open");
        return;
    }

    DBDateiArt art;
    if (!DB_DateiArtVon(name, art))
        return fail("Open Fehler (unbekanter Dateityp)", 0);

    const int64_t H = int64_t(art.ErsterSatz - 1) * art.SatzLaenge;
    int16_t nummer = 0;  // the file number this call has open, closed on cancel
    auto cancel = [&] {
        closeNumber(nummer);
        channel = 0;
        lastRecord = 0;
        dbengine::traceExit("DB_Open");
    };
    auto step = [&](auto&& f) { return dbengine::wiederholbar(buttons, f) == dbengine::Schritt::Erledigt; };

    // A sort of the file that a process left unfinished is completed (or
    // undone) before anyone reads the file.
    if (!step([&] {
            dbengine::rueckrollJournalAbwickeln(name);
            dbengine::verschiebungAbschliessen(name);
            dbengine::unterbrocheneSortierungAbschliessen(name);
        }))
        return cancel();
    int16_t L = art.SatzLaenge;
    int32_t size = addon::FileSize(name);
    // A file shorter than its header block that holds any byte but NUL was
    // cut: it is damage, reported with its name and left as it is, never
    // given a new header over what is left (an LV file even when emptied,
    // since its header block holds the project's own fields). Only NUL
    // bytes are a creation cut short, which is made again below.
    if (!step([&] {
            size = addon::FileSize(name);
            if (size < 0 || size >= H)
                return;
            if (!festesLVLayout(name) && (size == 0 || nurNullBytes(name, size)))
                return;
            throw base::RuntimeError(63, {}, name + ": " + std::to_string(size) + " Bytes, kuerzer als der Kopfbereich (" +
                                                 std::to_string(H) + " Bytes)");
        }))
        return cancel();
    if (size < H) {
        // Create or complete the header block. The header block stays
        // locked while it is checked and written, so that two openers of a
        // new file do not write it over each other's first records.
        if (!step([&] {
                nummer = static_cast<int16_t>(files::FreeFile());
                files::Open(name, files::OpenMode::Binary, nummer, files::OpenAccess::ReadWrite,
                            files::OpenLock::Shared);
            }))
            return cancel();
        {
            dbengine::DateiSperre sperre;
            if (!step([&] { sperre = dbengine::DateiSperre(nummer, 1, H); }))
                return cancel();
            if (!step([&] {
                    if (files::LOF(nummer) < H) {
                        // Header and zero block in one write: a creation cut
                        // short leaves NUL bytes, or a header with them.
                        DBKopfSatz k;
                        k.LetzterSatz = art.ErsterSatz - 1;
                        k.ErsterSatz = art.ErsterSatz;
                        k.Version = 400;
                        k.SatzLaenge = art.SatzLaenge;
                        k.ErstellTag = static_cast<int16_t>(Engine_Today());
                        k.Ersteller = base::toAnsi(Benutzerkennung()).substr(0, 6);
                        std::array<char, DBKopfSatzLaenge> kopf{};
                        k.toBytes(kopf);
                        std::vector<char> block(static_cast<std::size_t>(H), '\0');
                        std::copy(kopf.begin(), kopf.end(), block.begin());
                        dbengine::schreibeBytes(nummer, 0, block.data(), block.size());
                    }
                }))
                return cancel();
        }
    } else {
        if (!step([&] {
                nummer = static_cast<int16_t>(files::FreeFile());
                files::Open(name, files::OpenMode::Binary, nummer, files::OpenAccess::Read,
                            files::OpenLock::Shared);
            }))
            return cancel();
    }
    // The header's record length decides for an existing file. A header
    // shorter than its own 64 bytes cannot be sound: bad record length.
    if (!step([&] {
            DBKopfSatz k = leseKopf(nummer);
            if (k.SatzLaenge < static_cast<int16_t>(DBKopfSatzLaenge))
                throw base::RuntimeError(59, {}, "DBKopfSatz " + name + " (Satzlaenge " +
                                                     std::to_string(k.SatzLaenge) + ")");
            if (festesLVLayout(name) && k.SatzLaenge != art.SatzLaenge)
                throw base::RuntimeError(59, {}, "DBKopfSatz " + name + " (Satzlaenge " +
                                                     std::to_string(k.SatzLaenge) + " statt " +
                                                     std::to_string(art.SatzLaenge) + ")");
            L = k.SatzLaenge;
        }))
        return cancel();
    closeNumber(nummer);

    if (accessMode == DBZugriffKeine) {
        dbengine::traceExit("DB_Open");
        return;
    }

    if (!step([&] {
            int16_t n = static_cast<int16_t>(files::FreeFile());
            // The channel table has 50 entries: a number above is refused.
            if (n > DBKanalAnzahl)
                base::raiseError(67, "DB_Open " + name);
            files::OpenMode mode = isRandomMode(accessMode) ? files::OpenMode::Random : files::OpenMode::Binary;
            int16_t basis = isRandomMode(accessMode) ? 100 : 200;
            int16_t sub = static_cast<int16_t>(accessMode - basis);
            files::OpenAccess access = sub == 2 ? files::OpenAccess::Read : files::OpenAccess::ReadWrite;
            files::OpenLock lock = sub == 3 ? files::OpenLock::LockWrite : files::OpenLock::Shared;
            // A channel of this process that keeps other writers out of the
            // file (103, 203) would refuse the process's own second channel:
            // that one opens beside it, through the same open file, and
            // keeps the others out as well.
            int16_t halter = 0;
            for (int16_t k = 1; k <= DBKanalAnzahl && halter == 0; ++k) {
                const DBKanalEintrag& e = DBKanal[k];
                if ((e.Zugriffsart == DBZugriffRandomSperre || e.Zugriffsart == DBZugriffBinaerSperre) &&
                    rtrimBlanks(e.DateiName) == name && files::isOpen(k))
                    halter = k;
            }
            if (halter != 0 && sub != 2) {
                files::OpenBeside(halter, mode, n, L);
            } else {
                try {
                    files::Open(name, mode, n, access, lock, L);
                } catch (const base::RuntimeError& e) {
                    // Another holder keeps writers out, or writes itself:
                    // said in words, with the holder when its record names it.
                    if (e.number() == 70 && sub != 2)
                        throw base::RuntimeError(70, gesperrtText(name), e.context());
                    throw;
                }
                if (sub == 3)
                    sperrInhaberSchreiben(name);
            }
            nummer = n;
        }))
        return cancel();

    DBKopfSatz kopf;
    if (!step([&] { kopf = leseKopf(nummer); }))
        return cancel();
    lastRecord = kopf.LetzterSatz;
    DBKanalEintrag& e = DBKanal[nummer];
    e.DateiName = DBKanalName(name);
    e.SatzLaenge = L;
    e.Zugriffsart = accessMode;
    e.ErsterSatz = art.ErsterSatz;
    e.Version = kopf.Version;
    gTeilung[std::size_t(nummer)] = Teilung{};
    channel = nummer;
    dbengine::traceLine(3, "Kanal = " + std::to_string(channel) + "; KanWasOpen = False");
    dbengine::traceExit("DB_Open");
}

void DB_Close(int16_t& channel, bool wasOpen)
{
    dbengine::traceEnter("DB_Close");
    dbengine::traceLine(3, "Kanal = " + std::to_string(channel) + "; KanWasOpen = " + (wasOpen ? "True" : "False"));
    bool schliessen = !wasOpen && channel > 0;
    if (channel > 0 && channel <= DBKanalAnzahl) {
        // A shared channel: another window of this process still works
        // through it, so the file is not closed under it. The opener lets
        // go; the last sharer closes the file.
        Teilung& t = gTeilung[std::size_t(channel)];
        if (DBKanal[channel].Zugriffsart != 0 && (t.mitnutzer > 0 || t.verwaist)) {
            if (wasOpen) {
                if (t.mitnutzer > 0)
                    --t.mitnutzer;
                schliessen = t.mitnutzer == 0 && t.verwaist;
            } else if (t.mitnutzer > 0) {
                t.verwaist = true;
                schliessen = false;
            }
            if (!schliessen) {
                channel = 0;
                dbengine::traceExit("DB_Close");
                return;
            }
        }
    }
    if (schliessen) {
        if (channel <= DBKanalAnzahl) {
            DBKanalEintrag& e = DBKanal[channel];
            if (e.Zugriffsart == DBZugriffRandomSperre || e.Zugriffsart == DBZugriffBinaerSperre) {
                // The last channel that holds the file gives up its record.
                bool weitere = false;
                for (int16_t k = 1; k <= DBKanalAnzahl; ++k)
                    weitere |= k != channel && DBKanal[k].Zugriffsart != 0 &&
                               DBKanal[k].DateiName == e.DateiName && files::isOpen(k);
                if (!weitere)
                    sperrInhaberEntfernen(rtrimBlanks(e.DateiName));
            }
            e.DateiName = std::string(DBKanalNameLaenge, ' ');
            e.SatzLaenge = 0;
            e.Zugriffsart = 0;
            e.ErsterSatz = 0;
            gTeilung[std::size_t(channel)] = Teilung{};
        }
        dbengine::schliesseSuchLeser(channel);
        // A write session still open on the channel no longer stands for
        // the number, which the next DB_Open may give to another file.
        dbengine::setzeSchreibpuffer(channel, nullptr);
        files::Close(channel);
        channel = 0;
    }
    dbengine::traceExit("DB_Close");
}

void DB_SetLastSatzNr(int32_t lastRecord, int16_t channel)
{
    DBKopfSatz k = leseKopf(channel);
    k.LetzterSatz = lastRecord;
    schreibeKopf(channel, k);
}

void DB_GetLastSatzNr(int32_t& lastRecord, int16_t channel, bool byName, const std::string& extension)
{
    if (!byName) {
        // The count of an add that another process died in counts once the
        // add is finished.
        dbengine::unterbrocheneSortierungAmKanalAbschliessen(channel);
        lastRecord = leseKopf(channel).LetzterSatz;
        return;
    }
    std::string name = AktProjekt + "." + extension;
    int16_t ch = 0;
    bool wo = false;
    int32_t last = 0;
    DB_Open(name, DBZugriffRandomLesen, ch, last, wo);
    lastRecord = ch > 0 ? last : 0;
    if (ch > 0)
        DB_Close(ch, wo);
}

void DB_CloseKill(int16_t closeMode, const std::string& name, int16_t channel)
{
    // Every step is attempted whatever the previous one did.
    try {
        if (closeMode == 1) {
            DB_Close(channel, false);
        } else if (closeMode == 2) {
            dbengine::schliesseSuchLeser(channel);
            // As in DB_Close: a session no longer stands for the number.
            dbengine::setzeSchreibpuffer(channel, nullptr);
            files::Close(channel);
        }
    } catch (const base::RuntimeError&) {
        // Ignored by design: the file is deleted all the same.
    }
    if (addon::FileSize(name) > 0) {
        std::error_code ec;
        std::filesystem::remove(name, ec);  // errors ignored by design
    }
}

bool DB_KopfPruefen(int16_t channel)
{
    const std::string name = files::openPath(channel);
    dbengine::fehlerKontext() = "DB_KopfPruefen | " + name;
    return dbengine::wiederholbar("1101", [&] {
               const DBKopfSatz k = leseKopf(channel);
               const DBKanalEintrag& e = DBKanal[channel];
               const uint64_t länge = uint64_t(files::LOF(channel));
               dbengine::pruefeLetzterSatz(k.LetzterSatz, e.ErsterSatz, e.SatzLaenge, länge, name);
               // Every writer lengthens the file before its header counts
               // the record, so a last record that is not whole was cut.
               if (k.LetzterSatz > 0 && uint64_t(k.LetzterSatz) * uint64_t(e.SatzLaenge) > länge)
                   throw base::RuntimeError(63, {}, name + ": letzter Satz " + std::to_string(k.LetzterSatz) +
                                                        " endet hinter dem Dateiende (" + std::to_string(länge) +
                                                        " Bytes)");
           }) == dbengine::Schritt::Erledigt;
}

bool DB_NichtLeerPruefen(const std::string& name)
{
    dbengine::fehlerKontext() = "DB_Open | " + name;
    return dbengine::wiederholbar("1101", [&] {
               std::error_code ec;
               auto size = std::filesystem::file_size(name, ec);
               if (ec) {
                   // Under another case of its name it is there; missing, it
                   // lost its records as an emptied file did.
                   files::FileHandle h;
                   try {
                       h = files::FileHandle(name, files::Access::Read, files::Disposition::OpenExisting);
                   } catch (const base::RuntimeError& e) {
                       if (e.number() != 53)
                           throw;
                       throw base::RuntimeError(63, {}, name + ": fehlt, die Satzdatei hat ihre Saetze verloren");
                   }
                   size = h.length();
                   if (size > 0)
                       return;
               }
               if (size == 0 || nurNullBytes(name, int64_t(size)))
                   throw base::RuntimeError(63, {}, name + ": " + std::to_string(size) +
                                                        (size == 0 ? " Bytes" : " Bytes, nur NUL") +
                                                        ", die Satzdatei hat ihre Saetze verloren");
           }) == dbengine::Schritt::Erledigt;
}

bool DB_BloeckeBelegt(const std::string& name)
{
    DBDateiArt art;
    if (!DB_DateiArtVon(name, art))
        return false;
    std::ifstream in(name, std::ios::binary);
    char kopf[4];
    if (!in.read(kopf, sizeof kopf))
        return false;
    return dbengine::getI32(kopf) >= art.ErsterSatz;
}

} // namespace core
