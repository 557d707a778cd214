/*
 * Checks the bookshelf dialog: which buttons are enabled, what each one does to the reading list,
 * and which choice comes back to the caller. Most tests build a Shelf, script the prompts in the
 * order they will be asked, and pass offer a function that works the controls while the dialog is
 * up. After it closes they compare the returned path and entry number, Book.prf and the BK files,
 * and the list in the host's state. An empty path means that nothing was chosen, and entry -1 that
 * the choice is not from the list.
 */
#include "shelf/BookListForm.h"
#include "support/Accessibility.h"
#include "support/TestFiles.h"

#include "BookshelfDriver.h"
#include "platform/Prompts.h"
#include "platform/TextFile.h"
#include "platform/WrappingButton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The form puts "The file " and the book's path in front of this ending.
const QString MissingQuestionEnd = S(" seems to be missing.\rShall I delete it?");
const QString UnlistQuestion =
    S("All notes amd memos for this file will be lost\rbut not the file itself... continue?");

// The bookshelf of a test: a program directory with book files, per-book files and a
// Book.prf listing three books (the second one's book file empty, so it counts as missing).
struct Shelf {
    // host is declared before form, because the form refers to it and has to be destroyed first.
    FakeHost host;
    BookListForm form{host};
    QString dir = host.s.ProgramDir;
    QString a = dir + S("alpha.txt");
    QString b = dir + S("beta.txt");
    QString c = dir + S("gamma.txt");

    // Book.prf is written after the form was built. That works because the form reads the list at
    // each opening and not in its constructor.
    Shelf() {
        writeBytes(a, "Alpha text\r\n");
        writeBytes(b, "");
        writeBytes(c, "Gamma text\r\n");
        for (const char* bk : {"BK0.PRF", "BK1.PRF", "BK2.PRF"})
            writeBytes(dir + S(bk), "Title = x\r\nBookmark = 0\r\n");
        writeBytes(host.s.PrefFile, prefBytes({0, 1, 2}));
    }

    // Book.prf with the chosen entries of the three. Alpha's title carries blanks, which a
    // rewrite of the list drops (titles are read trimmed).
    QByteArray prefBytes(std::initializer_list<int> which, bool rewritten = false) const {
        // Each entry has three parts, path, per-book file and title, joined by -792ff-. Alpha's
        // blanks tell a rewritten file from an untouched one: they are there only as long as
        // nobody has rewritten the list.
        const QString lines[3] = {
            a + (rewritten ? S("-792ff-BK0.PRF-792ff-Alpha") : S("-792ff-BK0.PRF-792ff-  Alpha  ")),
            b + S("-792ff-BK1.PRF-792ff-Beta"), c + S("-792ff-BK2.PRF-792ff-Gamma")};
        // The lines before the list, "mine" among them, have to survive each rewrite, so they are
        // part of the comparison.
        QByteArray out = "Font = Arial\r\nFont size =10\r\nmine\r\nBooks in list:\r\n";
        for (int i : which)
            out += lines[i].toUtf8() + "\r\n";
        return out + "End of book list.\r\n";
    }

    QListWidget* list() { return form.findChild<QListWidget*>(S("BookList")); }
    // Button numbers: 0 Open, 1 Summary Information, 2 Browse Drive, 3 Unlist a Book, 4 Cancel or
    // Close.
    QPushButton* button(int i) {
        return form.findChild<QPushButton*>(QStringLiteral("TitleButton%1").arg(i));
    }
    // Goes through the item's selection and not through a click, so it also raises the selection
    // change that enables the buttons.
    void select(int row) { list()->item(row)->setSelected(true); }
    bool enabled(int i) { return button(i)->isEnabled(); }
    QStringList titles() {
        QStringList t;
        for (int i = 0; i < list()->count(); ++i)
            t.append(list()->item(i)->text());
        return t;
    }

