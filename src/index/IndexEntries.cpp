/*
 * Turns words and their page numbers into index entry lines, takes such lines apart again, and
 * keeps the word list in a section of a per-book file. The entry functions work on text alone and
 * share one separator, so building and splitting must agree on it. Reading and writing the section
 * both find it through the same marker search. Saving reads the file first, swaps the section in
 * memory and then replaces the file's lines.
 */
#include "index/IndexEntries.h"

#include "platform/TextFile.h"
#include "shelf/PrefFiles.h"

namespace {

bool isAsciiLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// Where the index section may start: after the notes' end line, or at the top of a file
// that has none.
qsizetype indexSearchStart(const QStringList& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (matchesMarker(lines[i], NotesEndMarker)) return i + 1;
    return 0;
}

qsizetype indexMarkerLine(const QStringList& lines) {
    // When the notes' end line is the last line, the start equals the size, the loop does not run
    // and the result is -1.
    for (qsizetype i = indexSearchStart(lines); i < lines.size(); ++i)
        if (matchesMarker(lines[i], IndexWordsMarker)) return i;
    return -1;
}
} // namespace

QString pageListText(const std::vector<int>& pages) {
    QString text;
    size_t i = 0;
    while (i < pages.size()) {
        size_t last = i;
        // Pages 3, 4, 5, 9 stop this at index 2, giving "3-5"; the outer loop then resumes at
        // index 3 with "9". A repeated page is not one higher, so it begins a new group.
        while (last + 1 < pages.size() && pages[last + 1] == pages[last] + 1)
            ++last;
        if (!text.isEmpty()) text += QStringLiteral(", ");
        text += QString::number(pages[i]);
        if (last > i) text += QLatin1Char('-') + QString::number(pages[last]);
        i = last + 1;
    }
    return text;
}

QString entryText(const QString& word, const std::vector<int>& pages) {
    return word + EntrySeparatorText + pageListText(pages);
}

std::optional<QString> wordOfEntry(const QString& entry) {
    const qsizetype at = entry.lastIndexOf(EntrySeparatorText);
    if (at < 0) return std::nullopt;
    return trimBlanks(entry.left(at));
}

QStringList firstPagesOfEntry(const QString& entry) {
    const qsizetype at = entry.lastIndexOf(EntrySeparatorText);
    if (at < 0) return {};
    const QString list = entry.mid(at + EntrySeparatorText.size());
    QStringList firsts;
    for (const QString& group : list.split(QStringLiteral(", ")))
        firsts << group.section(QLatin1Char('-'), 0, 0);
    return firsts;
}

int spreadForListedPage(const QString& line) {
    bool ok = false;
    const int p = line.trimmed().toInt(&ok);
    // An empty line, a range such as "7-8" or a number too large for int also ends here.
    if (!ok || p < 1) return 0;
    return p % 2 ? p : p - 1;
}

bool entryLess(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    // The second comparison gives words that differ only in case a fixed order.
    return folded != 0 ? folded < 0 : a < b;
}

QString wordFromPageSelection(const QString& selected) {
    QString word = trimBlanks(selected);
    // The empty test must come first, since back() needs a character.
    while (!word.isEmpty() && !isAsciiLetterOrDigit(word.back()))
        word.chop(1);
    return word;
}

QStringList indexWordsOfLines(const QStringList& lines) {
    QStringList words;
    const qsizetype marker = indexMarkerLine(lines);
    if (marker < 0) return words;
    for (qsizetype i = marker + 1; i < lines.size(); ++i) {
        if (matchesMarker(lines[i], IndexEndMarker)) break;
        words << lines[i];
    }
    return words;
}

std::optional<QStringList> withIndexWords(const QStringList& lines, const QStringList& words) {
    if (lines.size() < 2) return std::nullopt;
    const qsizetype marker = indexMarkerLine(lines);
    // The marker line is kept as it was spelled: a marker at index 4 keeps five lines.
    QStringList out = marker < 0 ? lines : lines.mid(0, marker + 1);
    if (marker < 0) out << IndexWordsMarker;
    out << words;
    out << IndexEndMarker;
    return out;
}

QStringList LoadIndexWords(const QString& perBookFile) {
    const TextFileLines read = readLines(perBookFile);
    if (!read.ok) return {};
    return indexWordsOfLines(read.lines);
}

QString SaveIndexWords(const QString& perBookFile, const QString& tempFile,
                       const QStringList& words) {
    const TextFileLines read = readLines(perBookFile);
    if (!read.ok) return read.error;
    const std::optional<QStringList> lines = withIndexWords(read.lines, words);
    if (!lines) return QStringLiteral("The preference file is too short to hold an index.");
    return replaceFileLines(perBookFile, *lines, tempFile);
}
