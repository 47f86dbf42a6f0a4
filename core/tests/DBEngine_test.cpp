// The engine's mapped search view: a file cut under the mapping by another
// process must give a fallback, never a crash.
#include "EngineTestSupport.h"

#include "core/DBEngine_p.h"
#include "core/DB_Satz.h"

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

} // namespace
