// Position table, insertion, number display form, status bits, second-language
// texts, address blocks and project information of an LV.
#include "lv/LVModul01.h"

#include "lv/LVDatei_p.h"
#include "lv/LVSatz.h"

#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "core/DB_Feld.h"
#include "core/DB_Satz.h"
#include "core/DB_Speichersperre.h"
#include "core/DB_SatzIO.h"
#include "core/EngineDialogs.h"
#include "core/FilePaths.h"
#include "core/FolgedatenBlock.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/files/FileNumbers.h"
#include "platform/forms/Runtime.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace lv {

std::array<int16_t, 7> OZMaske{};

namespace {

constexpr std::size_t kOZ = 14;

// The number table: entry r (41..100041) at bytes (r - 41) x 14, ANSI,
// blank-padded; how often each number occurs, so that a lookup of a number
// the table does not hold costs no scan.
struct IndexTabelle {
    std::string bytes;
    std::unordered_map<std::string, int32_t> anzahl;

    void sicherstellen()
    {
        if (bytes.empty())
            bytes.assign(std::size_t(LVHoechsterSatz - LVErsterSatz + 1) * kOZ, ' ');
    }
    std::string_view eintrag(int32_t r) const
    {
        return std::string_view(bytes).substr(std::size_t(r - LVErsterSatz) * kOZ, kOZ);
    }
    void zaehle(std::string_view oz, int32_t d)
    {
        if (oz == std::string_view("              "))
            return;  // empty entries are not counted
        auto it = anzahl.try_emplace(std::string(oz), 0).first;
        it->second += d;
        if (it->second <= 0)
            anzahl.erase(it);
    }
    void setze(int32_t r, std::string_view oz)
    {
        char* p = bytes.data() + std::size_t(r - LVErsterSatz) * kOZ;
        zaehle(std::string_view(p, kOZ), -1);
        std::memcpy(p, oz.data(), kOZ);
        zaehle(oz, 1);
    }
    // Entries von..bis - 1 move to von + 1..bis (the entry at bis goes).
    void schiebeHoch(int32_t von, int32_t bis)
    {
        if (bis <= von)
            return;
        zaehle(eintrag(bis), -1);
        char* p = bytes.data() + std::size_t(von - LVErsterSatz) * kOZ;
        std::memmove(p + kOZ, p, std::size_t(bis - von) * kOZ);
        zaehle(eintrag(von), 1);  // now at von and von + 1
    }
    // Entries von + 1..bis + 1 move to von..bis (the entry at von goes; one
    // past the table reads as empty).
    void schiebeRunter(int32_t von, int32_t bis)
    {
        if (bis < von)
            return;
        zaehle(eintrag(von), -1);
        const int32_t oben = std::min(bis, LVHoechsterSatz - 1);
        char* p = bytes.data() + std::size_t(von - LVErsterSatz) * kOZ;
        if (oben >= von)
            std::memmove(p, p + kOZ, std::size_t(oben - von + 1) * kOZ);
        if (bis + 1 <= LVHoechsterSatz)
            zaehle(eintrag(bis + 1), 1);  // now also at bis
        if (bis >= LVHoechsterSatz) {
            // The last entry moved down; its place becomes empty.
            char* letzte = bytes.data() + std::size_t(LVHoechsterSatz - LVErsterSatz) * kOZ;
            std::memset(letzte, ' ', kOZ);
        }
    }
    void leeren()
    {
        bytes.clear();
        anzahl.clear();
    }
};

IndexTabelle& tabelle()
{
    static IndexTabelle t;
    return t;
}

bool gueltig(int32_t r) { return r >= LVErsterSatz && r <= LVHoechsterSatz; }

// The number as the table compares it: ANSI, trailing blanks removed, then
// blank-padded or cut to 14 characters.
std::string normalisiert(const std::string& utf8)
{
    std::string a = detail::rtrim(base::toAnsi(utf8));
    a.resize(kOZ, ' ');
    return a;
}

void fehlerBox(int32_t text)
{
    core::Engine_MyMsgBox(780, text, core::MsgCritical);
}

// A channel this routine opened (wasOpen False) or shares; closed when the
// routine leaves, also by an error.
struct KanalWache {
    int16_t channel = 0;
    bool wasOpen = false;
    ~KanalWache() { detail::schliesseNachFehler(channel, wasOpen); }
};

// The hourglass for the life of the object.
struct Sanduhr {
    Sanduhr() { core::Engine_SetBusy(true); }
    ~Sanduhr() { core::Engine_SetBusy(false); }
};

std::string plt() { return core::AktProjekt + ".PLT"; }

void oeffnePLT(KanalWache& k, int32_t& letzterBlock)
{
    std::string name = plt();
    core::DB_Open(name, core::DBZugriffBinaer, k.channel, letzterBlock, k.wasOpen);
}

// Reads at most maxBloecke blocks of the chain at start (kind letter, no
// owner key, 117 characters each) into pieces (ANSI, index 0 unused) and
// blocks (the chain's block numbers, for reuse by a write).
void leseKopfKette(const std::string& art, int16_t channel, int32_t& letzterBlock, int32_t start,
                   std::size_t maxBloecke, std::vector<std::string>& stuecke, std::vector<int32_t>& bloecke)
{
    stuecke.assign(maxBloecke + 2, std::string());
    bloecke.assign(maxBloecke + 2, 0);
    bloecke[1] = start;
    int16_t anzahl = 0;
    bool wasOpen = true;
    std::string keinName;
    int16_t ch = channel;
    if (start > 1)
        core::DB_Folgedaten(1, keinName, KopfTextLaenge, art, "", ch, letzterBlock, stuecke, bloecke, anzahl, wasOpen);
    else
        bloecke[1] = 0;
    stuecke.resize(std::size_t(std::max<int16_t>(anzahl, 0)) + 1);
    if (bloecke.size() < maxBloecke + 2)
        bloecke.resize(maxBloecke + 2, 0);
}

// Writes pieces 1..n (ANSI, 117 characters each) as the chain of art,
// reusing the blocks of bloecke; returns the chain start.
int32_t schreibeKopfKette(const std::string& art, int16_t channel, int32_t& letzterBlock,
                          std::vector<std::string>& stuecke, std::vector<int32_t>& bloecke)
{
    auto n = static_cast<int16_t>(stuecke.size() - 1);
    if (bloecke.size() < stuecke.size() + 1)
        bloecke.resize(stuecke.size() + 1, 0);
    // Blocks of an older, longer chain past the new end are not reused.
    for (std::size_t i = stuecke.size(); i < bloecke.size(); ++i)
        bloecke[i] = 0;
    bool wasOpen = true;
    std::string keinName;
    int16_t ch = channel;
    core::DB_Folgedaten(2, keinName, KopfTextLaenge, art, "", ch, letzterBlock, stuecke, bloecke, n, wasOpen);
    return bloecke[1];
}

std::string stueck(const std::string& s, std::size_t von, std::size_t breite)
{
    if (von >= s.size())
        return std::string();
    return s.substr(von, breite);
}

std::string zeile(const std::string& ansi) { return base::fromAnsi(detail::rtrim(ansi)); }

void setzeFeld(std::string& block, std::size_t von, std::size_t breite, const std::string& utf8)
{
    std::string a = base::toAnsi(utf8);
    a.resize(breite, ' ');
    block.replace(von, breite, a);
}

// True when channel is open on the file fileName names.
bool kanalAufDatei(int16_t channel, const std::string& fileName)
{
    if (channel < 1 || !files::isOpen(channel))
        return false;
    const std::string offen = files::openPath(channel);
    const std::string name = detail::rtrim(fileName);
    if (offen == name)
        return true;
    std::error_code fehler;
    return std::filesystem::equivalent(offen, name, fehler);
}

} // namespace

