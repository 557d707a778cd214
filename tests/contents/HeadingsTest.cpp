// The headings of a plain text: what makes one, the levels, the table of contents at the
// start of a book left out, and texts that get no contents.
#include "contents/Headings.h"
#include "contents/HeadingsAside.h"
#include "pages/Paginator.h"

#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The sentence is 64 characters with its closing blank, so paragraph(3) makes 192 characters and
// paragraph(8) makes 512. It holds no line break: a paragraph is one long line, nearly all small
// letters, which keeps it from passing for a heading or a line of capitals.
QString paragraph(int n) {
    QString p;
    for (int i = 0; i < n; ++i)
        p += QStringLiteral("The words of a paragraph run on over several lines of the page. ");
    return p;
}

// The parts with a blank line between each two.
QString bookOf(const QStringList& parts) {
    // Every part gets two line feeds after it, the last one too. A part that begins with line
    // feeds of its own widens the gap above it: "\nOVERTURE" stands below two blank lines instead
    // of one. An empty list gives an empty text.
    QString text;
    for (const QString& part : parts)
        text += part + QStringLiteral("\n\n");
    return text;
}

// The two lists run in step: levels[i] belongs to titles[i].
struct Found {
    QStringList titles;
    std::vector<int> levels;
};

// Checks each offset on the way, so every test that goes through here tests the offsets too. Only
// the first five characters of a title are compared, because a title may be put together from two
// lines: "CHAPTER I: THE ROAD" is nowhere in the text as such, but "CHAPT" is. The check is an
// EXPECT, since a fatal ASSERT cannot stand in a function that returns a value.
Found found(const QString& text) {
    Found f;
    for (const ContentsEntry& e : findHeadings(text)) {
        f.titles << e.title;
        f.levels.push_back(e.level);
        // The offset is the heading's first character.
        EXPECT_TRUE(text.mid(e.offset).startsWith(e.title.left(5))) << e.title.toStdString();
    }
    return f;
}

} // namespace

// War and Peace: BOOK then CHAPTER, the epilogues at the level of the books, and a table of
// contents at the start that gives no entries of its own.
TEST(Headings, BooksAndChaptersWithTheContentsListAtTheStartLeftOut) {
    const QString p = paragraph(3);
    // In the list at the start the headings follow one another with no prose between them; in the
    // body each chapter has a paragraph below it. SECOND EPILOGUE stands in the body alone.
    const QString text = bookOf({QStringLiteral("WAR AND PEACE"),
                                 QStringLiteral("Contents"),
                                 QStringLiteral("BOOK ONE: 1805"),
                                 QStringLiteral("CHAPTER I"),
                                 QStringLiteral("CHAPTER II"),
                                 QStringLiteral("BOOK TWO: 1805"),
                                 QStringLiteral("CHAPTER I"),
                                 QStringLiteral("FIRST EPILOGUE: 1813 - 20"),
                                 QStringLiteral("CHAPTER I"),
                                 QStringLiteral("\n\n\nBOOK ONE: 1805\n\n\n"),
                                 QStringLiteral("CHAPTER I"),
                                 p,
                                 QStringLiteral("\n\nCHAPTER II"),
                                 p,
                                 QStringLiteral("\n\n\n\nBOOK TWO: 1805\n\n\n\n"),
                                 QStringLiteral("CHAPTER I"),
                                 p,
                                 QStringLiteral("\n\nFIRST EPILOGUE: 1813 - 20"),
                                 QStringLiteral("CHAPTER I"),
                                 p,
                                 QStringLiteral("SECOND EPILOGUE"),
                                 QStringLiteral("CHAPTER I"),
                                 p});
    const Found f = found(text);
    // Nine entries for the nine headings of the body; the seven in the list at the start would
    // make it sixteen.
    EXPECT_EQ(f.titles,
              QStringList({QStringLiteral("BOOK ONE: 1805"), QStringLiteral("CHAPTER I"),
                           QStringLiteral("CHAPTER II"), QStringLiteral("BOOK TWO: 1805"),
                           QStringLiteral("CHAPTER I"), QStringLiteral("FIRST EPILOGUE: 1813 - 20"),
                           QStringLiteral("CHAPTER I"), QStringLiteral("SECOND EPILOGUE"),
                           QStringLiteral("CHAPTER I")}));
    EXPECT_EQ(f.levels, std::vector<int>({1, 2, 2, 1, 2, 1, 2, 1, 2}));
    // Every entry is the one in the body, after the list at the start.
    const std::vector<ContentsEntry> entries = findHeadings(text);
    // front() on an empty vector is undefined, so an empty result has to end the test here.
    ASSERT_FALSE(entries.empty());
    // Five line feeds come before BOOK ONE in the body, two from the part above and three of its
    // own. In the list there are only two, so indexOf passes the list by. The entry's offset is at
    // the heading itself, five characters past the place found here.
    EXPECT_GT(entries.front().offset, text.indexOf(QStringLiteral("\n\n\n\n\nBOOK ONE")));
}

