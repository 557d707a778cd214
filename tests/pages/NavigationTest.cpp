/*
 * Pins down how a slider position or a key press becomes the odd left-hand page of a two-page
 * spread, with tables of cases run through plain functions that need no window.
 */
#include "pages/Navigation.h"

#include <Qt>

#include <gtest/gtest.h>

TEST(Navigation, SliderPointerGivesPageAndSpread) {
    // A 200-pixel bar in a book of ten pages.
    struct Case {
        int x;
        int page;
        int spread;
    };
    // x 50 and 150 fall on 2.5 and 7.5 pages; the expected 2 and 8 hold only if ties round to the
    // even page. x 5 gives page 0, which must still open spread 1.
    for (const Case c : {Case{50, 2, 1}, Case{150, 8, 7}, Case{80, 4, 3}, Case{124, 6, 5},
                         Case{5, 0, 1}, Case{199, 10, 9}}) {
        SCOPED_TRACE(c.x);
        const float f = sliderPointerFraction(c.x, 10, 200);
        EXPECT_EQ(pageUnderPointer(f, 10), c.page);
        EXPECT_EQ(spreadFor(pageUnderPointer(f, 10)), c.spread);
    }
}

TEST(Navigation, PointerOutsideTheBarGivesTheStart) {
    EXPECT_EQ(sliderPointerFraction(-3, 10, 200), 0.0f);
    EXPECT_EQ(sliderPointerFraction(250, 10, 200), 0.0f);
    EXPECT_EQ(sliderPointerFraction(100, -1, 200), 0.0f); // above the top
    EXPECT_EQ(sliderPointerFraction(0, 10, 200), 0.0f);   // on the edge
}

TEST(Navigation, KeysMoveBySpreads) {
    struct Case {
        int key;
        int current;
        int count;
        int expected;
    };
    // An expected 0 means no move: from 9 of 10 the next spread would be 11.
    const Case cases[] = {
        {Qt::Key_PageDown, 1, 10, 3}, {Qt::Key_Right, 7, 10, 9}, {Qt::Key_PageDown, 9, 10, 0},
        {Qt::Key_PageUp, 1, 10, 0},   {Qt::Key_Left, 5, 10, 3},  {Qt::Key_End, 1, 9, 9},
        {Qt::Key_End, 1, 10, 9},      {Qt::Key_Home, 7, 10, 1},  {Qt::Key_A, 3, 10, 0},
        {Qt::Key_Right, 3, 5, 5},     {Qt::Key_Right, 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " on " << c.current << " of " << c.count);
        EXPECT_EQ(spreadAfterKey(c.key, c.current, c.count), c.expected);
    }
}
