/*
 * Turns passages into records that can be found again in changed text, and reads and writes those
 * records as tab-separated lines. highlightOf stores a passage's place and its end texts;
 * passageStandsAt checks them against a text, and placeHighlights uses that check to keep, move or
 * mark each highlight. HighlightStore holds the lists by book path: parse and lines are inverse
 * steps built on unescaped and escaped, while read and write connect them to the file. The lost
 * mark isn't written; it is worked out anew by placing.
 */
#include "highlights/Highlights.h"

#include "platform/ReaderSettings.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
constexpr char16_t ZeroWidthSpace = 0x200B;

// QChar::isSpace does not count the zero-width space, so it is named separately.
bool isBlank(QChar c) { return c.isSpace() || c.unicode() == ZeroWidthSpace; }

// Whether text holds part at `at`, any white space standing for any other.
bool standsAt(const QString& text, qint64 at, const QString& part) {
    // An empty part passes at any place inside the text, which is what lets a highlight without a
    // tail through in passageStandsAt.
    if (at < 0 || at + part.size() > text.size()) return false;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar a = text.at(at + i), b = part.at(i);
        // Blanks are matched one for one: a line feed matches a space, but two blanks do not match
        // one, so lengths stay comparable.
        if (a != b && !(isBlank(a) && isBlank(b))) return false;
    }
    return true;
}

