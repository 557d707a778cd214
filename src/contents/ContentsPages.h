#pragma once
// Which page holds a character of the book's text. A page string is CR LF, a stretch of the
// pagination source, CR LF CR LF, the number indent and the number; the stretches of the pages
// follow one another without a gap, so the page of a character comes from the lengths of the
// stretches before it.
#include <QString>
#include <vector>

// The offset in the pagination source at which each of the first `count` pages begins.
std::vector<qint64> pageStarts(const std::vector<QString>& pages, int count);

// The page (from 1) that holds the character at `offset`, given the starts of the pages cut
// so far; a character past the last start is on the last page. 0 when there are no pages.
int pageHolding(const std::vector<qint64>& starts, qint64 offset);
