// Program directories that another program, a sync tool or a user has filled with the wrong
// kind of file: a pipe, a link to a device, a link to nothing, a link out of the directory, a
// directory, a file without permission, UTF-16, a title of megabytes. Each runs through the
// real start-up, the bookshelf and the quit command, every prompt scripted.
//
// A file that makes the reader wait would block the suite, so each case runs in a child
// process of this test program with a time limit: a hang fails its case instead. Every case
// checks that no byte outside the program directory changed and no line of the reading list
// was lost. (A Book.prf linked to a file outside is rewritten there, as the link asks, with
// the same lines.)
#include "ReaderFixture.h"

#include "shelf/BookListForm.h"
#include "shelf/PrefFiles.h"

#include <QDirIterator>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>

#include <functional>
#include <linux/capability.h>
#include <map>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const char* const CaseVariable = "FOLVANE_HOSTILE_CASE";

// Every entry under a directory: its kind, and its bytes or where its link points.
std::map<QString, QByteArray> snapshot(const QString& root) {
    std::map<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        if (info.isSymLink())
            out[path] = "link " + QFile::encodeName(info.symLinkTarget());
        else if (info.isDir())
            out[path] = "dir";
        else if (info.isFile())
            out[path] = readBytes(path);
        else
            out[path] = "special";
    }
    return out;
}

