// The contents window in the real reader: Ctrl+T, the chapters with their pages, turning to
// an entry, the mark of the spread on show, a new pagination, the ticks on the slider, and a
// book that has no contents.
#include "ReaderFixture.h"
#include "contents/ContentsForm.h"
#include "contents/HeadingsAside.h"
#include "formats/BookContents.h"
#include "open/OpenPipeline.h"
#include "pages/Navigation.h"

#include "support/EpubMaker.h"

#include <QAccessible>
#include <QTreeWidget>

namespace {
class ContentsInWindow : public ReaderFixture {
  protected:
    void startActive() {
        ASSERT_TRUE(start());
        w->showNormal();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // Two parts of three chapters each, the chapters of many lines; LF line ends, so the
    // pagination reads it without its blank lines (it is short).
    QString chaptersBook() {
        QString text = QStringLiteral("A Book of Parts\n\n\n");
        for (const QString& part : {QStringLiteral("ONE"), QStringLiteral("TWO")}) {
            text += QStringLiteral("PART ") + part + QStringLiteral("\n\n\n");
            for (int chapter = 1; chapter <= 3; ++chapter) {
                text +=
                    QStringLiteral("Chapter %1. Part %2, chapter %1\n\n").arg(chapter).arg(part);
                for (int line = 0; line < 30; ++line)
                    text += QStringLiteral("A line of the chapter, long enough to wrap at times "
                                           "in a page box of the usual size.\n");
                text += QStringLiteral("\n\n");
            }
        }
        const QString file = path(QStringLiteral("books/parts.txt"));
        writeBytes(file, text.toUtf8());
        return file;
    }
    void press(QWidget* where, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(where, key, mods);
        QApplication::processEvents();
    }
    ContentsForm* form() const { return w->contentsForm(); }
    QTreeWidget* list() const { return form()->list(); }
    QAction* command() const { return w->commandAction(ReaderCommand::Contents); }

    // The rows as shown: "  " for a row that stands in from the left, the title, the page.
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list()->topLevelItem(i);
            const int level = item->data(0, ContentsForm::LevelRole).toInt();
            out << (level > 1 ? QStringLiteral("  ") : QString()) + item->text(0) +
                       QStringLiteral(" | ") + item->text(1);
        }
        return out;
    }
    QTreeWidgetItem* itemOf(int entry) const { return list()->topLevelItem(entry); }

    // Every entry's page holds its title, and the page before does not (the titles differ
    // from one another and from every other line).
    void expectPagesRight() {
        const std::vector<ContentsEntry>& entries = form()->entries();
        const std::vector<int>& pages = form()->pages();
        ASSERT_EQ(pages.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(entries[i].title.toStdString());
            ASSERT_GE(pages[i], 1);
            ASSERT_LE(pages[i], state.PageCount);
            EXPECT_TRUE(state.Pages[static_cast<size_t>(pages[i]) - 1].contains(entries[i].title));
            if (pages[i] > 1) {
                EXPECT_FALSE(
                    state.Pages[static_cast<size_t>(pages[i]) - 2].contains(entries[i].title));
            }
        }
    }
};
} // namespace

