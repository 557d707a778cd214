#pragma once
// The arithmetic of moving through a book by spreads: an odd page on the left, the next
// page on the right.

// The fraction of the slider's width under the pointer, given in the bar's own pixels:
// 0 unless the pointer is below the bar's top edge and strictly between its ends.
float sliderPointerFraction(int x, int y, int barWidth);

// The page under the slider pointer: fraction times the page count, to the nearest whole
// number (a half to the even one).
int pageUnderPointer(float fraction, int pageCount);

// The left page of the spread that holds a page; 1 for anything below 1.
int spreadFor(int page);

// The left page of the last spread.
inline int lastSpread(int pageCount) {
    return pageCount % 2 ? pageCount : pageCount - 1;
}

// Keyboard paging on the slider: the new left page for a key, or 0 when the key does
// nothing on this spread. Keys are Qt key codes.
int spreadAfterKey(int key, int currentPage, int pageCount);
