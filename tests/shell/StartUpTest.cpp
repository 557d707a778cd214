#include "ReaderFixture.h"

#include <QLabel>

using StartUp = ReaderFixture;

TEST_F(StartUp, FreshProgramDirectory) {
    ASSERT_TRUE(start());
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00"));
    EXPECT_TRUE(state.ProgramDir.endsWith(QLatin1Char('/')));
    EXPECT_EQ(state.BookDir, state.ProgramDir + QStringLiteral("books/"));
    EXPECT_TRUE(QDir(path(QStringLiteral("books"))).exists());
    EXPECT_EQ(
        fileLines(path(QStringLiteral("Book.prf"))),
        QStringList({QStringLiteral("Font = MS Sans Serif"), QStringLiteral("Font size =8.25"),
                     QStringLiteral("Books in list:"), QStringLiteral("End of book list.")}));
    EXPECT_EQ(enabledButtons(), QStringLiteral("open changefont quit"));
    EXPECT_TRUE(w->isMaximized());
    EXPECT_FALSE(spread()->slider()->isVisible());
    EXPECT_FALSE(spread()->turnPage(0)->isVisible());
    EXPECT_FALSE(spread()->turnPage(1)->isVisible());
    EXPECT_FALSE(spread()->pageLabel()->isVisible());
    EXPECT_EQ(w->button(OpenButton)->toolTip(), QStringLiteral("View the Reading List"));
    EXPECT_EQ(w->button(QuitButton)->toolTip(), QStringLiteral("Exit program"));
}

TEST_F(StartUp, MissingPictureOfTheChosenSetEndsTheProgram) {
    struct Case {
        const char* file;
        bool empty;
        int depth;
        bool starts;
    };
    const Case cases[] = {
        {"index.bmp", false, 24, false},
        {"quit.bmp", true, 32, false}, // a zero-length picture counts as missing
        {"open16.bmp", false, 8, false},
        {"index.bmp", false, 8, true}, // not of the chosen set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir pd;
        for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("*.bmp")}))
            QFile::copy(path(f), pd.path() + QLatin1Char('/') + f);
        const QString picture = pd.path() + QLatin1Char('/') + QLatin1String(c.file);
        if (c.empty)
            writeBytes(picture, QByteArray());
        else
            QFile::remove(picture);
        QDir::setCurrent(pd.path());
        ScriptedPrompts p;
        p.expectMessage(QString::number(c.depth) + QStringLiteral("-bit color"));
        if (!c.starts)
            p.expectMessage(QStringLiteral("Some or all of the program's files are missing\r"
                                           "from the program directory, please reinstall."));
        ReaderState s;
        int endedHere = 0;
        {
            BookMain m(s, p);
            m.endProcess = [&] { ++endedHere; };
            m.colorDepth = [&] { return c.depth; };
            EXPECT_EQ(m.Load(), c.starts);
            EXPECT_EQ(m.isVisible(), c.starts);
        }
        EXPECT_EQ(endedHere, c.starts ? 0 : 1);
        EXPECT_TRUE(p.done());
        // Ending at start-up writes nothing.
        EXPECT_EQ(QFile::exists(pd.path() + QStringLiteral("/LayOut.prf")), false);
        EXPECT_EQ(QFile::exists(pd.path() + QStringLiteral("/Book.prf")), c.starts);
        QDir::setCurrent(dir.path());
    }
}

TEST_F(StartUp, OwnCloseBoxSavesLayoutAndFontWithoutAsking) {
    ASSERT_TRUE(start());
    w->close();
    EXPECT_EQ(ended, 1);
    const QStringList layout = fileLines(path(QStringLiteral("LayOut.prf")));
    ASSERT_EQ(layout.size(), 37);
    EXPECT_EQ(layout[0], QStringLiteral(" 2 "));
    EXPECT_EQ(layout[17], QStringLiteral(" 630 "));
    EXPECT_EQ(fileLines(path(QStringLiteral("Book.prf")))[1], QStringLiteral("Font size =8.25"));
}

TEST_F(StartUp, QuitAsksFirst) {
    ASSERT_TRUE(start());
    prompts.expectAsk(QStringLiteral("Quit now?"), false);
    w->toolbarClick(QStringLiteral("quit"));
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("LayOut.prf"))));
    prompts.expectAsk(QStringLiteral("Quit now?"), true);
    w->button(QuitButton)->trigger();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("LayOut.prf"))));
}

TEST_F(StartUp, WindowStateComesBackAsItWasLeft) {
    ASSERT_TRUE(start());
    w->showNormal();
    QApplication::processEvents();
    w->close();
    EXPECT_EQ(fileLines(path(QStringLiteral("LayOut.prf")))[0], QStringLiteral(" 0 "));
    w.reset();

    // Closed in the normal state: starts normal at its first size, centred.
    ASSERT_TRUE(start());
    EXPECT_FALSE(w->isMaximized());
    EXPECT_EQ(w->frameGeometry().size(), QSize(618, 432));
    const QRect screen = w->screen()->geometry();
    EXPECT_EQ(w->frameGeometry().center().x() / 2, screen.center().x() / 2);
    w->showMaximized();
    QApplication::processEvents();
    w->close();
    w.reset();

    ASSERT_TRUE(start());
    EXPECT_TRUE(w->isMaximized());
}

TEST_F(StartUp, DamagedLayoutFileNeverStopsTheStart) {
    struct Case {
        QByteArray bytes;
        bool maximised;
    };
    const Case cases[] = {
        {" 0 \r\n 100 \r\n", false},   // short, but line 1 is readable
        {" 0,0 \r\n", false},          // written with a decimal comma
        {"wide\r\n 40000 \r\n", true}, // line 1 is no number
        {" 7 \r\n", true},             // no window state
        {QByteArray(100, '\0'), true}, // binary
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        writeBytes(path(QStringLiteral("LayOut.prf")), c.bytes);
        ASSERT_TRUE(start());
        EXPECT_EQ(w->isMaximized(), c.maximised);
        w.reset();
    }
}

TEST_F(StartUp, CaptionOfAnOpenBook) {
    ASSERT_TRUE(start());
    struct Case {
        QString path;
        QString value;
        QString caption;
    };
    const QString book = state.BookDir + QStringLiteral("my.first.novel.txt");
    const Case cases[] = {
        {book, book, QStringLiteral("my.first.novel")},
        {QStringLiteral("/texts.old/README"), QStringLiteral("/texts.old/README"),
         QStringLiteral("README")},
        {QStringLiteral("C:\\Texts.old\\README"), QStringLiteral("C:\\Texts.old\\README"),
         QStringLiteral("README")},
        {book, QStringLiteral("A \\ title. v2"), QStringLiteral("A \\ title. v2")},
    };
    for (const Case& c : cases) {
        state.CurrentBookPath = c.path;
        w->ModifyUserInterface(UiChange::BookCaption, c.value);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00 - ") + c.caption);
    }
}
