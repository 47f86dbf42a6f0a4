// The simple progress window's bar.
#include "UiTestSupport.h"

#include "ui/SimpleProgressFrm.h"

using uitest::UiTest;

TEST_F(UiTest, ProgressIgnoresValuesOutsideTheRangeAndStopsAtTheMaximum)
{
    ui::SimpleProgressFrm f;
    f.Show();
    f.InitProgress(0, 5, 0);
    for (std::int16_t i = 1; i <= 5; ++i) {
        f.setProgress(i);
        EXPECT_EQ(f.Progress(), i);
    }
    f.setProgress(6);
    EXPECT_EQ(f.Progress(), 5);
    f.setProgress(-1);
    EXPECT_EQ(f.Progress(), 5);
    f.InitProgress(0, 10, 9);
    f.IncProgress(1);
    EXPECT_EQ(f.Progress(), 10);
    f.IncProgress(3);
    EXPECT_EQ(f.Progress(), 10);  // stays full
    // A new range that does not hold the old value.
    f.InitProgress(20, 30, 25);
    EXPECT_EQ(f.Progress(), 25);
    f.InitProgress(0, 3, 1);
    EXPECT_EQ(f.Progress(), 1);
    f.setTaskText("Export");
    EXPECT_EQ(f.lblTask.Caption(), "Export");
    forms::Unload(f);
}
