// FictionBook books made for the test: their text as the reader gets it, in every declared
// encoding, packed in a ZIP archive, and refused with the reason when damaged.
#include "formats/fb2/Fb2Conversion.h"
#include "formats/BookFormats.h"
#include "support/EpubMaker.h"
#include "support/TestFiles.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The book texts pass through here as UTF-8, so Cyrillic letters and the no-break space reach
// QString whole whatever the machine's locale is.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// A FictionBook document around the given bodies, in the given encoding.
QByteArray fb2(const QString& bodies, const char* encoding = "UTF-8") {
    // The document is first put together as Unicode text, with the encoding's name in its XML
    // declaration. The names and title in the description and the base64 of the binary element
    // surround the bodies, so each book also carries words that must stay out of the converted
    // text.
    const QString document =
        S("<?xml version=\"1.0\" encoding=\"") + S(encoding) +
        S("\"?>\n<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
          "xmlns:l=\"http://www.w3.org/1999/xlink\">\n<description><title-info>"
          "<author><first-name>Лев</first-name><middle-name>Николаевич</middle-name>"
          "<last-name>Толстой</last-name></author><author><nickname>Anon</nickname></author>"
          "<book-title>Война и мир</book-title></title-info></description>\n") +
        bodies +
        S("\n<binary id=\"cover.jpg\" content-type=\"image/jpeg\">QUJDREVGR0g=</binary>"
          "</FictionBook>\n");
    // The declared name also picks the encoder, so the bytes agree with their declaration. A name
    // this Qt build does not support gives an invalid encoder. No WriteBom flag is set, so UTF-16
    // comes out without a byte order mark.
    QStringEncoder encoder(encoding);
    return encoder.encode(document);
}

// Only one empty item is dropped, the one split() leaves after the closing line end: "a\r\nb\r\n"
// gives a and b, while a surplus blank line at the end still shows up. A bare "\n" is not a
// separator and stays inside its line, where the comparison catches it.
QStringList lines(const QString& text) {
    QStringList out = text.split(S("\r\n"));
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}
} // namespace

TEST(FictionBook, TheBookAsText) {
    // The bodies hold ASCII and Cyrillic only, and the no-break space is written as an entity. A
    // character that windows-1251 or KOI8-R lacks could not be encoded, and one expected list
    // would no longer serve all the encodings.
    const QString bodies =
        S("<body><title><p>Война и мир</p><p>Том первый</p></title>"
          "<epigraph><p>Epigraph line.</p><text-author>Someone</text-author></epigraph>"
          "<section><title><p>Chapter <emphasis>One</emphasis></p></title>"
          "<p>First   paragraph,\n with <strong>bold</strong> text<a l:href=\"#n1\">[1]</a>.</p>"
          "<empty-line/><p>After an empty line&nbsp;&amp; an entity.</p>"
          "<image l:href=\"#cover.jpg\"/>"
          "<poem><stanza><v>Verse one</v><v>Verse two</v></stanza><stanza><v>Verse three</v>"
          "</stanza></poem><cite><p>A citation.</p></cite>"
          "<table><tr><th>h</th><th>i</th></tr><tr><td>a</td><td>b</td></tr></table>"
          "<section><title><p>Part A</p></title><section><p>Nested twice.</p></section></section>"
          "</section></body>"
          "<body name=\"notes\"><section id=\"n1\"><title><p>1</p></title><p>The note.</p>"
          "</section></body>");
    // Empty strings are the blank lines between paragraphs. Two stand before "After an empty
    // line": the usual gap and the empty-line element's own. Verses of one stanza and rows of one
    // table follow each other without a gap, and cells are parted by a tab. The picture leaves no
    // line, the note mark keeps its text, and the notes body comes last. The first line is the
    // body's title; nothing from the description appears.
    const QStringList expected = {S("Война и мир"),
                                  S("Том первый"),
                                  S(""),
                                  S("Epigraph line."),
                                  S(""),
                                  S("Someone"),
                                  S(""),
                                  S("Chapter One"),
                                  S(""),
                                  S("First paragraph, with bold text[1]."),
                                  S(""),
                                  S(""),
                                  S("After an empty line\u00a0& an entity."),
                                  S(""),
                                  S("Verse one"),
                                  S("Verse two"),
                                  S(""),
                                  S("Verse three"),
                                  S(""),
                                  S("A citation."),
                                  S(""),
                                  S("h\ti"),
                                  S("a\tb"),
                                  S(""),
                                  S("Part A"),
                                  S(""),
                                  S("Nested twice."),
                                  S(""),
                                  S("1"),
                                  S(""),
                                  S("The note.")};
    for (const char* encoding : {"UTF-8", "windows-1251", "KOI8-R", "UTF-16"}) {
        SCOPED_TRACE(encoding);
        const ConvertedBook book = ConvertFromFb2(fb2(bodies, encoding));
        // ASSERT leaves the whole test, so the encodings after a failing one are not tried; the
        // trace names the one that failed.
        ASSERT_TRUE(book.ok()) << book.failure.toStdString();
        EXPECT_EQ(lines(book.text), expected);
        EXPECT_FALSE(book.text.contains(S("QUJD"))) << "a picture's base64 reached the text";
        EXPECT_EQ(book.title, S("Война и мир"));
        // The name parts are joined by blanks, first to last, and the two authors by a comma; the
        // second has only a nickname, which stands in for the name.
        EXPECT_EQ(book.author(), S("Лев Николаевич Толстой, Anon"));
    }
}

