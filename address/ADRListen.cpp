// The wizard's address lists and labels (layouts in ADRListen.h).
#include "address/ADRListen.h"

#include "address/ADREtiketten.h"
#include "address/ADRV3Cls.h"
#include "address/DruckSpalten_p.h"
#include "core/Settings.h"
#include "core/TextoraVar.h"
#include "platform/base/Error.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/grid/Spread.h"
#include "printing/DruckEinrichtung.h"
#include "printing/DruckZeilen.h"
#include "printing/Legendenwerte.h"
#include "printserver/PrevoraCls.h"
#include "textserver/TextoraProxy.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace address {

using namespace prevora;

namespace {

std::string tr(std::string_view s) { return base::Trim(s); }

} // namespace

ADRListenDruck::ADRListenDruck(ADRV3Cls& adr, grid::Spread& SS) : adr_(adr), ss_(SS) {}

ADRListenDruck::~ADRListenDruck() = default;

// Prints one column entry. With lf false the line stays open for the next column, so the last
// entry of a line has to pass true. With right alignment x is the right edge. Needs the pp_ that
// start or DruckeEtiketten creates.
void ADRListenDruck::text(std::int32_t x, const std::string& t, bool lf, PREVORA_AUSRICHTUNG a)
{
    pp_->text(x, t, a, lf, -1, TT_NONE, "");
}

// Sets up a new print server for a run and prints the selection criteria at the top. On false no
// document is open, and the callers return without EndDoc.
bool ADRListenDruck::start(const std::string& titel, const std::string& layout, const std::string& ausrichtung,
                           double groesse, bool quer, bool kopfAusLayout)
{
    pp_ = PrevoraCls::create();
    PrevoraCls& pp = *pp_;
    pp.setLegendenHöhe(0);
    // 0 lets the print server take the height of the loaded header layout.
    if (kopfAusLayout) pp.setKopfHöhe(0);
    if (quer) pp.setMinDruckBreite(2550);
    // The legend keys and the project designation are globals that an earlier print may have
    // filled, so they are emptied before the settings and the header are built from them.
    printing::gLegKey.clear();
    // The lists show no project designation in their header.
    printing::glProjBez1.clear();
    printing::SetDruckEinstellungen(pp, true);
    std::string t1 = titel, t2, lay = layout, firma, kopf = " ", p1, p2;
    printing::SetDruckKopf(pp, t1, t2, lay, firma, kopf, p1, p2, PP_STANDARD_FUSS);
    // StartDoc gets a copy, so modus keeps its value for the next run.
    PREVORA_PREVIEWMODE m = modus;
    if (!pp.StartDoc(m, 1, titel, ausrichtung, TYPE_NORMAL)) return false;
    pp.Font(core::glPPFont, groesse, false, false, false);
    DruckeAuswahlkriterien();
    return true;
}

// Prints one line per criterion that is filled in. The two from-to pairs appear as soon as one end
// is set, so a range with only an upper limit still shows.
void ADRListenDruck::DruckeAuswahlkriterien()
{
    if (!optionen.kriterien || !pp_) return;
    auto& s = lang::Sprache();
    const auto& k = kriterien.Im;
    auto r = [](const std::string& t) { return base::RTrim(t); };
    pp_->Font(std::nullopt, std::nullopt, true);
    text(0, "Auswahlkriterien:", true);
    pp_->Font(std::nullopt, std::nullopt, false);
    if (!r(k[0]).empty() || !r(k[1]).empty())
        text(0, s.ResP(6475) + " : " + r(k[0]) + " " + s.ResP(2615) + " " + r(k[1]), true);
    if (!r(k[2]).empty()) text(0, s.ResP(200) + " : " + r(k[2]), true);
    if (!r(k[3]).empty()) text(0, s.ResP(3485) + " : " + r(k[3]), true);
    if (!r(k[4]).empty() || !r(k[5]).empty())
        text(0, s.ResP(6480) + " : " + r(k[4]) + " " + s.ResP(2615) + " " + r(k[5]), true);
    if (!r(k[6]).empty()) text(0, s.ResP(175) + " : " + r(k[6]), true);
    if (!r(k[7]).empty()) text(0, s.ResP(2120) + " : " + r(k[7]), true);
    if (!r(k[8]).empty()) text(0, s.ResP(3495) + " : " + r(k[8]) + "   " + adr_.GetBrBez(r(k[8])), true);
    pp_->lf(2);
}

