// GetFelder: the document variables of a document-type bit set. Each bit
// (or mask) adds one group once; the groups that read the project's
// bill-of-quantities files take the project's .PLV opened read-only for the
// call and closed on every path.
//
// Fields read from <AktProjekt>.PLV (records of 384 characters, positions
// 1-based, amounts 8-byte IEEE doubles, pointers 4-byte little-endian):
//   record 2:  182/10 id 1003, 192/10 id 1004, 202/10 id 1005,
//              342/4 start of the project-information chain in the .PLT
//   record 6:  33/10 1007, 43/5 1008, 48/30 1009, 78/10 1010, 88/5 1011, 93/30 1012
//   record 8:  5/20 513, 25/20 514, 45/50 515, amounts 171 501, 179 516,
//              187 517, 195 519, 203 522, 211 520, 219 521, 227 523, 257 525, 265 526
//   record 9:  171/12 533, 183/12 534, amounts 195 535, 203 536
//   record 16: amounts 33 1001 (empty when 41/1 is "B"), 208 516, 216 1002,
//              224 517, 232 501, 240 519, 324 525
#include "documents/TXAllgCls.h"

#include "address/ADRV3Cls.h"
#include "core/DB_Datei.h"
#include "core/DB_Feld.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "lv/LVModul01.h"
#include "platform/addon/Addon.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"

#include <array>

namespace documents {

namespace {

using base::Variant;

constexpr std::int16_t kPLVSatz = 384;
// The main program's money format with two decimals: zero shows as a blank.
const char* const kGeldFormat = "#,0.00;;\\ \\";
// As a signed value this is -32768, bit 15 and every bit above it. A test with & therefore
// succeeds when any of bits 15 to 31 is set, so an Aktion of 0x10000 selects the group just as
// 0x8000 does.
constexpr std::int32_t kMaskeHoch = static_cast<std::int32_t>(0xFFFF8000u);
// kMaskeHoch joined with 0x2 and 0x4. The party block is written once if one or several of these
// bits are set, and its 25 entries are counted under the same condition.
constexpr std::int32_t kMaskeParteien = static_cast<std::int32_t>(0xFFFF8006u);

std::string R(std::int32_t n) { return lang::Sprache().ResS(n); }

// The project's .PLV, open read-only while the object lives; channel 0
// when there is no project or no file (every value is then empty).
class ProjektPLV {
public:
    // channel_ keeps 0 on both early returns, and the read methods below test for that instead of
    // failing. A project without a .PLV therefore still gets its full set of fields, with empty
    // values.
    ProjektPLV()
    {
        if (core::AktProjekt.empty())
            return;
        std::string name = core::AktProjekt + ".PLV";
        // A missing file is not created: a project without it has empty values.
        if (!addon::Exist(name))
            return;
        std::int32_t last = 0;
        core::DB_Open(name, core::DBZugriffRandomLesen, channel_, last, wasOpen_);
    }
    // Hands back the flag that DB_Open filled, so channel_ and wasOpen_ must stay as the
    // constructor left them. Copying is deleted because two objects would otherwise close the same
    // channel.
    ~ProjektPLV() { core::DB_Close(channel_, wasOpen_); }
    ProjektPLV(const ProjektPLV&) = delete;
    ProjektPLV& operator=(const ProjektPLV&) = delete;

