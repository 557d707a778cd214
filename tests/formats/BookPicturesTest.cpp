// A book's pictures: their kinds and sizes read from their headers, the bad pictures left
// out, the pictures of EPUB, FictionBook and Kindle books placed in the text, and the folder
// they are kept in beside a converted text.
#include "formats/BookPictures.h"
#include "formats/ConvertedText.h"
#include "formats/epub/EpubConversion.h"
#include "formats/fb2/Fb2Conversion.h"
#include "formats/mobi/MobiConversion.h"
#include "support/EpubMaker.h"
#include "support/MobiMaker.h"
#include "support/PictureMaker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes the archive into a temporary folder and reads it back, because writeZip works on a path
// while the converter takes the bytes of a book. The array returned holds its own copy, so it
// outlives the folder. The checks are EXPECT and not ASSERT because a gtest ASSERT can only be
// used in a function that returns void; a failed step is reported and the conversion then runs on
// whatever was read.
QByteArray zipBytes(const std::vector<ZipFile>& files) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.zip"));
    EXPECT_EQ(writeZip(path, files), QString());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// An EPUB book of the documents, with the pictures as files of OPS/ and the manifest items
// given (besides the documents).
QByteArray epubWith(const std::vector<QByteArray>& bodies, const std::vector<ZipFile>& pictures,
                    const QByteArray& metadata = {}, const QByteArray& items = {}) {
    // The package path given here has to be the same as that of book.opf added at the end. The
    // names in the manifest are relative to its folder, so "1.xhtml" there is OPS/1.xhtml in the
    // archive.
    std::vector<ZipFile> files = epubFrame(QStringLiteral("OPS/book.opf"));
    // The caller's items come first in the manifest. Their ids must differ from d1, d2 and so on,
    // which the documents take.
    QByteArray manifest = items, spine;
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Documents are numbered from 1 in the order of the bodies, which is also the reading
        // order in the spine: the second body becomes OPS/2.xhtml under the id d2.
        const QByteArray n = QByteArray::number(qulonglong(i) + 1);
        manifest += "<item id=\"d" + n + "\" href=\"" + n +
                    ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"d" + n + "\"/>";
        files.push_back({QStringLiteral("OPS/") + QString::fromLatin1(n) + QStringLiteral(".xhtml"),
                         xhtmlDocument(bodies[i])});
    }
    files.push_back({QStringLiteral("OPS/book.opf"), packageDocument(metadata, manifest, spine)});
    // The pictures become files of the archive but get no manifest item here. A test that needs
    // one, as for a cover, passes it in the items.
    files.insert(files.end(), pictures.begin(), pictures.end());
    return zipBytes(files);
}

ZipFile picture(const char* name, const QByteArray& bytes) {
    return {QString::fromLatin1(name), bytes};
}

// The place of the first match, counted in UTF-16 units, or -1 when the phrase is missing. A
// phrase that stands twice needs more of what surrounds it: "paragraph." alone would find the one
// in "First paragraph.", so the test of the second picture searches for it together with the
// "Third" that follows.
qsizetype offsetOf(const QString& text, const char* what) {
    return text.indexOf(QString::fromUtf8(what));
}

} // namespace

