// The keys, the page boxes' context menu, the page colours and the full screen, driven
// through the real window.
#include "shell/Commands.h"
#include "ReaderFixture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolBar>

namespace {
QString keyText(const QKeySequence& k) {
    return k.toString(QKeySequence::PortableText);
}
} // namespace

TEST(Commands, EachCommandHasItsKey) {
    const std::pair<ReaderCommand, const char*> keys[] = {
        {ReaderCommand::Open, "Ctrl+O"},
        {ReaderCommand::Close, "Ctrl+W"},
        {ReaderCommand::AddToList, "Ctrl+L"},
        {ReaderCommand::Bookmark, "Ctrl+D"},
        {ReaderCommand::Index, "Ctrl+I"},
        {ReaderCommand::Contents, "Ctrl+T"},
        {ReaderCommand::ChangeFont, "Ctrl+Shift+F"},
        {ReaderCommand::Quit, "Ctrl+Q"},
        {ReaderCommand::Find, "Ctrl+F"},
        {ReaderCommand::FindNext, "F3"},
        {ReaderCommand::FindPrevious, "Shift+F3"},
        {ReaderCommand::NextSpread, "Space"},
        {ReaderCommand::PreviousSpread, "Shift+Space"},
        {ReaderCommand::FullScreen, "F11"},
        {ReaderCommand::LeaveFullScreen, "Esc"},
        {ReaderCommand::WebPageMarkup, "Ctrl+Shift+W"},
        {ReaderCommand::JustifyLines, "Ctrl+J"},
        {ReaderCommand::PageMargins, "Ctrl+M"},
        {ReaderCommand::NoBlankLineOnTop, "Ctrl+Shift+B"},
        {ReaderCommand::KeepHeadings, "Ctrl+Shift+K"},
        {ReaderCommand::OwnLook, "Ctrl+Shift+L"},
        {ReaderCommand::Highlight, "Ctrl+H"},
        {ReaderCommand::HighlightWithNote, "Ctrl+Alt+H"},
        {ReaderCommand::HighlightYellow, "Ctrl+1"},
        {ReaderCommand::HighlightGreen, "Ctrl+2"},
        {ReaderCommand::HighlightBlue, "Ctrl+3"},
        {ReaderCommand::HighlightPink, "Ctrl+4"},
        {ReaderCommand::ChangeNote, "Ctrl+Alt+N"},
        {ReaderCommand::RemoveHighlight, "Ctrl+Shift+R"},
        {ReaderCommand::Highlights, "Ctrl+Shift+H"},
        {ReaderCommand::ExportHighlights, "Ctrl+Shift+E"},
    };
    ASSERT_EQ(readerCommands().size(), std::size(keys));
    QStringList seen;
    for (const auto& [command, key] : keys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(keyText(commandDef(command).key), QString::fromLatin1(key));
        EXPECT_FALSE(seen.contains(QString::fromLatin1(key))); // no key serves two commands
        seen << QString::fromLatin1(key);
    }
    // Each toolbar button has exactly one command, and its tooltip names the key after the
    // button's own words.
    for (int b = 0; b < ToolButtonCount; ++b) {
        int commands = 0;
        for (const CommandDef& d : readerCommands())
            if (d.button == b) ++commands;
        EXPECT_EQ(commands, 1) << b;
    }
    EXPECT_EQ(tooltipWithKey(OpenButton), QStringLiteral("View the Reading List (Ctrl+O)"));
    EXPECT_EQ(tooltipWithKey(ChangeFontButton),
              QStringLiteral("Change the display font (Ctrl+Shift+F)"));
}