TEST_F(ContentsInWindow, CtrlTShowsTheChaptersIndentedWithTheirPages) {
    startActive();
    EXPECT_FALSE(command()->isEnabled()); // no book
    ASSERT_TRUE(openBook(chaptersBook()));
    EXPECT_TRUE(command()->isEnabled());
    EXPECT_FALSE(form()->isVisible());
    w->ModifyUserInterface(UiChange::BookCaption, state.CurrentBookPath);
    press(w.get(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(form()->isVisible());
    EXPECT_EQ(form()->windowTitle(), QStringLiteral("Contents of parts"));
    EXPECT_EQ(form()->parentWidget(), w.get()); // owned by the reader's window

    const std::vector<int>& pages = form()->pages();
    ASSERT_EQ(pages.size(), 8U);
    const auto p = [&pages](size_t i) { return QString::number(pages[i]); };
    EXPECT_EQ(rows(), QStringList({QStringLiteral("PART ONE | ") + p(0),
                                   QStringLiteral("  Chapter 1. Part ONE, chapter 1 | ") + p(1),
                                   QStringLiteral("  Chapter 2. Part ONE, chapter 2 | ") + p(2),
                                   QStringLiteral("  Chapter 3. Part ONE, chapter 3 | ") + p(3),
                                   QStringLiteral("PART TWO | ") + p(4),
                                   QStringLiteral("  Chapter 1. Part TWO, chapter 1 | ") + p(5),
                                   QStringLiteral("  Chapter 2. Part TWO, chapter 2 | ") + p(6),
                                   QStringLiteral("  Chapter 3. Part TWO, chapter 3 | ") + p(7)}));
    expectPagesRight();
    EXPECT_EQ(pages[0], 1);
    EXPECT_GT(pages[7], pages[4]);
    EXPECT_GT(pages[4], pages[1]);
    // The spread on show is the first: its last entry starting there is marked.
    int marked = 0;
    while (marked + 1 < 8 && pages[static_cast<size_t>(marked) + 1] <= 2)
        ++marked;
    EXPECT_EQ(form()->markedEntry(), marked);
    EXPECT_TRUE(itemOf(marked)->font(0).bold());
    // A tick on the slider where each part starts.
    EXPECT_EQ(w->contentsTicks()->pages(), std::vector<int>({pages[0], pages[4]}));
    EXPECT_EQ(w->contentsTicks()->geometry(), spread()->slider()->rect());
}

TEST_F(ContentsInWindow, DoubleClickAndEnterTurnToTheEntry) {
    startActive();
    ASSERT_TRUE(openBook(chaptersBook()));
    press(w.get(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form()));
    const std::vector<int> pages = form()->pages();
    ASSERT_EQ(pages.size(), 8U);

    // A double-click on the last chapter turns to the spread that holds its start: a click,
    // then the second press that a double-click is.
    QTreeWidgetItem* last = itemOf(7);
    const QPoint at = list()->visualItemRect(last).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(state.CurrentPage, 1); // one click only selects
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(state.CurrentPage, spreadFor(pages[7]));
    EXPECT_TRUE((pageText(0) + pageText(1)).contains(QStringLiteral("Part TWO, chapter 3")));
    EXPECT_EQ(form()->markedEntry(), 7);
    EXPECT_TRUE(last->font(0).bold());

    // Enter on the second part.
    list()->setCurrentItem(itemOf(4));
    press(list(), Qt::Key_Return);
    EXPECT_EQ(state.CurrentPage, spreadFor(pages[4]));
    EXPECT_TRUE((pageText(0) + pageText(1)).contains(QStringLiteral("PART TWO")));
    EXPECT_FALSE(last->font(0).bold());

    // Turning the pages in the reader moves the mark along.
    spread()->DisplayPages(spreadFor(pages[2]));
    EXPECT_EQ(form()->markedEntry(), pages[3] <= spreadFor(pages[2]) + 1 ? 3 : 2);
    EXPECT_TRUE(itemOf(form()->markedEntry())->font(0).bold());
}

// A big book's headings are found while its pages are cut: the entries come, with their
// pages, once the window has run its events; the same as those of its text found at once.
// With headings kept with their text, the cut waits for them.
TEST_F(ContentsInWindow, ABigBooksHeadingsComeWhileItIsCut) {
    startActive();
    QString text;
    for (int part = 1; part <= 2; ++part) {
        text += QStringLiteral("PART %1\n\n").arg(part);
        for (int chapter = 1; chapter <= 3; ++chapter) {
            text += QStringLiteral("Chapter %1. Part %2, chapter %1\n\n").arg(chapter).arg(part);
            for (int line = 0; line < 2300; ++line)
                text += QStringLiteral("A line of the chapter, long enough to wrap at times "
                                       "in a page box of the usual size.\n");
            text += QStringLiteral("\n");
        }
    }
    ASSERT_GE(text.size(), HeadingsAside::BigText);
    const QString file = path(QStringLiteral("books/big.txt"));
    writeBytes(file, text.toUtf8());
    const std::vector<ContentsEntry> expected = contentsOf(text);
    ASSERT_EQ(expected.size(), 8U);

    ASSERT_TRUE(openBook(file));
    ASSERT_FALSE(pagination()->isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form()->pages().size() == 8; }, 60000));
    ASSERT_EQ(form()->entries().size(), 8U);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(form()->entries()[i].title, expected[i].title);
        EXPECT_EQ(form()->entries()[i].offset, expected[i].offset);
    }
    EXPECT_TRUE(command()->isEnabled());
    expectPagesRight();
    EXPECT_EQ(w->contentsTicks()->pages(), std::vector<int>({1, form()->pages()[4]}));

    // Another book opened before they come has its own entries (the search for the big
    // book's is forgotten), and the pages of its own.
    ASSERT_TRUE(openBook(file));
    ASSERT_TRUE(openBook(chaptersBook()));
    EXPECT_EQ(list()->topLevelItemCount(), 8);
    EXPECT_EQ(form()->entries()[0].title, QStringLiteral("PART ONE"));
    expectPagesRight();

    // Headings kept with their text: the big book's are there as the cut begins.
    w->SetKeepHeadingsWithText(true);
    ASSERT_TRUE(openBook(file));
    EXPECT_EQ(form()->entries().size(), 8U);
    EXPECT_EQ(pagination()->cutOptions().headings.size(), 8U);
    expectPagesRight();
    w->SetKeepHeadingsWithText(false);
}