TEST(FictionBook, PackedInAZipArchive) {
    QTemporaryDir dir;
    const QByteArray document = fb2(S("<body><section><p>Packed text.</p></section></body>"));
    const QString packed = dir.path() + S("/book.fb2.zip");
    // Without a written archive the conversions below would have nothing to read, so the test
    // stops here.
    ASSERT_EQ(writeZip(packed, {{S("book.fb2"), document}}), QString());
    // The converter gets bare bytes and no file name, so the archive has to be recognised by its
    // content.
    const ConvertedBook book = ConvertFromFb2(readBytes(packed));
    ASSERT_TRUE(book.ok()) << book.failure.toStdString();
    EXPECT_EQ(lines(book.text), QStringList{S("Packed text.")});

    // Converted through the table of formats, under the extension a packed book has.
    const BookFormat* format = BookFormatForExtension(S("ZIP"));
    // Both checks are ASSERTs because the converter is dereferenced below.
    ASSERT_NE(format, nullptr);
    ASSERT_TRUE(format->converter.has_value());
    // The raw text is compared here, with the closing line end that lines() would hide.
    EXPECT_EQ(format->converter->convert(readBytes(packed)).text, S("Packed text.\r\n"));
}

// What cannot be read is refused with the reason.
TEST(FictionBook, DamagedBooksAreRefusedWithTheReason) {
    QTemporaryDir dir;
    const QString none = dir.path() + S("/none.zip"), two = dir.path() + S("/two.zip");
    ASSERT_EQ(writeZip(none, {{S("cover.jpg"), "x"}}), QString());
    // The entries hold one letter each and are no books, so the refusal has to come from counting
    // the .fb2 names, not from reading them.
    ASSERT_EQ(writeZip(two, {{S("a.fb2"), "x"}, {S("b.fb2"), "y"}}), QString());
    struct Case {
        const char* what;
        QByteArray bytes;
        QString file; // read from this file instead
        const char* reason;
    };
    // The 300 bytes of the cut book end inside the description, with elements still open. The
    // binary bytes are given with their length, since the first is zero and would end a C string.
    // In the encoding case only the declaration changes, because UTF-8 stands nowhere else in the
    // document. A paragraph holding just a blank counts as no text, although the description has a
    // title and names.
    const std::vector<Case> cases = {
        {"cut short", fb2(S("<body><p>Text</p></body>")).left(300), QString(),
         "it is damaged at line"},
        {"another XML document", "<?xml version=\"1.0\"?><html><p>x</p></html>", QString(),
         "it is not a FictionBook book"},
        {"binary bytes", QByteArray("\x00\x01\x02\x03", 4), QString(), "it is damaged at line"},
        {"an unknown encoding", fb2(S("<body><p>x</p></body>")).replace("UTF-8", "X-NOPE"),
         QString(), "its encoding X-NOPE is not one Folvane knows"},
        {"no text", fb2(S("<body><section><p> </p></section></body>")), QString(),
         "it holds no text"},
        {"an archive without a book",
         {},
         none,
         "it is a ZIP archive that holds no FictionBook (.fb2) file"},
        {"an archive with two books",
         {},
         two,
         "it is a ZIP archive that holds 2 FictionBook files, not one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ConvertedBook book = ConvertFromFb2(c.file.isEmpty() ? c.bytes : readBytes(c.file));
        EXPECT_FALSE(book.ok());
        // Only the start is compared, as a reason may go on with details such as the line number.
        EXPECT_TRUE(book.failure.startsWith(S(c.reason))) << book.failure.toStdString();
    }
}