TEST(Headings, NumberFormsTitlesAndLevels) {
    const QString p = paragraph(2);
    struct Case {
        const char* name;
        // The parts go through bookOf; titles and levels are the entries expected, one level for
        // each title.
        QStringList parts;
        QStringList titles;
        std::vector<int> levels;
    };
    // Chapters are at level 1 where nothing stands over them and at level 2 below a part. A line
    // of capitals right below a chapter is joined to it: "CHAPTER I" and "THE ROAD" give "CHAPTER
    // I: THE ROAD", while "CHAPTER II." has its own stop and gets only a blank, "CHAPTER II. THE
    // INN". The CR LF case is a single part, so the bare line feeds of bookOf come only at its
    // very end. The last case has no heading words at all; its titles count where 512 characters
    // of prose follow them.
    const Case cases[] = {
        {"roman numerals in title case, a full stop",
         {QStringLiteral("Chapter I."), p, QStringLiteral("Chapter II."), p,
          QStringLiteral("Chapter III."), p},
         {QStringLiteral("Chapter I."), QStringLiteral("Chapter II."),
          QStringLiteral("Chapter III.")},
         {1, 1, 1}},
        {"parts in words, chapters in digits counted again in every part",
         {QStringLiteral("PART ONE: THE START"), QStringLiteral("Chapter 1"), p,
          QStringLiteral("Chapter 2"), p, QStringLiteral("PART TWO - THE MIDDLE"),
          QStringLiteral("Chapter 1"), p},
         {QStringLiteral("PART ONE: THE START"), QStringLiteral("Chapter 1"),
          QStringLiteral("Chapter 2"), QStringLiteral("PART TWO - THE MIDDLE"),
          QStringLiteral("Chapter 1")},
         {1, 2, 2, 1, 2}},
        {"chapters counted on through the parts",
         {QStringLiteral("Part I"), QStringLiteral("Chapter 1"), p, QStringLiteral("Chapter 2"), p,
          QStringLiteral("Part II"), QStringLiteral("Chapter 3"), p},
         {QStringLiteral("Part I"), QStringLiteral("Chapter 1"), QStringLiteral("Chapter 2"),
          QStringLiteral("Part II"), QStringLiteral("Chapter 3")},
         {1, 2, 2, 1, 2}},
        {"compound words and ordinals after the word, with a dash",
         {QStringLiteral("BOOK NINETEENTH\u2014A JUST MAN"), p, QStringLiteral("BOOK TWENTIETH"), p,
          QStringLiteral("Book Twenty-First \u2014 The End"), p},
         {QStringLiteral("BOOK NINETEENTH\u2014A JUST MAN"), QStringLiteral("BOOK TWENTIETH"),
          QStringLiteral("Book Twenty-First \u2014 The End")},
         {1, 1, 1}},
        {"a line of capitals below a chapter is its title",
         {QStringLiteral("PROLOGUE"), p, QStringLiteral("CHAPTER I"), QStringLiteral("THE ROAD"), p,
          QStringLiteral("CHAPTER II."), QStringLiteral("THE INN"), p,
          QStringLiteral("CHAPTER III"), p, QStringLiteral("EPILOGUE"), p},
         {QStringLiteral("PROLOGUE"), QStringLiteral("CHAPTER I: THE ROAD"),
          QStringLiteral("CHAPTER II. THE INN"), QStringLiteral("CHAPTER III"),
          QStringLiteral("EPILOGUE")},
         {1, 1, 1, 1, 1}},
        {"CR LF line ends",
         {QStringLiteral("CHAPTER 1\r\n\r\nText.\r\n\r\nCHAPTER 2\r\n\r\nText."
                         "\r\n\r\nCHAPTER 3\r\n\r\nText.")},
         {QStringLiteral("CHAPTER 1"), QStringLiteral("CHAPTER 2"), QStringLiteral("CHAPTER 3")},
         {1, 1, 1}},
        {"lines of capitals with a good stretch of text below, a title page and a list before",
         {QStringLiteral("THE BOOK"), QStringLiteral("By Somebody"), QStringLiteral("Contents"),
          QStringLiteral("\nOVERTURE"), QStringLiteral("COMBRAY"),
          QStringLiteral("PLACE-NAMES: THE NAME"), QStringLiteral("\n\nOVERTURE"), paragraph(8),
          QStringLiteral("\n\nCOMBRAY"), paragraph(8), QStringLiteral("\n\nPLACE-NAMES: THE NAME"),
          paragraph(8)},
         {QStringLiteral("OVERTURE"), QStringLiteral("COMBRAY"),
          QStringLiteral("PLACE-NAMES: THE NAME")},
         {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Titles and levels come from one search. The loop carries on after a failure, so each
        // message needs the name of its case.
        const Found f = found(bookOf(c.parts));
        EXPECT_EQ(f.titles, c.titles) << c.name;
        EXPECT_EQ(f.levels, c.levels) << c.name;
    }
}

TEST(Headings, TextsThatGetNoContents) {
    // As long as the paragraphs in the capitals case of the test above, so the two lines of
    // capitals in the letter are not turned down for want of text below them.
    const QString p = paragraph(8);
    struct Case {
        const char* name;
        QStringList parts;
    };
    // Several rows stay just short of something that does give contents: two chapters where three
    // are enough, the numbers 3, 1, 7 instead of a rising count, a heading word with text on the
    // line right after or before it. "Book Mix" is made of letters that are roman numerals too.
    // The contents list has four chapters in a row, but prose only after the last.
    const Case cases[] = {
        {"no headings", {p, p, QStringLiteral("A short line."), p}},
        {"an empty text", {}},
        {"a letter with two lines of capitals set off",
         {QStringLiteral("Dear Sir,"), QStringLiteral("\nIMPORTANT NOTICE"), p,
          QStringLiteral("\nPLEASE REPLY"), p}},
        {"two chapters only", {QStringLiteral("CHAPTER I"), p, QStringLiteral("CHAPTER II"), p}},
        {"chapter numbers out of order",
         {QStringLiteral("Chapter 3"), p, QStringLiteral("Chapter 1"), p,
          QStringLiteral("Chapter 7"), p}},
        {"heading words that do not stand alone, or in lower case",
         {QStringLiteral("CHAPTER I\nbegins here."), QStringLiteral("chapter 2"),
          QStringLiteral("Text.\nCHAPTER III"), QStringLiteral("Part of the story"),
          QStringLiteral("Book Mix")}},
        {"a poem with a title and short lines of capitals",
         {QStringLiteral("ODE"), QStringLiteral("O WIND\nthat blows"), QStringLiteral("O RAIN"),
          QStringLiteral("that falls"), QStringLiteral("O SUN")}},
        {"a contents list with no chapters after it",
         {QStringLiteral("CHAPTER I"), QStringLiteral("CHAPTER II"), QStringLiteral("CHAPTER III"),
          QStringLiteral("CHAPTER IV"), p}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(bookOf(c.parts)).titles, QStringList()) << c.name;
}

// The pagination reads a short text with its runs of line feeds made single: the offsets move
// with it, and a long text is read as it is.
TEST(Headings, OffsetsAreThoseOfThePaginationSource) {
    // Each of the three chapters has 17 characters besides its paragraph, so 2 sentences make a
    // text of 435 characters and 200 make one of 38451.
    for (const int paragraphs : {2, 200}) {
        QString text;
        // Four line feeds stand before the first heading and five before the others, as each
        // chapter ends with one more. With the runs made single, CHAPTER 1 moves from offset 4 to
        // offset 1, so an offset into the raw text would miss its heading in the short text.
        for (int i = 1; i <= 3; ++i)
            text += QStringLiteral("\n\n\n\nCHAPTER ") + QString::number(i) +
                    QStringLiteral("\n\n\n") + paragraph(paragraphs) + QStringLiteral("\n");
        const QString source = paginationSource(text);
        // The two rounds must lie on either side of the limit. If the limit moved, both could read
        // the text in the same way, and this stops the test rather than let that go unseen.
        ASSERT_EQ(text.size() > WholeTextLimit, paragraphs == 200);
        // These offsets are for the pagination source, while found() checks those of findHeadings
        // against the very text it was given.
        const std::vector<ContentsEntry> entries = contentsOf(text);
        ASSERT_EQ(entries.size(), 3U);
        // The whole title can be compared here, since each one is a single line of the text.
        for (const ContentsEntry& e : entries)
            EXPECT_EQ(source.mid(e.offset, e.title.size()), e.title) << paragraphs;
    }
}

namespace {
// A book that cannot be opened gives an empty string, which the caller takes as a reason to skip.
// fromLatin1 makes one character of each byte and differs from Windows-1252 only in the bytes 0x80
// to 0x9F, which ASCII headings do not contain.
QString sharedBook(const char* name, bool windows1252) {
    QFile f(QStringLiteral(FOLVANE_SHARED_DIR "/books/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    if (!windows1252) return QString::fromUtf8(bytes);
    return QString::fromLatin1(bytes); // the headings are plain ASCII
}
} // namespace

TEST(Headings, SharedBooks) {
    const QString war = sharedBook("war-and-peace.txt", true);
    const QString swann = sharedBook("swanns-way.txt", false);
    // With one of the books gone, the checks on the other are skipped too.
    if (war.isEmpty() || swann.isEmpty()) GTEST_SKIP() << "the shared books are not there";

    const std::vector<ContentsEntry> entries = findHeadings(war);
    QStringList top;
    int chapters = 0;
    // An entry that is neither at level 1 nor a chapter at level 2 goes uncounted here and shows
    // up in the total further down.
    for (const ContentsEntry& e : entries) {
        if (e.level == 1) top << e.title;
        if (e.level == 2 && e.title.startsWith(QStringLiteral("CHAPTER "))) ++chapters;
    }
    // The text begins in the first chapter of the first book, after its headings.
    ASSERT_FALSE(entries.empty());
    // This chapter comes before the heading of any book, yet it is at level 2: at level 1 it would
    // be the first title in top, where BOOK TWO is expected.
    EXPECT_EQ(entries.front().title, QStringLiteral("CHAPTER II"));
    // Fourteen books, TWO to FIFTEEN at indexes 0 to 13, and the two epilogues after them.
    EXPECT_EQ(top.size(), 16);
    EXPECT_EQ(top.front(), QStringLiteral("BOOK TWO: 1805"));
    EXPECT_EQ(top.at(13), QStringLiteral("BOOK FIFTEEN: 1812 - 13"));
    EXPECT_EQ(top.at(14), QStringLiteral("FIRST EPILOGUE: 1813 - 20"));
    EXPECT_EQ(top.back(), QStringLiteral("SECOND EPILOGUE"));
    EXPECT_EQ(chapters, 364);
    // The sum leaves no room for an entry of another kind.
    EXPECT_EQ(static_cast<int>(entries.size()), 16 + 364);

    // None of the four titles has a heading word or a number, so they are found as lines of
    // capitals.
    QStringList titles;
    for (const ContentsEntry& e : findHeadings(swann))
        titles << e.title;
    EXPECT_EQ(titles, QStringList({QStringLiteral("OVERTURE"), QStringLiteral("COMBRAY"),
                                   QStringLiteral("SWANN IN LOVE"),
                                   QStringLiteral("PLACE-NAMES: THE NAME")}));
}

// The headings of a big book found on a thread of their own are those found at once; the
// search asked for last is the one taken, and a forgotten one is never taken.
TEST(Headings, FoundAsideAsAtOnce) {
    // The two texts differ in their number of entries, three and four, so the result of one cannot
    // pass for that of the other.
    const QString first =
        bookOf({QStringLiteral("CHAPTER I"), paragraph(3), QStringLiteral("CHAPTER II"),
                paragraph(3), QStringLiteral("CHAPTER III"), paragraph(3)});
    const QString second = bookOf(
        {QStringLiteral("BOOK ONE"), paragraph(2), QStringLiteral("CHAPTER 1"), paragraph(2),
         QStringLiteral("BOOK TWO"), paragraph(2), QStringLiteral("CHAPTER 1"), paragraph(2)});
    // The sizes are compared first, which keeps b[i] in range.
    const auto same = [](const std::vector<ContentsEntry>& a, const std::vector<ContentsEntry>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].level != b[i].level || a[i].title != b[i].title || a[i].offset != b[i].offset)
                return false;
        return true;
    };
    // There is no file to read at this path, so what comes back was found in the text handed over.
    const QString noFile = QStringLiteral("/nonexistent/book.txt");
    // Without these checks the comparisons below would also hold for two empty lists.
    ASSERT_EQ(contentsOf(first).size(), 3U);
    ASSERT_EQ(contentsOf(second).size(), 4U);

    HeadingsAside aside;
    std::vector<ContentsEntry> entries;
    EXPECT_FALSE(aside.wanted());
    EXPECT_FALSE(aside.take(entries, true)); // nothing asked for

    aside.start(noFile, first);
    aside.start(noFile, second); // another book before the first one's came
    EXPECT_TRUE(aside.wanted());
    // One take answers for both starts: it gives the entries of the second book and leaves nothing
    // of the first to be taken later.
    ASSERT_TRUE(aside.take(entries, true));
    EXPECT_TRUE(same(entries, contentsOf(second)));
    EXPECT_FALSE(aside.wanted());
    EXPECT_FALSE(aside.take(entries, true)); // taken once only

    aside.start(noFile, first);
    aside.forget(); // the book closed
    EXPECT_FALSE(aside.wanted());
    // The vector still holds the four entries of the second book. Emptied first, it shows that a
    // take which returns false puts nothing in.
    entries.clear();
    EXPECT_FALSE(aside.take(entries, true));
    EXPECT_TRUE(entries.empty());

    // Without waiting: not taken before it is found, then taken as found.
    aside.start(noFile, first);
    // take is called without the waiting argument, so it may return false for a while; yield lets
    // the searching thread run meanwhile. The number of rounds does not matter.
    std::vector<ContentsEntry> later;
    while (!aside.take(later))
        std::this_thread::yield();
    EXPECT_TRUE(same(later, contentsOf(first)));
}
