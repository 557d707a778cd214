// Kindle books made for the test: their text as the reader gets it through libmobi and the
// HTML reader, their title and author, and the books that are refused, with the reason.
#include "formats/mobi/MobiConversion.h"
#include "formats/BookFormats.h"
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
// The book with its first record claiming 4 GB of text, as a damaged or hostile file may.
QByteArray stated4GB(QByteArray book) {
    const qsizetype record0 = qFromBigEndian<quint32>(book.constData() + 78);
    book.replace(record0 + 4, 4, QByteArray(4, '\xff'));
    return book;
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
        {"no text in it", makeMobi({"<p> </p>", S("Book"), QString()}), "it holds no text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ConvertedBook text = ConvertFromMobi(c.bytes);
        EXPECT_FALSE(text.ok());
        EXPECT_TRUE(text.failure.startsWith(S(c.reason))) << text.failure.toStdString();
    }
}
