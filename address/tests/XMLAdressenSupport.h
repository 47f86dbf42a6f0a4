// Shared by the XML exchange tests: a store with the country table, the
// template, a list grid of marked rows, a recorder of the progress display,
// and python3-lxml as the outside reader and writer of the files.
#pragma once

#include "AdressTestSupport.h"
#include "address/XMLAdressen.h"
#include "core/MainWindowLink.h"
#include "core/ValueHelpers.h"
#include "platform/base/Clock.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace xmltest {

using adrtest::run;

// Every element of the file as "path=text" (path from below the root, text
// of the element's own first text node), one line each, in document order,
// as lxml reads them.
inline std::string lxmlDump(const std::string& path)
{
    // Writes the script beside the XML file and runs it there. An element that has children prints
    // an empty value, so a container appears as "Adresse/Adressdaten=", while a leaf prints its
    // text. Carriage returns and line feeds become the visible characters \r and \n, because a raw
    // break inside a value would split one element over two lines and upset callers that compare
    // line by line.
    const std::string py =
        "import sys\n"
        "from lxml import etree\n"
        "root = etree.parse(sys.argv[1]).getroot()\n"
        "def walk(e, p):\n"
        "    for c in e:\n"
        "        q = p + '/' + c.tag if p else c.tag\n"
        "        t = (c.text or '') if len(c) == 0 else ''\n"
        "        sys.stdout.write(q + '=' + t.replace('\\r', '\\\\r').replace('\\n', '\\\\n') + '\\n')\n"
        "        walk(c, q)\n"
        "walk(root, '')\n";
    adrtest::writeFile(path + ".py", py);
    // Error output is merged into the result, so a file that does not parse shows its Python
    // message in the dump instead of leaving it merely empty.
    return run("/usr/bin/python3 '" + path + ".py' '" + path + "' 2>&1");
}

// Records each progress call as "a:w1:w2:k", in call order, so a test can compare the whole
// sequence; a step at row 10 with an empty text reads "2:10:0:".
struct Fortschritt : core::MainWindowLink {
    std::vector<std::string> calls;
    void StatusBar_Handler(int16_t a, int32_t w1, int32_t w2, const std::string& k) override
    {
        calls.push_back(std::to_string(a) + ":" + std::to_string(w1) + ":" + std::to_string(w2) + ":" + k);
    }
};

