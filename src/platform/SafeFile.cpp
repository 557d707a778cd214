/*
 * Replaces a file's contents with given bytes or with a copy of another file. Both jobs drive one
 * PendingFile through open, write, sync and commit, and an empty error text means the next step
 * may run. The first failure therefore skips the later steps, commit above all, and ends up in the
 * FileOutcome. A copy is also compared with its source between sync and commit.
 */
#include "platform/SafeFile.h"

#include "platform/FileReplace.h"
#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 ChunkSize = 1 << 20;

QString failed(const QString& what, const QString& why) {
    return what + QStringLiteral(": ") + why;
}

// The write of a target through the one-step replacement, with errors in the form
// "path: why" the open command shows.
class PendingFile {
  public:
    explicit PendingFile(const QString& target) : target_(target), file_(target) {}

    QString open() {
        const QFileInfo info(target_);
        if (info.isDir()) return failed(target_, QStringLiteral("a directory has that name"));
        // Resolves a relative target against the working directory, so a bare name such as "a.txt"
        // also has a directory to check.
        const QString dir = info.absolutePath();
        if (!QFileInfo(dir).isDir())
            return failed(dir, QStringLiteral("the directory does not exist"));
        return file_.open() ? QString() : error();
    }
    QString write(const char* data, qint64 size) {
        return file_.write(data, size) ? QString() : error();
    }
    QString sync() { return file_.sync() ? QString() : error(); }
    QString commit() { return file_.commit() ? QString() : error(); }
    QString tempName() const { return file_.scratchPath(); }

  private:
    // Reads what file_ recorded about its failure, so it is called only once a step of file_ has
    // returned false.
    QString error() const { return failed(file_.failure().path, file_.failure().error); }

    QString target_;
    FileReplacement file_;
};

FileOutcome outcome(const QString& error) {
    return FileOutcome{error.isEmpty(), error};
}

// Opens a file to copy: a regular file only, as a pipe would block and a device never end.
// Returns why it cannot be, or an empty text.
QString openSource(QFile& file, const QString& path) {
    QString why;
    switch (openRegularFile(file, path, &why)) {
    case ReadStatus::Ok:
        return QString();
    case ReadStatus::Missing:
        return QStringLiteral("No such file or directory");
    case ReadStatus::Directory:
        return QStringLiteral("it is a directory");
    case ReadStatus::NotRegular:
        return QStringLiteral("it is not a regular file");
    case ReadStatus::TooLarge:
    case ReadStatus::Unreadable:
        break;
    }
    return why;
}

// Whether the two files hold the same bytes.
QString compareFiles(const QString& source, const QString& copy) {
    QFile a, b(copy);
    if (const QString why = openSource(a, source); !why.isEmpty()) return failed(source, why);
    if (!b.open(QIODevice::ReadOnly)) return failed(copy, b.errorString());
    QString differ = failed(copy, QStringLiteral("the copy differs from the original"));
    if (a.size() != b.size()) return differ;
    for (;;) {
        const QByteArray x = a.read(ChunkSize);
        const QByteArray y = b.read(ChunkSize);
        if (x != y) return differ;
        // The chunks are equal here, so an empty x means both reads gave nothing. A failed read
        // also gives an empty chunk, which is why the source's error is checked after the loop.
        if (x.isEmpty()) break;
    }
    if (a.error() != QFileDevice::NoError) return failed(source, a.errorString());
    return QString();
}

} // namespace

FileOutcome ReplaceFileContents(const QString& target, const QByteArray& bytes) {
    PendingFile pending(target);
    QString error = pending.open();
    if (error.isEmpty()) error = pending.write(bytes.constData(), bytes.size());
    if (error.isEmpty()) error = pending.sync();
    if (error.isEmpty()) error = pending.commit();
    return outcome(error);
}

FileOutcome CopyFileReplacing(const QString& source, const QString& target) {
    QFile in;
    if (const QString why = openSource(in, source); !why.isEmpty())
        return outcome(failed(source, why));
    PendingFile pending(target);
    QString error = pending.open();
    // A source of 2.5 MiB passes as chunks of 1, 1 and 0.5 MiB before the empty read ends the
    // loop. An empty source writes nothing and still goes on to commit, leaving an empty target.
    while (error.isEmpty()) {
        const QByteArray chunk = in.read(ChunkSize);
        if (chunk.isEmpty()) {
            if (in.error() != QFileDevice::NoError) error = failed(source, in.errorString());
            break;
        }
        error = pending.write(chunk.constData(), chunk.size());
    }
    if (error.isEmpty()) error = pending.sync();
    // Must come before commit, while the copy still has its scratch name. The source is opened
    // afresh by path, so content changed during the copy shows up as a difference.
    if (error.isEmpty()) error = compareFiles(source, pending.tempName());
    if (error.isEmpty()) error = pending.commit();
    return outcome(error);
}
