/*
 * Checks how ReaderSettings turns lines of text into choices and back again, first with lists of
 * lines in memory and then with real files in temporary directories. parse and lines are the pair
 * that works in memory; read and write carry the same content through a file, write by way of a
 * scratch path. read answers true for a damaged file and false for a missing or sound one, and a
 * true answer is what leads on to keepDamagedFileAside. Several tests load into an object that
 * already holds other choices, because parse and read must both begin again from the defaults.
 */
#include "platform/ReaderSettings.h"
#include "platform/TextFile.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {
// Without the sepia set beforehand, a parse that left old values standing would still pass the
// cases that expect day, since a new object may already hold it.
PageColours coloursOf(const QStringList& lines) {
    ReaderSettings s;
    s.setPageColours(PageColours::Sepia); // parse starts from the defaults, not from this
    s.parse(lines);
    return s.pageColours();
}
} // namespace

// Nothing is reported for a line that cannot be used: the only trace is that the value stays what
// it was before that line. The table therefore checks the resulting colours and no error.
TEST(ReaderSettings, LinesAreReadLeniently) {
    struct Case {
        const char* name;
        QStringList lines;
        PageColours expected;
    };
    // Lines are taken in order and a valid value replaces the one before it, so night then sepia
    // gives sepia. An invalid value is skipped and does not reset anything, so night then 7 stays
    // night. Keys must match whole apart from case and blanks: "page colour" is not "page
    // colours".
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
    // Day comes last on purpose: the exact bytes compared after the loop are those of the last
    // write.
    for (PageColours c : {PageColours::Night, PageColours::Sepia, PageColours::Day}) {
        ReaderSettings s;
        s.setPageColours(c);
        // write returns an error text, so an empty string means success. Both paths lie in the
        // same directory.
        ASSERT_EQ(s.write(file, scratch), QString());
        ReaderSettings back;
        back.read(file);
        EXPECT_EQ(back.pageColours(), c);
        // The scratch file must be gone after each successful write, or the next pass would start
        // with a left-over one.
        EXPECT_FALSE(QFile::exists(scratch));
    }
    // The default value is written out too, not left out, and every line ends in CR LF, the last
    // one included.
    EXPECT_EQ(readBytes(file), QByteArray("# Folvane settings: one \"key = value\" a line\r\n"
                                          "page colours = day\r\n"));
}

TEST(ReaderSettings, MissingFileGivesTheDefaults) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(ReaderSettings::fileName());
    ReaderSettings s;
    // Set to something other than the default, so that the check after the failed read shows that
    // a missing file resets the object and does not leave it alone.
    s.setPageColours(PageColours::Sepia);
    EXPECT_FALSE(s.read(file)); // missing
    EXPECT_EQ(s.pageColours(), PageColours::Day);
    // A directory in its place is no file either, and nothing to set aside.
    const QString asDir = dir.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(asDir));
    EXPECT_FALSE(s.read(asDir));
    EXPECT_EQ(s.pageColours(), PageColours::Day);
    // A file in another encoding still reads, and is sound.
    writeBytes(file, utf16(QStringLiteral("page colours = night\r\n"), true, true));
    // In UTF-16 every second byte of this text is zero, so zero bytes alone must not make a file
    // count as damaged; the encoding has to be recognised first.
    EXPECT_FALSE(s.read(file));
    EXPECT_EQ(s.pageColours(), PageColours::Night);
}

