// Read sessions: a copy from a session gives the same bytes and messages as
// one from the file, the session reads the bytes of its start, refuses
// writes, and lets go of a channel that is closed.
#include "EngineTestSupport.h"

#include "core/DBEngine_p.h"
#include "core/DB_Lesesitzung.h"
#include "core/DB_SatzIO.h"
#include "core/DB_Schreibsitzung.h"
#include "core/FolgedatenBlock.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace {

using enginetest::EngineTest;

constexpr int16_t kL = 128;  // the record length DB_Folgedaten gives a new block file

class LesesitzungTest : public EngineTest {
protected:
    // After the channel alt was closed under a session: the session let go
    // of the number, and the next file given it is read itself.
    int16_t naechsteDateiAufDerNummer(int16_t alt)
    {
        EXPECT_EQ(core::dbengine::schreibpuffer(alt), nullptr);
        int32_t letzter = 0;
        int16_t kanal = oeffnen("Q.PSF", letzter);
        EXPECT_EQ(kanal, alt);
        const int32_t anker = schreiben(kanal, letzter, "zweite Datei");
        EXPECT_EQ(lesen(kanal, anker), "zweite Datei");
        return kanal;
    }
    // Opens (or makes) a block file.
    int16_t oeffnen(const std::string& name, int32_t& letzter)
    {
        std::vector<std::string> d(1);
        std::vector<int32_t> b(2, 0);
        int16_t n = 0, kanal = 0;
        bool offen = false;
        core::DB_Folgedaten(0, path(name), 107, "T", "", kanal, letzter, d, b, n, offen);
        EXPECT_GT(kanal, 0);
        return kanal;
    }
    int32_t schreiben(int16_t kanal, int32_t& letzter, const std::string& text)
    {
        std::vector<int32_t> b(text.size() / 107 + 3, 0);
        std::string t = text;
        core::DB_FolgeText(2, 107, "T", owner, kanal, letzter, b, t, 32);
        return b[1];
    }
    std::string lesen(int16_t kanal, int32_t anker)
    {
        int32_t letzter = 0;
        return core::DB_FolgeTextLesen(107, "T", owner, kanal, letzter, anker);
    }
    std::vector<std::string> meldungen()
    {
        std::vector<std::string> m;
        for (const auto& box : dialogs.boxes)
            m.push_back(box.text);
        dialogs.boxes.clear();
        return m;
    }
    static std::string text(std::size_t n)
    {
        std::string t;
        for (std::size_t i = 0; i < n; ++i)
            t += char('a' + i % 26);
        return t;
    }

    std::string owner = "1.1.1     ";
};

