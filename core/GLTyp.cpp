// The record initialisers of module GLTyp. Each one writes its record's
// defaults range by range: first everything zero, then the blank text
// ranges, then the particular values; a range table is the record's layout
// reduced to what a new record holds.
#include "core/GLTyp.h"

#include "platform/base/Error.h"

#include <cstring>
#include <initializer_list>

namespace core {

namespace {

// A byte range counted from 0, so {57, 4} means bytes 57 to 60. Nothing checks it against the
// buffer, so a range must end within the length its initialiser has tested.
struct Bereich {
    std::size_t offset;
    std::size_t width;
};

// Demands the exact length: a longer buffer raises error 5 just as a shorter one does. Callers run
// it before their first write, because the fixed offsets hold only for that one layout.
void pruefeLaenge(SatzPuffer satz, std::size_t laenge, const char* name)
{
    if (satz.size() != laenge)
        base::raiseError(5, std::string(name) + ": Puffer " + std::to_string(satz.size()) + " statt " +
                                std::to_string(laenge));
}

void fuelle(SatzPuffer satz, std::initializer_list<Bereich> bereiche, char wert)
{
    for (const Bereich& b : bereiche)
        std::memset(satz.data() + b.offset, wert, b.width);
}

// Wipes the whole buffer, so it has to run before any blanks or particular values are set; called
// later it would erase them.
void null(SatzPuffer satz) { std::memset(satz.data(), 0, satz.size()); }

// Each offset starts a 16-bit number, so neighbouring entries lie two bytes apart.
void minusEins(SatzPuffer satz, std::initializer_list<std::size_t> offsets)
{
    for (std::size_t o : offsets)
        SF_PutI16(satz, o, -1);
}

// The 109 bytes that the resource records share: kind letter, key and
// texts blank, creation day 0, creator blank, reserve NUL, numbers zero.
void ressourceKopf(SatzPuffer satz, char art)
{
    null(satz);
    satz[0] = art;
    // Bytes 1 to 60 become blank without a gap. Bytes 61 and 62 are skipped and stay zero as the
    // creation day, and 69 to 108 keep the NUL from the wipe.
    fuelle(satz, {{1, 14}, {15, 2}, {17, 40}, {57, 4}, {63, 6}}, ' ');
}

} // namespace

void InitLohnSatz(SatzPuffer satz)
{
    pruefeLaenge(satz, LohnSatzLaenge, "InitLohnSatz");
    ressourceKopf(satz, 'L');
    // Must follow ressourceKopf, whose wipe would reset these numbers to 0. They fill bytes 109 to
    // 114, directly behind the shared head.
    minusEins(satz, {109, 111, 113});
    fuelle(satz, {{119, 6}}, ' ');
}

void InitMaterialSatz(SatzPuffer satz)
{
    pruefeLaenge(satz, MaterialSatzLaenge, "InitMaterialSatz");
    ressourceKopf(satz, 'M');
    minusEins(satz, {109, 111, 113});
    fuelle(satz, {{163, 10}, {173, 8}, {181, 2}}, ' ');
}

void InitGeraetSatz(SatzPuffer satz)
{
    pruefeLaenge(satz, GeraetSatzLaenge, "InitGeraetSatz");
    ressourceKopf(satz, 'G');
    minusEins(satz, {109, 111, 113});
    // Blanks at 202 and 203 also mark the record as already converted: G_MigrateKz2 moves the
    // letter from 155 only when both bytes are NUL.
    fuelle(satz, {{119, 12}, {155, 1}, {156, 1}, {157, 1}, {202, 2}}, ' ');
}

void InitSatzart4(SatzPuffer satz)
{
    pruefeLaenge(satz, Satzart4Laenge, "InitSatzart4");
    ressourceKopf(satz, 'A');
    fuelle(satz, {{109, 4}}, ' ');
}

void InitLVSatz(SatzPuffer satz)
{
    pruefeLaenge(satz, LVSatzLaenge, "InitLVSatz");
    null(satz);
    // The gaps between the ranges are the numbers and stay zero, for instance bytes 2 to 5 and 97
    // to 98. A changed width therefore shifts the border between text and number.
    fuelle(satz,
           {{0, 2}, {6, 14}, {20, 43}, {63, 1}, {64, 2}, {66, 1}, {67, 4}, {71, 2}, {73, 2}, {75, 2},
            {77, 6}, {83, 7}, {90, 6}, {96, 1}, {99, 1}, {108, 1}, {213, 4}, {353, 1}},
           ' ');
}

void InitPSGSatz(SatzPuffer satz)
{
    pruefeLaenge(satz, PSGSatzLaenge, "InitPSGSatz");
    null(satz);
    fuelle(satz, {{0, 10}, {12, 43}, {55, 10}, {65, 10}, {123, 1}, {124, 15}, {139, 15}, {154, 15}}, ' ');
}

void InitGWSatz(SatzPuffer satz)
{
    pruefeLaenge(satz, GWSatzLaenge, "InitGWSatz");
    null(satz);
    fuelle(satz, {{0, 280}}, ' ');
}

void InitPSASatz(SatzPuffer satz)
{
    pruefeLaenge(satz, PSASatzLaenge, "InitPSASatz");
    null(satz);
    fuelle(satz, {{0, 10}, {12, 43}, {87, 1}}, ' ');
}

void InitADRSatz(SatzPuffer satz)
{
    pruefeLaenge(satz, ADRSatzLaenge, "InitADRSatz");
    null(satz);
    // Bytes 749 to 752 and 773 to 776 lie between blank ranges and keep their zeros.
    fuelle(satz, {{0, 553}, {593, 84}, {729, 10}, {739, 6}, {745, 4}, {753, 10}, {763, 10}, {777, 2}}, ' ');
}

void InitSatzart10(SatzPuffer satz)
{
    pruefeLaenge(satz, Satzart10Laenge, "InitSatzart10");
    null(satz);
    fuelle(satz, {{0, 1}, {1, 8}, {9, 30}, {39, 4}, {71, 6}, {77, 6}}, ' ');
}

void InitSatzart20(SatzPuffer satz)
{
    pruefeLaenge(satz, Satzart20Laenge, "InitSatzart20");
    null(satz);
    fuelle(satz,
           {{0, 4}, {4, 5}, {9, 4}, {13, 3}, {20, 43}, {63, 43}, {106, 43}, {149, 43}, {192, 30}, {222, 10},
            {238, 43}, {297, 2}, {299, 20}, {319, 1}, {320, 10}, {350, 40}},
           ' ');
}

void InitSatzart40(SatzPuffer satz)
{
    pruefeLaenge(satz, Satzart40Laenge, "InitSatzart40");
    null(satz);
    fuelle(satz, {{0, 6}, {12, 30}, {46, 20}, {66, 20}, {86, 105}, {191, 90}, {281, 75}}, ' ');
}

void InitSatzart60(SatzPuffer satz)
{
    pruefeLaenge(satz, Satzart60Laenge, "InitSatzart60");
    null(satz);
    fuelle(satz,
           {{0, 15}, {15, 90}, {105, 30}, {135, 7}, {142, 60}, {202, 20}, {222, 10}, {236, 15}, {275, 25},
            {300, 15}, {315, 15}, {334, 15}, {349, 180}, {529, 20}, {549, 90}, {675, 15}},
           ' ');
}

void InitSatzart70(SatzPuffer satz)
{
    pruefeLaenge(satz, Satzart70Laenge, "InitSatzart70");
    null(satz);
    fuelle(satz, {{0, 14}, {14, 43}, {57, 4}}, ' ');
}

void InitSatzart111(SatzPuffer satz)
{
    pruefeLaenge(satz, Satzart111Laenge, "InitSatzart111");
    null(satz);
    fuelle(satz, {{0, 10}, {10, 30}}, ' ');
}

void InitSatzart130(SatzPuffer satz)
{
    pruefeLaenge(satz, Satzart130Laenge, "InitSatzart130");
    null(satz);
    fuelle(satz,
           {{0, 8}, {10, 13}, {23, 43}, {66, 6}, {72, 10}, {82, 150}, {232, 10}, {242, 150}, {392, 5}, {421, 20}},
           ' ');
}

void InitSatzart180(SatzPuffer satz)
{
    pruefeLaenge(satz, Satzart180Laenge, "InitSatzart180");
    null(satz);
    fuelle(satz, {{0, 4}, {4, 40}}, ' ');
}

// Works without the full wipe the other initialisers start with, so whatever the buffer held in
// the gaps survives, such as bytes 6 to 25 and 514 to 531. Adding null here would destroy those
// values.
void InitSatzart190(SatzPuffer satz)
{
    pruefeLaenge(satz, Satzart190Laenge, "InitSatzart190");
    // The text at 6 and every number are left as they are.
    fuelle(satz,
           {{0, 6}, {26, 50}, {76, 30}, {106, 30}, {136, 50}, {194, 30}, {228, 30}, {262, 30}, {292, 15},
            {307, 2}, {309, 10}, {319, 1}, {320, 12}, {344, 40}, {384, 40}, {424, 40}, {464, 10}, {474, 40}},
           ' ');
    // Clears bytes 532 to 767 explicitly, since no earlier step has zeroed them.
    fuelle(satz, {{532, 236}}, '\0');
}

void InitSatzart200(SatzPuffer satz)
{
    pruefeLaenge(satz, Satzart200Laenge, "InitSatzart200");
    null(satz);
    fuelle(satz, {{0, 16}, {16, 1}, {19, 10}, {29, 40}, {69, 40}, {109, 7}, {116, 30}, {146, 10}}, ' ');
}

// Moves a one-letter code from byte 155 into the two-byte field at 202 and returns that field
// without trailing blanks. The record itself is changed, so the caller's buffer holds the new form
// afterwards. With 'X' at 155 and NULs at 202 and 203, the field becomes "X ", 155 becomes blank
// and the result is "X".
std::string G_MigrateKz2(SatzPuffer geraet)
{
    pruefeLaenge(geraet, GeraetSatzLaenge, "G_MigrateKz2");
    // Both bytes must be NUL; a blank field counts as filled and is left alone.
    if (geraet[202] == '\0' && geraet[203] == '\0') {
        geraet[202] = geraet[155];
        // This blank also makes a repeated call harmless: even if 155 held NUL, the test above no
        // longer matches.
        geraet[203] = ' ';
        geraet[155] = ' ';
    }
    std::string kz = SF_GetText(geraet, 202, 2);
    // A field of two blanks ends as an empty string, which is why emptiness is tested before
    // back().
    while (!kz.empty() && kz.back() == ' ')
        kz.pop_back();
    return kz;
}

} // namespace core
