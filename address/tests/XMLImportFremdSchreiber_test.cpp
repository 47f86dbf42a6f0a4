// The XML import of address updates while another workstation adds the
// addresses that its first, middle or last entries update, just as the
// import reaches them: every entry is stored and listed as updated.
#include "FremderSchreiber.h"
#include "XMLAdressenSupport.h"

namespace {

// The progress of the import: at call number beiAufruf (its start and its
// steps of ten addresses counted together from 1) the writer adds anzahl
// addresses Z... behind every other.
struct Einfuegend : core::MainWindowLink {
    adrtest::FremderSchreiber* schreiber = nullptr;
    int anzahl = 0, beiAufruf = 0, aufrufe = 0;
    bool fehler = false;
    void StatusBar_Handler(int16_t art, int32_t, int32_t, const std::string&) override
    {
        if ((art == 1 || art == 2) && ++aufrufe == beiAufruf)
            fehler |= !schreiber->einfügen("Z", anzahl, "");
    }
};

class XmlImportFremdTest : public xmltest::XmlTest {};

TEST_F(XmlImportFremdTest, EntriesUpdatingAddressesAnotherWorkstationAddedMeanwhileAreStored)
{
    open();
    for (int i = 0; i < 100; ++i)
        add("T" + std::to_string(1000 + i), "alt");
    adr->CloseADR();
    adr.reset();
    adrtest::FremderSchreiber schreiber(dir);
    ASSERT_TRUE(schreiber.läuft());
    Einfuegend status;
    status.schreiber = &schreiber;
    int zNächste = 10000;
    for (const adrtest::ImportFall& fall : adrtest::importFälle()) {
        SCOPED_TRACE(fall.titel());
        const std::vector<std::string> codes = fall.codes(zNächste);
        zNächste += fall.anzahl;
        const std::size_t ab = fall.ab;
        const int anzahl = fall.anzahl;
        const bool neue = fall.neue;
        const std::string name = "Lauf " + std::to_string(zNächste);
        std::string inhalt;
        for (const std::string& m : codes)
            inhalt += "<Adresse><Adressdaten><MATCH>" + m + "</MATCH><Nam1>" + name +
                      "</Nam1></Adressdaten></Adresse>\n";
        const std::string f = dir + "ein.xml";
        adrtest::writeFile(f, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Adressen Version=\"4.00\">\n" +
                                  inhalt + "</Adressen>\n");
        // This program has counted before the other adds.
        open();
        status.anzahl = anzahl;
        status.aufrufe = 0;
        status.beiAufruf = int(ab) / 10 + 2;  // the step just before entry ab
        core::setMainWindowLink(&status);
        address::XMLImportListen l;
        EXPECT_TRUE(adr->XML_ImportLauf(f, true, neue, false, l));
        core::setMainWindowLink(&fortschritt);
        EXPECT_FALSE(status.fehler);
        EXPECT_GE(status.aufrufe, status.beiAufruf);
        std::string erwartet;
        for (const std::string& m : codes)
            erwartet += m + "</>";
        EXPECT_EQ(l.aktualisiert, erwartet);
        EXPECT_EQ(l.neu, "");
        EXPECT_TRUE(l.ausgelassen.empty());
        adr->GetIndexADR();
        EXPECT_EQ(adr->Ind(), 2 + 100 + zNächste - 10000);  // none made twice
        for (const std::string& m : codes) {
            ASSERT_GT(adr->GetADRvonMatch(m, 0), 0);
            EXPECT_EQ(base::RTrim(adr->Nr()), m);
            EXPECT_EQ(adr->Nam1(), name) << m;
        }
        adr->CloseADR();
        adr.reset();
    }
    EXPECT_EQ(schreiber.beenden(), "");
}

} // namespace
