/*
 * Turns two kinds of preference file into values and back: the shared one with the font lines and
 * the reading list, and the one kept for a single book. Pure functions work on a QStringList and
 * return values or a changed copy. The functions that take paths read a file, pass its lines
 * through those and hand the result to replaceFileLines along with the temp file. Updates start
 * again from the lines on disk, so text that is not understood is carried over. Functions that
 * write return an error text, empty on success, and callers change their own state only after
 * seeing it empty.
 */
#include "shelf/PrefFiles.h"

#include "platform/Files.h"
#include "platform/Rounding.h"
#include "platform/TextFile.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// As a font name, in any case, this word means that no font is set, so fontOfPrefLines returns
// nothing for it.
const QString DefaultWord = QStringLiteral("Default");
// Compared with an upper-cased piece of a line, so it must stay in capitals. The single blank
// before the equals sign counts: "BookMark = 12" matches, "Bookmark=12" does not.
const QString BookmarkLabel = QStringLiteral("BOOKMARK =");

bool isListMarker(const QString& line) {
    return matchesMarker(line, BooksInListMarker) || matchesMarker(line, EndOfBookListMarker);
}

// Index of the first line from `from` on that matches the marker, or -1.
qsizetype findMarker(const QStringList& lines, const QString& marker, qsizetype from = 0) {
    // A start equal to lines.size(), as when the opening marker is the last line, runs no step and
    // gives -1.
    for (qsizetype i = from; i < lines.size(); ++i)
        if (matchesMarker(lines[i], marker)) return i;
    return -1;
}

// The list section: begin is the line of "Books in list:" (-1 when missing); end the line
// of "End of book list." after it (-1 when missing; the list then runs to the end).
struct ListSection {
    qsizetype begin = -1;
    qsizetype end = -1;
    // One past the last line of the list's body, for loops that start at begin + 1. It has a
    // meaning only when begin is not -1.
    qsizetype stop(const QStringList& lines) const { return end >= 0 ? end : lines.size(); }
};

ListSection listSection(const QStringList& lines) {
    ListSection s;
    s.begin = findMarker(lines, BooksInListMarker);
    // Searching from after the opening marker keeps a stray closing marker higher up from ending
    // the list before it starts.
    if (s.begin >= 0) s.end = findMarker(lines, EndOfBookListMarker, s.begin + 1);
    return s;
}

QStringList entryLines(const std::vector<BookEntry>& entries) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(entries.size()));
    for (const BookEntry& e : entries)
        out.append(formatEntryLine(e));
    return out;
}

// The lines of Book.prf to start a rewrite from: its lines when readable, the default lines
// when it is absent; nothing (and an error) when it is there but cannot be read.
std::optional<QStringList> prefLinesForRewrite(const QString& prefFile, QString* error) {
    // Only a file that is truly absent gets the default lines. Treating a failed read the same way
    // would replace an existing list with an empty one.
    if (FileIsAbsent(prefFile)) return defaultPrefFileLines();
    TextFileLines r = readLines(prefFile);
    if (!r.ok) {
        *error = r.error;
        return std::nullopt;
    }
    return r.lines;
}

} // namespace

// ---- Line rules -------------------------------------------------------------------------

bool matchesMarker(const QString& line, const QString& marker) {
    // The whole line must match and only case is forgiven: a marker with a blank before or after
    // it is an ordinary line.
    return line.toUpper() == marker.toUpper();
}

// Removes the blank character only, not tabs or other white space as QString::trimmed() would.
// Text made of blanks gives an empty string, since first stops at last.
QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// Splits at the first equals sign, so "Font = A=B" gives "A=B". A line without one is taken whole
// as the value.
QString valueOfLine(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return trimBlanks(eq < 0 ? line : line.mid(eq + 1));
}

QString formatEntryLine(const BookEntry& entry) {
    return entry.BookPath + EntrySeparator + entry.BookPrefName + EntrySeparator + entry.BookTitle;
}