std::string LVIndexEintrag(int32_t r)
{
    IndexTabelle& t = tabelle();
    if (!gueltig(r) || t.bytes.empty())
        return std::string();
    return base::fromAnsi(t.eintrag(r));
}

void ImportAbbruchMelden(const std::string& plv)
{
    std::ifstream marke{plv + ".import~", std::ios::binary};
    if (!marke)
        return;
    std::string quelle;
    std::getline(marke, quelle);
    if (!quelle.empty() && quelle.back() == '\r')
        quelle.pop_back();
    constexpr int16_t kAusrufezeichen = 48;
    core::Engine_MsgBox("Ein Import in das LV " + core::D_ShortPath(plv) +
                            " wurde abgebrochen, seine neuen Positionen können fehlen (Quelle: " +
                            base::fromAnsi(quelle) + ")",
                        kAusrufezeichen, core::Engine_ResS(780));
}

bool LVIndex(int16_t mode, int32_t& count, std::string& positionNumber, int32_t& recordNumber)
{
    IndexTabelle& t = tabelle();
    const int32_t bis = std::min(count, LVHoechsterSatz);
    switch (mode) {
    case 0: {
        std::string name = core::AktProjekt + ".PLV";
        if (!addon::Exist(name))
            return true;
        if (addon::FileSize(name) / LVSatzLaenge > LVHoechsterSatz) {
            if (core::glBeep)
                forms::Beep();
            core::Engine_MyMsgBox(780, 13445, core::MsgCritical);
            return true;
        }
        KanalWache k;
        core::DB_Open(name, core::DBZugriffBinaerLesen, k.channel, count, k.wasOpen);
        if (k.channel < 1)
            return true;
        // The whole file locked for the load, waiting while another process
        // moves records or loads its own table (a lock that refused at once
        // failed an import's start beside another workstation's insert).
        core::DB_Dateisperre sperre(k.channel);
        const int32_t letzter = detail::pruefeLVKanal(k.channel, "LVIndex");
        count = letzter;
        t.leeren();
        t.sicherstellen();
        std::string block;
        for (int32_t r = LVErsterSatz; r <= letzter; r += 100) {
            const int32_t n = std::min<int32_t>(100, letzter - r + 1);
            block = core::DB_GetSaetze(k.channel, r, n, LVSatzLaenge);
            for (int32_t i = 0; i < n; ++i)
                t.setze(r + i, std::string_view(block).substr(std::size_t(i) * LVSatzLaenge + 6, kOZ));
        }
        return false;
    }
    case 1:
    case 2: {
        const std::string n = normalisiert(positionNumber);
        positionNumber = base::fromAnsi(n);
        if (mode == 2)
            recordNumber = 0;
        if (t.bytes.empty() || t.anzahl.find(n) == t.anzahl.end())
            return false;
        for (int32_t r = LVErsterSatz; r <= bis; ++r)
            if (t.eintrag(r) == n && (mode == 2 || r != recordNumber)) {
                if (mode == 2)
                    recordNumber = r;
                return true;
            }
        return false;
    }
    case 3:
        if (!gueltig(recordNumber))
            return false;
        t.sicherstellen();
        t.schiebeHoch(recordNumber, bis);
        t.setze(recordNumber, normalisiert(positionNumber));
        return false;
    case 4:
        if (!gueltig(recordNumber) || t.bytes.empty())
            return false;
        t.schiebeRunter(recordNumber, bis);
        return false;
    case 5:
        if (!gueltig(recordNumber))
            return false;
        t.sicherstellen();
        t.setze(recordNumber, normalisiert(positionNumber));
        return false;
    case 6:
        t.leeren();
        return false;
    default:
        return false;
    }
}

