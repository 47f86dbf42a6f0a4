// The chain store of block files and its text layer.
#include "core/FolgedatenBlock.h"

#include "core/DBEngine_p.h"
#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "platform/base/CodePage.h"
#include "platform/base/KeptBuffer.h"
#include "platform/files/FileNumbers.h"

#include <algorithm>
#include <memory>
#include <cstring>
#include <string_view>

namespace core {

namespace {

constexpr int32_t kMaxBlocks = 2000;
// The longest chain a writer makes (position texts: 10000 blocks).
constexpr int64_t kMaxKette = 10000;
// The last block number a chain may take (block numbers are signed 32-bit).
constexpr int64_t kLetzterBlock = INT32_MAX;
// Blocks read at a time while following a chain: as many as the chain still
// announces (a contiguous chain takes one read after its first look), at
// most the longest chain read; before its first block says how long it is,
// a few (most texts are short), or as many as the rest of the first block's
// page holds: a read inside one page costs the same whatever its length.
constexpr int32_t kFensterBloecke = kMaxBlocks;
constexpr int32_t kErsterBlick = 4;
constexpr uint64_t kSeite = 4096;
// The most room for block images that is kept from one chain write to the next.
constexpr std::size_t kBilderGehalten = std::size_t(1) << 20;
const std::string CRLF = "\r\n";

struct Abbruch {};

std::string modusText(int16_t mode)
{
    switch (mode) {
    case 0:
        return Engine_ResS(19060);
    case 1:
        return Engine_ResS(19065);
    case 2:
        return Engine_ResS(19070);
    default:
        return {};
    }
}

// The error context of DB_Folgedaten, made only when an error is shown:
// mode, channel and last block as the call began.
std::string folgedatenKontext(const dbengine::KontextWerte& w)
{
    return "DB_Folgedaten | " + std::to_string(w[0]) + " - " + modusText(int16_t(w[0])) + " | " +
           std::to_string(w[1]) + " - " + Engine_ResS(19075) + " | " + std::to_string(w[2]) + " - " +
           Engine_ResS(19080) + " | ";
}

// The bytes of a window of blocks: grown without clearing, as each read
// fills the bytes it uses.
class Fensterbytes {
public:
    // Room for at least n bytes; what was in the window before is gone.
    char* mindestens(std::size_t n)
    {
        if (groesse_ < n) {
            bytes_.reset(new char[n]);
            groesse_ = n;
        }
        return bytes_.get();
    }
    char* data() const { return bytes_.get(); }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t groesse_ = 0;
};

// The window of blocks of a chain read, kept from one read to the next so
// that reading thousands of short chains allocates nothing.
using Fensterpuffer = base::KeptBuffer<Fensterbytes>;

// The rest of a text's chain read straight from the search reader's mapped
// bytes: blocks are checked as the reader checks them (number, sequence,
// kind letter) and their data copied once, into the text; the walk stops at
// the first block that is not plainly in order, which the reader then reads
// and reports as usual. Runs inside dbengine::geschuetzt(): plain code,
// and the state stays whole after every block (a fault in the mapping ends
// the walk there).
struct KettenLauf {
    const char* map;
    uint64_t size;
    int64_t L, D;
    std::size_t ownerLength;
    char letter;
    int32_t lastBlock;
    int32_t bis;     // read up to this piece
    int32_t start;   // pieces read before the walk
    int32_t count;   // pieces read
    int32_t b;       // the next block
    char* out;       // room for the data of pieces start + 1 .. bis
    int32_t* blocks; // the block array
};

void kettenLauf(void* context)
{
    KettenLauf& k = *static_cast<KettenLauf*>(context);
    while (k.b > 1 && k.count < k.bis && k.b <= k.lastBlock) {
        const uint64_t offset = uint64_t(k.b - 1) * uint64_t(k.L);
        if (offset + uint64_t(k.L) > k.size)
            return;
        const char* block = k.map + offset;
        if (dbengine::getI16(block + 8) != k.count + 1 || block[10] != k.letter)
            return;
        std::memcpy(k.out + std::size_t(k.count - k.start) * std::size_t(k.D), block + 11 + k.ownerLength,
                    std::size_t(k.D));
        ++k.count;
        k.blocks[k.count] = k.b;
        k.b = dbengine::getI32(block + 4);
    }
}

// The number of blocks the first block of a chain announces, read from the
// mapping when its block is plainly the first of a chain of that letter
// (sequence 1); 0 otherwise. Runs inside dbengine::geschuetzt().
struct KettenKopf {
    const char* map;
    uint64_t size;
    uint64_t offset;
    int64_t L;
    char letter;
    int32_t n;
};

void kettenKopf(void* context)
{
    KettenKopf& k = *static_cast<KettenKopf*>(context);
    if (k.offset + uint64_t(k.L) > k.size)
        return;
    const char* block = k.map + k.offset;
    if (dbengine::getI16(block + 8) == 1 && block[10] == k.letter)
        k.n = dbengine::getI32(block);
}

void schaden(const std::string& text) { Engine_MsgBox(text, MsgCritical, Engine_ResS(1110)); }

// Runs one file step under the error dialog "1111": cancel throws Abbruch,
// ignore returns False (the step is skipped), success True.
template <class F>
bool schritt(F&& f)
{
    dbengine::Schritt s = dbengine::wiederholbar("1111", f);
    if (s == dbengine::Schritt::Abbrechen)
        throw Abbruch{};
    return s == dbengine::Schritt::Erledigt;
}

std::string fest(const std::string& ansi, std::size_t width, char pad)
{
    std::string s = ansi.substr(0, std::min(width, ansi.size()));
    s.resize(width, pad);
    return s;
}

// How a text is read: its pieces are appended to the text, the chain starts
// at start and its bound is bound in place of the data array's upper bound.
// The block array is made anew with the bound only when neu says so; else
// the chain's blocks are written into it from entry 1, which it grows to
// hold. A reader of a text thereby pays for the text's length, not for
// arrays as long as the longest chain.
struct TextLesen {
    std::string& text;
    int32_t start;
    int32_t bound;
    bool neu;
    // From the block file's mapping as far as the chain is in order; a
    // single chain read once is cheaper through the window.
    bool abbilden = true;
};

// How a text is written: piece i holds its bytes from (i - 1) * D on, and
// the last piece, when shorter, is padded with fill. The text is not cut
// into a data array first.
struct TextSchreiben {
    std::string_view text;
    char fill;
};

// A text's chain read from the mapped file from its first block on, with no
// system call and one copy of each block's data into the text: the blocks
// the first one announces (up to 2000; the bound grows to them, as the
// block-by-block read lets it) as long as they are plainly in order. count,
// b, n, the text and the block array are left as the block-by-block read
// leaves them after the same blocks, so that read goes on from there with
// whatever stopped the walk (and reports it as usual).
void textAbgebildet(int16_t channel, const TextLesen& stuecke, int64_t L, int64_t D, std::size_t ownerLength,
                    char letter, int32_t lastBlock, int32_t& ub, int32_t& n, int16_t& count, int32_t& b,
                    std::vector<int32_t>& blockArray)
{
    const dbengine::SuchAbbild abbild = dbengine::suchAbbildBis(channel, uint64_t(lastBlock) * uint64_t(L));
    // A file larger than the release bound gives its mapped pages back now
    // and then (suchAbbildGelesen), and its chains, read in any order, then
    // fault their pages in again and again, each fault dearer than a read:
    // such a file is read through the handle.
    if (!abbild.data || abbild.size > dbengine::abbildFreigabeBytes)
        return;
    KettenKopf kopf{abbild.data, abbild.size, uint64_t(b - 1) * uint64_t(L), L, letter, 0};
    if (!dbengine::geschuetzt(kettenKopf, &kopf) || kopf.n < 1 || kopf.n > kMaxBlocks)
        return;
    const int32_t bis = kopf.n;
    std::string& t = stuecke.text;
    const std::size_t basis = t.size();
    t.resize(basis + std::size_t(bis) * std::size_t(D));
    if (blockArray.size() < std::size_t(bis) + 2)
        blockArray.resize(std::size_t(bis) + 2, 0);
    KettenLauf k{abbild.data, abbild.size, L, D, ownerLength, letter, lastBlock, bis, 0, 0, b, t.data() + basis,
                 blockArray.data()};
    dbengine::geschuetzt(kettenLauf, &k);  // a fault ends the walk at a whole block
    dbengine::suchAbbildGelesen(channel, std::size_t(k.count));
    t.resize(basis + std::size_t(k.count) * std::size_t(D));
    if (k.count == 0)
        return;  // the first block is read again as usual
    n = bis;
    ub = std::max(ub, bis);
    count = static_cast<int16_t>(k.count);
    b = k.b;
}

// DB_Folgedaten's work; with stuecke, mode 1 reads a text; with teile,
// mode 2 writes one (above).
void folgedaten(int16_t mode, const std::string& fileName, int16_t dataLength, const std::string& kindLetter,
                const std::string& ownerKey, int16_t& channel, int32_t& lastBlock,
                std::vector<std::string>& dataArray, std::vector<int32_t>& blockArray, int16_t& count,
                bool& wasOpen, const TextLesen* stuecke = nullptr, const TextSchreiben* teile = nullptr)
{
    if (mode < 0 || mode > 2) {
        dbengine::fehlerKontext().clear();
        return;
    }
    dbengine::kontextSpaeter(folgedatenKontext, {mode, channel, lastBlock, 0});
    if (mode == 0) {
        std::string name = fileName;
        DB_Open(name, DBZugriffBinaer, channel, lastBlock, wasOpen);
        return;
    }

    int16_t L = 0;
    DB_KanalInfo(channel, nullptr, &L);
    const std::string letter = fest(base::toAnsi(kindLetter), 1, ' ');
    const std::string owner = base::toAnsi(ownerKey);
    const int64_t D = dataLength;
    if (L <= 0 || D < 1 || 11 + int64_t(owner.size()) + D > L) {
        // The caller's block geometry does not fit the file: nothing is
        // read or written rather than blocks overlapping each other.
        dbengine::zeigeFehler(base::RuntimeError(5, {}, "DB_Folgedaten " + std::to_string(L) + "/" +
                                                               std::to_string(owner.size()) + "/" +
                                                               std::to_string(D)),
                              "1111");
        if (mode == 1) {
            if (!stuecke)
                dataArray.assign(dataArray.empty() ? 1 : dataArray.size(), std::string());
            count = 0;
        }
        return;
    }
    try {
        if (mode == 1) {
            int32_t b = stuecke ? stuecke->start : blockArray.size() > 1 ? blockArray[1] : 0;
            count = 0;
            int32_t ub = stuecke ? stuecke->bound : dataArray.empty() ? 0 : int32_t(dataArray.size()) - 1;
            if (!stuecke) {
                // Made anew: every piece empty; the strings keep their room
                // for a caller that reads chain after chain into one array.
                dataArray.resize(std::size_t(ub) + 1);
                for (std::string& stueck : dataArray)
                    stueck.clear();
            }
            if (!stuecke || stuecke->neu)
                blockArray.assign(std::size_t(ub) + 2, 0);
            // Blocks are read through the search reader, a window of
            // neighbouring blocks at a time: chains are mostly contiguous.
            // In a write session they come from the session, which holds
            // the blocks written since it began.
            // With a chain-read window (DB_Kettenfenster) the blocks come
            // from there, which waits for a record move as it reads the file.
            dbengine::Schreibpuffer* sitzung = dbengine::schreibpuffer(channel);
            const files::FileHandle* h = nullptr;
            dbengine::Kettenvorrat* vorrat = nullptr;
            auto lesen = [&](uint64_t offset, char* buffer, std::size_t size) {
                if (sitzung)
                    sitzung->lesen(offset, buffer, size);
                else if (vorrat)
                    vorrat->lesen(*h, offset, buffer, size);
                else
                    dbengine::leseBytes(*h, offset, buffer, size);
            };
            if (!sitzung) {
                schritt([&] {
                    h = &dbengine::suchLeser(channel);
                    vorrat = dbengine::kettenvorrat(channel);
                    if (!vorrat)
                        dbengine::warteAufFreigabe(*h);
                });
                if (!h)
                    return;  // ignored: nothing can be read
            }
            char kopf[4] = {};
            schritt([&] {
                if (sitzung)
                    sitzung->lesen(0, kopf, 4);
                else
                    dbengine::leseKettenKopf(channel, kopf);
            });
            lastBlock = dbengine::getI32(kopf);
            Fensterpuffer puffer;
            Fensterbytes& fenster = *puffer;
            int32_t fensterErster = 0, fensterAnzahl = 0;
            int32_t n = 0;
            // The block in the window (or the empty block of an ignored read).
            const char* block = nullptr;
            auto leseBlock = [&](int32_t nr) {
                if (nr < fensterErster || nr >= fensterErster + fensterAnzahl) {
                    // The blocks the chain still needs if it goes on in
                    // order: the rest it announced, else a first look (of
                    // the first block alone through a chain-read window,
                    // where another read costs no system call, so that
                    // what the chain does not hold is not copied).
                    const auto seitenRest = int32_t((kSeite - uint64_t(nr - 1) * uint64_t(L) % kSeite) / uint64_t(L));
                    const int32_t rest = n > 0 ? n - count
                                         : vorrat ? 1
                                                  : std::min(std::max(ub - count, 1), std::max(kErsterBlick, seitenRest));
                    fensterAnzahl = 0;
                    const int32_t anzahl =
                        std::max(1, std::min({kFensterBloecke, rest, lastBlock - nr + 1}));
                    // The buffer only grows: no bytes are cleared that the read fills.
                    const std::size_t bytes = std::size_t(anzahl) * std::size_t(L);
                    lesen(uint64_t(nr - 1) * L, fenster.mindestens(bytes), bytes);
                    fensterErster = nr;
                    fensterAnzahl = anzahl;
                }
                block = fenster.data() + std::size_t(nr - fensterErster) * std::size_t(L);
            };
            std::vector<char> leer;
            // A text's chain comes from the mapping as far as it is in order;
            // the loop reads and reports the rest block by block.
            if (stuecke && stuecke->abbilden && !sitzung && !vorrat && b > 1 && b <= lastBlock && count < ub)
                textAbgebildet(channel, *stuecke, L, D, owner.size(), letter[0], lastBlock, ub, n, count, b,
                               blockArray);
            while (b > 1 && count < ub) {
                if (b > lastBlock) {
                    schaden(std::string("F004 - ") + Engine_ResS(19095) + CRLF + std::to_string(b) + " > " +
                            std::to_string(lastBlock) + CRLF + Engine_ResS(19000) + " " + ownerKey + CRLF +
                            Engine_ResS(6120) + " " + kindLetter + CRLF + Engine_ResS(19005));
                    break;
                }
                int32_t expected = count + 1;
                if (!schritt([&] { leseBlock(b); })) {
                    leer.assign(static_cast<std::size_t>(L), '\0');
                    block = leer.data();  // ignored: an empty block
                }
                int16_t seq = dbengine::getI16(block + 8);
                if (seq != expected) {
                    schaden(std::string("F001 - ") + Engine_ResS(19085) + CRLF + std::to_string(seq) + " <> " +
                            std::to_string(expected) + CRLF + Engine_ResS(19000) + " " + ownerKey + CRLF +
                            Engine_ResS(6120) + " " + kindLetter + CRLF + Engine_ResS(19005));
                    break;
                }
                if (block[10] != letter[0]) {
                    schaden(std::string("F002 - ") + Engine_ResS(19010) + CRLF + kindLetter + " <> " +
                            base::fromAnsi(std::string(1, block[10])) + CRLF + Engine_ResS(19000) + " " +
                            ownerKey + CRLF + Engine_ResS(6120) + " " + kindLetter + CRLF + Engine_ResS(19005));
                    break;
                }
                if (expected == 1) {
                    n = dbengine::getI32(block);
                    if (stuecke && n > 0 && n <= std::max(ub, kMaxBlocks))
                        stuecke->text.reserve(stuecke->text.size() + std::size_t(n) * std::size_t(D));
                    if (n > ub) {
                        if (n > kMaxBlocks) {
                            schaden(std::string("F003 - ") + Engine_ResS(19090));
                            n = 0;  // the announcement is not believed
                            break;
                        }
                        ub = n;
                        if (!stuecke)
                            dataArray.resize(std::size_t(n) + 1);
                        if (blockArray.size() < std::size_t(n) + 2)
                            blockArray.resize(std::size_t(n) + 2, 0);
                    }
                }
                count = static_cast<int16_t>(expected);
                if (blockArray.size() <= std::size_t(count))
                    blockArray.resize(std::size_t(count) + 1, 0);
                blockArray[std::size_t(count)] = b;
                const char* stueck = block + 11 + owner.size();
                if (stuecke)
                    stuecke->text.append(stueck, std::size_t(D));
                else
                    dataArray[std::size_t(count)].assign(stueck, std::size_t(D));
                b = dbengine::getI32(block + 4);
            }
            if (n > 0 && count != n)
                schaden(std::string("F005 - ") + Engine_ResS(19005));
            return;
        }

        // mode 2
        if (blockArray.size() < 2)
            blockArray.resize(2, 0);
        if (count <= 0) {
            blockArray[1] = 0;
            return;
        }
        if (blockArray.size() < std::size_t(count) + 2)
            blockArray.resize(std::size_t(count) + 2, 0);
        // A write session holds this lock from its start to its end.
        dbengine::Schreibpuffer* sitzung = dbengine::schreibpuffer(channel);
        dbengine::DateiSperre sperre;
        if (!sitzung)
            schritt([&] { sperre = dbengine::DateiSperre(channel, 1, L); });
        char kopf[4] = {};
        schritt([&] { dbengine::leseBytes(channel, 0, kopf, 4); });
        lastBlock = dbengine::getI32(kopf);
        // A header whose last block lies far beyond the end of the file is
        // damaged (an interrupted write leaves it at most one chain ahead):
        // new blocks would go to absurd offsets, so nothing is written.
        const int64_t physisch = int64_t(sitzung ? sitzung->laenge() : uint64_t(files::LOF(channel))) / L;
        if (lastBlock < 1 || int64_t(lastBlock) - physisch > kMaxKette) {
            dbengine::zeigeFehler(base::RuntimeError(63, {}, "DB_Folgedaten " + files::openPath(channel) +
                                                                 ": letzter Block " + std::to_string(lastBlock)),
                                  "1101");
            return;
        }
        // Block numbers are 32-bit: a file that would grow past the last
        // one is refused before any number wraps.
        int64_t neue = 0;
        for (int32_t i = 1; i <= count; ++i)
            if (blockArray[std::size_t(i)] < 1)
                ++neue;
        if (int64_t(lastBlock) + neue > kLetzterBlock) {
            const base::RuntimeError voll(61, "Die Blockdatei " + files::openPath(channel) +
                                                  " hat ihre größte Blockzahl erreicht",
                                          "DB_Folgedaten " + files::openPath(channel));
            if (sitzung)
                sitzung->scheitern(voll);
            dbengine::zeigeFehler(voll, "1101");
            return;
        }
        for (int32_t i = 1; i <= count; ++i)
            if (blockArray[std::size_t(i)] < 1)
                blockArray[std::size_t(i)] = ++lastBlock;
        blockArray[std::size_t(count) + 1] = 0;
        dbengine::putI32(kopf, lastBlock);
        schritt([&] { dbengine::schreibeBytes(channel, 0, kopf, 4); });
        const std::string ownerField = fest(owner, owner.size(), ' ');
        // The block images, in room kept from the last chain written on
        // this thread (a write within a write's error dialog takes its own).
        thread_local std::vector<char> gehalten;
        struct Bilder {
            std::vector<char> v;
            Bilder() { v.swap(gehalten); }
            ~Bilder()
            {
                if (v.capacity() <= kBilderGehalten)
                    v.swap(gehalten);
            }
        } raum;
        std::vector<char>& bilder = raum.v;
        bilder.assign(std::size_t(count) * std::size_t(L), '\0');
        for (int32_t i = 1; i <= count; ++i) {
            char* p = bilder.data() + std::size_t(i - 1) * std::size_t(L);
            dbengine::putI32(p, i == 1 ? int32_t(count) : blockArray[std::size_t(i) - 1]);
            dbengine::putI32(p + 4, blockArray[std::size_t(i) + 1]);
            dbengine::putI16(p + 8, static_cast<int16_t>(i));
            p[10] = letter[0];
            std::memcpy(p + 11, ownerField.data(), ownerField.size());
            // The piece cut or padded to D bytes, copied straight into the block.
            std::string_view piece;
            char fill = '\0';
            if (teile) {
                const std::size_t von = std::min(teile->text.size(), std::size_t(i - 1) * std::size_t(D));
                piece = teile->text.substr(von, std::size_t(D));
                fill = teile->fill;
            } else if (std::size_t(i) < dataArray.size()) {
                piece = dataArray[std::size_t(i)];
            }
            const std::size_t n = std::min(piece.size(), std::size_t(D));
            char* daten = p + 11 + ownerField.size();
            if (n > 0)  // an empty piece may have no data at all
                std::memcpy(daten, piece.data(), n);
            std::memset(daten + n, fill, std::size_t(D) - n);
        }
        // Blocks with consecutive numbers go to the file in one write.
        for (int32_t i = 1; i <= count;) {
            int32_t j = i;
            while (j < count && blockArray[std::size_t(j) + 1] == blockArray[std::size_t(j)] + 1)
                ++j;
            int32_t nr = blockArray[std::size_t(i)];
            const char* p = bilder.data() + std::size_t(i - 1) * std::size_t(L);
            std::size_t n = std::size_t(j - i + 1) * std::size_t(L);
            schritt([&] { dbengine::schreibeBytes(channel, uint64_t(nr - 1) * L, p, n); });
            i = j + 1;
        }
        // The header block stays locked until the whole chain is written.
        sperre.unlock();
    } catch (const Abbruch&) {
        // The user cancelled in the error dialog: leave as the chain is. A
        // session that holds the chain's writes is not committed then.
        if (mode == 2)
            if (dbengine::Schreibpuffer* sitzung = dbengine::schreibpuffer(channel))
                sitzung->scheitern(base::RuntimeError(75, "Die Kette " + kindLetter + " von " + ownerKey +
                                                              " wurde nicht geschrieben"));
    }
}

} // namespace

void DB_Folgedaten(int16_t mode, const std::string& fileName, int16_t dataLength, const std::string& kindLetter,
                   const std::string& ownerKey, int16_t& channel, int32_t& lastBlock,
                   std::vector<std::string>& dataArray, std::vector<int32_t>& blockArray, int16_t& count,
                   bool& wasOpen)
{
    folgedaten(mode, fileName, dataLength, kindLetter, ownerKey, channel, lastBlock, dataArray, blockArray, count,
               wasOpen);
}

namespace {

// Mode 1 with the pieces joined as read into lesen.text (appended); the
// number of pieces read.
int16_t stueckeLesen(const TextLesen& lesen, int16_t dataLength, const std::string& kindLetter,
                     const std::string& ownerKey, int16_t channel, int32_t& lastBlock, std::vector<int32_t>& blocks)
{
    std::vector<std::string> keineStuecke;
    int16_t count = 0;
    bool wasOpen = false;  // only opening (mode 0) sets it
    folgedaten(1, {}, dataLength, kindLetter, ownerKey, channel, lastBlock, keineStuecke, blocks, count, wasOpen,
               &lesen);
    return count;
}

// The text of mode 1 of DB_FolgeText; the chain's blocks go into blocks,
// made anew with the bound when neu says so.
std::string kettenText(int16_t dataLength, const std::string& kindLetter, const std::string& ownerKey,
                       int16_t channel, int32_t& lastBlock, int32_t start, int32_t bound,
                       std::vector<int32_t>& blocks, bool neu)
{
    std::string text;
    const int16_t count =
        stueckeLesen(TextLesen{text, start, bound, neu}, dataLength, kindLetter, ownerKey, channel, lastBlock, blocks);
    if (count > 1000) {
        // The busy pointer of a long chain (its pieces are joined as read).
        Engine_SetBusy(true);
        Engine_SetBusy(false);
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (!text.empty() && text.back() == '\f')
        text += ' ';
    return text;
}

} // namespace

std::string DB_FolgeTextLesen(int16_t dataLength, const std::string& kindLetter, const std::string& ownerKey,
                              int16_t channel, int32_t& lastBlock, int32_t start, int32_t bound)
{
    std::vector<int32_t> blocks;
    return kettenText(dataLength, kindLetter, ownerKey, channel, lastBlock, start, bound, blocks, false);
}

int16_t DB_FolgedatenLesen(int16_t dataLength, const std::string& kindLetter, const std::string& ownerKey,
                           int16_t channel, int32_t& lastBlock, int32_t start, int32_t bound, std::string& stuecke,
                           std::vector<int32_t>& blockArray)
{
    stuecke.clear();
    // The blocks as read and a 0 after them: no array of bound entries.
    blockArray.assign(2, 0);
    const int16_t count = stueckeLesen(TextLesen{stuecke, start, std::max(0, bound), false, false}, dataLength,
                                       kindLetter, ownerKey, channel, lastBlock, blockArray);
    if (blockArray.size() < std::size_t(count) + 2)
        blockArray.resize(std::size_t(count) + 2, 0);
    return count;
}

void DB_FolgeText(int16_t mode, int16_t dataLength, const std::string& kindLetter, const std::string& ownerKey,
                  int16_t channel, int32_t& lastBlock, std::vector<int32_t>& blockArray, std::string& text,
                  int16_t fillCharacter)
{
    const std::size_t D = dataLength > 0 ? std::size_t(dataLength) : 0;
    std::string fileName;
    bool wasOpen = false;
    int16_t ch = channel;
    if (mode == 1) {
        // The chain's bound is that of the block array, which is left as
        // the pieces reader leaves it: the chain's blocks from entry 1, zeros
        // after them.
        const int32_t start = blockArray.size() > 1 ? blockArray[1] : 0;
        const auto bound = static_cast<int32_t>(blockArray.size() > 1 ? blockArray.size() - 2 : 0);
        text = kettenText(dataLength, kindLetter, ownerKey, ch, lastBlock, start, bound, blockArray, true);
        return;
    }
    if (mode != 2)
        return;
    if (blockArray.size() < 2)
        blockArray.resize(2, 0);
    if (text.empty()) {
        blockArray[1] = 0;
        return;
    }
    std::string_view t = text;
    if (fillCharacter > 31) {
        std::size_t n = t.size();
        while (n > 0 && static_cast<unsigned char>(t[n - 1]) < 32 && t[n - 1] != '\f')
            --n;
        if (n > 0)  // a text made only of such characters is kept whole
            t = t.substr(0, n);
    }
    if (D == 0)
        return;
    // The last piece is padded with the fill character.
    const std::size_t pieces = (t.size() + D - 1) / D;
    if (blockArray.size() - 2 < pieces) {
        std::string owner = ownerKey;
        std::size_t a = owner.find_first_not_of(' '), b = owner.find_last_not_of(' ');
        owner = a == std::string::npos ? std::string() : owner.substr(a, b - a + 1);
        Engine_MyMsgBox(780, 18995, MsgCritical, {owner});
        blockArray[1] = -1;
        return;
    }
    const TextSchreiben teile{t, static_cast<char>(fillCharacter)};
    std::vector<std::string> keineStuecke;
    auto count = static_cast<int16_t>(pieces);
    folgedaten(2, fileName, dataLength, kindLetter, ownerKey, ch, lastBlock, keineStuecke, blockArray, count, wasOpen,
               nullptr, &teile);
}

void DB_FolgedatenCopy(int32_t& anchor, int16_t dataLength, std::string& kindLetter, int32_t maxBlocks,
                       const std::string& sourceOwner, int16_t sourceChannel, int32_t& sourceLastBlock,
                       const std::string& targetOwner, int16_t targetChannel, int32_t& targetLastBlock,
                       const std::string* newKindLetter)
{
    if (anchor <= 0) {
        anchor = 0;
        return;
    }
    // The chain's pieces are read joined into one text, as a text reader
    // reads them: the cost follows the chain, not the longest chain allowed.
    // Most chains are short: the first read is bounded low, and only a chain
    // that reaches that bound is read again up to maxBlocks (reading changes
    // nothing, so the second read gives the same blocks).
    const int32_t grenze = std::max(maxBlocks, 0);
    // The buffers are kept from one copy to the next (a template copy makes
    // thousands); a copy started from inside another one's error dialog
    // has its own.
    struct Puffer {
        std::string stuecke;
        std::vector<int32_t> blocks;
        std::vector<std::string> data;
    };
    base::KeptBuffer<Puffer> puffer;
    Puffer& p = *puffer;
    std::string& stuecke = p.stuecke;
    std::vector<int32_t>& blocks = p.blocks;
    int16_t count = 0;
    for (int32_t bound = std::min<int32_t>(grenze, 64);; bound = grenze) {
        stuecke.clear();
        blocks.clear();
        count = stueckeLesen(TextLesen{stuecke, anchor, bound, false}, dataLength, kindLetter, sourceOwner,
                             sourceChannel, sourceLastBlock, blocks);
        if (count < bound || bound >= grenze)
            break;
    }
    if (newKindLetter)
        kindLetter = *newKindLetter;
    const std::size_t D = dataLength > 0 ? std::size_t(dataLength) : 0;
    // Entry i holds piece i; the strings keep their room between copies.
    std::vector<std::string>& data = p.data;
    data.resize(std::size_t(std::max<int16_t>(count, 0)) + 1);
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i >= 1 && (i - 1) * D < stuecke.size())
            data[i].assign(stuecke, (i - 1) * D, D);
        else
            data[i].clear();
    }
    blocks.assign(std::size_t(std::max<int16_t>(count, 0)) + 2, 0);
    int16_t tgt = targetChannel;
    bool wasOpen = false;
    DB_Folgedaten(2, {}, dataLength, kindLetter, targetOwner, tgt, targetLastBlock, data, blocks, count, wasOpen);
    anchor = count > 0 ? blocks[1] : 0;
}

} // namespace core
