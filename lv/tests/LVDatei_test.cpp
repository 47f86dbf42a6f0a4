// Damaged LV files: a .PLV cut inside its header block, emptied, with a
// header whose record length is not the layout's 384 or whose last record
// lies outside the file is refused with the record engine's damage error
// naming the file, is never read as an empty LV, and is left as it was.
// A missing .PLV is still an empty LV.
#include "LVTestSupport.h"

#include "core/DB_Satz.h"
#include "lv/LVSatz.h"

namespace {

class LVDateiTest : public lvtest::LVTest {
protected:
    // What the reader said: the error it raised, or the one the engine's
    // dialog showed ("" when neither). The dialog names the file in its
    // procedure context.
    std::string fehler(const std::function<void()>& lesen)
    {
        dialogs.errors.clear();
        try {
            lesen();
        } catch (const base::RuntimeError& e) {
            return std::to_string(e.number()) + " " + e.what();
        }
        if (dialogs.errors.empty())
            return {};
        const auto& r = dialogs.errors.back();
        return std::to_string(r.errorNumber) + " " + r.errorText + " " + r.ErrInProc;
    }
    // Record 1's record-length field (offset 10, i16).
    static std::string mitSatzlaenge(std::string f, int16_t L)
    {
        f.replace(10, 2, le16(L));
        return f;
    }
    static std::string mitLetztem(std::string f, int32_t last)
    {
        f.replace(0, 4, le32(last));
        return f;
    }
};

TEST_F(LVDateiTest, DamagedFilesAreRefusedNamingTheFileAndLeftAsTheyWere)
{
    const std::string ganz = lvDatei({lvSatz("  ", "01.0010", "Aushub"), lvSatz("  ", "01.0020", "Abfuhr")});
    ASSERT_EQ(ganz.size(), 42u * 384);
    const struct {
        const char* name;
        std::string bytes;
        int nummer;
        bool suche = true;  // the position search reads what is there of a last record
    } faelle[] = {
        {"emptied", "", 63},
        {"cut inside record 1", ganz.substr(0, 30), 63},
        {"cut inside the header block", ganz.substr(0, 5000), 63},
        {"one byte short of the header block", ganz.substr(0, 40 * 384 - 1), 63},
        {"record length 512", mitSatzlaenge(ganz, 512), 59},
        {"record length 385", mitSatzlaenge(ganz, 385), 59},
        {"record length 256", mitSatzlaenge(ganz, 256), 59},
        {"last record behind the end", mitLetztem(ganz, 43), 63},
        {"last record cut short", ganz.substr(0, 42 * 384 - 10), 63, false},
        {"last record inside the header block", mitLetztem(ganz, 12), 63},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        struct Leser {
            const char* name;
            std::function<void()> lesen;
        } const leser[] = {
            {"LVIndex",
             [] {
                 int32_t c = 0, r = 0;
                 std::string n;
                 lv::LVIndex(0, c, n, r);
             }},
            {"DB_SeekLVPos",
             [this] {
                 std::string oz = "01.0020";
                 int32_t last = 0;
                 core::DB_SeekLVPos(oz, path("Bau"), -1, last);
             }},
            {"LVSatzLesen",
             [this] {
                 int32_t last = 0;
                 int16_t ch = oeffne("Bau.PLV", core::DBZugriffRandomLesen, last);
                 if (ch > 0) {
                     struct Zu {
                         int16_t ch;
                         ~Zu() { core::DB_Close(ch, false); }
                     } zu{ch};
                     lv::LVSatzLesen(ch, 42);
                 }
             }},
        };
        for (const Leser& l : leser) {
            SCOPED_TRACE(l.name);
            if (!f.suche && std::string(l.name) == "DB_SeekLVPos")
                continue;
            writeFile(plv(), f.bytes);
            const std::string was = fehler(l.lesen);
            EXPECT_EQ(was.substr(0, 3), std::to_string(f.nummer) + " ") << was;
            EXPECT_NE(was.find("Bau.PLV"), std::string::npos) << was;
            EXPECT_TRUE(readFile(plv()) == f.bytes);  // no new header over it
            enginetest::closeAllChannels();
        }
    }
}

TEST_F(LVDateiTest, AMissingFileIsAnEmptyLVAndAHeaderOnlyFileToo)
{
    int32_t c = 0, r = 0;
    std::string n;
    EXPECT_EQ(fehler([&] { lv::LVIndex(0, c, n, r); }), "");
    writeFile(plv(), lvDatei({}));
    EXPECT_EQ(fehler([&] { EXPECT_FALSE(lv::LVIndex(0, c, n, r)); }), "");
    EXPECT_EQ(c, 40);
    std::filesystem::remove(plv());
    std::string oz = "01";
    int32_t last = 0;
    EXPECT_EQ(fehler([&] { EXPECT_EQ(core::DB_SeekLVPos(oz, path("Bau"), -1, last), 0); }), "");
    EXPECT_EQ(readFile(plv()).size(), 40u * 384);  // made with its header block
}

} // namespace