namespace {

// Steps 1 and 2 of an insertion: an empty number (message 13605, error code
// 1) and a number the table holds, or held (message 13610 + number + 13615,
// number and kind code cleared, error code 2) are refused. positionNumber
// comes back normalised.
bool nummerFrei(std::string& positionNumber, std::string& kindCode, int32_t& count, int16_t& errorCode,
                bool vorgemerkt(const std::string&, const void*), const void* stapel)
{
    if (positionNumber.empty()) {
        fehlerBox(13605);
        errorCode = 1;
        return false;
    }
    int32_t gefunden = 0;
    if (LVIndex(2, count, positionNumber, gefunden) ||
        (vorgemerkt && vorgemerkt(normalisiert(positionNumber), stapel))) {
        core::Engine_MsgBox(core::Engine_ResS(13610) + positionNumber + core::Engine_ResS(13615), core::MsgCritical,
                            core::Engine_ResS(780));
        positionNumber.clear();
        kindCode.clear();
        errorCode = 2;
        return false;
    }
    return true;
}

// The place of a new position, found under the store lock that the caller
// holds on channel until the record is in: the file's last record now (so a
// position another workstation inserted meanwhile counts), then behind the
// last record whose number without its trailing blanks sorts below the
// number (a record holding the same number sorts before it), or the target
// record. False for a place outside 41..count + 1.
bool platzFinden(int16_t channel, int32_t& count, int16_t sorted, const std::string& nummer, int32_t targetRecord,
                 int32_t& p)
{
    count = detail::pruefeLVKanal(channel, "LVPosEinfuegen");
    if (sorted == -1) {
        const int32_t darunter = core::DB_LetzterDarunter(channel, LVErsterSatz, count, 6, int32_t(kOZ), nummer);
        p = darunter == 0 ? LVErsterSatz : darunter + 1;
    } else {
        p = count < LVErsterSatz ? LVErsterSatz : targetRecord;
    }
    return p >= LVErsterSatz && p <= count + 1;
}

// Reopens the caller's channel after an insertion through a channel of the
// routine's own, also when the insertion failed (its error is then the one
// the caller sees).
struct WiederOeffnen {
    const std::string& fileName;
    int16_t accessMode;
    int16_t& channel;
    int32_t& count;
    bool& wasOpen;
    bool erledigt = false;
    void operator()()
    {
        erledigt = true;
        std::string name = fileName;
        core::DB_Open(name, accessMode, channel, count, wasOpen);
    }
    ~WiederOeffnen()
    {
        if (erledigt)
            return;
        try {
            (*this)();
        } catch (const base::RuntimeError&) {
            // The insertion's error is the one the caller sees.
        }
    }
};

// Runs f with a binary channel of the routine's own on fileName, for a
// caller whose channel cannot move records: that is closed meanwhile and
// opened again afterwards (also when f fails, whose error is then the one
// the caller sees), count read back. False when the own channel could not
// be opened (DB_Open has shown the failure).
template <class F>
bool ueberEigenenKanal(const std::string& fileName, int16_t accessMode, int16_t& channel, int32_t& count,
                       bool& wasOpen, F&& f)
{
    core::DB_Close(channel, wasOpen);
    WiederOeffnen wieder{fileName, accessMode, channel, count, wasOpen};
    {
        KanalWache eigen;
        std::string name = fileName;
        int32_t letzter = 0;
        core::DB_Open(name, core::DBZugriffBinaer, eigen.channel, letzter, eigen.wasOpen);
        if (eigen.channel < 1)
            return false;
        f(eigen.channel);
    }
    wieder();
    if (channel > 0)
        core::DB_GetLastSatzNr(count, channel);
    return true;
}

} // namespace