class XmlTest : public adrtest::AdressTest {
protected:
    void SetUp() override
    {
        AdressTest::SetUp();
        // Only AT and DE are known here, which lets a test use any other code as an unknown
        // country. The text is converted with toAnsi before it is written.
        adrtest::writeFile(dir + "ADR_Ländercodes.csv",
                           base::toAnsi("Code;Austria\r\nAT;Österreich\r\nDE;Deutschland\r\n"));
        core::glExpPf = dir;
        address::XMLVorlageInstallieren(dir);
        core::setMainWindowLink(&fortschritt);
    }
    void TearDown() override
    {
        // The link points at a member of this fixture, so it is cleared before the fixture goes
        // away.
        core::setMainWindowLink(nullptr);
        AdressTest::TearDown();
    }
    // Exports the records (numbers) into file; marks as given ("-1" marks).
    // Each row carries the record's match code and number, as the wizard's
    // selection fills them.
    void exportiere(const std::string& file, const std::vector<std::pair<std::string, std::int32_t>>& zeilen)
    {
        forms::Form host("Liste");
        grid::Spread ss(&host, "SS", {0, 0, 6000, 3000});
        ss.setMaxCols(8);
        ss.setMaxRows(std::int32_t(zeilen.size()));
        // The index is fetched before Ind() serves as the upper bound for the row numbers below.
        adr->GetIndexADR();
        for (std::size_t i = 0; i < zeilen.size(); ++i) {
            std::int32_t n = zeilen[i].second;
            ss.SetText(1, std::int32_t(i + 1), base::Variant(zeilen[i].first));
            ss.SetText(8, std::int32_t(i + 1), base::Variant(std::to_string(n)));
            // The first added address has number 3, so smaller numbers, and those above Ind(), get
            // no match code in column 2; column 8 still shows the number.
            if (n >= 3 && n <= adr->Ind()) {
                adr->GetADR(n);
                ss.SetText(2, std::int32_t(i + 1), base::Variant(adr->Nr()));
            }
        }
        // Both answers are set up first because XML_Export asks for the file and reports
        // completion within the one call.
        ui.answerFile(forms::DialogKind::Save, file);
        ui.answerMsgBox(forms::vbOK, "Export abgeschlossen");
        adr->XML_Export(ss);
    }
    // An address with every part the format carries.
    std::int32_t vollständig(const std::string& match)
    {
        add(match);
        std::string m = match;
        std::int32_t n = adr->SucheADR(m, 0);
        adr->GetADR(n);
        adr->setKdNr("K-1");
        adr->setAnr("Firma");
        // Sixteen characters on purpose: the export test expects only the first twelve back,
        // "ATU123456789".
        adr->setUIDNr("ATU123456789XYZW");
        adr->setNam1("Müller & Söhne <Bau>");
        adr->setNam2("  eingerückt");
        adr->setStr("Hauptstraße 1");
        adr->setPf("Postfach 7");
        adr->setPLZ("1010");
        adr->setOrt("Wien");
        adr->setLndKen("AT");
        adr->setTel1("+43 1 234");
        adr->setEmail("office@example.at");
        adr->setWww("www.example.at");
        adr->setExpOutL(1);
        adr->setImpOutL(0);
        adr->setAdrArt(2);
        adr->setBaNa("Bank");
        adr->setBlz("12000");
        adr->setKtn("0123");
        adr->setS1t(14);
        adr->setS1p(2.5);
        adr->setS2t(30);
        adr->setS2p(3);
        adr->setZA("UE");
        adr->setKuKa("A");
        adr->setReMatch("RECHNUNG");
        adr->setMtgNr("M7");
        adr->setKoStNr("K9");
        adr->setHerold("H1");
        adr->setLiefNr("L-22");
        adr->setBon(3);
        adr->setFGr(120000);
        adr->setQKen(-1);
        adr->setKdSeit("15.03.2020");
        adr->DimAnmTxtPtr();
        adr->setAnmTxt("Zeile 1\r\nZeile 2   ");
        // Entries 1 and 3 are filled and 2 stays empty. The export closes this gap: two Branche
        // elements, with ZeilenNr 1 for number 10 and ZeilenNr 2 for number 30.
        std::vector<std::string> bra(61);
        bra[1] = "10";
        bra[3] = "30";
        adr->DimAdrBraPtr();
        adr->PutAdrBra(bra);
        adr->DimAnspPers();
        adr->setApNam1(1, "Huber");
        adr->setApAbt(1, "Einkauf");
        adr->setApSex(1, "m");
        // What apAnmTxt leaves in z is then stored on person 1 by setApzAnm, which ties "mag
        // Kaffee" to that person, so setApzAnm has to follow both calls.
        std::int32_t z = 0;
        std::string t;
        adr->apAnmTxt(1, z, t);
        t = "mag Kaffee";
        adr->apAnmTxt(2, z, t);
        adr->setApzAnm(1, z);
        adr->setApNam1(2, "Maier");
        // Expected in the file as day number 1; person 1 has no birth date and is expected as 0.
        adr->setApGDat(2, "02.01.1980");
        adr->PutAnspPers();
        // Row 2 is left empty between two filled rows. Unlike the branches, the gap is kept: the
        // export gives three weiterenAdresse elements, the second with an empty MATCH.
        address::Tabelle<2> w(51);
        adr->GetwAdr(w);
        w[1] = {"", "B1", "Lager"};
        w[3] = {"", "B3", "Büro"};
        adr->PutwAdr(w);
        std::int16_t k = 0;
        adr->GetKont(k);
        adr->setKoDat(1, "01.02.2024");
        // Stored as seconds since midnight: 10 * 3600 + 30 * 60 = 37800.
        adr->setKoZeit(1, "10:30");
        adr->setKoArt(1, 2);
        adr->setKoThem(1, "Termin");
        adr->setKoStat(1, 1);
        adr->PutKont();
        adr->PutADR();
        return n;
    }
    void branchen()
    {
        // Row 0 is unused. Number 20 is not given to the full address, so its second branch finds
        // "Elektriker" only if the name is looked up by number 30, not by position.
        address::Tabelle<3> b(4);
        b[1] = {"", "10", "Baumeister", ""};
        b[2] = {"", "20", "Zimmerer", ""};
        b[3] = {"", "30", "Elektriker", ""};
        adr->PutBRA(b);
    }
    Fortschritt fortschritt;
};

} // namespace xmltest