    std::int16_t channel() const noexcept { return channel_; }
    std::string text(std::int32_t satz, std::int32_t pos, std::int16_t len) const
    {
        if (channel_ <= 0)
            return {};
        return base::CStr(core::DB_ReadByte(channel_, satz, kPLVSatz, pos, len));
    }
    // Reads raw bytes for the binary values, with the extra flag that text() does not pass. A
    // result that is not a string becomes empty, so callers must check the length before they
    // convert.
    std::string bytes(std::int32_t satz, std::int32_t pos, std::int16_t len) const
    {
        if (channel_ <= 0)
            return {};
        const Variant v = core::DB_ReadByte(channel_, satz, kPLVSatz, pos, len, true);
        return v.isString() ? v.stringValue() : std::string();
    }
    // An amount in the money format; empty without the file.
    std::string betrag(std::int32_t satz, std::int32_t pos) const
    {
        // Fewer than 8 bytes cannot form a double, so a short read gives an empty text and never
        // reaches CVD. A stored zero does reach the format and takes its third section, which is
        // how it comes out blank.
        const std::string b = bytes(satz, pos, 8);
        if (b.size() < 8)
            return {};
        return base::Format(Variant(addon::CVD(b)), kGeldFormat);
    }
    // A short read gives 0, the same as a stored null pointer. GetFelder treats anything below 1
    // as no chain, so both cases end in empty rows.
    std::int32_t zeiger(std::int32_t satz, std::int32_t pos) const
    {
        const std::string b = bytes(satz, pos, 4);
        return b.size() < 4 ? 0 : addon::CVL(b);
    }

private:
    std::int16_t channel_ = 0;
    bool wasOpen_ = false;
};

// The running writer of the result array.
struct Schreiber {
    // A reference to the caller's vector, which must already have its final size: the writer never
    // grows it.
    std::vector<core::TEXTORA_VAR>& felder;
    std::size_t i = 0;
    void add(std::int16_t id, std::string name, std::string desc, std::string value, std::int32_t valid,
             std::int32_t attribs = core::VT_NONE)
    {
        // The index moves before the write, so the first entry lands in element 1 and element 0
        // stays unused. The checked at() throws if a group writes more entries than were counted
        // for it.
        ++i;
        core::TEXTORA_VAR& v = felder.at(i);
        v.nId = id;
        v.nType = core::FT_DATA;
        v.nAttribs = attribs;
        v.strVarName = std::move(name);
        v.strDescription = std::move(desc);
        v.strValue = std::move(value);
        v.lValidDocTypes = valid;
    }
};

void addCount(std::int16_t& count, int n)
{
    // The sum is formed as int, since a 16-bit count could not hold the excess: 32760 + 16 gives
    // 32776 and raises error 6, overflow, with count left unchanged.
    const int sum = count + n;
    if (sum > 32767)
        base::raiseError(6, "TXAllgCls.GetFelder");
    count = static_cast<std::int16_t>(sum);
}

std::string reg(const std::string& name)
{
    return base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Common, name));
}

// Pads to two digits for the variable names: 7 gives "07", 12 gives "12". Numbers from 10 up pass
// unchanged.
std::string zweistellig(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

} // namespace

