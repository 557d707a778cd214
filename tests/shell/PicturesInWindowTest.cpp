// An illustrated EPUB through the real window: its pictures are kept beside its text in the
// book directory, stand on its pages with its own look (the cover alone on page 1, where
// the place and Find of page 2's first word are spread 1), folvane-text
// --look lists the pictures the reader holds and folvane-pages --look cuts the reader's pages;
// a double-click on a picture shows it whole in a window of its own; with the look off the
// pages are the bare text's.
#include "ReaderFixture.h"

#include "find/FindForm.h"
#include "pages/Bookmark.h"
#include "pages/PageFrame.h"
#include "pages/PaginationRun.h"
#include "pages/PictureWindow.h"
#include "shelf/BookListForm.h"
#include "support/EpubMaker.h"
#include "support/PictureMaker.h"
#include "support/ToolRun.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QJsonObject>
#include <QTest>

namespace {
QString S(const char* text) {
    return QString::fromUtf8(text);
}

std::vector<ZipFile> illustratedEpub() {
    std::vector<QByteArray> bodies;
    for (int chapter = 1; chapter <= 6; ++chapter) {
        QByteArray body = "<h1>Chapter " + QByteArray::number(chapter) + "</h1>";
        for (int p = 1; p <= 8; ++p) {
            if (p == 3)
                body += "<p><img src=\"img/plate" + QByteArray::number(chapter % 2) +
                        ".png\" alt=\"Plate of chapter " + QByteArray::number(chapter) + "\"/></p>";
            body += "<p>Paragraph " + QByteArray::number(p) +
                    " where the heron waits by the water and the reeds bend in the wind.</p>";
        }
        bodies.push_back(body);
    }
    std::vector<ZipFile> files = epubFrame(S("OPS/book.opf"));
    QByteArray manifest = "<item id=\"c\" href=\"img/cover.jpg\" media-type=\"image/jpeg\" "
                          "properties=\"cover-image\"/>";
    QByteArray spine;
    for (size_t i = 0; i < bodies.size(); ++i) {
        const QByteArray n = QByteArray::number(qulonglong(i) + 1);
        manifest += "<item id=\"d" + n + "\" href=\"" + n + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"d" + n + "\"/>";
        files.push_back({S("OPS/") + QString::fromLatin1(n) + S(".xhtml"), xhtmlDocument(bodies[i])});
    }
    files.push_back({S("OPS/book.opf"),
                     packageDocument("<dc:title>The Heron</dc:title>", manifest, spine)});
    files.push_back({S("OPS/img/cover.jpg"), pictureBytes(300, 450, "jpeg", QColor(20, 60, 160))});
    files.push_back({S("OPS/img/plate0.png"), pictureBytes(400, 250, "png", QColor(200, 40, 40))});
    files.push_back({S("OPS/img/plate1.png"), pictureBytes(64, 64, "png", QColor(30, 150, 30))});
    return files;
}
} // namespace

