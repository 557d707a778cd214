// Highlights through the real window: a drag over the page boundary, the key and the menu,
// the colours and the note, the highlights window, the export and a restart, at two sizes.
#include "ReaderFixture.h"
#include "highlights/BookHighlights.h"
#include "highlights/HighlightsForm.h"
#include "highlights/PageHighlights.h"
#include "pages/Navigation.h"
#include "pages/Paginator.h"
#include "shell/Commands.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {
const QString NotePrompt = QStringLiteral("Your note on the passage: (a blank removes it)");
}

class HighlightsInWindow : public ReaderFixture {
  protected:
    void startActive(QSize size) {
        ASSERT_TRUE(start());
        w->showNormal();
        if (size.isValid()) w->resize(size);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QApplication::processEvents();
    }
    QString book() {
        QString file = path(QStringLiteral("books/lines.txt"));
        QDir().mkpath(path(QStringLiteral("books")));
        if (!QFile::exists(file)) writeBytes(file, numberedLines(400).toUtf8());
        return file;
    }
    void waitForCut() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !pagination()->isRunning(); }, 20000));
        QApplication::processEvents();
    }
    PageHighlights& highlights() const { return *w->highlights(); }
    // Where character `position` of page box `box`'s text stands in its viewport.
    QPoint pointAt(int box, int position) const {
        PageBox* b = spread()->page(box);
        QTextCursor c(b->document());
        c.setPosition(b->documentPosition(position));
        return b->cursorRect(c).center();
    }
    static void mouse(QWidget* viewport, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
        QApplication::processEvents();
    }
    void clickAt(int box, int position) {
        QWidget* vp = spread()->page(box)->viewport();
        mouse(vp, QEvent::MouseButtonPress, pointAt(box, position), Qt::LeftButton, Qt::LeftButton);
        mouse(vp, QEvent::MouseButtonRelease, pointAt(box, position), Qt::LeftButton, Qt::NoButton);
    }
    void press(QWidget* where, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(where, key, mods);
        QApplication::processEvents();
    }
    QMenu* openPageMenu() {
        QWidget* box = spread()->page(0)->viewport();
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(20, 20), box->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(box, &e);
        QApplication::processEvents();
        return w->pageMenu()->isVisible() ? w->pageMenu() : nullptr;
    }
    // The text of the marks on the spread on show, page after page.
    QString markedText() const {
        QString shown;
        for (int i = 0; i < 2; ++i)
            for (const TextMark& m : spread()->page(i)->marks())
                shown += pageText(i).mid(m.from, m.to - m.from);
        return shown;
    }
    void flow(QSize size, QSize other);
};