int32_t LVPosEinfuegen(const std::string& fileName, int16_t accessMode, int16_t& channel, int32_t& count,
                       bool& wasOpen, int16_t sorted, std::string& positionNumber, std::string& kindCode,
                       int32_t targetRecord, int16_t& errorCode)
{
    if (!nummerFrei(positionNumber, kindCode, count, errorCode, nullptr, nullptr))
        return 0;
    Sanduhr sanduhr;
    // Below the header's own records the caller has no LV open.
    if (count < LVErsterSatz - 1)
        return 0;
    const std::string nummer = normalisiert(positionNumber);
    LVSatz satz;
    satz.setOZ(base::fromAnsi(nummer));
    satz.setPosArt(kindCode);
    // The place is found and the record inserted under the store lock, so
    // that no insert of another workstation lands between the two and puts
    // the position out of order.
    auto einfuegen = [&](int16_t ch, int32_t& letzter) -> int32_t {
        core::DB_Speichersperre sperre(ch);
        int32_t p = 0;
        if (!platzFinden(ch, letzter, sorted, nummer, targetRecord, p))
            return 0;
        if (!core::DB_InsertSatzAmKanal(ch, p, satz.bytes()))
            return -1;
        core::DB_GetLastSatzNr(letzter, ch);
        return p;
    };
    // Through the caller's open channel where it can move records: the same
    // bytes without closing and reopening the file for every position.
    int32_t p = kanalAufDatei(channel, fileName) ? einfuegen(channel, count) : -1;
    if (p < 0 && !ueberEigenenKanal(fileName, accessMode, channel, count, wasOpen, [&](int16_t eigen) {
                   int32_t letzter = 0;
                   p = einfuegen(eigen, letzter);
                   if (p >= 0)
                       return;
                   // Its channel holds a write session: the file's own insertion.
                   int32_t q = 0;
                   p = 0;
                   if (platzFinden(eigen, letzter, sorted, nummer, targetRecord, q)) {
                       core::DB_InsertSatz(fileName, q, LVSatzLaenge, satz.bytes());
                       p = q;
                   }
               })) {
        return 0;
    }
    if (p <= 0)
        return 0;
    std::string eintrag = base::fromAnsi(nummer);
    LVIndex(3, count, eintrag, p);
    return p;
}

