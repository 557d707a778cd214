// Kindle books made for the test: their text as the reader gets it through libmobi and the
// HTML reader, their title and author, and the books that are refused, with the reason.
#include "formats/mobi/MobiConversion.h"
#include "formats/BookFormats.h"
#include "formats/html/XhtmlText.h"
#include "support/MobiMaker.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString S(const char* text) {
    return QString::fromUtf8(text);
}
QStringList lines(const QString& text) {
    QStringList out = text.split(S("\r\n"));
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}
} // namespace

TEST(Kindle, TheBookAsTextWithItsTitleAndAuthor) {
    // Long enough for several text records; a paragraph crosses the records' seam.
    QByteArray html = "<html><head><title>x</title></head><body><h1>Chapter One</h1>"
                      "<p>Caf\xc3\xa9 <b>au</b> lait.</p><mbp:pagebreak/>";
    QStringList expected = {S("Chapter One"), S(""), S("Café au lait.")};
    for (int i = 1; i <= 400; ++i) {
        html += "<p>Paragraph " + QByteArray::number(i) + " of the Kindle book.</p>";
        expected << S("") << S("Paragraph %1 of the Kindle book.").arg(i);
    }
    html += "</body></html>";

    MobiBook book{html, S("The Test Book"), S("Ann Author")};
    ConvertedBook text = ConvertFromMobi(makeMobi(book));
    ASSERT_TRUE(text.ok()) << text.failure.toStdString();
    EXPECT_EQ(lines(text.text), expected);
    EXPECT_EQ(text.title, S("The Test Book"));
    EXPECT_EQ(text.author(), S("Ann Author"));

    // The same book in Windows-1252.
    book.html.replace("Caf\xc3\xa9", "Caf\xe9");
    book.encoding = 1252;
    text = ConvertFromMobi(makeMobi(book));
    ASSERT_TRUE(text.ok()) << text.failure.toStdString();
    EXPECT_EQ(lines(text.text).mid(0, 3), expected.mid(0, 3));

    // Through the table of formats, under each extension.
    for (const char* extension : {"MOBI", "AZW", "AZW3"}) {
        SCOPED_TRACE(extension);
        const BookFormat* format = BookFormatForExtension(S(extension));
        ASSERT_NE(format, nullptr);
        ASSERT_TRUE(format->converter.has_value());
        const ConvertedBook converted = format->converter->convert(makeMobi(book));
        EXPECT_TRUE(converted.ok()) << converted.failure.toStdString();
        EXPECT_TRUE(converted.text.startsWith(S("Chapter One\r\n\r\nCaf")));
    }
}

// Books as a Kindle converter writes them: a KF8 book (AZW3), and a book that holds both the
// older part and a KF8 one, of which the KF8 part is read.
// An old Kindle book sets each line of a poem as a paragraph of height zero and sets its
// stanzas apart by a height of 1em: the verse reads single-spaced, one empty line between
// stanzas, as the same poem in an EPUB book (its lines ended by <br/>) reads.
TEST(Kindle, APoemReadsSingleSpaced) {
    const QByteArray mobiHtml =
        "<html><head><guide></guide></head><body>"
        "<p height=\"1em\" width=\"0pt\"><font size=\"7\"><b>The Poem</b></font></p>"
        "<p height=\"1em\" width=\"0pt\">First line of the first stanza,</p>"
        "<p height=\"0pt\" width=\"0pt\">second line,</p>"
        "<p height=\"0pt\" width=\"-14pt\">third line.</p>"
        "<p height=\"1em\" width=\"0pt\">The second stanza<br/>keeps a break of its own,</p>"
        "<p height=\"0\" width=\"0pt\">and ends.</p>"
        "<mbp:pagebreak/></body></html>";
    const QByteArray epubHtml =
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><h1>The Poem</h1>"
        "<p>First line of the first stanza,<br/>second line,<br/>third line.</p>"
        "<p>The second stanza<br/>keeps a break of its own,<br/>and ends.</p></body></html>";
    const QStringList expected = {S("The Poem"),
                                  S(""),
                                  S("First line of the first stanza,"),
                                  S("second line,"),
                                  S("third line."),
                                  S(""),
                                  S("The second stanza"),
                                  S("keeps a break of its own,"),
                                  S("and ends.")};
    const ConvertedBook mobi = ConvertFromMobi(makeMobi({mobiHtml, S("Poem"), QString()}));
    ASSERT_TRUE(mobi.ok()) << mobi.failure.toStdString();
    EXPECT_EQ(lines(mobi.text), expected);
    EXPECT_EQ(lines(XhtmlToText(epubHtml)), expected);
    // Paragraphs without a height, or with one, stay apart by an empty line.
    const ConvertedBook prose = ConvertFromMobi(makeMobi(
        {"<p>One.</p><p height=\"1em\">Two.</p><p height=\"2pt\">Three.</p>", S("P"), QString()}));
    EXPECT_EQ(lines(prose.text), QStringList({S("One."), S(""), S("Two."), S(""), S("Three.")}));
}

TEST(Kindle, BooksOfBothGenerations) {
    const QStringList tale = {S("Chapter One"),
                              S(""),
                              S("It was a quiet morning in the café by the river."),
                              S(""),
                              S("The second paragraph has italic and bold words."),
                              S(""),
                              S("Chapter Two"),
                              S(""),
                              S("The heron stood still in the shallow water."),
                              S(""),
                              S("Last line of the tale.")};
    for (const char* name : {"tale.azw3", "tale.mobi"}) {
        SCOPED_TRACE(name);
        const ConvertedBook book =
            ConvertFromMobi(readBytes(S(FOLVANE_TEST_DATA "/kindle/") + S(name)));
        ASSERT_TRUE(book.ok()) << book.failure.toStdString();
        EXPECT_EQ(lines(book.text).mid(0, tale.size()), tale);
        EXPECT_EQ(book.title, S("The Kindle Tale"));
        EXPECT_EQ(book.author(), S("Ann Author"));
    }
}

