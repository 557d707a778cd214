#include "platform/TextBytes.h"
#include "platform/TextFile.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A line end closes a line and does not open another, so "a\r\nb\r\n" gives two lines just as
// "a\r\nb" does, and empty text gives none. CR LF counts once, but LF followed by CR counts twice:
// "a\n\rb" gives a, an empty line and b.
TEST(TextFile, SplitsAtEveryKindOfLineEnd) {
    struct Case {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {QStringLiteral("a")}},
        {"a\r\nb\r\n", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\r\nb", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\nb\rc\r\nd",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
        {"\r\n", {QString()}},
        {"\r\n\r\n", {QString(), QString()}},
        {"a\n\rb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"a\r\r\nb\r", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitTextLines(QString::fromUtf8(c.text)), c.lines) << c.text;
}

// UTF-8 has to be tried first, because the bytes C3 A9 would also pass as two Windows-1252
// characters. Byte 0x81 has no character in Windows-1252; it comes out as U+0081 instead of making
// the text unreadable.
TEST(TextFile, DecodesUtf8ElseWindows1252) {
    // Valid UTF-8, with and without a byte-order mark.
    EXPECT_EQ(decodeTextFile("Caf\xC3\xA9"), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(decodeTextFile("\xEF\xBB\xBFTitle"), QStringLiteral("Title"));
    // Not UTF-8: each byte is a Windows-1252 character, 0x80..0x9F included.
    EXPECT_EQ(decodeTextFile("Caf\xE9 \x80 \x93x\x94 \x81"),
              QStringLiteral("Caf\u00E9 \u20AC \u201Cx\u201D \u0081"));
    // A cut multi-byte sequence at the end is not UTF-8 either.
    EXPECT_EQ(decodeTextFile("ab\xC3"), QStringLiteral("ab\u00C3"));
}

// Every byte, at every place of a long text, is the character the code page gives it: the
// euro sign and the curly quotes at 0x80 to 0x9F, the five free bytes and Latin-1 as they are.
TEST(TextFile, Windows1252GivesEveryByteItsCharacter) {
    EXPECT_EQ(decodeWindows1252(QByteArrayView()), QString());
    QByteArray bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.append(static_cast<char>(b));
    const QString text = decodeWindows1252(bytes);
    ASSERT_EQ(text.size(), bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(text[i].unicode(), windows1252Char(static_cast<unsigned char>(bytes[i]))) << i;
    EXPECT_EQ(text[0x80].unicode(), 0x20AC);
    EXPECT_EQ(text[0x93].unicode(), 0x201C);
    EXPECT_EQ(text[0x81].unicode(), 0x0081);
    EXPECT_EQ(text[0xE9].unicode(), 0x00E9);
    EXPECT_EQ(text[0x41].unicode(), u'A');
}

// The sample with the UTF-8 mark is written as two literals because a hex escape runs on through
// hex digits: in one literal, \xBF would swallow the C, a and f that follow.
TEST(TextFile, ReadsUtf16AndRefusesWhatIsNoText) {
    // Each character here lies below U+0100, so half of the UTF-16 bytes are zero. Zero bytes
    // alone must therefore not make a file count as binary.
    const QString text =
        QStringLiteral("Font = Caf\u00E9\r\nBooks in list:\r\nEnd of book list.\r\n");
    // What a text editor saves as "Unicode", with and without its byte-order mark.
    for (bool little : {true, false})
        for (bool mark : {true, false}) {
            // A trace of "10" means little-endian without a mark, "01" big-endian with one.
            SCOPED_TRACE(std::to_string(little) + std::to_string(mark));
            EXPECT_EQ(decodeTextFile(utf16(text, little, mark)), text);
        }
    // No text: binary data with zero bytes, a zero character, a mark the bytes do not fit.
    const QByteArray noText[] = {
        QByteArray::fromHex("00010203ff00100020") + "binary",
        utf16(QStringLiteral("a") + QChar(0) + QStringLiteral("b"), true, true),
        QByteArray::fromHex("fffe610062"), // an odd byte at the end
        QByteArray("\xEF\xBB\xBF"
                   "Caf\xE9"),               // UTF-8 mark, then no UTF-8
        QByteArray::fromHex("feffd8000041"), // a lone surrogate
    };
    // A refusal is std::nullopt, which differs from an empty string, the valid result for an empty
    // text. In the last sample D800 is followed by 0041 and not by a low surrogate, so the pair is
    // broken.
    for (const QByteArray& bytes : noText)
        EXPECT_EQ(decodeTextFile(bytes), std::nullopt) << bytes.toHex().toStdString();

    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Book.prf");
    writeBytes(path, utf16(text, true, true));
    // Decoding has to come before splitting: in UTF-16 a zero byte stands between CR and LF.
    TextFileLines r = readLines(path);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lines,
              (QStringList{QStringLiteral("Font = Caf\u00E9"), QStringLiteral("Books in list:"),
                           QStringLiteral("End of book list.")}));
    writeBytes(path, noText[0]);
    r = readLines(path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("The file %1 does not hold text.").arg(path));
}

TEST(TextFile, ReadsLinesAndReportsWhatItCannotRead) {
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    // One line end of each kind. The closing CR ends the third line and must not add an empty
    // fourth.
    writeBytes(d + QStringLiteral("mixed"), "Font = Times\nFont size =12\r\nBooks in list:\r");
    TextFileLines r = readLines(d + QStringLiteral("mixed"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lines, (QStringList{QStringLiteral("Font = Times"), QStringLiteral("Font size =12"),
                                    QStringLiteral("Books in list:")}));

    // An empty file is a success with no lines, which callers can tell from a failure by ok.
    writeBytes(d + QStringLiteral("empty"), "");
    r = readLines(d + QStringLiteral("empty"));
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.lines.isEmpty());

    r = readLines(d + QStringLiteral("missing"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    // A directory exists but cannot be read as a file, so it must fail with a message like the
    // missing file does.
    r = readLines(dir.path());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    r = readLines(QString());
    EXPECT_FALSE(r.ok);
    // A device is no text file (a pipe or a device could block or never end).
    if (QFileInfo::exists(QStringLiteral("/dev/zero"))) {
        r = readLines(QStringLiteral("/dev/zero"));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("not a regular file")));
    }
}

// The file type has to be checked before any read: a pipe can wait for data forever, and /dev/zero
// never ends.
TEST(TextFile, PipeAndDeviceAreRefusedWithoutWaiting) {
    QTemporaryDir dir;
    const QString pipe = dir.path() + QStringLiteral("/Book.prf");
    ASSERT_TRUE(makePipe(pipe));
    // A writer waits on the pipe; had the reader opened it, it would get these bytes.
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
    // On Linux O_RDWR opens a pipe at once even with no reader; O_WRONLY with O_NONBLOCK would
    // fail here with ENXIO.
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "Font = x\r\n", 10), 10);
    const QString zero = dir.path() + QStringLiteral("/zero.prf");
    // The link has an ordinary name, so the check must look at what it points to. The message
    // still names the link, the path the caller gave.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString& path : {pipe, zero}) {
        const TextFileLines r = readLines(path);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QStringLiteral("%1 is not a regular file (a pipe or a device).").arg(path));
    }
    ::close(writer);
}

