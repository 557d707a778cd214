#pragma once
// Turning a markup book (.html, .htm, .pcgi) into a plain text file, line by line.
#include "formats/ConvertedBook.h"

#include <QByteArray>
#include <QString>

// At most this many lines of a markup file are converted.
inline constexpr int MaxMarkupLines = 32767;

// Markup files are read whole into memory; larger ones are refused.
inline constexpr qint64 MaxMarkupBytes = qint64(1) << 30;

// The text the caller shows when a markup file has more lines than are converted.
inline const QString MarkupTooLongMessage =
    QStringLiteral("The file you've selected is too long for complete conversion.\r"
                   "As much will be converted as possible.");

// Removes the tags of one line, from left to right. A tag is a "<", then text without "<"
// or ">", then ">"; it is removed only when it opens and closes on the line. The removal
// ends, and the rest of the line stays as it is, at the first ">" that stands before the
// next "<", or when no "<" with a ">" after it is left.
// A "<" followed by another "<" before the next ">" does not start a tag: it stays as
// text and the removal goes on from the next "<". So "a < b < c > d" becomes "a < b  d".
// One pass, in time proportional to the line.
QString RemoveTags(const QString& line);

// One source line as it goes to the text file: empty when the line holds "<!" anywhere,
// otherwise the line with its tags removed. Empty results are not written.
QString ConvertMarkupLine(const QString& line);

// How a markup book is read: by the tag rule above, line by line (the default), or as a web
// page, by the HTML reader that EPUB books are read with (XhtmlText.h: styles and scripts
// left out, character references decoded, <br>, paragraphs and table cells kept apart, and
// no limit on lines). One choice for the whole program: the reader's menu and the tools'
// --web-page set it before a book is converted.
enum class MarkupReading { TagRule, WebPage };
void setMarkupReading(MarkupReading reading);
MarkupReading markupReading();

// The text a markup file converts to: each converted line that is not empty, ending in CR LF.
// The file's bytes are decoded as a plain-text book's are; bytes that are not text are
// refused. More than MaxMarkupLines lines: only the first ones are converted, and tooLong
// says so.
ConvertedBook ConvertFromHTML(const QByteArray& bytes);
