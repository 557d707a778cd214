/*
 * Turns a pointer position into a fraction and then a page, and a page or key into a spread's left
 * page.
 */
#include "pages/Navigation.h"

#include "platform/Rounding.h"

#include <Qt>

float sliderPointerFraction(int x, int y, int barWidth) {
    if (y > 0 && x > 0 && x < barWidth && barWidth > 0)
        return static_cast<float>(x) / static_cast<float>(barWidth);
    return 0;
}

int pageUnderPointer(float fraction, int pageCount) {
    return static_cast<int>(roundHalfEven(fraction * static_cast<float>(pageCount)));
}

int spreadFor(int page) {
    // Page 0, which a pointer near the left end can give, becomes -1 here and then 1.
    if (page % 2 == 0) --page;
    return page <= 0 ? 1 : page;
}

int spreadAfterKey(int key, int currentPage, int pageCount) {
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        return currentPage > 1 ? currentPage - 2 : 0;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
        // With 6 pages, 5 has no next spread; with 7, it leads to 7.
        return currentPage < pageCount - 1 ? currentPage + 2 : 0;
    case Qt::Key_End:
        return pageCount > 0 ? lastSpread(pageCount) : 0;
    case Qt::Key_Home:
        return 1;
    default:
        return 0;
    }
}
