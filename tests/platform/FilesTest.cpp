/*
 * Checks how paths are judged before and while they are read: whether a file can be read, whether
 * a name is free to write to, and which status and wording a failed read gets. The cases are real
 * entries in a temporary directory, with pipes and device links among them, because the answer
 * must depend on the kind of file and not only on whether bytes come out. Statuses returned by the
 * reader are passed on to the functions that word them, so the two are tested together.
 */
#include "platform/Files.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {} // namespace

TEST(FileIsReadable, DecidesFromTheFirstByte) {
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    writeBytes(d + QStringLiteral("one"), "x");
    // An empty first line is still content; only a file with no bytes at all counts as unreadable.
    writeBytes(d + QStringLiteral("emptyline"), "\r\nmore");
    writeBytes(d + QStringLiteral("empty"), "");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    EXPECT_TRUE(FileIsReadable(d + QStringLiteral("one")));
    EXPECT_TRUE(FileIsReadable(d + QStringLiteral("emptyline")));
    EXPECT_FALSE(FileIsReadable(d + QStringLiteral("empty")));
    EXPECT_FALSE(FileIsReadable(d + QStringLiteral("missing")));
    EXPECT_FALSE(FileIsReadable(d + QStringLiteral("sub")));
    EXPECT_FALSE(FileIsReadable(QString()));
}

TEST(ProgramDir, SeparatorAppendedOnlyWhenMissing) {
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/home/u/Folvane")),
              QStringLiteral("/home/u/Folvane/"));
    // The root already ends in its separator and must not become a double slash.
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/")), QStringLiteral("/"));
    // A backslash counts as a separator too, so no slash is added after it.
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("C:\\")), QStringLiteral("C:\\"));
}

namespace {
// A pipe with a writer holding a line in it: a reader that opened it would get the line,
// and none waits for good on it.
struct FilledPipe {
    // Stays -1 when the pipe could not be set up; tests that depend on the line check it first.
    int writer = -1;
    explicit FilledPipe(const QString& path) {
        if (::mkfifo(QFile::encodeName(path).constData(), 0644) != 0) return;
        // Opened for both reading and writing because a write-only, non-blocking open of a pipe
        // fails while it has no reader. Holding this end open also keeps the line in the pipe.
        writer = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
        if (writer >= 0 && ::write(writer, "line\r\n", 6) != 6) writer = -1;
    }
    // The pipe object is declared after the temporary directory in each test, so this end is
    // closed before the directory is removed.
    ~FilledPipe() {
        if (writer >= 0) ::close(writer);
    }
};
} // namespace

TEST(FileIsReadable, OnlyARegularFileIsReadable) {
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    FilledPipe pipe(d + QStringLiteral("Book.prf"));
    ASSERT_GE(pipe.writer, 0);
    // The device yields bytes without end, so a check that only tried to read the first byte would
    // accept it.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), d + QStringLiteral("zero.txt")));
    ASSERT_TRUE(QFile::link(d + QStringLiteral("gone"), d + QStringLiteral("dangling")));
    writeBytes(d + QStringLiteral("real"), "x");
    ASSERT_TRUE(QFile::link(d + QStringLiteral("real"), d + QStringLiteral("linked")));

    EXPECT_FALSE(FileIsReadable(d + QStringLiteral("Book.prf")));
    EXPECT_FALSE(FileIsReadable(d + QStringLiteral("zero.txt")));
    EXPECT_FALSE(FileIsReadable(d + QStringLiteral("dangling")));
    // A link to a regular file counts as that file; the refusals above come from what the links
    // lead to.
    EXPECT_TRUE(FileIsReadable(d + QStringLiteral("linked")));
}

TEST(FileIsAbsent, OnlyNothingOrAnEmptyFileMayBeWrittenOver) {
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    FilledPipe pipe(d + QStringLiteral("pipe"));
    writeBytes(d + QStringLiteral("empty"), "");
    writeBytes(d + QStringLiteral("full"), "x");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    ASSERT_TRUE(QFile::link(d + QStringLiteral("gone"), d + QStringLiteral("dangling")));
    ASSERT_TRUE(QFile::link(d + QStringLiteral("empty"), d + QStringLiteral("toempty")));
    // Links are judged by their target, so one to an empty file is free to write over. A dangling
    // one is not, although nothing is at its end: writing through it would create a file
    // elsewhere.
    struct Case {
        const char* name;
        bool absent;
    } cases[] = {{"missing", true}, {"empty", true}, {"toempty", true},  {"full", false},
                 {"pipe", false},   {"sub", false},  {"dangling", false}};
    for (const Case& c : cases)
        EXPECT_EQ(FileIsAbsent(d + QString::fromLatin1(c.name)), c.absent) << c.name;
    EXPECT_FALSE(FileIsAbsent(QString()));
}