    // Shows the bookshelf and runs `act` inside it (see offerAndRun), checking the main
    // window below it and that every scripted prompt was asked.
    ShelfChoice offer(const std::function<void()>& act) {
        // act runs while the dialog is up, so it has to end with something that closes the dialog.
        // The choice can be checked only after that.
        const ShelfChoice choice = offerAndRun(form, [&] {
            EXPECT_FALSE(host.main.isEnabled()) << "the main window is disabled below the dialog";
            act();
        });
        EXPECT_TRUE(host.main.isEnabled());
        // A prompt that was scripted but not asked fails the test here, so each test need not
        // check it.
        EXPECT_TRUE(host.scripted.done()) << host.scripted.remaining() << " prompts not asked";
        return choice;
    }
};

} // namespace

// Open, Summary Information and Unlist need a selected book; Browse and Cancel do not. Selecting a
// book also moves the default button from Cancel to Open, so that Enter opens it.
TEST(Bookshelf, OpensAListedBook) {
    Shelf t;
    t.host.s.BookIsOpen = true;
    const ShelfChoice choice = t.offer([&] {
        EXPECT_EQ(t.form.windowTitle(), S("Bookshelf"));
        EXPECT_EQ(t.titles(), (QStringList{S("Alpha"), S("Beta"), S("Gamma")}));
        EXPECT_EQ(t.button(4)->text(), S("Cancel"));
        EXPECT_TRUE(t.button(4)->isDefault());
        EXPECT_FALSE(t.enabled(0));
        EXPECT_FALSE(t.enabled(1));
        EXPECT_TRUE(t.enabled(2));
        EXPECT_FALSE(t.enabled(3));
        EXPECT_TRUE(t.enabled(4));
        t.select(2);
        EXPECT_TRUE(t.enabled(0) && t.enabled(1) && t.enabled(3));
        EXPECT_TRUE(t.button(0)->isDefault());
        EXPECT_FALSE(t.button(4)->isDefault());
        t.button(0)->click();
    });
    EXPECT_EQ(choice.path, t.c);
    EXPECT_EQ(choice.listedEntry, 2);
    // This is the highest index of the three books and not the chosen entry; the two are equal
    // here because the last book was chosen.
    EXPECT_EQ(t.host.s.LastBookIndex, 2);
    // The book on show is the open command's to close: the bookshelf leaves it alone.
    EXPECT_TRUE(t.host.s.BookIsOpen);
    EXPECT_EQ(t.host.s.Books.size(), 3u);
}

TEST(Bookshelf, KeepsItsTwipsLayoutAndWrapsCaptionsThatDoNotFitOneLine) {
    Shelf t;
    const char* captions[5] = {"Open", "Summary Information", "Browse Drive", "Unlist a Book",
                               "Cancel"};
    // 6735 x 6495 twips at 15 per pixel, whatever font the buttons get.
    EXPECT_EQ(t.form.size(), QSize(449, 433));
    EXPECT_EQ(t.list()->geometry(), QRect(0, 0, 449, 381));
    // The buttons stand 88 pixels apart and are 65 wide, which leaves 23 between them: 16 + 88 =
    // 104, and so on up to 368.
    const int lefts[5] = {16, 104, 192, 280, 368};
    for (int i = 0; i < 5; ++i) {
        auto* b = qobject_cast<WrappingButton*>(t.button(i));
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->text(), S(captions[i])) << i;
        EXPECT_EQ(b->geometry(), QRect(lefts[i], 392, 65, 33)) << i;
        // The whole caption is drawn inside the button, on more than one line when one line
        // would be wider than the button.
        EXPECT_TRUE(b->captionArea().contains(b->captionRect())) << i;
        EXPECT_TRUE(b->rect().contains(b->captionArea())) << i;
        // The width of the caption depends on the font, so more than one line is asked for only
        // when one line would not fit.
        if (QFontMetrics(b->font()).horizontalAdvance(b->text()) > b->captionArea().width()) {
            EXPECT_GE(b->captionLineCount(), 2) << i;
        }
    }
    EXPECT_EQ(qobject_cast<WrappingButton*>(t.button(0))->captionLineCount(), 1);
    EXPECT_EQ(qobject_cast<WrappingButton*>(t.button(1))->captionLineCount(), 2);
}