// Takes from this process the powers that let root read and search any file whatever its
// permission bits, so that a file without read permission is as unreadable to root as to
// anyone. Each case runs in a child process of its own, so nothing else loses them.
bool giveUpReadingAnything() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (const int power : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        data[power / 32].effective &= ~(1u << (power % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

void makeLink(const QString& target, const QString& path) {
    ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
}

class HostileDir : public ReaderFixture {
  protected:
    QTemporaryDir outsideDir;
    QString outside = outsideDir.path() + QLatin1Char('/');
    QString story = path(S("story.txt"));

    // Book.prf as the reader writes it, listing one book.
    QString prefText(const QString& title = S("A Story")) const {
        return S("Font = DejaVu Sans\r\nFont size =10\r\nmy own line\r\nBooks in list:\r\n") +
               story + S("-792ff-BK0.PRF-792ff-") + title + S("\r\nEnd of book list.\r\n");
    }
    void listStory(const QByteArray& prefBytes) {
        writeBytes(story, numberedLines(50).toUtf8());
        writeBytes(path(S("BK0.PRF")), "Title = A Story\r\nAuthor = \r\nPath = x\r\nPreference "
                                       "File = BK0.PRF\r\nFont = DejaVu Sans\r\nFontSize = 10\r\n"
                                       "Bookmark = 0\r\nNotes:\r\nmine\r\nNotes End:\r\n"
                                       "Index words:\r\nIndex End:\r\n");
        writeBytes(path(S("Book.prf")), prefBytes);
    }

    // What stands outside the program directory when the reader starts.
    std::map<QString, QByteArray> outsideBefore;
    bool begin() {
        outsideBefore = snapshot(outsideDir.path());
        return start();
    }

    // Starts the reader with a message expected right after the colour message.
    bool startTold(const QString& message) {
        outsideBefore = snapshot(outsideDir.path());
        prompts.expectMessage(QStringLiteral("24-bit color"));
        prompts.expectMessage(message);
        w = std::make_unique<BookMain>(state, prompts);
        w->endProcess = [this] { ++ended; };
        w->colorDepth = [] { return 24; };
        return w->Load();
    }

    // The titles the bookshelf shows, after `inside` ran in it; the dialog is then cancelled.
    QStringList openAndCancelShelf(const std::function<void(QWidget*)>& inside = {}) {
        QStringList titles;
        whenVisible(S("BookListForm"), [&](QWidget* f) {
            auto* list = f->findChild<QListWidget*>(S("BookList"));
            for (int i = 0; i < list->count(); ++i)
                titles.append(list->item(i)->text());
            if (inside) inside(f);
            if (f->isVisible()) f->findChild<QPushButton*>(S("TitleButton4"))->click();
        });
        w->toolbarClick(S("open"));
        return titles;
    }
    static void openRow(QWidget* shelf, int row) {
        auto* list = shelf->findChild<QListWidget*>(S("BookList"));
        list->item(row)->setSelected(true);
        shelf->findChild<QPushButton*>(S("TitleButton0"))->click();
    }

    // The quit command answered Yes, and any message the shut-down gives.
    void quit(const QString& message = QString()) {
        prompts.expectAsk(S("Quit now?"), true);
        if (!message.isEmpty()) prompts.expectMessage(message);
        w->toolbarClick(S("quit"));
        EXPECT_EQ(ended, 1);
    }

    // Runs one case; each of them ends with the quit command.
    void run(const QString& name);
};

void HostileDir::run(const QString& name) {
    const QString pref = path(S("Book.prf"));
    const QString layout = path(S("LayOut.prf"));
    const QString shelfBooks = prefText();

    if (name == S("pipe as Book.prf") || name == S("directory as Book.prf") ||
        name == S("dangling link as Book.prf") || name == S("binary Book.prf") ||
        name == S("unreadable Book.prf")) {
        QString error;
        if (name == S("pipe as Book.prf")) {
            ASSERT_TRUE(makePipe(pref));
            error = S("%1 is not a regular file (a pipe or a device).").arg(pref);
        } else if (name == S("directory as Book.prf")) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(S("Book.prf")));
            error = S("%1 is a folder, not a file.").arg(pref);
        } else if (name == S("dangling link as Book.prf")) {
            makeLink(outside + S("Book.prf"), pref);
            error = S("%1 is a link to a file that does not exist.").arg(pref);
        } else if (name == S("binary Book.prf")) {
            listStory(prefText().toUtf8() + QByteArray("\0\x01\x02\x03\0\0\xFF", 7));
            error = S("The file %1 does not hold text.").arg(pref);
        } else {
            if (::geteuid() == 0) {
                ASSERT_TRUE(giveUpReadingAnything());
            }
            listStory(prefText().toUtf8());
            ASSERT_TRUE(QFile::setPermissions(pref, QFileDevice::WriteOwner));
            QFile probe(pref);
            ASSERT_FALSE(probe.open(QIODevice::ReadOnly))
                << "this case needs a file it cannot read";
            error = S("The file %1 could not be read (Permission denied).").arg(pref);
        }
        const auto kept = snapshot(dir.path());
        ASSERT_TRUE(startTold(prefFileUnreadableMessage(error))); // said once, at the start
        EXPECT_TRUE(openAndCancelShelf().isEmpty());
        EXPECT_TRUE(openAndCancelShelf().isEmpty());
        quit();
        // Book.prf is as it was, whatever it is.
        EXPECT_EQ(snapshot(dir.path())[pref], kept.at(pref));
        if (name == S("unreadable Book.prf")) {
            // Read once more with the permission given back: every line of the list is there.
            ASSERT_TRUE(
                QFile::setPermissions(pref, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            EXPECT_EQ(QString::fromUtf8(readBytes(pref)), prefText());
        }
    } else if (name == S("pipe as LayOut.prf") || name == S("directory as LayOut.prf")) {
        const bool pipe = name == S("pipe as LayOut.prf");
        if (pipe) {
            ASSERT_TRUE(makePipe(layout));
        } else {
            ASSERT_TRUE(QDir(dir.path()).mkdir(S("LayOut.prf")));
        }
        ASSERT_TRUE(begin());
        EXPECT_TRUE(w->isMaximized()); // not read: a fresh start
        quit(S("The window layout could not be saved.\rThe file %1 could not be written: %2.")
                 .arg(layout, pipe ? S("it is not a regular file") : S("Is a directory")));
        EXPECT_EQ(QFileInfo(layout).isDir(), !pipe);
        EXPECT_EQ(snapshot(dir.path())[layout], pipe ? QByteArray("special") : "dir");
    } else if (name == S("pipe as toolbar picture")) {
        QFile::remove(path(S("open.bmp")));
        ASSERT_TRUE(makePipe(path(S("open.bmp"))));
        EXPECT_FALSE(startTold(S("Some or all of the program's files are missing\r"
                                 "from the program directory, please reinstall.")));
        EXPECT_EQ(ended, 1);
        return; // the program has ended
    } else if (name == S("pipe as book") || name == S("device link as book")) {
        listStory(prefText().toUtf8());
        QFile::remove(story);
        if (name == S("pipe as book"))
            ASSERT_TRUE(makePipe(story));
        else
            makeLink(S("/dev/zero"), story);
        ASSERT_TRUE(begin());
        prompts.expectAsk(S("The file %1 seems to be missing.\rShall I delete it?").arg(story),
                          false);
        EXPECT_EQ(openAndCancelShelf([](QWidget* f) { openRow(f, 0); }), QStringList{S("A Story")});
        EXPECT_FALSE(state.BookIsOpen);
        quit();
        EXPECT_EQ(QString::fromUtf8(readBytes(pref)), shelfBooks);
    } else if (name == S("pipe as per-book file")) {
        listStory(prefText().toUtf8());
        QFile::remove(path(S("BK0.PRF")));
        ASSERT_TRUE(makePipe(path(S("BK0.PRF"))));
        ASSERT_TRUE(begin());
        openAndCancelShelf([](QWidget* f) { openRow(f, 0); });
        EXPECT_TRUE(state.BookIsOpen);
        EXPECT_EQ(state.CurrentPage, 1); // no bookmark could be read
        quit();
        EXPECT_EQ(snapshot(dir.path())[path(S("BK0.PRF"))], QByteArray("special"));
        EXPECT_EQ(QString::fromUtf8(readBytes(pref)), shelfBooks);
    } else if (name == S("Book.prf linked out of the directory")) {
        // A reading list kept in a synced folder: the file it points at is the one rewritten.
        writeBytes(outside + S("Book.prf"), prefText().toUtf8());
        listStory(prefText().toUtf8());
        QFile::remove(pref);
        makeLink(outside + S("Book.prf"), pref);
        ASSERT_TRUE(begin());
        EXPECT_EQ(openAndCancelShelf(), QStringList{S("A Story")});
        quit();
        // Rewritten at the quit through the link, with every line it had.
        EXPECT_TRUE(QFileInfo(pref).isSymLink());
        EXPECT_EQ(QString::fromUtf8(readBytes(outside + S("Book.prf"))), shelfBooks);
    } else if (name == S("temp.tmp linked out of the directory")) {
        writeBytes(outside + S("victim.txt"), "not the reader's\r\n");
        makeLink(outside + S("victim.txt"), path(S("temp.tmp")));
        listStory(prefText().toUtf8());
        ASSERT_TRUE(begin());
        EXPECT_EQ(openAndCancelShelf(), QStringList{S("A Story")});
        quit();
        EXPECT_FALSE(QFileInfo(layout).isSymLink());
        EXPECT_EQ(fileLines(layout).size(), 37);
        EXPECT_FALSE(QFileInfo::exists(path(S("temp.tmp"))) ||
                     QFileInfo(path(S("temp.tmp"))).isSymLink());
        EXPECT_EQ(QString::fromUtf8(readBytes(pref)), shelfBooks);
    } else if (name == S("UTF-16 Book.prf with a mark") ||
               name == S("UTF-16 Book.prf without a mark")) {
        const bool mark = name.contains(S("with a mark"));
        listStory(utf16(prefText(S("Caf\u00E9 \u00E0 la carte")), mark, mark));
        ASSERT_TRUE(begin());
        EXPECT_EQ(openAndCancelShelf(), QStringList{S("Caf\u00E9 \u00E0 la carte")});
        quit();
        // Written back as UTF-8, every line kept.
        EXPECT_EQ(QString::fromUtf8(readBytes(pref)), prefText(S("Caf\u00E9 \u00E0 la carte")));
    } else if (name == S("very long title")) {
        const QString title = S("T") + QString(10 * 1024 * 1024, QLatin1Char('t'));
        listStory(prefText(title).toUtf8());
        ASSERT_TRUE(begin());
        const QStringList shown = openAndCancelShelf();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_LT(shown[0].size(), 1000);
        EXPECT_TRUE(shown[0].endsWith(QChar(0x2026)));
        quit();
        EXPECT_EQ(readBytes(pref), prefText(title).toUtf8());
    } else if (name == S("leftover scratch files")) {
        QDir(dir.path()).mkdir(S("books"));
        writeBytes(path(S("books/.story.txt.0a1b2c3d.part")), QByteArray(100000, 'x'));
        writeBytes(path(S("books/.poem.html.txt.ffff0000.part")), "half");
        writeBytes(path(S("books/.my.notes.part")), "the user's own");
        writeBytes(path(S("books/kept.txt")), "a book");
        writeBytes(path(S("temp.tmp")), "a rewrite cut short");
        ASSERT_TRUE(begin());
        EXPECT_EQ(QDir(path(S("books")))
                      .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                  (QStringList{S(".my.notes.part"), S("kept.txt")}));
        quit();
        EXPECT_FALSE(QFileInfo::exists(path(S("temp.tmp"))));
    } else {
        FAIL() << "no such case: " << name.toStdString();
    }

    // Not a byte outside the program directory changed.
    EXPECT_EQ(snapshot(outsideDir.path()), outsideBefore);
    EXPECT_TRUE(prompts.done()) << prompts.remaining() << " scripted prompts never came";
}

const char* const Cases[] = {
    "pipe as Book.prf",
    "directory as Book.prf",
    "dangling link as Book.prf",
    "binary Book.prf",
    "unreadable Book.prf",
    "pipe as LayOut.prf",
    "directory as LayOut.prf",
    "pipe as toolbar picture",
    "pipe as book",
    "device link as book",
    "pipe as per-book file",
    "Book.prf linked out of the directory",
    "temp.tmp linked out of the directory",
    "UTF-16 Book.prf with a mark",
    "UTF-16 Book.prf without a mark",
    "very long title",
    "leftover scratch files",
};

} // namespace

// One case, when this program runs as the child of the test below.
TEST_F(HostileDir, Case) {
    if (!qEnvironmentVariableIsSet(CaseVariable)) GTEST_SKIP() << "run by HostileDirs.Table";
    run(qEnvironmentVariable(CaseVariable));
}

TEST(HostileDirs, Table) {
    if (qEnvironmentVariableIsSet(CaseVariable)) GTEST_SKIP() << "the child runs one case";
    for (const char* name : Cases) {
        SCOPED_TRACE(name);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(CaseVariable), QString::fromUtf8(name));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {S("--gtest_filter=HostileDir.Case"), S("--gtest_brief=1")});
        ASSERT_TRUE(child.waitForStarted());
        // The limit only turns a reader that waits for good into a failure; a case takes a
        // second or two.
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
            ADD_FAILURE() << "the reader hung: " << child.readAll().toStdString();
            continue;
        }
        const std::string output = child.readAll().toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output;
        // A case that skips has checked nothing: it must not pass unseen.
        EXPECT_EQ(output.find("[  SKIPPED ]"), std::string::npos) << output;
    }
}
