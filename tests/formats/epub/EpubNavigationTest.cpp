// The table of contents an EPUB book gives of itself: the EPUB 3 navigation document before
// the EPUB 2 NCX, in order and nesting, targets taken relative to the navigation file; a
// missing or broken navigation gives none.
#include "formats/epub/EpubNavigation.h"
#include "formats/ZipArchive.h"
#include "support/EpubMaker.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using epub::NavEntry;

const QByteArray Documents =
    "<item id=\"c1\" href=\"text/1.xhtml\" media-type=\"application/xhtml+xml\"/>"
    "<item id=\"c2\" href=\"text/2.xhtml\" media-type=\"application/xhtml+xml\"/>";

// Each item tries one rule. The double space in "Part  One" and the line break in "Chapter\n 1"
// must shrink to single spaces, the inner list must give level 2, and the label of the last link
// is gathered across its span and em. The heading has no target and ../../outside.xhtml climbs
// above the archive root, so neither may give an entry. The landmarks list must not add its
// "Start" link to the contents.
const QByteArray NavDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
    "<body><nav epub:type=\"toc\" id=\"toc\"><h1>Contents</h1><ol>"
    "<li><a href=\"text/1.xhtml\">Part  One</a><ol>"
    "<li><a href=\"text/1.xhtml#ch1\">Chapter\n 1</a></li>"
    "<li><a href=\"text/2.xhtml#ch%202\">Chapter 2</a></li></ol></li>"
    "<li><span>A heading without a link</span></li>"
    "<li><a href=\"../../outside.xhtml\">Outside the book</a></li>"
    "<li><a href=\"text/2.xhtml#end\"><span>The</span> <em>End</em></a></li>"
    "</ol></nav>"
    "<nav epub:type=\"landmarks\" hidden=\"\"><ol><li><a href=\"text/1.xhtml\">Start</a></li>"
    "</ol></nav></body></html>\n";

// The argument goes in unescaped, so it has to be well-formed navPoint markup. The docTitle also
// holds a text element, which must not turn up as an entry.
QByteArray ncx(const QByteArray& navMap) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">"
           "<head/><docTitle><text>Book</text></docTitle><navMap>" +
           navMap + "</navMap></ncx>\n";
}

// The paths start with ../ because the tests using this map store the NCX in OPS/toc/: from there
// ../text/1.xhtml is OPS/text/1.xhtml, while taken from the package's folder it would wrongly be
// text/1.xhtml. p2 and p3 lie inside p1 and so belong at level 2; p4 is back at level 1.
const QByteArray NcxMap =
    "<navPoint id=\"p1\" playOrder=\"1\"><navLabel><text>Book One</text></navLabel>"
    "<content src=\"../text/1.xhtml\"/>"
    "<navPoint id=\"p2\" playOrder=\"2\"><navLabel><text>Chapter I</text></navLabel>"
    "<content src=\"../text/1.xhtml#c1\"/></navPoint>"
    "<navPoint id=\"p3\" playOrder=\"3\"><navLabel><text>Chapter II</text></navLabel>"
    "<content src=\"../text/2.xhtml#c2\"/></navPoint></navPoint>"
    "<navPoint id=\"p4\" playOrder=\"4\"><navLabel><text>Book Two</text></navLabel>"
    "<content src=\"../text/2.xhtml#b2\"/></navPoint>";

// A book under OPS/ with the two documents, a package with these manifest items and
// spine, and the further files.
std::vector<NavEntry> navigationOf(const QByteArray& manifest, const QByteArray& spineAttributes,
                                   const std::vector<ZipFile>& more) {
    std::vector<ZipFile> files = epubFrame(QStringLiteral("OPS/book.opf"));
    files.push_back({QStringLiteral("OPS/text/1.xhtml"), xhtmlDocument("<p>One</p>")});
    files.push_back({QStringLiteral("OPS/text/2.xhtml"), xhtmlDocument("<p>Two</p>")});
    QByteArray opf =
        packageDocument({}, Documents + manifest, "<itemref idref=\"c1\"/><itemref idref=\"c2\"/>");
    // The attributes are spliced in right after the tag name, so a caller passes them with a
    // leading space, as in " toc=\"n\""; an empty value leaves the tag as it was. The replacement
    // relies on the package text holding a bare <spine> tag.
    opf.replace("<spine>", "<spine" + spineAttributes + ">");
    files.push_back({QStringLiteral("OPS/book.opf"), opf});
    files.insert(files.end(), more.begin(), more.end());
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/b.epub");
    // The checks here are EXPECT and not ASSERT, since a fatal assertion returns without a value
    // and cannot be used in a function that returns entries.
    EXPECT_EQ(writeZip(path, files), QString());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    ZipArchive archive(qint64(64) << 20);
    EXPECT_TRUE(archive.openData(f.readAll()));
    return epub::readNavigation(archive, QStringLiteral("OPS/book.opf"));
}

