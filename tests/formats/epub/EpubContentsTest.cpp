// An EPUB book's own table of contents, placed in the converted text where each target's text
// begins, and kept beside the text: it comes back for that text and for no other.
#include "formats/BookContents.h"
#include "formats/ConvertedText.h"
#include "formats/epub/EpubConversion.h"
#include "support/EpubMaker.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The paths are relative to the folder of the package document, so text/1.xhtml is the file
// OPS/text/1.xhtml.
const QByteArray Manifest =
    "<item id=\"d1\" href=\"text/1.xhtml\" media-type=\"application/xhtml+xml\"/>"
    "<item id=\"d2\" href=\"text/2.xhtml\" media-type=\"application/xhtml+xml\"/>";
const QByteArray Spine = "<itemref idref=\"d1\"/><itemref idref=\"d2\"/>";

// Builds the two-chapter book that most tests here share. The manifest argument adds the item that
// announces a table of contents and nav adds its file; with both empty the book has no navigation.
// The headings "Section A" and "Chapter Two" are split by a tag and by a line break, so an entry's
// place has to be found in the converted text, not in the markup.
std::vector<ZipFile> bookWith(const QByteArray& manifest, const std::vector<ZipFile>& nav) {
    std::vector<ZipFile> files = epubFrame(QStringLiteral("OPS/book.opf"));
    files.push_back({QStringLiteral("OPS/text/1.xhtml"),
                     xhtmlDocument("<h1 id=\"c1\">Chapter One</h1><p>The first text.</p>"
                                   "<h2 id=\"s1\"><span>Section</span> A</h2><p>More.</p>")});
    files.push_back({QStringLiteral("OPS/text/2.xhtml"),
                     xhtmlDocument("<div id=\"c2\">\n  <h1>Chapter\n Two</h1></div><p>Two.</p>")});
    // The title "A Book" stands in neither document, so the conversion writes it above the text
    // and every entry's offset moves down by that much.
    files.push_back({QStringLiteral("OPS/book.opf"),
                     packageDocument("<dc:title>A Book</dc:title>", Manifest + manifest, Spine)});
    files.insert(files.end(), nav.begin(), nav.end());
    return files;
}

// One link of each kind: an id at a heading, a nested item that becomes level 2, an id that the
// document lacks, and a document that is not in the book.
const QByteArray Nav3 =
    "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
    "xmlns:epub=\"http://www.idpf.org/2007/ops\"><body><nav epub:type=\"toc\"><ol>"
    "<li><a href=\"text/1.xhtml#c1\">One</a><ol><li><a href=\"text/1.xhtml#s1\">A</a></li></ol>"
    "</li><li><a href=\"text/2.xhtml#c2\">Two</a></li>"
    "<li><a href=\"text/2.xhtml#nowhere\">Two again</a></li>"
    "<li><a href=\"text/3.xhtml\">Not in the book</a></li></ol></nav></body></html>\n";

// The same three chapters as an NCX. The first entry has no fragment, so it points to the start of
// its document, and the nested navPoint becomes level 2.
const QByteArray Ncx2 =
    "<?xml version=\"1.0\"?>\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"><navMap>"
    "<navPoint><navLabel><text>One</text></navLabel><content src=\"text/1.xhtml\"/>"
    "<navPoint><navLabel><text>A</text></navLabel><content src=\"text/1.xhtml#s1\"/></navPoint>"
    "</navPoint><navPoint><navLabel><text>Two</text></navLabel>"
    "<content src=\"text/2.xhtml#c2\"/></navPoint></navMap></ncx>\n";

// An entry together with the text found at its offset, so that a wrong offset shows up as readable
// words instead of a number.
struct Placed {
    QString title;
    int level;
    QString textThere;
};

// Eleven characters are exactly "Chapter One", "Chapter Two" or "Section A" with its CR LF, so an
// offset that is off by one gives a different string. At the end of the text the excerpt is empty.
std::vector<Placed> placed(const ConvertedBook& book) {
    std::vector<Placed> out;
    for (const BookContentsEntry& e : book.contents)
        out.push_back({e.title, e.level, book.text.mid(e.offset, 11)});
    return out;
}

// EXPECT_EQ on two vectors of Placed needs this operator. It is found because it stands in the
// same namespace as the type, as is PrintTo, which googletest calls to show the values.
bool operator==(const Placed& a, const Placed& b) {
    return a.title == b.title && a.level == b.level && a.textThere == b.textThere;
}
void PrintTo(const Placed& p, std::ostream* os) {
    *os << p.level << ' ' << p.title.toStdString() << " @ " << p.textThere.toStdString();
}

// The bytes are read before the function returns, because the temporary folder and the archive in
// it go away with dir.
QByteArray zipBytes(const std::vector<ZipFile>& files) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/b.epub");
    EXPECT_EQ(writeZip(path, files), QString());
    return readBytes(path);
}

} // namespace

