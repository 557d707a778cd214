// The index window through its real widgets: every button, the two lists, the per-book file
// after each save, the walks over the list and what may arrive in their middle.
#include "IndexFixture.h"
#include "LiteralIndex.h"
#include "index/IndexEntries.h"

#include <QLabel>
#include <QScrollBar>
#include <QTimer>

namespace {
// Twelve pages: cat on 3-5, 9-10 and 12 (once as "concatenate"), dog on 5 and 6.
QStringList catAndDogPages() {
    QStringList pages;
    for (int i = 1; i <= 12; ++i)
        pages << QStringLiteral("plain text");
    for (int p : {3, 4, 9, 10, 12})
        pages[p - 1] = QStringLiteral("a cat here");
    pages[4] = QStringLiteral("concatenate, dog");
    pages[5] = QStringLiteral("DOG");
    return pages;
}
const QString CatEntry = QStringLiteral("cat - 3-5, 9-10, 12");
} // namespace

using IndexWindow = IndexFixture;

TEST_F(IndexWindow, ControlsCarryTheirNamesAndCaptions) {
    const char* captions[] = {
        "Add", "Remove Selection", "Remove All", "Update Selection", "Update All", "Close"};
    for (int i = 0; i < 6; ++i) {
        QPushButton* b = button(i);
        EXPECT_EQ(b->accessibleName(), QString::fromLatin1(captions[i]));
        EXPECT_EQ(b->text().replace(QLatin1Char('\n'), QLatin1Char(' ')),
                  QString::fromLatin1(captions[i]));
        EXPECT_EQ(b->isEnabled(), i == 5) << captions[i]; // no book yet: Close alone
    }
    setPages({QStringLiteral("cat")});
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(button(i)->isEnabled(), i != 1 && i != 3) << captions[i];
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              QStringLiteral("Index Entries:"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Go to:"));
    EXPECT_NE(form->findChild<QListWidget*>(QStringLiteral("IndexList")), nullptr);
    EXPECT_NE(form->findChild<QListWidget*>(QStringLiteral("PageList")), nullptr);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);

    form->ShowIndex(QStringLiteral("Index for War and Peace"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Index for War and Peace"));
    for (int i = 0; i < 6; ++i) { // every caption fits its button, on one line or two
        const QPushButton* b = button(i);
        const QStringList lines = b->text().split(QLatin1Char('\n'));
        EXPECT_LE(lines.size() * b->fontMetrics().lineSpacing(), b->height()) << i;
        for (const QString& line : lines)
            EXPECT_LE(b->fontMetrics().horizontalAdvance(line), b->width() - 4) << i;
    }
    click(5);
    EXPECT_FALSE(form->isVisible());
    form->ShowIndex(QStringLiteral("Index for B"));
    form->close(); // the title bar's close box: the Close button
    EXPECT_FALSE(form->isVisible());
}

// A long book: the page list shows every page number whole beside its scroll bar, and
// the window never shrinks so far that a button or a list is cut off.
TEST_F(IndexWindow, PageNumbersShowWholeAndNothingIsCutOff) {
    listBook();
    QStringList pages;
    for (int i = 1; i <= 12000; ++i)
        pages << (i > 10000 && i % 2 == 0 ? QStringLiteral("cat") : QStringLiteral("dog"));
    setPages(pages);
    addWord(QStringLiteral("cat")); // every other page from 10002 on: 1000 groups
    form->ShowIndex(QStringLiteral("Index for B"));
    clickEntry(0);
    QListWidget* list = form->pageList();
    ASSERT_EQ(list->count(), 1000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    const QFontMetrics fm(list->font());
    for (const QString& number : {QStringLiteral("10002"), QStringLiteral("12000")}) {
        const auto found = list->findItems(number, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << number.toStdString();
        list->scrollToItem(found.first());
        const QRect r = list->visualItemRect(found.first());
        EXPECT_LE(fm.horizontalAdvance(number) + 2, r.width()) << number.toStdString();
        EXPECT_LE(r.right(), list->viewport()->width()) << number.toStdString();
    }
    // The page list stays right of the entries and inside the window; its caption is whole.
    const auto* label = form->findChild<QLabel*>(QStringLiteral("Label1"));
    EXPECT_LE(form->indexList()->geometry().right(), list->geometry().left());
    EXPECT_LE(list->geometry().right(), form->width());
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());

    // Shrunk as far as the window lets it, every button still shows whole.
    form->resize(50, 50);
    QCoreApplication::processEvents();
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(form->rect().contains(button(i)->geometry())) << i;
    EXPECT_TRUE(form->rect().contains(list->geometry()));
}

TEST_F(IndexWindow, AddedWordsTakeTheirSortedPlaceAndAreStored) {
    const QString file = listBook();
    setPages(catAndDogPages());

    addWord(QStringLiteral("dog"));
    EXPECT_EQ(entries(), QStringList({QStringLiteral("dog - 5-6")}));
    EXPECT_EQ(indexSection(file),
              QStringList({QStringLiteral("Index words:"), QStringLiteral("dog"),
                           QStringLiteral("Index End:")}));
    addWord(QStringLiteral("cat"));
    EXPECT_EQ(entries(), QStringList({CatEntry, QStringLiteral("dog - 5-6")}));
    EXPECT_EQ(indexSection(file),
              QStringList({QStringLiteral("Index words:"), QStringLiteral("cat"),
                           QStringLiteral("dog"), QStringLiteral("Index End:")}));
    // The save walked the list: the last entry is selected and shows its pages.
    EXPECT_EQ(goToLines(), QStringList({QStringLiteral("5")}));

    clickEntry(0);
    EXPECT_EQ(goToLines(),
              QStringList({QStringLiteral("3"), QStringLiteral("9"), QStringLiteral("12")}));
    EXPECT_TRUE(button(1)->isEnabled());
    EXPECT_TRUE(button(3)->isEnabled());
    doubleClickGoTo(2); // page 12 is on the spread of pages 11 and 12
    doubleClickGoTo(1);
    doubleClickGoTo(0);
    EXPECT_EQ(host.shown, std::vector<int>({11, 9, 3}));
    EXPECT_EQ(s.CurrentPage, 3);

    // A word typed with spaces and capitals is kept as typed; a cancelled input adds nothing.
    addWord(QStringLiteral("Plain "));
    addWord(QString());
    EXPECT_EQ(entries(), QStringList({CatEntry, QStringLiteral("dog - 5-6"),
                                      QStringLiteral("Plain  - 1-2, 7-8, 11")}));
    EXPECT_EQ(
        indexSection(file),
        QStringList({QStringLiteral("Index words:"), QStringLiteral("cat"), QStringLiteral("dog"),
                     QStringLiteral("Plain"), QStringLiteral("Index End:")}));
}

TEST_F(IndexWindow, AListedWordIsUpdatedOnlyWhenTheReaderSaysSo) {
    const QString file = listBook();
    setPages(catAndDogPages());
    addWord(QStringLiteral("cat"));
    const QByteArray stored = readBytes(file);

    expectAdd(QStringLiteral("CAT"));
    prompts.expectAsk(QStringLiteral("This word already exists, do you want it updated?"), false);
    click(0);
    EXPECT_EQ(entries(), QStringList({CatEntry}));
    EXPECT_EQ(readBytes(file), stored);

    expectAdd(QStringLiteral("CAT"));
    prompts.expectAsk(QStringLiteral("This word already exists, do you want it updated?"), true);
    click(0);
    EXPECT_EQ(entries(), QStringList({QStringLiteral("CAT - 3-5, 9-10, 12")}));
    EXPECT_EQ(indexSection(file),
              QStringList({QStringLiteral("Index words:"), QStringLiteral("CAT"),
                           QStringLiteral("Index End:")}));

    // Asked to update a word no longer found: the old entry is gone, nothing is stored.
    setPages({QStringLiteral("dog")});
    const QByteArray before = readBytes(file);
    expectAdd(QStringLiteral("cat"));
    prompts.expectAsk(QStringLiteral("This word already exists, do you want it updated?"), true);
    prompts.expectMessage(QStringLiteral("'cat' is not found in the current book."));
    click(0);
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(readBytes(file), before);
}

TEST_F(IndexWindow, WordsWithHyphensAndSeparatorsAreTheirOwnEntries) {
    const QString file = listBook();
    setPages({QStringLiteral("a well-known man"), QStringLiteral("Anna - Pavlovna spoke"),
              QStringLiteral("well")});
    addWord(QStringLiteral("well-known"));
    addWord(QStringLiteral("Anna - Pavlovna"));
    addWord(QStringLiteral("well")); // not taken for "well-known"
    EXPECT_EQ(entries(),
              QStringList({QStringLiteral("Anna - Pavlovna - 2"), QStringLiteral("well - 1, 3"),
                           QStringLiteral("well-known - 1")}));
    EXPECT_EQ(indexSection(file),
              QStringList({QStringLiteral("Index words:"), QStringLiteral("Anna - Pavlovna"),
                           QStringLiteral("well"), QStringLiteral("well-known"),
                           QStringLiteral("Index End:")}));
    expectAdd(QStringLiteral("anna - pavlovna"));
    prompts.expectAsk(QStringLiteral("This word already exists, do you want it updated?"), false);
    click(0);
    // Refreshing keeps every word whole.
    click(4);
    EXPECT_EQ(entries(),
              QStringList({QStringLiteral("Anna - Pavlovna - 2"), QStringLiteral("well - 1, 3"),
                           QStringLiteral("well-known - 1")}));
}

TEST_F(IndexWindow, AWordFoundNowhereAddsNothing) {
    const QString file = listBook();
    setPages(catAndDogPages());
    const QByteArray stored = readBytes(file);
    expectAdd(QStringLiteral("zebra"));
    prompts.expectMessage(QStringLiteral("'zebra' is not found in the current book."));
    click(0);
    // With no pages at all, every word is not found.
    setPages({});
    expectAdd(QStringLiteral("cat"));
    prompts.expectMessage(QStringLiteral("'cat' is not found in the current book."));
    click(0);
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(readBytes(file), stored);
}

TEST_F(IndexWindow, RemoveSelectionAndRemoveAll) {
    const QString file = listBook();
    setPages(catAndDogPages());
    prompts.expectMessage(QStringLiteral("There are no index entries to remove."));
    click(2);
    addWord(QStringLiteral("dog"));
    addWord(QStringLiteral("cat"));

    clickEntry(0);
    click(1);
    EXPECT_EQ(entries(), QStringList({QStringLiteral("dog - 5-6")}));
    EXPECT_EQ(goToLines(), QStringList({QStringLiteral("5")})); // the save selected each entry
    EXPECT_FALSE(button(1)->isEnabled());
    EXPECT_FALSE(button(3)->isEnabled());
    EXPECT_EQ(indexSection(file),
              QStringList({QStringLiteral("Index words:"), QStringLiteral("dog"),
                           QStringLiteral("Index End:")}));

    prompts.expectAsk(QStringLiteral("Are you sure you want to clear the index for this book?"),
                      false);
    click(2);
    EXPECT_EQ(entries().size(), 1);
    prompts.expectAsk(QStringLiteral("Are you sure you want to clear the index for this book?"),
                      true);
    click(2);
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_TRUE(goToLines().isEmpty());
    EXPECT_EQ(indexSection(file),
              QStringList({QStringLiteral("Index words:"), QStringLiteral("Index End:")}));
}

TEST_F(IndexWindow, UpdatesRecomputeThePagesAndStoreNothing) {
    const QString file = listBook();
    setPages(catAndDogPages());
    prompts.expectMessage(QStringLiteral("There are no index entries to update."));
    click(4);
    addWord(QStringLiteral("cat"));
    addWord(QStringLiteral("dog"));
    const QByteArray stored = readBytes(file);

    // Every page list still right: the texts stay, the selection commands end disabled and
    // the toolbar's index button enabled.
    clickEntry(1);
    click(4);
    EXPECT_EQ(entries(), QStringList({CatEntry, QStringLiteral("dog - 5-6")}));
    EXPECT_FALSE(button(1)->isEnabled());
    EXPECT_FALSE(button(3)->isEnabled());
    EXPECT_TRUE(host.indexButton);
    EXPECT_EQ(host.indexButtonChanges, std::vector<bool>({false, true}));

    // A new pagination: Update Selection refreshes one entry, Update All the rest. The page
    // list never keeps the pages of the older pagination once its entry is refreshed.
    setPages({QStringLiteral("dog"), QStringLiteral("cat"), QStringLiteral("cat dog")});
    clickEntry(1);
    EXPECT_EQ(goToLines(), QStringList({QStringLiteral("5")}));
    click(3);
    EXPECT_EQ(entries(), QStringList({CatEntry, QStringLiteral("dog - 1, 3")}));
    EXPECT_EQ(goToLines(), QStringList());
    EXPECT_FALSE(button(3)->isEnabled());
    clickEntry(0);
    EXPECT_EQ(goToLines(),
              QStringList({QStringLiteral("3"), QStringLiteral("9"), QStringLiteral("12")}));
    click(4);
    EXPECT_EQ(entries(), QStringList({QStringLiteral("cat - 2-3"), QStringLiteral("dog - 1, 3")}));
    EXPECT_EQ(goToLines(), QStringList());
    EXPECT_EQ(readBytes(file), stored);
}

TEST_F(IndexWindow, StoredWordsLoadAndAreRefreshed) {
    // The notes hold a line that reads like the marker; the section's markers are in other
    // letter cases; an empty stored line and a word the book no longer holds are dropped.
    QByteArray bytes = defaultPerBook();
    bytes.replace("Notes:\r\n", "Notes:\r\nIndex words:\r\nnote\r\n");
    bytes.replace("Index words:\r\nIndex End:\r\n",
                  "INDEX WORDS:\r\ndog\r\n\r\nzebra\r\ncat\r\nindex end:\r\n");
    const QString file = listBook(bytes);
    setPages(catAndDogPages());
    prompts.expectMessage(QStringLiteral("'zebra' is not found in the current book."));
    form->LoadPreviousIndex();
    EXPECT_EQ(entries(), QStringList({CatEntry, QStringLiteral("dog - 5-6")}));
    EXPECT_FALSE(button(1)->isEnabled());
    EXPECT_EQ(readBytes(file), bytes); // loading writes nothing

    // The next save keeps the notes whole.
    clickEntry(0);
    click(1);
    EXPECT_EQ(fileLines(file).mid(7),
              QStringList({QStringLiteral("Notes:"), QStringLiteral("Index words:"),
                           QStringLiteral("note"), QStringLiteral("Notes End:"),
                           QStringLiteral("INDEX WORDS:"), QStringLiteral("dog"),
                           QStringLiteral("Index End:")}));
}

TEST_F(IndexWindow, AFileWithoutAnIndexSectionGetsOne) {
    QByteArray bytes = defaultPerBook();
    bytes.replace("Index words:\r\nIndex End:\r\n", "");
    const QString file = listBook(bytes);
    setPages(catAndDogPages());
    form->LoadPreviousIndex(); // nothing to load, no message
    EXPECT_TRUE(entries().isEmpty());
    addWord(QStringLiteral("cat"));
    EXPECT_EQ(indexSection(file),
              QStringList({QStringLiteral("Index words:"), QStringLiteral("cat"),
                           QStringLiteral("Index End:")}));
    form->ClearLists();
    form->LoadPreviousIndex();
    EXPECT_EQ(entries(), QStringList({CatEntry}));
}

TEST_F(IndexWindow, APreferenceFileThatCannotTakeTheIndexIsLeftAlone) {
    // Missing: the message, the entry stays in the window.
    const QString file = listBook();
    setPages(catAndDogPages());
    QFile::remove(file);
    expectAdd(QStringLiteral("cat"));
    prompts.expectMessage(QStringLiteral("The preference file is missing!"));
    click(0);
    EXPECT_EQ(entries(), QStringList({CatEntry}));
    EXPECT_FALSE(QFile::exists(file));
    // One line only: never written over.
    writeBytes(file, "Title = B\r\n");
    expectAdd(QStringLiteral("dog"));
    prompts.expectMessage(QStringLiteral("The index could not be saved.\rThe preference file is "
                                         "too short to hold an index."));
    click(0);
    EXPECT_EQ(readBytes(file), QByteArray("Title = B\r\n"));
    EXPECT_EQ(entries().size(), 2);
}

TEST_F(IndexWindow, AnUnlistedBookIsOfferedForTheReadingList) {
    const QString offer = QStringLiteral("You will be able to save this index for future use if "
                                         "you add it to your book list.\rWould you like to do "
                                         "this now?");
    const QString titlePrompt = QStringLiteral("What title would you like to give this book?");
    s.CurrentBookPath = s.ProgramDir + QStringLiteral("books/story.txt");
    setPages(catAndDogPages());

    expectAdd(QStringLiteral("cat"));
    prompts.expectAsk(offer, false);
    click(0);
    expectAdd(QStringLiteral("dog"));
    prompts.expectAsk(offer, true);
    prompts.expectInput(titlePrompt, QString()); // no title given
    click(0);
    EXPECT_EQ(entries(), QStringList({CatEntry, QStringLiteral("dog - 5-6")}));
    EXPECT_FALSE(s.BookIsListed);
    EXPECT_FALSE(QFile::exists(s.ProgramDir + QStringLiteral("BK0.PRF")));

    expectAdd(QStringLiteral("plain"));
    prompts.expectAsk(offer, true);
    prompts.expectInput(titlePrompt, QStringLiteral("Story"));
    click(0);
    ASSERT_TRUE(s.BookIsListed);
    EXPECT_EQ(
        indexSection(s.ProgramDir + QStringLiteral("BK0.PRF")),
        QStringList({QStringLiteral("Index words:"), QStringLiteral("cat"), QStringLiteral("dog"),
                     QStringLiteral("plain"), QStringLiteral("Index End:")}));
}

TEST_F(IndexWindow, ADoubleClickedWordIsOfferedWithoutTrailingPunctuation) {
    const QString file = listBook();
    setPages(catAndDogPages());
    const QString prompt = QStringLiteral("What word would you like to add to the index?");
    const QString title = QStringLiteral("New index word");

    prompts.expectInputWithDefault(prompt, QStringLiteral("dog"), QStringLiteral("dog"), title);
    form->PageDoubleClicked(1, QStringLiteral(" dog,\" "));
    EXPECT_EQ(entries(), QStringList({QStringLiteral("dog - 5-6")}));
    EXPECT_EQ(indexSection(file),
              QStringList({QStringLiteral("Index words:"), QStringLiteral("dog"),
                           QStringLiteral("Index End:")}));
    prompts.expectInputWithDefault(prompt, QStringLiteral("cat"), QString(), title); // cancelled
    form->PageDoubleClicked(0, QStringLiteral("cat"));

    // Nothing is offered for punctuation alone, the measuring box, or a book off the list.
    form->PageDoubleClicked(0, QStringLiteral("...!"));
    form->PageDoubleClicked(0, QString());
    form->PageDoubleClicked(2, QStringLiteral("cat"));
    s.BookIsListed = false;
    form->PageDoubleClicked(0, QStringLiteral("cat"));
    EXPECT_EQ(entries().size(), 1);
}

TEST_F(IndexWindow, UpdateAllRefreshesEachEntryOnceWhereverItSorts) {
    // Stored twice, an empty line, two words no longer in the book, and words whose entries
    // sort differently once their pages are known ("a" before "a - 3x" or after it).
    QByteArray bytes = defaultPerBook();
    bytes.replace(
        "Index words:\r\nIndex End:\r\n",
        "Index words:\r\ncat\r\n\r\ngone\r\ncat\r\na - 3x\r\nlost\r\na\r\nIndex End:\r\n");
    listBook(bytes);
    QStringList pages = catAndDogPages();
    pages[0] = QStringLiteral("a - 3x");
    setPages(pages);
    // Each dropped word is reported exactly once (an extra prompt fails the test).
    prompts.expectMessage(QStringLiteral("'gone' is not found in the current book."));
    prompts.expectMessage(QStringLiteral("'lost' is not found in the current book."));
    form->LoadPreviousIndex();
    const QStringList got = entries();
    QStringList expected;
    for (const QString& word : {QStringLiteral("cat"), QStringLiteral("cat"),
                                QStringLiteral("a - 3x"), QStringLiteral("a")}) {
        expected << entryText(word, literalPagesContaining(s.Pages, s.PageCount, word));
    }
    std::sort(expected.begin(), expected.end(), entryLess);
    EXPECT_EQ(got, expected);
}

TEST_F(IndexWindow, NoSecondWalkStartsWhileOneRuns) {
    listBook();
    setPages(catAndDogPages());
    addWord(QStringLiteral("cat"));
    addWord(QStringLiteral("dog"));
    bool checked = false;
    QTimer::singleShot(0, form.get(), [&] {
        checked = true;
        EXPECT_TRUE(form->isWalking());
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(button(i)->isEnabled()) << i;
        EXPECT_TRUE(button(5)->isEnabled());
        form->PageDoubleClicked(0, QStringLiteral("plain")); // offers nothing meanwhile
        form->BackGroundAddAWord(QStringLiteral("plain"));   // refused
    });
    click(4);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(form->isWalking());
    EXPECT_EQ(entries(), QStringList({CatEntry, QStringLiteral("dog - 5-6")}));
    EXPECT_TRUE(button(0)->isEnabled());
    EXPECT_FALSE(button(1)->isEnabled());
}

TEST_F(IndexWindow, ANewPaginationMidWalkStartsTheRefreshOver) {
    listBook();
    setPages(catAndDogPages());
    addWord(QStringLiteral("cat"));
    addWord(QStringLiteral("dog"));
    addWord(QStringLiteral("plain"));
    setPages({QStringLiteral("plain cat"), QStringLiteral("dog"), QStringLiteral("cat")});
    int arrived = 0;
    QTimer::singleShot(0, form.get(), [&] {
        ++arrived; // cut anew while the first entry is searched
        setPages({QStringLiteral("dog"), QStringLiteral("plain"), QStringLiteral("x"),
                  QStringLiteral("cat")});
        form->RefreshAfterPagination();
    });
    click(4);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(entries(), QStringList({QStringLiteral("cat - 4"), QStringLiteral("dog - 1"),
                                      QStringLiteral("plain - 2")}));
}

TEST_F(IndexWindow, ACloseMidWalkEndsItWithTheEntriesKept) {
    listBook();
    setPages(catAndDogPages());
    addWord(QStringLiteral("cat"));
    addWord(QStringLiteral("dog"));
    QTimer::singleShot(0, form.get(), [&] { host.CloseCurrentBook(); });
    click(4); // no not-found message comes for the closed book
    EXPECT_EQ(entries(), QStringList({CatEntry, QStringLiteral("dog - 5-6")}));
    EXPECT_FALSE(form->isWalking());
    // No book to act on: the commands but Close are off, and so is the toolbar's index.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(button(i)->isEnabled(), i == 5) << i;
    EXPECT_FALSE(host.indexButton);
}
