// The state list's cut cells: their whole text in a tooltip, and only theirs.
#include "configurator/core/CellTip.h"

#include <gtest/gtest.h>

TEST(CellTipTest, OnlyACutCellHasATooltipWithItsWholeText)
{
    struct {
        const char* what;
        int textWidth;
        int columnWidth;
        bool tip;
    } cases[] = {
        {"much room", 60, 112, false},
        {"fits with both margins", 100, 112, false},
        {"one pixel into a margin", 101, 112, true},
        {"wider than the column", 140, 112, true},
        {"a column dragged shut", 40, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CellTip::For("Launcher not trusted", c.textWidth, c.columnWidth),
                  c.tip ? "Launcher not trusted" : "");
    }
}
