/*
 * Checks how a RichTextControl takes its text from files, in one step with loadFile or in two with
 * readFile and then take. Both ways follow the same contract: success replaces the text, while
 * failure returns false, puts a reason in lastError and leaves the text as it was. The tests
 * therefore load or set a known text first, make the loads fail, and compare the text once more at
 * the end. Book files are written to temporary folders, and the device test needs a system that
 * has /dev/zero.
 */
#include "formats/RichTextControl.h"
#include "platform/Windows.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RichTextControl, LoadsByTypeAndKeepsTheOldTextOnFailure) {
    QTemporaryDir dir;
    RichTextControl rtf;
    const QString plain = writeIn(dir, QStringLiteral("a.txt"), "caf\xc3\xa9\r\nline two\n");
    ASSERT_TRUE(rtf.loadFile(plain, BookLoadType::PlainText));
    EXPECT_EQ(rtf.text(), QStringLiteral("caf\u00e9\r\nline two\n"));

    // The \par becomes CR LF, and the blank after it only ends the control word, so World has no
    // leading space.
    const QString rich = writeIn(dir, QStringLiteral("b.rtf"), "{\\rtf1\\ansi Hello\\par World}");
    ASSERT_TRUE(rtf.loadFile(rich, BookLoadType::RichText));
    EXPECT_EQ(rtf.text(), QStringLiteral("Hello\r\nWorld"));

    // A directory with a .txt name shows that the suffix alone does not make something loadable.
    QDir(dir.path()).mkdir(QStringLiteral("sub.txt"));
    const QString cases[] = {
        plain, dir.path() + QStringLiteral("/sub.txt"), dir.path() + QStringLiteral("/missing.txt"),
        writeIn(dir, QStringLiteral("bin.txt"), QByteArray("\x01\x02\x00\x03", 4))};
    // Plain text is not RTF; a directory, a missing file and binary data load neither way.
    EXPECT_FALSE(rtf.loadFile(cases[0], BookLoadType::RichText));
    // Starts at 1 because cases[0] is valid plain text and would load here, replacing the text
    // that the last check relies on.
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(rtf.loadFile(cases[i], BookLoadType::PlainText)) << i;
        EXPECT_FALSE(rtf.lastError().isEmpty()) << i;
    }
    EXPECT_EQ(rtf.text(), QStringLiteral("Hello\r\nWorld"));
}

TEST(RichTextControl, OnlyARegularFileLoads) {
    QTemporaryDir dir;
    RichTextControl rtf;
    rtf.setText(QStringLiteral("before"));
    // A link to a device reports a size of 0 and would be read until memory runs out.
    for (const char* name : {"zero.txt", "zero.rtf"}) {
        const QString book = dir.path() + QLatin1Char('/') + QString::fromLatin1(name);
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), book));
        for (BookLoadType type : {BookLoadType::PlainText, BookLoadType::RichText}) {
            EXPECT_FALSE(rtf.loadFile(book, type));
            EXPECT_EQ(rtf.lastError(),
                      QStringLiteral("It is not a regular file (a pipe or a device)."));
        }
    }
    EXPECT_EQ(rtf.text(), QStringLiteral("before"));
}

TEST(RichTextControl, LoadsAVeryLargeBook) {
    QTemporaryDir dir;
    QByteArray line("It was the best of times, it was the worst of times.\n");
    QByteArray bytes;
    // The loop passes 50 MB by less than one line, so one line of spare room avoids a
    // reallocation: 989,223 lines of 53 bytes make 52,428,819 bytes.
    bytes.reserve(50 * 1024 * 1024 + line.size());
    while (bytes.size() < 50 * 1024 * 1024)
        bytes += line;
    RichTextControl rtf;
    ASSERT_TRUE(
        rtf.loadFile(writeIn(dir, QStringLiteral("big.txt"), bytes), BookLoadType::PlainText));
    // The text is ASCII, so each byte becomes one character and the two sizes must agree.
    EXPECT_EQ(rtf.text().size(), bytes.size());
    EXPECT_TRUE(rtf.text().endsWith(QStringLiteral("worst of times.\n")));
}

// A book read beside the window is taken by the control as a direct load would be.
TEST(RichTextControl, AReadingTakenLaterGivesTheTextOrTheReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString book = dir.filePath(QStringLiteral("b.txt"));
    QFile f(book);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A lone E9 byte is not valid UTF-8, so the reading has to fall back to Windows-1252 to give
    // the é.
    f.write("caf\xe9 au lait\r\n");
    f.close();

    RichTextControl control;
    control.setText(QStringLiteral("before"));
    RichTextControl::Reading missing;
    runWhileEventsRun([&] {
        missing = RichTextControl::readFile(dir.filePath(QStringLiteral("none.txt")),
                                            BookLoadType::PlainText);
    });
    // The reading carries its own failure, so the reason appears in lastError only once the
    // control takes it.
    EXPECT_FALSE(control.take(std::move(missing)));
    EXPECT_EQ(control.text(), QStringLiteral("before"));
    EXPECT_EQ(control.lastError(), QStringLiteral("The file is missing."));

    RichTextControl::Reading found;
    runWhileEventsRun([&] { found = RichTextControl::readFile(book, BookLoadType::PlainText); });
    EXPECT_TRUE(control.take(std::move(found)));
    EXPECT_EQ(control.text(), QStringLiteral("caf\u00e9 au lait\r\n"));
    // A successful take also clears the reason left by the missing file above.
    EXPECT_TRUE(control.lastError().isEmpty());
}
