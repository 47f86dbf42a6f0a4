// An outside reader, written in Python from the byte layouts alone, reads a
// store that the address class wrote: the records in match-code order and
// every chain with its kind, sequence and owner.
#include "AdressTestSupport.h"

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

using adrtest::AdressTest;

namespace {

using adrtest::run;

// "MATCH kind=1,2 kind=3" per line -> match -> kind -> blocks.
std::map<std::string, std::map<std::string, std::string>> parse(const std::string& text)
{
    std::map<std::string, std::map<std::string, std::string>> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        std::istringstream words(line);
        std::string match, part;
        words >> match;
        auto& kinds = out[match];
        while (words >> part) {
            const auto eq = part.find('=');
            kinds[part.substr(0, eq)] += (kinds[part.substr(0, eq)].empty() ? "" : ",") + part.substr(eq + 1);
        }
    }
    return out;
}

} // namespace

TEST_F(AdressTest, AnOutsideReaderReadsTheStoreAsWritten)
{
    auto& a = open();
    for (const char* m : {"WEBER", "ADLER", "MÜLLER", "BAUER"}) {
        add(m, std::string("Firma ") + m);
        a.DimAnmTxtPtr();
        a.setAnmTxt(std::string(500, 'n'));  // two blocks
        std::vector<std::string> bra(61);
        bra[1] = "12";
        a.DimAdrBraPtr();
        a.PutAdrBra(bra);
        a.DimAnspPers();
        a.setApNam2(1, "Huber");
        a.setApNam2(2, "Maier");
        std::int32_t note = 0;
        std::string text = "Notiz";
        a.apAnmTxt(1, note, text);
        text = "Notiz zu Maier";
        a.apAnmTxt(2, note, text);
        a.setApzAnm(2, note);
        a.PutAnspPers();
        std::int16_t n = 0;
        a.GetKont(n);
        a.setKoThem(1, "Anruf");
        a.PutKont();
        address::Tabelle<2> w(51);
        a.GetwAdr(w);
        w[1] = {"", "ADLER", "Partner"};
        a.PutwAdr(w);
        std::string ids = "id-" + std::string(m);
        a.OutlookID(2, ids);
        a.PutADR();
    }
    std::string q = "WEBER", z = "KOPIE";
    add("KOPIE");
    a.CopyADR(q, z);
    a.CloseADR();
    const std::string out = run("python3 " + std::string(CUSTRA_SOURCE_DIR) + "/address/tests/data/adressen_lesen.py " +
                                dir + " 2>" + dir + "leser.err");
    EXPECT_EQ(out.find("FEHLER"), std::string::npos) << out;
    EXPECT_EQ(adrtest::readFile(dir + "leser.err").find("Traceback"), std::string::npos)
        << adrtest::readFile(dir + "leser.err");
    const auto store = parse(out);
    // Records in match-code order: the reader checks the order itself.
    ASSERT_EQ(store.size(), 5u) << out;  // one line per address
    for (const char* m : {"ADLER", "BAUER", "MÜLLER", "WEBER", "KOPIE"}) {
        SCOPED_TRACE(m);
        ASSERT_TRUE(store.count(m)) << out;
        const auto& k = store.at(m);
        for (const char* kind : {"T", "b", "A", "a", "K", "W"})
            EXPECT_TRUE(k.count(kind)) << kind;
        EXPECT_EQ(std::count(k.at("T").begin(), k.at("T").end(), ','), 1);  // two note blocks
    }
    EXPECT_FALSE(store.at("KOPIE").count("s"));  // a copy has no Outlook ids
    EXPECT_TRUE(store.at("WEBER").count("s"));
    // The copy shares no block with its source.
    std::set<std::string> source;
    for (const auto& [kind, blocks] : store.at("WEBER")) {
        std::istringstream in(blocks);
        for (std::string b; std::getline(in, b, ',');)
            source.insert(b);
    }
    for (const auto& [kind, blocks] : store.at("KOPIE")) {
        std::istringstream in(blocks);
        for (std::string b; std::getline(in, b, ',');)
            EXPECT_FALSE(source.count(b)) << kind << " block " << b;
    }
}