namespace {

bool stapelHat(const std::string& nummer, const void* stapel)
{
    return static_cast<const LVPosStapel*>(stapel)->Vorgemerkt(nummer, true);
}

// The number as the position search compares it, loosely: trimmed, upper
// case. Two numbers the search takes for one give the same text here.
std::string lose(const std::string& utf8) { return base::UCase(base::Trim(utf8)); }

} // namespace

std::size_t LVPosStapel::Vormerken(std::string& positionNumber, std::string& kindCode, int32_t count,
                                   int16_t& errorCode)
{
    if (!nummerFrei(positionNumber, kindCode, count, errorCode, stapelHat, this))
        return kAbgelehnt;
    const std::string nummer = normalisiert(positionNumber);
    LVSatz satz;
    satz.setOZ(base::fromAnsi(nummer));
    satz.setPosArt(kindCode);
    saetze_.push_back(std::move(satz));
    folge_.push_back(nummer);
    nummern_.insert(nummer);
    lose_.insert(lose(base::fromAnsi(nummer)));
    return saetze_.size() - 1;
}

bool LVPosStapel::Vorgemerkt(const std::string& key, bool genau) const
{
    return genau ? nummern_.count(key) > 0 : lose_.count(lose(key)) > 0;
}

void LVPosStapel::Einfuegen(const std::string& fileName, int16_t accessMode, int16_t& channel, int32_t& count,
                            bool& wasOpen, int16_t sorted)
{
    if (saetze_.empty())
        return;
    Sanduhr sanduhr;
    // Each record with the number it was taken under, which places it.
    std::vector<std::string> bytes;
    bytes.reserve(saetze_.size());
    for (std::size_t i = 0; i < saetze_.size(); ++i) {
        bytes.push_back(saetze_[i].bytes());
        bytes.back().replace(6, kOZ, folge_[i]);
    }
    std::vector<int32_t> satzNummern;
    int32_t letzter = 0;
    // Found and merged under the store lock (see LVPosEinfuegen).
    auto einfuegen = [&](int16_t ch) {
        core::DB_Speichersperre sperre(ch);
        return core::DB_InsertSaetzeAmKanal(ch, 6, int32_t(kOZ), sorted == -1, bytes, satzNummern, letzter);
    };
    if (kanalAufDatei(channel, fileName) && einfuegen(channel)) {
        count = letzter;
    } else if (!ueberEigenenKanal(fileName, accessMode, channel, count, wasOpen, [&](int16_t eigen) {
                   if (!einfuegen(eigen))
                       throw base::RuntimeError(75, {}, "LVPosEinfuegen " + detail::rtrim(fileName));
               })) {
        return;  // the positions stay taken
    }
    // The table as the inserts one by one leave it: the entries up to the
    // last record, each new number at its record, the others moved up.
    std::vector<std::pair<int32_t, std::size_t>> neu;
    for (std::size_t i = 0; i < satzNummern.size(); ++i)
        if (gueltig(satzNummern[i]))
            neu.emplace_back(satzNummern[i], i);
    if (!neu.empty()) {
        std::sort(neu.begin(), neu.end());
        IndexTabelle& t = tabelle();
        t.sicherstellen();
        const int32_t bis = std::min(letzter, LVHoechsterSatz);
        const int32_t von = neu.front().first;
        const std::string alt = t.bytes.substr(std::size_t(von - LVErsterSatz) * kOZ,
                                               std::size_t(bis - von + 1) * kOZ);
        std::size_t a = 0, j = 0;
        for (int32_t r = von; r <= bis; ++r) {
            if (j < neu.size() && neu[j].first == r) {
                t.setze(r, std::string_view(bytes[neu[j].second]).substr(6, kOZ));
                ++j;
            } else {
                t.setze(r, std::string_view(alt).substr(a * kOZ, kOZ));
                ++a;
            }
        }
    }
    saetze_.clear();
    folge_.clear();
    nummern_.clear();
    lose_.clear();
}