// Tells whether the row is to be printed and, if so, leaves adr_ on its address for the caller to
// read. A row counts as marked when column 1 holds the number -1. Without gruppen an unmarked row
// returns at once, vorige stays untouched and no page break is made here.
bool ADRListenDruck::zeileLesen(std::int32_t row, bool gruppen, std::string& vorige)
{
    double markWert = 0;
    const bool markiert = base::parseLocaleNumber(ss_.cellText(1, row), markWert) && markWert == -1;
    // By the row's match code, found again as the file holds it now: the
    // record number the selection noted names another address once another
    // workstation inserted or deleted since.
    if (!gruppen) return markiert && adr_.LeseADRvonMatch(ss_.cellText(2, row)) > 0;
    // Lists with groups read every row: a match code not found reads the
    // first address, whose group then takes part in the group rule.
    const bool gefunden = adr_.LeseADRvonMatch(ss_.cellText(2, row)) > 0;
    if (!gefunden) adr_.GetADRvonMatch("", 1);
    // The group is the first character of the address number. With the option set, "A100" followed
    // by "B200" starts a new page; the first row never does, because vorige is still empty.
    // Otherwise only the space left on the page is checked.
    const std::string gruppe = base::Left(adr_.Nr(), 1);
    if (optionen.umbruch && !vorige.empty() && vorige != gruppe)
        pp_->NewPage(TYPE_NORMAL, false);
    else
        pp_->PruefeUmbruch(100);
    vorige = gruppe;
    return markiert && gefunden;
}

// Starts a new page unless the given number of lines still fits. Line height depends on the
// current font, so set the font before calling. With a height of 42, three lines need 126: 130
// left is enough, 100 is not. Within an entry the new page first repeats the entry's heading
// through kopf_; the start of an entry passes false, because its own heading follows anyway.
void ADRListenDruck::zusammen(std::int32_t zeilen, bool imEintrag)
{
    PrevoraCls& pp = *pp_;
    // The sample text has an umlaut and a descender and so spans the full height of a line. The
    // height is rounded first and multiplied afterwards.
    const std::int32_t bedarf = static_cast<std::int32_t>(std::lround(pp.TextHeight("Äg"))) * zeilen;
    if (pp.NettoDruckHöhe() - pp.CurrentY(DRUCK_BEREICH_NORMAL) >= bedarf)
        return;
    pp.NewPage(TYPE_NORMAL, false);
    if (imEintrag && kopf_)
        kopf_();
}

void ADRListenDruck::trennlinie()
{
    // At the very foot of the body the rule is left out: the next entry
    // starts a new page anyway, and the rule would stand in the footer.
    if (pp_->NettoDruckHöhe() - pp_->CurrentY(DRUCK_BEREICH_NORMAL) < 20)
        return;
    pp_->Style(bsSolid, psDot, 0);
    pp_->VAbst(10);
    // The position is read after the first gap, so the rule lies 10 below the last line and 10
    // above what follows. Those two gaps make up the 20 tested above.
    const std::int32_t y = pp_->CurrentY(DRUCK_BEREICH_NORMAL);
    pp_->DrawLine(0, y, pp_->NettoDruckBreite(), y, DRUCK_BEREICH_NORMAL);
    pp_->VAbst(10);
}

// Joins salutation and both names, each fitted to its own width, so that one long part cannot use
// up the room of the others. The outer trim removes the blank left in front when the salutation is
// empty.
std::string ADRListenDruck::ansprechName(std::int32_t i)
{
    return tr(tr(printing::AufBreite(*pp_, adr_.apAnr(i), 290)) + " " + tr(printing::AufBreite(*pp_, adr_.apNam1(i), 580)) + " " +
              tr(printing::AufBreite(*pp_, adr_.apNam2(i), 580)));
}

