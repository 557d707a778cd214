// Books handed to the reader from outside the bookshelf: the command line, a drop on the
// window, and a second start on the same program directory.
#include "ReaderFixture.h"

#include "shell/SingleReader.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QMimeData>
#include <QProcess>
#include <QSysInfo>
#include <QUrl>
#include <map>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString S(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

class OpenFromOutside : public ReaderFixture {
  protected:
    QTemporaryDir outside;
    QString outsideFile(const char* name, const QByteArray& bytes) {
        const QString p = outside.path() + QLatin1Char('/') + S(name);
        writeBytes(p, bytes);
        return p;
    }
    // Leaves the book where it is when the move/copy dialog asks.
    static void leaveWhenAsked(bool* asked = nullptr) {
        whenVisible(S("MoveCopyForm"), [asked](QWidget* f) {
            if (asked) *asked = true;
            QTest::mouseClick(f->findChild<QAbstractButton*>(S("MoveCopyOption2")), Qt::LeftButton);
            QTest::mouseClick(f->findChild<QAbstractButton*>(S("OKButton")), Qt::LeftButton);
        });
    }
    bool waitForBook(const QString& book) {
        return QTest::qWaitFor(
            [&] {
                return state.BookIsOpen && state.CurrentBookPath == book &&
                       !pagination()->isRunning();
            },
            10000);
    }
    void drop(const QList<QUrl>& urls, const QString& text = QString()) {
        QMimeData data;
        if (!urls.isEmpty()) data.setUrls(urls);
        if (!text.isEmpty()) data.setText(text);
        // As a drag does: it enters the window (which picks the target), then drops.
        const QPoint middle(w->width() / 2, w->height() / 2);
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &enter);
        QDropEvent event(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &event);
    }
    // Every file of the program directory with its bytes.
    std::map<QString, QByteArray> programFiles() const {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            files[name] = readBytes(path(name));
        return files;
    }
};

// A listed book given by its own path, or by the outside path it was copied from, opens as the
// listed book: at its bookmark, with nothing asked.
TEST_F(OpenFromOutside, AListedBookOpensAsTheListedOneAtItsBookmark) {
    QDir(dir.path()).mkdir(S("books"));
    const QString listed = path(S("books/moby.TXT"));
    writeBytes(listed, numberedLines(600).toUtf8());
    writeBookList({{listed, S("Moby Dick")}});
    writeBytes(path(S("BK0.PRF")),
               "Title = Moby Dick\r\nAuthor = \r\nPath = x\r\nPreference File = "
               "BK0.PRF\r\nFont = x\r\nFontSize = 10\r\nBookmark = 20000\r\n"
               "Notes:\r\nNotes End:\r\nIndex words:\r\nIndex End:\r\n");
    ASSERT_TRUE(start());
    const QString copiedFrom = outsideFile("moby.txt", "An older copy.");
    for (const QString& given : {listed, copiedFrom}) {
        SCOPED_TRACE(given.toStdString());
        bool asked = false;
        leaveWhenAsked(&asked);
        w->OpenBookFromOutside(given);
        ASSERT_TRUE(waitForBook(listed));
        EXPECT_FALSE(asked) << "a listed book is not offered for the book directory";
        EXPECT_TRUE(state.BookIsListed);
        EXPECT_EQ(state.CurrentBookIndex, 0);
        EXPECT_GT(state.CurrentPage, 1) << "not at the bookmark";
        EXPECT_EQ(w->windowTitle(), S("Folvane 2.00 - Moby Dick"));
        w->CloseCurrentBook(true);
    }
}

// An unlisted book goes through the steps of Browse Drive; a file that is no book is refused
// and the reader stays as it was.
TEST_F(OpenFromOutside, AnUnlistedBookIsOfferedAndABadOneRefused) {
    ASSERT_TRUE(start());
    const QString book = outsideFile("tale.txt", numberedLines(50).toUtf8());
    bool asked = false;
    leaveWhenAsked(&asked);
    w->OpenBookFromOutside(book);
    ASSERT_TRUE(waitForBook(book));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(state.BookIsListed);
    EXPECT_TRUE(state.OpenedUnlisted);

    for (const QString& bad : {outside.path() + S("/gone.epub"), outside.path()}) {
        SCOPED_TRACE(bad.toStdString());
        prompts.expectMessage(S("The book ") + bad + S(" could not be opened.\r") +
                              (bad.endsWith(S("epub")) ? S("The file is missing.")
                                                       : S("It is a folder, not a file.")));
        w->OpenBookFromOutside(bad);
        EXPECT_TRUE(prompts.done());
        EXPECT_TRUE(state.BookIsOpen) << "the book on show stays";
        EXPECT_EQ(state.CurrentBookPath, book);
    }
}