// A document that gives no text (a title page that is only a picture, a picture with an id
// at a chapter's end) keeps its entry, placed where the next text begins; at the very end of
// the book, at the end of the text.
TEST(EpubContents, AnEntryWhoseDocumentGivesNoTextIsPlacedAtTheNextText) {
    std::vector<ZipFile> files = epubFrame(QStringLiteral("OPS/book.opf"));
    // Neither the picture nor its alt text counts as text, so a document with this body adds
    // nothing to the book.
    const QByteArray picture = "<div><img src=\"t.png\" alt=\"cover\"/></div>";
    files.push_back({QStringLiteral("OPS/title.xhtml"), xhtmlDocument(picture)});
    files.push_back({QStringLiteral("OPS/1.xhtml"),
                     xhtmlDocument("<h1>Chapter One</h1><p>Text.</p><p id=\"end\"><img "
                                   "src=\"a.png\" alt=\"\"/></p>")});
    files.push_back({QStringLiteral("OPS/2.xhtml"), xhtmlDocument("<h1>Chapter Two</h1>")});
    files.push_back({QStringLiteral("OPS/last.xhtml"), xhtmlDocument(picture)});
    // Five entries for four documents. "After One" points to the picture paragraph that ends the
    // first chapter, behind that chapter's last text.
    const QByteArray ncx =
        "<?xml version=\"1.0\"?>\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"><navMap>"
        "<navPoint><navLabel><text>Title Page</text></navLabel><content src=\"title.xhtml\"/>"
        "</navPoint><navPoint><navLabel><text>One</text></navLabel><content src=\"1.xhtml\"/>"
        "</navPoint><navPoint><navLabel><text>After One</text></navLabel>"
        "<content src=\"1.xhtml#end\"/></navPoint><navPoint><navLabel><text>Two</text>"
        "</navLabel><content src=\"2.xhtml\"/></navPoint><navPoint><navLabel><text>Back"
        "</text></navLabel><content src=\"last.xhtml\"/></navPoint></navMap></ncx>\n";
    files.push_back({QStringLiteral("OPS/toc.ncx"), ncx});
    // Begins with the quote that closes the href, so each item below is an opening up to the file
    // name followed by this.
    const QByteArray item = "\" media-type=\"application/xhtml+xml\"/>";
    files.push_back(
        {QStringLiteral("OPS/book.opf"),
         packageDocument("<dc:title>Chapter One</dc:title>",
                         "<item id=\"t\" href=\"title.xhtml" + item +
                             "<item id=\"a\" href=\"1.xhtml" + item +
                             "<item id=\"b\" href=\"2.xhtml" + item +
                             "<item id=\"z\" href=\"last.xhtml" + item +
                             "<item id=\"ncx\" href=\"toc.ncx\" "
                             "media-type=\"application/x-dtbncx+xml\"/>",
                         "<itemref idref=\"t\"/><itemref idref=\"a\"/><itemref idref=\"b\"/>"
                         "<itemref idref=\"z\"/>")});
    // The package title equals the first heading, so no title line is put on top and the offsets
    // count from "Chapter One" itself.
    const ConvertedBook book = ConvertFromEpub(zipBytes(files));
    ASSERT_TRUE(book.ok()) << book.failure.toStdString();
    ASSERT_EQ(book.text, QStringLiteral("Chapter One\r\n\r\nText.\r\n\r\nChapter Two\r\n"));
    // The text is 37 characters long. "Title Page" and "One" both land at 0, "After One" and "Two"
    // both at 24 where "Chapter Two" begins, and "Back" at 37.
    EXPECT_EQ(placed(book), std::vector<Placed>({
                                {QStringLiteral("Title Page"), 1, QStringLiteral("Chapter One")},
                                {QStringLiteral("One"), 1, QStringLiteral("Chapter One")},
                                {QStringLiteral("After One"), 1, QStringLiteral("Chapter Two")},
                                {QStringLiteral("Two"), 1, QStringLiteral("Chapter Two")},
                                {QStringLiteral("Back"), 1, QString()},
                            }));
    // The empty excerpt of "Back" would also come from an offset beyond the end, so the exact
    // value is checked here.
    EXPECT_EQ(book.contents.back().offset, book.text.size());
}

