// What a start clears away, and everything it must leave alone.
#include "shell/Leftovers.h"
#include "core/ReaderState.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// The lines adding a book writes into a new per-book file named name.
QByteArray newPerBookFile(const char* name, const char* bookmark = "Bookmark = 0",
                          const char* notes = "") {
    return QByteArray("Title = A Book\r\nAuthor = \r\nPath = /t/a.txt\r\nPreference File = ") +
           name + "\r\nFont = DejaVu Sans\r\nFontSize = 10\r\n" + bookmark + "\r\nNotes:\r\n" +
           notes + "Notes End:\r\nIndex words:\r\nIndex End:\r\n";
}

const QByteArray BookList = "Font = DejaVu Sans\r\nFont size =10\r\nBooks in list:\r\n"
                            "/t/a.txt-792ff-BK0.PRF-792ff-A Book\r\n"
                            "a damaged line that names bk5.prf\r\n"
                            "End of book list.\r\n";
} // namespace

TEST(Leftovers, AStartRemovesOnlyWhatIsProvablyItsOwn) {
    QTemporaryDir root;
    const QString prog = root.path() + S("/");
    const QString books = prog + S("books/");
    QDir().mkpath(books);
    ReaderState s;
    s.ProgramDir = prog;
    s.BookDir = books;
    s.TempFile = prog + S("temp.tmp");
    s.PrefFile = prog + S("Book.prf");
    writeBytes(s.PrefFile, BookList);

    struct Case {
        const char* file;
        QByteArray bytes;
        bool removed;
    };
    const Case cases[] = {
        {"temp.tmp", "half a rewrite", true},
        {".Book.prf.0123abcd.part", "half a rewrite", true},
        {"books/.story.txt.89abcdef.part", "half a conversion", true},
        // Contents whose text never came; contents beside their text; a file of the user's.
        {"books/gone.txt.contents", "Folvane contents 1\ntext 3 abc\n1\t0\tOne\n", true},
        {"books/kept.txt.contents", "Folvane contents 1\ntext 3 abc\n1\t0\tOne\n", false},
        {"books/kept.txt", "one", false},
        {"books/mine.contents", "my own list of contents", false},
        {"books/Gone.txt.CONTENTS", "Folvane contents 1\n", false},
        // The source a text was made from, likewise.
        {"books/gone.txt.source", "Folvane source 1\ntext 3 abc\n", true},
        {"books/kept.txt.source", "Folvane source 1\ntext 3 abc\n", false},
        {"books/mine.source", "my own notes", false},
        // The look of a text, likewise.
        {"books/gone.txt.look", "Folvane look 1\ntext 3 abc\np\t0\t3\theading1\n", true},
        {"books/kept.txt.look", "Folvane look 1\ntext 3 abc\np\t0\t3\theading1\n", false},
        {"books/mine.look", "how I like my pages", false},
        // A new per-book file the reading list does not name: an add cut short.
        {"BK1.PRF", newPerBookFile("BK1.PRF"), true},
        // Named by the list, even on a damaged line.
        {"BK0.PRF", newPerBookFile("BK0.PRF"), false},
        {"BK5.PRF", newPerBookFile("BK5.PRF"), false},
        // Anything the reader made with a book, or that is not what an add writes, stays.
        {"BK2.PRF", newPerBookFile("BK2.PRF", "BookMark = 812"), false},
        {"BK3.PRF", newPerBookFile("BK3.PRF", "Bookmark = 0", "A note.\r\n"), false},
        {"BK4.PRF", newPerBookFile("BK1.PRF"), false},
        {"BK6.PRF", newPerBookFile("BK6.PRF") + "one more line\r\n", false},
        {"BK07.PRF", newPerBookFile("BK07.PRF"), false},
        {"bk8.prf", newPerBookFile("bk8.prf"), false},
    };
    for (const Case& c : cases)
        writeBytes(prog + S(c.file), c.bytes);
    RemoveLeftovers(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(QFile::exists(prog + S(c.file)), !c.removed);
    }
    EXPECT_EQ(readBytes(s.PrefFile), BookList);
}

// Without a reading list that can be trusted, no per-book file is judged an orphan.
TEST(Leftovers, NoPerBookFileGoesWithoutAWholeReadingList) {
    QTemporaryDir root;
    const QString prog = root.path() + S("/");
    writeBytes(prog + S("BK1.PRF"), newPerBookFile("BK1.PRF"));
    const struct {
        const char* what;
        QByteArray list; // empty: no Book.prf
    } cases[] = {
        {"no Book.prf", QByteArray()},
        {"no end of the list", "Books in list:\r\n"},
        {"no start of the list", "End of book list.\r\n"},
        {"binary",
         QByteArray("Books in list:\r\n") + QByteArray(1, '\0') + "\r\nEnd of book list.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(prog + S("Book.prf"));
        if (!c.list.isEmpty()) writeBytes(prog + S("Book.prf"), c.list);
        EXPECT_FALSE(IsOrphanPerBookFile(prog, S("BK1.PRF"), prog + S("Book.prf")));
    }
    writeBytes(prog + S("Book.prf"), "Books in list:\r\nEnd of book list.\r\n");
    EXPECT_TRUE(IsOrphanPerBookFile(prog, S("BK1.PRF"), prog + S("Book.prf")));
    // A link is never taken for the file, nor a folder of the name.
    ASSERT_TRUE(QFile::link(prog + S("BK1.PRF"), prog + S("BK2.PRF")));
    EXPECT_FALSE(IsOrphanPerBookFile(prog, S("BK2.PRF"), prog + S("Book.prf")));
    QDir(prog).mkdir(S("gone.txt.contents"));
    EXPECT_FALSE(IsOrphanKeptFile(prog + S("gone.txt.contents")));
}

// A folder of pictures whose text never came goes with what the reader put in it; one beside
// its text, one of the user's, and what the user put into one of the reader's stay.
TEST(Leftovers, AFolderOfPicturesGoesOnlyWithoutItsText) {
    QTemporaryDir root;
    const QString books = root.path() + S("/books/");
    ReaderState s;
    s.ProgramDir = root.path() + S("/");
    s.BookDir = books;
    s.PrefFile = s.ProgramDir + S("Book.prf");
    const QByteArray index = "Folvane pictures 1\ntext 3 abc\n0\t0\t7\tpng\t2\t2\t-\t\n";
    const auto folder = [&](const char* name, const QByteArray& indexBytes,
                            const QStringList& files) {
        const QString path = books + S(name);
        QDir().mkpath(path);
        writeBytes(path + S("/index"), indexBytes);
        for (const QString& f : files)
            writeBytes(path + S("/") + f, "picture");
        return path;
    };
    const QString gone = folder("gone.txt.pictures", index, {S("pictures")});
    const QString kept = folder("kept.txt.pictures", index, {S("pictures")});
    writeBytes(books + S("kept.txt"), "one");
    const QString mine = folder("mine.txt.pictures", "my holiday pictures", {S("pictures")});
    const QString shared = folder("shared.txt.pictures", index, {S("pictures"), S("holiday.png")});
    RemoveLeftovers(s);
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo::exists(kept + S("/pictures")));
    EXPECT_TRUE(QFileInfo::exists(kept + S("/index")));
    EXPECT_TRUE(QFileInfo::exists(mine + S("/pictures")));
    EXPECT_TRUE(QFileInfo::exists(shared + S("/holiday.png")));
    EXPECT_FALSE(QFileInfo::exists(shared + S("/pictures")));
}
