// The plan-position record: field conversion at the byte boundary, whole
// record access through the engine's channels, the template-path anchor and
// the five text chains.
#include "plan/PSGSatz.h"

#include "core/DB_SatzIO.h"
#include "core/EngineDialogs.h"
#include "core/FolgedatenBlock.h"
#include "core/GLTyp.h"
#include "core/SatzFeld.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"

namespace plan {

// Turns position records into PSGSatz and back, and moves the long texts between UTF-8 strings and
// block chains. PSGSatzAus and PSGSatzBytes use the same offsets and must change together. For a
// text, PosKette builds the chain array from the record's Start entry, PosTextLesen fills it, and
// PosTextSchreiben writes over the blocks it lists. The new kette[1] reaches the record only when
// the caller stores it in Start and writes the record. PosTextArten and Start share one index
// order.
const std::array<PosTextArt, 5> PosTextArten = {{
    {"T", "Text"},
    {"L", "LV Positionen"},
    {"R", "Regelwerk"},
    {"P", "Pläne"},
    {"A", "Notizen"},
}};

namespace {
// Raw bytes cut or NUL-padded to their width, never converted.
std::string roh(const std::string& s, std::size_t n) { return (s + std::string(n, '\0')).substr(0, n); }
// The owner key of a position's blocks: its number as stored, 10 ANSI
// characters, so that every block keeps 107 characters of text.
std::string eigner(const std::string& nr)
{
    // Converting first makes the ten count ANSI characters; an umlaut takes two bytes in UTF-8 but
    // one here. The resize then pads a short number and cuts a long one.
    std::string k = base::toAnsi(nr);
    k.resize(10, ' ');
    return k;
}
} // namespace

std::string PSGSatzBytes(const PSGSatz& satz)
{
    std::string b(std::size_t(PSGSatzLaenge), '\0');
    core::SatzPuffer p(b.data(), b.size());
    core::SF_PutText(p, 0, 10, satz.Nr);
    core::SF_PutI16(p, 10, satz.Art);
    core::SF_PutText(p, 12, 43, satz.Bezeichnung);
    core::SF_PutText(p, 55, 10, satz.Gemeinsamkeit);
    core::SF_PutText(p, 65, 10, satz.GewerkNr);
    // The offsets are 75, 79 and 83, so the array ends where Beginn starts at 87.
    for (std::size_t i = 0; i < 3; ++i)
        core::SF_PutI32(p, 75 + 4 * i, satz.Reserviert[i]);
    core::SF_PutI32(p, 87, satz.Beginn);
    core::SF_PutF64(p, 91, satz.Dauer);
    for (std::size_t i = 0; i < 5; ++i)
        core::SF_PutI32(p, 99 + 4 * i, satz.Start[i]);
    core::SF_PutI32(p, 119, satz.AendDatum);
    // roh returns exactly the width replaced, so b stays 256 bytes long and p, which points into
    // it, remains valid for the fields that follow.
    b.replace(123, 1, roh(satz.Reserve1, 1));
    for (std::size_t i = 0; i < 3; ++i)
        core::SF_PutText(p, 124 + 15 * i, 15, satz.FreieSpalte[i]);
    core::SF_PutI32(p, 169, satz.TaskID);
    core::SF_PutI32(p, 173, satz.Farbe);
    core::SF_PutI16(p, 177, satz.Muster);
    b.replace(179, 4, roh(satz.Reserve4, 4));
    b.replace(183, 73, roh(satz.Reserve, 73));
    return b;
}

PSGSatz PSGSatzAus(const std::string& bytes)
{
    // Checked before any field is read, because the fixed offsets below run up to byte 255.
    if (bytes.size() != std::size_t(PSGSatzLaenge))
        base::raiseError(5, "PSGSatz: " + std::to_string(bytes.size()) + " bytes");
    core::SatzDaten d(bytes.data(), bytes.size());
    PSGSatz s;
    s.Nr = core::SF_GetText(d, 0, 10);
    s.Art = core::SF_GetI16(d, 10);
    s.Bezeichnung = core::SF_GetText(d, 12, 43);
    s.Gemeinsamkeit = core::SF_GetText(d, 55, 10);
    s.GewerkNr = core::SF_GetText(d, 65, 10);
    for (std::size_t i = 0; i < 3; ++i)
        s.Reserviert[i] = core::SF_GetI32(d, 75 + 4 * i);
    s.Beginn = core::SF_GetI32(d, 87);
    s.Dauer = core::SF_GetF64(d, 91);
    for (std::size_t i = 0; i < 5; ++i)
        s.Start[i] = core::SF_GetI32(d, 99 + 4 * i);
    s.AendDatum = core::SF_GetI32(d, 119);
    // Taken with substr and not SF_GetText, so that the byte comes back unchanged when the record
    // is written.
    s.Reserve1 = bytes.substr(123, 1);
    for (std::size_t i = 0; i < 3; ++i)
        s.FreieSpalte[i] = core::SF_GetText(d, 124 + 15 * i, 15);
    s.TaskID = core::SF_GetI32(d, 169);
    s.Farbe = core::SF_GetI32(d, 173);
    s.Muster = core::SF_GetI16(d, 177);
    s.Reserve4 = bytes.substr(179, 4);
    s.Reserve = bytes.substr(183, 73);
    return s;
}

PSGSatz PSGSatzNeu()
{
    // The engine fills the blank buffer and the normal decoder reads it, so the defaults of a new
    // record are defined in InitPSGSatz alone.
    std::string b(std::size_t(PSGSatzLaenge), '\0');
    core::InitPSGSatz(core::SatzPuffer(b.data(), b.size()));
    return PSGSatzAus(b);
}

PSGSatz PSGSatzLesen(int16_t kanal, int32_t n)
{
    return PSGSatzAus(core::DB_GetSatz(kanal, n, PSGSatzLaenge));
}

void PSGSatzSchreiben(int16_t kanal, int32_t n, const PSGSatz& satz)
{
    core::DB_PutSatz(kanal, n, PSGSatzLaenge, PSGSatzBytes(satz));
}

int16_t PSGArtAusNummer(const std::string& nr)
{
    // For an empty or all-blank number this is npos; the loop is then skipped and the length 0
    // gives kind 0.
    std::size_t n = nr.find_last_not_of(' ');
    std::size_t len = 0;  // characters, not UTF-8 bytes
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "Ä1" is three bytes but
    // two characters, hence kind 0.
    for (std::size_t i = 0; n != std::string::npos && i <= n; ++i)
        if ((static_cast<unsigned char>(nr[i]) & 0xC0) != 0x80)
            ++len;
    return len <= 2 ? 0 : len <= 4 ? 1 : 2;
}

int32_t PSGVorlagepfadStart(int16_t kanal)
{
    std::string b = core::DB_GetSatz(kanal, 2, PSGSatzLaenge);
    return core::SF_GetI32(core::SatzDaten(b.data(), b.size()), 0);
}

void PSGVorlagepfadStartSetzen(int16_t kanal, int32_t start)
{
    // Record 2 belongs to the header, so it is patched as raw bytes and not through PSGSatz; bytes
    // 4 to 255 go back as they were read.
    std::string b = core::DB_GetSatz(kanal, 2, PSGSatzLaenge);
    core::SF_PutI32(core::SatzPuffer(b.data(), b.size()), 0, start);
    core::DB_PutSatz(kanal, 2, PSGSatzLaenge, b);
}

std::vector<int32_t> PosKette(int32_t start)
{
    // One entry more than PosKettenMax, because index 0 is unused and the last index is 10001.
    std::vector<int32_t> k(std::size_t(PosKettenMax) + 1, 0);
    k[1] = start;
    return k;
}

std::string PosTextLesen(int16_t psfKan, int32_t& psfInd, int16_t i, const std::string& nr,
                         std::vector<int32_t>& kette)
{
    // Without a chain start the block file is not touched and kette stays as it was.
    if (kette.size() < 2 || kette[1] < 1)
        return {};
    std::string text;
    core::DB_FolgeText(1, PosBlockText, PosTextArten[std::size_t(i)].Kennung, eigner(nr), psfKan, psfInd, kette, text);
    return base::fromAnsi(text);
}

bool PosTextSchreiben(int16_t psfKan, int32_t& psfInd, int16_t i, const std::string& nr,
                      std::vector<int32_t>& kette, const std::string& text)
{
    // Makes sure that kette[1] exists. An array this short takes only an empty text, since one
    // block already needs three entries by the check below.
    if (kette.size() < 2)
        kette.resize(2, 0);
    const std::string ansi = base::toAnsi(text);
    // The length the block writer will store: trailing control characters
    // other than the form feed go first.
    std::size_t n = ansi.size();
    while (n > 0 && static_cast<unsigned char>(ansi[n - 1]) < 32 && ansi[n - 1] != '\f')
        --n;
    // A text made up only of such control characters is counted at its full length.
    if (n == 0)
        n = ansi.size();
    // Rounds up: 107 characters need one block, 108 need two.
    const std::size_t bloecke = (n + std::size_t(PosBlockText) - 1) / std::size_t(PosBlockText);
    // The array must hold the unused index 0, the blocks and one further entry. With the 10002
    // entries of PosKette, 10000 blocks just fit and 10001 are refused.
    if (bloecke + 2 > kette.size()) {
        // Refused here, so that the former chain stays and the message
        // says which text of which position it was.
        std::string nummer = nr;
        while (!nummer.empty() && nummer.back() == ' ')
            nummer.pop_back();
        core::Engine_MyMsgBox(780, 18995, core::MsgCritical, {nummer + " " + PosTextArten[std::size_t(i)].Name});
        return false;
    }
    // The block function fills this parameter when reading, so it gets a modifiable copy and ansi
    // stays const.
    std::string t = ansi;
    core::DB_FolgeText(2, PosBlockText, PosTextArten[std::size_t(i)].Kennung, eigner(nr), psfKan, psfInd, kette, t);
    // A negative start counts as failure; 0 is a success, the result for an empty text.
    return kette[1] >= 0;
}

} // namespace plan
