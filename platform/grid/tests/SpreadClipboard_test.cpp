// The grid's row copy and paste through the runtime's clipboard: the block
// as tab-separated lines, pasted from the block's corner, locked cells kept.
#include "platform/grid/Spread.h"

#include "platform/forms/Runtime.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(9000, 6000); }
    grid::Spread SS{this, "SS", {0, 0, 6000, 3000}};
};

class SpreadClipboardTest : public forms::FormsTest {
protected:
    std::unique_ptr<Host> host = std::make_unique<Host>();
};

TEST_F(SpreadClipboardTest, ARowCopiesAsTabSeparatedTextAndPastesPastLockedCells)
{
    grid::Spread& g = host->SS;
    g.setMaxCols(3), g.setMaxRows(3);
    g.setCellText(1, 1, "MEIER");
    g.setCellText(2, 1, "");
    g.setCellText(3, 1, "Wien");
    g.setCellText(1, 2, "HUBER");
    g.selectBlock(1, 1, 3, 1);
    g.ClipboardCopy();
    EXPECT_EQ(forms::Clipboard().GetText(), "MEIER\t\tWien\r\n");
    // Column 1 locked: the paste leaves HUBER and fills the rest.
    g.setCol(1), g.setRow(-1);
    g.setLock(true);
    g.selectBlock(1, 2, 3, 2);
    g.ClipboardPaste();
    EXPECT_EQ(g.cellText(1, 2), "HUBER");
    EXPECT_EQ(g.cellText(3, 2), "Wien");
    // Unlocked, and lines beyond the last row or cells beyond the last
    // column are dropped.
    g.setLock(false);
    forms::Clipboard().SetText("A\tB\tC\tD\r\nE\r\nF\r\n");
    g.selectBlock(1, 2, 3, 2);
    g.ClipboardPaste();
    EXPECT_EQ(g.cellText(1, 2), "A");
    EXPECT_EQ(g.cellText(3, 2), "C");
    EXPECT_EQ(g.cellText(1, 3), "E");
    EXPECT_EQ(g.MaxRows(), 3);
    EXPECT_EQ(g.MaxCols(), 3);
}

} // namespace
