#pragma once
// Our windows are drawn in twips, 1/1440 inch, and shown at 15 twips to the pixel. Every form
// turns its twips into pixels here: to the nearest whole pixel, a half pixel to the even one.
#include "platform/Rounding.h"

#include <QRect>

constexpr int TwipsPerPixel = 15;

inline int toPixels(double twips) {
    return static_cast<int>(roundHalfEven(twips / TwipsPerPixel));
}

// A rectangle in twips: its edges are converted, so controls that meet in twips meet in pixels.
inline QRect toPixels(const QRect& twips) {
    const int left = toPixels(twips.x());
    const int top = toPixels(twips.y());
    return QRect(left, top, toPixels(twips.x() + twips.width()) - left,
                 toPixels(twips.y() + twips.height()) - top);
}

// A control's place as the form was drawn: left, top, width and height in twips.
inline QRect toPixels(int left, int top, int width, int height) {
    return toPixels(QRect(left, top, width, height));
}

// The fewest whole pixels that cover the twips.
inline int pixelsAtLeast(int twips) {
    return (twips + TwipsPerPixel - 1) / TwipsPerPixel;
}

inline int toTwips(int pixels) {
    return pixels * TwipsPerPixel;
}
