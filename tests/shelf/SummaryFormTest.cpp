// The notes dialog, driven from the bookshelf through its real controls, with the exact
// lines of the per-book file and of Book.prf after every save.
#include "shelf/SummaryForm.h"
#include "support/TestFiles.h"

#include "BookshelfDriver.h"
#include "shelf/BookListForm.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// Literals go through UTF-8 decoding here, so every expected string is a QString and compares
// directly with what the widgets return.
QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Each line gets its own CR LF, the last one included, and an empty string in the list becomes a
// bare CR LF. That is how an expected file shows one empty note line, while an empty list would
// give an empty file.
QByteArray crlf(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

// The question asked when the check box is turned on. The cases that click the box must script it
// first.
const QString ResetMessage = S("This will reset your bookmark.");

// A program directory with two listed books: Alpha (BK0.PRF) with a bookmark, two note
// lines and two index words; Beta (BK1.PRF) as it is when just added.
struct Notes {
    // The order of these members matters: the form holds on to the host, so the host is built
    // first, and the paths below are built from the host's program directory by plain
    // concatenation, with no separator added.
    FakeHost host;
    BookListForm form{host};
    QString dir = host.s.ProgramDir;
    QString a = dir + S("alpha.txt");
    QString b = dir + S("beta.txt");
    QString bk0 = dir + S("BK0.PRF");
    QString bk1 = dir + S("BK1.PRF");

    // The tests edit this list by index: 0 is the title, 1 the author, 6 the bookmark, 7 the
    // Notes: marker, 8 and 9 the two notes and 10 Notes End:. The capital M in BookMark is
    // deliberate data: a saved file that still has it copied the line, while one that reads
    // "Bookmark = 0" had the line written anew.
    QStringList alphaLines() const {
        return {S("Title = Alpha"),
                S("Author = Ann Writer"),
                S("Path = ") + a,
                S("Preference File = BK0.PRF"),
                S("Font = DejaVu Sans"),
                S("FontSize = 10.5"),
                S("BookMark = 4861"),
                S("Notes:"),
                S("first note"),
                S("second note"),
                S("Notes End:"),
                S("Index words:"),
                S("whale"),
                S("ship"),
                S("Index End:")};
    }
    // There is nothing between Notes: at index 7 and Notes End: at index 8, so expected notes are
    // inserted at 8. A saved copy differs from this even when no note was typed, because saving
    // writes one empty line there.
    QStringList betaLines() const {
        return {S("Title = Beta"),       S("Author = "),
                S("Path = ") + b,        S("Preference File = BK1.PRF"),
                S("Font = DejaVu Sans"), S("FontSize = 8.25"),
                S("Bookmark = 0"),       S("Notes:"),
                S("Notes End:"),         S("Index words:"),
                S("Index End:")};
    }
    // The two entries sit at indexes 3 and 4, each made of the text path, the per-book file name
    // and the title, joined by the same separator. Only Alpha's title can be varied, which is
    // enough to express a rename of row 0.
    QStringList prefLines(const QString& alphaTitle = S("Alpha")) const {
        return {S("Font = Arial"),
                S("Font size =10"),
                S("Books in list:"),
                a + S("-792ff-BK0.PRF-792ff-") + alphaTitle,
                b + S("-792ff-BK1.PRF-792ff-Beta"),
                S("End of book list.")};
    }

    // The form member already exists when this body runs, so it cannot have read these files while
    // being constructed. They only have to be in place before the first call of view().
    Notes() {
        writeBytes(a, "Alpha text\r\n");
        writeBytes(b, "Beta text\r\n");
        writeBytes(bk0, crlf(alphaLines()));
        writeBytes(bk1, crlf(betaLines()));
        writeBytes(host.s.PrefFile, crlf(prefLines()));
    }

    // Opens the bookshelf, selects the row, opens its notes and runs `act` inside them, then
    // closes the bookshelf. Every scripted prompt must have been asked.
    void view(int row, const std::function<void(SummaryForm&)>& act) {
        // The two helpers nest: the outer one runs this block with the bookshelf on show, the
        // inner one runs `act` with the notes on show. Each `act` has to end with the notes dialog
        // closed, by saving, OK, Cancel or the close box, so that control returns to the bookshelf
        // and its Close button can be pressed.
        offerAndRun(form, [&] {
            form.BookList->item(row)->setSelected(true);
            viewNotesAndRun(form, act);
            EXPECT_TRUE(form.isVisible()) << "the bookshelf stays open";
            form.TitleButton[4]->click();
        });
        // This is checked after both windows are done, so a prompt scripted inside `act` that the
        // dialog failed to ask is caught here without each test looking for it.
        EXPECT_TRUE(host.scripted.done()) << host.scripted.remaining() << " prompts not asked";
    }

    // What the notes of the row show, read through the dialog.
    QString shownNotes(int row) {
        // Going through view() opens the bookshelf and the dialog afresh, so the text comes from
        // what was stored and not from boxes left filled. It leaves by OK with nothing edited,
        // which writes nothing, so file checks may stand before or after it.
        QString notes;
        view(row, [&](SummaryForm& f) {
            notes = f.NoteText->toPlainText();
            f.OKButton->click();
        });
        return notes;
    }
};

// The file's identity on disk, which a rewrite (a new file renamed into place) changes.
ino_t fileId(const QString& path) {
    // A failed stat gives 0, so two missing files would compare as equal. Callers therefore
    // compare the bytes of the file as well.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Also called after the dialog has closed, which is why it asks isHidden(): every child of a
// closed window reports isVisible() as false, while isHidden() tells whether the button itself was
// hidden. OK being the default button is what makes Enter leave an unedited dialog.
void expectUnchangedState(SummaryForm& f) {
    EXPECT_FALSE(f.IsChanged());
    EXPECT_TRUE(f.SaveButton->isHidden());
    EXPECT_TRUE(f.OKButton->isDefault());
    EXPECT_EQ(f.OKButton->text(), S("OK"));
}

// Can only hold while the dialog is on show, since isVisible() needs a visible window. An edit
// moves the default from OK to Save, so Enter now saves, and the OK button takes the caption
// Cancel, for screen readers too. Tests that click OKButton after an edit are therefore pressing
// Cancel.
void expectChangedState(SummaryForm& f) {
    EXPECT_TRUE(f.IsChanged());
    EXPECT_TRUE(f.SaveButton->isVisible());
    EXPECT_TRUE(f.SaveButton->isDefault());
    EXPECT_FALSE(f.OKButton->isDefault());
    EXPECT_EQ(f.OKButton->text(), S("Cancel"));
    EXPECT_EQ(f.OKButton->accessibleName(), S("Cancel"));
}

// Replaces the whole text of a box by typing, as a user does.
void retype(QWidget* box, const QString& text) {
    // Select all and Delete empty the box first. An empty `text` splits into one empty string, so
    // the loop then types nothing and the box stays empty.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Return goes between lines and not after the last, so "one\ntwo" presses it once. For a
        // single-line box the text must hold no line break, because Return there presses the
        // dialog's default button.
        if (i > 0) QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, lines[i]);
    }
}

} // namespace