void HighlightsInWindow::flow(QSize size, QSize other) {
    startActive(size);
    ASSERT_TRUE(openBook(book()));
    waitForCut();
    spread()->DisplayPages(3);
    ASSERT_EQ(state.CurrentPage, 3);
    const QString text = paginationSource(w->rtfPage().text());

    // A drag from near the end of the left page's text over to the right page.
    const int leftEnd = PageHeadLength + static_cast<int>(pageTextOf(pageText(0)).size());
    const int from = leftEnd - 20, to = PageHeadLength + 15;
    QWidget* left = spread()->page(0)->viewport();
    QWidget* right = spread()->page(1)->viewport();
    const QPoint over = left->mapFromGlobal(right->mapToGlobal(pointAt(1, to)));
    mouse(left, QEvent::MouseButtonPress, pointAt(0, from), Qt::LeftButton, Qt::LeftButton);
    mouse(left, QEvent::MouseMove, pointAt(0, from + 5), Qt::NoButton, Qt::LeftButton);
    mouse(left, QEvent::MouseMove, over, Qt::NoButton, Qt::LeftButton);
    mouse(left, QEvent::MouseButtonRelease, over, Qt::LeftButton, Qt::NoButton);
    const qint64 start = state.PageStarts[2] + from - PageHeadLength;
    const qint64 end = state.PageStarts[3] + to - PageHeadLength;
    ASSERT_EQ(highlights().selectedPassage(), (std::pair<qint64, qint64>{start, end}));

    // Ctrl+H: a highlight in the colour used last (yellow at first), on both pages.
    press(w.get(), Qt::Key_H, Qt::ControlModifier);
    ASSERT_EQ(highlights().book().highlights().size(), 1u);
    const Highlight made = highlights().book().highlights()[0];
    EXPECT_EQ(made.start, start);
    EXPECT_EQ(made.end(), end);
    EXPECT_EQ(made.colour, HighlightColour::Yellow);
    EXPECT_EQ(markedText(), text.mid(start, end - start));
    ASSERT_EQ(spread()->page(0)->marks().size(), 1u);
    EXPECT_EQ(spread()->page(0)->marks()[0].fill,
              highlightFill(HighlightColour::Yellow, spread()->page(0)->palette().color(QPalette::Base)));
    EXPECT_FALSE(spread()->page(0)->textCursor().hasSelection());
    EXPECT_TRUE(readBytes(path(HighlightStore::fileName())).contains(book().toUtf8()));

    // A click on it selects it: the menu offers its note, its colours and its removal.
    clickAt(1, to - 3);
    ASSERT_EQ(highlights().selectedHighlight(), 0);
    QMenu* menu = openPageMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(w->commandAction(ReaderCommand::ChangeNote)->isVisible());
    EXPECT_TRUE(w->commandAction(ReaderCommand::RemoveHighlight)->isVisible());
    EXPECT_FALSE(w->commandAction(ReaderCommand::Highlight)->isVisible());
    EXPECT_TRUE(w->commandAction(ReaderCommand::HighlightYellow)->isChecked());
    menu->hide();
    press(w.get(), Qt::Key_3, Qt::ControlModifier); // blue
    EXPECT_EQ(highlights().book().highlights()[0].colour, HighlightColour::Blue);
    prompts.expectInputWithDefault(NotePrompt, QString(), QStringLiteral(" Mind the turn "),
                                   QStringLiteral("Change the note"));
    w->commandAction(ReaderCommand::ChangeNote)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(highlights().book().highlights()[0].note, QStringLiteral("Mind the turn"));
    ASSERT_EQ(spread()->page(1)->marks().size(), 1u);
    EXPECT_EQ(spread()->page(1)->marks()[0].note, QStringLiteral("Mind the turn"));

    // Another size cuts the book anew: the highlight holds the same characters.
    w->resize(other);
    QApplication::processEvents();
    waitForCut();
    EXPECT_EQ(highlights().book().highlights()[0].start, start);
    const int page = pageOfHighlight(state, highlights().book().highlights()[0]);

    // The window lists it with its page; Enter turns to its spread.
    spread()->DisplayPages(1);
    press(w.get(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    HighlightsForm* form = highlights().form();
    ASSERT_TRUE(QTest::qWaitFor([form] { return form->isVisible(); }, 2000));
    QTreeWidget* list = form->list();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTreeWidgetItem* row = list->topLevelItem(0);
    EXPECT_EQ(row->text(HighlightsForm::PageColumn), QString::number(page));
    EXPECT_EQ(row->text(HighlightsForm::ColourColumn), QStringLiteral("Blue"));
    EXPECT_EQ(row->text(HighlightsForm::NoteColumn), QStringLiteral("Mind the turn"));
    list->setCurrentItem(row);
    press(list, Qt::Key_Return);
    EXPECT_EQ(state.CurrentPage, spreadFor(page));
    EXPECT_TRUE(text.mid(start, end - start).startsWith(markedText()));
    EXPECT_FALSE(markedText().isEmpty());

    // Delete removes it, Undo brings it back while the window is open.
    press(list, Qt::Key_Delete);
    EXPECT_TRUE(highlights().book().highlights().empty());
    EXPECT_TRUE(spread()->page(0)->marks().empty() && spread()->page(1)->marks().empty());
    ASSERT_TRUE(form->undoButton()->isEnabled());
    QTest::mouseClick(form->undoButton(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(highlights().book().highlights().size(), 1u);
    EXPECT_EQ(list->topLevelItemCount(), 1);
    form->close();
    EXPECT_FALSE(form->undoButton()->isEnabled());

    // Export: the file the reader picks gets the Markdown.
    const QString out = path(QStringLiteral("out.md"));
    prompts.expectSaveFile(path(QStringLiteral("lines - highlights.md")), out);
    w->commandAction(ReaderCommand::ExportHighlights)->trigger();
    QApplication::processEvents();
    QString passage = text.mid(start, end - start).trimmed();
    passage.replace(QLatin1Char('\n'), QStringLiteral("\n> "));
    EXPECT_EQ(QString::fromUtf8(readBytes(out)),
              QStringLiteral("# lines\n\n> ") + passage + QStringLiteral("\n\nPage %1, blue\n\n").arg(page) +
                  QStringLiteral("Note: Mind the turn\n\n"));

    // A new run reads them back for the book.
    w.reset();
    startActive(size);
    ASSERT_TRUE(openBook(book()));
    waitForCut();
    ASSERT_EQ(highlights().book().highlights().size(), 1u);
    EXPECT_EQ(highlights().book().highlights()[0].note, QStringLiteral("Mind the turn"));
    EXPECT_EQ(highlights().book().highlights()[0].start, start);
    // The colour chosen last is the next one's, in this run and the next.
    EXPECT_EQ(highlights().book().lastColour(), HighlightColour::Blue);
}

TEST_F(HighlightsInWindow, MarkAnnotateListExportAtTheUsualSize) {
    flow(QSize(), QSize(1000, 760));
}

TEST_F(HighlightsInWindow, MarkAnnotateListExportInALargerWindow) {
    flow(QSize(1100, 800), QSize(800, 600));
}

// A damaged highlights file is set aside with a word to the reader and read as far as it
// holds; the book opens.
TEST_F(HighlightsInWindow, DamagedFileIsKeptAsideAndTheBookOpens) {
    writeBytes(path(HighlightStore::fileName()),
               book().toUtf8() + "\t4\t4\tgreen\t1 of\t\t\n" + QByteArray("\0\0\xff", 3));
    // The colour message, then the word on the file.
    prompts.expectMessage(QStringLiteral("24-bit color"));
    prompts.expectMessage(QStringLiteral(
        "The highlights file Folvane.highlights was damaged. It is kept as "
        "Folvane.highlights.damaged, and the highlights that could still be read from it are kept."));
    w = std::make_unique<BookMain>(state, prompts);
    w->endProcess = [this] { ++ended; };
    w->colorDepth = [] { return 24; };
    ASSERT_TRUE(w->Load());
    w->showNormal();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_TRUE(openBook(book()));
    waitForCut();
    EXPECT_TRUE(state.BookIsOpen);
    ASSERT_EQ(highlights().book().highlights().size(), 1u);
    EXPECT_EQ(highlights().book().highlights()[0].start, 5); // found again by its text
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Folvane.highlights.damaged"))));
    // Nothing selected: the key says what to do.
    prompts.expectMessage(QStringLiteral(
        "Select a passage of the pages with the mouse first, then choose Highlight."));
    press(w.get(), Qt::Key_H, Qt::ControlModifier);

    // With a note: asked for, kept, shown as the mark's tooltip. Cancelled: no highlight.
    const int from = static_cast<int>(pageText(1).indexOf(QLatin1String("Line")));
    spread()->page(1)->selectText(from, from + 10);
    prompts.expectInput(QStringLiteral("Your note on the passage:"), QString(),
                        QStringLiteral("Highlight with a note"));
    w->commandAction(ReaderCommand::HighlightWithNote)->trigger();
    EXPECT_EQ(highlights().book().highlights().size(), 1u);
    spread()->page(1)->selectText(from, from + 10);
    prompts.expectInput(QStringLiteral("Your note on the passage:"), QStringLiteral("Read again"),
                        QStringLiteral("Highlight with a note"));
    w->commandAction(ReaderCommand::HighlightWithNote)->trigger();
    ASSERT_EQ(highlights().book().highlights().size(), 2u);
    const Highlight& noted = highlights().book().highlights()[1];
    EXPECT_EQ(noted.note, QStringLiteral("Read again"));
    EXPECT_EQ(noted.length, 10);
    ASSERT_EQ(spread()->page(1)->marks().size(), 1u);
    EXPECT_EQ(spread()->page(1)->marks()[0].note, QStringLiteral("Read again"));
    // The damaged file was set aside, so this one is written afresh and reads back.
    HighlightStore back;
    EXPECT_FALSE(back.read(path(HighlightStore::fileName())));
    EXPECT_EQ(back.of(book()).size(), 2u);
}