class CommandsInWindow : public ReaderFixture {
  protected:
    // Started in the normal state, shown and active so that its keys reach it.
    void startActive() {
        ASSERT_TRUE(start());
        w->showNormal();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    QString book() {
        const QString file = path(QStringLiteral("books/lines.txt"));
        writeBytes(file, numberedLines(400).toUtf8());
        return file;
    }
    void press(QWidget* where, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(where, key, mods);
        QApplication::processEvents();
    }
    // The context menu of a page box, opened as a right click does.
    QMenu* openPageMenu(int page = 0) {
        QWidget* box = spread()->page(page)->viewport();
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(20, 20),
                            box->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(box, &e);
        QApplication::processEvents();
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == QStringLiteral("PageMenu") && t->isVisible())
                return qobject_cast<QMenu*>(t);
        return nullptr;
    }
    static QAction* actionNamed(QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions()) {
            if (a->text() == text) return a;
            if (a->menu())
                if (QAction* inner = actionNamed(a->menu(), text)) return inner;
        }
        return nullptr;
    }
    QString settingsFile() const { return path(QStringLiteral("Folvane.ini")); }
    QColor paper(int page) const { return spread()->page(page)->palette().color(QPalette::Base); }
    QColor ink(int page) const { return spread()->page(page)->palette().color(QPalette::Text); }
};