std::string OZFormatieren(std::string& positionNumber, const std::string& separator)
{
    positionNumber = detail::trim(positionNumber);
    // A blank or a point already divides the number: "03.0010" is shown as
    // it is, not cut into "03 .0 01 0".
    if (positionNumber.find_first_of(" .") != std::string::npos)
        return positionNumber;
    const std::string sep = separator.empty() ? std::string(" ") : separator;
    // Pieces count characters, not bytes: the number is cut in ANSI.
    const std::string a = base::toAnsi(positionNumber);
    const std::string s = base::toAnsi(sep);
    std::string r;
    if (OZMaske[1] <= 0) {
        for (std::size_t i = 0; i < a.size(); i += 2)
            r += a.substr(i, 2) + s;
    } else {
        r = a;
        for (int k = 1; k <= 6 && OZMaske[std::size_t(k)] > 0; ++k) {
            const std::size_t nach = std::size_t(OZMaske[std::size_t(k)]) + std::size_t(k - 1) * s.size();
            if (nach > r.size())
                break;
            r.insert(nach, s);
        }
    }
    if (r.empty())
        r = " ";
    return base::fromAnsi(r);
}

void PosStatusGetSet(int16_t mode, std::string& flags, int16_t& status)
{
    if (flags.size() < 8)
        flags.resize(8, '\0');
    const bool a = addon::GetBit(flags, PosFlagStatusA), b = addon::GetBit(flags, PosFlagStatusB);
    if (mode == 1) {
        status = static_cast<int16_t>(a ? (b ? 2 : 1) : (b ? 3 : 0));
        return;
    }
    if (status < 0 || status > 3)
        return;
    addon::SetBit(flags, PosFlagStatusA, status == 1 || status == 2);
    addon::SetBit(flags, PosFlagStatusB, status == 2 || status == 3);
}