// Checks the dialog as it stands after being filled with Alpha and before any edit: geometry,
// captions, which controls show, and the field values. It then leaves by OK and expects the file
// to be byte for byte the same. Twips divide by 15 to give pixels, so a width of 735 twips is the
// 49 in the table.
TEST(NotesDialog, LaidOutInTwipsWithTheFieldsOfThePerBookFile) {
    Notes t;
    t.view(0, [&](SummaryForm& f) {
        EXPECT_EQ(f.windowTitle(), S("Notes on this Book"));
        EXPECT_EQ(f.size(), QSize(385, 402));
        EXPECT_EQ(f.minimumSize(), f.maximumSize()) << "a fixed border";
        // The font it was drawn in, by name; the screen shows the face that stands in for it.
        EXPECT_EQ(f.font().family(), S("MS Sans Serif"));
        EXPECT_DOUBLE_EQ(f.font().pointSizeF(), 8.25);

        // The caption is compared with the accessible name and not the visible text, so the edit
        // boxes have one too. TitleText, for example, shows "Alpha" but must be announced as
        // "Title".
        struct Control {
            const char* name;
            QRect place; // twips / 15
            const char* caption;
            bool shown;
        } controls[] = {
            {"Label1", {8, 8, 49, 17}, "Title:", true},
            {"TitleText", {8, 24, 369, 19}, "Title", true},
            {"Label2", {8, 48, 49, 17}, "Author:", true},
            {"AuthorText", {8, 64, 369, 19}, "Author", true},
            {"Label3", {8, 88, 49, 17}, "Notes:", true},
            {"SelectionLabel", {344, 88, 33, 25}, "", false},
            {"NoteText", {8, 104, 369, 241}, "Notes", true},
            {"OKButton", {168, 360, 57, 33}, "OK", true},
            {"SaveButton", {304, 360, 57, 33}, "Save", false},
            {"BookmarkCheck", {24, 368, 113, 17}, "Clear Bookmark", true},
            {"Label4", {8, 416, 33, 17}, "Font:", false},
            {"FontNameText", {40, 416, 177, 19}, "Font", false},
            {"Label5", {112, 440, 57, 17}, "Font Size:", false},
            {"FontSizeText", {176, 440, 41, 19}, "Font Size", false},
            {"FontButton", {8, 440, 97, 17}, "Change Font", false},
        };
        // Controls are found by object name, so renaming one breaks its row. The assertion on the
        // pointer leaves the lambda before a null pointer could be used, and the trace names the
        // row that failed.
        for (const Control& c : controls) {
            SCOPED_TRACE(c.name);
            auto* w = f.findChild<QWidget*>(S(c.name));
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->geometry(), c.place);
            EXPECT_EQ(w->isVisible(), c.shown);
            EXPECT_EQ(w->accessibleName(), S(c.caption));
        }
        // Captions fit their controls whole in the dialog's font.
        for (QLabel* l : {f.Label1, f.Label2, f.Label3})
            EXPECT_LE(l->sizeHint().width(), l->width()) << l->text().toStdString();
        // Asks the style for the rectangle left for the caption once the frame, or the check box's
        // indicator, has taken its share. Comparing with the full widget width would pass captions
        // that are cut off on screen.
        const auto room = [](QAbstractButton* b, QStyle::SubElement contents) {
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            return b->style()->subElementRect(contents, &option, b).width();
        };
        for (QPushButton* b : {f.OKButton, f.SaveButton}) {
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()),
                      room(b, QStyle::SE_PushButtonContents))
                << b->text().toStdString();
            // OKButton changes its caption to Cancel after an edit, so the longer word has to fit
            // as well, although it is not on show at this point.
            EXPECT_LE(b->fontMetrics().horizontalAdvance(S("Cancel")),
                      room(b, QStyle::SE_PushButtonContents));
        }
        EXPECT_LE(f.BookmarkCheck->fontMetrics().horizontalAdvance(f.BookmarkCheck->text()),
                  room(f.BookmarkCheck, QStyle::SE_CheckBoxContents));
        // The font record lies below the visible area and cannot be edited.
        for (QWidget* w : {static_cast<QWidget*>(f.Label4), static_cast<QWidget*>(f.FontNameText),
                           static_cast<QWidget*>(f.FontSizeText)})
            EXPECT_GE(w->y(), f.height());
        EXPECT_FALSE(f.FontNameText->isEnabled());
        EXPECT_FALSE(f.FontSizeText->isEnabled());
        // The mask drops the vertical flags, so only the horizontal alignment is compared.
        EXPECT_EQ(f.Label5->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        EXPECT_EQ(f.NoteText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        // Alpha's fields, and its bookmark offered for clearing.
        EXPECT_EQ(f.SelectionLabel->text(), S("0"));
        EXPECT_EQ(f.TitleText->text(), S("Alpha"));
        EXPECT_EQ(f.AuthorText->text(), S("Ann Writer"));
        EXPECT_EQ(f.NoteText->toPlainText(), S("first note\nsecond note"));
        EXPECT_EQ(f.FontNameText->text(), S("DejaVu Sans"));
        EXPECT_EQ(f.FontSizeText->text(), S("10.5"));
        EXPECT_TRUE(f.BookmarkCheck->isVisible());
        EXPECT_FALSE(f.BookmarkCheck->isChecked());
        // Filling the boxes must not count as an edit, or Save would be offered on every opening.
        expectUnchangedState(f);
        f.OKButton->click();
        EXPECT_FALSE(f.isVisible());
        // Closing empties the boxes, so one book's text cannot linger into the next viewing.
        EXPECT_EQ(f.TitleText->text(), QString());
        EXPECT_EQ(f.NoteText->toPlainText(), QString());
    });
    // Confirms that index 4, which view() uses to leave the bookshelf, really is the Close button.
    EXPECT_EQ(t.form.TitleButton[4]->text(), S("Close"));
    EXPECT_EQ(readBytes(t.bk0), crlf(t.alphaLines()));
}