// One line per entry, so that a failed comparison prints readable text. An entry without a
// fragment still ends in "#". The three strings are filled in by a single arg call, so a percent
// sign in a label is not taken for a later placeholder.
QStringList shown(const std::vector<NavEntry>& entries) {
    QStringList out;
    for (const NavEntry& e : entries)
        out << QStringLiteral("%1 %2 -> %3#%4").arg(e.level).arg(e.label, e.document, e.fragment);
    return out;
}

} // namespace

// Both tables are present with different labels, so the result tells which one was read: "Part
// One" comes from the navigation document, "Book One" would come from the NCX. The nav property
// stands second in a space-separated list and must still be found there.
TEST(EpubNavigation, TheNavigationDocumentBeforeTheNcx) {
    const std::vector<NavEntry> entries = navigationOf(
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
        "properties=\"scripted nav\"/>"
        "<item id=\"ncx\" href=\"toc/toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>",
        " toc=\"ncx\"",
        {{QStringLiteral("OPS/nav.xhtml"), NavDocument},
         {QStringLiteral("OPS/toc/toc.ncx"), ncx(NcxMap)}});
    // Four of the six list items in the toc remain. The fragment ch%202 is expected decoded, as
    // "ch 2".
    EXPECT_EQ(shown(entries), QStringList({
                                  QStringLiteral("1 Part One -> OPS/text/1.xhtml#"),
                                  QStringLiteral("2 Chapter 1 -> OPS/text/1.xhtml#ch1"),
                                  QStringLiteral("2 Chapter 2 -> OPS/text/2.xhtml#ch 2"),
                                  QStringLiteral("1 The End -> OPS/text/2.xhtml#end"),
                              }));
}

TEST(EpubNavigation, TheNcxOfAnEpub2Book) {
    const QStringList expected = {
        QStringLiteral("1 Book One -> OPS/text/1.xhtml#"),
        QStringLiteral("2 Chapter I -> OPS/text/1.xhtml#c1"),
        QStringLiteral("2 Chapter II -> OPS/text/2.xhtml#c2"),
        QStringLiteral("1 Book Two -> OPS/text/2.xhtml#b2"),
    };
    const ZipFile ncxFile{QStringLiteral("OPS/toc/toc.ncx"), ncx(NcxMap)};
    // Named by the spine, or found by its type; and in place of a navigation document that
    // is missing or not XML.
    EXPECT_EQ(shown(navigationOf("<item id=\"n\" href=\"toc/toc.ncx\" "
                                 "media-type=\"application/x-dtbncx+xml\"/>",
                                 " toc=\"n\"", {ncxFile})),
              expected);
    // Without a toc attribute on the spine, only the media type leads to the NCX.
    EXPECT_EQ(shown(navigationOf("<item id=\"x\" href=\"toc/toc.ncx\" "
                                 "media-type=\"application/x-dtbncx+xml\"/>",
                                 {}, {ncxFile})),
              expected);
    // The manifest promises gone.xhtml but the archive does not hold it, so reading has to go on
    // to the NCX.
    EXPECT_EQ(shown(navigationOf("<item id=\"nav\" href=\"gone.xhtml\" "
                                 "media-type=\"application/xhtml+xml\" properties=\"nav\"/>"
                                 "<item id=\"n\" href=\"toc/toc.ncx\" "
                                 "media-type=\"application/x-dtbncx+xml\"/>",
                                 " toc=\"n\"", {ncxFile})),
              expected);
    EXPECT_EQ(shown(navigationOf("<item id=\"nav\" href=\"nav.xhtml\" "
                                 "media-type=\"application/xhtml+xml\" properties=\"nav\"/>"
                                 "<item id=\"n\" href=\"toc/toc.ncx\" "
                                 "media-type=\"application/x-dtbncx+xml\"/>",
                                 " toc=\"n\"",
                                 {ncxFile, {QStringLiteral("OPS/nav.xhtml"), "<nav <ol> & </p>"}})),
              expected);
}

// In the last case the 300 bytes end just inside the second navPoint, after the label and target
// of "Book One" are complete. The empty result therefore shows that entries read before an XML
// error are dropped, not returned as a partial table.
TEST(EpubNavigation, NoNavigationOrABrokenOneGivesNoEntries) {
    EXPECT_TRUE(navigationOf({}, {}, {}).empty());
    EXPECT_TRUE(navigationOf("<item id=\"n\" href=\"toc.ncx\" "
                             "media-type=\"application/x-dtbncx+xml\"/>",
                             " toc=\"n\"", {{QStringLiteral("OPS/toc.ncx"), "\x01\x02 not xml"}})
                    .empty());
    // From OPS/ this href climbs one step above the archive root, so it names no file in the book.
    EXPECT_TRUE(navigationOf("<item id=\"n\" href=\"../../toc.ncx\" "
                             "media-type=\"application/x-dtbncx+xml\"/>",
                             " toc=\"n\"", {})
                    .empty());
    // An NCX cut off in the middle places nothing.
    EXPECT_TRUE(navigationOf("<item id=\"n\" href=\"toc.ncx\" "
                             "media-type=\"application/x-dtbncx+xml\"/>",
                             " toc=\"n\"", {{QStringLiteral("OPS/toc.ncx"), ncx(NcxMap).left(300)}})
                    .empty());
}