TEST_F(ContentsInWindow, ANewPaginationGivesNewPages) {
    startActive();
    ASSERT_TRUE(openBook(chaptersBook()));
    const std::vector<int> before = form()->pages();
    const int countBefore = state.PageCount;
    w->resize(w->width() - 200, w->height() - 150);
    QApplication::processEvents();
    ASSERT_FALSE(pagination()->isRunning());
    EXPECT_GT(state.PageCount, countBefore);
    EXPECT_NE(form()->pages(), before);
    expectPagesRight();
    EXPECT_EQ(list()->topLevelItem(4)->text(1), QString::number(form()->pages()[4]));
    EXPECT_EQ(w->contentsTicks()->pages(), std::vector<int>({1, form()->pages()[4]}));
}

TEST_F(ContentsInWindow, NoContentsForABookWithoutHeadingsNorAfterTheBookCloses) {
    startActive();
    const QString plain = path(QStringLiteral("books/lines.txt"));
    writeBytes(plain, numberedLines(300).toUtf8());
    ASSERT_TRUE(openBook(plain));
    EXPECT_FALSE(command()->isEnabled());
    press(w.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(form()->isVisible());
    EXPECT_EQ(list()->topLevelItemCount(), 0);

    ASSERT_TRUE(openBook(chaptersBook()));
    press(w.get(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(form()->isVisible());
    EXPECT_EQ(list()->topLevelItemCount(), 8);
    // The close command, chosen in the page menu (the contents window has the keyboard).
    prompts.expectAsk(QStringLiteral("Close the current book?"), true);
    w->commandAction(ReaderCommand::Close)->trigger();
    EXPECT_FALSE(state.BookIsOpen);
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_FALSE(form()->isVisible());
    EXPECT_FALSE(command()->isEnabled());
    EXPECT_TRUE(w->contentsTicks()->pages().empty());
}

// A converted EPUB book keeps its own table of contents beside its text: opened again, the
// text comes with those entries; a text that replaced it under the same name does not.
TEST_F(ContentsInWindow, AConvertedBookKeepsItsOwnContents) {
    startActive();
    std::vector<ZipFile> files =
        simpleEpub({"<h1 id=\"a\">First</h1><p>One.</p><h2 id=\"b\">Inner</h2><p>More.</p>",
                    "<h1>Second</h1><p>Two.</p>"});
    files.push_back({QStringLiteral("OPS/toc.ncx"),
                     "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"><navMap>"
                     "<navPoint><navLabel><text>The first</text></navLabel>"
                     "<content src=\"1.xhtml#a\"/><navPoint><navLabel><text>Inside</text>"
                     "</navLabel><content src=\"1.xhtml#b\"/></navPoint></navPoint>"
                     "<navPoint><navLabel><text>The second</text></navLabel>"
                     "<content src=\"2.xhtml\"/></navPoint></navMap></ncx>"});
    for (ZipFile& f : files)
        if (f.name == QStringLiteral("OPS/book.opf"))
            f.bytes.replace("</manifest>", "<item id=\"n\" href=\"toc.ncx\" "
                                           "media-type=\"application/x-dtbncx+xml\"/></manifest>");
    const QString epub = path(QStringLiteral("b.epub"));
    ASSERT_EQ(writeZip(epub, files), QString());
    const QString text = path(QStringLiteral("books/b.txt"));
    ASSERT_EQ(PrepareBook(epub, path(QStringLiteral("books")), BookLoadType::PlainText).path, text);

    ASSERT_TRUE(openBook(text));
    EXPECT_TRUE(command()->isEnabled());
    QStringList titles;
    for (const ContentsEntry& e : form()->entries())
        titles << QString::number(e.level) + QLatin1Char(' ') + e.title;
    EXPECT_EQ(titles, QStringList({QStringLiteral("1 The first"), QStringLiteral("2 Inside"),
                                   QStringLiteral("1 The second")}));
    // Each entry stands where its target's words begin, in the text the pages are cut from.
    const QString words[] = {QStringLiteral("First"), QStringLiteral("Inner"),
                             QStringLiteral("Second")};
    ASSERT_EQ(form()->pages().size(), 3U);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(w->rtfPage().text().mid(form()->entries()[i].offset, words[i].size()), words[i]);
        EXPECT_TRUE(state.Pages[static_cast<size_t>(form()->pages()[i]) - 1].contains(words[i]));
    }

    // Another text under the name: the kept contents are not its own.
    writeBytes(text, "Another text.\r\n");
    ASSERT_TRUE(openBook(text));
    EXPECT_FALSE(command()->isEnabled());
    EXPECT_EQ(list()->topLevelItemCount(), 0);
}

namespace {
// At 800x600 the contents window is moved over the heading it turns to: turning to it again
// moves the window out of its way, so the heading shows whole. Escape closes the window, and
// so does Ctrl+T pressed in it.
TEST_F(ContentsInWindow, MovesClearOfTheHeadingAndEscapeOrCtrlTClosesIt) {
    startActive();
    w->resize(800, 600);
    ASSERT_TRUE(openBook(chaptersBook()));
    press(w.get(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form()));
    const std::vector<int> pages = form()->pages();
    ASSERT_EQ(pages.size(), 8U);
    // A window the screen has room for beside a heading (the offscreen screen is 800x600).
    form()->resize(300, 260);
    for (const int entry : {5, 2}) {
        SCOPED_TRACE(entry);
        list()->setCurrentItem(itemOf(entry));
        press(list(), Qt::Key_Return);
        ASSERT_EQ(state.CurrentPage, spreadFor(pages[static_cast<size_t>(entry)]));
        // Where the heading stands on the screen.
        const QString title = form()->entries()[static_cast<size_t>(entry)].title;
        const int page = pages[static_cast<size_t>(entry)];
        const QString& text = state.Pages[static_cast<size_t>(page) - 1];
        const qsizetype at = text.indexOf(title);
        ASSERT_GE(at, 0);
        const QRect heading =
            spread()->textOnScreen(page, static_cast<int>(at), static_cast<int>(at + title.size()));
        ASSERT_FALSE(heading.isEmpty());
        // The window put over it, then the entry turned to again.
        form()->move(heading.center() - QPoint(form()->width() / 2, form()->height() / 2));
        QApplication::processEvents();
        ASSERT_TRUE(form()->frameGeometry().intersects(heading));
        press(list(), Qt::Key_Return);
        EXPECT_FALSE(form()->frameGeometry().intersects(heading))
            << "the window covers the heading it turned to";
    }

    press(list(), Qt::Key_Escape);
    EXPECT_FALSE(form()->isVisible());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    press(w.get(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(form()->isVisible());
    press(list(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(form()->isVisible());
    // Shown again by the reader's Ctrl+T.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    press(w.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(form()->isVisible());
}
} // namespace

namespace {
// Assistive tools read a contents row's title alone, with its level apart, and the rows still
// stand in by level.
TEST_F(ContentsInWindow, RowsNameTheTitleAloneAndTellTheLevel) {
    startActive();
    ASSERT_TRUE(openBook(chaptersBook()));
    press(w.get(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form()));
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(list());
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->tableInterface(), nullptr);
    const QStringList names = {QStringLiteral("PART ONE"),
                               QStringLiteral("Chapter 1. Part ONE, chapter 1")};
    for (int row = 0; row < 2; ++row) {
        QAccessibleInterface* cell = tree->tableInterface()->cellAt(row, 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), names[row]);
        EXPECT_EQ(cell->text(QAccessible::Description), QStringLiteral("level %1").arg(row + 1));
    }
    // The chapter's title is drawn further in than its part's (rows the mark is not on).
    const QRect part = list()->visualItemRect(itemOf(4));
    const QRect chapter = list()->visualItemRect(itemOf(5));
    QImage shot = list()->viewport()->grab().toImage();
    const auto firstInk = [&shot](const QRect& row) {
        const QRgb paper = shot.pixel(row.right() - 2, row.center().y());
        for (int x = row.left(); x < row.right(); ++x)
            for (int y = row.top(); y <= row.bottom(); ++y)
                if (shot.pixel(x, y) != paper) return x;
        return -1;
    };
    const int partInk = firstInk(part.intersected(QRect(0, 0, list()->columnWidth(0), 10000)));
    const int chapterInk =
        firstInk(chapter.intersected(QRect(0, 0, list()->columnWidth(0), 10000)));
    ASSERT_GE(partInk, 0);
    EXPECT_GT(chapterInk, partInk + 8);
}
} // namespace