TEST(PictureHeader, GivesTheKindAndSizeOfEveryKeptKindAndNothingForTheRest) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* format; // nullptr: not kept
        int width, height;
    };
    // The second argument of svgBytes replaces the size attributes of the root element. An inch is
    // 96 pixels, so 1in by 0.5in gives 96 x 48. With a width and a view box the height follows the
    // box's shape: 200 * 50 / 100 = 100. Percentages, or no size at all, leave nothing to measure.
    // The right first bytes are not enough for a PNG or JPEG whose size cannot be read, and of the
    // two large claims 30000 passes while 70000 is refused.
    const Case cases[] = {
        {"png", pictureBytes(7, 5, "png"), "png", 7, 5},
        {"jpeg", pictureBytes(9, 4, "jpeg"), "jpeg", 9, 4},
        {"gif", gifBytes(), "gif", 3, 2},
        {"webp", pictureBytes(6, 6, "webp"), "webp", 6, 6},
        {"svg of width and height", svgBytes(), "svg", 40, 30},
        {"svg of a view box", svgBytes({}, "viewBox=\"0 0 120 60\""), "svg", 120, 60},
        {"svg in inches", svgBytes({}, "width=\"1in\" height=\"0.5in\""), "svg", 96, 48},
        {"svg of a width and a view box", svgBytes({}, "width=\"200\" viewBox=\"0 0 100 50\""),
         "svg", 200, 100},
        {"a picture claiming 30000 x 30000", claimingPng(30000, 30000), "png", 30000, 30000},
        {"a picture claiming more than any screen", claimingPng(70000, 70000), nullptr, 0, 0},
        {"PNG's first bytes and then nothing", QByteArray("\x89PNG\r\n\x1A\n", 8), nullptr, 0, 0},
        {"JPEG's first bytes and junk", QByteArray("\xFF\xD8\xFF") + QByteArray(64, 'x'), nullptr,
         0, 0},
        {"text", "just some words", nullptr, 0, 0},
        {"empty", {}, nullptr, 0, 0},
        {"svg of no size", svgBytes({}, {}), nullptr, 0, 0},
        {"svg in percent", svgBytes({}, "width=\"100%\" height=\"100%\""), nullptr, 0, 0},
        {"html, not svg", "<html><body><svg width='4' height='4'/></body></html>", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<PictureHeader> h = readPictureHeader(c.bytes);
        // Cases that are not kept end here, since an empty result has no fields to compare.
        if (!c.format) {
            EXPECT_FALSE(h) << c.name;
            continue;
        }
        // ASSERT leaves the test at once: reading the fields of an empty optional below would be
        // undefined behaviour.
        ASSERT_TRUE(h) << c.name;
        EXPECT_EQ(h->format, QString::fromLatin1(c.format)) << c.name;
        EXPECT_EQ(h->width, c.width) << c.name;
        EXPECT_EQ(h->height, c.height) << c.name;
    }
}