TEST_F(ReaderFixture, AnIllustratedBookShowsItsPicturesOnExactPages) {
    ASSERT_TRUE(start());
    w->SetDisplayFont(S("DejaVu Sans"), 10);
    const QString book = state.BookDir + S("heron.epub");
    ASSERT_EQ(writeZip(book, illustratedEpub()), QString());
    prompts.expectOpenFile(book, BrowseFileFilter);
    whenVisible(S("BookListForm"), [](QWidget* f) { click(f, "TitleButton2"); });
    w->toolbarClick(S("open"));
    ASSERT_TRUE(prompts.done());
    ASSERT_TRUE(state.BookIsOpen);
    ASSERT_FALSE(pagination()->isRunning());

    // Kept beside the text: the cover first, then a plate each chapter.
    const std::vector<BookPicture>& pictures = w->rtfPage().pictures();
    ASSERT_EQ(pictures.size(), 7u);
    EXPECT_TRUE(pictures[0].cover);
    EXPECT_TRUE(QFileInfo(state.BookDir + S("heron.txt.pictures/index")).isFile());
    for (const BookPicture& p : pictures)
        EXPECT_EQ(p.file, state.BookDir + S("heron.txt.pictures/pictures"));

    // folvane-text --look lists them as the reader holds them.
    const ToolRun listed = runTool(FOLVANE_TEXT_TOOL, {S("--look"), book});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    std::vector<QJsonObject> lines;
    for (const QByteArray& line : listed.out.split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.contains(S("picture"))) lines.push_back(o);
    }
    ASSERT_EQ(lines.size(), pictures.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].value(S("at")).toInteger(-1), pictures[i].at);
        EXPECT_EQ(lines[i].value(S("width")).toInt(), pictures[i].width);
        EXPECT_EQ(lines[i].value(S("height")).toInt(), pictures[i].height);
        EXPECT_EQ(lines[i].value(S("alt")).toString(), pictures[i].alt);
        EXPECT_EQ(lines[i].value(S("picture")).toString(),
                  QString::number(i + 1) + QLatin1Char('.') + pictures[i].format);
    }
    EXPECT_EQ(pictures[1].alt, S("Plate of chapter 1"));

    // The cover alone on page 1, the text whole from page 2 on.
    ASSERT_GT(state.PageCount, 4);
    EXPECT_TRUE(pageTextOf(state.Pages[0]).isEmpty()) << state.Pages[0].toStdString();
    const std::vector<PageBox::ShownPicture> first = spread()->page(0)->shownPictures();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].picture.file, pictures[0].file);
    for (const PageBox::ShownPicture& shown : spread()->page(1)->shownPictures())
        EXPECT_NE(shown.picture.offset, pictures[0].offset) << "the cover again on page 2";
    QString joined;
    for (int i = 0; i < state.PageCount; ++i)
        joined += pageTextOf(state.Pages[size_t(i)]);
    EXPECT_TRUE(joined.startsWith(paginationSource(w->rtfPage().text()).trimmed()));
    const QString firstWord = pageTextOf(state.Pages[1]).toString().section(QLatin1Char(' '), 0, 0);
    ASSERT_FALSE(firstWord.isEmpty());

    // The place of page 2's first word is spread 1; a later spread's place is that spread.
    EXPECT_EQ(TextPositionOfSpread(state), 0);
    EXPECT_EQ(SpreadHolding(state.PageStarts, state.PageCount, 0), 1);
    EXPECT_EQ(PageHolding(state.PageStarts, state.PageCount, 0), 2);
    spread()->DisplayPages(3);
    EXPECT_EQ(SpreadHolding(state.PageStarts, state.PageCount, TextPositionOfSpread(state)), 3);

    // Find lists page 2's first word on page 2 and shows it on spread 1.
    w->showNormal();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(w->findForm()->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), w->findForm());
    QTest::keyClicks(w->findForm()->findText(), firstWord);
    const HitListModel& hits = w->findForm()->session().model();
    QTRY_VERIFY(hits.rowCount() > 0);
    EXPECT_EQ(hits.data(hits.index(0), HitListModel::PageRole).toInt(), 2);
    QTest::keyClick(w->findForm()->findText(), Qt::Key_Return);
    QTRY_COMPARE(state.CurrentPage, 1);
    EXPECT_EQ(spread()->page(1)->textCursor().selectedText().toUpper(), firstWord.toUpper());
    w->findForm()->close();

    // folvane-pages --look cuts the reader's pages.
    const PageBox* box = spread()->page(0);
    const ToolRun cut = runTool(
        FOLVANE_PAGES_TOOL, {book, S("--width"), QString::number(box->width()), S("--height"),
                             QString::number(box->height()), S("--font"), box->font().family(),
                             S("--size"), QString::number(box->font().pointSizeF()), S("--look")});
    ASSERT_EQ(cut.status, 0) << cut.err.toStdString();
    int page = 0;
    for (const QByteArray& line : cut.out.split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (!o.contains(S("text"))) continue;
        ASSERT_LT(page, state.PageCount);
        EXPECT_EQ(o.value(S("text")).toString(), state.Pages[size_t(page)]) << "page " << page + 1;
        ++page;
    }
    EXPECT_EQ(page, state.PageCount);

    // A double-click on the cover shows it whole, named for a reader who does not see it.
    PageBox* cover = spread()->page(0);
    const std::vector<PageBox::ShownPicture> shownCover = cover->shownPictures();
    ASSERT_EQ(shownCover.size(), 1u);
    QTest::mouseDClick(cover->viewport(), Qt::LeftButton, {}, shownCover[0].rect.center());
    PictureWindow* window = w->pictureWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->shownSize().isEmpty());
    EXPECT_GT(window->shownSize().height(), shownCover[0].rect.height());
    EXPECT_EQ(window->accessibleName(), S("Picture")); // the cover has no alt text
    window->close();

    // With the book's own look off, the pages are the bare text's and show no picture.
    const QStringList withPictures = [&] {
        QStringList out;
        for (int i = 0; i < state.PageCount; ++i)
            out << state.Pages[size_t(i)];
        return out;
    }();
    w->findChild<QAction*>(S("OwnLookCommand"))->trigger();
    ASSERT_FALSE(pagination()->isRunning());
    QStringList off;
    for (int i = 0; i < state.PageCount; ++i)
        off << state.Pages[size_t(i)];
    EXPECT_EQ(off, cutPages(*spread()->page(2), w->rtfPage().text()));
    EXPECT_NE(off, withPictures);
    EXPECT_TRUE(spread()->page(0)->shownPictures().empty());
}
