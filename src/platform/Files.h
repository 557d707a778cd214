#pragma once
// The reader's look at the files it reads. Every file that comes from outside is opened
// here, and only a regular file is ever opened: a pipe would block the reader for good, a
// device would feed it without end. Links are followed to what they point at.
#include <QByteArray>
#include <QFile>
#include <QString>

// True when the file opens for reading and yields at least one byte: a missing file, a
// directory, an empty file and anything but a regular file all count as absent. Reads one
// byte, never the whole file. Lets pending window events run before it returns.
bool FileIsReadable(const QString& path);

// True when nothing stands at the path, not even a link, or only an empty regular file:
// a file may be created there without anything being lost. A file that is there but
// cannot be read (no permission, a directory, a pipe, a link to nothing) is not absent.
bool FileIsAbsent(const QString& path);

enum class ReadStatus { Ok, Missing, Directory, NotRegular, Unreadable, TooLarge };

// Opens the file for reading when it is a regular file, without ever waiting on it. On
// failure the file stays closed and why holds the system's words, for Unreadable.
ReadStatus openRegularFile(QFile& file, const QString& path, QString* why = nullptr);

struct FileBytes {
    ReadStatus status = ReadStatus::Missing;
    QByteArray bytes;
    QString error; // the system's words when Unreadable
};

// What the reader is told when a file cannot be read: one sentence for each cause, naming
// the file ("The file NAME is missing.", "NAME is a folder, not a file."...). A link to
// nothing says so. why: the system's words, for Unreadable; maxBytes: the limit the file
// passed, for TooLarge.
QString readFailureSentence(const QString& path, ReadStatus status, const QString& why,
                            qint64 maxBytes = 0);
// The same words without the file's name, as a clause without a capital or a final stop
// ("the file is missing", "it is a folder, not a file"...), for a message that names the
// file itself.
QString readFailureReason(const QString& path, ReadStatus status, const QString& why,
                          qint64 maxBytes = 0);
// ... and when its bytes were read but are no text (binary data, or bytes that no encoding
// of theirs fits).
QString notTextSentence(const QString& path);

// The whole of a regular file of at most maxBytes. The limit holds while reading, whatever
// size the file reports, so a file that grows as it is read is still stopped at it.
FileBytes readRegularFile(const QString& path, qint64 maxBytes);

// Adds the directory separator unless the text already ends in "\" or "/".
QString withTrailingSeparator(const QString& dir);
