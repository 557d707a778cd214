// The reader's start-up with a book on its command line, through the real start-up with every
// prompt scripted: the book opens as Browse Drive opens it, or as the listed book, or is
// refused with the reader's usual message while the reader stays open.
#include "ReaderFixture.h"

#include "shell/StartUp.h"

namespace {
QString S(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

class StartUp : public ReaderFixture {
  protected:
    StartedReader started;

    // Starts the reader with these arguments; the colour message comes first when a window
    // is made.
    void startWith(const QStringList& args, bool window = true) {
        if (window) prompts.expectMessage(S("24-bit color"));
        started = StartReader(args, state, prompts, [this](BookMain& b) {
            b.endProcess = [this] { ++ended; };
            b.colorDepth = [] { return 24; };
        });
        w = std::move(started.window);
    }
    void stop() {
        w.reset();
        started = StartedReader();
        state = ReaderState();
    }
};

TEST_F(StartUp, ABookOnTheCommandLine) {
    QTemporaryDir outside;
    const QString tale = outside.path() + S("/tale.txt");
    writeBytes(tale, numberedLines(50).toUtf8());
    QDir(dir.path()).mkdir(S("books"));
    const QString listed = path(S("books/listed.txt"));
    writeBytes(listed, numberedLines(50).toUtf8());
    writeBookList({{listed, S("A Listed Book")}});

    struct Case {
        const char* what;
        QString book;
        bool asked;      // the move/copy question comes
        QString opened;  // the book on show after, empty for none
        bool listed;     // it is the listed book
        QString refusal; // the message instead
    };
    const QString gone = outside.path() + S("/gone.epub");
    const std::vector<Case> cases = {
        {"no book", QString(), false, QString(), false, QString()},
        {"a book outside the book directory", tale, true, tale, false, QString()},
        {"a book on the reading list", listed, false, listed, true, QString()},
        {"a book that is missing", gone, false, QString(), false,
         S("The book ") + gone + S(" could not be opened.\rThe file is missing.")},
        {"a folder", outside.path(), false, QString(), false,
         S("The book ") + outside.path() + S(" could not be opened.\rIt is a folder, not a file.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool asked = false;
        whenVisible(S("MoveCopyForm"), [&asked](QWidget* f) {
            asked = true;
            QTest::mouseClick(f->findChild<QAbstractButton*>(S("MoveCopyOption2")), Qt::LeftButton);
            QTest::mouseClick(f->findChild<QAbstractButton*>(S("OKButton")), Qt::LeftButton);
        });
        startWith(c.book.isEmpty() ? QStringList() : QStringList{c.book});
        if (!c.refusal.isEmpty()) prompts.expectMessage(c.refusal); // once the window is up
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        if (!c.opened.isEmpty()) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return state.BookIsOpen && state.CurrentBookPath == c.opened &&
                           !pagination()->isRunning();
                },
                10000));
            EXPECT_EQ(state.BookIsListed, c.listed);
        } else {
            QTest::qWait(300); // the open, had one been started, has run by now
            EXPECT_FALSE(state.BookIsOpen);
        }
        EXPECT_EQ(asked, c.asked);
        EXPECT_TRUE(prompts.done()) << prompts.remaining() << " scripted prompts never came";
        delete std::exchange(waiting(), nullptr);
        stop();
    }
}

// More than one argument is refused before anything is made: no window, no lock file.
TEST_F(StartUp, TwoArgumentsAreRefused) {
    startWith({S("one.txt"), S("two.txt")}, false);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(started.exitCode, 2);
    EXPECT_FALSE(QFile::exists(path(SingleReader::lockFileName())));
}

// The end of the run takes the hand-over socket away before the process ends.
TEST_F(StartUp, TheEndOfTheRunRemovesTheSocket) {
    const QString socket = SingleReader::serverName(dir.path());
    startWith({});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(QFileInfo(socket).exists());
    w->endProcess();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(QFileInfo(socket).exists());
    stop();
}