// A damaged file gives every line that can still be read; a line with a zero byte is not
// one of them, and a line cut off at the size limit is not either.
TEST(ReaderSettings, DamagedFileGivesWhatCanStillBeRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(ReaderSettings::fileName());
    // The path is in UTF-8 here, while the next constant spells its path in Windows-1252. Cases
    // that join the two need each line decoded by itself: one decoding for the whole file would
    // garble one of the paths, and its place would not be found.
    const QByteArray good = "page colours = night\r\nbookmark \"/b/\xc3\xa9t\xc3\xa9.txt\" = 5 7\n";
    const QByteArray stopped = "stopped \"/b/caf\xe9.txt\" = 9\r\n";    // in Windows-1252
    // The line goes on with "3456" past the limit in the case that uses it. If the cut line were
    // accepted, the place would come back as 12, though the file says 123456.
    const QByteArray cutLine = "\nstopped \"/b/caf\xc3\xa9.txt\" = 12"; // ends at the limit
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 size;                 // grown to this size with zero bytes, when above 0
        std::optional<qint64> place; // the stopped place read
    };
    // In the first case the zero byte stands inside "day". If it were merely dropped, the line
    // would read "page colours = day" and replace the night of the good line before it. The
    // explicit lengths 21 and 10 are needed because a C string would end at its first zero.
    const Case cases[] = {
        {"one zero byte", good + QByteArray("page colours = d\0ay\r\n", 21) + stopped, 0, 9},
        {"binary data between", QByteArray("\x89PNG\0\x01\x02\xff\r\n", 10) + good, 0, {}},
        {"over 64 MB", good + stopped, MaxTextFileBytes + 1, 9},
        {"cut at 64 MB",
         good + QByteArray(MaxTextFileBytes - good.size() - cutLine.size(), 'x') + cutLine +
             "3456\r\n",
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file, c.bytes);
        // Growing the file by resize fills it with zero bytes up to one byte over the limit,
        // without building a second huge array in memory. The good lines all lie before the
        // filling.
        if (c.size > 0) {
            ASSERT_TRUE(QFile(file).resize(c.size));
        }
        ReaderSettings s;
        // True means damaged, not failed: the values checked below were still taken from the file.
        EXPECT_TRUE(s.read(file));
        EXPECT_EQ(s.pageColours(), PageColours::Night);
        EXPECT_EQ(s.bookmarkPlace(QString::fromUtf8("/b/\xc3\xa9t\xc3\xa9.txt")),
                  (BookmarkPlace{5, 7}));
        EXPECT_EQ(s.stoppedPlace(QString::fromUtf8("/b/caf\xc3\xa9.txt")), c.place);
    }
}

// A damaged file is set aside under the first free name, never over an earlier one, and the
// settings read from it are written afresh. When it cannot be set aside, nothing is written.
TEST(ReaderSettings, DamagedFileIsKeptAside) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(ReaderSettings::fileName());
    const QString scratch = dir.filePath(QStringLiteral("temp.tmp"));
    const QByteArray damaged("page colours = sepia\r\n\0", 23);
    // The second pass finds the first name taken by the first pass and has to move on to "-2";
    // there is no "-1".
    for (const char* kept : {"Folvane.ini.damaged", "Folvane.ini.damaged-2"}) {
        SCOPED_TRACE(kept);
        // Needed in each pass, because the pass before has left a sound file in this place.
        writeBytes(file, damaged);
        ReaderSettings s;
        ASSERT_TRUE(s.read(file));
        // Starts as the opposite of the expected answer, so that the check proves the call has set
        // it. The refusal further down starts from true for the same reason.
        bool saved = false;
        EXPECT_EQ(s.keepDamagedFileAside(file, scratch, &saved),
                  QStringLiteral("The settings file Folvane.ini was damaged. It is kept as ") +
                      QLatin1String(kept) +
                      QStringLiteral(", and the settings that could still be read from it are "
                                     "kept."));
        EXPECT_TRUE(saved);
        EXPECT_EQ(readBytes(dir.filePath(QLatin1String(kept))), damaged);
        ReaderSettings back;
        EXPECT_FALSE(back.read(file)); // sound now
        EXPECT_EQ(back.pageColours(), PageColours::Sepia);
    }
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("Folvane.ini.damaged"))), damaged);

    // Every name taken (a link to nothing counts as taken): the file stays where it is.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")),
                            dir.filePath(QStringLiteral("Folvane.ini.damaged-3"))));
    // With the plain name, "-2" and the link at "-3", this takes every name up to "-1000". The
    // refusal that follows shows that no higher number is tried, so a change to that limit must
    // change this loop as well.
    for (int n = 4; n <= 1000; ++n)
        writeBytes(dir.filePath(QStringLiteral("Folvane.ini.damaged-%1").arg(n)), "earlier");
    writeBytes(file, damaged);
    ReaderSettings s;
    ASSERT_TRUE(s.read(file));
    bool saved = true;
    // The message for a refusal gives the whole path in the form of the platform, whereas the one
    // for success gives file names only. The reason after the colon is not compared.
    EXPECT_TRUE(s.keepDamagedFileAside(file, scratch, &saved)
                    .startsWith(QStringLiteral("The settings file ") +
                                QDir::toNativeSeparators(file) +
                                QStringLiteral(" is damaged, and it could not be set aside: ")));
    EXPECT_FALSE(saved);
    EXPECT_EQ(readBytes(file), damaged);
    // exists follows a link, so this would be true if the damaged file had been put in place of
    // the link or written through it to "nowhere".
    EXPECT_FALSE(QFileInfo(dir.filePath(QStringLiteral("Folvane.ini.damaged-3"))).exists());
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("Folvane.ini.damaged-1000"))), "earlier");
}

