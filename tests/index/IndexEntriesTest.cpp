// The text rules of the index: page lists, entries taken apart, the "Go to:" lines, the
// word offered from a page, and the index section of a per-book file.
#include "index/IndexEntries.h"

#include <gtest/gtest.h>

TEST(IndexEntries, PageListsGroupConsecutivePages) {
    struct Case {
        std::vector<int> pages;
        const char* text;
    };
    const Case cases[] = {
        {{3, 4, 5, 9, 10, 12}, "3-5, 9-10, 12"},
        {{2, 7, 8}, "2, 7-8"},
        {{7, 8, 20}, "7-8, 20"},
        {{7}, "7"},
        {{1, 2, 3, 4, 5}, "1-5"},
        {{9, 10}, "9-10"},
        {{1, 3, 5}, "1, 3, 5"},
        {{32767, 32768, 40000}, "32767-32768, 40000"}, // no 16-bit limit
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageListText(c.pages), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(entryText(QStringLiteral(" Cat "), {3, 4, 5, 9, 10, 12}),
              QStringLiteral(" Cat  - 3-5, 9-10, 12"));
}

TEST(IndexEntries, AnEntryIsTakenApartAtItsLastSeparator) {
    struct Case {
        const char* entry;
        const char* word; // nullptr: no word at all
        const char* goTo; // first pages joined by "|"; nullptr: none
    };
    const Case cases[] = {
        {"cat - 1-3, 7, 9-12", "cat", "1|7|9"},
        {"well-known - 4-5", "well-known", "4"},
        {"Anna - Pavlovna - 2, 8-9", "Anna - Pavlovna", "2|8"},
        {"  spaced word   - 12", "spaced word", "12"},
        {"cat - ", "cat", ""},              // as loaded, before the refresh
        {"   - 3", "", "3"},                // only spaces before the separator: an empty word
        {"no separator", nullptr, nullptr}, // no entry at all
        {"half-way", nullptr, nullptr},
        {"a - - 7", "a -", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto word = wordOfEntry(QString::fromLatin1(c.entry));
        ASSERT_EQ(word.has_value(), c.word != nullptr);
        if (c.word) {
            EXPECT_EQ(*word, QString::fromLatin1(c.word));
        }
        const QStringList goTo =
            c.goTo ? QString::fromLatin1(c.goTo).split(QLatin1Char('|')) : QStringList();
        EXPECT_EQ(firstPagesOfEntry(QString::fromLatin1(c.entry)), goTo);
    }
}

TEST(IndexEntries, AGoToLineShowsTheSpreadHoldingItsPage) {
    EXPECT_EQ(spreadForListedPage(QStringLiteral("8")), 7);
    EXPECT_EQ(spreadForListedPage(QStringLiteral("1")), 1);
    EXPECT_EQ(spreadForListedPage(QStringLiteral("2")), 1);
    EXPECT_EQ(spreadForListedPage(QStringLiteral("9")), 9);
    EXPECT_EQ(spreadForListedPage(QStringLiteral("40000")), 39999);
    EXPECT_EQ(spreadForListedPage(QString()), 0);
    EXPECT_EQ(spreadForListedPage(QStringLiteral("0")), 0);
    EXPECT_EQ(spreadForListedPage(QStringLiteral("x")), 0);
}

TEST(IndexEntries, AWordFromAPageLosesTrailingPunctuationOnly) {
    struct Case {
        const char* selected;
        const char* word;
    };
    const Case cases[] = {
        {"example,", "example"},
        {"  example.\" ", "example"},
        {"\"quoted\"", "\"quoted"},
        {"...", ""},
        {"   ", ""},
        {"", ""},
        {"R2-D2", "R2-D2"},
        {"caf\xc3\xa9", "caf"},
        {"x1!?", "x1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wordFromPageSelection(QString::fromUtf8(c.selected)), QString::fromUtf8(c.word))
            << c.selected;
}

TEST(IndexEntries, EntriesSortLetterCaseAside) {
    EXPECT_TRUE(entryLess(QStringLiteral("apple - 3"), QStringLiteral("Banana - 1")));
    EXPECT_TRUE(entryLess(QStringLiteral("Cat - 1"), QStringLiteral("cat - 1")));
    EXPECT_FALSE(entryLess(QStringLiteral("dog - 1"), QStringLiteral("Cat - 9")));
}

namespace {
QStringList perBook(const QStringList& notes, const QStringList& tail) {
    QStringList lines = {
        QStringLiteral("Title = B"),    QStringLiteral("Author = "),
        QStringLiteral("Path = b.txt"), QStringLiteral("Preference File = BK0.PRF"),
        QStringLiteral("Font = X"),     QStringLiteral("FontSize = 10"),
        QStringLiteral("Bookmark = 0"), QStringLiteral("Notes:")};
    lines << notes << QStringLiteral("Notes End:") << tail;
    return lines;
}
} // namespace

TEST(IndexEntries, TheIndexSectionIsFoundOnlyAfterTheNotes) {
    const QStringList notes = {QStringLiteral("Index words:"), QStringLiteral("my note")};
    // Loading: a note that reads like the marker is no section.
    EXPECT_EQ(indexWordsOfLines(perBook(notes, {})), QStringList());
    const QStringList stored =
        perBook(notes, {QStringLiteral("INDEX WORDS:"), QStringLiteral("cat"), QString(),
                        QStringLiteral("index end:"), QStringLiteral("after")});
    EXPECT_EQ(indexWordsOfLines(stored), QStringList({QStringLiteral("cat"), QString()}));
    // No end marker: the words run to the end of the file.
    EXPECT_EQ(
        indexWordsOfLines(perBook({}, {QStringLiteral("index words:"), QStringLiteral("dog")})),
        QStringList({QStringLiteral("dog")}));

    // Saving keeps the notes whole and replaces only the section after them.
    const auto saved = withIndexWords(stored, {QStringLiteral("cat"), QStringLiteral("dog")});
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, perBook(notes, {QStringLiteral("INDEX WORDS:"), QStringLiteral("cat"),
                                      QStringLiteral("dog"), QStringLiteral("Index End:")}));

    // A file without the section gets its marker, so the words load next time.
    const auto added = withIndexWords(perBook(notes, {}), {QStringLiteral("cat")});
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, perBook(notes, {QStringLiteral("Index words:"), QStringLiteral("cat"),
                                      QStringLiteral("Index End:")}));
    EXPECT_EQ(indexWordsOfLines(*added), QStringList({QStringLiteral("cat")}));

    // A file of one line is never written over.
    EXPECT_FALSE(withIndexWords({QStringLiteral("Title = B")}, {QStringLiteral("cat")}));
    EXPECT_FALSE(withIndexWords({}, {QStringLiteral("cat")}));
}
