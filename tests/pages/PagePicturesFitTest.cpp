// A book's pictures on its pages: cut with them, every page shows whole in its box with each
// picture on it drawn inside the box, no picture stands on two pages or is left out, the
// characters of the pages are the text's, and the cover is page 1 alone, the text from page 2.
// Without pictures (and without a look) the pages are the bare text's.
#include "support/PagesTestSupport.h"
#include "support/EpubMaker.h"
#include "support/MobiMaker.h"
#include "support/PictureMaker.h"
#include "formats/epub/EpubConversion.h"
#include "formats/fb2/Fb2Conversion.h"
#include "formats/mobi/MobiConversion.h"
#include "pages/Bookmark.h"
#include "pages/PageFrame.h"
#include "pages/PageLook.h"
#include "pages/Paginator.h"
#include "platform/PageBox.h"
#include "platform/PictureCache.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Pictures are kept in ascending order of their offset in the text, with the cover, if there is
// one, at index 0; the tests below rely on that index. Two pictures may share an offset.
struct PicturedBook {
    QString text;
    std::vector<BookPicture> pictures;
};

// Chapters of paragraphs with pictures of many shapes between them, one inside a paragraph,
// two in a row, and a cover; each picture a file in dir.
PicturedBook picturedBook(const QTemporaryDir& dir, bool cover) {
    // The shapes are in pixels and reach from smaller than a line of text to far wider or taller
    // than the boxes used here, so that both shrinking and enlarging come into play.
    struct Shape {
        int width, height;
    };
    const Shape shapes[] = {{4, 4}, {2000, 120}, {90, 3000}, {640, 480}, {30, 60}, {800, 800}};
    // Writes one PNG and returns its path. The book holds paths and not bytes, so dir must outlive
    // the book and whatever draws from it.
    const auto file = [&dir](int n, const Shape& s) {
        QString path = dir.filePath(QStringLiteral("%1.png").arg(n));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pictureBytes(s.width, s.height));
        return path;
    };
    PicturedBook book;
    // Numbers the pictures from 1 across the whole book. The alt text is made with n + 1 before
    // the file call raises n, so "Picture 1" is 1.png; swapping those two lines would put the
    // names out of step.
    int n = 0;
    const auto picture = [&](qsizetype at, const Shape& s, bool isCover = false) {
        BookPicture p;
        p.at = at;
        p.format = QStringLiteral("png");
        p.width = s.width;
        p.height = s.height;
        p.alt = QStringLiteral("Picture %1").arg(n + 1);
        p.cover = isCover;
        p.file = file(++n, s);
        book.pictures.push_back(p);
    };
    // The cover goes in before any text, at offset 0 and at the front of the list.
    if (cover) picture(0, {600, 900}, true);
    const QString sentence = QStringLiteral(
        "The quick brown fox jumps over the lazy dog while Natasha watches from the window. ");
    for (int chapter = 1; chapter <= 6; ++chapter) {
        book.text += QStringLiteral("Chapter %1\r\n\r\n").arg(chapter);
        for (int p = 0; p < 5; ++p) {
            // The shape moves on by one with the chapter and with the paragraph: chapter 1,
            // paragraph 1 takes index 2, the 90 x 3000 one, and chapter 6, paragraph 3 wraps to 9
            // % 6 = 3. So a given place in the chapter meets a different shape in each of the six
            // chapters.
            const Shape& s = shapes[size_t(chapter + p) % std::size(shapes)];
            if (p == 1) picture(book.text.size(), s); // between paragraphs
            if (p == 3) {
                picture(book.text.size(), s); // two in a row
                // p is 3 here, so this is the 640 x 480 shape in each chapter. In chapter 6 both
                // neighbours have that shape, yet they are still told apart because each has its
                // own file.
                picture(book.text.size(), shapes[size_t(p) % std::size(shapes)]);
            }
            const qsizetype start = book.text.size();
            book.text += sentence.repeated(1 + p % 3) + QStringLiteral("\r\n\r\n");
            // Added after the text has grown, hence the saved start. Offset 10 is the "b" of
            // "brown" in a paragraph of three sentences, well before its end; the list stays in
            // order since the next picture is placed past this paragraph.
            if (p == 2) picture(start + 10, s); // inside a paragraph: after its line
        }
    }
    // The offset equals the length of the text, one past its last character, so no character
    // follows that could carry the picture onto a page.
    picture(book.text.size(), {50, 50}); // after the end
    return book;
}

