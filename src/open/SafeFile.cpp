/*
 * Writes files so that the target holds either its old contents or the complete new ones. Both
 * public functions fill a PendingFile beside the target, push it to disk and rename it over the
 * target; the copy is also compared with its source before the rename. Each step reports an empty
 * string for success or a reason, and the first reason stops the steps that follow. Leaving early
 * is enough to clean up, since the destructor removes a file that was not committed.
 */
#include "open/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Files are copied and compared piece by piece, so a large book is never held in memory whole.
constexpr qint64 ChunkSize = 1 << 20;

QString failed(const QString& what, const QString& why) {
    return what + QStringLiteral(": ") + why;
}

// A fresh file in the target's directory. It is removed again unless commit() succeeds.
class PendingFile {
  public:
    explicit PendingFile(const QString& target) : target_(target) {}
    ~PendingFile() {
        file_.close();
        // An empty name means open() made no file, so there is nothing to remove.
        if (!committed_ && !file_.fileName().isEmpty()) QFile::remove(file_.fileName());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    QString open() {
        const QFileInfo info(target_);
        if (info.isDir()) return failed(target_, QStringLiteral("a directory has that name"));
        const QString dir = info.absolutePath();
        if (!QFileInfo(dir).isDir())
            return failed(dir, QStringLiteral("the directory does not exist"));
        // NewOnly makes the open fail when the name exists, so another file is never overwritten.
        // Only such a clash is worth another random name; any other failure, such as a missing
        // permission, ends the loop at once.
        for (int attempt = 0; attempt < 20; ++attempt) {
            const QString name = dir + QStringLiteral("/.") + info.fileName() +
                                 QStringLiteral(".") +
                                 QString::number(QRandomGenerator::global()->generate(), 16) +
                                 QStringLiteral(".part");
            file_.setFileName(name);
            if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
                return QString();
            if (QFileInfo::exists(name)) continue;
            break;
        }
        const QString why = file_.errorString();
        // Forgets the name that could not be opened: it may belong to a file made by someone else,
        // which the destructor would otherwise delete.
        file_.setFileName(QString());
        return failed(dir, why);
    }

    QString write(const char* data, qint64 size) {
        while (size > 0) {
            // A write may take fewer bytes than asked for, so the rest is offered again until
            // nothing is left.
            const qint64 n = file_.write(data, size);
            if (n <= 0) return failed(target_, file_.errorString());
            data += n;
            size -= n;
        }
        return QString();
    }

    // Pushes the bytes to the disk; after this the file can be read back and renamed.
    QString sync() {
        if (!file_.flush()) return failed(target_, file_.errorString());
        // Flushing hands the bytes to the system; fsync waits until they are on the disk. Done
        // before the rename, it keeps a crash from leaving the target's name on a file with
        // missing contents.
        if (::fsync(file_.handle()) != 0)
            return failed(target_, QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }

    QString commit() {
        const QString temp = file_.fileName();
        file_.close();
        // std::rename replaces an existing target in one step, where QFile::rename would refuse.
        // It works only within one file system, which is why the fresh file is made in the
        // target's own directory.
        if (std::rename(QFile::encodeName(temp).constData(),
                        QFile::encodeName(target_).constData()) != 0)
            return failed(target_, QString::fromLocal8Bit(std::strerror(errno)));
        // Set only after the rename succeeded; until then the destructor still removes the fresh
        // file.
        committed_ = true;
        return QString();
    }

    QString tempName() const { return file_.fileName(); }

  private:
    QString target_;
    QFile file_;
    bool committed_ = false;
};

FileOutcome outcome(const QString& error) {
    return FileOutcome{error.isEmpty(), error};
}

// Whether the two files hold the same bytes.
QString compareFiles(const QString& source, const QString& copy) {
    // Gives an empty string when they match, else the reason. Sizes are compared first, which
    // spares reading files that can't be equal.
    QFile a(source), b(copy);
    if (!a.open(QIODevice::ReadOnly)) return failed(source, a.errorString());
    if (!b.open(QIODevice::ReadOnly)) return failed(copy, b.errorString());
    const QString differ = failed(copy, QStringLiteral("the copy differs from the original"));
    if (a.size() != b.size()) return differ;
    for (;;) {
        const QByteArray x = a.read(ChunkSize);
        const QByteArray y = b.read(ChunkSize);
        if (x != y) return differ;
        if (x.isEmpty()) break;
    }
    // An empty read means the end or an error, so the error state decides.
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
    QFile in(source);
    if (QFileInfo(source).isDir() || !in.open(QIODevice::ReadOnly))
        return outcome(failed(source, QFileInfo(source).isDir()
                                          ? QStringLiteral("it is a directory")
                                          : in.errorString()));
    PendingFile pending(target);
    QString error = pending.open();
    while (error.isEmpty()) {
        const QByteArray chunk = in.read(ChunkSize);
        if (chunk.isEmpty()) {
            // An empty chunk also comes from a failed read; without this check a source cut short
            // would pass for a finished one.
            if (in.error() != QFileDevice::NoError) error = failed(source, in.errorString());
            break;
        }
        error = pending.write(chunk.constData(), chunk.size());
    }
    if (error.isEmpty()) error = pending.sync();
    // The comparison reads the fresh file back under its temporary name, so a bad copy is dropped
    // while the target is still untouched.
    if (error.isEmpty()) error = compareFiles(source, pending.tempName());
    if (error.isEmpty()) error = pending.commit();
    return outcome(error);
}
