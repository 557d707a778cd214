#include "open/PathRoutines.h"
#include "formats/BookFormats.h"

#include <gtest/gtest.h>

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

TEST(PathRoutines, ShortNameExtensionAndDirectory) {
    struct Case {
        const char* path;
        const char* shortName;
        const char* extension;
        const char* directory;
    };
    const Case cases[] = {
        {"C:\\Texts\\story.txt", "story", "TXT", "C:\\Texts\\"},
        {"C:\\Texts\\a.b.txt", "a.b", "TXT", "C:\\Texts\\"},
        {"C:\\Texts\\README", "README", "TXT", "C:\\Texts\\"},
        {"C:\\Texts.old\\README", "README", "TXT", "C:\\Texts.old\\"},
        {"C:\\Texts\\Story.Html", "Story", "HTML", "C:\\Texts\\"},
        {"C:\\Texts\\file.", "file", "", "C:\\Texts\\"},
        {"C:\\Texts\\file..", "file.", "", "C:\\Texts\\"},
        {"C:\\Texts\\.hidden", "", "HIDDEN", "C:\\Texts\\"},
        {"/home/u/books.d/War.And.Peace.rtf", "War.And.Peace", "RTF", "/home/u/books.d/"},
        {"/home/u/books.d/notes", "notes", "TXT", "/home/u/books.d/"},
        {"C:\\mixed/dir\\x.htm", "x", "HTM", "C:\\mixed/dir\\"},
        {"plain.pcgi", "plain", "PCGI", ""},
        {"C:\\Texts\\", "", "TXT", "C:\\Texts\\"},
        {"", "", "TXT", ""},
        {"/tmp/été.Txt", "été", "TXT", "/tmp/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetShortName(s(c.path)), s(c.shortName));
        EXPECT_EQ(GetFileExtension(s(c.path)), s(c.extension));
        EXPECT_EQ(DirectoryPart(s(c.path)), s(c.directory));
    }
}

TEST(PathRoutines, LoadTypeByExtension) {
    struct Case {
        const char* path;
        int previous; // 0 rich text, 1 plain text
        int type;
        bool markup;
        bool epub = false;
    };
    const Case cases[] = {
        {"C:\\Texts\\story.txt", 0, 1, false},
        {"C:\\Texts\\README", 0, 1, false},
        {"C:\\Texts\\book.RTF", 1, 0, false},
        {"C:\\Texts\\Story.Html", 0, 1, true},
        {"/srv/page.htm", 0, 1, true},
        {"/srv/page.PCGI", 0, 1, true},
        {"C:\\Texts\\file.", 0, 0, false},
        {"C:\\Texts\\file.", 1, 1, false},
        {"C:\\Texts\\book.doc", 1, 1, false},
        {"C:\\Texts\\book.doc", 0, 0, false},
        {"C:\\Texts.rtf\\README", 0, 1, false},
        {"/srv/page.xhtml", 0, 0, false},
        {"/home/me/War.EPUB", 0, 1, false, true},
        {"C:\\Books\\a.epub", 0, 1, false, true},
        // A ZIP archive is read as a packed FictionBook, as plain text once converted.
        {"/home/me/book.epub.zip", 0, 1, false},
        {"/home/me/Anna.FB2", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString extension = GetFileExtension(s(c.path));
        EXPECT_EQ(LoadTypeForExtension(extension, static_cast<BookLoadType>(c.previous)),
                  static_cast<BookLoadType>(c.type));
        const BookFormat* format = BookFormatForExtension(extension);
        EXPECT_EQ(format && (format->name == s("Hypertext Markup Language") ||
                             format->name == s("P C G I")),
                  c.markup);
        EXPECT_EQ(format && format->name == s("EPUB Book"), c.epub);
    }
}

// Every extension in the table of book kinds is written as GetFileExtension gives it, names
// one kind only, and a kind that is converted loads its text as plain text.
TEST(PathRoutines, EveryBookKindIsFoundByItsExtension) {
    for (const BookFormat& format : BookFormats()) {
        ASSERT_FALSE(format.extensions.isEmpty());
        for (const QString& extension : format.extensions) {
            SCOPED_TRACE(extension.toStdString());
            EXPECT_EQ(extension, extension.toLower());
            EXPECT_EQ(GetFileExtension(s("C:\\Books\\book.") + extension), extension.toUpper());
            EXPECT_EQ(BookFormatForExtension(extension), &format);
        }
        if (format.converter) {
            EXPECT_EQ(format.loadType, BookLoadType::PlainText);
        }
    }
    EXPECT_EQ(BookFormatForExtension(QString()), nullptr);
    EXPECT_EQ(BookFormatForExtension(s("DOC")), nullptr);
}