TEST(PictureHeader, KeepsOnlyAnSvgDrawingThatReadsNothingOutsideItself) {
    // Two hundred groups, one inside the other and all closed again, so the drawing is well-formed
    // and can be refused for its depth alone.
    QByteArray deep;
    for (int i = 0; i < 200; ++i)
        deep += "<g>";
    for (int i = 0; i < 200; ++i)
        deep += "</g>";
    // These elements stand side by side, so the nesting stays shallow and it is their number that
    // must be refused.
    QByteArray many;
    for (int i = 0; i < 100001; ++i)
        many += "<g/>";
    struct Case {
        const char* name;
        QByteArray svg;
        bool kept;
    };
    // The kept cases refer to ids of the same drawing ("#g", quoted or not, and "#r") or carry a
    // PNG as base64 data. The refused ones reach out through an image, a use, a style sheet, a
    // fill or a processing instruction, embed a second drawing, declare entities, or are too deep,
    // too large or not well-formed. Two more have use elements that lead back to themselves,
    // directly or by way of each other, so that drawing them would never end.
    const Case cases[] = {
        {"shapes, a gradient and a use of its own", 
         svgBytes("<defs><linearGradient id=\"g\"/><rect id=\"r\" width=\"3\" height=\"3\"/>"
                  "</defs><rect fill=\"url(#g)\" style=\"stroke: url('#g')\" width=\"5\" "
                  "height=\"5\"/><use xlink:href=\"#r\"/>"),
         true},
        {"a picture held inside it",
         svgBytes("<image width=\"2\" height=\"2\" xlink:href=\"data:image/png;base64," +
                  pictureBytes(2, 2).toBase64() + "\"/>"),
         true},
        {"a picture in another file", svgBytes("<image width=\"2\" height=\"2\" xlink:href=\"a.png\"/>"), false},
        {"a file of the machine", svgBytes("<image width=\"2\" height=\"2\" href=\"file:///etc/passwd\"/>"), false},
        {"a picture on the web", svgBytes("<image xlink:href=\"http://example.com/x.png\"/>"), false},
        {"another drawing inside it",
         svgBytes("<image xlink:href=\"data:image/svg+xml;base64,PHN2Zy8+\"/>"), false},
        {"a use of another file", svgBytes("<use xlink:href=\"other.svg#r\"/>"), false},
        {"a style sheet of another file", svgBytes("<style>@import url(a.css);</style>"), false},
        {"a fill from another file", svgBytes("<rect fill=\"url(other.svg#g)\"/>"), false},
        {"a style sheet processing instruction",
         "<?xml version=\"1.0\"?><?xml-stylesheet href=\"a.css\"?>" + svgBytes(), false},
        {"entities", "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaa\">]>" +
                         svgBytes("<text>&a;&a;</text>"),
         false},
        {"nesting without end", svgBytes(deep), false},
        {"more elements than a drawing holds", svgBytes(many), false},
        {"a use inside what it uses", svgBytes("<g id=\"a\"><use xlink:href=\"#a\"/></g>"), false},
        {"two uses of each other",
         svgBytes("<g id=\"a\"><use xlink:href=\"#b\"/></g><g id=\"b\"><use xlink:href=\"#a\"/></g>"),
         false},
        {"not well-formed", "<svg width=\"3\" height=\"3\"><g></svg>", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(svgIsSelfContained(c.svg), c.kept) << c.name;
        // The header reader has to agree with the check for every drawing. A drawing that is
        // refused gives no header, which is how it comes to be left out of a book. The kept ones
        // also need a size, which svgBytes gives them by default.
        EXPECT_EQ(readPictureHeader(c.svg).has_value(), c.kept) << c.name;
    }
}

TEST(PictureCollector, KeepsNoMorePicturesThanItsLimit) {
    PictureCollector collector;
    // The same bytes are added at every place. Pictures count by where they stand and not by their
    // content, so copies use up the limit like different pictures.
    const QByteArray png = pictureBytes(2, 2);
    size_t kept = 0;
    for (size_t i = 0; i < MaxBookPictures + 10; ++i)
        kept += collector.add(qsizetype(i), png, {}) ? 1 : 0;
    // add tells whether the picture was kept, so the last ten calls must have returned false.
    EXPECT_EQ(kept, MaxBookPictures);
    EXPECT_FALSE(collector.add(0, "not a picture", {}));
    EXPECT_EQ(collector.take().size(), MaxBookPictures);
}

TEST(EpubPictures, StandWhereTheBookHasThemWithTheirAltText) {
    // Two documents: the first has a picture alone in its paragraph and one amid the words, the
    // second a picture inside an SVG element. The names in src and href are relative to the
    // document, so img/map.png is OPS/img/map.png in the archive.
    const QByteArray book = epubWith(
        {"<p>First paragraph.</p><p><img src=\"img/map.png\" alt=\"A map of the island\"/></p>"
         "<p>Second <img src=\"img/dot.gif\" alt=\"dot.gif\"/> paragraph.</p><p>Third.</p>",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
         "<image width=\"5\" height=\"5\" xlink:href=\"img/plate.jpg\"/></svg><p>After the plate.</p>"},
        {picture("OPS/img/map.png", pictureBytes(30, 20)), picture("OPS/img/dot.gif", gifBytes()),
         picture("OPS/img/plate.jpg", pictureBytes(8, 12, "jpeg"))});
    const ConvertedBook b = ConvertFromEpub(book);
    ASSERT_TRUE(b.ok()) << b.failure.toStdString();
    // ASSERT, because the lines below index the three pictures.
    ASSERT_EQ(b.pictures.size(), 3u);
    // Between paragraphs: where the next one begins; its alt text is a line of the text.
    EXPECT_EQ(b.pictures[0].at, offsetOf(b.text, "A map of the island"));
    EXPECT_EQ(b.pictures[0].alt, QStringLiteral("A map of the island"));
    EXPECT_EQ(b.pictures[0].format, QStringLiteral("png"));
    EXPECT_EQ(b.pictures[0].width, 30);
    EXPECT_EQ(b.pictures[0].height, 20);
    // Inside a paragraph: inside its line. A file name is no alt text.
    EXPECT_EQ(b.pictures[1].at, offsetOf(b.text, "paragraph.\r\n\r\nThird"));
    EXPECT_EQ(b.pictures[1].alt, QString());
    EXPECT_EQ(b.pictures[1].format, QStringLiteral("gif"));
    // The rejected alt text must not slip into the book's text either.
    EXPECT_FALSE(b.text.contains(QStringLiteral("dot.gif")));
    // An SVG page's picture, before the text after it.
    EXPECT_EQ(b.pictures[2].at, offsetOf(b.text, "After the plate."));
    EXPECT_EQ(b.pictures[2].format, QStringLiteral("jpeg"));
    for (const BookPicture& p : b.pictures)
        EXPECT_FALSE(p.cover);
    // The text is what it is without pictures.
    const ConvertedBook without = ConvertFromEpub(epubWith(
        {"<p>First paragraph.</p><p><img src=\"img/map.png\" alt=\"A map of the island\"/></p>"
         "<p>Second <img src=\"img/dot.gif\" alt=\"dot.gif\"/> paragraph.</p><p>Third.</p>",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
         "<image width=\"5\" height=\"5\" xlink:href=\"img/plate.jpg\"/></svg><p>After the plate.</p>"},
        {}));
    // The same documents without the picture files give the same text. The alt text of the map
    // stays although its picture is missing, so the text does not depend on which pictures could
    // be read.
    EXPECT_EQ(without.text, b.text);
    EXPECT_TRUE(without.pictures.empty());
}

TEST(EpubPictures, TheCoverTheBookNamesIsFirstAndAtTheStart) {
    const QByteArray metadata = "<dc:title>Island</dc:title><dc:creator>A. Writer</dc:creator>";
    const std::vector<ZipFile> pictures = {picture("OPS/cover.jpg", pictureBytes(60, 90, "jpeg")),
                                           picture("OPS/fig.png", pictureBytes(10, 10))};
    // EPUB 3: the item of the property cover-image, a picture no document shows.
    const ConvertedBook three = ConvertFromEpub(
        epubWith({"<p>Text <img src=\"fig.png\" alt=\"Figure\"/> here.</p>"}, pictures, metadata,
                 "<item id=\"c\" href=\"cover.jpg\" media-type=\"image/jpeg\" "
                 "properties=\"cover-image\"/>"));
    // fig.png is listed nowhere in the manifest and is still found through the document that shows
    // it. cover.jpg is the reverse: no document shows it, and it comes in through its item.
    ASSERT_EQ(three.pictures.size(), 2u);
    EXPECT_TRUE(three.pictures[0].cover);
    EXPECT_EQ(three.pictures[0].at, 0);
    EXPECT_EQ(three.pictures[0].width, 60);
    EXPECT_FALSE(three.pictures[1].cover);
    // The title and author put before the text move the other pictures along.
    EXPECT_TRUE(three.text.startsWith(QStringLiteral("Island\r\n")));
    // The place counts from the start of the finished text, title and author included, not from
    // the start of the document that holds the picture.
    EXPECT_EQ(three.pictures[1].at, offsetOf(three.text, "here."));

    // EPUB 2: <meta name="cover">; a cover page that shows it gives it once.
    const ConvertedBook two = ConvertFromEpub(
        epubWith({"<div><img src=\"cover.jpg\" alt=\"cover\"/></div>", "<p>Island</p><p>A. Writer</p>"},
                 pictures, metadata + "<meta name=\"cover\" content=\"c\"/>",
                 "<item id=\"c\" href=\"cover.jpg\" media-type=\"image/jpeg\"/>"));
    // The content of the meta names the id "c" of a manifest item, not a file. The single picture
    // shows two things: the cover is not repeated for the page that shows it, and fig.png, which
    // no document of this book uses, is not taken just for being in the archive.
    ASSERT_EQ(two.pictures.size(), 1u);
    EXPECT_TRUE(two.pictures[0].cover);
    EXPECT_EQ(two.pictures[0].at, 0);
}

TEST(EpubPictures, BadPicturesAreLeftOutAndTheTextStays) {
    // The length of 20 covers the 8 bytes of the PNG signature and the 12 of "nothing more", so
    // this file starts like a PNG but has no header to read.
    std::vector<ZipFile> pictures = {
        picture("OPS/broken.png", QByteArray("\x89PNG\r\n\x1A\nnothing more", 20)),
        picture("OPS/huge.png", claimingPng(30000, 30000)),
        picture("OPS/outside.svg",
                svgBytes("<image width=\"3\" height=\"3\" xlink:href=\"../../../etc/passwd\"/>")),
        picture("OPS/good.svg", svgBytes()),
    };
    // Each paragraph has a word of its own before its picture, so a lost paragraph would show in
    // the text. The pictures are, in order: damaged, missing, outside the book's folder, on the
    // web, a drawing that refers to another file, one of a huge claimed size, a good drawing, and
    // an empty name.
    const QByteArray book = epubWith(
        {"<p>One <img src=\"broken.png\"/></p><p>Two <img src=\"missing.png\"/></p>"
         "<p>Three <img src=\"../../outside.png\"/></p><p>Four <img src=\"http://example.com/a.png\"/></p>"
         "<p>Five <img src=\"outside.svg\"/></p><p>Six <img src=\"huge.png\"/></p>"
         "<p>Seven <img src=\"good.svg\"/></p><p>Eight <img src=\"\"/></p>"},
        pictures);
    const ConvertedBook b = ConvertFromEpub(book);
    ASSERT_TRUE(b.ok());
    // A picture that is left out leaves no mark, and the blank before it goes as well: "One "
    // becomes "One".
    EXPECT_EQ(b.text, QStringLiteral("One\r\n\r\nTwo\r\n\r\nThree\r\n\r\nFour\r\n\r\nFive\r\n\r\nSix"
                                     "\r\n\r\nSeven\r\n\r\nEight\r\n"));
    // The picture that only claims to be huge is kept at its claimed size: it is decoded at
    // the size shown, never at that one.
    ASSERT_EQ(b.pictures.size(), 2u);
    EXPECT_EQ(b.pictures[0].width, 30000);
    // The pictures keep the order of the text, so the huge one from "Six" comes first and the
    // drawing from "Seven" second.
    EXPECT_EQ(b.pictures[1].format, QStringLiteral("svg"));
}

TEST(EpubPictures, AThousandPicturesAreKept) {
    QByteArray body;
    for (int i = 0; i < 1000; ++i)
        body += "<p>Line " + QByteArray::number(i) + " <img src=\"p.png\"/></p>";
    const ConvertedBook b = ConvertFromEpub(epubWith({body}, {picture("OPS/p.png", pictureBytes(4, 4))}));
    // One file shown a thousand times gives a thousand entries, one for each place, and not a
    // single shared one. This also needs MaxBookPictures to be at least 1000.
    ASSERT_EQ(b.pictures.size(), 1000u);
    // Starts at 1 to compare each picture with the one before it. The order is strict because
    // every picture stands in a line of its own.
    for (size_t i = 1; i < b.pictures.size(); ++i)
        EXPECT_LT(b.pictures[i - 1].at, b.pictures[i].at);
}

namespace {
// The description passed in lands inside title-info, after the title, which is where a coverpage
// belongs. The prefix l is bound to XLink here, so pictures have to be written with l:href. The
// binaries follow the body; a test that wants them earlier builds its own document.
QByteArray fb2(const QByteArray& description, const QByteArray& body, const QByteArray& binaries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
           "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info>"
           "<book-title>Pictured</book-title>" +
           description + "</title-info></description><body>" + body + "</body>" + binaries +
           "</FictionBook>\n";
}
// The base64 text stands between line breaks, so the converter has to skip white space around it.
// The content type says PNG whatever the bytes are.
QByteArray binary(const char* id, const QByteArray& bytes) {
    return "<binary id=\"" + QByteArray(id) + "\" content-type=\"image/png\">\n" +
           bytes.toBase64() + "\n</binary>";
}
} // namespace

TEST(Fb2Pictures, ShowTheirBinariesWithTheCoverFirst) {
    const QByteArray png = pictureBytes(16, 8);
    QByteArray wrapped = png.toBase64();
    // The step is 61 because each inserted line break takes a place itself: breaks at 60, 121 and
    // 182 leave lines of 60 characters. The size is read again on each round, since the text grows
    // as it is wrapped.
    for (qsizetype i = 60; i < wrapped.size(); i += 61)
        wrapped.insert(i, '\n'); // base64 in lines, as FictionBook books write it
    const QByteArray book = fb2(
        "<coverpage><image l:href=\"#cover.png\"/></coverpage>",
        "<section><p>Before.</p><image l:href=\"#fig\" alt=\"The figure\"/><p>After.</p>"
        "<p>Bad <image l:href=\"#bad\"/> base.</p><p>Missing <image l:href=\"#none\"/>.</p>"
        "<p>Outside <image l:href=\"file:///etc/hosts\"/>.</p></section>",
        binary("cover.png", pictureBytes(20, 30)) +
            "<binary id=\"fig\" content-type=\"image/png\">" + wrapped + "</binary>" +
            "<binary id=\"bad\" content-type=\"image/png\">@@not base64@@</binary>");
    const ConvertedBook b = ConvertFromFb2(book);
    ASSERT_TRUE(b.ok()) << b.failure.toStdString();
    // Only the cover and "fig" remain. The binary that is not base64, the id without a binary and
    // the link to a file of the machine each lose their picture without failing the book.
    ASSERT_EQ(b.pictures.size(), 2u);
    EXPECT_TRUE(b.pictures[0].cover);
    EXPECT_EQ(b.pictures[0].at, 0);
    EXPECT_EQ(b.pictures[0].height, 30);
    EXPECT_EQ(b.pictures[1].at, offsetOf(b.text, "After."));
    EXPECT_EQ(b.pictures[1].alt, QStringLiteral("The figure"));
    EXPECT_EQ(b.pictures[1].width, 16);
    // Byte for byte the original PNG, so the line breaks put into the base64 did not reach the
    // decoded picture.
    EXPECT_EQ(b.pictures[1].bytes, png);
    // The words on either side of the lost picture are parted by one blank, not by the two that
    // stood around it.
    EXPECT_TRUE(b.text.contains(QStringLiteral("Bad base.")));
}

TEST(Fb2Pictures, BinariesBeforeTheBodyAreKeptAsThoseAfterIt) {
    // The binaries between the description and the body, the way a few books write them.
    const QByteArray book =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
        "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info>"
        "<book-title>Early</book-title><coverpage><image l:href=\"#cover.png\"/></coverpage>"
        "</title-info></description>" +
        binary("cover.png", pictureBytes(20, 30)) + binary("fig", pictureBytes(16, 8)) +
        binary("unused", pictureBytes(5, 5)) +
        "<body><section><p>Before.</p><image l:href=\"#fig\" alt=\"The figure\"/>"
        "<p>After.</p></section></body>" +
        binary("late", pictureBytes(7, 7)) + "</FictionBook>\n";
    // Read from front to back, this book gives "fig" and "unused" before any picture in the body
    // has named them, so which of them to keep is settled only by the body that follows. "late"
    // comes after the body and nothing refers to it either.
    const ConvertedBook b = ConvertFromFb2(book);
    ASSERT_TRUE(b.ok()) << b.failure.toStdString();
    ASSERT_EQ(b.pictures.size(), 2u); // the unused one is not kept
    EXPECT_TRUE(b.pictures[0].cover);
    EXPECT_EQ(b.pictures[0].height, 30);
    EXPECT_FALSE(b.pictures[1].cover);
    EXPECT_EQ(b.pictures[1].at, offsetOf(b.text, "After."));
    EXPECT_EQ(b.pictures[1].width, 16);
    EXPECT_EQ(b.pictures[1].alt, QStringLiteral("The figure"));
}

TEST(MobiPictures, ComeFromTheBooksImageRecordsWithItsCover) {
    MobiBook book;
    book.title = QStringLiteral("Pictured");
    // recindex counts from 1, so 00002 is the second picture handed to makeMobi, the 12 x 6 PNG.
    // The book has two pictures, so 00009 points at none and gives no entry.
    book.html = "<html><body><p>Before.</p><p><img recindex=\"00002\" alt=\"A ship\"/></p>"
                "<p>After.</p><p>Gone <img recindex=\"00009\"/>.</p></body></html>";
    const ConvertedBook b =
        ConvertFromMobi(makeMobi(book, {pictureBytes(40, 50, "jpeg"), pictureBytes(12, 6)}, 0));
    ASSERT_TRUE(b.ok()) << b.failure.toStdString();
    ASSERT_EQ(b.pictures.size(), 2u);
    // No img element of the text shows the 40 x 50 JPEG; it is among the pictures only because it
    // is the cover.
    EXPECT_TRUE(b.pictures[0].cover);
    EXPECT_EQ(b.pictures[0].format, QStringLiteral("jpeg"));
    EXPECT_EQ(b.pictures[0].width, 40);
    EXPECT_EQ(b.pictures[1].format, QStringLiteral("png"));
    EXPECT_EQ(b.pictures[1].at, offsetOf(b.text, "A ship"));
    EXPECT_EQ(b.pictures[1].alt, QStringLiteral("A ship"));
}

TEST(KeptPictures, TravelBesideTheirTextAndGoWithIt) {
    QTemporaryDir dir;
    ConvertedBook book;
    book.text = QStringLiteral("A line.\r\nAnother line.\r\n");
    // "A line." and its CR LF are 9 characters, so the second picture stands at the start of the
    // second line. Its alt text holds a tab, a percent sign and a line break on purpose: the index
    // is made of lines with fields parted by tabs, and these characters must come back unchanged
    // without breaking it.
    book.pictures = {{0, pictureBytes(5, 5, "jpeg"), QStringLiteral("jpeg"), 5, 5, {}, true, {}},
                     {9, pictureBytes(3, 4), QStringLiteral("png"), 3, 4,
                      QStringLiteral("A tab\there, 100% sure\r\nnext"), false, {}}};
    const SourceFile source = SourceFile::of(dir.filePath(QStringLiteral("b.epub")), "one");
    const WrittenText written = writeConvertedText(dir.path(), QStringLiteral("b"), source, book);
    ASSERT_EQ(written.failure, QString());
    // The text is handed over along with the path, so that pictures are taken up only for the very
    // text they were kept with.
    const auto kept = readPicturesFolder(written.path, book.text);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const BookPicture& k = (*kept)[i];
        const BookPicture& p = book.pictures[i];
        EXPECT_EQ(k.at, p.at);
        EXPECT_EQ(k.alt, p.alt);
        EXPECT_EQ(k.cover, p.cover);
        EXPECT_EQ(k.width, p.width);
        EXPECT_EQ(k.format, p.format);
        // A kept picture is a stretch of a file, given by its offset and length, and not bytes in
        // memory. Both pictures lie in the one file named "pictures", so a wrong offset would show
        // up as the bytes of its neighbour.
        QFile f(k.file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(f.seek(k.offset));
        EXPECT_EQ(f.read(k.length), p.bytes);
        EXPECT_EQ(k.file, picturesFolderOf(written.path) + QStringLiteral("/pictures"));
    }
    // Another text does not take them.
    EXPECT_FALSE(readPicturesFolder(written.path, book.text + QStringLiteral("x")));

    // The same book converted again without pictures has none left beside it.
    ConvertedBook plain = book;
    // A copy without its pictures and with the same text. The text alone could not tell the old
    // pictures from new ones, so the folder itself has to go.
    plain.pictures.clear();
    const WrittenText again = writeConvertedText(dir.path(), QStringLiteral("b"), source, plain);
    // The second conversion writes to the same path, which is why a folder left from the first
    // would still be found beside it.
    EXPECT_EQ(again.path, written.path);
    EXPECT_FALSE(QFileInfo::exists(picturesFolderOf(written.path)));
}

TEST(KeptPictures, ADamagedIndexKeepsWhatReadsAndNothingPastThePictures) {
    QTemporaryDir dir;
    const QString text = QStringLiteral("Some text.\r\n");
    const QString textPath = dir.filePath(QStringLiteral("b.txt"));
    // Writes one good picture at place 3, so that the index has a sound line before the damaged
    // ones are added.
    ASSERT_EQ(writePicturesFolder(textPath, text,
                                  {{3, pictureBytes(2, 2), QStringLiteral("png"), 2, 2, {}, false, {}}}),
              QString());
    QFile index(picturesIndexOf(textPath));
    // Append keeps the good line in front of the ones written here.
    ASSERT_TRUE(index.open(QIODevice::Append));
    // The fields, parted by tabs, begin with the place in the text, the start and length within
    // the pictures, the kind, the width and the height. A full line has eight fields, the last of
    // which may be empty; the final line here stops after six. The other lines are complete and
    // have one wrong field each.
    index.write("5\t0\t999999\tpng\t2\t2\t-\t\n"  // past the end of the pictures
                "5\t-4\t10\tpng\t2\t2\t-\t\n"      // before their start
                "5\t0\t10\texe\t2\t2\t-\t\n"       // no kind the reader keeps
                "x\t0\t10\tpng\t2\t2\t-\t\n"       // no place
                "5\t0\t10\tpng\t2\t2\n");           // too few fields
    // Closing writes out what is still buffered; otherwise the reader below could see the index
    // without the added lines.
    index.close();
    const auto kept = readPicturesFolder(textPath, text);
    ASSERT_TRUE(kept);
    // Damage is judged line by line: the five bad lines are skipped, and the good one before them
    // still gives its picture.
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_EQ((*kept)[0].at, 3);
    // A folder holding something of another's loses only what the reader put there.
    QFile other(picturesFolderOf(textPath) + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // True although the folder itself stays. Removal has to go by the names of the reader's own
    // files, since clearing the whole folder would take notes.txt with it.
    EXPECT_TRUE(removePicturesFolder(picturesFolderOf(textPath)));
    EXPECT_TRUE(QFileInfo::exists(other.fileName()));
    EXPECT_FALSE(QFileInfo::exists(picturesIndexOf(textPath)));
}
