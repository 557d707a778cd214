/*
 * Checks how Book.prf and the per-book BK files are parsed, changed and written back. The first
 * groups call functions that turn one list of lines into another, so a table of before and after
 * lists is enough; the later groups run the same rules through real files in a temporary directory
 * and compare bytes. Functions that write return an error text, and an empty string means success.
 * Each disk test builds its own ProgramDir, so no state passes from one test to the next. Within
 * one test the steps do build on each other, because a later call reads what an earlier one wrote.
 */
#include "shelf/PrefFiles.h"
#include "support/TestFiles.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Takes the literal as UTF-8, so that expected texts with accents or curly quotes compare as
// characters and not as bytes.
QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Builds a file's content as a list with one string per line and no line ends; the CR LF pairs
// appear only in the tests that compare bytes.
QStringList L(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* l : lines)
        out.append(S(l));
    return out;
}

// The arguments follow the order of an entry line, which is path, file name, title. BookEntry
// itself is filled as path, title, file name, so the last two are swapped here; a direct brace
// initialisation must use the struct's order.
BookEntry entry(const char* path, const char* pref, const char* title) {
    return BookEntry{S(path), S(title), S(pref)};
}

// FOLVANE_TEST_DATA has to expand to a string literal, because it is joined to the next literal at
// compile time.
QString fixture(const char* name) {
    return QStringLiteral(FOLVANE_TEST_DATA "/shelf/") + QString::fromUtf8(name);
}

// A program directory inside a temporary folder, with fixtures copied in under given names.
struct ProgramDir {
    // Must stay the first member: members are initialised in the order of declaration, and the
    // paths below are built from this one. Its destructor removes the folder with everything a
    // test put there.
    QTemporaryDir tmp;
    // Runs as an initialiser so that the directory exists before any test body uses it. The extra
    // level below the temporary folder also keeps a name such as ../Book.prf inside that folder.
    bool made = QDir(tmp.path()).mkdir(QStringLiteral("prog"));
    // Ends in a slash, because file names are appended to it directly, here and in the tests.
    QString dir = tmp.path() + QStringLiteral("/prog/");
    QString pref = dir + QStringLiteral("Book.prf");
    // Only the path is set here. Several tests check that no file is left under it after a call,
    // whether the call succeeded or failed.
    QString temp = dir + QStringLiteral("temp.tmp");
    // A failed ASSERT_TRUE returns from this function only; the calling test is marked as failed
    // but goes on with its next line.
    void copy(const char* fixtureName, const QString& as) {
        // QFile::copy does not overwrite, so an earlier file of that name has to go first. This
        // lets one test load several fixtures as Book.prf in turn.
        QFile::remove(dir + as);
        ASSERT_TRUE(QFile::copy(fixture(fixtureName), dir + as)) << fixtureName;
        // QFile::copy also copies the permissions. If the fixtures are checked out read-only, the
        // copy would be too, and the rewrites would be refused.
        QFile::setPermissions(dir + as, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QStringList lines(const QString& path) const { return readLines(path).lines; }
};

// Compares the entries in order. The size check comes first and leaves the helper on a mismatch,
// so the loop cannot index past the end of the shorter list.
void expectSameEntries(const std::vector<BookEntry>& got, const std::vector<BookEntry>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].BookPath, want[i].BookPath) << i;
        EXPECT_EQ(got[i].BookPrefName, want[i].BookPrefName) << i;
        EXPECT_EQ(got[i].BookTitle, want[i].BookTitle) << i;
    }
}

} // namespace

// ---- Line rules ---------------------------------------------------------------------------

