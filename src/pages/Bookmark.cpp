#include "pages/Bookmark.h"

#include "core/ReaderState.h"
#include "platform/Files.h"
#include "shelf/PrefFiles.h"

qint64 BookmarkOfSpread(const ReaderState& s) {
    qint64 bookmark = 0;
    for (int i = 0; i < s.CurrentPage && i < s.PageCount; ++i)
        bookmark += s.Pages[static_cast<size_t>(i)].size();
    return bookmark;
}

double BookmarkTarget(const ReaderState& s) {
    return s.BookIsListed ? GetBookMark(s, s.CurrentBookIndex) : 0;
}

QString PlaceBookmarkOfSpread(const ReaderState& s) {
    QString file;
    if (s.CurrentBookIndex >= 0 && static_cast<size_t>(s.CurrentBookIndex) < s.Books.size())
        file = perBookFilePath(s.ProgramDir,
                               s.Books[static_cast<size_t>(s.CurrentBookIndex)].BookPrefName);
    if (file.isEmpty() || !FileIsReadable(file))
        return QStringLiteral("Please add this book back to your reading list first.");
    const QString error = PlaceBookMark(file, s.TempFile, BookmarkOfSpread(s));
    if (error.isEmpty()) return QString();
    return QStringLiteral("The bookmark could not be saved.\r") + error;
}
