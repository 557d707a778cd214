#include "platform/ReaderSettings.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
PageColours coloursOf(const QStringList& lines) {
    ReaderSettings s;
    s.setPageColours(PageColours::Sepia); // parse starts from the defaults, not from this
    s.parse(lines);
    return s.pageColours();
}
} // namespace

TEST(ReaderSettings, LinesAreReadLeniently) {
    struct Case {
        const char* name;
        QStringList lines;
        PageColours expected;
    };
    const Case cases[] = {
        {"no lines", {}, PageColours::Day},
        {"night", {QStringLiteral("page colours = night")}, PageColours::Night},
        {"blanks and case", {QStringLiteral("  Page Colours=SEPIA  ")}, PageColours::Sepia},
        {"unknown value", {QStringLiteral("page colours = purple")}, PageColours::Day},
        {"empty value", {QStringLiteral("page colours =")}, PageColours::Day},
        {"no equals sign", {QStringLiteral("page colours night")}, PageColours::Day},
        {"unknown key", {QStringLiteral("page colour = night")}, PageColours::Day},
        {"commented out", {QStringLiteral("# page colours = night")}, PageColours::Day},
        {"a broken line among good ones",
         {QStringLiteral("\x01\x02 garbage"), QStringLiteral("page colours = night"),
          QStringLiteral("=")},
         PageColours::Night},
        {"the last of two wins",
         {QStringLiteral("page colours = night"), QStringLiteral("page colours = sepia")},
         PageColours::Sepia},
        {"a bad later line keeps the good one",
         {QStringLiteral("page colours = night"), QStringLiteral("page colours = 7")},
         PageColours::Night},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(coloursOf(c.lines), c.expected);
    }
}

TEST(ReaderSettings, WrittenInOneStepAndReadBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(ReaderSettings::fileName());
    const QString scratch = dir.filePath(QStringLiteral("temp.tmp"));
    for (PageColours c : {PageColours::Night, PageColours::Sepia, PageColours::Day}) {
        ReaderSettings s;
        s.setPageColours(c);
        ASSERT_EQ(s.write(file, scratch), QString());
        ReaderSettings back;
        back.read(file);
        EXPECT_EQ(back.pageColours(), c);
        EXPECT_FALSE(QFile::exists(scratch));
    }
    EXPECT_EQ(readBytes(file), QByteArray("# Folvane settings: one \"key = value\" a line\r\n"
                                          "page colours = day\r\n"));
}

TEST(ReaderSettings, MissingOrDamagedFileGivesTheDefaults) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(ReaderSettings::fileName());
    ReaderSettings s;
    s.read(file); // missing
    EXPECT_EQ(s.pageColours(), PageColours::Day);
    const char binary[] = "page colours = night\r\n\0\0\xff\xfe binary";
    writeBytes(file, QByteArray(binary, sizeof(binary) - 1));
    s.setPageColours(PageColours::Sepia);
    s.read(file);
    EXPECT_EQ(s.pageColours(), PageColours::Day);
    // A directory in its place is no file either.
    const QString asDir = dir.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(asDir));
    s.read(asDir);
    EXPECT_EQ(s.pageColours(), PageColours::Day);
    // A file in another encoding still reads.
    writeBytes(file, utf16(QStringLiteral("page colours = night\r\n"), true, true));
    s.read(file);
    EXPECT_EQ(s.pageColours(), PageColours::Night);
}

TEST(ReaderSettings, DayIsThePagesUsualLook) {
    EXPECT_EQ(pagePaletteOf(PageColours::Day).paper, QColor(Qt::white));
    EXPECT_EQ(pagePaletteOf(PageColours::Day).ink, QColor(Qt::black));
    // Each choice is readable: ink and paper far apart.
    for (PageColours c : {PageColours::Day, PageColours::Sepia, PageColours::Night}) {
        const PagePalette p = pagePaletteOf(c);
        EXPECT_GT(std::abs(p.paper.lightness() - p.ink.lightness()), 120);
        EXPECT_EQ(pageColoursFromName(pageColoursName(c)), c);
    }
}
