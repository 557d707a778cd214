// The typography choices of the page menu, driven through the real window: justified lines
// change the drawing only, the page margins and no blank line at the top of a page cut the book
// anew with the place on show kept, and every choice outlasts the run in the settings file.
#include "ReaderFixture.h"
#include "open/OpenPipeline.h"
#include "pages/Bookmark.h"
#include "pages/Paginator.h"
#include "platform/Hyphenation.h"
#include "platform/PageBox.h"
#include "shell/Commands.h"
#include "support/EpubMaker.h"

#include <QMenu>
#include <QScreen>
#include <QTest>

namespace {
// Verses between runs of blank lines: many pages of the usual cut begin with a blank line.
QString verses() {
    QString text;
    for (int s = 0; s < 120; ++s) {
        for (int l = 0; l < 3 + s % 4; ++l)
            text += QStringLiteral("Verse %1, line %2, and a few more words to read\r\n")
                        .arg(s)
                        .arg(l);
        for (int b = 0; b < 1 + s % 3; ++b)
            text += QStringLiteral("\r\n");
    }
    return text;
}

bool beginsBlank(const QString& page) {
    const QStringView text = pageTextOf(page);
    const qsizetype end = text.indexOf(u'\r');
    return text.first(end < 0 ? text.size() : end).trimmed().isEmpty();
}
} // namespace

class TypographyInWindow : public ReaderFixture {
  protected:
    void startActive() {
        ASSERT_TRUE(start());
        w->showNormal();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    QStringList pages() const {
        return QStringList(state.Pages.begin(), state.Pages.begin() + state.PageCount);
    }
    // The spread on show holds the character at position.
    bool onShow(qint64 position) const {
        const int left = state.CurrentPage;
        const int after = std::min(left + 2, state.PageCount + 1);
        const qint64 end = after <= state.PageCount
                               ? state.PageStarts[static_cast<size_t>(after) - 1]
                               : std::numeric_limits<qint64>::max();
        return state.PageStarts[static_cast<size_t>(left) - 1] <= position && position < end;
    }
    void key(QKeyCombination key) {
        QTest::keyClick(spread()->slider(), key.key(), key.keyboardModifiers());
        QApplication::processEvents();
    }
    QStringList settingsLines() const {
        return QString::fromUtf8(readBytes(path(QStringLiteral("Folvane.ini"))))
            .split(QStringLiteral("\r\n"));
    }
};

TEST_F(TypographyInWindow, EachChoiceWorksBothWaysAndKeepsThePlace) {
    startActive();
    const QString file = path(QStringLiteral("books/verses.txt"));
    writeBytes(file, verses().toUtf8());
    ASSERT_TRUE(openBook(file));
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Space);
    ASSERT_EQ(state.CurrentPage, 9);
    const QStringList usual = pages();
    const qint64 place = TextPositionOfSpread(state);
    int blankTops = 0;
    for (const QString& p : usual)
        blankTops += beginsBlank(p);
    ASSERT_GT(blankTops, 2);

    // Justify: drawn stretched in both pages, nothing cut anew.
    const unsigned generation = state.PagesGeneration;
    key(Qt::CTRL | Qt::Key_J);
    EXPECT_TRUE(spread()->page(0)->justified() && spread()->page(1)->justified());
    EXPECT_FALSE(spread()->page(2)->justified()); // the measuring box wraps as always
    EXPECT_TRUE(w->commandAction(ReaderCommand::JustifyLines)->isChecked());
    EXPECT_EQ(state.PagesGeneration, generation);
    EXPECT_EQ(pages(), usual);
    EXPECT_EQ(state.CurrentPage, 9);
    EXPECT_TRUE(settingsLines().contains(QStringLiteral("Justify lines = on")));

