/*
 * Checks how window layout values are turned into lines of text, parsed back, and carried through
 * a file on disk. The first two tests take number printing and number parsing separately. The
 * third joins them by writing a whole set under one locale and reading it under another. The last
 * two cover damaged input, where whatever can still be read is kept, and a write that fails, which
 * must leave the earlier file as it was.
 */
#include "shell/LayoutFormat.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Starts with a window state of 2, then gives each line its own value, so that a swapped or
// shifted line shows up in the round trip. Index 3 holds 300.5, index 4 holds 400.
LayoutValues sampleValues() {
    LayoutValues v{};
    v[0] = 2;
    for (int i = 1; i < LayoutLineCount; ++i)
        v[i] = i * 100 + (i % 3 == 0 ? 0.5 : 0); // a few fractions among whole values
    // Puts a negative number in the set, since its minus sign takes the place of the leading
    // space.
    v[5] = -45;
    return v;
}

} // namespace

// A number that is not negative gets a space where the sign would stand, and every number ends in
// a space. Negative zero must print like plain zero. Only the decimal separator changes with the
// locale.
TEST(LayoutFormat, NumbersInThePlainPrintForm) {
    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        double value;
        const char* point;
        const char* comma;
    } cases[] = {
        {630, " 630 ", " 630 "},
        {0, " 0 ", " 0 "},
        {-0.0, " 0 ", " 0 "},
        {2, " 2 ", " 2 "},
        {-45, "-45 ", "-45 "},
        {12.5, " 12.5 ", " 12,5 "},
        {-7.25, "-7.25 ", "-7,25 "},
        {1234.5678, " 1234.568 ", " 1234,568 "}, // seven significant digits, no grouping
        {4635.1, " 4635.1 ", " 4635,1 "},        // the single-precision value, shortest
        {40000, " 40000 ", " 40000 "},
        {1e9, " 1000000000 ", " 1000000000 "},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(layoutNumberText(k.value, c), S(k.point)) << k.value;
        EXPECT_EQ(layoutNumberText(k.value, german), S(k.comma)) << k.value;
    }
}

// Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. The range applies to the
// rounded value, so 32767.5 is refused because it would become 32768. Both separators are accepted
// under the C locale.
TEST(LayoutFormat, LinesReadAsSixteenBitIntegersRoundingHalfToEven) {
    struct Case {
        const char* line;
        bool ok;
        int value;
    } cases[] = {
        {" 630 ", true, 630},    {"-45 ", true, -45},      {" 12.5 ", true, 12},
        {" 13.5 ", true, 14},    {" 12,5 ", true, 12},     {" 13,5 ", true, 14},
        {" 12.51 ", true, 13},   {"-2.5 ", true, -2},      {" -3.5 ", true, -4},
        {"\t7\t", true, 7},      {" 32767 ", true, 32767}, {"-32768 ", true, -32768},
        {" 32767.5 ", false, 0}, {" 32768 ", false, 0},    {" -32769 ", false, 0},
        {" 40000 ", false, 0},   {"", false, 0},           {"   ", false, 0},
        {"abc", false, 0},       {" 12 px", false, 0},     {"nan", false, 0},
        {"inf", false, 0},       {"1e99", false, 0},       {" 1.5.2 ", false, 0},
    };
    for (const Case& k : cases) {
        const std::optional<qint16> v = parseLayoutNumber(S(k.line), QLocale::c());
        ASSERT_EQ(v.has_value(), k.ok) << k.line;
        // Refused lines carry no value, so there is nothing to compare for them.
        if (v) {
            EXPECT_EQ(*v, k.value) << k.line;
        }
    }
}

TEST(LayoutFormat, WrittenFileReadsBackInAnyLocale) {
    QTemporaryDir dir;
    const QString path = dir.path() + S("/LayOut.prf");
    const QString temp = dir.path() + S("/temp.tmp");
    const LayoutValues v = sampleValues();
    ASSERT_EQ(WriteLayoutFile(path, temp, v, QLocale(QLocale::German, QLocale::Germany)),
              QString());
    EXPECT_FALSE(QFileInfo::exists(temp));
    const QByteArray bytes = readBytes(path);
    // The comma in the fourth line shows that the locale passed in was used for writing.
    EXPECT_TRUE(bytes.startsWith(" 2 \r\n 100 \r\n 200 \r\n 300,5 \r\n")) << bytes.constData();
    EXPECT_EQ(bytes.count("\r\n"), LayoutLineCount);

    // Read back where "." is the separator: the "," lines still count.
    const LayoutRead r = ReadLayoutFile(path, QLocale::c());
    EXPECT_TRUE(r.complete);
    ASSERT_TRUE(r.windowState);
    EXPECT_EQ(*r.windowState, 2);
    for (int i = 0; i < LayoutLineCount; ++i) {
        ASSERT_TRUE(r.values[i]) << i;
        // With the default rounding mode, nearbyint also takes halves to even, so the 300.5
        // written at index 3 is expected back as 300.
        EXPECT_EQ(*r.values[i], static_cast<qint16>(std::nearbyint(v[i]))) << i;
    }
}

// The window state is judged apart from completeness: a short or damaged file still yields its
// first line if that is 0, 1 or 2.
TEST(LayoutFormat, DamagedFilesNeverFailAndKeepAReadableWindowState) {
    struct Case {
        QStringList lines;
        bool complete;
        int state; // -1: unusable
    } cases[] = {
        {QStringList(37, S(" 0 ")), true, 0},
        {{S(" 1 ")}, false, 1},                   // short file
        {{S(" 2 "), S("x"), S(" 5 ")}, false, 2}, // a line that is no number
        {{S(" 0 "), S(" 99999 ")}, false, 0},     // a value outside 16 bits
        {{S(" 3 ")}, false, -1},                  // no window state
        {{S("-1 ")}, false, -1},
        {{S("maximised")}, false, -1},
        {{}, false, -1},
        {QStringList(40, S(" 1 ")), true, 1}, // extra lines are not read
    };
    for (const Case& k : cases) {
        const LayoutRead r = parseLayoutLines(k.lines, QLocale::c());
        EXPECT_EQ(r.complete, k.complete) << k.lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(r.windowState.value_or(-1), k.state)
            << k.lines.join(QLatin1Char('|')).toStdString();
    }

    QTemporaryDir dir;
    EXPECT_FALSE(ReadLayoutFile(dir.path() + S("/missing")).windowState);
    // The length is given explicitly because the bytes begin with a NUL, which would otherwise end
    // the string at once.
    writeBytes(dir.path() + S("/bin"), QByteArray("\x00\xFF\x02\r\n\x80", 6));
    EXPECT_FALSE(ReadLayoutFile(dir.path() + S("/bin")).windowState);
    // Lines ending in a bare LF must be split just like the CRLF ones the writer produces.
    writeBytes(dir.path() + S("/lf"), " 1 \n 2 \n");
    const LayoutRead lf = ReadLayoutFile(dir.path() + S("/lf"));
    EXPECT_EQ(lf.windowState.value_or(-1), 1);
    EXPECT_EQ(lf.values[1].value_or(-1), 2);
}

TEST(LayoutFormat, FailedWriteKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.path() + S("/LayOut.prf");
    writeBytes(path, " 2 \r\n");
    // The scratch path lies in a directory that does not exist, so the write fails before the
    // target can be replaced.
    const QString error =
        WriteLayoutFile(path, dir.path() + S("/no-such-dir/temp.tmp"), sampleValues());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(path), QByteArray(" 2 \r\n"));
}
