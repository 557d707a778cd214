#pragma once
// Writing a file so that a failure never leaves half a file behind: the new contents go to
// a fresh file beside the target, which is flushed to disk, checked and then renamed over
// the target in one step. Until that rename the target keeps what it held before.
#include <QByteArray>
#include <QString>

struct FileOutcome {
    bool ok = false;
    QString error; // what went wrong, in words for the reader; empty when ok
};

// Replaces the target with the given bytes.
FileOutcome ReplaceFileContents(const QString& target, const QByteArray& bytes);

// Copies the source file over the target. The copy is compared with the source, size and
// bytes, before it takes the target's name, so an ok result means the target holds exactly
// what the source holds.
FileOutcome CopyFileReplacing(const QString& source, const QString& target);
