// Every kind of book that is converted, through the one step the open command takes: the
// file read once, its converter, and the text written with what it keeps beside it. One table
// of books (text, title, authors, contents) and one of failures, each with the sentence the
// reader sees.
#include "formats/BookContents.h"
#include "formats/BookFormats.h"
#include "formats/BookLook.h"
#include "formats/ConvertedText.h"
#include "formats/MarkupConversion.h"
#include "formats/fb2/Fb2Conversion.h"
#include "open/OpenPipeline.h"
#include "support/EpubMaker.h"
#include "support/MobiMaker.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

QByteArray zipBytes(const std::vector<ZipFile>& files) {
    QTemporaryDir dir;
    const QString path = dir.path() + S("/a.zip");
    if (!writeZip(path, files).isEmpty()) return {};
    return readBytes(path);
}

// An EPUB book with a title, an author and its own table of contents (an NCX).
QByteArray taleEpub() {
    std::vector<ZipFile> files = epubFrame(S("OPS/book.opf"));
    files.push_back(
        {S("OPS/1.xhtml"), xhtmlDocument("<h1 id=\"c1\">Chapter One</h1><p>Text one.</p>"
                                         "<h1 id=\"c2\">Chapter Two</h1><p>Text two.</p>")});
    files.push_back(
        {S("OPS/toc.ncx"),
         "<?xml version=\"1.0\"?>\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"><navMap>"
         "<navPoint><navLabel><text>One</text></navLabel><content src=\"1.xhtml#c1\"/>"
         "</navPoint><navPoint><navLabel><text>Two</text></navLabel>"
         "<content src=\"1.xhtml#c2\"/></navPoint></navMap></ncx>\n"});
    files.push_back(
        {S("OPS/book.opf"),
         packageDocument("<dc:title>The Tale</dc:title><dc:creator>Ann Author</dc:creator>",
                         "<item id=\"d1\" href=\"1.xhtml\" media-type=\"application/xhtml+xml\"/>"
                         "<item id=\"ncx\" href=\"toc.ncx\" "
                         "media-type=\"application/x-dtbncx+xml\"/>",
                         "<itemref idref=\"d1\"/>")});
    return zipBytes(files);
}

QByteArray taleFb2(const QByteArray& root = "FictionBook") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root +
           " xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description><title-info>"
           "<author><first-name>Ann</first-name><last-name>Author</last-name></author>"
           "<author><nickname>Bob</nickname></author><book-title>The Tale</book-title>"
           "</title-info></description><body><section><p>Chapter One</p><p>Text one.</p>"
           "</section></body></" +
           root + ">\n";
}

struct Placed {
    QString title;
    QString textThere; // the text where the entry is placed
};

// The look kept beside the text, a run a line: "p heading1: Chapter One"; nothing when no
// look is kept for exactly this text.
std::optional<QStringList> keptLook(const QString& textPath, const QString& text) {
    const std::optional<BookLook> look = readLookFile(textPath, text);
    if (!look) return std::nullopt;
    QStringList runs;
    for (const CharacterRun& r : look->characters)
        runs << S("c ") + characterStyleName(r.style) + S(": ") + text.mid(r.start, r.length);
    for (const ParagraphRun& r : look->paragraphs)
        runs << S("p ") + paragraphStyleName(r.style) + S(": ") +
                    text.mid(r.start, r.length).trimmed();
    return runs;
}

} // namespace