// Prints one page or more per marked address. False means that the document could not be started;
// a run cancelled by the user still ends its document and returns true.
bool ADRListenDruck::DruckeStammblatt()
{
    auto& s = lang::Sprache();
    if (!start(s.ResP(6430), "Standard_02", "H", 10, false)) return false;
    PrevoraCls& pp = *pp_;
    // The label ends at 250 and its value starts at 300 on the same line. The line is printed for
    // an empty value too, so the fields keep their places from sheet to sheet.
    auto feld = [&](std::int32_t nr, const std::string& wert) {
        text(250, s.ResP(nr) + ":", false, AUSRICHTUNG_RECHTS);
        text(300, wert, true);
    };
    auto wert = [&](const std::string& w) { text(300, w, true); };
    // A label without line feed: the first entry printed after it shares its line.
    auto marke = [&](std::int32_t nr) { text(250, s.ResP(nr) + ":", false, AUSRICHTUNG_RECHTS); };
    bool erste = true;
    // Only fills the parameter; without groups zeileLesen does not use it.
    std::string keine;
    for (std::int32_t row = 1; row <= ss_.MaxRows(); ++row) {
        if (pp.Abgebrochen()) break;
        if (!zeileLesen(row, false, keine)) continue;
        // The break stands before every sheet but the first, so no empty page follows the last
        // one.
        if (!erste) pp.NewPage(TYPE_NORMAL, false);
        erste = false;
        // The heading for continuation pages holds its own copies of number and name, but reaches
        // feld and pp by reference. It is therefore valid only while this method runs, and is
        // cleared before the end.
        kopf_ = [&, nr = adr_.Nr(), name = adr_.Nam1()] {
            pp.Font(std::nullopt, std::nullopt, true);
            feld(3480, nr);
            pp.Font(std::nullopt, std::nullopt, false);
            feld(200, name);
            pp.VAbst(10);
        };
        pp.Font(std::nullopt, std::nullopt, true);
        feld(3480, adr_.Nr());
        pp.Font(std::nullopt, std::nullopt, false);
        feld(6435, adr_.Anr());
        feld(200, adr_.Nam1());
        wert(adr_.Nam2());
        wert(adr_.Nam3());
        pp.VAbst(10);
        feld(2105, adr_.Str());
        feld(2110, adr_.pf());
        const std::string land = tr(adr_.LndKen());
        // With a country code the town line reads like "A-1010 Wien" and the country's name
        // follows in capitals. Without one both the prefix and the country line are left out.
        if (land.empty()) {
            feld(2115, adr_.PLZ() + " " + adr_.Ort());
        } else {
            feld(2115, adr_.LndKen() + "-" + adr_.PLZ() + " " + adr_.Ort());
            wert(base::UCase(adr_.GetLänderCodeName(2, adr_.LndKen())));
        }
        pp.VAbst(10);
        feld(2120, adr_.Tel1());
        wert(adr_.Tel2());
        feld(2125, adr_.Fax());
        feld(6440, adr_.Email());
        feld(6445, adr_.www());
        // From here to the end of the sheet the smaller size applies, also to the line heights
        // that zusammen measures. The end of the loop sets 10 again for the next address.
        pp.Font(std::nullopt, 8.0);
        if (optionen.anmerkungen) {
            pp.VAbst(10);
            marke(1200);
            pp.setIndentLeft(300);
            pp.setIndentRight(400);
            // The note wraps between its indents, line by line on the page.
            const std::vector<std::string> zeilen = AbsatzZeilen(pp, adr_.AnmTxt(), pp.NettoDruckBreite() - 300 - 400);
            for (std::size_t k = 0; k < zeilen.size(); ++k) {
                // The first line shares its line with the label, so a page break is considered
                // only from the second one on.
                if (k > 0)
                    zusammen(1);
                wert(zeilen[k]);
            }
            // The indents are settings of the print server and would otherwise stay in force for
            // everything printed after the note.
            pp.setIndentLeft(0);
            pp.setIndentRight(0);
            pp.VAbst(10);
        }
        if (optionen.branchen) {
            // Index 0 is unused, which leaves slots 1 to 60.
            Tabelle<2> bra(61);
            std::int16_t n = 0;
            adr_.GetAdrBra(bra, n);
            if (n > 0) {
                pp.VAbst(10);
                marke(6450);
                // The count covers the slots that hold a number.
                std::int16_t gedruckt = 0;
                // Filled slots may have gaps between them, so n cannot serve as the last index.
                // The loop skips empty slots and stops once n entries are printed.
                for (std::size_t i = 1; i < bra.size() && gedruckt < n; ++i) {
                    if (tr(bra[i][1]).empty()) continue;
                    zusammen(1);
                    text(300, tr(bra[i][1]));
                    text(450, bra[i][2], true);
                    ++gedruckt;
                }
            }
        }
        if (optionen.ansprech) {
            std::int16_t n = 0;
            adr_.GetAnspPers(n);
            if (n > 0) {
                pp.VAbst(10);
                marke(2129);
                for (std::int32_t i = 1; i <= n; ++i) {
                    const std::string fkt = tr(adr_.apFkt(i)), abt = tr(adr_.apAbt(i)), gdat = tr(adr_.apGDat(i));
                    const std::string t1 = tr(adr_.apTel1(i)), t2 = tr(adr_.apTel2(i));
                    const std::string hob = tr(adr_.apHob(i)), kenn = tr(adr_.apKenn(i));
                    // Counts the lines this person will take, so that the block is not split: one
                    // for the name and one for each optional line, a true condition adding 1. With
                    // a function and a phone number only, that is 3. The conditions must match
                    // those of the prints below.
                    zusammen(1 + !(fkt.empty() && abt.empty() && gdat.empty()) + !(t1.empty() && t2.empty()) +
                             !tr(adr_.apEmail(i)).empty() + !tr(adr_.apFax(i)).empty() +
                             !(hob.empty() && kenn.empty()));
                    text(300, ansprechName(i));
                    text(pp.NettoDruckBreite(), adr_.apSex(i), true, AUSRICHTUNG_RECHTS);
                    if (!fkt.empty() || !abt.empty() || !gdat.empty()) {
                        text(300, fkt);
                        text(800, abt);
                        text(1100, gdat, true);
                    }
                    if (!t1.empty() || !t2.empty()) {
                        text(300, t1);
                        text(1000, t2, true);
                    }
                    if (!tr(adr_.apEmail(i)).empty()) text(300, tr(adr_.apEmail(i)), true);
                    if (!tr(adr_.apFax(i)).empty()) text(300, tr(adr_.apFax(i)), true);
                    if (!hob.empty() || !kenn.empty()) {
                        text(300, hob);
                        text(1000, kenn, true);
                    }
                    pp.VAbst(15);
                }
            }
        }
        if (optionen.weitere) {
            Tabelle<2> w(std::size_t(ADRV3Cls::pAnzWAdr()) + 1);
            adr_.GetwAdr(w);
            // The first slot decides: if it is empty, the whole section is left out.
            if (!tr(w[1][1]).empty()) {
                pp.VAbst(10);
                marke(6455);
                // At most 30 further addresses are printed, even if the table has more slots.
                for (std::size_t i = 1; i <= 30 && i < w.size(); ++i) {
                    const std::string m = tr(w[i][1]);
                    if (m.empty()) continue;
                    std::vector<std::string> bez(4);
                    adr_.wAdrBez(m, bez);
                    zusammen(1);
                    text(300, printing::AufBreite(pp, m, 250));
                    text(510, printing::AufBreite(pp, bez[1], 700));
                    text(1220, printing::AufBreite(pp, bez[2], 150));
                    text(1350, printing::AufBreite(pp, bez[3], 400), true);
                }
            }
        }
        pp.Font(std::nullopt, 10.0);
    }
    // The heading refers to locals of this method and must not outlive it.
    kopf_ = nullptr;
    pp.EndDoc();
    if (quickPrint) pp.BringToTop(true);
    return true;
}