// A book handed over while the bookshelf is up waits until it is closed, then opens.
TEST_F(OpenFromOutside, ABookHandedOverWhileADialogIsUpWaits) {
    ASSERT_TRUE(start());
    const QString book = outsideFile("later.txt", numberedLines(50).toUtf8());
    bool handedInside = false;
    whenVisible(S("BookListForm"), [&](QWidget* f) {
        w->OpenBookFromOutside(book);
        handedInside = true;
        EXPECT_FALSE(state.BookIsOpen) << "an open ran inside the bookshelf";
        click(f, "TitleButton4");
    });
    w->toolbarClick(S("open"));
    ASSERT_TRUE(handedInside);
    leaveWhenAsked();
    EXPECT_TRUE(waitForBook(book));
}

TEST_F(OpenFromOutside, DropsOnTheWindow) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(w->acceptDrops());
    EXPECT_FALSE(spread()->page(0)->viewport()->acceptDrops());
    const QString first = outsideFile("first.txt", numberedLines(50).toUtf8());
    const QString second = outsideFile("second.txt", numberedLines(50).toUtf8());

    leaveWhenAsked();
    drop({QUrl::fromLocalFile(first)});
    EXPECT_TRUE(waitForBook(first));

    // Several files: the first opens, and the reader is told.
    w->CloseCurrentBook(true);
    prompts.expectMessage(S("2 files were dropped; only the first is opened:\r") + second);
    leaveWhenAsked();
    drop({QUrl::fromLocalFile(second), QUrl::fromLocalFile(first)});
    EXPECT_TRUE(waitForBook(second));
    EXPECT_TRUE(prompts.done());

    // No file at all: refused.
    prompts.expectMessage(S("Only a book file can be dropped here."));
    drop({QUrl(S("https://example.org/book.epub"))}, S("some text"));
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(state.CurrentBookPath, second);
}

// One reader per program directory: a second start hands its book to the first, which opens
// it; the second touches no file of the directory.
TEST_F(OpenFromOutside, ASecondStartHandsItsBookToTheFirstReader) {
    ASSERT_TRUE(start());
    SingleReader first(dir.path());
    ASSERT_EQ(first.start(QString()), SingleReader::Start::First);
    QObject::connect(&first, &SingleReader::bookHanded, w.get(), &BookMain::TakeHandedBook);
    const QString book = outsideFile("handed.txt", numberedLines(50).toUtf8());
    const auto before = programFiles();

    QProcess second;
    second.setWorkingDirectory(dir.path());
    second.start(QStringLiteral(FOLVANE_READER), {book});
    leaveWhenAsked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(waitForBook(book));
    EXPECT_EQ(programFiles(), before);
}