TEST(Bookshelf, DoubleClickOpensTheSelectedBookAndDoesNothingWithoutOne) {
    Shelf t;
    const ShelfChoice choice = t.offer([&] {
        // The item passed with the signal is not enough: the form opens the selected book, so
        // without a selection it stays up.
        emit t.list()->itemDoubleClicked(t.list()->item(0)); // nothing selected yet
        EXPECT_TRUE(t.form.isVisible());
        t.select(0);
        emit t.list()->itemDoubleClicked(t.list()->item(0));
    });
    EXPECT_EQ(choice.path, t.a);
    EXPECT_EQ(choice.listedEntry, 0);
}

// A bare host has no Book.prf, unlike the one in Shelf. Zero books give a highest index of -1.
TEST(Bookshelf, EmptyListOffersOnlyBrowseAndCancel) {
    FakeHost host;
    BookListForm form(host);
    const ShelfChoice choice = offerAndRun(form, [&] {
        auto* list = form.findChild<QListWidget*>(S("BookList"));
        EXPECT_EQ(list->count(), 0);
        for (int i : {0, 1, 3})
            EXPECT_FALSE(form.TitleButton[static_cast<size_t>(i)]->isEnabled());
        EXPECT_TRUE(form.TitleButton[2]->isEnabled());
        EXPECT_TRUE(form.TitleButton[4]->isEnabled());
        // Called directly because an empty list has no item to double-click.
        form.BookListDblClick();
        EXPECT_TRUE(form.isVisible());
        form.findChild<QPushButton*>(S("TitleButton4"))->click();
    });
    EXPECT_EQ(choice.path, QString());
    EXPECT_EQ(host.s.LastBookIndex, -1);
    EXPECT_EQ(host.enableButtonsCalls, 1);
    // No Book.prf was there: it is created empty of books.
    EXPECT_EQ(readBytes(host.s.PrefFile),
              QByteArray("Font = Default\r\nFont size = Default\r\nBooks in list:\r\n"
                         "End of book list.\r\n"));
}

TEST(Bookshelf, MissingBookFileAnsweredNoChangesNothing) {
    Shelf t;
    // Beta's file exists but is empty, which counts as missing. Opening it therefore asks whether
    // to delete the entry and does not return a path.
    t.host.scripted.expectAsk(S("The file ") + t.b + MissingQuestionEnd, false);
    const ShelfChoice choice = t.offer([&] {
        t.select(1);
        t.button(0)->click();
        EXPECT_TRUE(t.form.isVisible());
        EXPECT_EQ(t.titles().size(), 3);
        t.button(4)->click();
    });
    EXPECT_EQ(choice.path, QString());
    // Alpha's blanks are still there, so the file was not even rewritten with the same entries.
    EXPECT_EQ(readBytes(t.host.s.PrefFile), t.prefBytes({0, 1, 2}));
    EXPECT_TRUE(QFileInfo::exists(t.dir + S("BK1.PRF")));
}

TEST(Bookshelf, MissingBookFileAnsweredYesUnlistsIt) {
    Shelf t;
    // Two questions follow each other: first whether to delete the entry, then the usual warning
    // about losing the notes. Both need a Yes before anything changes.
    t.host.scripted.expectAsk(S("The file ") + t.b + MissingQuestionEnd, true)
        .expectAsk(UnlistQuestion, true);
    const ShelfChoice choice = t.offer([&] {
        t.select(1);
        emit t.list()->itemDoubleClicked(t.list()->item(1));
        EXPECT_TRUE(t.form.isVisible());
        EXPECT_EQ(t.titles(), (QStringList{S("Alpha"), S("Gamma")}));
        // The caption changes because something has been done that Cancel would not take back.
        EXPECT_EQ(t.button(4)->text(), S("Close"));
        // After the removal nothing is selected, so the buttons that need a book are off again.
        EXPECT_FALSE(t.enabled(0) || t.enabled(1) || t.enabled(3));
        t.button(4)->click();
    });
    EXPECT_EQ(choice.path, QString());
    // The list was rewritten, so Alpha's title has lost its blanks.
    EXPECT_EQ(readBytes(t.host.s.PrefFile), t.prefBytes({0, 2}, true));
    EXPECT_FALSE(QFileInfo::exists(t.dir + S("BK1.PRF")));
    EXPECT_TRUE(QFileInfo::exists(t.b)); // the book file itself is never touched
    EXPECT_EQ(t.host.s.LastBookIndex, 1);
    EXPECT_EQ(t.host.enableButtonsCalls, 2); // after the unlisting and after Close
}

