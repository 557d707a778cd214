// The notes of a listed book through the real reader: written from the bookshelf while the
// book is open, seen in the caption at once, and read back after the reader is started again.
#include "ReaderFixture.h"

#include "shelf/BookListForm.h"
#include "shelf/SummaryForm.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using NotesSession = ReaderFixture;

// Two listed books get per-book files built by one helper, and the first is opened from the
// bookshelf. A second visit to the bookshelf edits the second book's author, then the first book's
// title and notes. The caption, the list file and both per-book files are compared with what those
// edits should leave. After quitting, the window and the state are rebuilt, so the values read in
// the last part come from disk. Every dialog handler is registered before the click that brings
// its form up.
TEST_F(NotesSession, NotesWrittenForTheOpenBookShowInTheCaptionAndAfterARestart) {
    const QString story = path(QStringLiteral("story.txt"));
    const QString other = path(QStringLiteral("other.txt"));
    writeBytes(story, numberedLines(40).toUtf8());
    writeBytes(other, "Another book.\n");
    // Row order matters: row 0 goes with BK0.PRF and row 1 with BK1.PRF, the pairing the list file
    // is checked for below.
    writeBookList({{story, QStringLiteral("Story")}, {other, QStringLiteral("Other")}});
    const QStringList tail = {QStringLiteral("Font = DejaVu Sans"), QStringLiteral("FontSize = 10"),
                              QStringLiteral("Bookmark = 0"),       QStringLiteral("Notes:"),
                              QStringLiteral("Notes End:"),         QStringLiteral("Index words:"),
                              QStringLiteral("Index End:")};
    // Builds both the starting files and the expected ones, so a comparison differs only by the
    // edits made. Four header lines plus the seven of tail put "Notes:" at index 7 and "Notes
    // End:" at index 8.
    auto perBook = [&](const QString& title, const QString& book, const QString& name) {
        QStringList lines = {QStringLiteral("Title = ") + title, QStringLiteral("Author = "),
                             QStringLiteral("Path = ") + book,
                             QStringLiteral("Preference File = ") + name};
        return lines + tail;
    };
    writeBytes(path(QStringLiteral("BK0.PRF")),
               (perBook(QStringLiteral("Story"), story, QStringLiteral("BK0.PRF"))
                    .join(QStringLiteral("\r\n")) +
                QStringLiteral("\r\n"))
                   .toUtf8());
    writeBytes(path(QStringLiteral("BK1.PRF")),
               (perBook(QStringLiteral("Other"), other, QStringLiteral("BK1.PRF"))
                    .join(QStringLiteral("\r\n")) +
                QStringLiteral("\r\n"))
                   .toUtf8());

    ASSERT_TRUE(start());
    whenVisible(QStringLiteral("BookListForm"), [](QWidget* f) {
        selectRow(f, 0);
        click(f, "TitleButton0");
    });
    w->toolbarClick(QStringLiteral("open"));
    ASSERT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00 - Story"));

    // The other book's notes leave the caption alone; the open book's new title shows.
    QString captionAfterOther;
    // The handlers nest: each SummaryForm handler is set just before the TitleButton1 click that
    // shows that form for the selected row.
    whenVisible(QStringLiteral("BookListForm"), [&](QWidget* shelf) {
        selectRow(shelf, 1);
        whenVisible(QStringLiteral("SummaryForm"), [](QWidget* notes) {
            QTest::keyClicks(notes->findChild<QLineEdit*>(QStringLiteral("AuthorText")),
                             QStringLiteral("O. Writer"));
            click(notes, "SaveButton");
        });
        click(shelf, "TitleButton1");
        // Read here, between the two saves, because the second save changes the caption and would
        // hide a wrong change made by the first.
        captionAfterOther = w->windowTitle();
        selectRow(shelf, 0);
        whenVisible(QStringLiteral("SummaryForm"), [](QWidget* notes) {
            auto* title = notes->findChild<QLineEdit*>(QStringLiteral("TitleText"));
            // Without the selection the typed text would be added to "Story" instead of replacing
            // it. The author field starts empty and needs no such step.
            title->selectAll();
            QTest::keyClicks(title, QStringLiteral("A Tale"));
            auto* text = notes->findChild<QPlainTextEdit*>(QStringLiteral("NoteText"));
            QTest::keyClicks(text, QStringLiteral("line one"));
            QTest::keyClick(text, Qt::Key_Return);
            QTest::keyClicks(text, QStringLiteral("line two"));
            click(notes, "SaveButton");
        });
        click(shelf, "TitleButton1");
        click(shelf, "TitleButton4");
    });
    w->toolbarClick(QStringLiteral("open"));
    EXPECT_EQ(captionAfterOther, QStringLiteral("Folvane 2.00 - Story"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00 - A Tale"));
    EXPECT_TRUE(state.BookIsOpen);
    // The new title replaces only the last field of its row; the order, paths and file names stay.
    EXPECT_EQ(fileLines(path(QStringLiteral("Book.prf"))),
              QStringList({QStringLiteral("Font = DejaVu Sans"), QStringLiteral("Font size =10"),
                           QStringLiteral("Books in list:"),
                           story + QStringLiteral("-792ff-BK0.PRF-792ff-A Tale"),
                           other + QStringLiteral("-792ff-BK1.PRF-792ff-Other"),
                           QStringLiteral("End of book list.")}));
    QStringList storyLines = perBook(QStringLiteral("A Tale"), story, QStringLiteral("BK0.PRF"));
    // Both inserts go in at index 8, before "Notes End:", so the later line is inserted first:
    // "line one" then pushes "line two" to index 9.
    storyLines.insert(8, QStringLiteral("line two"));
    storyLines.insert(8, QStringLiteral("line one"));
    EXPECT_EQ(fileLines(path(QStringLiteral("BK0.PRF"))), storyLines);
    QStringList otherLines = perBook(QStringLiteral("Other"), other, QStringLiteral("BK1.PRF"));
    otherLines[1] = QStringLiteral("Author = O. Writer");
    // Saving with the notes left empty still writes one blank line between the two markers.
    otherLines.insert(8, QString());
    EXPECT_EQ(fileLines(path(QStringLiteral("BK1.PRF"))), otherLines);

    prompts.expectAsk(QStringLiteral("Quit now?"), true);
    w->toolbarClick(QStringLiteral("quit"));
    EXPECT_EQ(ended, 1);

    // Started again: the bookshelf lists the new title and the notes are there.
    w.reset();
    // The fixture's state outlives the window, so it is cleared too; otherwise values from the
    // first run could pass for ones read back.
    state = ReaderState();
    ASSERT_TRUE(start());
    QString title, notes, shelfTitle;
    whenVisible(QStringLiteral("BookListForm"), [&](QWidget* shelf) {
        shelfTitle = shelf->findChild<QListWidget*>(QStringLiteral("BookList"))->item(0)->text();
        selectRow(shelf, 0);
        whenVisible(QStringLiteral("SummaryForm"), [&](QWidget* f) {
            title = f->findChild<QLineEdit*>(QStringLiteral("TitleText"))->text();
            notes = f->findChild<QPlainTextEdit*>(QStringLiteral("NoteText"))->toPlainText();
            click(f, "OKButton");
        });
        click(shelf, "TitleButton1");
        click(shelf, "TitleButton4");
    });
    w->toolbarClick(QStringLiteral("open"));
    EXPECT_EQ(shelfTitle, QStringLiteral("A Tale"));
    EXPECT_EQ(title, QStringLiteral("A Tale"));
    EXPECT_EQ(notes, QStringLiteral("line one\nline two"));
    // Looking at a book's notes opens no book, so the caption carries no title.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00"));
}