// Prints the marked addresses as a compact list in two or three lines each. Unmarked rows pass
// through zeileLesen as well, since they count for the groups.
bool ADRListenDruck::DruckeAdressliste()
{
    auto& s = lang::Sprache();
    if (!start(s.ResP(1000), "", "H", 10, false)) return false;
    PrevoraCls& pp = *pp_;
    std::string vorige;
    for (std::int32_t row = 1; row <= ss_.MaxRows(); ++row) {
        if (pp.Abgebrochen()) break;
        if (!zeileLesen(row, true, vorige)) continue;
        // The two or three lines and the rule below them stay together.
        zusammen(tr(adr_.Nam3()).empty() ? 3 : 4, false);
        text(0, adr_.Nr());
        text(250, printing::AufBreite(pp, adr_.Nam1(), 780));
        text(1050, printing::AufBreite(pp, adr_.Str(), 710), true);
        text(250, printing::AufBreite(pp, adr_.Nam2(), 780));
        if (tr(adr_.LndKen()).empty())
            text(1050, printing::AufBreite(pp, adr_.PLZ() + " " + adr_.Ort(), 710), true);
        else
            text(1050, adr_.LndKen() + "-" + adr_.PLZ() + " " + adr_.Ort(), true);
        if (!tr(adr_.Nam3()).empty()) text(250, printing::AufBreite(pp, tr(adr_.Nam3()), 780), true);
        trennlinie();
    }
    pp.EndDoc();
    return true;
}

