#include "contents/Headings.h"

#include "formats/BookContents.h"
#include "pages/Paginator.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>

namespace {

// The longest line that may be a heading, and the longest line of capitals.
constexpr qsizetype MaxHeadingLength = 80;
constexpr qsizetype MaxCapitalsLength = 60;
// The text a heading of capitals must have below it before the next heading.
constexpr qsizetype MinCapitalsSection = 500;

// The kinds of heading, the highest first. The prologue and the epilogue stand at the top
// level of the book they are in.
enum class Kind { Volume, Part, Book, Chapter, Prologue, Epilogue, Capitals };
constexpr int NumberedRanks = 4; // Volume .. Chapter

struct Line {
    qsizetype start = 0;  // first character that is not white space
    qsizetype length = 0; // characters from start to the line's end
    bool blank = true;
};

std::vector<Line> linesOf(const QString& text) {
    std::vector<Line> lines;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i <= n) {
        qsizetype end = i;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        Line line;
        qsizetype first = i;
        while (first < end && text[first].isSpace())
            ++first;
        line.start = first;
        line.blank = first == end;
        line.length = end - first;
        lines.push_back(line);
        if (end >= n) break;
        i = end + ((text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ? 2 : 1);
    }
    return lines;
}

std::optional<Kind> kindOfWord(const QString& word) {
    // In capitals or in title case only: "Book" and "BOOK", never "book" in a sentence.
    const QString upper = word.toUpper();
    if (word != upper && word != upper.left(1) + upper.mid(1).toLower()) return std::nullopt;
    static const std::array<std::pair<const char*, Kind>, 6> words = {
        {{"VOLUME", Kind::Volume},
         {"PART", Kind::Part},
         {"BOOK", Kind::Book},
         {"CHAPTER", Kind::Chapter},
         {"PROLOGUE", Kind::Prologue},
         {"EPILOGUE", Kind::Epilogue}}};
    for (const auto& [name, kind] : words)
        if (upper == QLatin1String(name)) return kind;
    return std::nullopt;
}

int romanValue(const QString& word) {
    // One of each expression a thread: the headings of two books may be looked for at once.
    static thread_local const QRegularExpression roman(
        QStringLiteral("^M{0,3}(CM|CD|D?C{0,3})(XC|XL|L?X{0,3})(IX|IV|V?I{0,3})$"));
    if (word.isEmpty() || (word != word.toUpper() && word != word.toLower())) return 0;
    const QString upper = word.toUpper();
    if (!roman.match(upper).hasMatch()) return 0;
    int value = 0;
    int last = 0;
    for (qsizetype i = upper.size() - 1; i >= 0; --i) {
        int v = 0;
        switch (upper[i].unicode()) {
        case u'I':
            v = 1;
            break;
        case u'V':
            v = 5;
            break;
        case u'X':
            v = 10;
            break;
        case u'L':
            v = 50;
            break;
        case u'C':
            v = 100;
            break;
        case u'D':
            v = 500;
            break;
        default:
            v = 1000;
            break;
        }
        value += v < last ? -v : v;
        last = std::max(last, v);
    }
    return value;
}

// A number in words, cardinal or ordinal: ONE, TWENTY-ONE, FIRST, TWENTY-FIRST; 0 when not.
int wordValue(const QString& word, bool* ordinal) {
    static const QStringList units = {
        QStringLiteral("ONE"),      QStringLiteral("TWO"),       QStringLiteral("THREE"),
        QStringLiteral("FOUR"),     QStringLiteral("FIVE"),      QStringLiteral("SIX"),
        QStringLiteral("SEVEN"),    QStringLiteral("EIGHT"),     QStringLiteral("NINE"),
        QStringLiteral("TEN"),      QStringLiteral("ELEVEN"),    QStringLiteral("TWELVE"),
        QStringLiteral("THIRTEEN"), QStringLiteral("FOURTEEN"),  QStringLiteral("FIFTEEN"),
        QStringLiteral("SIXTEEN"),  QStringLiteral("SEVENTEEN"), QStringLiteral("EIGHTEEN"),
        QStringLiteral("NINETEEN")};
    static const QStringList unitOrdinals = {
        QStringLiteral("FIRST"),      QStringLiteral("SECOND"),      QStringLiteral("THIRD"),
        QStringLiteral("FOURTH"),     QStringLiteral("FIFTH"),       QStringLiteral("SIXTH"),
        QStringLiteral("SEVENTH"),    QStringLiteral("EIGHTH"),      QStringLiteral("NINTH"),
        QStringLiteral("TENTH"),      QStringLiteral("ELEVENTH"),    QStringLiteral("TWELFTH"),
        QStringLiteral("THIRTEENTH"), QStringLiteral("FOURTEENTH"),  QStringLiteral("FIFTEENTH"),
        QStringLiteral("SIXTEENTH"),  QStringLiteral("SEVENTEENTH"), QStringLiteral("EIGHTEENTH"),
        QStringLiteral("NINETEENTH")};
    static const QStringList tens = {QStringLiteral("TWENTY"), QStringLiteral("THIRTY"),
                                     QStringLiteral("FORTY"),  QStringLiteral("FIFTY"),
                                     QStringLiteral("SIXTY"),  QStringLiteral("SEVENTY"),
                                     QStringLiteral("EIGHTY"), QStringLiteral("NINETY")};
    static const QStringList tenOrdinals = {
        QStringLiteral("TWENTIETH"), QStringLiteral("THIRTIETH"), QStringLiteral("FORTIETH"),
        QStringLiteral("FIFTIETH"),  QStringLiteral("SIXTIETH"),  QStringLiteral("SEVENTIETH"),
        QStringLiteral("EIGHTIETH"), QStringLiteral("NINETIETH")};
    const QString upper = word.toUpper();
    const QStringList parts = upper.split(QLatin1Char('-'));
    if (parts.size() > 2) return 0;
    const auto unit = [&](const QString& part, bool* ord) {
        qsizetype i = units.indexOf(part);
        if (i >= 0) {
            *ord = false;
            return static_cast<int>(i) + 1;
        }
        i = unitOrdinals.indexOf(part);
        if (i >= 0) {
            *ord = true;
            return static_cast<int>(i) + 1;
        }
        return 0;
    };
    if (parts.size() == 2) {
        const qsizetype t = tens.indexOf(parts[0]);
        const int u = unit(parts[1], ordinal);
        if (t < 0 || u == 0 || u > 9) return 0;
        return 20 + static_cast<int>(t) * 10 + u;
    }
    if (const int u = unit(upper, ordinal)) return u;
    if (const qsizetype t = tens.indexOf(upper); t >= 0) {
        *ordinal = false;
        return 20 + static_cast<int>(t) * 10;
    }
    if (const qsizetype t = tenOrdinals.indexOf(upper); t >= 0) {
        *ordinal = true;
        return 20 + static_cast<int>(t) * 10;
    }
    return 0;
}

// The number a word stands for, in digits, roman numerals or words; 0 when it is none.
int numberValue(const QString& word) {
    bool allDigits = !word.isEmpty() && word.size() <= 4;
    for (const QChar c : word)
        allDigits = allDigits && c >= u'0' && c <= u'9';
    if (allDigits) return word.toInt();
    if (const int r = romanValue(word)) return r;
    // Words in capitals or in title case ("TWENTY-ONE", "Twenty-One", "Twenty-one").
    if (word.toUpper() != word && word.at(0).isLower()) return 0;
    bool ordinal = false;
    return wordValue(word, &ordinal);
}

struct Heading {
    qsizetype line = 0;
    Kind kind = Kind::Capitals;
    int number = 0; // 0: unnumbered
    QString title;
    qsizetype offset = 0;
};

// What may follow a heading's number: nothing, or a separator and a title.
const QString& TitleTail() {
    static const QString tail = QStringLiteral(
        "(?:\\s*[:.]\\s*(?<t1>.*)|\\s+-\\s+(?<t2>.*)|\\s*[\\x{2013}\\x{2014}]\\s*(?<t3>.*))?$");
    return tail;
}

std::optional<Heading> numberedHeading(const QString& line) {
    // One of each expression a thread, as above.
    static thread_local const QRegularExpression wordThenNumber(
        QStringLiteral("^(?<kind>[A-Za-z]+)\\s+(?<number>[0-9]+|[A-Za-z]+(?:-[A-Za-z]+)?)") +
        TitleTail());
    static thread_local const QRegularExpression numberThenWord(
        QStringLiteral("^(?<number>[A-Za-z]+(?:-[A-Za-z]+)?)\\s+(?<kind>[A-Za-z]+)") + TitleTail());
    static thread_local const QRegularExpression bare(QStringLiteral("^(?<kind>[A-Za-z]+)") +
                                                      TitleTail());
    for (const QRegularExpression* re : {&wordThenNumber, &numberThenWord, &bare}) {
        const QRegularExpressionMatch m = re->match(line);
        if (!m.hasMatch()) continue;
        const std::optional<Kind> kind = kindOfWord(m.captured(u"kind"));
        if (!kind) continue;
        Heading h;
        h.kind = *kind;
        h.title = line;
        if (re == &bare) {
            if (h.kind != Kind::Prologue && h.kind != Kind::Epilogue) continue;
            return h;
        }
        const QString number = m.captured(u"number");
        if (re == &numberThenWord) {
            // Only an ordinal in words comes before the word: "FIRST EPILOGUE".
            bool ordinal = false;
            h.number = wordValue(number, &ordinal);
            if (!ordinal || (number != number.toUpper() && number.at(0).isLower())) continue;
        } else {
            h.number = numberValue(number);
        }
        if (h.number == 0) continue;
        return h;
    }
    return std::nullopt;
}

bool isCapitalsLine(const QString& line) {
    if (line.size() > MaxCapitalsLength) return false;
    int letters = 0;
    for (const QChar c : line) {
        if (c.isLetter()) {
            if (c.isLower() || c.toUpper() != c) return false;
            ++letters;
        } else if (!c.isSpace() && !c.isDigit() &&
                   !QStringView(u",.'\u2019:;-\u2013\u2014!?&()\"").contains(c)) {
            return false;
        }
    }
    return letters >= 2;
}

int rankOf(Kind kind) {
    return static_cast<int>(kind);
}

// The heading candidates: lines standing alone between blank lines.
std::vector<Heading> candidatesOf(const QString& text, const std::vector<Line>& lines) {
    std::vector<Heading> found;
    for (qsizetype i = 0; i < static_cast<qsizetype>(lines.size()); ++i) {
        const Line& line = lines[static_cast<size_t>(i)];
        if (line.blank || line.length > MaxHeadingLength) continue;
        const bool blankBefore = i == 0 || lines[static_cast<size_t>(i) - 1].blank;
        const bool blankAfter = i + 1 == static_cast<qsizetype>(lines.size()) ||
                                lines[static_cast<size_t>(i) + 1].blank;
        if (!blankBefore || !blankAfter) continue;
        // Its text with white space made single, trimmed: made only for a line that stands
        // alone, so that a book of a million lines makes a few thousand strings.
        const QString single =
            QStringView(text).sliced(line.start, line.length).toString().simplified();
        std::optional<Heading> h = numberedHeading(single);
        if (!h && isCapitalsLine(single)) h = Heading{0, Kind::Capitals, 0, single, 0};
        if (!h) continue;
        h->line = i;
        h->offset = line.start;
        found.push_back(std::move(*h));
    }
    return found;
}

// Whether only blank lines stand between the two lines.
bool onlyBlanksBetween(const std::vector<Line>& lines, qsizetype from, qsizetype to) {
    for (qsizetype i = from + 1; i < to; ++i)
        if (!lines[static_cast<size_t>(i)].blank) return false;
    return true;
}

// How high a heading stands when headings follow one another: a line of capitals (a title
// above) highest, then a prologue or an epilogue, then the numbered kinds.
int heightOf(Kind kind) {
    if (kind == Kind::Capitals) return -2;
    if (kind == Kind::Prologue || kind == Kind::Epilogue) return -1;
    return rankOf(kind);
}

// Of every run of headings (nothing but blank lines between them) keeps only its tail, where
// each heading stands higher than the next and the last is followed by text: "BOOK TWO",
// "CHAPTER I". What comes before in the run is a table of contents, or headings with no text
// of their own. A line of capitals right below a numbered heading becomes its title.
std::vector<Heading> runTails(const std::vector<Line>& lines, std::vector<Heading> found) {
    // Title lines first, so that a run is made of whole headings.
    std::vector<Heading> whole;
    for (Heading& h : found) {
        const bool titleLine = h.kind == Kind::Capitals && !whole.empty() &&
                               whole.back().kind != Kind::Capitals &&
                               onlyBlanksBetween(lines, whole.back().line, h.line);
        if (!titleLine) {
            whole.push_back(std::move(h));
            continue;
        }
        QString& title = whole.back().title;
        const bool ends = title.endsWith(QLatin1Char(':')) || title.endsWith(QLatin1Char('.'));
        title += (ends ? QStringLiteral(" ") : QStringLiteral(": ")) + h.title;
        whole.back().line = h.line; // the run goes on from the title line
    }
    std::vector<Heading> kept;
    size_t i = 0;
    while (i < whole.size()) {
        size_t end = i + 1;
        while (end < whole.size() && onlyBlanksBetween(lines, whole[end - 1].line, whole[end].line))
            ++end;
        size_t tail = end - 1;
        while (tail > i && heightOf(whole[tail - 1].kind) < heightOf(whole[tail].kind))
            --tail;
        for (size_t k = tail; k < end; ++k)
            kept.push_back(std::move(whole[k]));
        i = end;
    }
    return kept;
}

// Whether the numbered headings follow one another: each is the one after the last of its
// kind, or number 1 after a heading of a higher kind; the first of a kind may be any
// number, for a book may begin part way. A slip in one heading of ten is forgiven.
bool makeSequence(const std::vector<Heading>& headings) {
    std::array<int, 7> last{};
    std::array<bool, 7> higherSince{};
    int numbered = 0;
    int outOfOrder = 0;
    for (const Heading& h : headings) {
        const auto k = static_cast<size_t>(rankOf(h.kind));
        // Every lower kind may start again after this one.
        const size_t top = h.kind == Kind::Prologue || h.kind == Kind::Epilogue ? 0 : k + 1;
        for (size_t lower = top; lower < NumberedRanks; ++lower)
            if (lower != k) higherSince[lower] = true;
        if (h.number == 0) continue;
        ++numbered;
        const bool inOrder =
            last[k] == 0 || h.number == last[k] + 1 || (higherSince[k] && h.number == 1);
        if (!inOrder) ++outOfOrder;
        last[k] = h.number;
        higherSince[k] = false;
    }
    return numbered >= 3 && outOfOrder * 10 <= numbered;
}

std::vector<ContentsEntry> numberedContents(const std::vector<Heading>& headings) {
    std::array<bool, NumberedRanks> present{};
    for (const Heading& h : headings)
        if (h.kind != Kind::Capitals && rankOf(h.kind) < NumberedRanks)
            present[static_cast<size_t>(rankOf(h.kind))] = true;
    std::array<int, NumberedRanks> level{};
    int next = 1;
    for (size_t r = 0; r < NumberedRanks; ++r)
        if (present[r]) level[r] = next++;
    std::vector<ContentsEntry> entries;
    for (const Heading& h : headings) {
        if (h.kind == Kind::Capitals) continue;
        const int l =
            rankOf(h.kind) < NumberedRanks ? level[static_cast<size_t>(rankOf(h.kind))] : 1;
        entries.push_back({l, h.title, h.offset});
    }
    return entries;
}

std::vector<ContentsEntry> capitalsContents(const std::vector<Line>& lines,
                                            const std::vector<Heading>& headings) {
    std::vector<ContentsEntry> entries;
    for (size_t i = 0; i < headings.size(); ++i) {
        const Heading& h = headings[i];
        if (h.kind != Kind::Capitals) continue;
        const bool setOff = h.line >= 2 && lines[static_cast<size_t>(h.line) - 1].blank &&
                            lines[static_cast<size_t>(h.line) - 2].blank;
        if (!setOff) continue;
        const qsizetype endLine =
            i + 1 < headings.size() ? headings[i + 1].line : static_cast<qsizetype>(lines.size());
        qsizetype text = 0;
        for (qsizetype l = h.line + 1; l < endLine && text < MinCapitalsSection; ++l)
            text += lines[static_cast<size_t>(l)].length;
        if (text >= MinCapitalsSection) entries.push_back({1, h.title, h.offset});
    }
    if (entries.size() < 3) entries.clear();
    return entries;
}

} // namespace

