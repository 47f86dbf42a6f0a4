/*
 * Checks the fifteen Variant slots through which a caller and a dialog hand values to each other.
 * The slots are shared state that outlives a single test, so the fixture resets them after each
 * one. The cases cover the Null starting state and the reset, the error for an index outside 1 to
 * 15, and one full exchange in both directions.
 */
#include "core/DlgParameter.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

namespace {

using base::Variant;

class DlgParameterTest : public ::testing::Test {
protected:
    void TearDown() override { core::DlgParameterReset(); }
};

TEST_F(DlgParameterTest, StartsNullAndResetMakesEverySlotNull)
{
    // A block of its own shows the starting state whatever the shared block has been through.
    core::DlgParameterBlock fresh;
    for (int i = 1; i <= 15; ++i) EXPECT_TRUE(fresh(i).isNull()) << i;

    core::DlgParameterReset();   // already Null: stays Null
    for (int i = 1; i <= 15; ++i) EXPECT_TRUE(core::DlgParameter(i).isNull()) << i;

    core::DlgParameter(1) = Variant("Titel");
    core::DlgParameter(2) = Variant("");
    core::DlgParameter[3] = Variant(int16_t(1440));
    core::DlgParameter(15) = Variant(2.5);
    // Slots written with round brackets are read with square ones and the reverse: both forms must
    // reach the same slot by the same 1-based index.
    EXPECT_TRUE(core::DlgParameter[1].sameAs(Variant("Titel")));
    EXPECT_TRUE(core::DlgParameter(3).sameAs(Variant(int16_t(1440))));

    core::DlgParameterReset();
    for (int i = 1; i <= 15; ++i) {
        SCOPED_TRACE(i);
        // Null, not an empty text or Empty.
        EXPECT_TRUE(core::DlgParameter(i).isNull());
        EXPECT_FALSE(core::DlgParameter(i).isString());
    }
}

TEST_F(DlgParameterTest, OnlySlotsOneToFifteenExist)
{
    for (int bad : {0, 16, -1}) {
        SCOPED_TRACE(bad);
        try {
            core::DlgParameter(bad) = Variant("x");
            // Reached only when the access did not throw; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
}

// A dialog round trip: the caller fills, the dialog reads and resets, writes
// its results, the caller reads and resets.
TEST_F(DlgParameterTest, CallerAndDialogProtocol)
{
    core::DlgParameter(1) = Variant("Notiz");
    core::DlgParameter(2) = Variant("alter Text");

    // The values are copied out before the reset, which would otherwise wipe them.
    const Variant caption = core::DlgParameter(1);   // the dialog loads
    const Variant text = core::DlgParameter(2);
    // Resetting between reading and writing keeps the caller from taking its own input for a
    // result in a slot the dialog leaves unset.
    core::DlgParameterReset();
    EXPECT_TRUE(core::DlgParameter(1).isNull());
    core::DlgParameter(1) = Variant(text.stringValue() + " neu");   // it closes
    core::DlgParameter(2) = Variant(int16_t(-1));

    EXPECT_EQ(caption.stringValue(), "Notiz");
    EXPECT_EQ(core::DlgParameter(1).stringValue(), "alter Text neu");
    EXPECT_TRUE(core::DlgParameter(2).sameAs(Variant(int16_t(-1))));
    core::DlgParameterReset();
    EXPECT_TRUE(core::DlgParameter(2).isNull());
}

} // namespace