// Each key's action is enabled exactly when its button is, in every state of the reader,
// and a key whose command is disabled does nothing.
TEST_F(CommandsInWindow, KeysFollowTheirButtons) {
    startActive();
    auto sameAsButtons = [this] {
        for (const CommandDef& d : readerCommands()) {
            if (d.button == ToolButtonCount) continue;
            EXPECT_EQ(w->commandAction(d.command)->isEnabled(), w->button(d.button)->isEnabled())
                << d.name.toStdString() << " with " << enabledButtons().toStdString();
        }
    };
    for (int b = 0; b < ToolButtonCount; ++b)
        EXPECT_TRUE(
            w->button(b)->toolTip().startsWith(toolButtons()[b].tooltip + QStringLiteral(" (")));
    EXPECT_EQ(enabledButtons(), QStringLiteral("open changefont quit"));
    sameAsButtons();
    // Disabled: no question comes (the scripted prompts fail on one).
    press(w.get(), Qt::Key_W, Qt::ControlModifier);
    press(w.get(), Qt::Key_D, Qt::ControlModifier);
    press(w.get(), Qt::Key_L, Qt::ControlModifier);
    press(w.get(), Qt::Key_I, Qt::ControlModifier);
    // Enabled: the quit key asks, and No leaves the reader running.
    prompts.expectAsk(QStringLiteral("Quit now?"), false);
    press(w.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(ended, 0);

    ASSERT_TRUE(openBook(book()));
    EXPECT_EQ(enabledButtons(), QStringLiteral("open close addtolist changefont quit"));
    sameAsButtons();
    // While the buttons are held (a load, a cut) the keys are held too.
    w->DisableButtons();
    sameAsButtons();
    EXPECT_FALSE(w->commandAction(ReaderCommand::Close)->isEnabled());
    press(spread()->slider(), Qt::Key_W, Qt::ControlModifier); // nothing asks
    w->EnableButtons();
    sameAsButtons();
    // The close key works from the slider, which has the keyboard, and from a page.
    prompts.expectAsk(QStringLiteral("Close the current book?"), false);
    press(spread()->slider(), Qt::Key_W, Qt::ControlModifier);
    prompts.expectAsk(QStringLiteral("Close the current book?"), true);
    press(spread()->page(1), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(state.BookIsOpen);
    sameAsButtons();
}

TEST_F(CommandsInWindow, SpaceTurnsTheSpreadFromAnywhereInTheWindow) {
    startActive();
    press(w.get(), Qt::Key_Space); // no book: nothing happens
    EXPECT_EQ(state.CurrentPage, 0);
    ASSERT_TRUE(openBook(book()));
    ASSERT_GT(state.PageCount, 6);
    EXPECT_EQ(state.CurrentPage, 1);
    press(spread()->slider(), Qt::Key_Space);
    EXPECT_EQ(state.CurrentPage, 3);
    EXPECT_EQ(pageText(0), state.Pages[2]);
    press(spread()->page(0), Qt::Key_Space);
    EXPECT_EQ(state.CurrentPage, 5);
    press(spread()->page(1), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(state.CurrentPage, 3);
    press(w.get(), Qt::Key_Space, Qt::ShiftModifier);
    press(w.get(), Qt::Key_Space, Qt::ShiftModifier); // nothing before the first spread
    EXPECT_EQ(state.CurrentPage, 1);
    EXPECT_EQ(spread()->pageLabel()->text(), QStringLiteral("1 of %1").arg(state.PageCount));
}

TEST_F(CommandsInWindow, PageMenuHoldsTheCommandsAndTheOptions) {
    startActive();
    ASSERT_TRUE(openBook(book()));
    QMenu* menu = openPageMenu(1);
    ASSERT_NE(menu, nullptr);
    // The commands with their keys, enabled as their buttons are.
    for (const CommandDef& d : readerCommands()) {
        if (d.text.isEmpty()) continue;
        SCOPED_TRACE(d.text.toStdString());
        QAction* a = actionNamed(menu, d.text);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->shortcut(), d.key);
        if (d.button != ToolButtonCount) {
            EXPECT_EQ(a->isEnabled(), w->button(d.button)->isEnabled());
        }
    }
    EXPECT_FALSE(actionNamed(menu, QStringLiteral("Place bookmark here"))->isEnabled());
    QAction* day = actionNamed(menu, QStringLiteral("Day"));
    QAction* sepia = actionNamed(menu, QStringLiteral("Sepia"));
    QAction* night = actionNamed(menu, QStringLiteral("Night"));
    ASSERT_TRUE(day && sepia && night);
    EXPECT_TRUE(day->isChecked());
    EXPECT_FALSE(sepia->isChecked() || night->isChecked());
    EXPECT_TRUE(actionNamed(menu, QStringLiteral("Full screen"))->isCheckable());
    EXPECT_TRUE(actionNamed(menu, QStringLiteral("Read markup books as web pages"))->isCheckable());

    // A command chosen in the menu runs: the next spread, by a click on its row.
    QAction* next = actionNamed(menu, QStringLiteral("Next pages"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(next).center());
    QApplication::processEvents();
    EXPECT_EQ(state.CurrentPage, 3);
    EXPECT_FALSE(menu->isVisible());
    // Find from the menu opens the find window.
    menu = openPageMenu(0);
    ASSERT_NE(menu, nullptr);
    QAction* find = actionNamed(menu, QStringLiteral("Find..."));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(find).center());
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->objectName() == QStringLiteral("FindForm") && t->isVisible()) return true;
            return false;
        },
        2000));
    // The default menu of a text box (Copy, Select All) is not offered.
    menu = openPageMenu(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(actionNamed(menu, QStringLiteral("&Copy")), nullptr);
    menu->hide();
    // No settings file while nothing was chosen.
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

// The colours change the pages and the counter only: nothing is cut anew.
TEST_F(CommandsInWindow, PageColoursRepaintWithoutANewCutAndOutlastTheRun) {
    startActive();
    ASSERT_TRUE(openBook(book()));
    press(spread()->slider(), Qt::Key_Space);
    const QStringList pagesBefore(state.Pages.begin(), state.Pages.begin() + state.PageCount);
    const int count = state.PageCount;
    const unsigned generation = state.PagesGeneration;
    const QPalette labelDay = spread()->pageLabel()->palette();
    auto* toolbar = w->findChild<QToolBar*>(QStringLiteral("Toolbar"));
    ASSERT_NE(toolbar, nullptr);
    const QPalette windowDay = w->palette();
    const QPalette toolbarDay = toolbar->palette();
    const QColor sliderDay = spread()->slider()->colour();
    const QColor markDay = spread()->spreadMarker()->colour();
    // The corner of a toolbar picture: its grey ground in Day.
    const auto iconCorner = [this] {
        return w->button(OpenButton)->icon().pixmap(32, 32).toImage().pixelColor(0, 0);
    };
    EXPECT_EQ(iconCorner().alpha(), 255);
    EXPECT_EQ(sliderDay, QColor(128, 128, 128));
    const QString left = pageText(0);
    EXPECT_EQ(paper(0), QColor(Qt::white));
    EXPECT_EQ(ink(0), QColor(Qt::black));

    struct Step {
        const char* choice;
        PageColours colours;
        const char* line;
    };
    for (const Step& s : {Step{"Sepia", PageColours::Sepia, "page colours = sepia"},
                          Step{"Night", PageColours::Night, "page colours = night"}}) {
        SCOPED_TRACE(s.choice);
        QMenu* menu = openPageMenu();
        ASSERT_NE(menu, nullptr);
        actionNamed(menu, QString::fromLatin1(s.choice))->trigger();
        menu->hide();
        QApplication::processEvents();
        const PagePalette want = pagePaletteOf(s.colours);
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(paper(p), want.paper);
            EXPECT_EQ(ink(p), want.ink);
        }
        // The whole window follows: the counter is drawn on the window's colour, the
        // toolbar, the slider and its mark take the colours of the pages' frame, and the
        // toolbar pictures lose their grey ground.
        ASSERT_TRUE(want.frame.isValid());
        EXPECT_EQ(w->palette().color(QPalette::Window), want.frame);
        EXPECT_EQ(spread()->pageLabel()->palette().color(QPalette::WindowText), want.frameText);
        EXPECT_EQ(spread()->pageLabel()->palette().color(QPalette::Window), want.frame);
        EXPECT_FALSE(spread()->pageLabel()->autoFillBackground());
        EXPECT_EQ(toolbar->palette().color(QPalette::Window), want.frame);
        EXPECT_EQ(toolbar->palette().color(QPalette::Button), want.frame);
        EXPECT_EQ(toolbar->palette().color(QPalette::ButtonText), want.frameText);
        EXPECT_EQ(spread()->slider()->colour(), want.slider);
        EXPECT_EQ(spread()->spreadMarker()->colour(), want.mark);
        EXPECT_EQ(iconCorner().alpha(), 0);
        // The pages keep their own paper on the window's palette.
        EXPECT_NE(want.paper, want.frame);
        EXPECT_FALSE(pagination()->isRunning());
        EXPECT_EQ(state.PagesGeneration, generation);
        EXPECT_EQ(state.PageCount, count);
        EXPECT_EQ(QStringList(state.Pages.begin(), state.Pages.begin() + count), pagesBefore);
        EXPECT_EQ(state.CurrentPage, 3);
        EXPECT_EQ(pageText(0), left);
        EXPECT_EQ(fileLines(settingsFile()).last(), QString::fromLatin1(s.line));
        EXPECT_EQ(w->settings().pageColours(), s.colours);
    }
    // Only the chosen colours are checked.
    QMenu* menu = openPageMenu();
    EXPECT_TRUE(actionNamed(menu, QStringLiteral("Night"))->isChecked());
    EXPECT_FALSE(actionNamed(menu, QStringLiteral("Sepia"))->isChecked());
    menu->hide();

    // The next run starts in Night; the preference and layout files hold no word of it.
    w->close();
    EXPECT_EQ(ended, 1);
    for (const char* f : {"Book.prf", "LayOut.prf"})
        EXPECT_FALSE(readBytes(path(QString::fromLatin1(f))).toLower().contains("night")) << f;
    w.reset();
    startActive();
    EXPECT_EQ(paper(0), pagePaletteOf(PageColours::Night).paper);
    EXPECT_EQ(ink(1), pagePaletteOf(PageColours::Night).ink);
    menu = openPageMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(actionNamed(menu, QStringLiteral("Night"))->isChecked());
    // Back to Day: the pages' and the counter's usual look.
    actionNamed(menu, QStringLiteral("Day"))->trigger();
    menu->hide();
    EXPECT_EQ(paper(0), QColor(Qt::white));
    EXPECT_EQ(ink(0), QColor(Qt::black));
    EXPECT_FALSE(spread()->pageLabel()->autoFillBackground());
    EXPECT_EQ(spread()->pageLabel()->palette(), labelDay);
    EXPECT_EQ(w->palette(), windowDay);
    toolbar = w->findChild<QToolBar*>(QStringLiteral("Toolbar")); // of the new window
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->palette(), toolbarDay);
    EXPECT_EQ(spread()->slider()->colour(), sliderDay);
    EXPECT_EQ(spread()->spreadMarker()->colour(), markDay);
    EXPECT_EQ(iconCorner().alpha(), 255);
}