TEST(TextFile, OversizedFileIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/huge");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Ten bytes over the limit are enough, so the refusal must come from the size and not from
    // running out of memory.
    ASSERT_TRUE(f.resize(MaxTextFileBytes + 10)); // sparse: no disk space used
    f.close();
    const TextFileLines r = readLines(path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("too large")));
}

TEST(TextFile, ReplaceWritesCrLfUtf8WithoutBomAndRemovesTheScratchFile) {
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/Book.prf");
    const QString temp = dir.path() + QStringLiteral("/temp.tmp");
    writeBytes(target, "old\r\n");
    EXPECT_EQ(
        replaceFileLines(
            target, {QStringLiteral("Font = Caf\u00E9"), QString(), QStringLiteral("end")}, temp),
        QString());
    // The last line gets its CR LF like the others, and the empty line in the middle is a bare CR
    // LF.
    EXPECT_EQ(readBytes(target), QByteArray("Font = Caf\xC3\xA9\r\n\r\nend\r\n"));
    EXPECT_FALSE(QFileInfo::exists(temp));

    // Creating a new file works the same way; no lines give an empty file.
    const QString fresh = dir.path() + QStringLiteral("/LayOut.prf");
    EXPECT_EQ(replaceFileLines(fresh, {}, temp), QString());
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_EQ(readBytes(fresh), QByteArray());
}

