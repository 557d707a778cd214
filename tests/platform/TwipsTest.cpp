#include "platform/Twips.h"

#include <gtest/gtest.h>

// 15 twips make a pixel; a value between two whole pixels goes to the nearer one, a half pixel
// to the even one. Every form places its controls through this rule.
TEST(Twips, ToTheNearestPixelAHalfToTheEvenOne) {
    const struct {
        double twips;
        int pixels;
    } cases[] = {{0, 0},    {7, 0},      {7.5, 0},  {8, 1},   {15, 1},     {22, 1},    {22.5, 2},
                 {23, 2},   {37, 2},     {37.5, 2}, {38, 3},  {52.5, 4},   {67.5, 4},  {100, 7},
                 {630, 42}, {6735, 449}, {-7.5, 0}, {-8, -1}, {-22.5, -2}, {-37.5, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(toPixels(c.twips), c.pixels) << c.twips << " twips";
}

// A rectangle goes by its edges, so two controls that meet in twips meet in pixels too.
TEST(Twips, RectanglesAreConvertedByTheirEdges) {
    EXPECT_EQ(toPixels(QRect(100, 630, 4300, 5000)), QRect(7, 42, 286, 333));
    EXPECT_EQ(toPixels(240, 240, 5535, 495), QRect(16, 16, 369, 33));
    // Converted width by width, the first would end a pixel past the start of the second.
    const QRect first = toPixels(8, 0, 8, 15);
    const QRect second = toPixels(16, 0, 22, 15);
    EXPECT_EQ(first.x() + first.width(), second.x());
}

TEST(Twips, BackToTwipsAndTheLeastCoveringPixels) {
    EXPECT_EQ(toTwips(42), 630);
    EXPECT_EQ(pixelsAtLeast(5500), 367); // 366.67
    EXPECT_EQ(pixelsAtLeast(3510), 234); // exactly
    EXPECT_EQ(pixelsAtLeast(1), 1);
}