// pictureCount runs parallel to the book's pictures: entry i counts the drawings of pictures[i].
struct Checked {
    int pages = 0;
    std::vector<int> pictureCount; // how often each file was drawn
};

// Cuts the book for the box and checks every page; the pages drawn with their pictures.
Checked checkPages(ShownPage& box, const PicturedBook& book, QStringList* pagesOut = nullptr) {
    // The function returns a value, so it can use EXPECT only: the fatal ASSERT macros of gtest
    // need a void function. Callers that want to stop on a failure have to ask for it themselves.
    Checked checked;
    const PageFrame frame = pageFrameOf(box);
    std::vector<qsizetype> starts;
    // Cutting and drawing work separately from the same box, text and pictures. The starts link
    // the two, since a page string alone does not tell which stretch of the text, and so which
    // pictures, it covers.
    const QStringList pages = cutPages(box, book.text, BookLook{}, &starts, book.pictures);
    if (pagesOut) *pagesOut = pages;
    // The look is built on the text as it is cut, so the picture offsets are first carried over to
    // that text. Font and room come from the same frame, or the sizes drawn could differ from
    // those the pages were cut for.
    const PageLook look(paginationSource(book.text), BookLook{}, frame.layout.font,
                        picturesOfPaginationSource(book.text, book.pictures),
                        pictureRoomOf(frame));
    // Keyed by file path, which is unique to a picture in this book, so equal shapes are not
    // counted together.
    std::map<QString, int> drawn;
    QString read;
    for (int n = 1; n <= pages.size(); ++n) {
        const QString& page = pages[n - 1];
        // The starts are indexed from 0 while n is the page number from 1. Text and looks are set
        // in one call, before the checks read the lines and pictures of the box.
        box.setText(page, look.pageLooks(page, starts[size_t(n) - 1]));
        EXPECT_EQ(box.document()->lastBlock().text().trimmed(), QString::number(n));
        // A page cut too long would show here: its last line or picture would reach below the text
        // area.
        EXPECT_LE(box.linesBottom(), box.textAreaHeight()) << "page " << n << " runs below its box";
        for (const PageBox::ShownPicture& s : box.shownPictures()) {
            EXPECT_GE(s.rect.top(), 0) << "page " << n;
            EXPECT_LE(s.rect.bottom(), box.textAreaHeight()) << "page " << n << " cuts a picture";
            EXPECT_LE(s.rect.right(), box.viewport()->width()) << "page " << n;
            ++drawn[s.picture.file];
        }
        read += pageTextOf(page).toString();
    }
    // Goes through the book and not through the map, so a picture that was never drawn is reported
    // as 0 instead of being left out.
    for (const BookPicture& p : book.pictures)
        checked.pictureCount.push_back(drawn[p.file]);
    QString text = paginationSource(book.text);
    // The last page is filled up with line breaks that are not in the text. Both sides lose their
    // trailing breaks, so this comparison says nothing about line breaks at the very end of the
    // book.
    while (read.endsWith(QLatin1Char('\n')) || read.endsWith(QLatin1Char('\r')))
        read.chop(1);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    EXPECT_EQ(read.toStdU16String(), text.toStdU16String()) << "the characters changed";
    checked.pages = int(pages.size());
    return checked;
}

} // namespace

