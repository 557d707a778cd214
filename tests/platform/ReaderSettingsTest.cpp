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

TEST(ReaderSettings, PlacesAreKeptByAnyPathAndReadLeniently) {
    // Paths with blanks, "=", quotes and a "#" come back whole from the written lines.
    const QStringList books{QStringLiteral("/home/a b/War = Peace.txt"),
                            QStringLiteral("C:\\Books\\\"quoted\" = x.txt"),
                            QStringLiteral(" lead and trail "), QStringLiteral("#1.txt")};
    ReaderSettings s;
    s.setReopenWhereStopped(true);
    s.setKeepPlaceOnResize(true);
    s.setWebPageMarkup(true);
    for (qsizetype i = 0; i < books.size(); ++i) {
        s.setBookmarkPlace(books[i], {1000 + i, 50 + i});
        s.setStoppedPlace(books[i], 7 * i);
        s.setJoinLines(books[i], i % 2 == 0);
    }
    s.setBookmarkPlace(QStringLiteral("two\nlines.txt"), {5, 5}); // cannot stand on a line
    ReaderSettings back;
    back.parse(s.lines());
    EXPECT_TRUE(back.reopenWhereStopped());
    EXPECT_TRUE(back.keepPlaceOnResize());
    EXPECT_TRUE(back.webPageMarkup());
    EXPECT_FALSE(ReaderSettings().webPageMarkup());
    for (qsizetype i = 0; i < books.size(); ++i) {
        SCOPED_TRACE(books[i].toStdString());
        EXPECT_EQ(back.bookmarkPlace(books[i]), (BookmarkPlace{1000 + i, 50 + i}));
        EXPECT_EQ(back.stoppedPlace(books[i]), 7 * i);
        EXPECT_EQ(back.joinLines(books[i]), i % 2 == 0);
    }
    EXPECT_EQ(back.bookmarkPlace(QStringLiteral("two\nlines.txt")), std::nullopt);
    EXPECT_EQ(s.lines().size(), 5 + 2 * books.size() + books.size() / 2);

    struct Case {
        const char* name;
        QString line;
        std::optional<BookmarkPlace> bookmark;
        std::optional<qint64> stopped;
        bool joined = false;
    };
    const QString b = QStringLiteral("/b.txt");
    const Case cases[] = {
        {"as written", QStringLiteral("bookmark \"/b.txt\" = 250 90"), BookmarkPlace{250, 90}, {}},
        {"blanks and case",
         QStringLiteral("  BookMark   \"/b.txt\"=250   90 "),
         BookmarkPlace{250, 90},
         {}},
        {"stopped", QStringLiteral("stopped \"/b.txt\" = 12"), {}, 12},
        {"join lines on", QStringLiteral("Join Lines \"/b.txt\" = ON"), {}, {}, true},
        {"join lines with a number", QStringLiteral("join lines \"/b.txt\" = 1"), {}, {}},
        {"no quotes", QStringLiteral("bookmark /b.txt = 250 90"), {}, {}},
        {"one quote", QStringLiteral("bookmark \"/b.txt = 250 90"), {}, {}},
        {"a number short", QStringLiteral("bookmark \"/b.txt\" = 250"), {}, {}},
        {"a number too many", QStringLiteral("bookmark \"/b.txt\" = 250 90 3"), {}, {}},
        {"a word", QStringLiteral("bookmark \"/b.txt\" = 250 ninety"), {}, {}},
        {"negative", QStringLiteral("stopped \"/b.txt\" = -4"), {}, {}},
        {"no bookmark", QStringLiteral("bookmark \"/b.txt\" = 0 0"), {}, {}},
        {"unknown kind", QStringLiteral("bookmarks \"/b.txt\" = 250 90"), {}, {}},
        {"another book", QStringLiteral("bookmark \"/c.txt\" = 250 90"), {}, {}},
        {"the options stay off",
         QStringLiteral("reopen listed books where i stopped = yes"),
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderSettings r;
        r.parse({c.line, QStringLiteral("page colours = night")});
        EXPECT_EQ(r.bookmarkPlace(b), c.bookmark);
        EXPECT_EQ(r.stoppedPlace(b), c.stopped);
        EXPECT_EQ(r.joinLines(b), c.joined);
        EXPECT_EQ(r.pageColours(), PageColours::Night);
        EXPECT_FALSE(r.reopenWhereStopped());
    }
}
