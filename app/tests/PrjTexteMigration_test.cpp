// The migration of the five texts of version-300 plans into documents:
// plan and block files laid out by hand from their byte tables, a
// recording text server.
#include "app/PrjTexteMigration.h"

#include "core/DBKanal.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/files/FileNumbers.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Stands in for the text server and logs each call as one string, so a test can compare content
// and order together. It writes no file itself.
struct Aufnahme : app::TexteZiel {
    std::vector<std::string> schritte;
    void neuesDokument() override { schritte.push_back("neu"); }
    void setText(const std::string& t) override { schritte.push_back("text " + t); }
    // Only the file name is logged, because the folder differs from run to run.
    void speichern(const std::string& d) override { schritte.push_back("speichern " + fs::path(d).filename().string()); }
    void beenden() override { schritte.push_back("beenden"); }
};

std::string le32(std::int32_t v)
{
    std::string b(4, '\0');
    std::memcpy(b.data(), &v, 4);
    return b;
}
std::string le16(std::int16_t v)
{
    std::string b(2, '\0');
    std::memcpy(b.data(), &v, 2);
    return b;
}
// The 64-byte header of record 1: last record, first data record,
// version, record length, creation day, creator, reserve.
std::string kopf(std::int32_t letzter, std::int32_t erster, std::int16_t version, std::int16_t laenge)
{
    // The parts add up to 4 + 4 + 2 + 2 + 2 + 6 + 40 + 4 = 64 bytes; a changed field width would
    // shift everything behind it.
    return le32(letzter) + le32(erster) + le16(version) + le16(laenge) + le16(0) + std::string(6, ' ') +
           std::string(40, ' ') + std::string(4, '\0');
}
// One block of 128 bytes: count or previous block, next block, sequence
// number, kind letter (ANSI), owner key of 10 blanks, 107 text bytes.
std::string block(std::int32_t erstesFeld, std::int32_t naechster, std::int16_t folge, char art, std::string text)
{
    // Shorter text is padded with blanks and longer text is cut, so a block is 4 + 4 + 2 + 1 + 10
    // + 107 = 128 bytes whatever is passed.
    text.resize(107, ' ');
    return le32(erstesFeld) + le32(naechster) + le16(folge) + std::string(1, art) + std::string(10, ' ') + text;
}

class PrjTexte : public forms::FormsTest {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "prjtexte-XXXXXX").string();
        // The trailing slash matters: the paths below are built by plain concatenation, such as
        // dir + "P1.PSG".
        dir = std::string(mkdtemp(tmpl.data())) + "/";
        core::glAdrPf = dir;
        core::glStmPf = dir;
        core::AktProjekt = dir + "P1";
    }
    void TearDown() override
    {
        files::Close();
        // The channel table is global, so its entries go back to their defaults before the next
        // test.
        for (auto& k : core::DBKanal)
            k = core::DBKanalEintrag();
        core::AktProjekt.clear();
        fs::remove_all(dir);
        forms::FormsTest::TearDown();
    }
    // The plan file: header (21 records of 256 bytes, no data record) with
    // the anchors of records 2 and 3 at their 1-based positions.
    void plan(std::int16_t version, std::int32_t v, std::int32_t b, std::int32_t m, std::int32_t ae, std::int32_t n)
    {
        // The last record, 20, lies before the first data record, 21, which is how the header says
        // that there is no data.
        std::string f = kopf(20, 21, version, 256);
        f.resize(21 * 256, ' ');
        // Turns a 1-based record and position into an offset: record 3, position 107 is 2 * 256 +
        // 106 = 618. Exactly four bytes are replaced, so the file keeps its length.
        auto setzen = [&](int satz, int pos, std::int32_t wert) {
            f.replace(std::size_t(satz - 1) * 256 + std::size_t(pos - 1), 4, le32(wert));
        };
        setzen(2, 6, v);
        setzen(3, 107, b);
        setzen(3, 115, m);
        setzen(3, 119, ae);
        setzen(3, 168, n);
        std::ofstream(dir + "P1.PSG", std::ios::binary) << f;
    }
    // The block file: a two-block chain "V" at 2 and a one-block chain "Ä"
    // at 4.
    void bloecke()
    {
        const std::string lang(107, 'x');
        std::string f = kopf(4, 2, 400, 128);
        // The header fills a whole record, so block n starts at (n - 1) * 128.
        f.resize(128, ' ');
        // The seven characters of the RTF opening plus 100 x fill the 107 text bytes exactly, so
        // no padding falls between this block and the next. The first field holds the chain's
        // length, 2, and the next block is 3.
        f += block(2, 3, 1, 'V', "{\\rtf1 " + lang.substr(0, 100));
        // In a following block the first field points back, here to block 2, and next block 0 ends
        // the chain.
        f += block(2, 0, 2, 'V', "Ende}");
        // The kind letter is a single ANSI byte, 0xC4 for "Ä", whereas the source text would hold
        // two bytes in UTF-8.
        f += block(1, 0, 1, '\xC4', "{\\rtf1 Neu}");
        std::ofstream(dir + "P1.PSF", std::ios::binary) << f;
    }
    std::vector<std::string> dokumente()
    {
        // A missing folder gives an empty list, as the iterator would throw on it. The order of
        // the entries is unspecified, so compare lists of more than one name only after sorting.
        std::vector<std::string> out;
        if (fs::exists(dir + "P1.sgdocs/SiGe Dokumente"))
            for (auto& e : fs::directory_iterator(dir + "P1.sgdocs/SiGe Dokumente"))
                out.push_back(e.path().filename().string());
        return out;
    }
    std::string hidden()
    {
        // A missing file reads as an empty string, so comparing with "" also covers the case that
        // it was never written.
        std::ifstream in(dir + ".hidden");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string dir;
};

} // namespace