    // The margins, by the key: medium, then wide, each cut anew at the place on show.
    int count = state.PageCount;
    for (const char* line : {"Page margins = medium", "Page margins = wide"}) {
        SCOPED_TRACE(line);
        const qint64 here = TextPositionOfSpread(state); // the first character on show
        ASSERT_TRUE(onShow(here));
        key(Qt::CTRL | Qt::Key_M);
        EXPECT_GT(state.PagesGeneration, generation);
        EXPECT_FALSE(pagination()->isRunning());
        EXPECT_GT(state.PageCount, count);
        count = state.PageCount;
        EXPECT_TRUE(onShow(here)) << state.CurrentPage;
        EXPECT_TRUE(settingsLines().contains(QString::fromLatin1(line)));
        EXPECT_GT(spread()->page(0)->pageMargin(), 0);
    }
    // Narrow again, from the menu: the usual pages, the place still on show.
    QMenu* margins = w->pageMenu()->findChild<QMenu*>(QStringLiteral("PageMarginsMenu"));
    ASSERT_NE(margins, nullptr);
    qint64 here = TextPositionOfSpread(state);
    margins->actions().at(0)->trigger();
    EXPECT_EQ(pages(), usual);
    EXPECT_TRUE(onShow(here));
    EXPECT_LE(state.CurrentPage, 9);
    EXPECT_TRUE(onShow(place) || state.CurrentPage < 9); // never past the place first kept
    EXPECT_TRUE(margins->actions().at(0)->isChecked());
    EXPECT_FALSE(settingsLines().join(QLatin1Char('\n')).contains(QStringLiteral("margins")));

    // No blank line at the top of a page: no page but the first begins blank, at the place.
    here = TextPositionOfSpread(state);
    w->commandAction(ReaderCommand::NoBlankLineOnTop)->trigger();
    EXPECT_NE(pages(), usual);
    for (int n = 1; n < state.PageCount; ++n)
        EXPECT_FALSE(beginsBlank(state.Pages[static_cast<size_t>(n)])) << "page " << n + 1;
    EXPECT_TRUE(onShow(here));
    EXPECT_TRUE(settingsLines().contains(
        QStringLiteral("No blank line at the top of a page = on")));

    // The next run starts with the choices made.
    w->close();
    w.reset();
    startActive();
    EXPECT_TRUE(spread()->page(0)->justified());
    EXPECT_TRUE(w->commandAction(ReaderCommand::NoBlankLineOnTop)->isChecked());
    EXPECT_TRUE(pagination()->cutOptions().noBlankLineOnTop);
    // Off again: the usual pages.
    ASSERT_TRUE(openBook(file));
    for (int n = 1; n < state.PageCount; ++n)
        EXPECT_FALSE(beginsBlank(state.Pages[static_cast<size_t>(n)])) << "page " << n + 1;
    key(Qt::CTRL | Qt::SHIFT | Qt::Key_B);
    key(Qt::CTRL | Qt::Key_J);
    // The window may have another size in this run: its usual pages, some beginning blank.
    blankTops = 0;
    for (const QString& p : pages())
        blankTops += beginsBlank(p);
    EXPECT_GT(blankTops, 2);
    EXPECT_FALSE(spread()->page(1)->justified());
    EXPECT_FALSE(settingsLines().join(QLatin1Char('\n')).contains(QStringLiteral(" = on")));
}

// The headings the contents window finds in the book reach the cut: with the choice on, no
// page ends with a heading, and the place on show stays on show.
TEST_F(TypographyInWindow, HeadingsKeptWithTheirTextByTheContents) {
    startActive();
    QString text;
    for (int c = 1; c <= 60; ++c) {
        text += QStringLiteral("\r\nCHAPTER %1\r\n\r\n").arg(c);
        for (int l = 0; l < 2 + (c * 7) % 9; ++l)
            text += QStringLiteral("Line %1 of chapter %2, with a few more words.\r\n").arg(l).arg(c);
    }
    const QString file = path(QStringLiteral("books/chapters.txt"));
    writeBytes(file, text.toUtf8());
    ASSERT_TRUE(openBook(file));
    ASSERT_TRUE(w->commandAction(ReaderCommand::Contents)->isEnabled()); // headings found
    const auto endsWithHeading = [](const QString& page) {
        const QStringList lines = pageTextOf(page).toString().split(QStringLiteral("\r\n"));
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            if (!lines[i].trimmed().isEmpty()) return lines[i].startsWith(QStringLiteral("CHAP"));
        return false;
    };
    const QStringList usual = pages();
    int alone = 0;
    for (const QString& p : usual)
        alone += endsWithHeading(p);
    ASSERT_GT(alone, 0);
    key(Qt::Key_Space);
    key(Qt::Key_Space);
    const qint64 place = TextPositionOfSpread(state);

    key(Qt::CTRL | Qt::SHIFT | Qt::Key_K);
    EXPECT_TRUE(w->commandAction(ReaderCommand::KeepHeadings)->isChecked());
    for (int n = 0; n < state.PageCount; ++n)
        EXPECT_FALSE(endsWithHeading(state.Pages[static_cast<size_t>(n)])) << "page " << n + 1;
    EXPECT_TRUE(onShow(place));
    EXPECT_TRUE(settingsLines().contains(QStringLiteral("Keep headings with their text = on")));
    key(Qt::CTRL | Qt::SHIFT | Qt::Key_K);
    EXPECT_EQ(pages(), usual);
}

