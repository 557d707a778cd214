// A book's pictures on its pages: cut with them, every page shows whole in its box with each
// picture on it drawn inside the box, no picture stands on two pages or is left out, the
// characters of the pages are the text's, and the cover fills page 1 above the first line.
// Without pictures (and without a look) the pages are the bare text's.
#include "support/PagesTestSupport.h"
#include "support/PictureMaker.h"
#include "pages/PageFrame.h"
#include "pages/PageLook.h"
#include "pages/Paginator.h"
#include "platform/PageBox.h"
#include "platform/PictureCache.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct PicturedBook {
    QString text;
    std::vector<BookPicture> pictures;
};

// Chapters of paragraphs with pictures of many shapes between them, one inside a paragraph,
// two in a row, and a cover; each picture a file in dir.
PicturedBook picturedBook(const QTemporaryDir& dir, bool cover) {
    struct Shape {
        int width, height;
    };
    const Shape shapes[] = {{4, 4}, {2000, 120}, {90, 3000}, {640, 480}, {30, 60}, {800, 800}};
    const auto file = [&dir](int n, const Shape& s) {
        QString path = dir.filePath(QStringLiteral("%1.png").arg(n));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pictureBytes(s.width, s.height));
        return path;
    };
    PicturedBook book;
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
    if (cover) picture(0, {600, 900}, true);
    const QString sentence = QStringLiteral(
        "The quick brown fox jumps over the lazy dog while Natasha watches from the window. ");
    for (int chapter = 1; chapter <= 6; ++chapter) {
        book.text += QStringLiteral("Chapter %1\r\n\r\n").arg(chapter);
        for (int p = 0; p < 5; ++p) {
            const Shape& s = shapes[size_t(chapter + p) % std::size(shapes)];
            if (p == 1) picture(book.text.size(), s); // between paragraphs
            if (p == 3) {
                picture(book.text.size(), s); // two in a row
                picture(book.text.size(), shapes[size_t(p) % std::size(shapes)]);
            }
            const qsizetype start = book.text.size();
            book.text += sentence.repeated(1 + p % 3) + QStringLiteral("\r\n\r\n");
            if (p == 2) picture(start + 10, s); // inside a paragraph: after its line
        }
    }
    picture(book.text.size(), {50, 50}); // after the end
    return book;
}

struct Checked {
    int pages = 0;
    std::vector<int> pictureCount; // how often each file was drawn
};

// Cuts the book for the box and checks every page; the pages drawn with their pictures.
Checked checkPages(ShownPage& box, const PicturedBook& book, QStringList* pagesOut = nullptr) {
    Checked checked;
    const PageFrame frame = pageFrameOf(box);
    std::vector<qsizetype> starts;
    const QStringList pages = cutPages(box, book.text, BookLook{}, &starts, book.pictures);
    if (pagesOut) *pagesOut = pages;
    const PageLook look(paginationSource(book.text), BookLook{}, frame.layout.font,
                        picturesOfPaginationSource(book.text, book.pictures),
                        pictureRoomOf(frame, paginationSource(book.text)));
    std::map<QString, int> drawn;
    QString read;
    for (int n = 1; n <= pages.size(); ++n) {
        const QString& page = pages[n - 1];
        box.setText(page, look.pageLooks(page, starts[size_t(n) - 1]));
        EXPECT_EQ(box.document()->lastBlock().text().trimmed(), QString::number(n));
        EXPECT_LE(box.linesBottom(), box.textAreaHeight()) << "page " << n << " runs below its box";
        for (const PageBox::ShownPicture& s : box.shownPictures()) {
            EXPECT_GE(s.rect.top(), 0) << "page " << n;
            EXPECT_LE(s.rect.bottom(), box.textAreaHeight()) << "page " << n << " cuts a picture";
            EXPECT_LE(s.rect.right(), box.viewport()->width()) << "page " << n;
            ++drawn[s.picture.file];
        }
        read += pageTextOf(page).toString();
    }
    for (const BookPicture& p : book.pictures)
        checked.pictureCount.push_back(drawn[p.file]);
    QString text = paginationSource(book.text);
    while (read.endsWith(QLatin1Char('\n')) || read.endsWith(QLatin1Char('\r')))
        read.chop(1);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    EXPECT_EQ(read.toStdU16String(), text.toStdU16String()) << "the characters changed";
    checked.pages = int(pages.size());
    return checked;
}

} // namespace

