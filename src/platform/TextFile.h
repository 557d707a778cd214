#pragma once
// Reading and rewriting the reader's own small text files: the preference files and the
// window layout file. They are written as UTF-8 without a byte-order mark, every line
// ending in CR LF, and are read back whatever line ends they carry.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Files larger than this are refused by readLines: the reader's own files stay far below it.
inline constexpr qint64 MaxTextFileBytes = qint64{64} * 1024 * 1024;

struct TextFileLines {
    bool ok = false;
    QStringList lines;
    QString error; // why the file could not be read, when !ok
};

// Decodes the bytes of a text file: a byte-order mark decides (UTF-8, UTF-16LE/BE), zero
// bytes in every other place are UTF-16 without a mark; else UTF-8 when the bytes are valid
// UTF-8, otherwise Windows-1252. Nothing when the bytes are no text: a mark followed by bytes
// it does not fit, or zero bytes (binary data). Such a file is never rewritten.
std::optional<QString> decodeTextFile(const QByteArray& bytes);

// Splits a text into lines at CR LF, LF and CR. A line end at the very end of the text
// does not start another line: "a\r\nb\r\n" and "a\r\nb" both give two lines, "" none.
QStringList splitTextLines(const QString& text);

// Reads every line of a file. A missing, unreadable, oversized or binary file, and anything
// but a regular file, gives !ok with a text saying why; an empty file gives ok and no lines.
TextFileLines readLines(const QString& path);

// Replaces target with the given lines in one step. The lines are written, each ending in
// CR LF, as UTF-8 without a byte-order mark to tempFile (made afresh: whatever a former run left
// there is removed first), flushed and synced to disk, and tempFile is then renamed over
// target (see FileReplace.h: a link stays a link, the permission bits stay, tempFile is
// made afresh). A crash at any moment leaves either the old target or the new one. On
// failure the target is untouched, tempFile is removed, and the returned text says what
// failed; an empty result means success. Creates target when it does not exist yet.
QString replaceFileLines(const QString& target, const QStringList& lines, const QString& tempFile);