// Each case edits one book, saves, and compares the whole file with the expected lines, so lines
// the edit did not concern are checked too. The loop at the end does the saving and the checks
// shared by the cases.
TEST(NotesDialog, SavesExactlyTheLinesOfThePart) {
    struct Case {
        const char* name;
        // Row 0 is Alpha with BK0.PRF and row 1 is Beta with BK1.PRF. The loop picks both the file
        // to check and the one that must stay as it was from this number.
        int row;
        std::function<void(Notes&, SummaryForm&)> edit; // ends in the changed state
        std::function<QStringList(const Notes&)> bookFile;
        QString shownAfter; // the notes on the next viewing
    };
    const Case cases[] = {
        {"bookmark 0: the check box is checked and hidden, and 0 is written", 1,
         [](Notes&, SummaryForm& f) {
             EXPECT_TRUE(f.BookmarkCheck->isHidden());
             EXPECT_TRUE(f.BookmarkCheck->isChecked());
             expectUnchangedState(f); // the value set while filling is no edit
             QTest::keyClicks(f.AuthorText, S("Bo Lind"));
         },
         [](const Notes& t) {
             // The bookmark line needs no change here: the hidden box stays checked, which writes
             // "Bookmark = 0", the same line Beta already had.
             QStringList l = t.betaLines();
             l[1] = S("Author = Bo Lind");
             l.insert(8, QString()); // empty notes are one empty line
             return l;
         },
         QString()},
        {"a bookmark left unchecked is copied letter for letter", 0,
         [](Notes&, SummaryForm& f) {
             // Ctrl+End puts the cursor behind the last note first, as typing would otherwise go
             // in where the cursor happens to be.
             QTest::keyClick(f.NoteText, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClicks(f.NoteText, S("!"));
         },
         [](const Notes& t) {
             QStringList l = t.alphaLines();
             l[9] = S("second note!");
             return l;
         },
         S("first note\nsecond note!")},
        {"checking the box resets the bookmark", 0,
         [](Notes& t, SummaryForm& f) {
             // The message has to be scripted before the click, because the click itself brings it
             // up.
             t.host.scripted.expectMessage(ResetMessage);
             QTest::mouseClick(f.BookmarkCheck, Qt::LeftButton);
             EXPECT_TRUE(f.BookmarkCheck->isChecked());
         },
         [](const Notes& t) {
             QStringList l = t.alphaLines();
             l[6] = S("Bookmark = 0");
             return l;
         },
         S("first note\nsecond note")},
        {"checking and unchecking again keeps the bookmark", 0,
         [](Notes& t, SummaryForm& f) {
             // One message is scripted for two clicks: turning the box on asks, turning it off
             // does not. Although the box ends where it started, the dialog still counts as
             // changed, so Save is offered and writes the same lines back.
             t.host.scripted.expectMessage(ResetMessage);
             QTest::mouseClick(f.BookmarkCheck, Qt::LeftButton);
             QTest::mouseClick(f.BookmarkCheck, Qt::LeftButton); // no message this time
             EXPECT_FALSE(f.BookmarkCheck->isChecked());
         },
         [](const Notes& t) { return t.alphaLines(); }, S("first note\nsecond note")},
        {"three note lines", 1,
         [](Notes&, SummaryForm& f) { retype(f.NoteText, S("one\ntwo\nthree")); },
         [](const Notes& t) {
             // Each insert at 8 pushes the earlier ones down, so the lines go in backwards: three,
             // two, one ends up as one, two, three.
             QStringList l = t.betaLines();
             l.insert(8, S("three"));
             l.insert(8, S("two"));
             l.insert(8, S("one"));
             return l;
         },
         S("one\ntwo\nthree")},
        {"empty notes are one empty line", 0,
         [](Notes&, SummaryForm& f) { retype(f.NoteText, QString()); },
         [](const Notes& t) {
             // Both old notes go and a single empty line takes their place, so the markers are
             // never directly next to each other after a save.
             QStringList l = t.alphaLines();
             l.remove(8, 2);
             l.insert(8, QString());
             return l;
         },
         QString()},
        {"an arrow key changes the state and no text", 0,
         [](Notes&, SummaryForm& f) {
             // The edited state follows the key press here and not a comparison of texts, so
             // saving is possible with nothing different, and the file must come out identical.
             QTest::keyClick(f.NoteText, Qt::Key_Down);
             EXPECT_EQ(f.NoteText->toPlainText(), S("first note\nsecond note"));
         },
         [](const Notes& t) { return t.alphaLines(); }, S("first note\nsecond note")},
        {"the title and author are written exactly as typed", 0,
         [](Notes&, SummaryForm& f) {
             retype(f.TitleText, S("  Moby Dick "));
             retype(f.AuthorText, S("Herman Melville  "));
         },
         [](const Notes& t) {
             // Blanks at both ends survive. The label "Title = " ends in one blank and the typed
             // title begins with two, which gives three after the equals sign.
             QStringList l = t.alphaLines();
             l[0] = S("Title =   Moby Dick ");
             l[1] = S("Author = Herman Melville  ");
             return l;
         },
         S("first note\nsecond note")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory, host and form for every case, so no case sees files or table entries
        // that another one saved.
        Notes t;
        t.view(c.row, [&](SummaryForm& f) {
            c.edit(t, f);
            expectChangedState(f);
            f.SaveButton->click();
            EXPECT_FALSE(f.isVisible());
            expectUnchangedState(f);
        });
        EXPECT_EQ(readBytes(c.row == 0 ? t.bk0 : t.bk1), crlf(c.bookFile(t)));
        // The temporary file used for saving must not be left behind once the save has succeeded.
        EXPECT_FALSE(QFileInfo::exists(t.host.s.TempFile));
        // Checks the way back as well: the saved lines must read as the same notes. One empty line
        // in the file shows as empty text.
        EXPECT_EQ(t.shownNotes(c.row), c.shownAfter);
        // The other book's file is never touched.
        EXPECT_EQ(readBytes(c.row == 0 ? t.bk1 : t.bk0),
                  crlf(c.row == 0 ? t.betaLines() : t.alphaLines()));
    }
}

// Follows one rename through the four places that hold a title. The typed title ends in a blank,
// which tells them apart: both files and the table keep "Moby Dick " as typed, while the caption
// and the bookshelf row show "Moby Dick".
TEST(NotesDialog, ANewTitleReachesBothFilesTheTableAndTheCaption) {
    Notes t;
    // Alpha is the open book, opened from the list.
    t.host.s.BookIsOpen = true;
    // Open, listed and index 0 are all needed for the caption change checked further down, since
    // row 0 is the book being renamed.
    t.host.s.BookIsListed = true;
    t.host.s.CurrentBookIndex = 0;
    t.host.s.CurrentBookPath = t.a;
    t.view(0, [&](SummaryForm& f) {
        retype(f.TitleText, S("Moby Dick "));
        f.SaveButton->click();
        // The list on show keeps the old title until the bookshelf is filled again.
        EXPECT_EQ(t.form.BookList->item(0)->text(), S("Alpha"));
    });
    QStringList book = t.alphaLines();
    book[0] = S("Title = Moby Dick ");
    EXPECT_EQ(readBytes(t.bk0), crlf(book));
    EXPECT_EQ(readBytes(t.host.s.PrefFile), crlf(t.prefLines(S("Moby Dick "))));
    EXPECT_EQ(t.host.s.Books[0].BookTitle, S("Moby Dick "));
    // The count is asserted first because the next line indexes into the list. It also rules out a
    // second, repeated notification.
    ASSERT_EQ(t.host.modified.size(), 1u);
    EXPECT_EQ(t.host.modified[0], std::make_pair(UiChange::BookCaption, S("Moby Dick")));
    EXPECT_FALSE(QFileInfo::exists(t.host.s.TempFile));
    // Opening the bookshelf a second time fills the list again, and only then does the new title
    // appear in it.
    offerAndRun(t.form, [&] {
        EXPECT_EQ(t.form.BookList->item(0)->text(), S("Moby Dick"));
        t.form.TitleButton[4]->click();
    });
}

// Covers the ways out that do not save. Besides the bytes, it compares each file's identity,
// because rewriting a file with identical lines would pass a comparison of contents alone.
TEST(NotesDialog, OkCancelAndTheCloseBoxWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(SummaryForm&)> edit;
        std::function<void(SummaryForm&)> close;
    };
    // One edit is in a single-line box and the other in the notes, so both kinds of box are shown
    // to be discarded.
    const auto typeTitle = [](SummaryForm& f) { retype(f.TitleText, S("Changed")); };
    const auto typeNotes = [](SummaryForm& f) { retype(f.NoteText, S("gone")); };
    const Case cases[] = {
        {"OK, nothing edited", [](SummaryForm&) {}, [](SummaryForm& f) { f.OKButton->click(); }},
        {"Cancel after edits", typeTitle, [](SummaryForm& f) { f.OKButton->click(); }},
        {"close box after edits", typeNotes, [](SummaryForm& f) { f.close(); }},
        {"Escape after edits", typeNotes,
         [](SummaryForm& f) { QTest::keyClick(f.NoteText, Qt::Key_Escape); }},
        {"Enter in the title of an unchanged dialog presses OK", [](SummaryForm&) {},
         [](SummaryForm& f) { QTest::keyClick(f.TitleText, Qt::Key_Return); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Notes t;
        // Taken after the fixture has written its files and before the dialog opens, so a
        // difference later can only come from the dialog or the bookshelf.
        const ino_t bk0Id = fileId(t.bk0);
        const ino_t prefId = fileId(t.host.s.PrefFile);
        t.view(0, [&](SummaryForm& f) {
            c.edit(f);
            c.close(f);
            EXPECT_FALSE(f.isVisible());
            expectUnchangedState(f);
            // The author was not edited in these cases, so its being empty shows that closing
            // clears all the boxes and not just the one typed in.
            EXPECT_EQ(f.AuthorText->text(), QString());
        });
        EXPECT_EQ(readBytes(t.bk0), crlf(t.alphaLines()));
        EXPECT_EQ(readBytes(t.host.s.PrefFile), crlf(t.prefLines()));
        // Not even rewritten with the same lines: a rewrite puts a new file in place.
        EXPECT_EQ(fileId(t.bk0), bk0Id);
        EXPECT_EQ(fileId(t.host.s.PrefFile), prefId);
        EXPECT_EQ(t.host.s.Books[0].BookTitle, S("Alpha"));
        EXPECT_TRUE(t.host.modified.empty());
        // Viewing again shows the stored values.
        EXPECT_EQ(t.shownNotes(0), S("first note\nsecond note"));
    }
}

// Enter presses the default button, which the typed character has just moved from OK to Save. No
// button is clicked here.
TEST(NotesDialog, EnterInATitleOfAChangedDialogSaves) {
    Notes t;
    t.view(1, [&](SummaryForm& f) {
        QTest::keyClicks(f.TitleText, S("X"));
        QTest::keyClick(f.TitleText, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
    });
    QStringList book = t.betaLines();
    // The X lands in front of "Beta" because the cursor stands at the start of a freshly filled
    // box.
    book[0] = S("Title = XBeta");
    // Beta had no note line, so this save adds the empty one even though only the title was
    // edited.
    book.insert(8, QString());
    EXPECT_EQ(readBytes(t.bk1), crlf(book));
}

// The reader window's caption is the open book's title: the notes of any other book, or
// notes saved with no book open, leave it alone.
TEST(NotesDialog, TheCaptionChangesOnlyForTheOpenListedBook) {
    // The save is always for row 0, and `open`, `listed` and `current` say what the reader has
    // open. The index counts only when both flags are true: three of these cases have index 0,
    // Alpha's own row, and still expect no caption, because one of the flags is false.
    struct Case {
        const char* name;
        bool open;
        bool listed;
        int current;
        bool captioned;
    } cases[] = {
        {"no book open", false, false, 0, false},
        {"another listed book open", true, true, 1, false},
        {"the same file open unlisted", true, false, 0, false},
        {"closed book that was listed", false, true, 0, false},
        {"this book open from the list", true, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Notes t;
        t.host.s.BookIsOpen = c.open;
        t.host.s.BookIsListed = c.listed;
        t.host.s.CurrentBookIndex = c.current;
        t.view(0, [&](SummaryForm& f) {
            retype(f.TitleText, S("New Title"));
            f.SaveButton->click();
        });
        // The table takes the new title in every case; only the caption depends on which book is
        // open.
        EXPECT_EQ(t.host.s.Books[0].BookTitle, S("New Title"));
        if (c.captioned) {
            ASSERT_EQ(t.host.modified.size(), 1u);
            EXPECT_EQ(t.host.modified[0], std::make_pair(UiChange::BookCaption, S("New Title")));
        } else {
            EXPECT_TRUE(t.host.modified.empty());
        }
    }
}

// A note line equal to a marker would end the notes section early when the file is read back, so
// the save is refused. The spellings in lower and upper case show that the comparison ignores
// case.
TEST(NotesDialog, NotesThatReadLikeAMarkerAreRefusedAndKept) {
    const char* markers[] = {"Notes End:", "notes end:", "INDEX WORDS:", "Index End:"};
    for (const char* marker : markers) {
        SCOPED_TRACE(marker);
        Notes t;
        // The marker is placed between two ordinary lines, so a check of only the first or last
        // line would miss it.
        const QString typed = S("keep this\n") + S(marker) + S("\nand this");
        t.view(0, [&](SummaryForm& f) {
            retype(f.NoteText, typed);
            // The message quotes the line as the user typed it, "notes end:" for example, and not
            // the file's own spelling.
            t.host.scripted.expectMessage(
                S("The line \"%1\" cannot be kept in the notes, because the book's notes file "
                  "uses it as a marker.\rPlease change that line and save again.")
                    .arg(S(marker)));
            f.SaveButton->click();
            // A refused save must cost nothing: the dialog stays open with the text and the edited
            // state intact, and neither file has been written.
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.NoteText->toPlainText(), typed);
            expectChangedState(f);
            EXPECT_EQ(readBytes(t.bk0), crlf(t.alphaLines()));
            EXPECT_EQ(readBytes(t.host.s.PrefFile), crlf(t.prefLines()));
            // With the line changed (a trailing blank is enough) the notes are stored.
            QTest::keyClick(f.NoteText, Qt::Key_Up);
            QTest::keyClick(f.NoteText, Qt::Key_End);
            QTest::keyClick(f.NoteText, Qt::Key_Space);
            f.SaveButton->click();
            EXPECT_FALSE(f.isVisible());
        });
        QStringList book = t.alphaLines();
        // The two old notes make way for three new lines, inserted in reverse at the same index.
        // The added blank is kept in the file, and the last check reads it back.
        book.remove(8, 2);
        book.insert(8, S("and this"));
        book.insert(8, S(marker) + S(" "));
        book.insert(8, S("keep this"));
        EXPECT_EQ(readBytes(t.bk0), crlf(book));
        EXPECT_EQ(t.shownNotes(0), S("keep this\n") + S(marker) + S(" \nand this"));
    }
}

// The dialog shows whatever it can find in a damaged file, and saving turns it into a complete
// one: missing lines are added, and lines that were there are kept, even ones the dialog has no
// field for.
TEST(NotesDialog, DamagedPerBookFilesAreShownAsFarAsTheyGoAndMadeWhole) {
    struct Case {
        const char* name;
        std::function<void(Notes&)> make; // writes the damaged BK0.PRF
        const char* title;
        const char* author;
        const char* notes;
        bool bookmarkOffered;
        std::function<QStringList(const Notes&)> saved; // after "Z" is typed before the author
    };
    // With nothing to read, only the path and the file name can be filled in, as the reading list
    // entry supplies both. Title and fonts stay empty, so Alpha's title from the list is not put
    // in, and the bookmark is 0.
    const auto madeAnew = [](const Notes& t) {
        return QStringList{
            S("Title = "), S("Author = Z"),  S("Path = ") + t.a, S("Preference File = BK0.PRF"),
            S("Font = "),  S("FontSize = "), S("Bookmark = 0"),  S("Notes:"),
            QString(),     S("Notes End:"),  S("Index words:"),  S("Index End:")};
    };
    const Case cases[] = {
        {"missing", [](Notes& t) { QFile::remove(t.bk0); }, "", "", "", false, madeAnew},
        {"empty", [](Notes& t) { writeBytes(t.bk0, ""); }, "", "", "", false, madeAnew},
        {"three lines",
         [](Notes& t) { writeBytes(t.bk0, "Title = Short\r\nAuthor = Sam\r\nPath = p\r\n"); },
         "Short", "Sam", "", false,
         [](const Notes&) {
             // "Path = p" is kept although it is not the book's real path: a line that exists is
             // copied, and only missing ones are made up.
             return QStringList{S("Title = Short"), S("Author = ZSam"),
                                S("Path = p"),      S("Preference File = BK0.PRF"),
                                S("Font = "),       S("FontSize = "),
                                S("Bookmark = 0"),  S("Notes:"),
                                QString(),          S("Notes End:"),
                                S("Index words:"),  S("Index End:")};
         }},
        {"bookmark in line 2, notes and index section missing",
         [](Notes& t) { writeBytes(t.bk0, "Title = x\r\nBookMark = 77\r\nNotes:\r\nn\r\n"); }, "x",
         "", "n", true,
         [](const Notes& t) {
             return QStringList{S("Title = x"),
                                S("Author = Z"),
                                S("Path = ") + t.a,
                                S("Preference File = BK0.PRF"),
                                S("Font = "),
                                S("FontSize = "),
                                S("BookMark = 77"),
                                S("Notes:"),
                                S("n"),
                                S("Notes End:"),
                                S("Index words:"),
                                S("Index End:")};
         }},
        {"a second bookmark line below the one read",
         [](Notes& t) {
             writeBytes(t.bk0, "Title = x\r\nBookMark = 77\r\nBookmark = 5\r\nNotes:\r\nn\r\n");
         },
         "x", "", "n", true,
         [](const Notes& t) {
             // Both bookmark lines are kept in their order, the extra one directly below the
             // first.
             return QStringList{S("Title = x"),     S("Author = Z"),
                                S("Path = ") + t.a, S("Preference File = BK0.PRF"),
                                S("Font = "),       S("FontSize = "),
                                S("BookMark = 77"), S("Bookmark = 5"),
                                S("Notes:"),        S("n"),
                                S("Notes End:"),    S("Index words:"),
                                S("Index End:")};
         }},
        {"without Notes End:",
         [](Notes& t) {
             // Index 10 is Notes End:, so here the notes have to stop at Index words:. Otherwise
             // "whale" and "ship" would show up as notes. The save puts the missing marker back.
             QStringList l = t.alphaLines();
             l.removeAt(10);
             writeBytes(t.bk0, crlf(l));
         },
         "Alpha", "Ann Writer", "first note\nsecond note", true,
         [](const Notes& t) {
             QStringList l = t.alphaLines();
             l[1] = S("Author = ZAnn Writer");
             return l;
         }},
        {"an extra line above the notes",
         [](Notes& t) {
             QStringList l = t.alphaLines();
             l.insert(7, S("Comment = mine"));
             writeBytes(t.bk0, crlf(l));
         },
         "Alpha", "Ann Writer", "first note\nsecond note", true,
         [](const Notes& t) {
             // The inserted line sits at index 7, behind the author at index 1, so the second edit
             // is not shifted by it.
             QStringList l = t.alphaLines();
             l.insert(7, S("Comment = mine"));
             l[1] = S("Author = ZAnn Writer");
             return l;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Notes t;
        // Runs after the fixture has written good files and before the bookshelf opens, so the
        // damage replaces BK0.PRF in time to be read.
        c.make(t);
        t.view(0, [&](SummaryForm& f) {
            EXPECT_EQ(f.TitleText->text(), S(c.title));
            EXPECT_EQ(f.AuthorText->text(), S(c.author));
            EXPECT_EQ(f.NoteText->toPlainText(), S(c.notes));
            EXPECT_EQ(f.BookmarkCheck->isVisible(), c.bookmarkOffered);
            // One character is typed to bring up Save. It goes in at the start of the box, which
            // is why "Sam" is saved as "ZSam".
            QTest::keyClicks(f.AuthorText, S("Z"));
            f.SaveButton->click();
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_EQ(readBytes(t.bk0), crlf(c.saved(t)));
    }
}

// A failed save must not lose what was typed, nor change the title in the list file or in the
// table, as long as the per-book file could not be written.
TEST(NotesDialog, APerBookFileThatCannotBeWrittenKeepsTheDialogOpen) {
    struct Case {
        const char* name;
        std::function<void(Notes&)> make;
        std::function<QString(const Notes&)> message;
    };
    const Case cases[] = {
        {"a directory in its place",
         [](Notes& t) {
             // The file has to go first, since a directory cannot be made under a name that is in
             // use.
             QFile::remove(t.bk0);
             QDir(t.dir).mkdir(S("BK0.PRF"));
         },
         [](const Notes& t) {
             return QDir::toNativeSeparators(t.bk0) +
                    S(" is a folder, not a file.\rThe notes of this book were not saved.");
         }},
        {"a name that is no plain file name",
         [](Notes& t) {
             // Only the file name in Alpha's entry changes. The ../ part would take the file out
             // of the program directory, so the name is refused as a whole and the message quotes
             // it.
             QStringList pref = t.prefLines();
             pref[3] = t.a + S("-792ff-../BK0.PRF-792ff-Alpha");
             writeBytes(t.host.s.PrefFile, crlf(pref));
         },
         [](const Notes&) {
             return S("\"../BK0.PRF\" is not a valid name for a preference file.\rThe notes of "
                      "this book cannot be saved.");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Notes t;
        c.make(t);
        // Read after `make`, because the second case replaces the list file itself; comparing with
        // the fixture's own lines would fail there.
        const QByteArray prefBefore = readBytes(t.host.s.PrefFile);
        t.view(0, [&](SummaryForm& f) {
            // Neither case has a per-book file to read, so the boxes start empty, and the title
            // from the list is not shown in their place.
            EXPECT_EQ(f.TitleText->text(), QString());
            retype(f.TitleText, S("Typed"));
            t.host.scripted.expectMessage(c.message(t));
            f.SaveButton->click();
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.TitleText->text(), S("Typed"));
            // The dialog is still in its edited state, so this button now reads Cancel and closes
            // without another attempt to save.
            f.OKButton->click();
        });
        EXPECT_EQ(readBytes(t.host.s.PrefFile), prefBefore);
        EXPECT_EQ(t.host.s.Books[0].BookTitle, S("Alpha"));
        // The name with ../ must not have put a file into the host's temporary directory, outside
        // the program directory.
        EXPECT_FALSE(QFileInfo::exists(t.host.tmp.path() + S("/BK0.PRF")));
        EXPECT_FALSE(QFileInfo::exists(t.host.s.TempFile));
    }
}

// The per-book file is saved even though the list cannot be updated. The user is told about the
// missing entry, and the dialog still closes because the notes themselves are stored.
TEST(NotesDialog, AnEntryMissingFromBookPrfLeavesItUntouched) {
    Notes t;
    QByteArray prefWithout;
    t.view(0, [&](SummaryForm& f) {
        // The list changes under the open dialog: Alpha's entry line is gone.
        QStringList pref = t.prefLines();
        pref.removeAt(3);
        prefWithout = crlf(pref);
        // Written while the dialog is open, so the bookshelf's table still has Alpha and the save
        // only finds the entry gone when it goes to the file.
        writeBytes(t.host.s.PrefFile, prefWithout);
        retype(f.TitleText, S("Renamed"));
        t.host.scripted.expectMessage(
            S("The notes were saved, but this book's entry was not found in the reading "
              "list.\rIts title on the bookshelf stays as it was."));
        f.SaveButton->click();
        EXPECT_FALSE(f.isVisible());
    });
    QStringList book = t.alphaLines();
    book[0] = S("Title = Renamed");
    EXPECT_EQ(readBytes(t.bk0), crlf(book));
    EXPECT_EQ(readBytes(t.host.s.PrefFile), prefWithout);
}

// Tab is a key press that must not count as an edit, unlike the arrow key in the notes. Pasting
// from the context menu is an edit without any key press, so watching the keyboard alone would
// miss it.
TEST(NotesDialog, TabOnlyMovesOnAndAPasteWithTheMouseIsAnEdit) {
    for (const char* box : {"AuthorText", "NoteText"}) {
        SCOPED_TRACE(box);
        Notes t;
        t.view(0, [&](SummaryForm& f) {
            QTest::keyClick(f.TitleText, Qt::Key_Tab);
            expectUnchangedState(f);
            // What the box's context menu does for Paste.
            QGuiApplication::clipboard()->setText(S("pasted "));
            QWidget* w = f.findChild<QWidget*>(S(box));
            // The boxes are of different classes, so exactly one of these two casts succeeds for
            // each name and pastes.
            if (auto* line = qobject_cast<QLineEdit*>(w)) line->paste();
            if (auto* text = qobject_cast<QPlainTextEdit*>(w)) text->paste();
            expectChangedState(f);
            f.SaveButton->click();
        });
        QStringList book = t.alphaLines();
        // In both boxes the old text follows the pasted word, so the paste goes in at the start
        // and replaces nothing.
        if (S(box) == S("AuthorText"))
            book[1] = S("Author = pasted Ann Writer");
        else
            book[8] = S("pasted first note");
        EXPECT_EQ(readBytes(t.bk0), crlf(book));
    }
}