TEST(PrefLines, MarkersMatchInAnyLetterCaseButUntrimmed) {
    // Case is ignored, but one blank before or after the text, or a missing colon, makes the line
    // an ordinary one. This matters because everything that reads or changes the list decides by
    // this match where the list starts and ends.
    struct Case {
        const char* line;
        bool matches;
    } cases[] = {{"Books in list:", true},
                 {"BOOKS IN LIST:", true},
                 {"books in list:", true},
                 {"Books in list: ", false},
                 {" Books in list:", false},
                 {"Books in list", false},
                 {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(matchesMarker(S(c.line), BooksInListMarker), c.matches) << c.line;
    EXPECT_TRUE(matchesMarker(S("end of book list."), EndOfBookListMarker));
    EXPECT_TRUE(matchesMarker(S("NOTES END:"), NotesEndMarker));
}

// Only the first equals sign splits the line, so "Title = a = b " gives "a = b". A line without
// one is taken whole and trimmed, which means an empty result stands for an empty value and not
// for a missing equals sign.
TEST(PrefLines, ValueIsTheTrimmedTextAfterTheFirstEquals) {
    struct Case {
        const char* line;
        const char* value;
    } cases[] = {{"Font = Times New Roman", "Times New Roman"},
                 {"Font size =8.25", "8.25"},
                 {"Bookmark = 0", "0"},
                 {"Title = a = b ", "a = b"},
                 {"  no equals here  ", "no equals here"},
                 {"Author = ", ""},
                 {"=", ""},
                 {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(valueOfLine(S(c.line)), S(c.value)) << c.line;
}

// Writing joins the three fields with the separator and adds no blanks; reading trims each field.
// A title with outer blanks therefore keeps them in the file but loses them in the parsed entry.
TEST(PrefLines, EntryLinesAreWrittenUntrimmedAndReadTrimmed) {
    EXPECT_EQ(formatEntryLine(entry("C:\\Texts\\story.txt", "BK0.PRF", "A Story")),
              S("C:\\Texts\\story.txt-792ff-BK0.PRF-792ff-A Story"));
    EXPECT_EQ(formatEntryLine(entry("/b/x.txt", "BK1.PRF", "  spaced  ")),
              S("/b/x.txt-792ff-BK1.PRF-792ff-  spaced  "));

    // The three texts are compared only where isEntry is true; the refused lines leave them empty.
    // In the overlap case the first separator takes the hyphen before BK4's 792ff, so the search
    // goes on at "792ff-BK4.PRF-792ff-T" and the next full separator is the one after PRF.
    struct Case {
        const char* line;
        bool isEntry;
        const char* path;
        const char* pref;
        const char* title;
    } cases[] = {
        {"C:\\Texts\\story.txt-792ff-BK0.PRF-792ff-A Story", true, "C:\\Texts\\story.txt",
         "BK0.PRF", "A Story"},
        {" /b/x.txt -792ff- BK1.PRF -792ff-  spaced  ", true, "/b/x.txt", "BK1.PRF", "spaced"},
        // A title may hold the separator; path and file name come from the first two.
        {"/b/y.txt-792ff-BK2.PRF-792ff-Part -792ff- Two", true, "/b/y.txt", "BK2.PRF",
         "Part -792ff- Two"},
        {"/b/z.txt-792ff-BK3.PRF-792ff-", true, "/b/z.txt", "BK3.PRF", ""},
        // The second separator never overlaps the first.
        {"a-792ff-792ff-BK4.PRF-792ff-T", true, "a", "792ff-BK4.PRF", "T"},
        {"/b/only-one.txt-792ff-BK5.PRF", false, "", "", ""},
        {"no separator at all", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<BookEntry> e = parseEntryLine(S(c.line));
        // Stops the test on a mismatch, so that the dereferences below are reached only with a
        // value present.
        ASSERT_EQ(e.has_value(), c.isEntry) << c.line;
        if (!e) continue;
        EXPECT_EQ(e->BookPath, S(c.path)) << c.line;
        EXPECT_EQ(e->BookPrefName, S(c.pref)) << c.line;
        EXPECT_EQ(e->BookTitle, S(c.title)) << c.line;
    }
}

// An empty result means the path can be listed. The refused ones would come back changed: a
// separator would split the path early, a line break would cut the entry in two, and outer blanks
// would be trimmed away. The name a-792ff.txt passes, because the separator needs its closing
// hyphen as well.
TEST(PrefLines, PathsThatCannotBeReadBackAreRefused) {
    EXPECT_TRUE(unlistablePathReason(S("/home/u/books/story.txt")).isEmpty());
    EXPECT_TRUE(unlistablePathReason(S("C:\\Texts\\a-792ff.txt")).isEmpty());
    const char* refused[] = {"/home/u/a-792ff-b.txt", "/home/u/a\nb.txt", "/home/u/a\rb.txt",
                             "/home/u/trailing.txt ", " /leading.txt",    ""};
    for (const char* p : refused)
        EXPECT_FALSE(unlistablePathReason(S(p)).isEmpty()) << p;
    // The message has to name the separator, so that the reader can see which part of the path is
    // the obstacle.
    EXPECT_TRUE(unlistablePathReason(S("/x-792ff-y")).contains(S("-792ff-")));
}

// ---- Font lines ---------------------------------------------------------------------------

TEST(PrefFont, SizeTextIsTheShortestSinglePrecisionText) {
    // 10.3f has no exact binary value; printed with double precision it would show as
    // 10.3000001907 and more. The text must be the shortest one that still reads back to the same
    // float, which the second check in the loop confirms.
    struct Case {
        float size;
        const char* text;
    } cases[] = {{8.25f, "8.25"}, {10.0f, "10"}, {12.5f, "12.5"}, {10.3f, "10.3"},
                 {9.75f, "9.75"}, {72.0f, "72"}, {0.1f, "0.1"}};
    for (const Case& c : cases) {
        EXPECT_EQ(fontSizeText(c.size), S(c.text)) << c.text;
        EXPECT_EQ(parseFontSize(S(c.text)), c.size) << c.text;
    }
    // A decimal comma and outer blanks are accepted on reading, although writing uses a point.
    // Text after the number, as in 12pt, makes the whole value unusable, and inf is refused
    // although it is a valid floating-point text.
    EXPECT_EQ(parseFontSize(S(" 8,25 ")), 8.25f);
    EXPECT_FALSE(parseFontSize(S("Default")));
    EXPECT_FALSE(parseFontSize(S("")));
    EXPECT_FALSE(parseFontSize(S("12pt")));
    EXPECT_FALSE(parseFontSize(S("inf")));
}

// A font needs both a name and a size: if either is missing, is Default in any letter case, or is
// no sensible size, the result is empty and not a half-filled setting. The sizes 0.4, -3 and 99999
// are numbers but still refused.
TEST(PrefFont, FontLinesGiveAFontOnlyWhenUsable) {
    struct Case {
        QStringList lines;
        bool usable;
        const char* name;
        float size;
    } cases[] = {
        {L({"Font = Times New Roman", "Font size =12", "Books in list:"}), true, "Times New Roman",
         12.0f},
        {L({"Font = MS Sans Serif", "Font size = 8.25"}), true, "MS Sans Serif", 8.25f},
        {L({"Font = Arial", "Font size =10,5"}), true, "Arial", 10.5f},
        // Written by the bookshelf when it found no Book.prf.
        {L({"Font = Default", "Font size = Default", "Books in list:", "End of book list."}), false,
         "", 0},
        {L({"Font = default", "Font size =12"}), false, "", 0},
        {L({"Font = Arial", "Font size = Default"}), false, "", 0},
        {L({"Font = Arial", "Font size = twelve"}), false, "", 0},
        {L({"Font = Arial", "Font size =0.4"}), false, "", 0},
        {L({"Font = Arial", "Font size =-3"}), false, "", 0},
        {L({"Font = Arial", "Font size =99999"}), false, "", 0},
        // Beyond every whole number, either way.
        {L({"Font = Arial", "Font size =99999999999999999999"}), false, "", 0},
        {L({"Font = Arial", "Font size =1e20"}), false, "", 0},
        {L({"Font = Arial", "Font size =-1e20"}), false, "", 0},
        {L({"Font = Arial", "Font size =3.4e38"}), false, "", 0},
        {L({"Font = ", "Font size =12"}), false, "", 0},
        {L({"Font = Arial"}), false, "", 0},
        {L({}), false, "", 0},
        {L({"Books in list:", "End of book list."}), false, "", 0},
        {L({"Font = Arial", "Books in list:"}), false, "", 0},
    };
    for (const Case& c : cases) {
        // The huge sizes matter for the order of checks inside this call: converting a float
        // beyond the integer range to an integer is undefined in C++, so the range has to be
        // tested before any such conversion.
        const std::optional<FontSetting> f = fontOfPrefLines(c.lines);
        ASSERT_EQ(f.has_value(), c.usable) << c.lines.join(QLatin1Char('|')).toStdString();
        if (!f) continue;
        EXPECT_EQ(f->name, S(c.name));
        EXPECT_EQ(f->size, c.size);
    }
}

TEST(PrefFont, FontSaveReplacesTheFirstTwoLinesAndNeverAMarker) {
    const FontSetting font{S("Arial"), 10.5f};
    struct Case {
        QStringList before;
        QStringList after;
    } cases[] = {
        {L({"Font = Default", "Font size = Default", "kept", "Books in list:", "a-792ff-B-792ff-t",
            "End of book list."}),
         L({"Font = Arial", "Font size =10.5", "kept", "Books in list:", "a-792ff-B-792ff-t",
            "End of book list."})},
        {L({}), L({"Font = Arial", "Font size =10.5"})},
        {L({"Font = Times"}), L({"Font = Arial", "Font size =10.5"})},
        // Damaged files whose markers sit in line 1 or 2: the markers stay.
        {L({"Books in list:"}), L({"Font = Arial", "Font size =10.5", "Books in list:"})},
        {L({"Books in list:", "End of book list."}),
         L({"Font = Arial", "Font size =10.5", "Books in list:", "End of book list."})},
        {L({"Font = Times", "BOOKS IN LIST:", "End of book list."}),
         L({"Font = Arial", "Font size =10.5", "BOOKS IN LIST:", "End of book list."})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withFontLines(c.before, font), c.after)
            << c.before.join(QLatin1Char('|')).toStdString();
}

// ---- Reading list -------------------------------------------------------------------------

TEST(PrefList, EntriesAreTheLinesBetweenTheMarkers) {
    // The first "Books in list: " ends in a blank and is no marker, so BK9 lies outside the list.
    // The list begins at the lower-case marker, passes over the damaged and the empty line, keeps
    // the separator inside the second title, and stops at the capital end line before BK7.
    const QStringList lines =
        L({"Font = Arial", "Font size =10", "Books in list: ", "x-792ff-BK9.PRF-792ff-Not yet",
           "books in list:", "/b/a.txt-792ff-BK0.PRF-792ff-A", "damaged line", "",
           "/b/b.txt-792ff-BK1.PRF-792ff-B -792ff- C", "END OF BOOK LIST.",
           "/b/after.txt-792ff-BK7.PRF-792ff-After"});
    expectSameEntries(entriesOfPrefLines(lines), {entry("/b/a.txt", "BK0.PRF", "A"),
                                                  entry("/b/b.txt", "BK1.PRF", "B -792ff- C")});

    // No begin marker: no list. No end marker: the list runs to the end of the file.
    EXPECT_TRUE(entriesOfPrefLines(L({"Font = A", "Font size =1", "a-792ff-B-792ff-t"})).empty());
    expectSameEntries(entriesOfPrefLines(L({"Books in list:", "a-792ff-B-792ff-t"})),
                      {entry("a", "B", "t")});
}

TEST(PrefList, TheListHasNoFixedSize) {
    QStringList lines = L({"Font = A", "Font size =8", "Books in list:"});
    // The numbers run from 0 to 10004, so the last file name is BK10004.PRF. The braces fill
    // BookEntry directly and so give the title before the file name.
    for (int i = 0; i < 10005; ++i)
        lines.append(
            formatEntryLine({QStringLiteral("/b/%1.txt").arg(i), QStringLiteral("T%1").arg(i),
                             QStringLiteral("BK%1.PRF").arg(i)}));
    lines.append(EndOfBookListMarker);
    const std::vector<BookEntry> e = entriesOfPrefLines(lines);
    ASSERT_EQ(e.size(), 10005u);
    EXPECT_EQ(e.back().BookPrefName, S("BK10004.PRF"));
    // Rewriting with the entries just read must give back the same lines, so a load followed by a
    // save changes nothing in a well-formed file.
    EXPECT_EQ(withBookList(lines, e), lines);
}

// The entries passed in are the complete new list: a line that parses as an entry and is not among
// them is dropped, as BK1 and BK2 are here. Lines of the list that do not parse are kept and
// placed after the entries, before the end line. The end line is written anew in its standard
// spelling.
TEST(PrefList, FullRewriteKeepsEveryLineThatIsNoEntry) {
    const std::vector<BookEntry> one = {entry("/b/a.txt", "BK0.PRF", "A")};
    struct Case {
        QStringList before;
        std::vector<BookEntry> entries;
        QStringList after;
    } cases[] = {
        {L({"Font = A", "Font size =8", "mine", "Books in list:", "/b/a.txt-792ff-BK0.PRF-792ff-A",
            "/b/b.txt-792ff-BK1.PRF-792ff-B", "end of book list."}),
         one,
         L({"Font = A", "Font size =8", "mine", "Books in list:", "/b/a.txt-792ff-BK0.PRF-792ff-A",
            "End of book list."})},
        // The last entry unlisted: the end line follows the marker directly.
        {L({"Font = A", "Font size =8", "Books in list:", "/b/a.txt-792ff-BK0.PRF-792ff-A",
            "End of book list."}),
         {},
         L({"Font = A", "Font size =8", "Books in list:", "End of book list."})},
        // Damaged lines of the list and lines after its end stay in the file.
        {L({"Font = A", "Font size =8", "Books in list:", "damaged",
            "/b/a.txt-792ff-BK0.PRF-792ff-A", "/b/c.txt-792ff-BK2.PRF-792ff-C", "End of book list.",
            "trailing"}),
         one,
         L({"Font = A", "Font size =8", "Books in list:", "/b/a.txt-792ff-BK0.PRF-792ff-A",
            "damaged", "End of book list.", "trailing"})},
        // No end marker: it is written.
        {L({"Font = A", "Font size =8", "Books in list:", "/b/a.txt-792ff-BK0.PRF-792ff-A",
            "/b/c.txt-792ff-BK2.PRF-792ff-C"}),
         one,
         L({"Font = A", "Font size =8", "Books in list:", "/b/a.txt-792ff-BK0.PRF-792ff-A",
            "End of book list."})},
        // No begin marker: every line stays and the list is appended.
        {L({"Font = A", "Font size =8", "notes of mine"}), one,
         L({"Font = A", "Font size =8", "notes of mine",
            "Books in list:", "/b/a.txt-792ff-BK0.PRF-792ff-A", "End of book list."})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withBookList(c.before, c.entries), c.after)
            << c.before.join(QLatin1Char('|')).toStdString();
}

// Unlike the full rewrite, an insertion leaves the existing lines as they are, so "end of book
// list." stays in lower case and a damaged line keeps its place. The new title keeps its outer
// blanks. Missing markers are added around the new entry.
TEST(PrefList, InsertionGoesBeforeTheEndLineAndKeepsItsCase) {
    const BookEntry e = entry("/b/new.txt", "BK3.PRF", " New ");
    struct Case {
        QStringList before;
        QStringList after;
    } cases[] = {
        {L({"Font = A", "Font size =8", "mine", "BOOKS IN LIST:", "/b/a.txt-792ff-BK0.PRF-792ff-A",
            "damaged", "end of book list."}),
         L({"Font = A", "Font size =8", "mine", "BOOKS IN LIST:", "/b/a.txt-792ff-BK0.PRF-792ff-A",
            "damaged", "/b/new.txt-792ff-BK3.PRF-792ff- New ", "end of book list."})},
        {L({"Font = A", "Font size =8", "Books in list:", "End of book list.", "after"}),
         L({"Font = A", "Font size =8", "Books in list:", "/b/new.txt-792ff-BK3.PRF-792ff- New ",
            "End of book list.", "after"})},
        {L({"Font = A", "Font size =8", "Books in list:", "/b/a.txt-792ff-BK0.PRF-792ff-A"}),
         L({"Font = A", "Font size =8", "Books in list:", "/b/a.txt-792ff-BK0.PRF-792ff-A",
            "/b/new.txt-792ff-BK3.PRF-792ff- New ", "End of book list."})},
        {L({"Font = A", "Font size =8"}),
         L({"Font = A", "Font size =8", "Books in list:", "/b/new.txt-792ff-BK3.PRF-792ff- New ",
            "End of book list."})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withEntryInserted(c.before, e), c.after)
            << c.before.join(QLatin1Char('|')).toStdString();
}

TEST(PrefList, ReplacementFindsTheEntryByItsOwnFileName) {
    // BK1.PRF is part of BK11.PRF and of a path: only the entry whose file name is BK1.PRF
    // is replaced.
    const QStringList before =
        L({"Font = A", "Font size =8", "Books in list:", "/b/BK1.PRF.txt-792ff-BK0.PRF-792ff-Zero",
           "/b/eleven.txt-792ff-BK11.PRF-792ff-Eleven", "/b/one.txt-792ff-bk1.prf-792ff-One",
           "End of book list.", "after"});
    // Set in both directions: the later calls reuse the variable after it was true and expect it
    // to go back to false when no entry matches.
    bool found = false;
    const QStringList after =
        withEntryReplaced(before, entry("/b/one.txt", "BK1.PRF", "New Title"), &found);
    EXPECT_TRUE(found);
    QStringList want = before;
    // Index 5 is the bk1.prf line. The file name matches without regard to case, and the new line
    // carries the name as the caller spelled it.
    want[5] = S("/b/one.txt-792ff-BK1.PRF-792ff-New Title");
    EXPECT_EQ(after, want);

    EXPECT_EQ(withEntryReplaced(before, entry("/b/x.txt", "BK5.PRF", "X"), &found), before);
    EXPECT_FALSE(found);
    // Without a begin marker there is no list, so a line that merely looks like the wanted entry
    // is not touched.
    EXPECT_EQ(withEntryReplaced(L({"Font = A", "x-792ff-BK5.PRF-792ff-X"}),
                                entry("/b/x.txt", "BK5.PRF", "X"), &found),
              L({"Font = A", "x-792ff-BK5.PRF-792ff-X"}));
    EXPECT_FALSE(found);
}

// ---- Book.prf on disk ---------------------------------------------------------------------

TEST(PrefFile, ListLoadCreatesAMissingOrEmptyFile) {
    // Loading has a side effect: when Book.prf is missing or has no bytes, the four default lines
    // are written, so later steps find both markers in place.
    ProgramDir p;
    const QByteArray defaults =
        "Font = Default\r\nFont size = Default\r\nBooks in list:\r\nEnd of book list.\r\n";
    BookListLoad load = LoadBookList(p.pref, p.temp);
    EXPECT_TRUE(load.error.isEmpty());
    EXPECT_TRUE(load.entries.empty());
    EXPECT_EQ(readBytes(p.pref), defaults);
    // The temporary file is gone after a successful write as well.
    EXPECT_FALSE(QFileInfo::exists(p.temp));

    // A file of zero bytes counts as missing and gets the same defaults.
    writeBytes(p.pref, "");
    load = LoadBookList(p.pref, p.temp);
    EXPECT_EQ(readBytes(p.pref), defaults);

    // A file that is present but cannot be read is reported and left alone.
    ProgramDir q;
    // A directory under the name Book.prf exists but cannot be read as a file, which separates
    // "missing" from "present but unreadable".
    QDir(q.dir).mkdir(QStringLiteral("Book.prf"));
    load = LoadBookList(q.pref, q.temp);
    EXPECT_FALSE(load.error.isEmpty());
    EXPECT_TRUE(QFileInfo(q.pref).isDir());
}

TEST(PrefFile, DamagedListsLoadWhatTheyCanAndKeepEveryLine) {
    ProgramDir p;
    p.copy("no_end_marker.prf", QStringLiteral("Book.prf"));
    BookListLoad load = LoadBookList(p.pref, p.temp);
    // The line between or around the entries that lost its separators gives no entry and no
    // failure; the load returns what can still be parsed.
    expectSameEntries(load.entries, {entry("/books/one.txt", "BK0.PRF", "One"),
                                     entry("/books/two.txt", "BK1.PRF", "Two")});
    // Unlisting "One": the damaged line stays, the end line is written.
    ASSERT_EQ(SaveBookList(p.pref, p.temp, {entry("/books/two.txt", "BK1.PRF", "Two")}), QString());
    // The kept damaged line now follows the entries, because a full rewrite puts the given entries
    // first.
    EXPECT_EQ(readBytes(p.pref), QByteArray("Font = Times New Roman\r\nFont size =12\r\n"
                                            "Books in list:\r\n"
                                            "/books/two.txt-792ff-BK1.PRF-792ff-Two\r\n"
                                            "this line lost its separators\r\n"
                                            "End of book list.\r\n"));

    p.copy("no_list_markers.prf", QStringLiteral("Book.prf"));
    // An empty list is the right answer for a file that has text but no begin marker; the
    // insertion below then appends both markers and leaves the hand-written line above them.
    EXPECT_TRUE(LoadBookList(p.pref, p.temp).entries.empty());
    ASSERT_EQ(InsertBookEntry(p.pref, p.temp, entry("/b/n.txt", "BK0.PRF", "N")), QString());
    EXPECT_EQ(readBytes(p.pref), QByteArray("Font = Times New Roman\r\nFont size =12\r\n"
                                            "my own note about this file\r\n"
                                            "Books in list:\r\n"
                                            "/b/n.txt-792ff-BK0.PRF-792ff-N\r\n"
                                            "End of book list.\r\n"));
    expectSameEntries(LoadBookList(p.pref, p.temp).entries, {entry("/b/n.txt", "BK0.PRF", "N")});
}

TEST(PrefFile, InsertionKeepsHandWrittenLinesAndTheEndLineCase) {
    ProgramDir p;
    p.copy("extra_lines.prf", QStringLiteral("Book.prf"));
    // The loaded title is trimmed, while the line in the file still has its two blanks on each
    // side, as the bytes below show. Inserting a second book must not normalise the first one.
    expectSameEntries(LoadBookList(p.pref, p.temp).entries,
                      {entry("/b/a.txt", "BK0.PRF", "A Story")});
    ASSERT_EQ(InsertBookEntry(p.pref, p.temp, entry("/b/b.txt", "BK1.PRF", "  B  ")), QString());
    EXPECT_EQ(readBytes(p.pref), QByteArray("Font = Arial\r\nFont size =10.5\r\nwritten by hand\r\n"
                                            "\r\nBOOKS IN LIST:\r\n"
                                            "/b/a.txt-792ff-BK0.PRF-792ff-  A Story  \r\n"
                                            "/b/b.txt-792ff-BK1.PRF-792ff-  B  \r\n"
                                            "end of book list.\r\nafter the end\r\n"));
    // The font save keeps all of it too.
    ASSERT_EQ(SaveFontLines(p.pref, p.temp, {S("DejaVu Sans"), 12.5f}), QString());
    QStringList lines = p.lines(p.pref);
    // Two font lines, the hand-written line, the empty line, the begin marker, two entries, the
    // end line and the line after it make nine. The assertion also guards the fixed indexes below.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], S("Font = DejaVu Sans"));
    EXPECT_EQ(lines[1], S("Font size =12.5"));
    EXPECT_EQ(lines[2], S("written by hand"));
    EXPECT_EQ(lines[7], S("end of book list."));
}

TEST(PrefFile, PathWithTheSeparatorIsRefusedAndNothingWritten) {
    ProgramDir p;
    p.copy("extra_lines.prf", QStringLiteral("Book.prf"));
    const QByteArray before = readBytes(p.pref);
    // The path is checked before any write: the call reports the separator, Book.prf keeps its
    // bytes and no temporary file appears.
    const QString error =
        InsertBookEntry(p.pref, p.temp, entry("/b/a-792ff-b.txt", "BK1.PRF", "T"));
    EXPECT_TRUE(error.contains(S("-792ff-")));
    EXPECT_EQ(readBytes(p.pref), before);
    EXPECT_FALSE(QFileInfo::exists(p.temp));
}

TEST(PrefFile, Windows1252FilesAreReadAndRewrittenAsUtf8) {
    ProgramDir p;
    p.copy("windows1252.prf", QStringLiteral("Book.prf"));
    const std::vector<BookEntry> e = LoadBookList(p.pref, p.temp).entries;
    expectSameEntries(
        e, {entry("C:\\Texts\\caf\u00e9.txt", "BK0.PRF", "Caf\u00e9 \u201cquoted\u201d")});
    ASSERT_EQ(SaveBookList(p.pref, p.temp, e), QString());
    EXPECT_EQ(readBytes(p.pref),
              QByteArray("Font = Times\r\nFont size =12\r\nBooks in list:\r\n"
                         "C:\\Texts\\caf\xC3\xA9.txt-792ff-BK0.PRF-792ff-Caf\xC3\xA9 "
                         "\xE2\x80\x9Cquoted\xE2\x80\x9D\r\nEnd of book list.\r\n"));
    expectSameEntries(LoadBookList(p.pref, p.temp).entries, e);
}

TEST(PrefFile, ReplaceBookEntryRewritesOnlyThatLine) {
    ProgramDir p;
    // BK11 stands before BK1, so a search for part of a name would hit the wrong line first.
    writeBytes(p.pref, "Font = A\r\nFont size =8\r\nBooks in list:\r\n"
                       "/b/a.txt-792ff-BK11.PRF-792ff-Eleven\r\n"
                       "/b/b.txt-792ff-BK1.PRF-792ff-One\r\nEnd of book list.\r\n");
    bool found = false;
    ASSERT_EQ(ReplaceBookEntry(p.pref, p.temp, entry("/b/b.txt", "BK1.PRF", "Renamed"), &found),
              QString());
    EXPECT_TRUE(found);
    EXPECT_EQ(readBytes(p.pref), QByteArray("Font = A\r\nFont size =8\r\nBooks in list:\r\n"
                                            "/b/a.txt-792ff-BK11.PRF-792ff-Eleven\r\n"
                                            "/b/b.txt-792ff-BK1.PRF-792ff-Renamed\r\n"
                                            "End of book list.\r\n"));
    const QByteArray before = readBytes(p.pref);
    // An entry that is not listed is no error: the returned text is empty, found is false and the
    // file keeps its bytes. A caller that needs the entry to exist has to look at found.
    EXPECT_EQ(ReplaceBookEntry(p.pref, p.temp, entry("/b/c.txt", "BK7.PRF", "X"), &found),
              QString());
    EXPECT_FALSE(found);
    EXPECT_EQ(readBytes(p.pref), before);
}

TEST(PrefFile, FontLinesAreReadSavedAndCreated) {
    ProgramDir p;
    const FontSetting design{S("MS Sans Serif"), 8.25f};
    // No Book.prf: no font; the save creates the file.
    EXPECT_FALSE(ReadFontLines(p.pref));
    ASSERT_EQ(SaveFontLines(p.pref, p.temp, design), QString());
    EXPECT_EQ(readBytes(p.pref), QByteArray("Font = MS Sans Serif\r\nFont size =8.25\r\n"
                                            "Books in list:\r\nEnd of book list.\r\n"));
    std::optional<FontSetting> f = ReadFontLines(p.pref);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, S("MS Sans Serif"));
    EXPECT_EQ(f->size, 8.25f);

    // A file made by the bookshelf holds Default: no font; the save writes proper lines.
    QFile::remove(p.pref);
    // Called for its side effect only: it creates the file with Default in both font lines, which
    // ReadFontLines must not report as a font.
    LoadBookList(p.pref, p.temp);
    EXPECT_FALSE(ReadFontLines(p.pref));
    ASSERT_EQ(InsertBookEntry(p.pref, p.temp, entry("/b/a.txt", "BK0.PRF", "A")), QString());
    ASSERT_EQ(SaveFontLines(p.pref, p.temp, {S("Times New Roman"), 10.5f}), QString());
    EXPECT_EQ(readBytes(p.pref), QByteArray("Font = Times New Roman\r\nFont size =10.5\r\n"
                                            "Books in list:\r\n/b/a.txt-792ff-BK0.PRF-792ff-A\r\n"
                                            "End of book list.\r\n"));

    // One line only, and that line a marker: it stays.
    p.copy("marker_only.prf", QStringLiteral("Book.prf"));
    EXPECT_FALSE(ReadFontLines(p.pref));
    ASSERT_EQ(SaveFontLines(p.pref, p.temp, design), QString());
    // The marker is pushed below the new font lines. No end line is added, since a font save
    // leaves the list part alone, and a list without an end line can still be read.
    EXPECT_EQ(readBytes(p.pref),
              QByteArray("Font = MS Sans Serif\r\nFont size =8.25\r\nBooks in list:\r\n"));

    // Book.prf exists at this point, so this also shows that creation replaces the whole content
    // instead of adding to it.
    ASSERT_EQ(CreatePrefFile(p.pref, p.temp, {S("Arial"), 12.0f}), QString());
    EXPECT_EQ(readBytes(p.pref), QByteArray("Font = Arial\r\nFont size =12\r\n"
                                            "Books in list:\r\nEnd of book list.\r\n"));
}

TEST(PrefFile, FailedRewriteLeavesBookPrfAsItWas) {
    ProgramDir p;
    p.copy("extra_lines.prf", QStringLiteral("Book.prf"));
    const QByteArray before = readBytes(p.pref);
    // The directory in this path does not exist, so the temporary file cannot be created and each
    // rewrite has to fail while Book.prf is still untouched.
    const QString badTemp = p.dir + QStringLiteral("missing-dir/temp.tmp");
    EXPECT_FALSE(SaveFontLines(p.pref, badTemp, {S("Arial"), 9.0f}).isEmpty());
    EXPECT_FALSE(SaveBookList(p.pref, badTemp, {}).isEmpty());
    EXPECT_FALSE(InsertBookEntry(p.pref, badTemp, entry("/b/x.txt", "BK1.PRF", "X")).isEmpty());
    EXPECT_EQ(readBytes(p.pref), before);
}

TEST(PrefFile, BookPrfThatIsThereButCannotBeReadIsNeverWrittenOver) {
    // A directory, a link to nothing, a pipe, bytes that are no text: each is left as it is
    // by the list load and by every rewrite, and the load says so.
    for (int kind = 0; kind < 4; ++kind) {
        // Adds the kind to every failure message of the round, since the checks below are shared
        // by all four kinds.
        SCOPED_TRACE(kind);
        ProgramDir p;
        if (kind == 0) {
            ASSERT_TRUE(QDir(p.dir).mkdir(S("Book.prf")));
        } else if (kind == 1) {
            // A link whose target is missing counts as absent for QFileInfo::exists, so a plain
            // existence test would take Book.prf for missing and create it.
            ASSERT_TRUE(QFile::link(p.dir + S("gone.prf"), p.pref));
        } else if (kind == 2) {
            // Opening a pipe for reading normally blocks until somebody opens it for writing, so
            // the kind of file has to be known before it is opened.
            ASSERT_TRUE(makePipe(p.pref));
        } else {
            writeBytes(p.pref, "Font = x\r\n" + QByteArray::fromHex("000102030000"));
        }
        // Bytes are read only for the regular file. The directory and the dead link have none to
        // read, and reading the pipe here could hang the test.
        const QByteArray before = kind == 3 ? readBytes(p.pref) : QByteArray();
        const BookListLoad load = LoadBookList(p.pref, p.temp);
        EXPECT_TRUE(load.unreadable);
        EXPECT_FALSE(load.error.isEmpty());
        EXPECT_TRUE(load.entries.empty());
        EXPECT_FALSE(SaveFontLines(p.pref, p.temp, {S("Arial"), 9.0f}).isEmpty());
        EXPECT_FALSE(SaveBookList(p.pref, p.temp, {}).isEmpty());
        EXPECT_FALSE(InsertBookEntry(p.pref, p.temp, entry("/b/x.txt", "BK1.PRF", "X")).isEmpty());
        const QFileInfo info(p.pref);
        // These two checks show that the directory and the link themselves are still there, and
        // were not replaced by a regular file.
        EXPECT_EQ(info.isDir(), kind == 0);
        EXPECT_EQ(info.isSymLink(), kind == 1);
        if (kind == 3) {
            EXPECT_EQ(readBytes(p.pref), before);
        }
        EXPECT_FALSE(QFileInfo::exists(p.temp));
    }
}

// A Book.prf or per-book file the reader made read-only to keep it as it is: every rewrite
// is refused with the message a read-only program directory gives, and the file, its bytes
// and its permission bits stay. (The bits count even for root, who could write it anyway.)
TEST(PrefFile, AReadOnlyFileIsNeverRewritten) {
    ProgramDir p;
    p.copy("extra_lines.prf", S("Book.prf"));
    p.copy("bookmark_in_title.PRF", S("BK0.PRF"));
    const QString perBook = p.dir + S("BK0.PRF");
    const QByteArray prefBefore = readBytes(p.pref);
    const QByteArray perBookBefore = readBytes(perBook);
    // Taken before the permissions change, to have an entry that really is in the list. Replacing
    // one that is not listed would return success without a write and prove nothing.
    const std::vector<BookEntry> listed = entriesOfPrefLines(p.lines(p.pref));
    ASSERT_EQ(listed.size(), 1u);
    // On Unix, renaming a new file over an old one needs write access to the directory only, not
    // to the old file. Missing write bits therefore do not stop such a replacement by themselves;
    // the rewrite has to look at them.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(p.pref, readOnly));
    ASSERT_TRUE(QFile::setPermissions(perBook, readOnly));
    // The whole message is compared, and it must name the protected file and not the temporary
    // one.
    const auto refused = [](const QString& path) {
        return S("The file %1 could not be written: Permission denied.").arg(path);
    };

    EXPECT_EQ(PlaceBookMark(perBook, p.temp, 4321), refused(perBook));
    EXPECT_EQ(SaveFontLines(p.pref, p.temp, {S("Arial"), 9.0f}), refused(p.pref));
    EXPECT_EQ(InsertBookEntry(p.pref, p.temp, entry("/b/x.txt", "BK1.PRF", "X")), refused(p.pref));
    EXPECT_EQ(SaveBookList(p.pref, p.temp, {}), refused(p.pref));
    EXPECT_EQ(ReplaceBookEntry(p.pref, p.temp, listed[0]), refused(p.pref));

    EXPECT_EQ(readBytes(perBook), perBookBefore);
    EXPECT_EQ(readBytes(p.pref), prefBefore);
    // The mask drops the file type and keeps the permission bits. A failing stat gives 0, which
    // cannot match the expected 0444.
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    // Equal bytes alone would not be enough: a file replaced by a copy could hold the same text
    // with the write bits back on.
    EXPECT_EQ(modeOf(perBook), 0444u);
    EXPECT_EQ(modeOf(p.pref), 0444u);
    EXPECT_FALSE(QFileInfo::exists(p.temp));
    // What the reader may read it still reads.
    EXPECT_TRUE(ReadFontLines(p.pref).has_value());
}

TEST(PrefFile, Utf16BookPrfIsReadAndWrittenBackAsUtf8) {
    ProgramDir p;
    const QString text =
        S("Font = Arial\r\nFont size =10\r\nmine\r\nBooks in list:\r\n"
          "/b/caf\u00E9.txt-792ff-BK0.PRF-792ff-Caf\u00E9\r\nEnd of book list.\r\n");
    writeBytes(p.pref, utf16(text, true, true));
    const BookListLoad load = LoadBookList(p.pref, p.temp);
    ASSERT_EQ(load.entries.size(), 1u);
    EXPECT_EQ(load.entries[0].BookTitle, S("Caf\u00E9"));
    // The saved font and size are the ones already in the file, and 10.0 is written as 10, so the
    // lines stay equal and only the encoding changes. The comparison also shows that no byte order
    // mark is written.
    EXPECT_EQ(SaveFontLines(p.pref, p.temp, {S("Arial"), 10.0f}), QString());
    EXPECT_EQ(readBytes(p.pref), text.toUtf8());
}

// ---- Per-book files -----------------------------------------------------------------------

TEST(PerBookFile, NewNameIsTheLowestFreeNumber) {
    ProgramDir p;
    EXPECT_EQ(NewBookPrefFileName(p.dir), S("BK0.PRF"));
    writeBytes(p.dir + S("BK0.PRF"), "x");
    writeBytes(p.dir + S("BK2.PRF"), "x");
    // The gap at 1 is filled before the numbering goes on, so names of removed books are used
    // again.
    EXPECT_EQ(NewBookPrefFileName(p.dir), S("BK1.PRF"));
    writeBytes(p.dir + S("BK1.PRF"), "x");
    EXPECT_EQ(NewBookPrefFileName(p.dir), S("BK3.PRF"));
    // An empty file does not count as present.
    writeBytes(p.dir + S("BK0.PRF"), "");
    EXPECT_EQ(NewBookPrefFileName(p.dir), S("BK0.PRF"));
    // A name held by something that cannot be read is not free: a directory, a link to
    // nothing, a pipe.
    writeBytes(p.dir + S("BK0.PRF"), "x");
    ASSERT_TRUE(QDir(p.dir).mkdir(S("BK3.PRF")));
    ASSERT_TRUE(QFile::link(p.dir + S("gone"), p.dir + S("BK4.PRF")));
    ASSERT_TRUE(makePipe(p.dir + S("BK5.PRF")));
    // BK0 to BK2 are files with content, and 3, 4 and 5 are held by the directory, the link and
    // the pipe, so 6 is the first free number.
    EXPECT_EQ(NewBookPrefFileName(p.dir), S("BK6.PRF"));
}

// The name comes from a line in Book.prf, which can be edited by hand. An empty result means
// refused, and that covers a slash or backslash anywhere, the two dot names and the empty name.
TEST(PerBookFile, PathsStayInsideTheProgramDirectory) {
    EXPECT_EQ(perBookFilePath(S("/p/"), S("BK0.PRF")), S("/p/BK0.PRF"));
    for (const char* bad : {"", ".", "..", "../x", "/etc/passwd", "a\\b", "sub/BK0.PRF"})
        EXPECT_EQ(perBookFilePath(S("/p/"), S(bad)), QString()) << bad;
}

TEST(PerBookFile, CreatedWithItsElevenLines) {
    ProgramDir p;
    const BookEntry e = entry("/b/moby.txt", "BK0.PRF", " Moby Dick ");
    // The title is stored as given: the format's own blank after the equals sign and the leading
    // blank of the title make the two blanks in "Title =  Moby Dick".
    ASSERT_EQ(CreatePerBookFile(p.dir, p.temp, e, {S("DejaVu Sans"), 10.5f}), QString());
    EXPECT_EQ(readBytes(p.dir + S("BK0.PRF")),
              QByteArray("Title =  Moby Dick \r\nAuthor = \r\nPath = /b/moby.txt\r\n"
                         "Preference File = BK0.PRF\r\nFont = DejaVu Sans\r\nFontSize = 10.5\r\n"
                         "Bookmark = 0\r\nNotes:\r\nNotes End:\r\nIndex words:\r\nIndex End:\r\n"));
    EXPECT_FALSE(QFileInfo::exists(p.temp));
    // The file name in the entry passes the same check as on reading, so creation cannot write
    // outside the program directory either.
    EXPECT_FALSE(CreatePerBookFile(p.dir, p.temp, entry("/b/x", "../BK0.PRF", "x"), {S("A"), 8.0f})
                     .isEmpty());
}

TEST(Bookmark, LineIsFoundOnlyWhereABookmarkLineCanBe) {
    // An index of -1 means there is no bookmark line, and the value is then 0. A value of 0 alone
    // does not tell these apart, because a line with a word, a negative number or a number that is
    // too large also reads as 0. Digits count up to the first other character, so 250abc gives
    // 250; the largest value tried is 2147483647.
    struct Case {
        QStringList lines;
        int index;
        qint64 value;
    } cases[] = {
        {L({"Title = T", "Author = ", "Path = p", "Preference File = BK0.PRF", "Font = A",
            "FontSize = 8", "Bookmark = 0", "Notes:", "Notes End:"}),
         6, 0},
        {L({"Title = T", "BookMark = 12", "Notes:"}), 1, 12},
        {L({"bookmark = 250"}), 0, 250},
        {L({"   BOOKMARK = 250 and more"}), 0, 250},
        {L({"Bookmark = 250abc"}), 0, 250},
        {L({"Bookmark = word"}), 0, 0},
        {L({"Bookmark = -5"}), 0, 0},
        {L({"Bookmark ="}), 0, 0},
        {L({"Bookmark = 99999999999"}), 0, 0},
        {L({"Bookmark = 2147483647"}), 0, 2147483647},
        // Not bookmark lines: a title or author that holds the words, no " =" after the word.
        {L({"Title = My bookmark = x", "Author = Bookmark = 3", "Bookmark=5",
            "Title = My Bookmarks"}),
         -1, 0},
        // Nothing in the notes or index counts.
        {L({"Title = T", "Notes:", "Bookmark = 9", "Notes End:"}), -1, 0},
        {L({"Title = T", "Index words:", "bookmark = 9"}), -1, 0},
        {L({}), -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bookmarkLineIndex(c.lines), c.index)
            << c.lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(bookmarkOfLines(c.lines), c.value)
            << c.lines.join(QLatin1Char('|')).toStdString();
    }
}

// An existing line is replaced where it stands and takes the spelling BookMark, which reading
// accepts in any case. A new line goes to index 6, or earlier when the notes, the index or the end
// of the file come first; placed after "Notes:" it would be taken for note text and not be found
// again.
TEST(Bookmark, PlacingReplacesOrAddsTheLineAndKeepsEveryOther) {
    struct Case {
        QStringList before;
        QStringList after;
    } cases[] = {
        {L({"Title = T", "Author = ", "Path = p", "Preference File = BK0.PRF", "Font = A",
            "FontSize = 8", "bookmark = 250", "Notes:", "n", "Notes End:"}),
         L({"Title = T", "Author = ", "Path = p", "Preference File = BK0.PRF", "Font = A",
            "FontSize = 8", "BookMark = 1234", "Notes:", "n", "Notes End:"})},
        // No bookmark line: it goes in as line 7 ...
        {L({"Title = T", "Author = ", "Path = p", "Preference File = BK0.PRF", "Font = A",
            "FontSize = 8", "Notes:", "Bookmark = 5", "Notes End:"}),
         L({"Title = T", "Author = ", "Path = p", "Preference File = BK0.PRF", "Font = A",
            "FontSize = 8", "BookMark = 1234", "Notes:", "Bookmark = 5", "Notes End:"})},
        {L({"Title = T", "Author = ", "Path = p", "Preference File = BK0.PRF", "Font = A",
            "FontSize = 8", "extra", "Notes:"}),
         L({"Title = T", "Author = ", "Path = p", "Preference File = BK0.PRF", "Font = A",
            "FontSize = 8", "BookMark = 1234", "extra", "Notes:"})},
        // ... or before the notes or index when they come earlier, or at the end.
        {L({"Title = T", "Notes:", "Notes End:"}),
         L({"Title = T", "BookMark = 1234", "Notes:", "Notes End:"})},
        {L({"Title = T", "Index words:", "w"}),
         L({"Title = T", "BookMark = 1234", "Index words:", "w"})},
        {L({"Title = T", "Author = "}), L({"Title = T", "Author = ", "BookMark = 1234"})},
        {L({}), L({"BookMark = 1234"})},
    };
    for (const Case& c : cases) {
        const QStringList after = withBookmark(c.before, 1234);
        EXPECT_EQ(after, c.after) << c.before.join(QLatin1Char('|')).toStdString();
        // Read back, the new bookmark is found, and placing it again changes nothing more.
        EXPECT_EQ(bookmarkOfLines(after), 1234);
        // A second placing must replace the line and not add another, or the file would grow each
        // time a bookmark is set.
        EXPECT_EQ(withBookmark(after, 1234), after);
    }
}

TEST(Bookmark, ReadAndPlacedThroughTheFiles) {
    ProgramDir p;
    ReaderState s;
    s.ProgramDir = p.dir;
    s.TempFile = p.temp;
    // The position in this list is the book number passed to GetBookMark below. The last two
    // entries are the special ones: one has no file on disk, and the other's name leads out of the
    // program directory.
    s.Books = {entry("/b/x.txt", "BK0.PRF", "X"), entry("/b/o.txt", "BK3.PRF", "Old"),
               entry("/b/s.txt", "BK4.PRF", "S"), entry("/b/gone.txt", "BK5.PRF", "Gone"),
               entry("/etc/x", "../Book.prf", "Bad")};
    p.copy("bookmark_in_title.PRF", S("BK0.PRF"));
    p.copy("no_bookmark_line.PRF", S("BK3.PRF"));
    p.copy("short.PRF", S("BK4.PRF"));
    // Lands beside the prog directory, still inside the temporary folder. The file really exists
    // and holds 77, so a result of 0 for book 4 shows that the name was refused and not just that
    // nothing was found.
    writeBytes(p.dir + S("../Book.prf"), "Bookmark = 77\r\n");

    EXPECT_EQ(GetBookMark(s, 0), 250.0);
    EXPECT_EQ(GetBookMark(s, 1), 0.0);
    EXPECT_EQ(GetBookMark(s, 2), 0.0);
    EXPECT_EQ(GetBookMark(s, 3), 0.0); // no per-book file
    EXPECT_EQ(GetBookMark(s, 4), 0.0); // a name outside the program directory is not read
    // Numbers just below and just past the list give 0 as well, so a caller may ask without a book
    // being selected.
    EXPECT_EQ(GetBookMark(s, -1), 0.0);
    EXPECT_EQ(GetBookMark(s, 5), 0.0);

    const QStringList before = p.lines(p.dir + S("BK0.PRF"));
    ASSERT_EQ(PlaceBookMark(p.dir + S("BK0.PRF"), p.temp, 4321), QString());
    QStringList want = before;
    // The title of this fixture also mentions a bookmark, yet only the line at index 6 may change.
    want[6] = S("BookMark = 4321");
    EXPECT_EQ(p.lines(p.dir + S("BK0.PRF")), want);
    EXPECT_EQ(GetBookMark(s, 0), 4321.0);

    ASSERT_EQ(PlaceBookMark(p.dir + S("BK3.PRF"), p.temp, 88), QString());
    // The fixture has no bookmark line of its own, only similar words inside the notes. The new
    // line goes in ahead of "Notes:", and the one in the notes keeps its 99.
    EXPECT_EQ(
        readBytes(p.dir + S("BK3.PRF")),
        QByteArray("Title = Old Book\r\nAuthor = \r\nPath = /b/old.txt\r\n"
                   "Preference File = BK3.PRF\r\nFont = Arial\r\nFontSize = 10\r\n"
                   "BookMark = 88\r\nNotes:\r\nBookmark = 99 is in the notes\r\nNotes End:\r\n"
                   "Index words:\r\nwhale\r\nIndex End:\r\n"));
    EXPECT_EQ(GetBookMark(s, 1), 88.0);

    ASSERT_EQ(PlaceBookMark(p.dir + S("BK4.PRF"), p.temp, 7), QString());
    // With only three lines in the file there is no seventh place, so the bookmark is added at the
    // end.
    EXPECT_EQ(readBytes(p.dir + S("BK4.PRF")),
              QByteArray("Title = Short\r\nAuthor = \r\nPath = /b/short.txt\r\nBookMark = 7\r\n"));

    // Placing a bookmark does not create a missing per-book file: it returns an error and leaves
    // neither that file nor a temporary one behind.
    EXPECT_FALSE(PlaceBookMark(p.dir + S("BK5.PRF"), p.temp, 7).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(p.dir + S("BK5.PRF")));
    EXPECT_FALSE(QFileInfo::exists(p.temp));
}