// Besides the fixed colours of day, this holds rules that any new palette added to the list has to
// meet.
TEST(ReaderSettings, DayIsThePagesUsualLook) {
    EXPECT_EQ(pagePaletteOf(PageColours::Day).paper, QColor(Qt::white));
    EXPECT_EQ(pagePaletteOf(PageColours::Day).ink, QColor(Qt::black));
    // Each choice is readable: ink and paper far apart.
    for (PageColours c : {PageColours::Day, PageColours::Sepia, PageColours::Night}) {
        const PagePalette p = pagePaletteOf(c);
        // Lightness runs from 0 to 255, so ink and paper have to differ by nearly half the scale.
        // The difference is taken without its sign because night may have the lighter ink.
        EXPECT_GT(std::abs(p.paper.lightness() - p.ink.lightness()), 120);
        EXPECT_EQ(pageColoursFromName(pageColoursName(c)), c);
        // The mark stands out on the slider.
        EXPECT_GT(std::abs(p.slider.lightness() - p.mark.lightness()), 60);
        // Day keeps the desktop's window; the others give the window a colour of their own
        // that the text on it is readable against.
        EXPECT_EQ(p.frame.isValid(), c != PageColours::Day);
        // An invalid colour stands for "leave the window as the desktop has it", so there is no
        // lightness to compare for day.
        if (p.frame.isValid()) {
            EXPECT_GT(std::abs(p.frame.lightness() - p.frameText.lightness()), 120);
        }
    }
    EXPECT_EQ(pagePaletteOf(PageColours::Day).slider, QColor(128, 128, 128));
}

TEST(ReaderSettings, PlacesAreKeptByAnyPathAndReadLeniently) {
    // Paths with blanks, "=", quotes and a "#" come back whole from the written lines.
    const QStringList books{QStringLiteral("/home/a b/War = Peace.txt"),
                            QStringLiteral("C:\\Books\\\"quoted\" = x.txt"),
                            QStringLiteral(" lead and trail "), QStringLiteral("#1.txt")};
    // The three options are switched on because options left at their defaults are not written;
    // the line count below relies on it.
    ReaderSettings s;
    s.setReopenWhereStopped(true);
    s.setKeepPlaceOnResize(true);
    s.setWebPageMarkup(true);
    for (qsizetype i = 0; i < books.size(); ++i) {
        s.setBookmarkPlace(books[i], {1000 + i, 50 + i});
        // The first book gets place 0, which must come back as 0 and not as "no place". A bookmark
        // differs: "0 0" is read as none.
        s.setStoppedPlace(books[i], 7 * i);
        s.setJoinLines(books[i], i % 2 == 0);
        // This choice has three states: off, on and never chosen. Book 0 gets off, book 1 gets on,
        // and books 2 and 3 must come back without a value.
        if (i < 2) s.setOwnLook(books[i], i == 1); // chosen off for one, on for another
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
        EXPECT_EQ(back.ownLook(books[i]), i < 2 ? std::optional<bool>(i == 1) : std::nullopt);
    }
    EXPECT_EQ(back.bookmarkPlace(QStringLiteral("two\nlines.txt")), std::nullopt);
    // With four books this is 5 + 8 + 2 + 2 = 17: the comment, the colours and three options; a
    // bookmark and a stopped place for each book; joined lines for books 0 and 2 only, as off is
    // not written; and own look for books 0 and 1, where off is written. The path with a line
    // break adds none.
    EXPECT_EQ(s.lines().size(), 5 + 2 * books.size() + books.size() / 2 + 2);

    struct Case {
        const char* name;
        QString line;
        std::optional<BookmarkPlace> bookmark;
        std::optional<qint64> stopped;
        bool joined = false;
        // A value of false is an explicit "off" in the file; nullopt means that the line was not
        // accepted or was about something else.
        std::optional<bool> ownLook = std::nullopt;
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
        {"own look off", QStringLiteral("Own Look \"/b.txt\" = off"), {}, {}, false, false},
        {"own look on", QStringLiteral("own look \"/b.txt\" = on"), {}, {}, false, true},
        {"own look with a word", QStringLiteral("own look \"/b.txt\" = yes"), {}, {}},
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
        // The second line is a control: night must arrive whatever the first line holds, so a bad
        // line can neither stop the parse nor spoil its neighbour.
        r.parse({c.line, QStringLiteral("page colours = night")});
        EXPECT_EQ(r.bookmarkPlace(b), c.bookmark);
        EXPECT_EQ(r.stoppedPlace(b), c.stopped);
        EXPECT_EQ(r.joinLines(b), c.joined);
        EXPECT_EQ(r.ownLook(b), c.ownLook);
        EXPECT_EQ(r.pageColours(), PageColours::Night);
        // Switches accept "on" here, not "yes", which is what the last case tries.
        EXPECT_FALSE(r.reopenWhereStopped());
    }
}