// Hyphenate, by its key and from the page menu: the book is cut anew with its words broken at
// line ends by the patterns of its language (English here, found from its text), the place on
// show stays on show, the page strings hold the book's characters and no hyphen of their own
// while the page boxes draw them, and off again the pages are the usual ones. The choice
// outlasts the run in the settings file.
TEST_F(TypographyInWindow, HyphenateCutsAnewWithTheBooksLanguageAndKeepsThePlace) {
    startActive();
    QString book;
    for (int p = 0; p < 80; ++p)
        book += QStringLiteral("Notwithstanding the extraordinary circumstances of paragraph %1, "
                               "the administration characteristically misunderstood the "
                               "incomprehensibility of its unquestionably international "
                               "responsibilities.\r\n")
                    .arg(p);
    const QString file = path(QStringLiteral("books/long words.txt"));
    writeBytes(file, book.toUtf8());
    ASSERT_TRUE(openBook(file));
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Space);
    const QStringList usual = pages();
    ASSERT_GT(usual.size(), 10);
    QAction* hyphenate = w->commandAction(ReaderCommand::Hyphenate);
    QMenu* typography = w->pageMenu()->findChild<QMenu*>(QStringLiteral("TypographyMenu"));
    ASSERT_NE(typography, nullptr);
    ASSERT_TRUE(typography->actions().contains(hyphenate));
    EXPECT_FALSE(hyphenate->isChecked());
    EXPECT_EQ(spread()->page(2)->hyphenator(), nullptr);

    const qint64 here = TextPositionOfSpread(state);
    key(Qt::CTRL | Qt::SHIFT | Qt::Key_Y);
    EXPECT_FALSE(pagination()->isRunning());
    EXPECT_TRUE(hyphenate->isChecked());
    EXPECT_TRUE(settingsLines().contains(QStringLiteral("Hyphenate = on")));
    ASSERT_NE(spread()->page(2)->hyphenator(), nullptr);
    EXPECT_EQ(spread()->page(2)->hyphenator()->language(), QStringLiteral("en"));
    EXPECT_NE(pages(), usual);
    EXPECT_LT(pages().size(), usual.size()); // broken words fill the lines better
    EXPECT_TRUE(onShow(here)) << state.CurrentPage;
    QString joined;
    for (const QString& p : pages()) {
        EXPECT_FALSE(p.contains(QChar(0x00AD)));
        joined += pageTextOf(p);
    }
    EXPECT_TRUE(joined.startsWith(book));
    // The boxes on show break words: their documents hold soft hyphens, their texts none.
    PageBox* left = spread()->page(0);
    EXPECT_TRUE(left->document()->toPlainText().contains(QChar(0x00AD)));
    EXPECT_EQ(left->text(), state.Pages[static_cast<size_t>(state.CurrentPage) - 1]);
    left->selectText(0, static_cast<int>(left->text().size()));
    EXPECT_FALSE(left->selectedText().contains(QChar(0x00AD)));
    EXPECT_EQ(left->selectedText().size(), left->document()->characterCount() - 1 -
                                               left->document()->toPlainText().count(QChar(0x00AD)));
    left->clearSelection();
    // Off by the key: exactly the usual pages, the place still on show; then on again.
    const qint64 turned = TextPositionOfSpread(state);
    key(Qt::CTRL | Qt::SHIFT | Qt::Key_Y);
    EXPECT_EQ(pages(), usual);
    EXPECT_TRUE(onShow(turned));
    key(Qt::CTRL | Qt::SHIFT | Qt::Key_Y);
    EXPECT_NE(pages(), usual);

    // The next run starts hyphenating; off again from the page menu: the usual pages.
    w->close();
    w.reset();
    startActive();
    EXPECT_TRUE(w->commandAction(ReaderCommand::Hyphenate)->isChecked());
    EXPECT_TRUE(pagination()->hyphenate());
    ASSERT_TRUE(openBook(file));
    const QStringList hyphenated = pages();
    EXPECT_NE(hyphenated, QStringList());
    const qint64 there = TextPositionOfSpread(state);
    w->commandAction(ReaderCommand::Hyphenate)->trigger();
    EXPECT_FALSE(w->commandAction(ReaderCommand::Hyphenate)->isChecked());
    EXPECT_EQ(spread()->page(2)->hyphenator(), nullptr);
    EXPECT_FALSE(spread()->page(0)->document()->toPlainText().contains(QChar(0x00AD)));
    EXPECT_TRUE(onShow(there));
    EXPECT_GT(pages().size(), hyphenated.size());
    EXPECT_FALSE(settingsLines().join(QLatin1Char('\n')).contains(QStringLiteral("Hyphenate")));
}