namespace {
// A book that holds both parts as a reader of the older part alone sees it: the EXTH record
// that tells where the KF8 part begins (121) renamed to a kind that means nothing.
QByteArray olderPartOnly(QByteArray book) {
    const qsizetype record0 = qFromBigEndian<quint32>(book.constData() + 78);
    const qsizetype exth = book.indexOf("EXTH", record0);
    if (exth < 0) return {};
    const quint32 count = qFromBigEndian<quint32>(book.constData() + exth + 8);
    qsizetype at = exth + 12;
    for (quint32 i = 0; i < count && at + 8 <= book.size(); ++i) {
        const quint32 length = qFromBigEndian<quint32>(book.constData() + at + 4);
        if (qFromBigEndian<quint32>(book.constData() + at) == 121) {
            qToBigEndian<quint32>(0xFFFF, book.data() + at);
            return book;
        }
        at += length;
    }
    return {};
}
} // namespace

// The book's own table of contents (its NCX index) is its contents, each entry placed where
// its target's text begins: the start of a document of a KF8 book, an anchor within the one
// document of an older book.
TEST(Kindle, TheTableOfContentsIsTheContents) {
    const QString dir = S(FOLVANE_TEST_DATA "/kindle/");
    const QByteArray older = olderPartOnly(readBytes(dir + S("tale.mobi")));
    ASSERT_FALSE(older.isEmpty()) << "tale.mobi has no KF8 part";
    const std::vector<std::pair<const char*, QByteArray>> books = {
        {"tale.azw3", readBytes(dir + S("tale.azw3"))},
        {"tale.mobi", readBytes(dir + S("tale.mobi"))},
        {"the older part of tale.mobi", older}};
    for (const auto& [name, bytes] : books) {
        SCOPED_TRACE(name);
        const ConvertedBook book = ConvertFromMobi(bytes);
        ASSERT_TRUE(book.ok()) << book.failure.toStdString();
        ASSERT_EQ(book.contents.size(), 2U);
        const QStringList titles = {S("Chapter One"), S("Chapter Two")};
        for (qsizetype i = 0; i < titles.size(); ++i) {
            const BookContentsEntry& e = book.contents[static_cast<size_t>(i)];
            EXPECT_EQ(e.level, 1);
            EXPECT_EQ(e.title, titles[i]);
            EXPECT_TRUE(book.text.mid(e.offset).startsWith(e.title + S("\r\n\r\n")))
                << book.text.mid(e.offset, 30).toStdString();
        }
        EXPECT_LT(book.contents[0].offset, book.contents[1].offset);
    }
}

namespace {
// The book with its first record claiming 4 GB of text, as a damaged or hostile file may.
QByteArray stated4GB(QByteArray book) {
    const qsizetype record0 = qFromBigEndian<quint32>(book.constData() + 78);
    book.replace(record0 + 4, 4, QByteArray(4, '\xff'));
    return book;
}

// The book with the offset of its record `index` in the record table set to `offset`.
QByteArray recordAt(QByteArray book, int index, qint64 offset) {
    mobimaker::set32(book, 78 + 8 * index, static_cast<quint32>(offset));
    return book;
}
quint16 recordCount(const QByteArray& book) {
    return qFromBigEndian<quint16>(book.constData() + 76);
}
} // namespace

// What cannot be read is refused with the reason in plain words, and writes nothing.
TEST(Kindle, LockedAndDamagedBooksAreRefusedWithTheReason) {
    const MobiBook sound{"<p>Text.</p>", S("Book"), QString()};
    MobiBook locked = sound;
    locked.encryption = 2;
    MobiBook oldLock = sound;
    oldLock.encryption = 1;
    const QByteArray whole = makeMobi(sound);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"locked against copying", makeMobi(locked), "it is locked against copying (DRM)"},
        {"locked the old way", makeMobi(oldLock), "it is locked against copying (DRM)"},
        {"cut short", whole.left(100), "its records are damaged or it is not a Kindle book"},
        {"text, not a Kindle book", QByteArray(2000, 'x'), "it is not a Kindle book"},
        {"empty", QByteArray(), "the file is empty"},
        {"a header that states gigabytes of text", stated4GB(whole),
         "its records are damaged or it is not a Kindle book"},
        // Each record runs up to the next: an offset that runs backwards, or one past the
        // end of the file, would have libmobi allocate nearly 4 GB for it.
        {"record offsets that run backwards",
         recordAt(whole, recordCount(whole) - 1,
                  qFromBigEndian<quint32>(whole.constData() + 78 + 8 * (recordCount(whole) - 2)) -
                      1),
         "its records are damaged or it is not a Kindle book"},
        {"a record past the end of the file",
         recordAt(whole, recordCount(whole) - 1, whole.size() + 1),
         "its records are damaged or it is not a Kindle book"},
        {"a record table longer than the file", whole.left(78 + 8 * recordCount(whole) - 4),
         "its records are damaged or it is not a Kindle book"},
        {"no text in it", makeMobi({"<p> </p>", S("Book"), QString()}), "it holds no text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ConvertedBook text = ConvertFromMobi(c.bytes);
        EXPECT_FALSE(text.ok());
        EXPECT_TRUE(text.failure.startsWith(S(c.reason))) << text.failure.toStdString();
    }
}