TEST(ConversionSeam, EveryKindOfBookGivesItsTextTitleAuthorsContentsAndLook) {
    const QString fb2Text = S("Chapter One\r\n\r\nText one.\r\n");
    const QString kindleText = S("Chapter One\r\n\r\nText one.\r\n");
    const struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
        QString title;
        QString author;
        std::vector<Placed> contents;
        QStringList look = {}; // as keptLook gives it
    } cases[] = {
        {"story.html",
         "<html><title>Tale</title>\n<p>Once</p>\n\n<p>Twice</p>\n</html>\n",
         S("Tale\r\nOnce\r\nTwice\r\n"),
         QString(),
         QString(),
         {}},
        {"story.htm", "<p>Once</p>\r\n", S("Once\r\n"), QString(), QString(), {}},
        {"story.PCGI", "<p>Once</p>\r\n", S("Once\r\n"), QString(), QString(), {}},
        {"story.epub",
         taleEpub(),
         S("The Tale\r\nAnn Author\r\n\r\nChapter One\r\n\r\nText one.\r\n\r\nChapter "
           "Two\r\n\r\nText two.\r\n"),
         S("The Tale"),
         S("Ann Author"),
         {{S("One"), S("Chapter One")}, {S("Two"), S("Chapter Two")}},
         {S("p heading1: Chapter One"), S("p heading1: Chapter Two")}},
        {"story.fb2", taleFb2(), fb2Text, S("The Tale"), S("Ann Author, Bob"), {}},
        {"story.fb2.zip",
         zipBytes({{S("story.fb2"), taleFb2()}}),
         fb2Text,
         S("The Tale"),
         S("Ann Author, Bob"),
         {}},
        {"story.mobi",
         makeMobi({"<h1>Chapter One</h1><p>Text one.</p>", S("The Tale"), S("Ann Author")}),
         kindleText,
         S("The Tale"),
         S("Ann Author"),
         {},
         {S("p heading1: Chapter One")}},
        {"story.azw3",
         makeMobi({"<h1>Chapter One</h1><p>Text one.</p>", S("The Tale"), {}}),
         kindleText,
         S("The Tale"),
         QString(),
         {},
         {S("p heading1: Chapter One")}},
        // An empty markup file is an empty book, not a failure.
        {"empty.html", QByteArray(), QString(), QString(), QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString books = dir.path() + S("/books");
        ASSERT_TRUE(QDir().mkpath(books));
        const QString file = writeIn(dir, S(c.name), c.bytes);
        const BookToLoad book = PrepareBook(file, books, BookLoadType::RichText);
        ASSERT_EQ(book.error, QString());
        EXPECT_TRUE(book.converted);
        EXPECT_EQ(book.type, BookLoadType::PlainText);
        const QString shortName = S(c.name).left(S(c.name).indexOf(QLatin1Char('.')));
        const QString expectedName =
            S(c.name).endsWith(S(".fb2.zip")) ? S("story.fb2.txt") : shortName + S(".txt");
        EXPECT_EQ(book.path, books + QLatin1Char('/') + expectedName);
        EXPECT_EQ(readBytes(book.path), c.text.toUtf8()); // UTF-8, lines ending in CR LF
        EXPECT_EQ(book.title, c.title);
        EXPECT_EQ(book.author, c.author);
        // The source beside the text: this very file.
        const std::optional<SourceFile> source = readSourceFile(book.path);
        ASSERT_TRUE(source.has_value());
        EXPECT_EQ(source->path, file);
        EXPECT_EQ(source->size, c.bytes.size());
        EXPECT_TRUE(textMadeFrom(book.path, file));
        // The contents beside the text, where the book has its own.
        const auto kept = readContentsFile(book.path, c.text);
        ASSERT_EQ(kept.has_value(), !c.contents.empty());
        for (size_t i = 0; kept && i < kept->size() && i < c.contents.size(); ++i) {
            EXPECT_EQ(kept->at(i).title, c.contents[i].title);
            EXPECT_TRUE(c.text.mid(kept->at(i).offset).startsWith(c.contents[i].textThere));
        }
        EXPECT_EQ(kept ? kept->size() : 0U, c.contents.size());
        EXPECT_EQ(QFile::exists(contentsFileOf(book.path)), !c.contents.empty());
        // The look beside the text, where the book gives one.
        const std::optional<QStringList> look = keptLook(book.path, c.text);
        EXPECT_EQ(look.value_or(QStringList()), c.look);
        EXPECT_EQ(look.has_value(), !c.look.isEmpty());
        EXPECT_EQ(QFile::exists(lookFileOf(book.path)), !c.look.isEmpty());
    }
}

