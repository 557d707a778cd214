#include "shell/Geometry.h"

#include <gtest/gtest.h>

// For any inner size, with the arrows 255 wide: the pages sit 100 in from the side and
// 100 away from the fold, run from the toolbar down to H - 630, the slider sits 385 above
// the bottom and is W - 510 wide.
TEST(Geometry, PagesAndBottomRowFollowTheInnerSize) {
    const ControlSizes sizes; // arrows 255 x 255
    for (int w : {5000, 9000, 9001, 12345, 28800}) {
        for (int h : {3000, 6000, 6001, 16200}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h);
            const MainLayout l = computeLayout(w, h, sizes);
            EXPECT_EQ(l.page0.left(), 100);
            EXPECT_EQ(l.page0.x() + l.page0.width(), l.half - 100);
            EXPECT_EQ(l.page1.x(), l.half + 100);
            EXPECT_EQ(l.page0.y(), 630);
            EXPECT_EQ(l.page0.y() + l.page0.height(), h - 630);
            EXPECT_EQ(l.page1.y(), l.page0.y());
            EXPECT_EQ(l.pageLabel.y(), h - 630);
            EXPECT_EQ(l.gotoLabelTop, h - 630);
            EXPECT_EQ(l.processLabel.y(), h - 630);
            EXPECT_EQ(l.slider.y(), h - 385);
            EXPECT_EQ(l.slider.width(), w - 510);
            EXPECT_EQ(l.slider.x(), 255);
            EXPECT_EQ(l.pageLabel.x(), w - 1095);
            EXPECT_EQ(l.turnPage1.x(), w - 255);
            EXPECT_EQ(l.turnPage0.y(), h - 385 + 60);
            EXPECT_EQ(l.centerLineX, l.half);
            EXPECT_EQ(l.processLabel.x() + l.processLabel.width() / 2, l.half);
        }
    }
}

TEST(Geometry, HalfOfAnOddWidthGoesToTheEvenNeighbour) {
    const ControlSizes sizes;
    EXPECT_EQ(computeLayout(9001, 6000, sizes).half, 4500); // 4500.5
    EXPECT_EQ(computeLayout(9003, 6000, sizes).half, 4502); // 4501.5
    EXPECT_EQ(computeLayout(9003, 6000, sizes).pageWidth, 4302);
}