// Runs one book with a cover through several fonts and box shapes. checkPages looks at each page
// as it is drawn; the counts it returns are judged here.
TEST(PagePicturesFit, EveryPageAndPictureShowsWholeAndEachPictureOnce) {
    QTemporaryDir dir;
    const PicturedBook book = picturedBook(dir, true);
    struct Case {
        const char* family;
        double points;
        QSize size;
    };
    // The boxes include a narrow tall one, a wide low one and one with large type, so that
    // sometimes the width and sometimes the height limits a picture.
    const Case cases[] = {
        {"DejaVu Sans", 10, {300, 420}}, {"DejaVu Sans", 20, {520, 700}},
        {"Nimbus Roman", 12, {420, 560}}, {"DejaVu Serif", 9, {800, 400}},
        {"DejaVu Sans", 14, {260, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << " " << c.points << " pt, " << c.size.width()
                                        << "x" << c.size.height());
        ShownPage box;
        QFont font(QString::fromLatin1(c.family));
        font.setPointSizeF(c.points);
        box.setFont(font);
        box.resize(c.size);
        box.show();
        // A box that cannot hold one page has no cut worth checking, so the case is passed over.
        // The frame depends on font and size, which is why both are set before this.
        if (!holdsOnePage(pageFrameOf(box))) continue;
        const Checked checked = checkPages(box, book);
        // A count of 0 means a picture lost between two pages, a count of 2 one that stands on
        // both.
        for (size_t i = 0; i < checked.pictureCount.size(); ++i)
            EXPECT_EQ(checked.pictureCount[i], 1) << "picture " << i + 1;
        // Stops after the first box with a failure, including those recorded inside checkPages, so
        // that the remaining boxes do not repeat the same messages.
        if (HasFailure()) return;
    }
}

TEST(PagePicturesFit, TheCoverIsPageOneAloneAndTheTextBeginsOnPageTwo) {
    QTemporaryDir dir;
    const PicturedBook book = picturedBook(dir, true);
    // The copy names the same picture files, which stay on disk as long as dir lives. Only the
    // list entry of the cover is dropped; the text is equal, so the two cuts can be compared page
    // by page.
    PicturedBook uncovered = book;
    uncovered.pictures.erase(uncovered.pictures.begin()); // the same book without its cover
    ShownPage box;
    box.setFont(dejaVuSans(11));
    box.resize(400, 560);
    box.show();
    QStringList pages, without;
    checkPages(box, book, &pages);
    checkPages(box, uncovered, &without);
    ASSERT_GT(pages.size(), 2);
    // The page string of the cover holds its number and blank space but no text; the picture
    // itself comes from the look.
    EXPECT_TRUE(pageTextOf(pages[0]).isEmpty());
    EXPECT_EQ(pages[0].trimmed(), QStringLiteral("1"));
    // From page 2 on, the pages of the book as it is without the cover, one number further on.
    ASSERT_EQ(pages.size(), without.size() + 1);
    // Index n of the covered book stands against n - 1 of the other. The number is the last piece
    // after a blank, so pages[1] must end with 2 where without[0] ends with 1.
    for (qsizetype n = 1; n < pages.size(); ++n) {
        EXPECT_EQ(pageTextOf(pages[n]).toString(), pageTextOf(without[n - 1]).toString()) << n;
        EXPECT_EQ(pages[n].trimmed().section(QLatin1Char(' '), -1), QString::number(n + 1));
    }
    // Shown on page 1 alone, as large as the room lets it be.
    const PageFrame frame = pageFrameOf(box);
    const PictureRoom room = pictureRoomOf(frame);
    // The picture offsets go in as they are: the text breaks its lines with CR LF, has no run of
    // LF to collapse, and so keeps its offsets when it is cut.
    const PageLook look(paginationSource(book.text), BookLook{}, frame.layout.font,
                        book.pictures, room);
    ASSERT_TRUE(look.hasCover());
    // Pages 1 and 2 both begin at offset 0, so the start cannot tell them apart. The page string
    // passed along with it has to decide whether the cover is shown.
    box.setText(pages[0], look.pageLooks(pages[0], 0));
    const std::vector<PageBox::ShownPicture> shown = box.shownPictures();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].picture.file, book.pictures[0].file);
    // The room for a cover is its own height less the padding above and below the picture. The 600
    // x 900 shape must fill that room as far as its proportions allow.
    EXPECT_EQ(shown[0].picture.size,
              shownPictureSize({600, 900}, QSize(room.room.width(), room.cover - 2 * PicturePadding)));
    EXPECT_GT(shown[0].picture.size.height(), box.textAreaHeight() * 2 / 3);
    // Page 2 begins at the same place and shows no cover.
    box.setText(pages[1], look.pageLooks(pages[1], 0));
    // Page 2 may hold other pictures of the book, so the check is by file and not by an empty
    // list.
    for (const PageBox::ShownPicture& s : box.shownPictures())
        EXPECT_NE(s.picture.file, book.pictures[0].file);
}