TEST(Bookshelf, BrowseCancelledUnreadableThenChosen) {
    Shelf t;
    t.host.s.BookIsListed = true;
    const QString outside = t.host.tmp.path() + S("/outside.rtf");
    writeBytes(outside, "{\\rtf1 x}");
    // Three rounds: a cancelled dialog, the empty beta.txt, and a readable file. The first two
    // leave the bookshelf up, and a file that cannot be used gives a message here, not the
    // question about deleting an entry.
    t.host.scripted.expectOpenFile(QString(), BrowseFileFilter)
        .expectOpenFile(t.b, BrowseFileFilter)
        .expectMessage(S("Can't find the specified file."))
        .expectOpenFile(outside, BrowseFileFilter);
    const ShelfChoice choice = t.offer([&] {
        t.button(2)->click();
        EXPECT_TRUE(t.form.isVisible());
        EXPECT_EQ(t.button(4)->text(), S("Close"));
        t.button(2)->click();
        EXPECT_TRUE(t.form.isVisible());
        t.button(2)->click();
    });
    EXPECT_EQ(choice.path, outside);
    EXPECT_EQ(choice.listedEntry, -1);
    EXPECT_TRUE(t.host.s.BookIsListed); // the open book is the open command's
}

// The file dialog belongs to the main window, which takes the focus as the dialog closes;
// the bookshelf takes it back, so that its keys work again (Escape closes it).
TEST(Bookshelf, TheFocusComesBackAfterBrowsing) {
    Shelf t;
    t.host.main.show();
    t.host.scripted.expectOpenFile(QString(), BrowseFileFilter)
        .expectOpenFile(t.b, BrowseFileFilter)
        .expectMessage(S("Can't find the specified file."));
    // Runs as the scripted file dialog closes and makes the main window active, as a real dialog
    // would. Without it the bookshelf would keep the focus and the test would prove nothing.
    t.host.scripted.whenOpenFileCloses = [&] {
        t.host.main.activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &t.host.main);
    };
    const ShelfChoice choice = t.offer([&] {
        for (int round = 0; round < 2; ++round) { // cancelled, then a file that is not there
            SCOPED_TRACE(round);
            // click() does not move the focus, so the button gets it explicitly. The check below
            // then shows that the same button has it again.
            t.button(2)->setFocus();
            t.button(2)->click();
            // Window activation arrives as events, so they are handled before the active window is
            // checked.
            QApplication::processEvents();
            EXPECT_TRUE(t.form.isVisible());
            EXPECT_EQ(QApplication::activeWindow(), &t.form);
            EXPECT_EQ(QApplication::focusWidget(), t.button(2));
        }
        // The key goes to whatever has the focus, as it would for a user, and so closes the
        // bookshelf only if the focus really came back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(t.form.isVisible());
    });
    EXPECT_EQ(choice.path, QString());
}

// Alpha is on the list and Gamma is selected, yet neither counts: a browsed file is returned by
// its path alone, with entry -1.
TEST(Bookshelf, BrowsingOpensAListedPathAsUnlisted) {
    Shelf t;
    t.host.scripted.expectOpenFile(t.a, BrowseFileFilter);
    const ShelfChoice choice = t.offer([&] {
        t.select(2);
        t.button(2)->click();
    });
    EXPECT_EQ(choice.path, t.a);
    EXPECT_EQ(choice.listedEntry, -1);
}