TEST_F(PrjTexte, FiveAnchorsTwoTextsBecomeTwoDocuments)
{
    // Anchors 2 and 4 start the two chains. Anchor 1 is the header record, before the first data
    // block 2, and yields no document, just like 0.
    plan(300, 2, 0, 1, 4, 0);
    bloecke();
    Aufnahme a;
    EXPECT_EQ(app::PrjTexteNachDokuVw(a), 2);
    // The two blocks of the first chain arrive as one text, without the blanks that pad the last
    // block. The server is ended once, after both documents.
    EXPECT_EQ(a.schritte, (std::vector<std::string>{"neu", "text {\\rtf1 " + std::string(100, 'x') + "Ende}",
                                                     "speichern Vorankündigung.SGTD", "neu", "text {\\rtf1 Neu}",
                                                     "speichern Änderungsvermerke.SGTD", "beenden"}));
    EXPECT_TRUE(fs::is_directory(dir + "P1.sgdocs/SiGe Dokumente"));
    EXPECT_EQ(hidden(), "P1.sgdocs\n");

    // A second opening migrates nothing: the store folder is there.
    Aufnahme b;
    // Even with nothing to migrate the server is ended, and the hidden list gains no second entry.
    EXPECT_EQ(app::PrjTexteNachDokuVw(b), 0);
    EXPECT_EQ(b.schritte, std::vector<std::string>{"beenden"});
    EXPECT_EQ(hidden(), "P1.sgdocs\n");
}

TEST_F(PrjTexte, AllAnchorsZeroLeaveAnEmptyHiddenStore)
{
    plan(300, 0, 0, 0, 0, 1);
    bloecke();
    Aufnahme a;
    EXPECT_EQ(app::PrjTexteNachDokuVw(a), 0);
    EXPECT_TRUE(fs::is_directory(dir + "P1.sgdocs/SiGe Dokumente"));
    EXPECT_TRUE(dokumente().empty());
    EXPECT_EQ(hidden(), "P1.sgdocs\n");
}

TEST_F(PrjTexte, OtherVersionsAndAnExistingStoreAreLeftAlone)
{
    struct Case {
        const char* name;
        std::int16_t version;
        bool storeDa;
    } cases[] = {{"version 301", 301, false}, {"store exists", 300, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir + "P1.sgdocs");
        // Only the outer folder is created, without its document folder, so its mere presence must
        // be enough to stop the migration. Anchor 2 is valid in both cases and cannot be the
        // reason for the 0.
        if (c.storeDa)
            fs::create_directory(dir + "P1.sgdocs");
        plan(c.version, 2, 0, 0, 0, 0);
        bloecke();
        Aufnahme a;
        EXPECT_EQ(app::PrjTexteNachDokuVw(a), 0);
        EXPECT_EQ(fs::exists(dir + "P1.sgdocs"), c.storeDa);
        EXPECT_TRUE(dokumente().empty());
        EXPECT_EQ(hidden(), "");
    }
}

TEST_F(PrjTexte, MissingFoldersDoNothing)
{
    core::glStmPf = dir + "fehlt/";
    plan(300, 2, 0, 0, 0, 0);
    Aufnahme a;
    EXPECT_EQ(app::PrjTexteNachDokuVw(a), 0);
    EXPECT_FALSE(fs::exists(dir + "P1.sgdocs"));
}

TEST_F(PrjTexte, ErrorBeforeAnyDocumentRemovesTheStoreSoTheNextOpeningRetries)
{
    // The text server is lost at the first document.
    struct Verloren : Aufnahme {
        // Throws before anything is logged, which leaves "beenden" as the only step of the failed
        // run.
        void neuesDokument() override { throw base::RuntimeError(462, {}, "Textora"); }
    };
    plan(300, 2, 0, 0, 4, 0);
    bloecke();
    Verloren a;
    EXPECT_EQ(app::PrjTexteNachDokuVw(a), 0);
    EXPECT_FALSE(fs::exists(dir + "P1.sgdocs"));
    EXPECT_EQ(a.schritte, std::vector<std::string>{"beenden"});
    // The next opening migrates.
    Aufnahme b;
    // The plan and block files are still those of the failed run. Two documents take three steps
    // each, plus the ending, which makes seven.
    EXPECT_EQ(app::PrjTexteNachDokuVw(b), 2);
    EXPECT_EQ(b.schritte.size(), 7u);
    EXPECT_TRUE(fs::is_directory(dir + "P1.sgdocs/SiGe Dokumente"));
}

TEST_F(PrjTexte, ErrorAfterADocumentKeepsWhatWasSaved)
{
    // Fails on the second save and, unlike its base, really writes the first file, so that the
    // folder listing can show what survived.
    struct Spaet : Aufnahme {
        int n = 0;
        void speichern(const std::string& d) override
        {
            if (++n == 2)
                throw base::RuntimeError(462, {}, "Textora");
            Aufnahme::speichern(d);
            std::ofstream(d) << "gespeichert";
        }
    };
    plan(300, 2, 0, 0, 4, 0);
    bloecke();
    Spaet a;
    // The count covers saved documents only: the first stays on disk with the store, and the
    // failed second is not counted.
    EXPECT_EQ(app::PrjTexteNachDokuVw(a), 1);
    EXPECT_EQ(dokumente(), std::vector<std::string>{"Vorankündigung.SGTD"});
}