// Prints the landscape phone list: up to three lines per address, then its contact persons if that
// option is set. Lines without content are left out.
bool ADRListenDruck::DruckeTelefonliste()
{
    auto& s = lang::Sprache();
    if (!start(s.ResP(6460), "Standard_03", "Q", 8, true)) return false;
    PrevoraCls& pp = *pp_;
    const std::string tel = s.ResP(6465) + ":", fax = s.ResP(2415) + ":", mail = s.ResP(6440) + ":";
    std::string vorige;
    for (std::int32_t row = 1; row <= ss_.MaxRows(); ++row) {
        if (pp.Abgebrochen()) break;
        if (!zeileLesen(row, true, vorige)) continue;
        const std::string plz = tr(adr_.LndKen()).empty() ? tr(adr_.PLZ()) : adr_.LndKen() + "-" + adr_.PLZ();
        const std::string nam2 = tr(adr_.Nam2()), ort = tr(adr_.Ort()), tel2 = tr(adr_.Tel2());
        const std::string nam3 = tr(adr_.Nam3()), faxNr = tr(adr_.Fax());
        // These two flags decide both how much room is reserved and which lines are printed, so
        // the two cannot drift apart.
        const bool zweite = !nam2.empty() || !plz.empty() || !ort.empty() || !tel2.empty();
        const bool dritte = !nam3.empty() || !faxNr.empty();
        // The address's own lines stay together; the heading of its rest
        // on a further page is its first two columns.
        zusammen(1 + zweite + dritte, false);
        // Set only after the room for the address is secured. Number and fitted name are copied,
        // so the heading stays right for this address while its contact persons run on to further
        // pages.
        kopf_ = [this, nr = adr_.Nr(), name = printing::AufBreite(pp, adr_.Nam1(), 750)] {
            text(0, nr);
            text(225, name, true);
            pp_->VAbst(10);
        };
        text(0, adr_.Nr());
        text(225, printing::AufBreite(pp, adr_.Nam1(), 750));
        text(1000, printing::AufBreite(pp, adr_.Str(), 750));
        text(1800, tel);
        text(1870, printing::AufBreite(pp, adr_.Tel1(), 680), true);
        if (zweite) {
            text(225, printing::AufBreite(pp, nam2, 750));
            text(1000, printing::AufBreite(pp, plz + " " + ort, 750));
            text(1870, printing::AufBreite(pp, tel2, 680), true);
        }
        if (dritte) {
            text(225, printing::AufBreite(pp, nam3, 780));
            text(1800, fax);
            text(1870, printing::AufBreite(pp, faxNr, 680), true);
        }
        std::int16_t n = 0;
        // Without the option n stays 0 and the section below is skipped.
        if (optionen.ansprech) adr_.GetAnspPers(n);
        if (n > 0) {
            pp.VAbst(10);
            for (std::int32_t i = 1; i <= n; ++i) {
                // E-mail and second phone number share a line, so either of them calls for it.
                const bool mailZeile = !tr(adr_.apEmail(i)).empty() || !tr(adr_.apTel2(i)).empty();
                const bool faxZeile = !tr(adr_.apFax(i)).empty();
                zusammen(1 + mailZeile + faxZeile);
                text(225, ansprechName(i));
                text(1725, adr_.apSex(i), false, AUSRICHTUNG_RECHTS);
                text(1800, tel);
                if (!tr(adr_.apTel1(i)).empty())
                    text(1870, printing::AufBreite(pp, adr_.apTel1(i), 680), true);
                else
                    pp.lf(1);
                if (mailZeile) {
                    text(225, mail);
                    // The address after its label: at 315, or further right
                    // where the label in this font is wider than 9 mm.
                    const auto hinter = static_cast<std::int32_t>(std::ceil(225 + pp.TextWidth(mail + " ")));
                    text(std::max<std::int32_t>(315, hinter), adr_.apEmail(i));
                    text(1870, printing::AufBreite(pp, adr_.apTel2(i), 680), true);
                }
                if (faxZeile) {
                    text(1800, fax);
                    text(1870, printing::AufBreite(pp, adr_.apFax(i), 670), true);
                }
            }
        }
        trennlinie();
    }
    kopf_ = nullptr;
    pp.EndDoc();
    return true;
}