TEST(Bookshelf, UnlistingRewritesTheListAndDeletesThePerBookFile) {
    Shelf t;
    // Answers are used in this order, so the first click on Unlist is refused and the second
    // accepted.
    t.host.scripted.expectAsk(UnlistQuestion, false).expectAsk(UnlistQuestion, true);
    const ShelfChoice choice = t.offer([&] {
        t.select(0);
        t.button(3)->click(); // answered No
        EXPECT_EQ(t.titles().size(), 3);
        EXPECT_EQ(readBytes(t.host.s.PrefFile), t.prefBytes({0, 1, 2}));
        // No new selection is needed: after a No, Alpha is still selected.
        t.button(3)->click(); // answered Yes
        EXPECT_EQ(t.titles(), (QStringList{S("Beta"), S("Gamma")}));
        EXPECT_TRUE(t.list()->selectedItems().isEmpty());
        EXPECT_FALSE(t.enabled(0) || t.enabled(1) || t.enabled(3));
        t.button(4)->click();
    });
    EXPECT_EQ(choice.path, QString());
    // Without Alpha the rewritten and the original form of the list are the same, so the flag is
    // not needed.
    EXPECT_EQ(readBytes(t.host.s.PrefFile), t.prefBytes({1, 2}));
    // Only the per-book file goes. The book file itself stays, as do the BK files of the other
    // entries.
    EXPECT_FALSE(QFileInfo::exists(t.dir + S("BK0.PRF")));
    EXPECT_TRUE(QFileInfo::exists(t.dir + S("BK1.PRF")));
    EXPECT_TRUE(QFileInfo::exists(t.a));
    EXPECT_FALSE(QFileInfo::exists(t.host.s.TempFile));
    ASSERT_EQ(t.host.s.Books.size(), 2u);
    EXPECT_EQ(t.host.s.Books[0].BookPath, t.b);
    EXPECT_EQ(t.host.s.LastBookIndex, 1);
}

TEST(Bookshelf, OpenBookFollowsItsEntryWhenAnotherIsUnlisted) {
    Shelf t;
    // Gamma is open from the list; Alpha is unlisted, then Gamma itself.
    t.host.s.BookIsOpen = true;
    t.host.s.BookIsListed = true;
    t.host.s.CurrentBookIndex = 2;
    t.host.scripted.expectAsk(UnlistQuestion, true).expectAsk(UnlistQuestion, true);
    t.offer([&] {
        t.select(0);
        t.button(3)->click();
        // Gamma was entry 2 and moves down to 1 when entry 0 goes. The file name checked next
        // proves that the index still points to Gamma and not just to a valid entry.
        EXPECT_EQ(t.host.s.CurrentBookIndex, 1);
        EXPECT_EQ(t.host.s.Books[static_cast<size_t>(t.host.s.CurrentBookIndex)].BookPrefName,
                  S("BK2.PRF"));
        EXPECT_TRUE(t.host.s.BookIsListed);
        // The rows have moved as well: row 1 is now Gamma, the open book.
        t.select(1);
        t.button(3)->click();
        // The open book has lost its own entry, so it counts as unlisted but stays open.
        EXPECT_FALSE(t.host.s.BookIsListed);
        t.button(4)->click();
    });
    EXPECT_TRUE(t.host.s.BookIsOpen); // Cancel and Close leave the book open
    EXPECT_EQ(readBytes(t.host.s.PrefFile), t.prefBytes({1}));
}

// Only entries behind the removed one move down. The open book has index 0 and Beta, at 1, is
// removed, so 0 must stay.
TEST(Bookshelf, OpenBookBeforeTheUnlistedEntryKeepsItsIndex) {
    Shelf t;
    t.host.s.BookIsListed = true;
    t.host.s.CurrentBookIndex = 0;
    t.host.scripted.expectAsk(UnlistQuestion, true);
    t.offer([&] {
        t.select(1);
        t.button(3)->click();
        t.button(4)->click();
    });
    EXPECT_TRUE(t.host.s.BookIsListed);
    EXPECT_EQ(t.host.s.CurrentBookIndex, 0);
}

