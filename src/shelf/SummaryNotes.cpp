#include "shelf/SummaryNotes.h"

#include "platform/TextFile.h"
#include "shelf/PrefFiles.h"

#include <QFileInfo>

namespace {

// Places (from 0) of the lines the dialog reads and the save writes afresh.
constexpr qsizetype TitleLine = 0;
constexpr qsizetype AuthorLine = 1;
constexpr qsizetype FontLine = 4;
constexpr qsizetype FontSizeLine = 5;
constexpr qsizetype HeaderLines = 7;

const QString ClearedBookmarkLine = QStringLiteral("Bookmark = 0");

// A marker that ends the notes when read: a note line cannot be one of these.
bool endsTheNotes(const QString& line) {
    return matchesMarker(line, NotesEndMarker) || matchesMarker(line, IndexWordsMarker) ||
           matchesMarker(line, IndexEndMarker);
}

// Where the parts of a per-book file lie.
struct Sections {
    qsizetype header = 0;    // lines found by place: 0 .. header-1
    qsizetype bookmark = -1; // the bookmark line, within the header; -1 when none
    qsizetype notesFrom = 0; // first note line
    qsizetype notesTo = 0;   // one past the last note line
    qsizetype restFrom = 0;  // first line after the notes section, copied by a save
};

Sections sectionsOf(const QStringList& lines) {
    Sections s;
    s.header = firstSectionMarker(lines);
    s.bookmark = bookmarkLineIndex(lines);
    s.notesFrom = s.header;
    if (s.header < lines.size() && matchesMarker(lines[s.header], NotesMarker)) ++s.notesFrom;
    s.notesTo = s.notesFrom;
    while (s.notesTo < lines.size() && !endsTheNotes(lines[s.notesTo]))
        ++s.notesTo;
    s.restFrom = s.notesTo;
    if (s.notesTo < lines.size() && matchesMarker(lines[s.notesTo], NotesEndMarker)) ++s.restFrom;
    return s;
}

// The value of the line at a place of the header; empty when the header is shorter or the
// place holds the bookmark line.
QString headerValue(const QStringList& lines, const Sections& s, qsizetype place) {
    if (place >= s.header || place == s.bookmark) return QString();
    return valueOfLine(lines[place]);
}

} // namespace

BookSummary summaryOfLines(const QStringList& lines) {
    const Sections s = sectionsOf(lines);
    BookSummary out;
    out.title = headerValue(lines, s, TitleLine);
    out.author = headerValue(lines, s, AuthorLine);
    out.fontName = headerValue(lines, s, FontLine);
    out.fontSize = headerValue(lines, s, FontSizeLine);
    out.bookmark = s.bookmark < 0 ? 0 : bookmarkOfValue(valueOfLine(lines[s.bookmark]));
    out.notes = lines.mid(s.notesFrom, s.notesTo - s.notesFrom).join(QLatin1Char('\n'));
    return out;
}

QString singleLine(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

QStringList noteLinesOfText(const QString& notes) {
    QString text = notes;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A rich-text box may hand over its paragraph and line separators.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

QString unstorableNotesReason(const QString& notes) {
    for (const QString& line : noteLinesOfText(notes))
        if (endsTheNotes(line))
            return QStringLiteral("The line \"%1\" cannot be kept in the notes, because the "
                                  "book's notes file uses it as a marker.\rPlease change that "
                                  "line and save again.")
                .arg(line);
    return QString();
}

QStringList summarySavedLines(const QStringList& old, const SummaryEdit& edit,
                              const BookEntry& entry) {
    const Sections s = sectionsOf(old);

    // The header lines the save does not write afresh, in their order.
    QStringList kept;
    for (qsizetype i = 0; i < s.header; ++i)
        if (i != TitleLine && i != AuthorLine && i != FontLine && i != FontSizeLine &&
            i != s.bookmark)
            kept.append(old[i]);
    // Lines 3 and 4 take the first kept lines, but never one that reads as a bookmark line:
    // above line 7 it would be the bookmark read next time. It stays below line 7.
    auto nextKept = [&kept](const QString& missing) {
        for (qsizetype i = 0; i < kept.size(); ++i)
            if (bookmarkLineIndex({kept[i]}) != 0) return kept.takeAt(i);
        return missing;
    };

    QStringList out;
    out.append(QStringLiteral("Title = ") + singleLine(edit.title));
    out.append(QStringLiteral("Author = ") + singleLine(edit.author));
    out.append(nextKept(QStringLiteral("Path = ") + entry.BookPath));
    out.append(nextKept(QStringLiteral("Preference File = ") + entry.BookPrefName));
    out.append(QStringLiteral("Font = ") + singleLine(edit.fontName));
    out.append(QStringLiteral("FontSize = ") + singleLine(edit.fontSize));
    out.append(edit.clearBookmark || s.bookmark < 0 ? ClearedBookmarkLine : old[s.bookmark]);
    out += kept;
    Q_ASSERT(out.size() >= HeaderLines);

    out.append(NotesMarker);
    out += noteLinesOfText(edit.notes);
    out.append(NotesEndMarker);

    const QStringList rest = old.mid(s.restFrom);
    out += rest;
    bool hasIndex = false;
    for (const QString& line : rest)
        if (matchesMarker(line, IndexWordsMarker)) hasIndex = true;
    if (!hasIndex) out += QStringList{IndexWordsMarker, IndexEndMarker};
    return out;
}

BookSummary ReadBookSummary(const QString& perBookFile) {
    if (perBookFile.isEmpty()) return BookSummary();
    const TextFileLines r = readLines(perBookFile);
    return r.ok ? summaryOfLines(r.lines) : BookSummary();
}

QString SaveBookSummary(const QString& programDir, const QString& tempFile, const BookEntry& entry,
                        const SummaryEdit& edit) {
    QString refused = unstorableNotesReason(edit.notes);
    if (!refused.isEmpty()) return refused;
    const QString path = perBookFilePath(programDir, entry.BookPrefName);
    if (path.isEmpty())
        return QStringLiteral("\"%1\" is not a valid name for a preference file.\rThe notes "
                              "of this book cannot be saved.")
            .arg(entry.BookPrefName);

    // A missing file is made whole; one that is there but cannot be read is left alone.
    QStringList old;
    const TextFileLines r = readLines(path);
    if (r.ok)
        old = r.lines;
    else if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return r.error + QStringLiteral("\rThe notes of this book were not saved.");
    return replaceFileLines(path, summarySavedLines(old, edit, entry), tempFile);
}