TEST(PagePicturesFit, EveryPageAndPictureShowsWholeAndEachPictureOnce) {
    QTemporaryDir dir;
    const PicturedBook book = picturedBook(dir, true);
    struct Case {
        const char* family;
        double points;
        QSize size;
    };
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
        if (!holdsOnePage(pageFrameOf(box))) continue;
        const Checked checked = checkPages(box, book);
        for (size_t i = 0; i < checked.pictureCount.size(); ++i)
            EXPECT_EQ(checked.pictureCount[i], 1) << "picture " << i + 1;
        if (HasFailure()) return;
    }
}

TEST(PagePicturesFit, TheCoverFillsPageOneAboveTheFirstLineAlone) {
    QTemporaryDir dir;
    const PicturedBook book = picturedBook(dir, true);
    ShownPage box;
    box.setFont(dejaVuSans(11));
    box.resize(400, 560);
    box.show();
    QStringList pages;
    checkPages(box, book, &pages);
    ASSERT_GT(pages.size(), 2);
    EXPECT_EQ(pageTextOf(pages[0]).toString(), QStringLiteral("Chapter 1\r\n"));
    // Shown on page 1 alone, as large as the room lets it be.
    const PageFrame frame = pageFrameOf(box);
    const PictureRoom room = pictureRoomOf(frame, paginationSource(book.text));
    const PageLook look(paginationSource(book.text), BookLook{}, frame.layout.font,
                        book.pictures, room);
    box.setText(pages[0], look.pageLooks(pages[0], 0));
    const std::vector<PageBox::ShownPicture> shown = box.shownPictures();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].picture.file, book.pictures[0].file);
    EXPECT_EQ(shown[0].picture.size,
              shownPictureSize({600, 900}, QSize(room.room.width(), room.cover - 2 * PicturePadding)));
}

TEST(PagePicturesFit, PicturesTakeRoomAndNoneIsTheBareText) {
    QTemporaryDir dir;
    const PicturedBook book = picturedBook(dir, false);
    ShownPage box;
    box.setFont(dejaVuSans(12));
    box.resize(400, 500);
    box.show();
    const QStringList bare = cutPages(box, book.text);
    EXPECT_EQ(cutPages(box, book.text, BookLook{}, nullptr, {}), bare);
    EXPECT_GT(cutPages(box, book.text, BookLook{}, nullptr, book.pictures).size(), bare.size());
}

TEST(PictureSize, FitsTheRoomKeepsItsShapeAndGrowsNoMoreThanTwice) {
    struct Case {
        QSize own, room, shown;
    };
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
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString jpeg = write("a.jpeg", pictureBytes(800, 600, "jpeg"));
    EXPECT_EQ(decodedPicture(jpeg, 0, 0, {80, 60}).size(), QSize(80, 60));
    EXPECT_EQ(decodedPicture(write("b.svg", svgBytes()), 0, 0, {400, 300}).size(), QSize(400, 300));
    // One that claims to be huge, one that is no picture, and a drawing that reads another
    // file give nothing.
    EXPECT_TRUE(decodedPicture(write("c.png", claimingPng(30000, 30000)), 0, 0, {300, 300}).isNull());
    EXPECT_TRUE(decodedPicture(write("d.png", "not a picture"), 0, 0, {30, 30}).isNull());
    EXPECT_TRUE(decodedPicture(write("e.svg", svgBytes("<image width=\"4\" height=\"4\" "
                                                       "xlink:href=\"a.jpeg\"/>")),
                               0, 0, {30, 30})
                    .isNull());
    for (int i = 1; i <= KeptPictures + 10; ++i)
        decodedPicture(jpeg, 0, 0, {i, i});
    // A stretch of a file: the bytes of one picture among others.
    const QByteArray png = pictureBytes(10, 20);
    const QString pack = write("pack", QByteArray("junk") + png + "more");
    EXPECT_EQ(decodedPicture(pack, 4, png.size(), {10, 20}).size(), QSize(10, 20));
    EXPECT_TRUE(decodedPicture(pack, 4, 1 << 20, {10, 20}).isNull()); // past the end
    EXPECT_EQ(keptPictureCount(), KeptPictures);
}