// Deleting BK0.PRF together with Alpha would take Gamma's notes as well, so the file may go only
// when no remaining entry names it.
TEST(Bookshelf, UnlistingKeepsAPerBookFileAnotherEntryStillNames) {
    Shelf t;
    // Two entries share BK0.PRF (its first owner's file was deleted by hand once).
    writeBytes(t.host.s.PrefFile, "Font = A\r\nFont size =8\r\nBooks in list:\r\n" + t.a.toUtf8() +
                                      "-792ff-BK0.PRF-792ff-Alpha\r\n" + t.c.toUtf8() +
                                      "-792ff-BK0.PRF-792ff-Gamma\r\nEnd of book list.\r\n");
    t.host.scripted.expectAsk(UnlistQuestion, true);
    t.offer([&] {
        t.select(0);
        t.button(3)->click();
        t.button(4)->click();
    });
    EXPECT_TRUE(QFileInfo::exists(t.dir + S("BK0.PRF")));
    EXPECT_EQ(t.host.s.Books.size(), 1u);
}

// Book.prf is rewritten first, and the per-book file is deleted only once that has worked. The
// other order would lose the notes of a book that is still listed.
TEST(Bookshelf, UnlistingThatCannotBeWrittenChangesNothing) {
    Shelf t;
    t.host.s.TempFile = t.dir + S("no-such-dir/temp.tmp");
    t.host.scripted.expectAsk(UnlistQuestion, true);
    t.offer([&] {
        t.select(0);
        // The user is told why, in words naming Book.prf.
        t.host.scripted.expectMessage(
            S("The file %1 could not be written: No such file or directory.")
                .arg(t.host.s.PrefFile));
        t.button(3)->click();
        EXPECT_EQ(t.titles().size(), 3);
        t.button(4)->click();
    });
    EXPECT_EQ(readBytes(t.host.s.PrefFile), t.prefBytes({0, 1, 2}));
    EXPECT_TRUE(QFileInfo::exists(t.dir + S("BK0.PRF")));
    // The list in memory keeps its three books too, so it still matches the file.
    EXPECT_EQ(t.host.s.LastBookIndex, 2);
}

TEST(Bookshelf, CancelReadsCloseAfterAnyButtonAndCancelOnTheNextOpening) {
    Shelf t;
    t.host.scripted.expectOpenFile(QString(), BrowseFileFilter);
    ShelfChoice choice = t.offer([&] {
        // The selection made here must not carry over; the second opening below starts without
        // one.
        t.select(1);
        t.button(2)->click(); // a browse that is cancelled
        EXPECT_EQ(t.button(4)->text(), S("Close"));
        t.button(4)->click();
    });
    EXPECT_EQ(choice.path, QString());
    EXPECT_EQ(choice.listedEntry, -1);

    // Starts at -1, so the last check also fails if the notes window was not opened at all.
    int notesFor = -1;
    choice = t.offer([&] {
        EXPECT_EQ(t.button(4)->text(), S("Cancel"));
        EXPECT_FALSE(t.enabled(0)); // nothing selected on a new opening
        t.select(2);
        viewNotesAndRun(t.form, [&](SummaryForm& notes) {
            // The label holds the number of the selected entry as text; row 2 reads "2".
            notesFor = notes.SelectionLabel->text().toInt();
            notes.OKButton->click();
        });
        EXPECT_EQ(t.button(4)->text(), S("Close"));
        EXPECT_TRUE(t.form.isVisible());
        t.button(4)->click();
    });
    EXPECT_EQ(choice.path, QString());
    EXPECT_EQ(notesFor, 2);
}

// Closing by the title bar counts as Cancel and refreshes the toolbar once. Losing the focus also
// ends the offer without a choice, but skips that refresh, so the count stays at 1.
TEST(Bookshelf, TitleBarCloseAndLostFocusChooseNothing) {
    Shelf t;
    ShelfChoice choice = t.offer([&] {
        t.select(0);
        t.form.close();
    });
    EXPECT_EQ(choice.path, QString());
    EXPECT_EQ(t.host.enableButtonsCalls, 1);

    choice = t.offer([&] {
        t.select(0);
        t.form.setFocusPolicy(Qt::StrongFocus);
        t.form.setFocus();
        // The event is sent straight to the form, which does not depend on another window taking
        // the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(&t.form, &out);
    });
    EXPECT_EQ(choice.path, QString());
    EXPECT_EQ(choice.listedEntry, -1);
    EXPECT_EQ(t.host.enableButtonsCalls, 1); // the loss of focus does not refresh the toolbar
}

