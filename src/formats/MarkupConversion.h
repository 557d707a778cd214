#pragma once
// Turning a markup book (.html, .htm, .pcgi) into a plain text file, line by line.
#include "formats/BookLook.h"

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

struct ConversionResult {
    bool tooLong = false; // more than MaxMarkupLines lines: only the first ones were converted
    bool written = false; // the text file was written in full
    QString error;        // why it was not, in words for the reader
    int linesRead = 0;    // source lines converted
    int linesWritten = 0; // lines that reached the text file
    QString title;        // the book's own title and authors, when its file gives them
    QString author;
    BookLook look; // how the book sets the text written (BookLook.h); none for markup
};

// The text a markup file converts to, in memory: each converted line that is not empty,
// ending in CR LF. ok is false, with a reason, when the file cannot be read or is no text.
struct MarkupText {
    bool ok = false;
    QString text;
    bool tooLong = false;
    QString error;
    int linesRead = 0;
    int linesWritten = 0;
};
MarkupText ConvertMarkupFile(const QString& OldFileName);

// Reads the markup file OldFileName and writes the text file NewFileName: each converted
// line that is not empty, ending in CR LF, UTF-8. An existing NewFileName is replaced only
// once the new file is complete; a failure leaves it as it was and is reported.
ConversionResult ConvertFromHTML(const QString& OldFileName, const QString& NewFileName);

// What the reader is told when a markup book could not be converted.
QString MarkupFailureMessage(const QString& book, const QString& reason);
