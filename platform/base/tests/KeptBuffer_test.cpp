// Kept buffers: the same storage from one use to the next, a buffer of its
// own for a use inside another, one kept buffer per tag.
#include "platform/base/KeptBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TagA;
struct TagB;
using PufferA = base::KeptBuffer<std::string, TagA>;
using PufferB = base::KeptBuffer<std::string, TagB>;

TEST(KeptBuffer, KeepsItsStorageAndGivesANestedUseItsOwn)
{
    const char* gehalten = nullptr;
    {
        PufferA a;
        a->assign(1000, 'a');
        gehalten = a->data();
    }
    {
        PufferA wieder;
        EXPECT_EQ(*wieder, std::string(1000, 'a')) << "what the last use left";
        EXPECT_EQ(wieder->data(), gehalten);
        {
            PufferA innen;
            EXPECT_TRUE(innen->empty());
            EXPECT_NE(&*innen, &*wieder);
            innen->assign("innen");
            PufferB anderer;
            EXPECT_EQ(anderer->size(), 0u) << "another tag keeps another buffer";
            anderer->assign("b");
        }
        EXPECT_EQ(wieder->size(), 1000u) << "the nested use left the kept buffer alone";
    }
    PufferA danach;
    EXPECT_EQ(danach->data(), gehalten) << "free again after the nested use ended";
    PufferB b;
    EXPECT_EQ(*b, "b");
}

} // namespace