TEST(Bookshelf, ListChangedElsewhereShowsOnTheNextOpening) {
    Shelf t;
    t.offer([&] { t.button(4)->click(); });
    // Changes the file behind the form's back. The form object is the same one, so the new title
    // can only come from reading Book.prf again.
    writeBytes(t.host.s.PrefFile, t.prefBytes({2}));
    t.offer([&] {
        EXPECT_EQ(t.titles(), QStringList{S("Gamma")});
        t.button(4)->click();
    });
    EXPECT_EQ(t.host.s.LastBookIndex, 0);
}

TEST(Bookshelf, AnEarlierChoiceNeverCountsAgain) {
    Shelf t;
    // The first offer leaves a real choice in the form. The second one must begin by clearing it,
    // or hiding the form would return Alpha again.
    EXPECT_EQ(t.offer([&] {
        t.select(0);
        t.button(0)->click();
    }).path,
              t.a);
    // Hidden by something other than its own controls: nothing is chosen this time.
    const ShelfChoice again = t.offer([&] { t.form.hide(); });
    EXPECT_EQ(again.path, QString());
    EXPECT_EQ(again.listedEntry, -1);
}

// Browse Drive opens on every kind of book, so a folder of EPUB books does not look empty;
// the single kinds follow as they were.
TEST(Bookshelf, BrowseOpensOnEveryKindOfBookThenEachKind) {
    // The filter is a row of pairs divided by bars, each a description followed by its patterns,
    // which are separated by semicolons. The first pair is the one the dialog opens on.
    EXPECT_EQ(BrowseFileFilter,
              S("Books (*.txt *.rtf *.html *.htm *.pcgi *.epub *.fb2 *.zip *.mobi *.azw "
                "*.azw3)|*.txt;*.rtf;*.html;*.htm;*.pcgi;*.epub;*.fb2;*.zip;*.mobi;*.azw;"
                "*.azw3|ASCII Text File (*.txt)|*.txt|Rich "
                "Text File (*.rtf)|*.rtf|Hypertext Markup Language (*.html)|*.html|Hypertext "
                "Markup Language (*.htm)|*.htm|P C G I (*.pcgi)|*.pcgi|EPUB Book (*.epub)|*.epub|"
                "FictionBook (*.fb2 *.zip)|*.fb2;*.zip|Kindle Book (*.mobi *.azw "
                "*.azw3)|*.mobi;*.azw;*.azw3"));

    // The real file dialog, in a folder with one book of each kind and a picture.
    QTemporaryDir folder;
    const QStringList books{S("a.epub"), S("b.htm"), S("c.html"), S("d.pcgi"),
                            S("e.rtf"),  S("f.txt"), S("g.fb2"),  S("h.fb2.zip"),
                            S("i.mobi"), S("j.azw"), S("k.azw3")};
    // The picture must be left out, while photos.zip matches *.zip just as h.fb2.zip does.
    for (const QString& name : books + QStringList{S("cover.jpg"), S("photos.zip")})
        writeIn(folder, name, "x");
    QString shownFilter;
    QStringList shown;
    // Guards against a dialog that did not appear: the checks in the timer function would then not
    // have run, and the empty result alone would not show it.
    bool seen = false;
    // openFile does not return until its dialog closes, so the checks are queued first and run
    // inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no file dialog";
        seen = true;
        shownFilter = dialog->selectedNameFilter();
        // The patterns as the dialog takes them from the filter's description.
        const QString patterns =
            shownFilter.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
        // Applies the patterns to the folder as the dialog would, sorted by name so that the
        // result can be compared as a list.
        shown = QDir(folder.path())
                    .entryList(patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts), QDir::Files,
                               QDir::Name);
        // Closes the dialog, without which openFile would not return; a rejected dialog gives an
        // empty path.
        dialog->reject();
    });
    QtPrompts prompts;
    EXPECT_EQ(prompts.openFile(BrowseFileFilter), QString());
    ASSERT_TRUE(seen);
    EXPECT_EQ(shownFilter,
              S("Books (*.txt *.rtf *.html *.htm *.pcgi *.epub *.fb2 *.zip *.mobi *.azw *.azw3)"));
    // Any ZIP archive is offered, as the launcher takes one: a packed FictionBook is read, and
    // another archive is refused with the reason when it is opened.
    EXPECT_EQ(shown, books + QStringList{S("photos.zip")});
}