// A damaged settings file (here a zero byte and binary data) is set aside beside any earlier
// one, which stays, the reader is told once, and what could still be read is kept.
TEST_F(CommandsInWindow, DamagedSettingsFileIsKeptAsideWithWhatCanBeRead) {
    const char junk[] = "page colours = night\r\n\xff\xfe\0\0page colours = day\0\x01\r\n"
                        "join lines \"/books/a.txt\" = on\r\n";
    const QByteArray damaged(junk, sizeof(junk) - 1);
    writeBytes(settingsFile(), damaged);
    writeBytes(settingsFile() + QStringLiteral(".damaged"), "an earlier one");
    prompts.expectMessage(QStringLiteral("24-bit color"));
    prompts.expectMessage(QStringLiteral("The settings file Folvane.ini was damaged. It is kept as "
                                         "Folvane.ini.damaged-2, and the settings that could "
                                         "still be read from it are kept."));
    w = std::make_unique<BookMain>(state, prompts);
    w->endProcess = [this] { ++ended; };
    w->colorDepth = [] { return 24; };
    ASSERT_TRUE(w->Load());
    EXPECT_EQ(w->settings().pageColours(), PageColours::Night);
    EXPECT_EQ(paper(0), pagePaletteOf(PageColours::Night).paper);
    EXPECT_TRUE(w->settings().joinLines(QStringLiteral("/books/a.txt")));
    EXPECT_EQ(readBytes(settingsFile() + QStringLiteral(".damaged-2")), damaged);
    EXPECT_EQ(readBytes(settingsFile() + QStringLiteral(".damaged")), "an earlier one");
    EXPECT_TRUE(fileLines(settingsFile()).contains(QStringLiteral("page colours = night")));
    // Said once: the next start finds the mended file and says nothing.
    w.reset();
    startActive();
    EXPECT_EQ(w->settings().pageColours(), PageColours::Night);
    EXPECT_TRUE(w->settings().joinLines(QStringLiteral("/books/a.txt")));
    EXPECT_FALSE(QFile::exists(settingsFile() + QStringLiteral(".damaged-3")));

    // A file that is sound text but makes no sense gives the defaults, without a word.
    writeBytes(settingsFile(), "page colours = mauve\r\nno equals sign\r\n");
    w.reset();
    startActive();
    EXPECT_EQ(w->settings().pageColours(), PageColours::Day);
    // A file that cannot be written is said, and the colours still apply for this run.
    QFile::remove(settingsFile());
    ASSERT_TRUE(QDir().mkpath(settingsFile()));
    QMenu* menu = openPageMenu();
    ASSERT_NE(menu, nullptr);
    prompts.expectMessage(QStringLiteral("The reader's settings could not be saved.\rThe file ") +
                          settingsFile() +
                          QStringLiteral(" could not be written: Is a directory."));
    actionNamed(menu, QStringLiteral("Sepia"))->trigger();
    menu->hide();
    EXPECT_EQ(paper(0), pagePaletteOf(PageColours::Sepia).paper);
}