void ZweitspracheGetPut(int16_t mode, const std::string& positionNumber, int16_t channel, int32_t& lastBlock,
                        std::vector<int32_t>& chain, std::string& kurztext, std::string& einheit,
                        std::string& langtext)
{
    if (chain.size() < 2)
        chain.resize(2, 0);
    const std::string eigner = detail::ozSchluessel(positionNumber);
    if (mode == 1) {
        std::string text;
        core::DB_FolgeText(1, PosTextLaenge, "Z", eigner, channel, lastBlock, chain, text, 32);
        text = base::fromAnsi(text);
        if (detail::trim(text).empty())
            return;
        const std::size_t a = text.find('|');
        if (a == std::string::npos)
            return;
        kurztext = text.substr(0, a);
        const std::size_t b = text.find('|', a + 1);
        if (b == std::string::npos)
            return;
        einheit = text.substr(a + 1, b - a - 1);
        langtext = text.substr(b + 1);
        return;
    }
    if (mode != 2)
        return;
    if (detail::trim(kurztext).empty() && detail::trim(einheit).empty() && detail::trim(langtext).empty()) {
        chain[1] = 0;
        return;
    }
    std::string text = base::toAnsi(kurztext + "|" + einheit + "|" + langtext);
    core::DB_FolgeText(2, PosTextLaenge, "Z", eigner, channel, lastBlock, chain, text, 32);
}

void AdrBlockZeigerGetPut(int16_t mode, const std::string& letter, int16_t channel, int32_t& altStart,
                          int32_t& neuStart)
{
    const LVKopfFeld* alt = nullptr;
    const LVKopfFeld* neu = nullptr;
    if (letter == "A") {
        alt = &KopfAdrAltA;
        neu = &KopfAdrNeuA;
    } else if (letter == "R") {
        alt = &KopfAdrAltR;
        neu = &KopfAdrNeuR;
    } else if (letter == "B") {
        alt = &KopfAdrAltB;
        neu = &KopfAdrNeuB;
    } else {
        return;
    }
    auto lies = [&](const LVKopfFeld& f) {
        base::Variant v = core::DB_ReadByte(channel, f.satz, LVSatzLaenge, f.offset + 1, f.breite, true);
        return v.isString() && v.stringValue().size() >= 4 ? addon::CVL(v.stringValue()) : 0;
    };
    if (mode == 1) {
        altStart = lies(*alt);
        neuStart = lies(*neu);
    } else if (mode == 2) {
        core::DB_WriteByte(channel, alt->satz, LVSatzLaenge, alt->offset + 1, alt->breite, base::Variant(altStart));
        core::DB_WriteByte(channel, neu->satz, LVSatzLaenge, neu->offset + 1, neu->breite, base::Variant(neuStart));
    }
}