TEST(Bookshelf, FixedBorderAndNamedControls) {
    Shelf t;
    expectFixedDialog(&t.form);
    expectNamedControls(&t.form);
    EXPECT_EQ(accessibleNameOf(t.list()), S("Reading list"));
    EXPECT_EQ(accessibleNameOf(t.button(1)), S("Summary Information"));
}

TEST(Bookshelf, VeryLongTitleIsShownCutShortAndStoredWhole) {
    Shelf t;
    // Ten megabytes of title, and one that ends in a character of two code units.
    const QString huge = S("A") + QString(10 * 1024 * 1024, QLatin1Char('x'));
    // The emoji takes two code units, at 399 and 400. A cut after 400 units would leave half of
    // it, so the shown title stops after 399.
    const QString pair = QString(399, QLatin1Char('y')) + S("\U0001F600") + S("tail");
    QByteArray pref = "Books in list:\r\n";
    pref += (t.a + S("-792ff-BK0.PRF-792ff-") + huge).toUtf8() + "\r\n";
    pref += (t.c + S("-792ff-BK2.PRF-792ff-") + pair).toUtf8() + "\r\n";
    // Beta comes last, so an ordinary title after the two long ones shows that reading went on
    // correctly past them.
    pref += (t.b + S("-792ff-BK1.PRF-792ff-Beta")).toUtf8() + "\r\nEnd of book list.\r\n";
    writeBytes(t.host.s.PrefFile, pref);
    t.offer([&] {
        const QStringList shown = t.titles();
        ASSERT_EQ(shown.size(), 3);
        EXPECT_EQ(shown[0], huge.left(400) + QChar(0x2026));
        EXPECT_EQ(shown[1], QString(399, QLatin1Char('y')) + QChar(0x2026));
        EXPECT_EQ(shown[2], S("Beta"));
        EXPECT_EQ(t.list()->textElideMode(), Qt::ElideRight);
        t.button(4)->click();
    });
    // The shortening is for display only: the list in memory and the file keep the whole title.
    EXPECT_EQ(t.host.s.Books[0].BookTitle, huge);
    EXPECT_EQ(readBytes(t.host.s.PrefFile), pref);
}

// The flag set by the first failed read keeps the reader from writing Book.prf later, since an
// empty list saved over an unreadable one would lose the entries.
TEST(Bookshelf, UnreadableBookPrfIsSaidOnceAndNeverWrittenOver) {
    Shelf t;
    // A directory stands where Book.prf should be: the list cannot be read.
    QFile::remove(t.host.s.PrefFile);
    ASSERT_TRUE(QDir(t.dir).mkdir(S("Book.prf")));
    t.host.scripted.expectMessage(S("%1 is a folder, not a file.\rThe reading list is left as "
                                    "it is in the file, and nothing is saved in it until the "
                                    "reader starts again.")
                                      .arg(t.host.s.PrefFile));
    t.offer([&] {
        EXPECT_TRUE(t.titles().isEmpty());
        t.button(4)->click();
    });
    EXPECT_TRUE(t.host.s.PrefFileUnreadable);
    // The second time nothing is said.
    t.offer([&] { t.button(4)->click(); });
    // Closing the bookshelf twice has neither replaced the folder nor left a scratch file behind.
    EXPECT_TRUE(QFileInfo(t.host.s.PrefFile).isDir());
    EXPECT_FALSE(QFileInfo::exists(t.host.s.TempFile));
}