// Sets up its own print server instead of using start: labels have no header, legend, footer or
// list of criteria, and device and margins come from the label settings.
bool ADRListenDruck::DruckeEtiketten()
{
    auto& s = lang::Sprache();
    const EtikettenEinstellungen e = EtikettenLesen();
    printing::gLegKey.clear();
    pp_ = PrevoraCls::create();
    PrevoraCls& pp = *pp_;
    printing::SetDruckFuss(pp, PP_KEIN_FUSS);
    pp.setDevice(e.drucker);
    pp.setLinkerRand(EtikettZehntelmm(e.links));
    pp.setObererRand(EtikettZehntelmm(e.oben));
    pp.setKopfHöhe(0);
    pp.setLegendenHöhe(0);
    pp.setFussHöhe(0);
    // The page stays the label printer's own paper: the label is the net
    // area at the margins, its width the net width.
    pp.setMinDruckBreite(EtikettZehntelmm(e.breite));
    PREVORA_PREVIEWMODE m = modus;
    if (!pp.StartDoc(m, 1, s.ResP(6470), "H", TYPE_NORMAL)) return false;
    pp.Font(core::glPPFont, 10.0, false, false, false);
    // One label a page: the break goes before every label but the first, so
    // the last label's page ends the document without an empty one after it.
    bool erstes = true;
    for (std::int32_t row = 1; row <= ss_.MaxRows(); ++row) {
        if (pp.Abgebrochen()) break;
        std::string keine;
        if (!zeileLesen(row, false, keine)) continue;
        if (!erstes) pp.NewPage(TYPE_NORMAL, false);
        erstes = false;
        // The lines are printed without a test for empty fields, so the street and town keep their
        // place on the label unless a contact person adds a line.
        text(0, adr_.Anr(), true);
        text(0, adr_.Nam1(), true);
        text(0, adr_.Nam2(), true);
        std::int16_t n = 0;
        adr_.GetAnspPers(n);
        // Only the first contact person goes on the label.
        if (n >= 1) {
            pp.Font(std::nullopt, std::nullopt, true);
            text(0, tr(tr(adr_.apAnr(1)) + " " + tr(adr_.apNam1(1)) + " " + tr(adr_.apNam2(1))), true);
            pp.Font(std::nullopt, std::nullopt, false);
        }
        pp.lf(1);
        text(0, adr_.pf(), true);
        text(0, adr_.Str(), true);
        // The town is the last line and needs no line feed; the next label begins with a page
        // break.
        text(0, adr_.PLZ() + " " + adr_.Ort());
    }
    pp.EndDoc();
    return true;
}