TEST(ReadRegularFile, TheLimitHoldsWhileReading) {
    // A file of the process table reports a size of 0 and yet gives many bytes.
    const QString maps = QStringLiteral("/proc/self/maps");
    if (!QFileInfo(maps).isFile()) GTEST_SKIP() << "no /proc";
    // With a reported size of 0, a limit compared with the size alone would let the file through;
    // the next check passes only if the bytes are counted as they arrive.
    ASSERT_EQ(QFileInfo(maps).size(), 0);
    EXPECT_EQ(readRegularFile(maps, 16).status, ReadStatus::TooLarge);
    const FileBytes whole = readRegularFile(maps, 64 * 1024 * 1024);
    EXPECT_EQ(whole.status, ReadStatus::Ok);
    EXPECT_GT(whole.bytes.size(), 16);
    // The kind of file is decided before the limit: had the device been read, 16 bytes would soon
    // be exceeded and the status would be TooLarge.
    EXPECT_EQ(readRegularFile(QStringLiteral("/dev/zero"), 16).status, ReadStatus::NotRegular);
}

// Every way a file fails to be read has one sentence, naming the file; the preference files,
// the layout file and the book copied into the book directory all say it alike. The same
// words without the name serve a message that names the file itself (a book that fails to
// open).
TEST(ReadFailureSentence, OneSentenceForEachCause) {
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    FilledPipe pipe(d + QStringLiteral("pipe"));
    ASSERT_GE(pipe.writer, 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(d + QStringLiteral("gone"), d + QStringLiteral("dangling")));
    // Ten bytes against the limit of 4 used in the loop.
    writeBytes(d + QStringLiteral("big"), "0123456789");
    struct Case {
        const char* name;
        ReadStatus status;
        const char* sentence; // %1: the path
        // The same cause without the path, worded to follow a file name already given.
        const char* reason;
    } cases[] = {
        {"missing", ReadStatus::Missing, "The file %1 is missing.", "the file is missing"},
        {"dangling", ReadStatus::Missing, "%1 is a link to a file that does not exist.",
         "it is a link to a file that does not exist"},
        {"sub", ReadStatus::Directory, "%1 is a folder, not a file.", "it is a folder, not a file"},
        {"pipe", ReadStatus::NotRegular, "%1 is not a regular file (a pipe or a device).",
         "it is not a regular file (a pipe or a device)"},
        {"big", ReadStatus::TooLarge, "The file %1 is too large (more than 4 bytes).",
         "the file is too large (more than 4 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = d + QString::fromLatin1(c.name);
        // The status and error text of a real read go into both wordings, together with the same
        // limit, which the TooLarge text quotes.
        const FileBytes read = readRegularFile(path, 4);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(readFailureSentence(path, read.status, read.error, 4),
                  QString::fromLatin1(c.sentence).arg(path));
        EXPECT_EQ(readFailureReason(path, read.status, read.error, 4),
                  QString::fromLatin1(c.reason));
    }
    // This file is never created: the wording is built from the status and error passed in, so no
    // unreadable file is needed, which root could read anyway.
    const QString locked = d + QStringLiteral("locked");
    const QString denied = QStringLiteral("Permission denied");
    EXPECT_EQ(readFailureSentence(locked, ReadStatus::Unreadable, denied),
              QStringLiteral("The file %1 could not be read (Permission denied).").arg(locked));
    EXPECT_EQ(readFailureReason(locked, ReadStatus::Unreadable, denied),
              QStringLiteral("the file could not be read (Permission denied)"));
    // The limit in the largest whole unit it fills.
    EXPECT_EQ(readFailureReason(locked, ReadStatus::TooLarge, QString(), qint64(1) << 30),
              QStringLiteral("the file is too large (more than 1 GB)"));
    // 64 << 20 is 67108864 bytes, less than one GB, so it is told in MB; 1 << 30 above fills
    // exactly one GB, and the 4 in the table stays in bytes.
    EXPECT_EQ(readFailureSentence(locked, ReadStatus::TooLarge, QString(), qint64(64) << 20),
              QStringLiteral("The file %1 is too large (more than 64 MB).").arg(locked));
    // The directory path ends with its separator, so %1x.prf gives the full path.
    EXPECT_EQ(notTextSentence(d + QStringLiteral("x.prf")),
              QStringLiteral("The file %1x.prf does not hold text.").arg(d));
}