TEST(SingleReader, AStaleLockIsTakenOverAndUnreachableReadersAreToldOf) {
    QTemporaryDir a, b;
    // Different directories, side by side; one directory under two spellings is one.
    EXPECT_NE(SingleReader::serverName(a.path()), SingleReader::serverName(b.path()));
    EXPECT_EQ(SingleReader::serverName(a.path()), SingleReader::serverName(a.path() + S("/./")));
    {
        SingleReader one(a.path()), two(b.path());
        EXPECT_EQ(one.start(QString()), SingleReader::Start::First);
        EXPECT_EQ(two.start(QString()), SingleReader::Start::First);
    }

    // The lock of a reader that is gone (a crash) is taken over.
    QProcess gone;
    gone.start(S("true"));
    ASSERT_TRUE(gone.waitForFinished(5000));
    const qint64 deadPid = gone.processId();
    writeBytes(a.path() + QLatin1Char('/') + SingleReader::lockFileName(),
               QByteArray::number(deadPid == 0 ? 999999 : deadPid) + "\nfolvane\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
    {
        SingleReader again(a.path());
        EXPECT_EQ(again.start(QString()), SingleReader::Start::First);
    }

    // A live reader that does not answer: a second start says so and writes nothing.
    QLockFile held(a.path() + QLatin1Char('/') + SingleReader::lockFileName());
    ASSERT_TRUE(held.tryLock(0));
    const QStringList filesBefore = QDir(a.path()).entryList(QDir::Files | QDir::Hidden);
    QProcess second;
    second.setWorkingDirectory(a.path());
    second.start(QStringLiteral(FOLVANE_READER));
    QByteArray said;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            said += second.readAllStandardError();
            return said.contains("does not answer") || second.state() == QProcess::NotRunning;
        },
        20000));
    EXPECT_TRUE(said.contains("does not answer")) << said.toStdString();
    second.kill(); // it shows the reader the same words in a message box
    second.waitForFinished(5000);
    EXPECT_EQ(QDir(a.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
}

// The hand-over socket's folder: the user's own, not a link, which nobody else may enter.
// $XDG_RUNTIME_DIR is taken only when it is such a folder, else one of mode 0700 is made in
// the temporary folder; one there already that does not pass is not used.
TEST(SingleReader, TheSocketLivesWhereOnlyTheUserCanReachIt) {
    QTemporaryDir top;
    const uid_t self = ::geteuid();
    auto folder = [&top](const char* name, int mode) {
        const QString p = top.path() + QLatin1Char('/') + S(name);
        EXPECT_TRUE(QDir().mkpath(p));
        EXPECT_EQ(::chmod(QFile::encodeName(p).constData(), static_cast<mode_t>(mode)), 0);
        return p;
    };
    const QString own = folder("own", 0700);
    const QString open = folder("open", 0755);
    const QString entered = folder("entered", 0701);
    const QString others = folder("others", 0700);
    ASSERT_EQ(::chown(QFile::encodeName(others).constData(), self + 4242, static_cast<gid_t>(-1)),
              0)
        << "changing a folder's owner needs root";
    const QString link = top.path() + S("/link");
    ASSERT_TRUE(QFile::link(own, link));
    const QString file = top.path() + S("/file");
    writeBytes(file, "x");
    struct Case {
        const char* what;
        QString dir;
        const char* problem; // empty: the folder will do
    };
    const Case cases[] = {
        {"the user's own, mode 0700", own, ""},
        {"others may enter and read", open, "may be entered by other users (mode 755, not 700)"},
        {"others may enter", entered, "may be entered by other users (mode 701, not 700)"},
        {"another user's", others, "belongs to another user"},
        {"a link to the user's own", link, "is not a folder"},
        {"a file", file, "is not a folder"},
        {"nothing", top.path() + S("/none"), "cannot be looked at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString problem = SingleReader::socketFolderProblem(c.dir, self);
        if (*c.problem == 0) {
            EXPECT_EQ(problem, QString());
        } else {
            EXPECT_TRUE(problem.contains(S(c.problem))) << problem.toStdString();
        }
    }

    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR"), oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(top.path()));
    const QString made = top.path() + S("/folvane-") + QString::number(self);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(own));
    EXPECT_EQ(SingleReader::socketFolder(), own);
    EXPECT_TRUE(SingleReader::serverName(top.path()).startsWith(own + S("/folvane-")));
    EXPECT_FALSE(QFileInfo::exists(made));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open));
    EXPECT_EQ(SingleReader::socketFolder(), made);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Taken by another user, or opened to others: no socket at all, and the reason.
    ASSERT_EQ(::chmod(QFile::encodeName(made).constData(), 0777), 0);
    QString why;
    EXPECT_EQ(SingleReader::socketFolder(&why), QString());
    EXPECT_TRUE(why.contains(S("may be entered by other users"))) << why.toStdString();
    EXPECT_EQ(SingleReader::serverName(top.path()), QString());
    {
        // The first reader still holds the directory; a later one cannot reach it and says why.
        SingleReader first(top.path()), later(top.path());
        EXPECT_EQ(first.start(QString()), SingleReader::Start::First);
        EXPECT_EQ(later.start(QString(), 300), SingleReader::Start::Unreachable);
        EXPECT_TRUE(later.problem().contains(S("no safe folder"))) << later.problem().toStdString();
    }
    oldRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", oldRuntime);
    oldTmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", oldTmp);
}

