// The import of an address XML file (tree in ADRV3Xml.cpp) and its printed
// protocol. The file is read twice: first whole, so that a file broken
// anywhere is refused before anything is written, then address by address
// into the store (from the same open file, by the parser's events). An existing address is stored completely before the next
// one is read. A new address has its chains written at once, and its
// record is held back until many are waiting (or the run ends): then they
// are added to the master file in one pass, so that an import in any order
// moves the file's records a few times instead of once per address. A
// reader sees each address old or new, never half; there is no transaction
// over the file.
#include "address/ADRV3Cls.h"

#include "address/ADRV3Cls_p.h"
#include "address/XMLAdressen.h"
#include "address/XMLAdressen_p.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/DB_Schreibsitzung.h"
#include "core/DB_Speichersperre.h"
#include "core/MainWindowLink.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "platform/xml/Xml.h"
#include "printing/DruckEinrichtung.h"
#include "printing/Legendenwerte.h"
#include "printserver/PrevoraCls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <unordered_map>

namespace address {

std::size_t xmlImportVormerkung = (std::size_t(32) << 20) / ADRSatzLaenge;

namespace {

constexpr const char* kImportTitel = "XML Import von Adressdaten";
// The addresses whose chains one write session of the block file collects.
constexpr std::size_t kAdressenJeSitzung = 256;
constexpr const char* kTrenner = "</>";

core::SatzPuffer puffer(std::string& s) { return {s.data(), s.size()}; }

// A whole number of the file: a text that is no number in the user's
// format, or one beyond the field's range, gives 0.
template <class T>
T ganzzahl(const std::string& text)
{
    double v = 0;
    if (!base::parseLocaleNumber(text, v) || !std::isfinite(v))
        return 0;
    v = base::roundHalfEven(v);
    if (v < double(std::numeric_limits<T>::min()) || v > double(std::numeric_limits<T>::max()))
        return 0;
    return T(v);
}

double dezimal(const std::string& text)
{
    double v = 0;
    if (!base::parseLocaleNumber(text, v) || !std::isfinite(v))
        return 0;
    return v;
}

// KundeSeit: a date text to its day number; no date, and a day number
// above 20000, give 0.
std::int32_t kundeSeitTag(const std::string& text)
{
    std::int32_t tag = 0;
    try {
        tag = core::G_Datum2Num(base::Variant(text));
    } catch (const base::RuntimeError& e) {
        if (e.number() != 6)
            throw;
        return 0;  // a real date beyond the range of day numbers
    }
    return tag > 20000 ? 0 : tag;
}

std::string großTrim(const std::string& s) { return base::UCase(base::Trim(s)); }

std::int16_t outlookFlag(const std::string& text)
{
    const std::string t = großTrim(text);
    return (t.empty() || t == "0" || t == "FALSE") ? 0 : 1;
}

// The match-code check: Nr becomes the trimmed, upper-cased text unless a
// character of the field is outside the allowed set; an empty or overlong
// text leaves Nr as it was.
bool matchErlaubt(unsigned char c)
{
    static const std::string erlaubt =
        "1234567890qwertzuiopasdfghjklyxcvbnmQWERTZUIOPASDFGHJKLYXCVBNM+*.-/ ";
    return erlaubt.find(char(c)) != std::string::npos;
}

// An element's children in document order, elements only.
template <class F>
void fürElemente(const xml::Node& n, F&& f)
{
    for (const xml::Node& c : n.children)
        if (c.type == xml::NodeType::Element)
            f(c);
}

} // namespace

bool ADRV3Cls::XML_ImportLauf(const std::string& strQuelldatei, bool intFlag1, bool intFlag2, bool intFlag3,
                              XMLImportListen& listen)
{
    listen = XMLImportListen{};
    struct Zeiger {
        ~Zeiger() { forms::Screen().setMousePointer(forms::vbDefault); }
    } zeiger;
    forms::Screen().setMousePointer(forms::vbHourglass);

    // 1. The whole file must be readable before anything is written. The
    // reader is left open on the file checked.
    xml::Reader reader;
    long anzahlKinder = 0;
    xml::ParseError fehler;
    if (!xml::checkFile(strQuelldatei, reader, anzahlKinder, fehler)) {
        XMLLadeFehlerZeigen(fehler);
        return false;
    }
    // 2. The header: exactly one attribute, Version "3.00" or "4.00".
    const auto& attr = reader.prolog().rootAttributes;
    if (attr.size() != 1 || attr[0].first != "Version" || (attr[0].second != "3.00" && attr[0].second != "4.00")) {
        forms::MsgBox("Üngültige XML-Datei - der Import kann nicht durchgeführt werden!",
                      forms::vbExclamation | forms::vbOKOnly, std::string(kImportTitel));
        core::StatusBar_Handler(3, 0, 0, "");  // the end steps
        return false;
    }
    const bool v4 = attr[0].second == "4.00";
    // A store opened read-only takes nothing: said before anything is written.
    if (fileReadOnly_) {
        forms::MsgBox("Die Adressdateien sind schreibgeschützt - der Import kann nicht durchgeführt werden!",
                      forms::vbExclamation | forms::vbOKOnly, std::string(kImportTitel));
        core::StatusBar_Handler(3, 0, 0, "");
        return false;
    }

    // 3. Progress over the root's child nodes.
    struct Fortschritt {
        ~Fortschritt() { core::StatusBar_Handler(3, 0, 0, ""); }
    } fortschritt;
    core::StatusBar_Handler(1, 0, std::int32_t(anzahlKinder - 1), "Adressen werden importiert");

    // 4. The branch directory and the numbers it knows.
    Tabelle<3> branchen;
    GetBRA(branchen);
    std::string bekannt = "|";
    for (std::size_t i = 1; i < branchen.size(); ++i)
        bekannt += base::RTrim(branchen[i][1]) + "|";

    // The chains of the addresses go into the block file through a write
    // session, a few writes for many addresses; it is completed before any
    // record that points into it is written, and after a bounded number of
    // addresses, since it keeps other writers of the block file waiting.
    std::optional<core::DB_Schreibsitzung> kettenSitzung;
    std::size_t adressenInSitzung = 0;

    // New addresses whose chains are written and whose records wait to be
    // added in one pass; found again by their match code.
    // The waiting records lie one after another in neueSätze, each
    // ADRSatzLaenge bytes: one growing string instead of a string of its
    // own for each among the import's other allocations.
    // An address to update that another workstation deleted meanwhile is
    // not stored; the protocol names it, so that no row goes missing
    // without a word.
    const auto gelöscht = [&](const std::string& code) {
        listen.ausgelassen.push_back(code + ": von einem anderen Arbeitsplatz gelöscht, nicht aktualisiert");
    };
    std::string neueSätze;
    std::vector<std::string> neueCodes;
    std::unordered_map<std::string, std::size_t> vorgemerkt;
    // The waiting records whose chains have reached the file.
    std::size_t kettenDa = 0;
    const auto kettenAbschliessen = [&] {
        adressenInSitzung = 0;
        if (!kettenSitzung)
            return;
        struct Ende {
            std::optional<core::DB_Schreibsitzung>& sitzung;
            ~Ende() { sitzung.reset(); }  // ended also when the writes fail
        } ende{kettenSitzung};
        try {
            kettenSitzung->Abschliessen();
        } catch (...) {
            // Nothing of the session reached the file (a full disk): the
            // waiting records that point into it are not added.
            for (std::size_t k = kettenDa; k < neueCodes.size(); ++k)
                vorgemerkt.erase(neueCodes[k]);
            neueCodes.resize(kettenDa);
            neueSätze.resize(kettenDa * ADRSatzLaenge);
            throw;
        }
        kettenDa = neueCodes.size();
    };
    const std::function<void()> neueEinfügen = [&] {
        kettenAbschliessen();  // the records point into the chains
        if (neueSätze.empty())
            return;
        std::vector<std::string> sätze(neueCodes.size()), codes;
        for (std::size_t k = 0; k < sätze.size(); ++k)
            sätze[k].assign(neueSätze, k * ADRSatzLaenge, ADRSatzLaenge);
        neueSätze.clear();
        codes.swap(neueCodes);
        vorgemerkt.clear();
        kettenDa = 0;
        std::vector<bool> drin;
        {
            core::DB_Speichersperre sperre(adrKan_);
            core::DB_AddNewSortiert(adrDatei_, core::SatzartADR, adrKan_, sätze, drin, ind_);
        }
        for (std::size_t k = 0; k < sätze.size(); ++k) {
            if (drin[k])
                continue;
            // Another user added it meanwhile (the engine has said so): it
            // exists, so the update flag decides.
            const std::string eintrag = codes[k] + kTrenner;
            for (std::size_t at = listen.neu.find(eintrag); at != std::string::npos;
                 at = listen.neu.find(eintrag, at + 1))
                if (at == 0 || listen.neu.compare(at - 3, 3, kTrenner) == 0) {
                    listen.neu.erase(at, eintrag.size());
                    break;
                }
            if (!intFlag1)
                continue;
            core::DB_Speichersperre sperre(adrKan_);
            std::string such = codes[k];
            const std::int32_t n = SucheADR(such, 0);
            if (n >= ADRErsterSatz) {
                core::DB_PutSatz(adrKan_, n, ADRSatzLaenge, sätze[k]);
                listen.aktualisiert += eintrag;
            } else {
                gelöscht(codes[k]);
            }
        }
    };
    // Should the run leave by an error, what was read before it is stored,
    // as each address before it would have been; the first error is the
    // one reported.
    struct Nachtrag {
        const std::function<void()>& einfügen;
        int fehler = std::uncaught_exceptions();
        ~Nachtrag()
        {
            if (std::uncaught_exceptions() > fehler)
                try {
                    einfügen();
                } catch (...) {
                }
        }
    };
    Nachtrag nachtrag{neueEinfügen};
    xml::Node adresse;
    // The per-address tables, emptied for each address; their strings keep
    // their room from one address to the next.
    std::string notiz;
    std::vector<std::string> slots(11), personNotiz(101), kontaktNotiz(101);
    Tabelle<2> wAdr(51);
    const auto leeren = [](auto& tabelle) {
        for (auto& zeile : tabelle) {
            if constexpr (std::is_same_v<std::decay_t<decltype(zeile)>, std::string>)
                zeile.clear();
            else
                for (std::string& feld : zeile)
                    feld.clear();
        }
    };
    const std::string leer = leererSatz();
    for (long i = 0; reader.next(adresse); ++i) {
        // 5.1 Per-address state: a reset record, no chains, empty tables.
        satz_.assign(leer);  // into the record's own room
        notiz.clear();
        leeren(slots);
        // The reset record has no chains: the tables are emptied as reading
        // its chains would leave them, without reading.
        DimAnspPers();
        std::int32_t anzPersonen = 0;
        leeren(personNotiz);
        leeren(wAdr);
        kontakteLeeren();
        if (koBlockNr_)
            koBlockNr_->assign(102, 0);
        else
            koBlockNr_.emplace(102, 0);
        std::int32_t anzKontakte = 0;
        leeren(kontaktNotiz);
        if (i % 10 == 0) {
            core::StatusBar_Handler(2, std::int32_t(i), 0, "");
            forms::DoEvents();
        }
        const auto setze = [&](const ADRFeld& f, const xml::Node& e) { setText(f, e.text()); };

        // 5.2 The sections.
        if (const xml::Node* s = adresse.child("Adressdaten")) {
            fürElemente(*s, [&](const xml::Node& e) {
                const std::string& name = e.name;
                if (name == "MATCH") {
                    const std::string t = e.text();
                    const std::string ansi = base::toAnsi(t);
                    if (!ansi.empty() && ansi.size() <= 10) {
                        setText(feld::Nr, base::UCase(base::Trim(t)));
                        const std::string nr = base::toAnsi(this->text(feld::Nr));
                        for (std::size_t p = 0; p < ansi.size(); ++p)
                            if (p >= nr.size() || !matchErlaubt(static_cast<unsigned char>(nr[p]))) {
                                setText(feld::Nr, "");
                                break;
                            }
                    }
                    if (base::Trim(textGetrimmt(feld::Nr)).empty())
                        listen.ungültig += t + kTrenner;
                } else if (name == "KdNr") {
                    setze(feld::KdNr, e);
                } else if (name == "Anr") {
                    setze(feld::Anr, e);
                } else if (name == "UIDNr") {
                    setze(feld::UIDNr1, e);
                } else if (name == "Nam1") {
                    setze(feld::Nam1, e);
                } else if (name == "Nam2") {
                    setze(feld::Nam2, e);
                } else if (name == "Nam3") {
                    setze(feld::Nam3, e);
                } else if (name == "STr") {
                    setze(feld::Str, e);
                } else if (name == "pf") {
                    setze(feld::pf, e);
                } else if (name == "PLZ") {
                    setze(feld::PLZ, e);
                } else if (name == "Ort") {
                    setze(feld::Ort, e);
                } else if (name == "Tel1") {
                    setze(feld::Tel1, e);
                } else if (name == "Tel2") {
                    setze(feld::Tel2, e);
                } else if (name == "Fax") {
                    setze(feld::Fax, e);
                } else if (name == "Email") {
                    setze(feld::Email, e);
                } else if (name == "www") {
                    setze(feld::www, e);
                } else if (v4 && name == "LandID") {
                    const std::string code = großTrim(e.text());
                    if (!GetLänderCodeName(1, code).empty())
                        setText(feld::LndKen, code);
                } else if (v4 && name == "OutlookExp") {
                    core::SF_PutI16(puffer(satz_), offExpOutL, outlookFlag(e.text()));
                } else if (v4 && name == "OutlookSync") {
                    core::SF_PutI16(puffer(satz_), offImpOutL, outlookFlag(e.text()));
                } else if (v4 && name == "AdressArt") {
                    const std::string t = großTrim(e.text());
                    core::SF_PutI16(puffer(satz_), offAdrArt, t == "1" ? 1 : t == "2" ? 2 : 0);
                }
            });
        }
        if (const xml::Node* s = adresse.child("Anmerkungen")) {
            fürElemente(*s, [&](const xml::Node& e) {
                if (e.name == "Text") {
                    notiz = e.text();
                } else if (e.name == "Bankverbindung") {
                    fürElemente(e, [&](const xml::Node& b) {
                        if (b.name == "BaNa")
                            setze(feld::BaNa, b);
                        else if (b.name == "Blz")
                            setze(feld::Blz, b);
                        else if (b.name == "Ktn")
                            setze(feld::Ktn, b);
                    });
                } else if (e.name == "Zahlungsbedingungen") {
                    fürElemente(e, [&](const xml::Node& z) {
                        const std::size_t stufe = z.name == "s1" ? 1 : z.name == "s2" ? 2 : z.name == "s3" ? 3 : 0;
                        if (stufe > 0) {
                            const std::size_t offT[] = {0, offS1t, offS2t, offS3t};
                            const std::size_t offP[] = {0, offS1p, offS2p, offS3p};
                            fürElemente(z, [&](const xml::Node& tp) {
                                if (tp.name == "t")
                                    core::SF_PutI16(puffer(satz_), offT[stufe], ganzzahl<std::int16_t>(tp.text()));
                                else if (tp.name == "p")
                                    core::SF_PutF64(puffer(satz_), offP[stufe], dezimal(tp.text()));
                            });
                        } else if (z.name == "ZA") {
                            setze(feld::ZA, z);
                        } else if (z.name == "KuKa") {
                            setze(feld::KuKa, z);
                        } else if (z.name == "ReMatch") {
                            setze(feld::ReMatch, z);
                        } else if (v4 && z.name == "MitgliedsNr") {
                            setze(feld::MtgNr, z);
                        } else if (v4 && z.name == "KostenstellenNr") {
                            setze(feld::KoStNr, z);
                        }
                    });
                }
            });
        }
        if (const xml::Node* s = adresse.child("Branchen")) {
            fürElemente(*s, [&](const xml::Node& e) {
                if (e.name == "Branche") {
                    // A missing child is empty: row 0, no number, no name.
                    std::string zeile, nummer, bezeichnung;
                    fürElemente(e, [&](const xml::Node& b) {
                        if (b.name == "ZeilenNr")
                            zeile = b.text();
                        else if (b.name == "Nummer")
                            nummer = b.text();
                        else if (b.name == "Bezeichnung")
                            bezeichnung = b.text();
                    });
                    if (intFlag3 && bekannt.find("|" + nummer + "|") == std::string::npos) {
                        branchen.push_back({"", nummer, bezeichnung, ""});
                        bekannt += nummer + "|";
                        listen.branchen += nummer + kTrenner;
                    }
                    const std::int16_t row = ganzzahl<std::int16_t>(zeile);
                    if (row >= 1 && row <= 10)
                        slots[std::size_t(row)] = nummer;
                } else if (e.name == "Qualitaetsmerkmale") {
                    fürElemente(e, [&](const xml::Node& q) {
                        if (q.name == "Herold")
                            setze(feld::Herold, q);
                        else if (q.name == "KSV")
                            setze(feld::KSV, q);
                        else if (q.name == "FBNr")
                            setze(feld::FBNr, q);
                        else if (q.name == "LiefNr")
                            setze(feld::LiefNr, q);
                        else if (q.name == "Bon")
                            core::SF_PutI16(puffer(satz_), offBon, ganzzahl<std::int16_t>(q.text()));
                        else if (q.name == "QKen")
                            core::SF_PutI16(puffer(satz_), offQKen, ganzzahl<std::int16_t>(q.text()));
                        else if (q.name == "FGr")
                            core::SF_PutI32(puffer(satz_), offFGr, ganzzahl<std::int32_t>(q.text()));
                        else if (v4 && q.name == "KundeSeit")
                            core::SF_PutI32(puffer(satz_), offKdSeit, kundeSeitTag(q.text()));
                    });
                }
            });
        }
        const std::string match = textGetrimmt(feld::Nr);
        if (const xml::Node* s = adresse.child("Ansprechpersonen")) {
            fürElemente(*s, [&](const xml::Node& e) {
                if (e.name != "Ansprechperson")
                    return;
                if (anzPersonen == pAnzAnspPers()) {
                    listen.ausgelassen.push_back(match + ": Ansprechperson " + std::to_string(anzPersonen + 1) + " ...");
                    ++anzPersonen;
                    return;
                }
                if (anzPersonen > pAnzAnspPers())
                    return;
                const std::int32_t k = ++anzPersonen;
                std::string& p = person(k);
                fürElemente(e, [&](const xml::Node& f) {
                    const auto put = [&](const ADRFeld& fd) { core::SF_PutText(puffer(p), fd.offset, fd.breite, f.text()); };
                    const std::string& nm = f.name;
                    if (nm == "AnPe_Anr") put(person::apAnr);
                    else if (nm == "AnPe_Nam1") put(person::apNam1);
                    else if (nm == "AnPe_Nam2") put(person::apNam2);
                    else if (nm == "AnPe_Fkt") put(person::apFkt);
                    else if (nm == "AnPe_AbT") put(person::apAbt);
                    else if (nm == "AnPe_GDat") core::SF_PutI32(puffer(p), person::offGDat, ganzzahl<std::int32_t>(f.text()));
                    else if (nm == "AnPe_Tel1") put(person::apTel1);
                    else if (nm == "AnPe_Tel2") put(person::apTel2);
                    else if (nm == "AnPe_Email") put(person::apEmail);
                    else if (nm == "AnPe_Fax") put(person::apFax);
                    else if (nm == "AnPe_Sex") put(person::apSex);
                    else if (nm == "AnPe_Hob") put(person::apHob);
                    else if (nm == "AnPe_Kenn") put(person::apKenn);
                    else if (nm == "AnPe_Text") personNotiz[std::size_t(k)] = f.text();
                });
            });
        }
        if (const xml::Node* s = adresse.child("weiterenAdressen")) {
            fürElemente(*s, [&](const xml::Node& e) {
                if (e.name != "weiterenAdresse")
                    return;
                // A missing ZeilenNr is row 0, which is read and not stored.
                std::string zeile, wMatch, wText;
                bool hatMatch = false, hatText = false;
                fürElemente(e, [&](const xml::Node& f) {
                    if (f.name == "ZeilenNr") {
                        zeile = f.text();
                    } else if (f.name == "MATCH") {
                        wMatch = f.text();
                        hatMatch = true;
                    } else if (f.name == "Anmerkung") {
                        wText = f.text();
                        hatText = true;
                    }
                });
                const std::int32_t row = ganzzahl<std::int32_t>(zeile);
                if (row >= 1 && row <= 50) {
                    if (hatMatch)
                        wAdr[std::size_t(row)][1] = wMatch;
                    if (hatText)
                        wAdr[std::size_t(row)][2] = wText;
                } else if (row != 0) {
                    listen.ausgelassen.push_back(match + ": weitere Adresse in Zeile " + zeile);
                }
            });
        }
        if (const xml::Node* s = adresse.child("Kontakte")) {
            fürElemente(*s, [&](const xml::Node& e) {
                if (e.name != "Kontakt")
                    return;
                if (anzKontakte == pAnzKont()) {
                    listen.ausgelassen.push_back(match + ": Kontakt " + std::to_string(anzKontakte + 1) + " ...");
                    ++anzKontakte;
                    return;
                }
                if (anzKontakte > pAnzKont())
                    return;
                const std::int32_t k = ++anzKontakte;
                std::string& b = kontakt(k);
                fürElemente(e, [&](const xml::Node& f) {
                    const auto put = [&](const ADRFeld& fd) { core::SF_PutText(puffer(b), fd.offset, fd.breite, f.text()); };
                    const auto i32 = [&](std::size_t o) { core::SF_PutI32(puffer(b), o, ganzzahl<std::int32_t>(f.text())); };
                    const auto i16 = [&](std::size_t o) { core::SF_PutI16(puffer(b), o, ganzzahl<std::int16_t>(f.text())); };
                    const std::string& nm = f.name;
                    if (nm == "Dat") i32(kontakt::offDat);
                    else if (nm == "Zeit") i32(kontakt::offZeit);
                    else if (nm == "nxtD") i32(kontakt::offNxtD);
                    else if (nm == "nxtZ") i32(kontakt::offNxtZ);
                    else if (nm == "Art") i16(kontakt::offArt);
                    else if (nm == "nxtArt") i16(kontakt::offNxtArt);
                    else if (nm == "Stat") i16(kontakt::offStat);
                    else if (nm == "Them") put(kontakt::koThem);
                    else if (nm == "Ansp") put(kontakt::koAnsp);
                    else if (nm == "Wer") put(kontakt::koWer);
                    else if (nm == "nxtAnsp") put(kontakt::konxtAnsp);
                    else if (nm == "Anmerkung") kontaktNotiz[std::size_t(k)] = f.text();
                });
            });
        }
        anzPersonen = std::min<std::int32_t>(anzPersonen, pAnzAnspPers());
        anzKontakte = std::min<std::int32_t>(anzKontakte, pAnzKont());

        // 5.3 The store step.
        const std::string code = textGetrimmt(feld::Nr);
        if (base::Trim(code).empty())
            continue;
        const auto wartend = vorgemerkt.find(code);
        std::int32_t satzNr = 0;
        if (wartend == vorgemerkt.end()) {
            // Up to the count the file holds now: an address another
            // workstation added since is updated, not taken for a new one.
            std::string nr = code;
            satzNr = AdrSatzNrvonMatch(nr);
        }
        if (wartend != vorgemerkt.end() || satzNr > 0) {
            if (!intFlag1)
                continue;
            if (wartend != vorgemerkt.end())
                listen.aktualisiert += code + kTrenner;
        } else {
            if (!intFlag2)
                continue;
            listen.neu += code + kTrenner;
        }
        // Every chain is written as a new chain.
        if (!kettenSitzung)
            kettenSitzung.emplace(adfKan_);
        DimAnmTxtPtr();
        setAnmTxt(notiz);
        DimAdrBraPtr();
        PutAdrBra(slots);
        for (std::int32_t k = 1; k <= anzPersonen; ++k) {
            std::int32_t z = 0;
            apAnmBlockNr_.emplace(1002, 0);
            apAnmTxt(2, z, personNotiz[std::size_t(k)]);
            setApzAnm(k, z);
        }
        wAdrBlockNr_.emplace(52, 0);
        PutwAdr(wAdr);
        for (std::int32_t k = 1; k <= anzKontakte; ++k) {
            std::int32_t z = 0;
            koAnmBlockNr_.emplace(1002, 0);
            KoAnmTxt(2, z, kontaktNotiz[std::size_t(k)]);
            setKozAnm(k, z);
        }
        if (anzKontakte > 0)
            PutKont();
        PutAnspPers();
        if (++adressenInSitzung >= kAdressenJeSitzung)
            kettenAbschliessen();
        if (wartend != vorgemerkt.end()) {
            neueSätze.replace(wartend->second * ADRSatzLaenge, ADRSatzLaenge, satz_);  // added again: the later one wins
            kettenDa = std::min(kettenDa, wartend->second);  // it points into the session now
        } else if (satzNr == 0) {
            vorgemerkt.emplace(code, neueCodes.size());
            neueSätze += satz_;
            neueCodes.push_back(code);
            if (neueCodes.size() >= std::max<std::size_t>(xmlImportVormerkung, std::size_t(std::max(ind_ - 2, 0)) / 4))
                neueEinfügen();
        } else {
            kettenAbschliessen();  // the record points into the chains
            // Found again under the store lock: another process's insert
            // since the search above has moved the record.
            core::DB_Speichersperre sperre(adrKan_);
            std::string such = code;
            satzNr = SucheADR(such, 0);
            if (satzNr >= ADRErsterSatz) {
                core::DB_PutSatz(adrKan_, satzNr, ADRSatzLaenge, satz_);
                listen.aktualisiert += code + kTrenner;
            } else {
                gelöscht(code);
            }
        }
    }
    neueEinfügen();
    if (reader.failed())
        base::raiseError(13, "XML_Import | " + strQuelldatei);  // changed since the check

    // 6. The directory, sorted by number, notes kept.
    if (intFlag3) {
        std::stable_sort(branchen.begin() + (branchen.empty() ? 0 : 1), branchen.end(),
                         [](const auto& a, const auto& b) { return base::toAnsi(a[1]) < base::toAnsi(b[1]); });
        braBlockNr_.clear();
        braVerz_.clear();
        PutBRA(branchen);
    }
    return true;
}

void ADRV3Cls::XML_Import(std::string& strQuelldatei, std::int16_t& intFlag1, std::int16_t& intFlag2,
                          std::int16_t& intFlag3)
{
    XMLImportListen listen;
    if (!XML_ImportLauf(strQuelldatei, intFlag1 != 0, intFlag2 != 0, intFlag3 != 0, listen))
        return;
    const std::int16_t antwort =
        forms::MsgBox("Der Adressimport abgeschlossen ist abgeschlossen. Möchten Sie ein Protokoll übder die "
                      "durchgeführten Tätigkeiten erhalten?",
                      forms::vbYesNo | forms::vbQuestion, std::string(kImportTitel));
    if (antwort != forms::vbYes)
        return;
    auto pp = prevora::PrevoraCls::create();
    XMLImportProtokoll(*pp, listen, prevora::PREV_MODE_BILDSCHIRM);
}

void XMLImportProtokoll(prevora::PrevoraCls& pp, const XMLImportListen& listen, prevora::PREVORA_PREVIEWMODE Vorschau)
{
    using namespace prevora;
    // The protocol has no project line; the user's setting comes back after it.
    struct Zurück {
        bool wert = core::glDrPrj;
        ~Zurück() { core::glDrPrj = wert; }
    } zurück;
    pp.setKopfHöhe(0);
    pp.setLegendenHöhe(0);
    printing::gLegKey.clear();
    core::glDrPrj = false;
    printing::SetDruckFuss(pp, PP_STANDARD_FUSS);
    printing::SetDruckEinstellungen(pp, true);
    if (!pp.StartDoc(Vorschau, 1, "Protokoll über durchgeführten XML-Adressimport", "H", prevora::TYPE_NORMAL)) {
        pp.EndDoc();
        return;
    }
    pp.Font(std::nullopt, 16.0, true);
    pp.text(0, "Protokoll über durchgeführten XML-Adressimport", AUSRICHTUNG_links, true, -1, TT_NONE);
    pp.HStrich(1, 0, 0, pp.NettoDruckBreite(), DRUCK_BEREICH_NORMAL);
    pp.lf();
    const std::pair<const char*, const std::string*> teile[] = {{"ungültige MATCH-Codes", &listen.ungültig},
                                                                  {"neue MATCH-Codes", &listen.neu},
                                                                  {"akutalisierte MATCH-Codes", &listen.aktualisiert},
                                                                  {"neue Branchen", &listen.branchen}};
    // Each line that would run into the footer starts a new page; a heading
    // keeps its first entries with it.
    constexpr std::int32_t kZeile = 50, kKopf = 150;
    for (const auto& [kopf, liste] : teile) {
        if (liste->empty())
            continue;
        pp.PruefeUmbruch(kKopf);
        pp.Font(std::nullopt, 14.0, true);
        pp.text(0, kopf, AUSRICHTUNG_links, true, -1, TT_NONE);
        pp.Font(std::nullopt, 10.0, false);
        std::size_t von = 0;
        while (von < liste->size()) {
            std::size_t bis = liste->find(kTrenner, von);
            if (bis == std::string::npos)
                bis = liste->size();
            pp.PruefeUmbruch(kZeile);
            pp.text(50, liste->substr(von, bis - von), AUSRICHTUNG_links, true, -1, TT_NONE);
            von = bis + 3;
        }
        pp.lf();
    }
    if (!listen.ausgelassen.empty()) {
        pp.PruefeUmbruch(kKopf);
        pp.Font(std::nullopt, 14.0, true);
        pp.text(0, "nicht übernommene Einträge", AUSRICHTUNG_links, true, -1, TT_NONE);
        pp.Font(std::nullopt, 10.0, false);
        for (const std::string& a : listen.ausgelassen) {
            pp.PruefeUmbruch(kZeile);
            pp.text(50, a, AUSRICHTUNG_links, true, -1, TT_NONE);
        }
        pp.lf();
    }
    pp.EndDoc();
}

} // namespace address
