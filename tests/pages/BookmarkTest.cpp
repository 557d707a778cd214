#include "pages/Bookmark.h"
#include "core/ReaderState.h"

#include <gtest/gtest.h>

TEST(Bookmark, TheSpreadThatHoldsATextPosition) {
    // Pages beginning at 0, 10, 25, 40 and 60: spreads 1-2, 3-4 and 5.
    const std::vector<qint64> starts{0, 10, 25, 40, 60};
    struct Case {
        qint64 position;
        int pageCount;
        int spread;
    };
    const Case cases[] = {
        {0, 5, 1},  {9, 5, 1},  {10, 5, 1}, {24, 5, 1},  {25, 5, 3}, {39, 5, 3},
        {40, 5, 3}, {59, 5, 3}, {60, 5, 5}, {999, 5, 5}, // past the end: the last spread
        {60, 4, 3},                                      // only the pages cut so far count
        {60, 1, 1}, {60, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " of " << c.pageCount << " pages");
        EXPECT_EQ(SpreadHolding(starts, c.pageCount, c.position), c.spread);
    }
}

TEST(Bookmark, TheTextPositionOfTheSpreadOnShow) {
    ReaderState s;
    s.PageStarts = {0, 10, 25, 40};
    s.PageCount = 4;
    s.CurrentPage = 3;
    EXPECT_EQ(TextPositionOfSpread(s), 25);
    s.CurrentPage = 0; // no spread
    EXPECT_EQ(TextPositionOfSpread(s), -1);
    s.CurrentPage = 3;
    s.PageStarts.resize(2); // pages without their starts (a state made by hand)
    EXPECT_EQ(TextPositionOfSpread(s), -1);
}