TEST(TextFile, LeftOverScratchFileIsSimplyOverwritten) {
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/BK0.PRF");
    const QString temp = dir.path() + QStringLiteral("/temp.tmp");
    writeBytes(target, "old\r\n");
    // The leftover is far longer than the 5 new bytes. If it were not cut to nothing before
    // writing, the rest of the x bytes would end up in the target.
    writeBytes(temp, QByteArray(10000, 'x')); // what a crash in the middle of a rewrite leaves
    EXPECT_EQ(replaceFileLines(target, {QStringLiteral("new")}, temp), QString());
    EXPECT_EQ(readBytes(target), QByteArray("new\r\n"));
    EXPECT_FALSE(QFileInfo::exists(temp));
}

// New content goes to the scratch file first and only then takes the target's place, so a failure
// at either step has to leave the target byte for byte as it was.
TEST(TextFile, FailedWriteLeavesTheTargetAsItWas) {
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/Book.prf");
    writeBytes(target, "Font = Times\r\nkeep me\r\n");

    // The scratch file cannot be created: its directory does not exist.
    QString error = replaceFileLines(target, {QStringLiteral("new")},
                                     dir.path() + QStringLiteral("/nodir/temp.tmp"));
    EXPECT_FALSE(error.isEmpty());
    // The message names the file the caller wanted to write, although it is the scratch file that
    // failed.
    EXPECT_TRUE(error.contains(QStringLiteral("Book.prf"))) << error.toStdString();
    EXPECT_EQ(readBytes(target), QByteArray("Font = Times\r\nkeep me\r\n"));

    // The scratch file is a directory.
    QDir(dir.path()).mkdir(QStringLiteral("temp.tmp"));
    error =
        replaceFileLines(target, {QStringLiteral("new")}, dir.path() + QStringLiteral("/temp.tmp"));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(target), QByteArray("Font = Times\r\nkeep me\r\n"));

    // The target is a directory: nothing is renamed over it.
    QDir(dir.path()).mkdir(QStringLiteral("adir"));
    error = replaceFileLines(dir.path() + QStringLiteral("/adir"), {QStringLiteral("x")},
                             dir.path() + QStringLiteral("/t2.tmp"));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/adir")).isDir());
    // Here the scratch file could be written and only the last step failed, so it has to be
    // removed again.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/t2.tmp")));
}

TEST(TextFile, ReadOnlyDirectoryRefusesTheRewrite) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only directory";
    QTemporaryDir dir;
    const QString sub = dir.path() + QStringLiteral("/ro");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ro")));
    const QString target = sub + QStringLiteral("/Book.prf");
    writeBytes(target, "original\r\n");
    // Without write permission on the directory no file can be created or renamed in it, even
    // though Book.prf itself stays writable. The execute bit is kept so that the paths inside
    // still resolve.
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString error =
        replaceFileLines(target, {QStringLiteral("new")}, sub + QStringLiteral("/temp.tmp"));
    // Restored before the checks, so that the temporary directory can delete its content whatever
    // their result.
    QFile::setPermissions(sub,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(target), QByteArray("original\r\n"));
}