// The typography choices are off (narrow) by default and written only once chosen; each comes
// back from the file, and a value that makes no sense leaves it at its default.
TEST(ReaderSettings, TypographyChoicesRoundTripAndDefaultOff) {
    // Every default has to be checked before the round trip, since an option that was already on
    // would make the later checks prove nothing.
    ReaderSettings defaults;
    EXPECT_FALSE(defaults.justifyLines());
    EXPECT_FALSE(defaults.noBlankLineOnTop());
    EXPECT_FALSE(defaults.keepHeadingsWithText());
    EXPECT_FALSE(defaults.hyphenate());
    EXPECT_EQ(defaults.pageMargins(), PageMargins::Narrow);
    EXPECT_EQ(defaults.lines().size(), 2); // the comment and the page colours only
    EXPECT_EQ(pageMarginPixels(PageMargins::Narrow), 0);
    EXPECT_LT(pageMarginPixels(PageMargins::Medium), pageMarginPixels(PageMargins::Wide));

    ReaderSettings s;
    s.setJustifyLines(true);
    s.setNoBlankLineOnTop(true);
    s.setKeepHeadingsWithText(true);
    s.setHyphenate(true);
    s.setPageMargins(PageMargins::Wide);
    const QStringList lines = s.lines();
    // The keys are compared exactly as written, capitals included, although reading ignores case;
    // files already on disk depend on these words.
    for (const char* line :
         {"Justify lines = on", "No blank line at the top of a page = on",
          "Keep headings with their text = on", "Hyphenate = on", "Page margins = wide"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    ReaderSettings back;
    back.parse(lines);
    EXPECT_TRUE(back.justifyLines());
    EXPECT_TRUE(back.noBlankLineOnTop());
    EXPECT_TRUE(back.keepHeadingsWithText());
    EXPECT_TRUE(back.hyphenate());
    EXPECT_EQ(back.pageMargins(), PageMargins::Wide);

    // The object still holds everything switched on from the parse before, so the two false
    // results show both that it was reset and that "yes" and "maybe" are refused. The margins go
    // from the refused "huge" to the later valid "Medium", in spite of its different case and
    // missing blanks.
    back.parse({QStringLiteral("page margins = huge"), QStringLiteral("justify lines = yes"),
                QStringLiteral("PAGE MARGINS=Medium"), QStringLiteral("hyphenate = maybe")});
    EXPECT_FALSE(back.justifyLines());
    EXPECT_FALSE(back.hyphenate());
    EXPECT_EQ(back.pageMargins(), PageMargins::Medium);
}