TEST_F(LesesitzungTest, ACopyFromASessionGivesTheSameBytesAnchorsAndMessages)
{
    struct Case {
        const char* name;
        std::size_t textLength;
        int32_t maxBlocks;
        std::function<void(std::string&)> damage;
    };
    // Damage is placed by the block's place in the copied chain (1: its
    // first block, which is basis in the file).
    int32_t basis = 0;
    auto at = [&](std::string& f, int32_t block, std::size_t off, const std::string& bytes) {
        f.replace(std::size_t(basis + block - 2) * kL + off, bytes.size(), bytes);
    };
    auto none = [](std::string&) {};
    const Case cases[] = {
        {"one block", 50, 10000, none},
        {"three blocks", 300, 10000, none},
        {"longer than the first read", 70 * 107, 10000, none},
        {"longer than a window", 150 * 107, 10000, none},
        {"maximum below the chain", 300, 2, none},
        {"wrong letter", 300, 10000, [&](std::string& f) { at(f, 2, 10, "X"); }},
        {"count says 4", 300, 10000, [&](std::string& f) { at(f, 1, 0, le32(4)); }},
        {"count says 1", 300, 10000, [&](std::string& f) { at(f, 1, 0, le32(1)); }},
        {"announced above the first read", 300, 10000, [&](std::string& f) { at(f, 1, 0, le32(100)); }},
        {"block beyond the last", 300, 10000, [&](std::string& f) { at(f, 2, 4, le32(99)); }},
        {"chain out of order", 300, 10000, [&](std::string& f) { at(f, 1, 4, le32(basis + 2)); }},
        {"truncated file", 300, 10000, [&](std::string& f) { f.resize(std::size_t(basis) * kL + 40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enginetest::closeAllChannels();
        for (const char* n : {"P.PSF", "A.PSF", "B.PSF"})
            std::filesystem::remove(path(n));
        int32_t quelleLetzter = 0;
        int16_t quelle = oeffnen("P.PSF", quelleLetzter);
        // A chain before the copied one, so that the copied one does not
        // start at the first block.
        schreiben(quelle, quelleLetzter, text(200));
        const int32_t anker = schreiben(quelle, quelleLetzter, text(c.textLength));
        core::DB_Close(quelle, false);
        basis = anker;
        std::string f = readFile(path("P.PSF"));
        c.damage(f);
        writeFile(path("P.PSF"), f);
        quelle = oeffnen("P.PSF", quelleLetzter);

        struct Ergebnis {
            int32_t anker, quelleLetzter, zielLetzter;
            std::vector<std::string> meldungen;
            std::string datei;
            std::string gelesen;  // the copy's text
        };
        auto kopieren = [&](const char* ziel, bool sitzung) {
            int32_t zielLetzter = 0;
            const int16_t z = oeffnen(ziel, zielLetzter);
            schreiben(z, zielLetzter, std::string(150, 'z'));
            meldungen();
            std::optional<core::DB_Lesesitzung> s;
            if (sitzung)
                s.emplace(quelle);
            Ergebnis e{anker, 0, zielLetzter, {}, {}, {}};
            std::string art = "T";
            const std::string neu = "A";
            // Twice: the second copy reads what the first left in the
            // window buffer, which must not matter.
            for (int i = 0; i < 2; ++i) {
                e.anker = anker;
                core::DB_FolgedatenCopy(e.anker, 107, art, c.maxBlocks, owner, quelle, e.quelleLetzter,
                                        "2.2       ", z, e.zielLetzter, &neu);
            }
            e.meldungen = meldungen();
            e.datei = readFile(path(ziel));
            s.reset();
            int32_t l = 0;
            e.gelesen = core::DB_FolgeTextLesen(107, "A", "2.2       ", z, l, e.anker);
            meldungen();
            return e;
        };
        const Ergebnis ohne = kopieren("A.PSF", false);
        const Ergebnis mit = kopieren("B.PSF", true);
        EXPECT_EQ(mit.anker, ohne.anker);
        EXPECT_EQ(mit.quelleLetzter, ohne.quelleLetzter);
        EXPECT_EQ(mit.zielLetzter, ohne.zielLetzter);
        EXPECT_EQ(mit.meldungen, ohne.meldungen);
        EXPECT_EQ(mit.datei, ohne.datei);
        if (c.maxBlocks == 10000 && ohne.meldungen.empty()) {
            EXPECT_EQ(mit.gelesen, text(c.textLength));  // an intact chain is copied whole
        }
    }
}

TEST_F(LesesitzungTest, TheSessionReadsTheBytesOfItsStartAndRefusesWrites)
{
    int32_t letzter = 0;
    int16_t kanal = oeffnen("P.PSF", letzter);
    const int32_t anker = schreiben(kanal, letzter, "der alte Text");
    const std::string vorher = readFile(path("P.PSF"));
    {
        core::DB_Lesesitzung s(kanal);
        // Another writer changes the text meanwhile.
        std::string f = vorher;
        f.replace(std::size_t(anker - 1) * kL + 11 + owner.size(), 3, "DER");
        writeFile(path("P.PSF"), f);
        EXPECT_EQ(lesen(kanal, anker), "der alte Text");
        EXPECT_EQ(core::DB_GetSatz(kanal, anker, kL), vorher.substr(std::size_t(anker - 1) * kL, kL));
        // Past the end reads as NUL, as from the file.
        EXPECT_EQ(core::DB_GetSatz(kanal, 99, kL), std::string(kL, '\0'));

        // A write is refused under the error dialog and changes nothing.
        dialogs.errors.clear();
        std::vector<int32_t> b(5, 0);
        std::string t = "neu";
        core::DB_FolgeText(2, 107, "T", owner, kanal, letzter, b, t, 32);
        ASSERT_FALSE(dialogs.errors.empty());
        EXPECT_EQ(dialogs.errors[0].errorNumber, 75);
        EXPECT_EQ(readFile(path("P.PSF")), f);
        EXPECT_THROW(core::DB_PutSatz(kanal, 2, kL, std::string(kL, 'x')), base::RuntimeError);
        EXPECT_EQ(readFile(path("P.PSF")), f);
    }
    // Without the session the file is read again.
    EXPECT_EQ(lesen(kanal, anker), "DER alte Text");
}

TEST_F(LesesitzungTest, ClosedChannelsSecondSessionsAndClosingUnderASession)
{
    EXPECT_THROW(core::DB_Lesesitzung(0), base::RuntimeError);
    EXPECT_THROW(core::DB_Lesesitzung(7), base::RuntimeError);  // not open
    int32_t letzter = 0;
    int16_t kanal = oeffnen("P.PSF", letzter);
    schreiben(kanal, letzter, "erste Datei");
    try {
        core::DB_Lesesitzung s(kanal);
        core::DB_Lesesitzung zweite(kanal);
        ADD_FAILURE() << "second session accepted";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 55);
    }
    {
        core::DB_Lesesitzung s(kanal);
        EXPECT_THROW(core::DB_Schreibsitzung{kanal}, base::RuntimeError);
        // Closed under the session: the number's next file is read itself.
        const int16_t alt = kanal;
        core::DB_Close(kanal, false);
        kanal = naechsteDateiAufDerNummer(alt);
        EXPECT_TRUE(s.offen());
    }
    // Ending it afterwards leaves the new file's channel alone.
    EXPECT_EQ(core::dbengine::schreibpuffer(kanal), nullptr);
}

TEST_F(LesesitzungTest, AChannelClosedAndDeletedUnderASessionLetsGoOfIt)
{
    int32_t letzter = 0;
    int16_t kanal = oeffnen("P.PSF", letzter);
    schreiben(kanal, letzter, "erste Datei");
    core::DB_Lesesitzung s(kanal);
    const int16_t alt = kanal;
    core::DB_CloseKill(2, path("P.PSF"), kanal);
    EXPECT_FALSE(std::filesystem::exists(path("P.PSF")));
    naechsteDateiAufDerNummer(alt);
}

} // namespace
