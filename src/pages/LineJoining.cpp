#include "pages/LineJoining.h"

#include <QStringView>
#include <algorithm>

namespace {
// The narrowest and the widest width a text is taken to be broken at.
constexpr qsizetype NarrowestWrap = 40;
constexpr qsizetype WidestWrap = 120;
// How much shorter than the wrap width a full line may end, besides its next word, as a
// part of the width: the lines of a book were not all broken by one rule (War and Peace was
// broken before its "--" became a dash, so many of its lines are a character or two short).
constexpr qsizetype SlackPart = 8;

struct Line {
    qsizetype start; // first character
    qsizetype end;   // the line break, or the text's end
    qsizetype next;  // the first character after the break
};

std::vector<Line> linesOf(const QString& text) {
    std::vector<Line> lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            lines.push_back({start, i, i + 1});
            start = i + 1;
        } else if (c == QLatin1Char('\r')) {
            const qsizetype next =
                i + 1 < size && text.at(i + 1) == QLatin1Char('\n') ? i + 2 : i + 1;
            lines.push_back({start, i, next});
            start = next;
            i = next - 1;
        }
    }
    lines.push_back({start, size, size});
    return lines;
}

// The line without its trailing blanks.
QStringView trimmedEnd(const QString& text, const Line& l) {
    QStringView v(text.constData() + l.start, l.end - l.start);
    while (!v.isEmpty() && v.back().isSpace())
        v.chop(1);
    return v;
}

bool isBlank(QStringView v) {
    return std::all_of(v.begin(), v.end(), [](QChar c) { return c.isSpace(); });
}

bool readsAsHeading(QStringView v) {
    bool letter = false;
    for (const QChar c : v) {
        if (c.isLower()) return false;
        letter = letter || c.isLetter();
    }
    return letter;
}

qsizetype firstWordLength(QStringView v) {
    qsizetype n = 0;
    while (n < v.size() && !v.at(n).isSpace())
        ++n;
    return n;
}

// The width the lines were broken at: the length that all but the longest 5 in 100
// non-blank lines stay within; 0 when that is not a width text is broken at.
qsizetype wrapWidth(const QString& text, const std::vector<Line>& lines) {
    std::vector<qsizetype> lengths;
    for (const Line& l : lines) {
        const QStringView v = trimmedEnd(text, l);
        if (!isBlank(v)) lengths.push_back(v.size());
    }
    if (lengths.size() < 2) return 0;
    const auto at = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() * 95 / 100);
    std::nth_element(lengths.begin(), at, lengths.end());
    const qsizetype width = *at;
    return width >= NarrowestWrap && width <= WidestWrap ? width : 0;
}
} // namespace

std::vector<qsizetype> joinableBreaks(const QString& text) {
    std::vector<qsizetype> breaks;
    const std::vector<Line> lines = linesOf(text);
    const qsizetype width = wrapWidth(text, lines);
    if (width == 0) return breaks;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const Line& line = lines[i];
        const Line& next = lines[i + 1];
        const QStringView here = trimmedEnd(text, line);
        const QStringView there(text.constData() + next.start, next.end - next.start);
        if (isBlank(here) || isBlank(there)) continue;
        if (there.front().isSpace()) continue; // indented: a paragraph or a quotation begins
        if (readsAsHeading(here) || readsAsHeading(there)) continue;
        // A full line: the next word would not have fitted behind it.
        if (here.size() + 1 + firstWordLength(there) + width / SlackPart <= width) continue;
        breaks.push_back(line.end);
    }
    return breaks;
}

QString joinBrokenLines(const QString& text) {
    QString joined = text;
    for (const qsizetype at : joinableBreaks(text)) {
        if (joined.at(at) == QLatin1Char('\r') && at + 1 < joined.size() &&
            joined.at(at + 1) == QLatin1Char('\n')) {
            joined[at] = QLatin1Char(' ');
            joined[at + 1] = QChar(JoinedCrLfSecond);
        } else {
            joined[at] = QLatin1Char(' ');
        }
    }
    return joined;
}