// Full screen cuts the book for its size as a resize does, and the layout file keeps the
// window as it was before.
TEST_F(CommandsInWindow, FullScreenAndBackLeaveTheLayoutFileAsItWas) {
    startActive();
    w->close(); // the next start is in the normal state
    w.reset();
    startActive();
    w->SaveCurrentLayout(); // what the normal window writes
    const QByteArray normalLayout = readBytes(path(QStringLiteral("LayOut.prf")));
    ASSERT_EQ(fileLines(path(QStringLiteral("LayOut.prf"))).first(), QStringLiteral(" 0 "));
    const QSize normal = w->size();
    ASSERT_TRUE(openBook(book()));
    press(spread()->slider(), Qt::Key_Space);
    EXPECT_EQ(state.CurrentPage, 3);
    const int countBefore = state.PageCount;
    const unsigned generation = state.PagesGeneration;
    const QRect pageBefore = spread()->page(0)->geometry();

    press(w.get(), Qt::Key_F11);
    QTRY_VERIFY(w->isFullScreen());
    QApplication::processEvents();
    EXPECT_GT(state.PagesGeneration, generation); // cut anew for the new size
    EXPECT_FALSE(pagination()->isRunning());
    EXPECT_NE(spread()->page(0)->geometry(), pageBefore);
    EXPECT_EQ(state.CurrentPage, 1); // as a resize: the first spread
    EXPECT_NE(state.PageCount, countBefore);
    EXPECT_TRUE(w->commandAction(ReaderCommand::FullScreen)->isChecked());

    press(spread()->slider(), Qt::Key_Escape);
    QTRY_VERIFY(!w->isFullScreen());
    QTRY_COMPARE(w->size(), normal);
    QApplication::processEvents();
    EXPECT_EQ(state.PageCount, countBefore);
    EXPECT_EQ(spread()->page(0)->geometry(), pageBefore);
    EXPECT_FALSE(w->commandAction(ReaderCommand::FullScreen)->isChecked());
    // Esc outside full screen is no command of the window.
    EXPECT_FALSE(w->commandAction(ReaderCommand::LeaveFullScreen)->isEnabled());

    // Through the menu this time, and the reader quits while full screen.
    QMenu* menu = openPageMenu();
    ASSERT_NE(menu, nullptr);
    actionNamed(menu, QStringLiteral("Full screen"))->trigger();
    menu->hide();
    QTRY_VERIFY(w->isFullScreen());
    QTRY_VERIFY(w->size() != normal);
    w->close();
    EXPECT_EQ(readBytes(path(QStringLiteral("LayOut.prf"))), normalLayout);
}