void AdrBlockGetPut(int16_t mode, int32_t& altStart, int32_t& neuStart, std::array<std::string, 8>& zeilen)
{
    if (mode != 1 && mode != 2)
        return;
    KanalWache k;
    int32_t letzterBlock = 0;
    oeffnePLT(k, letzterBlock);
    if (k.channel == 0)
        return;  // DB_Open has shown the failure
    std::vector<std::string> stuecke;
    std::vector<int32_t> bloecke;
    if (mode == 1) {
        const int32_t start = neuStart != 0 || altStart <= 0 ? neuStart : altStart;
        leseKopfKette("A", k.channel, letzterBlock, start, 7, stuecke, bloecke);
        for (std::size_t i = 1; i <= 7; ++i)
            zeilen[i].clear();
        if (stuecke.size() < 2)
            return;
        const std::string& b1 = stuecke[1];
        const std::string marke = stueck(b1, 114, 2);
        const bool alt = marke.size() < 2 || marke == "  " || addon::CVI(marke) < 400;
        if (alt) {
            const std::string b2 = stuecke.size() > 2 ? stuecke[2] : std::string();
            zeilen[1] = zeile(stueck(b1, 0, 30));
            zeilen[2] = zeile(stueck(b1, 30, 30));
            zeilen[3] = zeile(stueck(b1, 60, 30));
            zeilen[4] = zeile(stueck(b2, 0, 30));
            zeilen[5] = zeile(stueck(b2, 30, 30));
        } else {
            zeilen[1] = zeile(stueck(b1, 0, 40));
            for (std::size_t i = 2; i <= 7 && i < stuecke.size(); ++i)
                zeilen[i] = zeile(stuecke[i]);
        }
        return;
    }
    // Old layout: two blocks, 30 characters a line.
    leseKopfKette("A", k.channel, letzterBlock, altStart, 2, stuecke, bloecke);
    stuecke.assign(3, std::string(std::size_t(KopfTextLaenge), ' '));
    setzeFeld(stuecke[1], 0, 30, zeilen[1]);
    setzeFeld(stuecke[1], 30, 30, zeilen[2]);
    setzeFeld(stuecke[1], 60, 30, zeilen[3]);
    setzeFeld(stuecke[2], 0, 30, zeilen[4]);
    setzeFeld(stuecke[2], 30, 30, zeilen[5]);
    bloecke.resize(4, 0);
    altStart = schreibeKopfKette("A", k.channel, letzterBlock, stuecke, bloecke);
    // New layout: seven blocks, the marker 400 in block 1.
    leseKopfKette("A", k.channel, letzterBlock, neuStart, 7, stuecke, bloecke);
    stuecke.assign(8, std::string(std::size_t(KopfTextLaenge), ' '));
    setzeFeld(stuecke[1], 0, 40, zeilen[1]);
    stuecke[1].replace(114, 2, addon::MKI(400));
    for (std::size_t i = 2; i <= 5; ++i)
        setzeFeld(stuecke[i], 0, 40, zeilen[i]);
    setzeFeld(stuecke[6], 0, 48, zeilen[6]);
    setzeFeld(stuecke[7], 0, 2, zeilen[7]);
    bloecke.resize(9, 0);
    neuStart = schreibeKopfKette("A", k.channel, letzterBlock, stuecke, bloecke);
}

void ProjektInfoGetPut(int16_t mode, std::vector<int32_t>& chain, std::vector<std::array<std::string, 2>>& table)
{
    if (mode != 1 && mode != 2)
        return;
    if (chain.size() < 2)
        chain.resize(2, 0);
    const std::size_t erlaubt = chain.size() - 2;  // one entry more than blocks allowed
    if (mode == 1 && chain[1] < 1) {
        for (std::size_t i = 1; i < table.size(); ++i)
            table[i] = {std::string(), std::string()};
        return;
    }
    KanalWache k;
    int32_t letzterBlock = 0;
    oeffnePLT(k, letzterBlock);
    if (k.channel == 0)
        return;
    std::vector<std::string> stuecke;
    std::vector<int32_t> bloecke;
    const std::size_t groesse = chain.size();
    leseKopfKette("i", k.channel, letzterBlock, chain[1], erlaubt, stuecke, bloecke);
    if (mode == 1) {
        for (std::size_t i = 1; i < stuecke.size() && i <= erlaubt && i < table.size(); ++i)
            table[i] = {zeile(stueck(stuecke[i], 0, 30)), zeile(stueck(stuecke[i], 30, 60))};
        chain = bloecke;
        chain.resize(std::max(groesse, chain.size()), 0);
        return;
    }
    std::size_t n = std::min(erlaubt, table.empty() ? 0 : table.size() - 1);
    while (n > 0 && detail::trim(table[n][0] + table[n][1]).empty())
        --n;
    stuecke.assign(n + 1, std::string());
    for (std::size_t i = 1; i <= n; ++i) {
        stuecke[i].assign(std::size_t(KopfTextLaenge), ' ');
        setzeFeld(stuecke[i], 0, 30, table[i][0]);
        setzeFeld(stuecke[i], 30, 60, table[i][1]);
    }
    if (n == 0) {
        chain[1] = 0;
        return;
    }
    chain[1] = schreibeKopfKette("i", k.channel, letzterBlock, stuecke, bloecke);
}

} // namespace lv