TEST(EpubContents, EntriesArePlacedWhereTheirTargetsTextBegins) {
    // EPUB 3: the navigation document; the title line the conversion puts first moves them.
    const ConvertedBook three = ConvertFromEpub(zipBytes(
        bookWith("<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
                 "properties=\"nav\"/>",
                 {{QStringLiteral("OPS/nav.xhtml"), Nav3}})));
    ASSERT_TRUE(three.ok()) << three.failure.toStdString();
    // This line has to be there for the test to mean anything: only with it do the placements
    // below show that offsets count from the start of the whole text.
    ASSERT_TRUE(three.text.startsWith(QStringLiteral("A Book\r\n"))) << three.text.toStdString();
    // Four entries come from five links: the one to text/3.xhtml is dropped because the book has
    // no such document.
    EXPECT_EQ(placed(three), std::vector<Placed>({
                                 {QStringLiteral("One"), 1, QStringLiteral("Chapter One")},
                                 {QStringLiteral("A"), 2, QStringLiteral("Section A\r\n")},
                                 {QStringLiteral("Two"), 1, QStringLiteral("Chapter Two")},
                                 // an id the document lacks: its start
                                 {QStringLiteral("Two again"), 1, QStringLiteral("Chapter Two")},
                             }));
    // EPUB 2: the NCX.
    const ConvertedBook two = ConvertFromEpub(zipBytes(
        bookWith("<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>",
                 {{QStringLiteral("OPS/toc.ncx"), Ncx2}})));
    ASSERT_TRUE(two.ok());
    EXPECT_EQ(placed(two), std::vector<Placed>({
                               {QStringLiteral("One"), 1, QStringLiteral("Chapter One")},
                               {QStringLiteral("A"), 2, QStringLiteral("Section A\r\n")},
                               {QStringLiteral("Two"), 1, QStringLiteral("Chapter Two")},
                           }));
    // No navigation, or a broken one: the book reads as ever, without contents.
    for (const QByteArray& broken : {QByteArray(), QByteArray("<ncx><navMap><navPoint>")}) {
        const ConvertedBook none = ConvertFromEpub(zipBytes(
            bookWith("<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>",
                     {{QStringLiteral("OPS/toc.ncx"), broken}})));
        ASSERT_TRUE(none.ok()) << none.failure.toStdString();
        EXPECT_EQ(none.text, two.text);
        EXPECT_TRUE(none.contents.empty());
    }
}

TEST(EpubContents, TheContentsFileHoldsForItsOwnTextOnly) {
    QTemporaryDir dir;
    const QString epub =
        writeIn(dir, QStringLiteral("b.epub"),
                zipBytes(bookWith(
                    "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>",
                    {{QStringLiteral("OPS/toc.ncx"), Ncx2}})));
    // The same documents without navigation, used at the end to convert the book again with no
    // contents.
    const QString plainEpub =
        writeIn(dir, QStringLiteral("plain.epub"), zipBytes(bookWith({}, {})));
    const QString text = dir.path() + QStringLiteral("/b.txt");

    const SourceFile source = SourceFile::of(epub, readBytes(epub));
    // The name "b" gives b.txt in the folder. The contents are written beside it, under the name
    // that contentsFileOf derives from the path of the text.
    ASSERT_EQ(writeConvertedText(dir.path(), QStringLiteral("b"), source,
                                 ConvertFromEpub(readBytes(epub)))
                  .path,
              text);
    const QString written = QString::fromUtf8(readBytes(text));
    // The text is passed in along with its path so that the stored contents can be checked against
    // it before they are used.
    const std::optional<std::vector<BookContentsEntry>> kept = readContentsFile(text, written);
    ASSERT_TRUE(kept.has_value());
    ASSERT_EQ(kept->size(), 3U);
    EXPECT_EQ(kept->at(1).title, QStringLiteral("A"));
    EXPECT_EQ(kept->at(1).level, 2);
    // The offset has to be right in the text as read back from disk, not only in the converted
    // string held in memory.
    EXPECT_EQ(written.mid(kept->at(1).offset, 9), QStringLiteral("Section A"));

    // Another text under the name takes none of them; nor does a damaged contents file.
    EXPECT_FALSE(readContentsFile(text, written + QStringLiteral("x")).has_value());
    const QByteArray good = readBytes(contentsFileOf(text));
    // In turn: a level that is not a number, a file cut off two bytes into its second line, an
    // extra field with a number far beyond the text, and bytes that are not UTF-8. Each must make
    // the whole file count for nothing instead of giving part of the entries.
    for (const QByteArray& damaged :
         {QByteArray(good).replace("\n2\t", "\nx\t"), good.left(good.indexOf('\n') + 3),
          QByteArray(good).replace("1\t", "1\t999999999\t"), QByteArray("\xff\xfe\x00")}) {
        writeBytes(contentsFileOf(text), damaged);
        EXPECT_FALSE(readContentsFile(text, written).has_value()) << damaged.toStdString();
    }
    // The text made anew of the same file, now without contents, takes the contents file away.
    writeBytes(contentsFileOf(text), good);
    // The valid contents file was put back just before, so its absence afterwards shows that this
    // call removed it. Left in place, it would offer entries for a book that now has none.
    ASSERT_EQ(writeConvertedText(dir.path(), QStringLiteral("b"), source,
                                 ConvertFromEpub(readBytes(plainEpub)))
                  .path,
              text);
    EXPECT_FALSE(QFile::exists(contentsFileOf(text)));
}