// The title is all that follows the second separator, so a separator inside a title survives being
// written and read again, while one inside the path would shift every field.
std::optional<BookEntry> parseEntryLine(const QString& line) {
    const qsizetype p = line.indexOf(EntrySeparator);
    if (p < 0) return std::nullopt;
    const qsizetype afterP = p + EntrySeparator.size();
    // The second separator is looked for after the whole first one, so that the two never
    // overlap ("-792ff-792ff-").
    const qsizetype q = line.indexOf(EntrySeparator, afterP);
    // A line with a single separator is no entry, and withBookList then keeps it as foreign text.
    if (q < 0) return std::nullopt;
    BookEntry e;
    e.BookPath = trimBlanks(line.left(p));
    e.BookPrefName = trimBlanks(line.mid(afterP, q - afterP));
    e.BookTitle = trimBlanks(line.mid(q + EntrySeparator.size()));
    return e;
}

// Apart from the empty path, each case refused here is one that parseEntryLine would not give back
// as it was written.
QString unlistablePathReason(const QString& path) {
    if (path.isEmpty()) return QStringLiteral("No book is open.");
    if (path.contains(EntrySeparator))
        return QStringLiteral("The path of this book contains \"-792ff-\".\rA book whose path "
                              "contains this text cannot be added to the reading list.");
    if (path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('\n')))
        return QStringLiteral("The path of this book contains a line break.\rA book whose "
                              "path contains a line break cannot be added to the reading list.");
    // parseEntryLine trims the path, so " a.txt" would be read back as "a.txt" and name a
    // different file.
    if (trimBlanks(path) != path)
        return QStringLiteral("The path of this book begins or ends with a blank.\rA book "
                              "whose path begins or ends with a blank cannot be added to the "
                              "reading list.");
    return QString();
}

// ---- Font lines -------------------------------------------------------------------------

QString fontSizeText(float size) {
    // to_chars writes the shortest text that reads back as the same float, with a point in any
    // locale: 12 gives "12", 10.5 gives "10.5". It adds no terminator, hence the length taken from
    // res.ptr.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, size);
    if (res.ec != std::errc()) return QStringLiteral("0");
    return QString::fromLatin1(buf, res.ptr - buf);
}

