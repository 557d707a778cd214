// Books handed to the reader from outside the bookshelf: which entry of the reading list holds
// one, and which files are refused before anything is asked.
#include "open/OutsideBook.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString S(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

TEST(OutsideBook, TheListedEntryIsFoundByTheBookOrWhereItWentInTheBookDirectory) {
    QTemporaryDir root;
    const QString bookDir = root.path() + S("/prog/books/");
    ASSERT_TRUE(QDir().mkpath(bookDir));
    ASSERT_TRUE(QDir().mkpath(root.path() + S("/outside")));
    writeBytes(bookDir + S("moby.TXT"), "Call me Ishmael.");
    writeBytes(bookDir + S("tale.txt"), "A tale.");
    writeBytes(root.path() + S("/outside/plain.txt"), "Plain.");
    ASSERT_TRUE(QFile::link(root.path() + S("/outside/plain.txt"), root.path() + S("/link.txt")));
    const std::vector<BookEntry> books = {
        {bookDir + S("moby.TXT"), S("Moby Dick"), S("BK0.PRF")},
        {bookDir + S("tale.txt"), S("A Tale"), S("BK1.PRF")},
        {root.path() + S("/outside/plain.txt"), S("Plain"), S("BK2.PRF")},
    };
    struct Case {
        QString path;
        int entry;
    } cases[] = {
        {bookDir + S("moby.TXT"), 0},                // the listed file itself
        {root.path() + S("/Downloads/moby.txt"), 0}, // copied or moved there before
        // A text of the converted name that was not made from this file (SameNameConversionTest)
        {root.path() + S("/Downloads/tale.epub"), -1},
        {root.path() + S("/Downloads/tale.html"), -1},
        {root.path() + S("/outside/../outside/plain.txt"), 2}, // another spelling of the path
        {root.path() + S("/link.txt"), 2},                     // a link to the listed file
        {root.path() + S("/Downloads/tale.rtf"), -1},          // an RTF book is never converted
        {root.path() + S("/Downloads/other.txt"), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(ListedEntryFor(books, bookDir, c.path), c.entry);
    }
    EXPECT_EQ(ListedEntryFor({}, bookDir, bookDir + S("moby.TXT")), -1);
}

TEST(OutsideBook, AFileThatCannotBeABookIsRefusedWithTheReason) {
    QTemporaryDir dir;
    const QString book = writeIn(dir, S("book.txt"), "Some text.");
    const QString empty = writeIn(dir, S("empty.txt"), "");
    ASSERT_TRUE(makePipe(dir.path() + S("/pipe.txt")));
    const struct {
        QString path;
        QString reason; // empty: the book may be tried
    } cases[] = {
        {book, QString()},
        {dir.path() + S("/gone.epub"), S("The file is missing.")},
        {dir.path(), S("It is a folder, not a file.")},
        {dir.path() + S("/pipe.txt"), S("It is not a regular file (a pipe or a device).")},
        {empty, S("The file is empty.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(OutsideBookRefusal(c.path),
                  c.reason.isEmpty()
                      ? QString()
                      : S("The book ") + c.path + S(" could not be opened.\r") + c.reason);
    }
}