// A markup book read as a web page has a look; read again by the tag rule, the same file
// makes a new text of the same name, and the look of the old text goes with it.
TEST(ConversionSeam, ANewTextWithoutALookTakesAwayTheOldLook) {
    struct Reading {
        explicit Reading(MarkupReading r) { setMarkupReading(r); }
        ~Reading() { setMarkupReading(MarkupReading::TagRule); }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
    };
    QTemporaryDir dir;
    const QString books = dir.path() + S("/books");
    ASSERT_TRUE(QDir().mkpath(books));
    const QString file = writeIn(dir, S("page.html"), "<h1>Tale</h1>\n<p>Once <i>upon</i></p>\n");
    QString text;
    {
        const Reading webPage(MarkupReading::WebPage);
        const BookToLoad book = PrepareBook(file, books, BookLoadType::RichText);
        ASSERT_EQ(book.error, QString());
        text = QString::fromUtf8(readBytes(book.path));
        EXPECT_EQ(keptLook(book.path, text),
                  QStringList({S("c italic: upon"), S("p heading1: Tale")}));
    }
    const BookToLoad again = PrepareBook(file, books, BookLoadType::RichText);
    ASSERT_EQ(again.error, QString());
    EXPECT_EQ(again.path, books + S("/page.txt"));
    EXPECT_NE(QString::fromUtf8(readBytes(again.path)), text);
    EXPECT_FALSE(QFile::exists(lookFileOf(again.path)));
}

// Why a book could not be converted, as the reader is told it: one sentence that names the
// book, then the reason. Nothing is written into the book directory.
TEST(ConversionSeam, EachFailureIsOneSentenceNamingTheBook) {
    QTemporaryDir dir;
    const QString books = dir.path() + S("/books");
    ASSERT_TRUE(QDir().mkpath(books));
    const auto in = [&dir](const char* name) { return dir.path() + QLatin1Char('/') + S(name); };
    ASSERT_TRUE(QDir().mkpath(in("folder.epub")));
    ASSERT_TRUE(makePipe(in("pipe.fb2")));
    ASSERT_TRUE(QFile::link(S("/dev/zero"), in("zero.html")));
    {
        QFile huge(in("huge.fb2")); // sparse: it takes no room on the disk
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(MaxFb2Bytes + 1));
    }
    writeBytes(in("binary.html"), QByteArray("<p>\0\1\2\3</p>", 11));
    writeBytes(in("text.epub"), "Not an archive at all.");
    writeBytes(in("empty.epub"), zipBytes(simpleEpub({"<p> </p>"})));
    writeBytes(in("photos.zip"), zipBytes({{S("cover.jpg"), "x"}}));
    writeBytes(in("page.fb2"), taleFb2("html"));
    MobiBook locked{"<p>Text.</p>", S("Book"), QString()};
    locked.encryption = 2;
    writeBytes(in("locked.azw"), makeMobi(locked));
    writeBytes(in("text.mobi"), QByteArray(2000, 'x'));
    writeBytes(in("story.html"), "<p>Text</p>");

    const struct Case {
        QString book;
        QString reason; // as the reader reads it, after the sentence that names the book
        QString textDir = QString();
    } cases[] = {
        {in("gone.mobi"), S("The file is missing.")},
        {in("folder.epub"), S("It is a folder, not a file.")},
        {in("pipe.fb2"), S("It is not a regular file (a pipe or a device).")},
        {in("zero.html"), S("It is not a regular file (a pipe or a device).")},
        {in("huge.fb2"), S("The file is too large (more than 256 MB).")},
        {in("binary.html"), S("The file does not hold text.")},
        {in("text.epub"), S("It is not a ZIP archive, which every EPUB book is.")},
        {in("empty.epub"), S("It holds no text.")},
        {in("photos.zip"), S("It is a ZIP archive that holds no FictionBook (.fb2) file.")},
        {in("page.fb2"), S("It is not a FictionBook book.")},
        {in("locked.azw"), S("It is locked against copying (DRM): its text is encrypted.")},
        {in("text.mobi"), S("It is not a Kindle book.")},
        // The text cannot be written: the reason names the text file, not the book.
        {in("story.html"), dir.path() + S("/nobooks: the directory does not exist."),
         dir.path() + S("/nobooks")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book.toStdString());
        const BookToLoad book =
            PrepareBook(c.book, c.textDir.isEmpty() ? books : c.textDir, BookLoadType::RichText);
        EXPECT_FALSE(book.error.isEmpty());
        EXPECT_FALSE(book.error.contains(c.book)) << "the reason names the book";
        EXPECT_EQ(ConversionFailureMessage(c.book, book.error),
                  S("The book ") + c.book + S(" could not be opened.\r") + c.reason);
        EXPECT_EQ(QDir(books).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}