TEST_F(CommandsInWindow, FullScreenFromAMaximisedWindowKeepsItMaximisedInTheLayout) {
    startActive();
    w->showMaximized();
    QTRY_VERIFY(w->isMaximized());
    w->close();
    const QByteArray maximised = readBytes(path(QStringLiteral("LayOut.prf")));
    ASSERT_EQ(fileLines(path(QStringLiteral("LayOut.prf"))).first(), QStringLiteral(" 2 "));
    w.reset();
    ASSERT_TRUE(start()); // starts maximised from the file
    QTRY_VERIFY(w->isMaximized());
    const QSize maximisedSize = w->size();
    w->SetFullScreen(true);
    QTRY_VERIFY(w->isFullScreen());
    QTRY_VERIFY(w->size() != maximisedSize);
    w->close();
    EXPECT_EQ(readBytes(path(QStringLiteral("LayOut.prf"))), maximised);
}

// A maximised window has the screen's outer size, as full screen has; only the frame goes.
// The pages still take the new inner size.
TEST_F(CommandsInWindow, FullScreenOfTheSameOuterSizeIsStillLaidOutAnew) {
    startActive();
    const QSize screen = w->screen()->geometry().size();
    const QSize frame = w->frameGeometry().size() - w->size();
    ASSERT_FALSE(frame.isEmpty()) << "the window needs a frame for this";
    w->resize(screen - frame);
    QTRY_COMPARE(w->frameGeometry().size(), screen);
    ASSERT_TRUE(openBook(book()));
    const unsigned generation = state.PagesGeneration;
    const int pageHeight = spread()->page(0)->height();
    w->SetFullScreen(true);
    QTRY_COMPARE(w->size(), screen);
    QApplication::processEvents();
    EXPECT_GT(spread()->page(0)->height(), pageHeight);
    EXPECT_GT(state.PagesGeneration, generation);
    w->SetFullScreen(false);
    QTRY_COMPARE(w->size(), screen - frame);
    QApplication::processEvents();
    EXPECT_EQ(spread()->page(0)->height(), pageHeight);
}
