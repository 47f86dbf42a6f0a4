// The engine's mapped search view: a file cut under the mapping by another
// process must give a fallback, never a crash.
#include "EngineTestSupport.h"

#include "core/DBEngine_p.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "platform/base/testing/ErrorNumber.h"
#include "platform/files/FileHandle.h"
#include "platform/files/ReadView.h"

namespace {

using enginetest::EngineTest;

class DBEngineTest : public EngineTest {};

struct Touch {
    const char* p;
    char seen;
};

void touch(void* c)
{
    auto* t = static_cast<Touch*>(c);
    t->seen = *const_cast<volatile const char*>(t->p);
}

TEST_F(DBEngineTest, FileCutUnderTheMappingIsCaughtNotACrash)
{
    writeFile(path("C.PST"), makeFile(2, 128, std::vector<std::string>(200, "x")));
    int32_t last = 0;
    bool wo = false;
    int16_t ch = open("C.PST", core::DBZugriffRandom, last, wo);
    core::dbengine::SuchAbbild a = core::dbengine::suchAbbild(ch);
    ASSERT_EQ(a.size, 201u * 128u);
    Touch t{a.data + 150 * 128, 0};
    EXPECT_TRUE(core::dbengine::geschuetzt(touch, &t));
    EXPECT_EQ(t.seen, 'x');
    // Another process cuts the file: the mapped page is gone.
    std::filesystem::resize_file(path("C.PST"), 3 * 128);
    EXPECT_FALSE(core::dbengine::geschuetzt(touch, &t));
    // A search by the old last record is refused: its records are gone.
    std::string key = "x";
    int32_t pos = 0;
    bool found = true;
    try {
        core::DB_Seek(key, last, core::SatzartPST, ch, pos, found, false);
        ADD_FAILURE() << "no error";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 63);
    }
    // And a search afterwards works on the file as it is now.
    key = std::string(11, 'x');
    core::DB_Seek(key, 3, core::SatzartPST, ch, pos, found, false);
    EXPECT_FALSE(found);
    EXPECT_EQ(pos, 3);
}

TEST_F(DBEngineTest, RecordReadsSeeWritesLocksAndCutsOfAnotherHandleAtOnce)
{
    // Records 2 .. 201 of 128 bytes; record n holds its number.
    std::vector<std::string> recs;
    for (int n = 2; n <= 201; ++n)
        recs.push_back("r" + std::to_string(n));
    writeFile(path("W.PST"), makeFile(2, 128, recs));
    int32_t last = 0;
    bool wo = false;
    const int16_t ch = open("W.PST", core::DBZugriffRandom, last, wo);
    ASSERT_GT(ch, 0);
    auto satz = [&](int32_t n) { return core::DB_GetSatz(ch, n, 128).substr(0, 8); };
    ASSERT_EQ(satz(5), std::string("r5") + std::string(6, '\0'));

    // The other handle stands for another process: its locks and its open
    // file description are its own.
    files::FileHandle other(path("W.PST"), files::Access::ReadWrite, files::Disposition::OpenExisting);
    const uint64_t copied = files::viewBytesCopied();
    other.writeAt(4 * 128, "changed!", 8);
    EXPECT_EQ(satz(5), "changed!");
    EXPECT_GT(files::viewBytesCopied(), copied) << "read from the mapping";

    const auto saved = core::dbengine::SperrWarteZeit;
    core::dbengine::SperrWarteZeit = std::chrono::milliseconds(5);
    {
        files::RangeLock lock = files::RangeLock::acquire(other, 5 * 128, 128, files::LockKind::Exclusive);
        EXPECT_EQ(base::test::errorNumberOf([&] { satz(6); }), 70);
        EXPECT_EQ(base::test::errorNumberOf([&] { core::DB_GetSaetze(ch, 4, 3, 128); }), 70);
        EXPECT_EQ(satz(7), std::string("r7") + std::string(6, '\0'));
    }
    core::dbengine::SperrWarteZeit = saved;
    EXPECT_EQ(satz(6), std::string("r6") + std::string(6, '\0')) << "lock released";

    // Cut to 100 records and a half: the rest reads as NUL.
    other.setLength(100 * 128 + 64);
    EXPECT_EQ(satz(101), std::string("r101") + std::string(4, '\0'));
    EXPECT_EQ(core::DB_GetSatz(ch, 101, 128).substr(64), std::string(64, '\0'));
    EXPECT_EQ(satz(150), std::string(8, '\0'));

    // Runs read into one buffer again and again: a run past the cut reads
    // NUL where the run before had records.
    std::string lauf;
    core::DB_GetSaetze(ch, 2, 20, 128, lauf);
    EXPECT_EQ(lauf.substr(19 * 128, 8), std::string("r21") + std::string(5, '\0'));
    core::DB_GetSaetze(ch, 95, 20, 128, lauf);
    ASSERT_EQ(lauf.size(), 20u * 128);
    EXPECT_EQ(lauf.substr(0, 8), std::string("r95") + std::string(5, '\0'));
    EXPECT_EQ(lauf.substr(6 * 128 + 64), std::string(14 * 128 - 64, '\0'));
}

} // namespace