namespace {
// Paragraphs enough for several pages, as the markup of a book.
QByteArray paragraphsOf(const char* open, const char* close) {
    // The paragraphs are numbered, so their texts differ and a page that was repeated or left out
    // would show in the comparison.
    QByteArray out;
    for (int p = 1; p <= 30; ++p)
        out += QByteArray(open) + "Paragraph " + QByteArray::number(p) +
               " where the heron waits by the water and the reeds bend in the wind." + close;
    return out;
}

// Goes through a file because writeZip writes to a path. The bytes are read whole before the
// temporary folder disappears on return, so the result depends on nothing on disk.
QByteArray epubBytes(const std::vector<ZipFile>& files) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.epub"));
    EXPECT_EQ(writeZip(path, files), QString());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}
} // namespace

// Builds the same small book in three formats, converts each, and cuts it with and without its
// cover. The texts are compared within a format only, so the converters may differ in how they
// space paragraphs.
TEST(PagePicturesFit, ABookOfEachFormatWithACoverHasItAloneOnPageOne) {
    std::vector<ZipFile> epub = epubFrame(QStringLiteral("OPS/book.opf"));
    epub.push_back({QStringLiteral("OPS/1.xhtml"), xhtmlDocument(paragraphsOf("<p>", "</p>"))});
    epub.push_back({QStringLiteral("OPS/cover.png"), pictureBytes(300, 450)});
    epub.push_back({QStringLiteral("OPS/book.opf"),
                    packageDocument("<dc:title>The Heron</dc:title>",
                                    "<item id=\"c\" href=\"cover.png\" media-type=\"image/png\" "
                                    "properties=\"cover-image\"/><item id=\"d1\" href=\"1.xhtml\" "
                                    "media-type=\"application/xhtml+xml\"/>",
                                    "<itemref idref=\"d1\"/>")});
    // The cover is named on the title page by a link to the id of the binary element, which
    // carries the picture in base64.
    const QByteArray fb2 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
        "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info>"
        "<book-title>The Heron</book-title><coverpage><image l:href=\"#cover.png\"/></coverpage>"
        "</title-info></description><body><section>" +
        paragraphsOf("<p>", "</p>") +
        "</section></body><binary id=\"cover.png\" content-type=\"image/png\">" +
        pictureBytes(300, 450).toBase64() + "</binary></FictionBook>\n";
    MobiBook mobi;
    mobi.title = QStringLiteral("The Heron");
    mobi.html = "<html><body>" + paragraphsOf("<p>", "</p>") + "</body></html>";
    struct Case {
        const char* format;
        ConvertedBook book;
    };
    // The conversions run while this array is built, outside any trace. A failed one is reported
    // in the loop, where SCOPED_TRACE names its format.
    const Case cases[] = {
        {"EPUB", ConvertFromEpub(epubBytes(epub))},
        {"FictionBook", ConvertFromFb2(fb2)},
        {"Kindle", ConvertFromMobi(makeMobi(mobi, {pictureBytes(300, 450)}, 0))},
    };
    ShownPage box;
    box.setFont(dejaVuSans(11));
    box.resize(400, 560);
    box.show();
    const PageFrame frame = pageFrameOf(box);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const ConvertedBook& book = c.book;
        ASSERT_TRUE(book.ok()) << book.failure.toStdString();
        // These two checks come before the list is split: the code below takes the first picture
        // to be the cover and begins the rest one after it.
        ASSERT_FALSE(book.pictures.empty());
        ASSERT_TRUE(book.pictures[0].cover);
        std::vector<qsizetype> starts;
        const QStringList pages = cutPages(box, book.text, book.look, &starts, book.pictures);
        std::vector<BookPicture> others(book.pictures.begin() + 1, book.pictures.end());
        const QStringList without = cutPages(box, book.text, book.look, nullptr, others);
        ASSERT_GT(pages.size(), 3);
        ASSERT_EQ(pages.size(), without.size() + 1);

        // Page 1: the cover and no character of the text.
        EXPECT_TRUE(pageTextOf(pages[0]).isEmpty());
        // Offsets of both the text styles and the pictures are carried over to the text as cut;
        // with only one of them converted, the two could point at different places.
        const PageLook look(paginationSource(book.text), lookOfPaginationSource(book.text, book.look),
                            frame.layout.font, picturesOfPaginationSource(book.text, book.pictures),
                            pictureRoomOf(frame));
        const std::vector<BlockLook> first = look.pageLooks(pages[0], starts[0]);
        // The two ASSERTs also guard the indexing that follows: page 1 must give one block look
        // with one picture in it.
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(first[0].pictures.size(), 1u);
        EXPECT_GT(first[0].pictures[0].size.height(), box.textAreaHeight() / 2);
        box.setText(pages[0], first);
        EXPECT_LE(box.linesBottom(), box.textAreaHeight());

        // From page 2, the text whole and as it is cut without the cover.
        QString joined;
        for (qsizetype n = 1; n < pages.size(); ++n) {
            EXPECT_EQ(pageTextOf(pages[n]), pageTextOf(without[n - 1])) << "page " << n + 1;
            joined += pageTextOf(pages[n]);
        }
        // Comparing the two cuts would miss a mistake common to both, so the joined pages are also
        // held against the text itself, by its first 200 characters after trimming.
        EXPECT_TRUE(joined.startsWith(paginationSource(book.text).trimmed().left(200)));
        // The cover uses up no character, so pages 1 and 2 begin at the same offset.
        EXPECT_EQ(starts[0], 0);
        EXPECT_EQ(starts[1], 0);

        // The first word, and each later page's, are found on their pages; page 2's on spread 1.
        const std::vector<qint64> at(starts.begin(), starts.end());
        const int count = static_cast<int>(pages.size());
        // With two pages starting at 0, the later one must win, since it is the one with text.
        // Page 2 is the right side of the spread that begins at page 1, while page 3 opens a
        // spread of its own.
        EXPECT_EQ(PageHolding(at, count, 0), 2);
        EXPECT_EQ(SpreadHolding(at, count, 0), 1);
        EXPECT_EQ(PageHolding(at, count, at[2]), 3);
        EXPECT_EQ(SpreadHolding(at, count, at[2]), 3);
    }
}

