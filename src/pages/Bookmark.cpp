/*
 * Turns the spread on show into a bookmark or a text position, and a text position back into a
 * page or spread. Positions are looked up in the page starts by binary search, so those must
 * ascend; a bookmark sums page string lengths instead, and the two can't be exchanged.
 */
#include "pages/Bookmark.h"

#include "core/ReaderState.h"
#include "platform/Files.h"
#include "shelf/PrefFiles.h"

#include <algorithm>

qint64 BookmarkOfSpread(const ReaderState& s) {
    qint64 bookmark = 0;
    for (int i = 0; i < s.CurrentPage && i < s.PageCount; ++i)
        bookmark += s.Pages[static_cast<size_t>(i)].size();
    return bookmark;
}

qint64 TextPositionOfSpread(const ReaderState& s) {
    const int page = s.CurrentPage;
    if (page < 1 || page > s.PageCount || static_cast<size_t>(page) > s.PageStarts.size())
        return -1;
    return s.PageStarts[static_cast<size_t>(page) - 1];
}

int PageHolding(const std::vector<qint64>& starts, int pageCount, qint64 position) {
    const int count = std::min(pageCount, static_cast<int>(starts.size()));
    if (count <= 0) return 0;
    // Skipping the first start puts a position before the second page on page 1. With starts 0,
    // 100 and 250, position 99 gives 1 and 100 gives 2: the index of the first later start is the
    // page number.
    const auto after = std::upper_bound(starts.cbegin() + 1, starts.cbegin() + count, position);
    return static_cast<int>(after - starts.cbegin());
}

int SpreadHolding(const std::vector<qint64>& starts, int pageCount, qint64 position) {
    const int page = std::max(PageHolding(starts, pageCount, position), 1);
    return page % 2 ? page : page - 1;
}

double BookmarkTarget(const ReaderState& s) {
    return s.BookIsListed ? GetBookMark(s, s.CurrentBookIndex) : 0;
}

QString PlaceBookmarkOfSpread(const ReaderState& s) {
    const BookEntry* entry = CurrentBookEntry(s);
    const QString file = entry ? perBookFilePath(s.ProgramDir, entry->BookPrefName) : QString();
    if (file.isEmpty() || !FileIsReadable(file))
        return QStringLiteral("Please add this book back to your reading list first.");
    const QString error = PlaceBookMark(file, s.TempFile, BookmarkOfSpread(s));
    if (error.isEmpty()) return QString();
    return QStringLiteral("The bookmark could not be saved.\r") + error;
}