// A converted book that names its language is hyphenated by that language's patterns, though
// its text reads as English; one in a language without patterns is not hyphenated at all.
TEST_F(TypographyInWindow, HyphenateTakesTheLanguageTheBookNames) {
    startActive();
    w->commandAction(ReaderCommand::Hyphenate)->trigger();
    ASSERT_TRUE(pagination()->hyphenate());
    QString body;
    for (int p = 0; p < 20; ++p)
        body += QStringLiteral("<p>The reader and the book: it is one of the best that there is, "
                               "Zusammenarbeit and Rechtsanwalt and Freundschaft, %1.</p>")
                    .arg(p);
    const struct Case {
        const char* name;
        const char* language;
        const char* patterns; // empty: none
    } cases[] = {{"german", "de-DE", "de"}, {"japanese", "ja", ""}, {"unnamed", nullptr, "en"}};
    QDir().mkpath(path(QStringLiteral("books")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray metadata =
            c.language ? "<dc:language>" + QByteArray(c.language) + "</dc:language>" : QByteArray();
        const QString epub = path(QString::fromLatin1(c.name) + QStringLiteral(".epub"));
        ASSERT_EQ(writeZip(epub, simpleEpub({body.toUtf8()}, metadata)), QString());
        const BookToLoad book =
            PrepareBook(epub, path(QStringLiteral("books")), BookLoadType::RichText);
        ASSERT_EQ(book.error, QString());
        ASSERT_TRUE(openBook(book.path, book.type));
        const auto* h = spread()->page(2)->hyphenator().get();
        EXPECT_EQ(h ? h->language() : QString(), QString::fromLatin1(c.patterns));
    }
}

// The page menu holds every command, the colours and the choices, and still stands in one
// column on a screen of 800 x 600: a menu taller than the screen is set in columns that run
// off its right edge, cutting the entries short.
TEST_F(TypographyInWindow, ThePageMenuStandsInOneColumnOnASmallScreen) {
    startActive();
    QString book;
    for (int p = 0; p < 200; ++p)
        book += QStringLiteral("A paragraph of the book to open, number %1.\r\n\r\n").arg(p);
    const QString file = path(QStringLiteral("books/menu.txt"));
    writeBytes(file, book.toUtf8());
    ASSERT_TRUE(openBook(file));
    // The test's screen is taller than 600 pixels: there the menu stands in one column, and
    // its height is what a screen of 600 would have to hold.
    QMenu* menu = w->pageMenu();
    const QRect screen = w->screen()->availableGeometry();
    menu->popup(screen.topLeft());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    int visible = 0;
    for (QAction* a : menu->actions()) {
        if (!a->isVisible()) continue;
        ++visible;
        EXPECT_EQ(menu->actionGeometry(a).left(), menu->actionGeometry(menu->actions().first()).left())
            << a->text().toStdString();
    }
    EXPECT_GT(visible, 20);
    EXPECT_LE(menu->height(), 600 - 24) << "with room for a panel";
    menu->hide();
}