TEST(PagePicturesFit, PicturesTakeRoomAndNoneIsTheBareText) {
    QTemporaryDir dir;
    const PicturedBook book = picturedBook(dir, false);
    ShownPage box;
    box.setFont(dejaVuSans(12));
    box.resize(400, 500);
    box.show();
    const QStringList bare = cutPages(box, book.text);
    // An explicit empty picture list must cut exactly as leaving the argument out does.
    EXPECT_EQ(cutPages(box, book.text, BookLook{}, nullptr, {}), bare);
    // The text is the same in both cuts, so extra pages can come only from the room the pictures
    // take.
    EXPECT_GT(cutPages(box, book.text, BookLook{}, nullptr, book.pictures).size(), bare.size());
}

// The scale is the smallest of 2, room width over own width and room height over own height. For
// 100 x 2000 in 300 x 400 these are 2, 3 and 0.2, which gives 20 x 400.
TEST(PictureSize, FitsTheRoomKeepsItsShapeAndGrowsNoMoreThanTwice) {
    struct Case {
        QSize own, room, shown;
    };
    // Where a side of the picture or of the room is 0, the expected {} is a default QSize, which
    // Qt makes -1 x -1 and invalid, and not a size of 0 x 0.
    const Case cases[] = {
        {{10, 10}, {300, 400}, {20, 20}},      // small: twice its size, no more
        {{1000, 500}, {300, 400}, {300, 150}}, // wide: the box's width
        {{100, 2000}, {300, 400}, {20, 400}},  // tall: the room's height
        {{30000, 30000}, {300, 400}, {300, 300}},
        {{0, 10}, {300, 400}, {}},
        {{10, 10}, {0, 400}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownPictureSize(c.own, c.room), c.shown) << c.own.width() << "x" << c.own.height();
}

TEST(PictureCache, DecodesAtTheSizeShownAndKeepsAFewOnly) {
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so its bytes are on disk before decodedPicture
    // opens the path.
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString jpeg = write("a.jpeg", pictureBytes(800, 600, "jpeg"));
    // Offset and length are both 0 where the file is one picture from end to end; the pack below
    // gives real values.
    EXPECT_EQ(decodedPicture(jpeg, 0, 0, {80, 60}).size(), QSize(80, 60));
    EXPECT_EQ(decodedPicture(write("b.svg", svgBytes()), 0, 0, {400, 300}).size(), QSize(400, 300));
    // One that claims to be huge, one that is no picture, and a drawing that reads another
    // file give nothing.
    EXPECT_TRUE(decodedPicture(write("c.png", claimingPng(30000, 30000)), 0, 0, {300, 300}).isNull());
    EXPECT_TRUE(decodedPicture(write("d.png", "not a picture"), 0, 0, {30, 30}).isNull());
    // The drawing points at a.jpeg, which does exist in the same folder, so an empty result cannot
    // be put down to a missing file.
    EXPECT_TRUE(decodedPicture(write("e.svg", svgBytes("<image width=\"4\" height=\"4\" "
                                                       "xlink:href=\"a.jpeg\"/>")),
                               0, 0, {30, 30})
                    .isNull());
    // One file at KeptPictures + 10 different sizes asks for more than the cache may keep,
    // provided each size counts as an entry of its own. The final count relies on that.
    for (int i = 1; i <= KeptPictures + 10; ++i)
        decodedPicture(jpeg, 0, 0, {i, i});
    // A stretch of a file: the bytes of one picture among others.
    const QByteArray png = pictureBytes(10, 20);
    // The picture begins at offset 4, after the four bytes of "junk", and "more" follows it, so a
    // wrong offset or length would take in foreign bytes.
    const QString pack = write("pack", QByteArray("junk") + png + "more");
    EXPECT_EQ(decodedPicture(pack, 4, png.size(), {10, 20}).size(), QSize(10, 20));
    // The stretch asks for 1048576 bytes from a file far smaller than that; it must give nothing,
    // even though a whole picture stands at its beginning.
    EXPECT_TRUE(decodedPicture(pack, 4, 1 << 20, {10, 20}).isNull()); // past the end
    // Exactly the limit: the loop has filled the cache, and the picture decoded from the pack
    // afterwards must not push it beyond.
    EXPECT_EQ(keptPictureCount(), KeptPictures);
}