// Prints the user's own template once per marked address. The text server loads the template, its
// fields are filled for each row, and the resulting RTF goes to the print server.
bool ADRListenDruck::DruckeFreieListe()
{
    using base::Variant;
    using com::Value;
    // The server ends with the run, whatever way the run ends.
    struct Server {
        std::shared_ptr<textserver::proxy::TextoraCls> tx = std::make_shared<textserver::proxy::TextoraCls>();
        // Runs on every exit, also when start returns false or a call raises an error. The error
        // of a failed Quit is caught here because an exception leaving a destructor would end the
        // program.
        ~Server()
        {
            try {
                tx->method("Quit", {Value(Variant(false)), Value(Variant(true))});
            } catch (const base::RuntimeError&) {
                // A server that has gone already needs no quitting.
            }
        }
    } server;
    textserver::proxy::TextoraCls& tx = *server.tx;
    std::vector<core::TEXTORA_VAR> vars;
    ADRV3Cls::InitFreieDruckVars(vars);
    // The variables are registered before the template is loaded. Element 0 is skipped, as the
    // list counts from 1.
    for (std::size_t i = 1; i < vars.size(); ++i) {
        const core::TEXTORA_VAR& v = vars[i];
        tx.method("AddInsertableVar", {Value(Variant::arrayOf({Variant(v.nId), Variant(v.nType), Variant(v.nAttribs),
                                                               Variant(v.strVarName), Variant(v.strDescription),
                                                               Variant(v.strValue), Variant(v.lValidDocTypes)}))});
    }
    tx.method("InsertableVarsFreeExtra");
    tx.let("UseDocTemplate", Value(Variant(false)));
    tx.method("NewDoc", {Value(Variant(false)), Value(Variant(true))});
    tx.method("LoadDocument", {Value(Variant(freieVorlage)), Value(Variant(std::int32_t(3))), Value(Variant(true))});
    tx.let("FieldMode", Value(Variant(std::int32_t(2))));
    // Title and page format come from the template, so it must be loaded before start opens the
    // print document. A page 2100 wide and 2970 high gives portrait.
    const std::string titel = base::CStr(tx.get("DocTitle"));
    const std::int32_t hoehe = base::CLng(tx.get("PageHeight")), breite = base::CLng(tx.get("PageWidth"));
    // A page narrower than high is portrait; a square one counts as landscape.
    const bool hoch = breite < hoehe;
    if (!start(titel, hoch ? "Standard_02" : "Standard_02a", hoch ? "H" : "Q", 8, !hoch, true)) return false;
    PrevoraCls& pp = *pp_;
    // Sets one field by its number. The values stay in the text server from row to row, so every
    // field has to be set again for each address, even to an empty text.
    const auto setze = [&](std::int16_t id, const std::string& wert) {
        tx.let("VarValue", Value(Variant(wert)), {Value(Variant(std::int32_t(id)))});
    };
    std::string vorige;
    for (std::int32_t row = 1; row <= ss_.MaxRows(); ++row) {
        if (pp.Abgebrochen()) break;
        if (!zeileLesen(row, true, vorige)) continue;
        setze(2000, adr_.Nr());
        setze(2003, adr_.Anr());
        setze(2004, adr_.Nam1());
        setze(2005, adr_.Nam2());
        setze(2006, adr_.Nam3());
        setze(2007, adr_.Str());
        setze(2008, adr_.pf());
        setze(2009, adr_.Kenn_PLZ());
        setze(2010, adr_.Ort());
        setze(2011, adr_.Tel1());
        setze(2012, adr_.Tel2());
        setze(2013, adr_.Fax());
        setze(2014, adr_.Email());
        setze(2015, adr_.www());
        setze(2016, adr_.AnmTxt());
        // Three contact-person fields; those the address lacks are emptied
        // so that no name of the previous address stays.
        std::int16_t anzahl = 0;
        adr_.GetAnspPers(anzahl);
        for (std::int32_t i = 1; i <= 3; ++i) {
            std::string name;
            if (i <= anzahl)
                name = tr(tr(adr_.apAnr(i)) + " " + tr(adr_.apNam1(i)) + " " + tr(adr_.apNam2(i)));
            // The three persons go into fields 2021 to 2023.
            setze(static_cast<std::int16_t>(2020 + i), name);
        }
        const std::string land = adr_.LndKen();
        // An empty code gives an empty text without a lookup, which also clears the country of the
        // previous address.
        setze(2025, tr(land).empty() ? std::string() : adr_.GetLänderCodeName(2, land));
        // The new values have to be brought into the document before its RTF is fetched, or the
        // text would still show the previous address.
        tx.method("UpdateFieldValues");
        pp.TextRTF(0, base::CStr(tx.get("SelRTFText")));
    }
    pp.EndDoc();
    return true;
}

} // namespace address