// Works in two passes over the same bits: the first adds up the group sizes, the second writes the
// entries in a fixed group order. The return value is the number of entries, one less than the
// vector's size. The values come from globals, the registry, the address store and the project
// file.
std::int16_t TXAllgCls::GetFelder(const std::int32_t& Aktion, std::vector<core::TEXTORA_VAR>& FelderV3)
{
    const std::int32_t a = Aktion;
    std::int16_t count = 0;
    // Each number must equal the entries its block writes below. Too small a number makes at()
    // throw, too large a one leaves default entries at the end. An Aktion of 0x2 counts 17 for its
    // own group and 25 for the parties, 42 in all, and the vector gets 43 elements.
    if (a & 0x1) addCount(count, 16);
    if (a & 0x10) addCount(count, 40);
    if (a & 0x2) addCount(count, 17);
    if (a & 0x4) addCount(count, 19);
    if (a & 0x8) addCount(count, 20);
    if (a & kMaskeParteien) addCount(count, 25);
    if (a & 0x80) addCount(count, 17);
    // This size comes from the address store, not from a constant. It has to agree with the array
    // InitFreieDruckVars fills further down, less its unused element 0.
    if (a & 0x200) addCount(count, address::ADRV3Cls::AnzFreieDruckVars());
    if (a & kMaskeHoch) addCount(count, 5);
    // With no known bit set the function leaves before the assign, so FelderV3 keeps whatever the
    // caller had in it.
    if (count <= 0)
        return 0;

    FelderV3.assign(std::size_t(count) + 1, core::TEXTORA_VAR{});
    Schreiber w{FelderV3};
    // The bits 0x2, 0x4 and those of kMaskeHoch are all inside kMaskeParteien. Each block that
    // dereferences plv is therefore reached only when the object exists, and a new block that
    // reads the file must be added to this condition.
    const bool projektGruppen = (a & 0x10) || (a & kMaskeParteien);
    std::unique_ptr<ProjektPLV> plv;
    if (projektGruppen)
        plv = std::make_unique<ProjektPLV>();

    if (a & 0x1) {
        // -1 has all bits set, which makes these entries valid for every document type.
        const std::int32_t all = -1;
        w.add(7, R(24325), R(6445), core::gFirmenname, all);
        w.add(2, R(24330), R(16405), core::AktProjekt, all);
        w.add(3, R(24335), R(16410), "", all);
        w.add(4, R(24340), R(7170) + " 1", "", all);
        w.add(5, R(24345), R(7170) + " 2", "", all);
        w.add(6, R(24350), R(1590), "", all);
        w.add(8, R(24355), R(16415), base::Trim(core::glUsr), all);
        w.add(9, R(24360), R(16315), gInstallationsText, all);
        w.add(11, "{UserName}", R(34790), reg("UsrName"), all);
        // Gives ids 12 to 16 with the registry values UsrAdr1 to UsrAdr5.
        for (int i = 1; i <= 5; ++i)
            w.add(static_cast<std::int16_t>(12 + i - 1), "{UserAdr " + std::to_string(i) + "}",
                  R(34795) + " " + std::to_string(i), reg("UsrAdr" + std::to_string(i)), all);
        w.add(17, "{UserEMail}", R(34800), reg("UserEmail"), all);
        w.add(18, "{UserStandort}", R(34805), m_ADR->GetLänderCodeName(1, core::Länderkennung), all);
    }

    if (a & 0x10) {
        // Both arrays are used from index 1, so they have one element more than a count from 0
        // would need. chain[1] is the start pointer the read begins with.
        std::vector<std::int32_t> chain(22, 0);
        chain[1] = plv->zeiger(2, 342);
        std::vector<std::array<std::string, 2>> table(21);
        // A pointer below 1 gives empty rows without touching the .PLT.
        if (chain[1] >= 1)
            lv::ProjektInfoGetPut(1, chain, table);
        for (int i = 1; i <= 20; ++i) {
            const std::string nr = zweistellig(i);
            // Each row yields two neighbouring ids: row 1 gives 1500 and 1501, row 20 gives 1538
            // and 1539. Even ids take column 0 of the table, odd ids column 1.
            w.add(static_cast<std::int16_t>(1500 + 2 * (i - 1)), "{" + R(16310) + nr + R(24370) + "}",
                  R(24365) + " " + std::to_string(i), table[std::size_t(i)][0], 16);
            w.add(static_cast<std::int16_t>(1501 + 2 * (i - 1)), "{" + R(16310) + nr + R(11965) + "}",
                  R(24885) + " " + std::to_string(i), table[std::size_t(i)][1], 16);
        }
    }

    // Collects the requested document types among the party bits as the validity mask of the
    // shared fields. An Aktion of 0x6 gives 6. One high bit is enough to add the whole of
    // kMaskeHoch. The bits do not overlap, so adding them equals a bitwise or.
    std::int32_t partei = 0;
    if (a & kMaskeParteien) {
        if (a & 0x2) partei += 2;
        if (a & 0x4) partei += 4;
        if (a & kMaskeHoch) partei += kMaskeHoch;
        std::array<std::array<std::string, 8>, 3> bloecke;
        const char* const arten[3] = {"A", "R", "B"};
        // Without an open file the three blocks stay empty strings, and the fields below are still
        // written so that the count holds.
        if (plv->channel() > 0) {
            for (std::size_t b = 0; b < 3; ++b) {
                std::int32_t alt = 0, neu = 0;
                // The first call fetches the two pointers of a block, the second uses them to fill
                // its lines. They are reset to 0 for each block so that none inherits the pointers
                // of the one before.
                lv::AdrBlockZeigerGetPut(1, arten[b], plv->channel(), alt, neu);
                lv::AdrBlockGetPut(1, alt, neu, bloecke[b]);
            }
        }
        w.add(500, R(24375), R(16450), "", partei);
        w.add(527, R(24385), R(24380), "", partei);
        // Uses a plain format without the zero section of kGeldFormat, so the initial amount shows
        // as a visible zero, not as a blank.
        w.add(518, R(24390), R(16475), base::Format(Variant(0.0), "#,0.00"), partei);
        w.add(502, R(24395), R(3445), "", partei);
        struct Block {
            std::int16_t ids[7];
            std::int32_t names[7];
            std::int32_t prefix;
        };
        // The rows follow the order of arten, and within a row ids, names and desc share one
        // index. Moving an element in one list without the others would pair an id with the wrong
        // name or address line.
        const Block blocks[3] = {
            {{503, 504, 505, 506, 507, 538, 541}, {24400, 24405, 24410, 24415, 24420, 24421, 24422}, 3710},
            {{508, 509, 510, 511, 512, 539, 542}, {24425, 24430, 24435, 24440, 24445, 24446, 24447}, 3715},
            {{528, 529, 530, 531, 532, 540, 543}, {24455, 24460, 24465, 24470, 24475, 24476, 24477}, 24450},
        };
        for (std::size_t b = 0; b < 3; ++b) {
            const std::string p = R(blocks[b].prefix);
            const std::string desc[7] = {
                p + " 1 (" + R(1005) + " 1)", p + " 2 (" + R(1005) + " 2)", p + " 3 (" + R(3535) + ")",
                p + " 4 (" + R(3530) + ")",   p + " 5 (" + R(3540) + ")",   p + " 6 (" + R(1005) + " 3)",
                p + " 7 (" + R(15165) + ")"};
            for (std::size_t l = 0; l < 7; ++l) {
                const std::string& zeile = bloecke[b][l + 1];
                w.add(blocks[b].ids[l], R(blocks[b].names[l]), desc[l], l == 6 ? LandName(zeile) : zeile, partei);
            }
        }
    }

    if (a & 0x2) {
        const std::string b1001 = plv->text(16, 41, 1) == "B" ? std::string() : plv->betrag(16, 33);
        w.add(1005, R(24480), R(3450), plv->text(2, 202, 10), 2);
        w.add(1003, R(24485), R(16515), plv->text(2, 182, 10), 2);
        // Ids 516, 517, 501, 519 and 525 carry the combined mask partei, the remaining ones in
        // this block just 2. The 0x4 block uses the same five ids with amounts from record 8.
        w.add(516, R(24490), R(16465), plv->betrag(16, 208), partei);
        w.add(517, R(24495), R(16470), plv->betrag(16, 224), partei);
        w.add(501, R(24500), R(16455), plv->betrag(16, 232), partei);
        w.add(1002, R(24505), R(16510), plv->betrag(16, 216), 2);
        w.add(519, R(24510), R(11730), plv->betrag(16, 240), partei);
        w.add(525, R(24515), R(11735), plv->betrag(16, 324), partei);
        w.add(1001, R(24520), R(16505), b1001, 2);
        w.add(1004, "{PRJSTAND}", R(16520), plv->text(2, 192, 10), 2);
        w.add(1006, "{DRUCKTITEL}", R(6520), "", 2);
        w.add(1007, "{ABGABEDATUM}", R(26355), plv->text(6, 33, 10), 2);
        w.add(1008, "{ABGABEZEIT}", R(26360), plv->text(6, 43, 5), 2);
        w.add(1009, "{ABGABEORT}", R(18365), plv->text(6, 48, 30), 2);
        w.add(1010, "{ERÖFFNUNGSDATUM}", R(26365), plv->text(6, 78, 10), 2);
        w.add(1011, "{ERÖFFNUNGSZEIT}", R(26370), plv->text(6, 88, 5), 2);
        w.add(1012, "{ERÖFFNUNGSORT}", R(18367), plv->text(6, 93, 30), 2);
    }

    // The five invoice texts of steps 5 and 6.
    const auto rechnungsTexte = [&](std::int32_t valid) {
        // The 0x4 block calls this with 4, the high-bit block with its own mask. If both are
        // requested the five texts are written twice under different masks, which the count
        // covers: the 19 of the 0x4 group include five, and the high group adds five more.
        w.add(513, R(24565), R(11835), plv->text(8, 5, 20), valid);
        w.add(514, R(24570), R(11840), plv->text(8, 25, 20), valid);
        w.add(515, R(24575), R(16460), plv->text(8, 45, 50), valid);
        w.add(533, R(24585), R(24580), plv->text(9, 171, 12), valid);
        w.add(534, R(24595), R(24590), plv->text(9, 183, 12), valid);
    };

    if (a & 0x4) {
        w.add(516, R(24490), R(16465), plv->betrag(8, 179), partei);
        w.add(535, R(24530), R(16467), plv->betrag(9, 195), partei);
        w.add(501, R(24500), R(16455), plv->betrag(8, 171), partei);
        w.add(517, R(24495), R(16470), plv->betrag(8, 187), partei);
        w.add(519, R(24510), R(11730), plv->betrag(8, 195), partei);
        w.add(525, R(24515), R(11735), plv->betrag(8, 257), partei);
        w.add(520, R(24535), R(16480), plv->betrag(8, 211), 4);
        w.add(536, R(24540), R(16482), plv->betrag(9, 203), 4);
        w.add(523, R(24545), R(16495), plv->betrag(8, 227), 4);
        w.add(526, R(24550), R(11736), plv->betrag(8, 265), 4);
        w.add(521, R(24555), R(16485), plv->betrag(8, 219), 4);
        w.add(522, R(24560), R(16490), plv->betrag(8, 203), 4);
        rechnungsTexte(4);
        // These two have no value here, and the dynamic-binding attribute marks them as not fixed
        // by this call.
        w.add(524, R(24600), R(16500), "", 4, core::VT_DYNAMIC_BINDING);
        w.add(537, R(24605), R(16502), "", 4, core::VT_DYNAMIC_BINDING);
    }

    if (a & kMaskeHoch)
        rechnungsTexte(kMaskeHoch);

    if (a & 0x8) {
        // One attribute serves all 20 address fields: dynamic binding unless m_SBDruckAktiv is
        // set. The values are empty in both cases.
        const std::int32_t attr = m_SBDruckAktiv ? core::VT_NONE : core::VT_DYNAMIC_BINDING;
        const std::string an = " " + R(16420);
        const struct {
            std::int16_t id;
            std::int32_t name;
            std::string desc;
        } adr[20] = {
            {2000, 24610, R(5115) + an},
            {2001, 24615, R(6105) + an},
            {2002, 24620, R(16425) + an},
            {2003, 24625, R(5105) + an},
            {2004, 24630, "1." + R(1005) + an},
            {2005, 24635, "2. " + R(1005) + an},
            {2006, 24640, "3. " + R(1005) + an},
            {2007, 24645, R(3530) + an},
            {2008, 24650, R(3535) + an},
            {2025, 32170, R(31070)},
            {2009, 24655, R(5860) + an},
            {2010, 24660, R(5855) + an},
            {2011, 24665, "1. " + R(16430) + an},
            {2012, 24670, "2. " + R(16430) + an},
            {2013, 24675, R(16435) + an},
            {2017, 24685, R(24680)},
            {2018, 24695, R(24690)},
            {2024, 24696, "2. " + R(24690)},
            {2019, 24710, R(24700)},
            {2020, 24715, R(24705)},
        };
        // Entries are written in table order, which is not id order: 2025 stands between 2008 and
        // 2009, and 2024 between 2018 and 2019.
        for (const auto& r : adr)
            w.add(r.id, R(r.name), r.desc, "", 8, attr);
    }

    if (a & 0x200) {
        std::vector<core::TEXTORA_VAR> frei;
        address::ADRV3Cls::InitFreieDruckVars(frei);
        // The address store's array is indexed from 1, element 0 unused.
        for (std::size_t k = 1; k < frei.size(); ++k)
            FelderV3.at(++w.i) = frei[k];
    }

    if (a & 0x80) {
        // Descriptions step by 5 from 24720, but k = 10 and k = 11 share 24770 and differ by a
        // number. From k = 12 the sequence is therefore one step behind, from 24775 up to 24795 at
        // k = 16. The names have no such gap and run from 24800 to 24880.
        for (int k = 0; k <= 16; ++k) {
            std::string desc;
            if (k < 10)
                desc = R(24720 + 5 * k);
            else if (k == 10)
                desc = R(24770) + " 1";
            else if (k == 11)
                desc = R(24770) + " 2";
            else
                desc = R(24775 + 5 * (k - 12));
            w.add(static_cast<std::int16_t>(3000 + k), R(24800 + 5 * k), desc, "", 128);
        }
    }
    return count;
}

} // namespace documents
