/*
 * Checks which line breaks inside wrapped paragraphs are joined, and what joining does to layout
 * and paging. The helpers build paragraphs broken at a fixed width and hold the list of joinable
 * breaks against the joined text, character by character. The tests then go from the choice of
 * breaks, to the display lines of a narrow box, to the pages cut for a wide one. Throughout,
 * joining must keep the length of the text, so that a position means the same place before and
 * after.
 */
#include "pages/LineJoining.h"
#include "support/PagesTestSupport.h"
#include "pages/Paginator.h"

#include <gtest/gtest.h>

namespace {
const QString Prose = QStringLiteral(
    "Well, Prince, so Genoa and Lucca are now just family estates of the Buonapartes. But I "
    "warn you, if you don't tell me that this means war, if you still try to defend the "
    "infamies and horrors perpetrated by that Antichrist, I really believe he is Antichrist, "
    "I will have nothing more to do with you and you are no longer my friend, no longer my "
    "faithful slave, as you call yourself! But how do you do? I see I have frightened you, "
    "sit down and tell me all the news.");

// The words of text broken into lines of at most width characters, as Project Gutenberg's
// books are.
QStringList wrapped(const QString& text, int width = 70) {
    // Starting with one empty line keeps last() valid and makes an empty text one empty line, not
    // an empty list.
    QStringList lines{QString()};
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the blank before the word: at width 70 a line of 66 takes a word of 3 (66 + 1 +
        // 3 = 70), but a word of 4 starts a new line. A word longer than the width gets a line to
        // itself.
        if (!lines.last().isEmpty() && lines.last().size() + 1 + word.size() > width)
            lines << QString();
        lines.last() += (lines.last().isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return lines;
}

// "j" for every break between the lines of a wrapped paragraph, the last one excepted.
QString joinsWithin(const QStringList& paragraph) {
    return QString(paragraph.size() - 1, QLatin1Char('j'));
}

struct Joined {
    QString text;
    QString joins; // per line break, in order: 'j' joined, '.' kept
};

// Joins the lines with eol and returns one mark per break, checking on the way that
// joinBrokenLines changed exactly the breaks that joinableBreaks lists.
Joined run(const QStringList& lines, const QString& eol) {
    Joined r;
    r.text = lines.join(eol);
    const QString joined = joinBrokenLines(r.text);
    EXPECT_EQ(joined.size(), r.text.size());
    const std::vector<qsizetype> breaks = joinableBreaks(r.text);
    qsizetype from = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        // The search finds the break after line i only if no line contains eol itself. For CR LF
        // the position is that of the CR.
        const qsizetype at = r.text.indexOf(eol, from);
        const bool join = std::find(breaks.begin(), breaks.end(), at) != breaks.end();
        r.joins += join ? QLatin1Char('j') : QLatin1Char('.');
        // A joined break lays out as one blank; every other character stays as it was.
        const QString expected = !join             ? eol
                                 : eol.size() == 2 ? QStringLiteral(" ") + QChar(JoinedCrLfSecond)
                                                   : QStringLiteral(" ");
        EXPECT_EQ(joined.mid(at, eol.size()), expected) << "break " << i;
        EXPECT_EQ(joined.mid(from, at - from), r.text.mid(from, at - from));
        from = at + eol.size();
    }
    EXPECT_EQ(joined.mid(from), r.text.mid(from));
    // Catches a listed position that is no break between two lines, such as the LF of a CR LF
    // pair, which the loop would never look up.
    EXPECT_EQ(breaks.size(), static_cast<size_t>(r.joins.count(QLatin1Char('j'))));
    return r;
}
} // namespace

TEST(LineJoining, WhichBreaksJoin) {
    const QStringList p = wrapped(Prose);
    const QString pj = joinsWithin(p);
    ASSERT_GE(p.size(), 5);
    const QStringList verse{QStringLiteral("Tyger Tyger, burning bright,"),
                            QStringLiteral("In the forests of the night;"),
                            QStringLiteral("What immortal hand or eye,"),
                            QStringLiteral("Could frame thy fearful symmetry?")};
    const QStringList contents{QStringLiteral("CONTENTS"),
                               QString(),
                               QStringLiteral("BOOK ONE: 1805"),
                               QStringLiteral("Chapter I ............................ 1"),
                               QStringLiteral("Chapter II ........................... 9"),
                               QStringLiteral("Chapter III ......................... 17")};
    // With the indent these lines reach up to 62 + 4 = 66 characters, nearly as long as the prose,
    // and still every break is expected to stay.
    QStringList quote = wrapped(Prose.left(200), 62);
    for (QString& l : quote)
        l.prepend(QStringLiteral("    "));
    // A paragraph with a short line that ends a sentence in its middle: it joins the full
    // line before it and keeps its own break.
    QStringList stop = wrapped(Prose.left(150));
    stop.insert(1, QStringLiteral("He stopped."));

    struct Case {
        const char* name;
        QStringList lines;
        QString joins;
    };
    // Each string has one mark fewer than there are lines. An empty line between paragraphs
    // accounts for two dots: the break that ends the paragraph before it and its own. The contents
    // case thus has 2 + 5 = 7 dots. In the dashes case the first line has 64 characters, so "more"
    // would still have fitted in 70 (64 + 1 + 4 = 69), yet the break joins.
    const Case cases[] = {
        {"Gutenberg paragraphs", p + QStringList{QString()} + p, pj + QStringLiteral("..") + pj},
        {"a last line ending the text with a break", p + QStringList{QString()},
         pj + QStringLiteral(".")},
        {"verse after a paragraph", p + QStringList{QString()} + verse,
         pj + QStringLiteral("..") + QStringLiteral("...")},
        {"a table of contents", p + QStringList{QString()} + contents,
         pj + QStringLiteral(".......")},
        {"an indented quotation", p + quote + QStringList{QString()} + p,
         pj + QStringLiteral(".") + QString(quote.size() - 1, QLatin1Char('.')) +
             QStringLiteral("..") + pj},
        {"a heading right after a full line",
         p.mid(0, 3) + QStringList{QStringLiteral("CHAPTER I")} + p, QStringLiteral("jj..") + pj},
        {"a short line that ends a sentence: the paragraph goes on after it",
         p + QStringList{QString()} + stop,
         pj + QStringLiteral("..") + QStringLiteral("j.") +
             QString(stop.size() - 3, QLatin1Char('j'))},
        {"a full line that came out short (War and Peace's dashes)",
         p + QStringList{QString(),
                         QStringLiteral("Antichrist\u2014I really believe he is Antichrist\u2014I "
                                        "will have nothing"),
                         QStringLiteral("more to do with you and you are no longer my friend.")},
         pj + QStringLiteral("..j")},
        {"lines not broken at a fixed width",
         {Prose + Prose, Prose + Prose.left(100), Prose.left(300) + Prose},
         QStringLiteral("..")},
        {"one line", {Prose.left(70)}, QString()},
        {"empty", {QString()}, QString()},
    };
    for (const Case& c : cases) {
        // The same marks are expected for both line ends, so the choice of breaks must not depend
        // on a line being one character longer with its CR.
        for (const QString& eol : {QStringLiteral("\n"), QStringLiteral("\r\n")}) {
            SCOPED_TRACE(testing::Message() << c.name << (eol.size() == 2 ? " (CR LF)" : " (LF)"));
            EXPECT_EQ(run(c.lines, eol).joins, c.joins);
        }
    }
}

TEST(LineJoining, AJoinedCrLfLaysOutAsTheBlankOfAJoinedLf) {
    // A paragraph of many broken lines in a narrow box: the display lines are the same.
    const QStringList lines = wrapped(Prose + QLatin1Char(' ') + Prose + QLatin1Char(' ') + Prose);
    const QString lf = joinBrokenLines(lines.join(QLatin1Char('\n')));
    const QString crLf = joinBrokenLines(lines.join(QStringLiteral("\r\n")));
    // The text is a single paragraph, so every break must have gone; one left over would end a
    // display line early and spoil the comparison.
    ASSERT_EQ(lf.count(QLatin1Char('\n')), 0);
    const auto measurer = measurerForBox(230);
    const int count = measurer->lineCount(lf);
    ASSERT_GT(count, lines.size()); // narrower than the lines: they wrap anew
    ASSERT_EQ(measurer->lineCount(crLf), count);
    // Gives the text of one display line without the second character of joined CR LF pairs. Line
    // starts differ between the two texts by one for each join passed, so the lines are compared
    // by their text and not by position.
    const auto lineText = [&measurer](const QString& text, int line, int count) {
        const int start = measurer->lineStart(text, line);
        const int end = line + 1 < count ? measurer->lineStart(text, line + 1) : int(text.size());
        return text.mid(start, end - start).remove(QChar(JoinedCrLfSecond));
    };
    for (int k = 0; k < count; ++k)
        ASSERT_EQ(lineText(crLf, k, count), lineText(lf, k, count)) << "line " << k;
    // The extra character must not make its line taller than the same line with a plain blank.
    EXPECT_EQ(measurer->lineHeightOf(QStringLiteral("a ") + QChar(JoinedCrLfSecond) +
                                     QStringLiteral("b")),
              measurer->lineHeightOf(QStringLiteral("a b")));
}

TEST(LineJoining, FewerPagesWhereLinesJoinAndEveryCharacterInItsPlace) {
    // Broken at 70 characters, shown in a box far wider: joined lines fill it.
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << wrapped(Prose) << QString();
    const QString text = lines.join(QStringLiteral("\r\n"));
    const auto measurer = measurerForBox(900);
    // Cuts a text from its start into all its pages, with a new cutter each time so that nothing
    // carries over between the two texts.
    const auto pages = [&measurer](const QString& t) {
        Paginator cutter(*measurer, 30, QString());
        cutter.start(t);
        QStringList out;
        QString page;
        while (cutter.nextPage(page))
            out << page;
        return out;
    };
    const QStringList broken = pages(text);
    const QStringList joined = pages(joinBrokenLines(text));
    // Joining must save more than a third of the pages: against 30 broken pages, 19 joined ones
    // pass (57 < 60) and 20 do not.
    EXPECT_LT(joined.size() * 3, broken.size() * 2) << joined.size() << " of " << broken.size();
    // Unjoined, the pages read back as the text; joined, the same length.
    QString back;
    for (qsizetype i = 0; i < joined.size(); ++i) {
        // A page has two characters before its text, and after it two line ends and the page
        // number. The foot grows with the number: 5 characters on page 9, 6 on page 10.
        const QString foot = QStringLiteral("\r\n\r\n") + QString::number(i + 1);
        back += joined[i].mid(2, joined[i].size() - 2 - foot.size());
    }
    // The joined text is as long as the original, so that length cuts off whatever the last page
    // holds beyond it.
    EXPECT_EQ(back.left(text.size()), joinBrokenLines(text));
}
