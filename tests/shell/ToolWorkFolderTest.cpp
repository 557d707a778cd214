// A tool that converts a book in a temporary folder of its own leaves no folder behind,
// however it ends: at its end, with an error, or stopped by a signal while it writes.
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The folders and files the tool left in its temporary folder `tmp`.
QStringList leftIn(const QString& tmp) {
    return QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Runs folvane-text on the book with TMPDIR set to `tmp` and its output into a pipe that is
// never read. When `signal` is given, it is sent once the tool has converted the book and is
// held writing its text (which the pipe cannot take whole); returns how the tool ended.
int runText(const QString& book, const QString& tmp, int signal) {
    int out[2];
    if (pipe(out) != 0) return -1;
    const QByteArray tool = FOLVANE_TEXT_TOOL;
    const QByteArray bookPath = QFile::encodeName(book);
    const QByteArray tmpdir = "TMPDIR=" + QFile::encodeName(tmp);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        putenv(const_cast<char*>(tmpdir.constData()));
        execl(tool.constData(), tool.constData(), bookPath.constData(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    if (signal != 0) {
        // The converted text stands in the tool's folder before it writes a byte of it.
        bool converted = false;
        for (int i = 0; i < 6000 && !converted; ++i) {
            for (const QString& folder : leftIn(tmp))
                if (!QDir(tmp + u'/' + folder).entryList({QStringLiteral("*.txt")}).isEmpty())
                    converted = true;
            if (!converted) QThread::msleep(10);
        }
        EXPECT_TRUE(converted);
        kill(pid, signal);
    }
    // Read whatever comes while the tool runs on to its end.
    char buffer[65536];
    while (signal == 0 && read(out[0], buffer, sizeof buffer) > 0) {
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    return status;
}

} // namespace

TEST(ToolWorkFolder, NoFolderIsLeftHoweverTheToolEnds) {
    QTemporaryDir dir;
    QByteArray html;
    for (int i = 0; i < 2000; ++i)
        html += "<p>" + QByteArray(1000, 'w') + "</p>\n";
    const QString book = writeIn(dir, QStringLiteral("big.htm"), html);
    const QString damaged = writeIn(dir, QStringLiteral("d.epub"), "PK\x03\x04 not a book");
    struct Case {
        const char* what;
        QString book;
        int signal;
        int exitCode; // -1: ended by the signal
    };
    const Case cases[] = {
        {"a normal end", book, 0, 0}, {"an error", damaged, 0, 1},  {"SIGTERM", book, SIGTERM, -1},
        {"SIGINT", book, SIGINT, -1}, {"SIGHUP", book, SIGHUP, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        const int status = runText(c.book, tmp.path(), c.signal);
        if (c.exitCode < 0) {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), c.signal);
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        }
        EXPECT_EQ(leftIn(tmp.path()), QStringList());
    }
}