std::optional<float> parseFontSize(const QString& text) {
    QString t = trimBlanks(text);
    // A decimal comma is accepted: "10,5" becomes 10.5. "1,234.5" turns into "1.234.5" and is
    // refused.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const float v = QLocale::c().toFloat(t, &ok);
    // Words such as "inf" and "nan" can convert successfully, so finiteness is tested apart. Zero
    // and negative sizes pass here; fontOfPrefLines applies the range.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Goes by position alone: the first line gives the name and the second the size, whatever labels
// stand before the equals sign.
std::optional<FontSetting> fontOfPrefLines(const QStringList& lines) {
    if (lines.size() < 2) return std::nullopt;
    // Without this test a file lacking its font lines would yield the list marker as a font name.
    if (isListMarker(lines[0]) || isListMarker(lines[1])) return std::nullopt;
    FontSetting font;
    font.name = valueOfLine(lines[0]);
    if (font.name.isEmpty() || font.name.compare(DefaultWord, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    const std::optional<float> size = parseFontSize(valueOfLine(lines[1]));
    // The lower limit is tested on the rounded size, so 0.4 is refused as 0; the upper limit is
    // tested on the size as given.
    if (!size || roundHalfEven(*size) < 1 || *size > 1638.0f) return std::nullopt;
    font.size = *size;
    return font;
}

QStringList fontLines(const FontSetting& font) {
    return {QStringLiteral("Font = ") + font.name,
            QStringLiteral("Font size =") + fontSizeText(font.size)};
}

QStringList withFontLines(const QStringList& lines, const FontSetting& font) {
    // Counts the old font lines to drop, at most two and never a list marker. With "Font = X"
    // directly above the opening marker, drop is 1 and the list stays whole.
    qsizetype drop = 0;
    while (drop < 2 && drop < lines.size() && !isListMarker(lines[drop]))
        ++drop;
    return fontLines(font) + lines.mid(drop);
}

QStringList newPrefFileLines(const FontSetting& font) {
    return fontLines(font) + QStringList{BooksInListMarker, EndOfBookListMarker};
}

// The word Default in the name line makes fontOfPrefLines return nothing, so a file created from
// these lines carries no font setting.
QStringList defaultPrefFileLines() {
    return {QStringLiteral("Font = Default"), QStringLiteral("Font size = Default"),
            BooksInListMarker, EndOfBookListMarker};
}

// ---- Reading list -----------------------------------------------------------------------

QString prefFileUnreadableMessage(const QString& error) {
    return error + QStringLiteral("\rThe reading list is left as it is in the file, and nothing "
                                  "is saved in it until the reader starts again.");
}

// Lines that do not parse are skipped, so an index in the result is a position among the entries,
// not a line offset within the section.
std::vector<BookEntry> entriesOfPrefLines(const QStringList& lines) {
    std::vector<BookEntry> entries;
    const ListSection s = listSection(lines);
    if (s.begin < 0) return entries;
    const qsizetype stop = s.stop(lines);
    for (qsizetype i = s.begin + 1; i < stop; ++i)
        if (std::optional<BookEntry> e = parseEntryLine(lines[i])) entries.push_back(*e);
    return entries;
}

// The given entries replace all the parsed ones. With a body of A, junk, B and entries holding
// only B, the new body is B, junk: foreign lines are kept but move below the entries.
QStringList withBookList(const QStringList& lines, const std::vector<BookEntry>& entries) {
    const ListSection s = listSection(lines);
    if (s.begin < 0)
        return lines + QStringList{BooksInListMarker} + entryLines(entries) +
               QStringList{EndOfBookListMarker};
    QStringList out = lines.mid(0, s.begin + 1);
    out += entryLines(entries);
    const qsizetype stop = s.stop(lines);
    for (qsizetype i = s.begin + 1; i < stop; ++i)
        if (!parseEntryLine(lines[i])) out.append(lines[i]);
    // Written even when the file had no closing marker, in which case stop was the end of the file
    // and the whole rest counted as body.
    out.append(EndOfBookListMarker);
    if (s.end >= 0) out += lines.mid(s.end + 1);
    return out;
}

// The new line goes directly before the closing marker, so it loads as the last entry, matching
// the push_back in AddItToTheList.
QStringList withEntryInserted(const QStringList& lines, const BookEntry& entry) {
    const ListSection s = listSection(lines);
    if (s.begin < 0)
        return lines + QStringList{BooksInListMarker, formatEntryLine(entry), EndOfBookListMarker};
    // With no closing marker the list runs to the end of the file, so appending still puts the
    // entry last.
    if (s.end < 0) return lines + QStringList{formatEntryLine(entry), EndOfBookListMarker};
    QStringList out = lines;
    out.insert(s.end, formatEntryLine(entry));
    return out;
}

// The preference file name, compared without case, identifies the entry; path and title may both
// change. Only the first match is replaced, in its place, and found may be null.
QStringList withEntryReplaced(const QStringList& lines, const BookEntry& entry, bool* found) {
    if (found) *found = false;
    const ListSection s = listSection(lines);
    if (s.begin < 0) return lines;
    QStringList out = lines;
    const qsizetype stop = s.stop(lines);
    for (qsizetype i = s.begin + 1; i < stop; ++i) {
        const std::optional<BookEntry> e = parseEntryLine(lines[i]);
        if (e && e->BookPrefName.compare(entry.BookPrefName, Qt::CaseInsensitive) == 0) {
            out[i] = formatEntryLine(entry);
            if (found) *found = true;
            break;
        }
    }
    return out;
}

// ---- Book.prf on disk -------------------------------------------------------------------

BookListLoad LoadBookList(const QString& prefFile, const QString& tempFile) {
    BookListLoad load;
    if (FileIsAbsent(prefFile)) {
        // A failure to create the file sets error but not unreadable, so LoadBookListForm reports
        // it at each load rather than once a run.
        load.error = replaceFileLines(prefFile, defaultPrefFileLines(), tempFile);
        return load;
    }
    // Anything else at its name is the reader's list, even when it cannot be read now: it
    // is left as it is.
    TextFileLines r = readLines(prefFile);
    if (!r.ok) {
        load.error = r.error;
        // Tells the caller that the empty entries mean an unknown list, not an empty one.
        load.unreadable = true;
        return load;
    }
    load.entries = entriesOfPrefLines(r.lines);
    return load;
}

QString SaveBookList(const QString& prefFile, const QString& tempFile,
                     const std::vector<BookEntry>& entries) {
    QString error;
    // The file is read again here so that its font lines and foreign lines outlive the rewrite;
    // the caller supplies entries only.
    const std::optional<QStringList> lines = prefLinesForRewrite(prefFile, &error);
    if (!lines) return error;
    return replaceFileLines(prefFile, withBookList(*lines, entries), tempFile);
}

// The path is checked before any file is touched. The title is not: it must arrive without line
// breaks, which AddItToTheList replaces with blanks.
QString InsertBookEntry(const QString& prefFile, const QString& tempFile, const BookEntry& entry) {
    QString refused = unlistablePathReason(entry.BookPath);
    if (!refused.isEmpty()) return refused;
    QString error;
    const std::optional<QStringList> lines = prefLinesForRewrite(prefFile, &error);
    if (!lines) return error;
    return replaceFileLines(prefFile, withEntryInserted(*lines, entry), tempFile);
}

QString ReplaceBookEntry(const QString& prefFile, const QString& tempFile, const BookEntry& entry,
                         bool* found) {
    // Set first, so that a return with a read error leaves a defined value as well.
    if (found) *found = false;
    TextFileLines r = readLines(prefFile);
    if (!r.ok) return r.error;
    bool replaced = false;
    const QStringList changed = withEntryReplaced(r.lines, entry, &replaced);
    if (found) *found = replaced;
    // No matching entry is not an error: the text is empty, the file is not written, and only
    // found tells the difference.
    if (!replaced) return QString();
    return replaceFileLines(prefFile, changed, tempFile);
}

// An absent file, a failed read and unusable font lines all give the same empty result, and no
// error is passed on.
std::optional<FontSetting> ReadFontLines(const QString& prefFile) {
    if (!FileIsReadable(prefFile)) return std::nullopt;
    TextFileLines r = readLines(prefFile);
    if (!r.ok) return std::nullopt;
    return fontOfPrefLines(r.lines);
}

// Writes an empty reading list over whatever the file held, so it fits only where no list exists;
// SaveFontLines calls it after finding the file absent.
QString CreatePrefFile(const QString& prefFile, const QString& tempFile, const FontSetting& font) {
    return replaceFileLines(prefFile, newPrefFileLines(font), tempFile);
}

QString SaveFontLines(const QString& prefFile, const QString& tempFile, const FontSetting& font) {
    if (FileIsAbsent(prefFile)) return CreatePrefFile(prefFile, tempFile, font);
    TextFileLines r = readLines(prefFile);
    if (!r.ok) return r.error;
    return replaceFileLines(prefFile, withFontLines(r.lines, font), tempFile);
}

// ---- Per-book files ---------------------------------------------------------------------

QString perBookFilePath(const QString& programDir, const QString& prefName) {
    // The name may come from a line of Book.prf and so hold anything. A name with a path separator
    // could lead out of programDir, and a null character would end it early in C file calls;
    // callers get an empty path instead.
    if (prefName.isEmpty() || prefName == QLatin1String(".") || prefName == QLatin1String("..") ||
        prefName.contains(QLatin1Char('/')) || prefName.contains(QLatin1Char('\\')) ||
        prefName.contains(QChar(0)))
        return QString();
    // Plain joining: programDir has to end with its own separator.
    return programDir + prefName;
}

QString NewBookPrefFileName(const QString& programDir) {
    // Takes the lowest free number, so gaps are reused: with BK0.PRF and BK2.PRF present the
    // result is BK1.PRF. Nothing reserves the name, and a second call before the file is made
    // returns it again.
    for (qint64 n = 0;; ++n) {
        QString name = QStringLiteral("BK%1.PRF").arg(n);
        // A name held by something that cannot be read (a directory, a pipe, a link to
        // nothing, a file without permission) is not free: it would be overwritten.
        if (!FileIsReadable(programDir + name) && FileIsAbsent(programDir + name)) return name;
    }
}

QStringList newPerBookLines(const BookEntry& entry, const FontSetting& font,
                            const QString& author) {
    // The author is one line of the file, whatever the book gave.
    QString oneLine = author;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The bookmark is the seventh line and stands above the notes marker, because
    // bookmarkLineIndex stops searching at the first section marker.
    return {QStringLiteral("Title = ") + entry.BookTitle,
            QStringLiteral("Author = ") + oneLine.trimmed(),
            QStringLiteral("Path = ") + entry.BookPath,
            QStringLiteral("Preference File = ") + entry.BookPrefName,
            QStringLiteral("Font = ") + font.name,
            QStringLiteral("FontSize = ") + fontSizeText(font.size),
            QStringLiteral("Bookmark = 0"),
            NotesMarker,
            NotesEndMarker,
            IndexWordsMarker,
            IndexEndMarker};
}

// Replaces a file already at that name, so a new book needs a name from NewBookPrefFileName.
QString CreatePerBookFile(const QString& programDir, const QString& tempFile,
                          const BookEntry& entry, const FontSetting& font, const QString& author) {
    const QString path = perBookFilePath(programDir, entry.BookPrefName);
    if (path.isEmpty())
        return QStringLiteral("\"%1\" is not a valid name for a preference file.")
            .arg(entry.BookPrefName);
    return replaceFileLines(path, newPerBookLines(entry, font, author), tempFile);
}

// Any of the four markers ends the header, even when the notes marker itself is missing. Without
// one the result is lines.size(), which callers use as an exclusive bound.
qsizetype firstSectionMarker(const QStringList& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (matchesMarker(line, NotesMarker) || matchesMarker(line, NotesEndMarker) ||
            matchesMarker(line, IndexWordsMarker) || matchesMarker(line, IndexEndMarker))
            return i;
    }
    return lines.size();
}

int bookmarkLineIndex(const QStringList& lines) {
    // Notes are free text and may hold a line like "Bookmark = 5"; stopping at the first marker
    // keeps it from being taken for the real one.
    const qsizetype stop = firstSectionMarker(lines);
    for (qsizetype i = 0; i < stop; ++i) {
        const QString& line = lines[i];
        qsizetype first = 0;
        while (first < line.size() && line[first] == QLatin1Char(' '))
            ++first;
        if (line.mid(first, BookmarkLabel.size()).toUpper() == BookmarkLabel)
            return static_cast<int>(i);
    }
    return -1;
}

// Reads the leading digits and ignores the rest: "120 x" gives 120, while "-5" and an empty value
// give 0.
qint64 bookmarkOfValue(const QString& value) {
    qint64 n = 0;
    qsizetype i = 0;
    for (; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c < u'0' || c > u'9') break;
        n = n * 10 + (c - u'0');
        // Tested after each digit, so n never comes near the limit of qint64 however long the text
        // is. A value too large gives 0, not the maximum: 2147483648 becomes 0.
        if (n > std::numeric_limits<qint32>::max()) return 0;
    }
    return i == 0 ? 0 : n;
}

qint64 bookmarkOfLines(const QStringList& lines) {
    const int i = bookmarkLineIndex(lines);
    return i < 0 ? 0 : bookmarkOfValue(valueOfLine(lines[i]));
}

QStringList withBookmark(const QStringList& lines, qint64 value) {
    const QString line = QStringLiteral("BookMark = ") + QString::number(value);
    QStringList out = lines;
    const int i = bookmarkLineIndex(lines);
    if (i >= 0) {
        out[i] = line;
        return out;
    }
    // Line 7, unless the notes or the index begin earlier: the reader looks for the bookmark
    // only above them.
    out.insert(std::min<qsizetype>(6, firstSectionMarker(lines)), line);
    return out;
}

// A bad index, an unreadable file and a missing bookmark line all give 0, the same as a bookmark
// at the start.
double GetBookMark(const ReaderState& state, int bookNumber) {
    if (bookNumber < 0 || static_cast<size_t>(bookNumber) >= state.Books.size()) return 0;
    const QString path = perBookFilePath(state.ProgramDir,
                                         state.Books[static_cast<size_t>(bookNumber)].BookPrefName);
    if (!FileIsReadable(path)) return 0;
    TextFileLines r = readLines(path);
    if (!r.ok) return 0;
    return static_cast<double>(bookmarkOfLines(r.lines));
}

// Needs a per-book file that can be read: a failed read returns its error and nothing is written.
QString PlaceBookMark(const QString& perBookFile, const QString& tempFile, qint64 value) {
    TextFileLines r = readLines(perBookFile);
    if (!r.ok) return r.error;
    return replaceFileLines(perBookFile, withBookmark(r.lines, value), tempFile);
}