std::vector<ContentsEntry> findHeadings(const QString& text) {
    const std::vector<Line> lines = linesOf(text);
    const std::vector<Heading> headings = runTails(lines, candidatesOf(text, lines));
    const bool anyNumbered = std::any_of(headings.cbegin(), headings.cend(),
                                         [](const Heading& h) { return h.kind != Kind::Capitals; });
    if (anyNumbered && makeSequence(headings)) return numberedContents(headings);
    return capitalsContents(lines, headings);
}

qint64 paginationOffset(const QString& text, qint64 offset) {
    if (text.size() > WholeTextLimit) return offset;
    // Each run of line feeds before the offset loses all but one of them.
    qint64 removed = 0;
    qint64 run = 0;
    const qint64 end = std::min<qint64>(offset, text.size());
    for (qint64 i = 0; i < end; ++i) {
        if (text[i] == u'\n') {
            if (++run > 1) ++removed;
        } else {
            run = 0;
        }
    }
    return offset - removed;
}

std::vector<ContentsEntry> contentsOf(const QString& text) {
    std::vector<ContentsEntry> entries = findHeadings(text);
    if (text.size() <= WholeTextLimit)
        for (ContentsEntry& e : entries)
            e.offset = paginationOffset(text, e.offset);
    return entries;
}

std::vector<ContentsEntry> contentsOfBook(const QString& textPath, const QString& text) {
    const std::optional<std::vector<BookContentsEntry>> kept = readContentsFile(textPath, text);
    if (!kept) return contentsOf(text);
    std::vector<ContentsEntry> entries;
    entries.reserve(kept->size());
    for (const BookContentsEntry& e : *kept)
        entries.push_back({e.level, e.title, paginationOffset(text, e.offset)});
    return entries;
}