// A field of a line of the file: a backslash, a tab and the line breaks are written as
// escapes, so a field never holds a tab and a line never breaks.
QString escaped(const QString& field) {
    QString out;
    out.reserve(field.size());
    for (const QChar c : field) {
        switch (c.unicode()) {
        // The backslash needs its own escape: written raw, the "\t" in "C:\temp" would be read
        // back as a tab.
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

std::optional<QString> unescaped(const QString& field) {
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash at the end of the field, or before an unknown letter, makes the whole field
        // invalid, and parse then drops its line.
        if (++i >= field.size()) return std::nullopt;
        switch (field.at(i).unicode()) {
        case '\\': out += QLatin1Char('\\'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        default: return std::nullopt;
        }
    }
    return out;
}

// A book's path stands first on its lines: one that would read as a comment is not kept.
bool keepable(const QString& book) {
    // Checked both in setOf and in parse. A tab is allowed, as escaped hides it from the split.
    return !book.isEmpty() && !book.startsWith(QLatin1Char('#')) &&
           !book.contains(QLatin1Char('\n')) && !book.contains(QLatin1Char('\r'));
}

const QString Header = QStringLiteral("# Folvane highlights: book, start, length, colour, "
                                      "passage (first and last characters), note");
} // namespace

QString highlightColourName(HighlightColour colour) {
    switch (colour) {
    case HighlightColour::Green: return QStringLiteral("green");
    case HighlightColour::Blue: return QStringLiteral("blue");
    case HighlightColour::Pink: return QStringLiteral("pink");
    case HighlightColour::Yellow: break;
    }
    return QStringLiteral("yellow");
}

std::optional<HighlightColour> highlightColourFromName(const QString& name) {
    // Going through highlightColourName keeps both directions in step: a colour added to
    // HighlightColours and named there is read back too.
    for (HighlightColour c : HighlightColours)
        if (name.compare(highlightColourName(c), Qt::CaseInsensitive) == 0) return c;
    return std::nullopt;
}

QString highlightColourLabel(HighlightColour colour) {
    QString name = highlightColourName(colour);
    name[0] = name[0].toUpper();
    return name;
}

Highlight highlightOf(const QString& text, qint64 from, qint64 to, HighlightColour colour,
                      const QString& note) {
    // from is clamped first because it is the lower bound for to; a reversed range becomes empty.
    from = std::clamp<qint64>(from, 0, text.size());
    to = std::clamp<qint64>(to, from, text.size());
    Highlight h;
    h.start = from;
    h.length = to - from;
    h.colour = colour;
    h.note = note;
    // With 200 characters per end, a passage of 400 is kept whole in head. One of 401 keeps its
    // first and last 200, and the character between them is not stored.
    if (h.length <= 2 * qint64{PassageEndLength}) {
        h.head = text.mid(from, h.length);
    } else {
        h.head = text.mid(from, PassageEndLength);
        h.tail = text.mid(to - PassageEndLength, PassageEndLength);
    }
    return h;
}

bool passageStandsAt(const QString& text, const Highlight& h, qint64 start) {
    if (h.length < 1 || start < 0 || start + h.length > text.size()) return false;
    // An empty tail means head is the whole passage, so its size has to equal the length.
    if (h.tail.isEmpty() && h.head.size() != h.length) return false;
    // For a long passage only the ends are compared. With start 5000 and length 1000, head is
    // checked from 5000 and a tail of 200 from 5800; changes between them go unnoticed as long as
    // the length holds.
    return standsAt(text, start, h.head) &&
           standsAt(text, start + h.length - h.tail.size(), h.tail);
}

int placeHighlights(std::vector<Highlight>& highlights, const QString& text) {
    int changed = 0;
    for (Highlight& h : highlights) {
        // Cleared first, so a highlight lost in an earlier text can be found again in this one.
        h.lost = false;
        if (passageStandsAt(text, h, h.start)) continue;
        ++changed;
        // The nearest place, either way, where the passage's text stands.
        const qint64 at = std::clamp<qint64>(h.start, 0, text.size());
        qint64 found = -1;
        if (!h.head.isEmpty()) {
            // Finding head is only a candidate; passageStandsAt must also find the tail at the
            // right distance. Stepping by one character lets overlapping occurrences be tried.
            qint64 after = text.indexOf(h.head, at);
            while (after >= 0 && !passageStandsAt(text, h, after))
                after = text.indexOf(h.head, after + 1);
            // Qt counts a negative start from the end of the string, so searching back from -1
            // would begin at the last character. Hence the test here and the one in the loop
            // below.
            qint64 before = at > 0 ? text.lastIndexOf(h.head, at - 1) : -1;
            while (before >= 0 && !passageStandsAt(text, h, before))
                before = before > 0 ? text.lastIndexOf(h.head, before - 1) : -1;
            // On a tie the later place wins: from 1000, with matches at 960 and 1040, both are 40
            // away and 1040 is taken.
            if (after >= 0 && (before < 0 || after - at <= at - before))
                found = after;
            else
                found = before;
        }
        if (found >= 0)
            h.start = found;
        else
            h.lost = true;
    }
    return changed;
}

void sortInBookOrder(std::vector<Highlight>& highlights) {
    // Stable, so highlights with the same start and length keep their order in the list.
    std::stable_sort(highlights.begin(), highlights.end(),
                     [](const Highlight& a, const Highlight& b) {
                         return a.start != b.start ? a.start < b.start : a.length > b.length;
                     });
}

QString firstWords(const Highlight& h, int characters) {
    // Takes more than is asked for, 122 characters for 60, because removing zero-width spaces and
    // folding blanks shortens the text.
    QString words = h.head.left(2 * characters + 2);
    words.remove(QChar(ZeroWidthSpace));
    words = words.simplified();
    // Returned without an ellipsis only when nothing was left out: the shortened text fits, head
    // was read to its end and there is no tail.
    if (words.size() <= characters && h.head.size() <= 2 * qsizetype{characters} && h.tail.isEmpty())
        return words;
    // Cuts at a blank only when it lies past the halfway mark. For 60 characters a last blank at
    // 52 cuts there, while one at 12 is ignored and the word is split at 60.
    const qsizetype cut = words.lastIndexOf(QLatin1Char(' '), characters);
    words.truncate(cut > characters / 2 ? cut : characters);
    return words + QChar(0x2026);
}

bool HighlightStore::read(const QString& path) {
    bool damaged = false;
    parse(readLinesLeniently(path, &damaged));
    return damaged;
}

QString HighlightStore::keepDamagedFileAside(const QString& path, const QString& scratchFile,
                                             bool* saved) const {
    // Writes what this store holds at that moment, so read has to come first for the salvaged
    // lines to be carried over.
    return keepFileAsideAndRewrite(
        path, QStringLiteral("highlights"), QStringLiteral("shown"),
        [&] { return write(path, scratchFile); }, saved);
}

QStringList HighlightStore::lines() const {
    QStringList out{Header};
    // Yellow is left out because parse starts from it when no colour line is present.
    if (lastColour_ != HighlightColour::Yellow)
        out << QStringLiteral("colour\t") + highlightColourName(lastColour_);
    for (const auto& [book, highlights] : books_)
        for (const Highlight& h : highlights)
            out << QStringList{escaped(book),
                               QString::number(h.start),
                               QString::number(h.length),
                               highlightColourName(h.colour),
                               escaped(h.head),
                               escaped(h.tail),
                               escaped(h.note)}
                       .join(QLatin1Char('\t'));
    return out;
}

void HighlightStore::parse(const QStringList& lines) {
    books_.clear();
    lastColour_ = HighlightColour::Yellow;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('#'))) continue;
        // Empty fields are kept by split, so a highlight without tail or note still counts seven.
        const QStringList f = line.split(QLatin1Char('\t'));
        // The field count tells this line from a highlight of a book whose path is "colour".
        if (f.size() == 2 && f[0] == QLatin1String("colour")) {
            lastColour_ = highlightColourFromName(f[1]).value_or(HighlightColour::Yellow);
            continue;
        }
        if (f.size() != 7) continue;
        bool okStart = false, okLength = false;
        Highlight h;
        h.start = f[1].toLongLong(&okStart);
        h.length = f[2].toLongLong(&okLength);
        const std::optional<HighlightColour> colour = highlightColourFromName(f[3]);
        const std::optional<QString> book = unescaped(f[0]), head = unescaped(f[4]),
                                     tail = unescaped(f[5]), note = unescaped(f[6]);
        // One bad field drops only this line; the rest of the file is still read.
        if (!okStart || !okLength || h.start < 0 || h.length < 1 || !colour || !book ||
            !keepable(*book) || !head || !tail || !note || head->isEmpty())
            continue;
        // The passage as it is written: whole, or both of its ends.
        if (tail->isEmpty() ? head->size() != h.length
                            : head->size() + tail->size() > h.length)
            continue;
        h.colour = *colour;
        h.head = *head;
        h.tail = *tail;
        h.note = *note;
        books_[*book].push_back(std::move(h));
    }
    // The order of lines in the file is not relied on.
    for (auto& [book, highlights] : books_) sortInBookOrder(highlights);
}

QString HighlightStore::write(const QString& path, const QString& scratchFile) const {
    return replaceFileLines(path, lines(), scratchFile);
}

std::vector<Highlight> HighlightStore::of(const QString& book) const {
    // find, unlike operator[], adds no entry for a book without highlights.
    const auto it = books_.find(book);
    return it == books_.end() ? std::vector<Highlight>() : it->second;
}

void HighlightStore::setOf(const QString& book, std::vector<Highlight> highlights) {
    if (!keepable(book)) return;
    // A book without highlights has no entry, so empty() holds once the last one is removed.
    if (highlights.empty()) {
        books_.erase(book);
        return;
    }
    sortInBookOrder(highlights);
    books_[book] = std::move(highlights);
}