// A hand-over goes only to and from a process of the same user: the credential the system
// gives for the other end decides, and none at all is refused.
TEST(SingleReader, OnlyTheSameUserIsTrusted) {
    struct Case {
        std::optional<uid_t> peer;
        uid_t self;
        bool trusted;
    };
    const Case cases[] = {
        {1000, 1000, true}, {1001, 1000, false},         {0, 1000, false},
        {1000, 0, false},   {std::nullopt, 1000, false}, {std::nullopt, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SingleReader::peerIsTrusted(c.peer, c.self), c.trusted)
            << (c.peer ? static_cast<long>(*c.peer) : -1L) << " as " << c.self;
    // The credential of a real connection is this process's own user.
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    EXPECT_EQ(SingleReader::peerUserId(ends[0]), ::geteuid());
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_EQ(SingleReader::peerUserId(-1), std::nullopt);
}

// A hand-over that the later start gave up on never opens: the reader opens a book only on the
// later start's "open", which a start that stopped waiting never sends. Here the first
// reader is held (this thread does not run its events while the later start waits), and
// a later start that sends its book and leaves without the last word opens nothing either.
TEST(SingleReader, AHandOverReportedAsFailedNeverOpens) {
    QTemporaryDir a;
    SingleReader first(a.path());
    ASSERT_EQ(first.start(QString()), SingleReader::Start::First);
    QStringList handed;
    QObject::connect(&first, &SingleReader::bookHanded,
                     [&handed](const QString& book) { handed << book; });
    SingleReader held(a.path());
    EXPECT_EQ(held.start(S("/books/given up.txt"), 300), SingleReader::Start::Unreachable);

    QLocalSocket leaves;
    leaves.connectToServer(SingleReader::serverName(a.path()));
    ASSERT_TRUE(leaves.waitForConnected(5000));
    leaves.write("/books/left.txt\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return leaves.canReadLine(); }, 10000));
    EXPECT_EQ(leaves.readLine(), "ok\n");
    leaves.disconnectFromServer();

    // A hand-over that goes through, after both: the only book handed.
    QLocalSocket sender;
    sender.connectToServer(SingleReader::serverName(a.path()));
    ASSERT_TRUE(sender.waitForConnected(5000));
    sender.write("/books/opened.txt\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sender.canReadLine(); }, 10000));
    EXPECT_EQ(sender.readLine(), "ok\n");
    sender.write("open\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handed.isEmpty(); }, 10000));
    EXPECT_EQ(handed, QStringList{S("/books/opened.txt")});
}

// The socket is taken away when the reader stops listening at the end of its run, and where
// no lock file can be made no reader starts.
TEST(SingleReader, TheSocketGoesAtTheEndAndNoLockMeansNoStart) {
    QTemporaryDir a;
    const QString socket = SingleReader::serverName(a.path());
    {
        SingleReader first(a.path());
        ASSERT_EQ(first.start(QString()), SingleReader::Start::First);
        EXPECT_TRUE(QFileInfo(socket).exists());
        first.stopListening();
        EXPECT_FALSE(QFileInfo(socket).exists());
    }
    {
        SingleReader first(a.path());
        ASSERT_EQ(first.start(QString()), SingleReader::Start::First);
        EXPECT_TRUE(QFileInfo(socket).exists());
    }
    EXPECT_FALSE(QFileInfo(socket).exists()); // and when it is destroyed

    SingleReader nowhere(a.path() + S("/missing"));
    EXPECT_EQ(nowhere.start(QString()), SingleReader::Start::NoLock);
    EXPECT_FALSE(nowhere.problem().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(a.path() + S("/missing")));

    // The reader on a folder that cannot hold the lock file says so and ends with 1.
    QProcess refused;
    refused.setWorkingDirectory(S("/proc"));
    refused.start(QStringLiteral(FOLVANE_READER));
    QByteArray said;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            said += refused.readAllStandardError();
            return said.contains("does not start on it") || refused.state() == QProcess::NotRunning;
        },
        20000));
    EXPECT_TRUE(said.contains("Folvane cannot make its lock file folvane.lock in the folder /proc"))
        << said.toStdString();
    refused.kill(); // it shows the reader the same words in a message box
    refused.waitForFinished(5000);
}
