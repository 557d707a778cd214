#include "platform/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

ReadStatus statusOfMode(mode_t mode) {
    if (S_ISDIR(mode)) return ReadStatus::Directory;
    if (!S_ISREG(mode)) return ReadStatus::NotRegular;
    return ReadStatus::Ok;
}

} // namespace

ReadStatus openRegularFile(QFile& file, const QString& path, QString* why) {
    if (path.isEmpty()) return ReadStatus::Missing;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // The kind is looked at before opening (opening some devices has effects of its own)
    // and again on what was opened, in case the name changed hands in between.
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
        if (why) *why = systemError(errno);
        return ReadStatus::Unreadable;
    }
    if (const ReadStatus kind = statusOfMode(st.st_mode); kind != ReadStatus::Ok) return kind;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        if (why) *why = systemError(errno);
        return ReadStatus::Unreadable;
    }
    if (::fstat(fd, &st) != 0 || statusOfMode(st.st_mode) != ReadStatus::Ok) {
        ::close(fd);
        return ReadStatus::NotRegular;
    }
    // A regular file never blocks; reads go on as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (why) *why = file.errorString();
        return ReadStatus::Unreadable;
    }
    return ReadStatus::Ok;
}

FileBytes readRegularFile(const QString& path, qint64 maxBytes) {
    FileBytes result;
    QFile f;
    result.status = openRegularFile(f, path, &result.why);
    if (result.status != ReadStatus::Ok) return result;
    if (f.size() > maxBytes) {
        result.status = ReadStatus::TooLarge;
        return result;
    }
    // Read in pieces, so that a small file costs little and the limit is checked as the
    // bytes come.
    QByteArray& bytes = result.bytes;
    bytes.reserve(static_cast<qsizetype>(f.size()));
    char piece[64 * 1024];
    for (;;) {
        const qint64 n = f.read(piece, sizeof piece);
        if (n < 0) {
            result.status = ReadStatus::Unreadable;
            result.why = f.errorString();
            bytes.clear();
            return result;
        }
        if (n == 0) break;
        if (bytes.size() + n > maxBytes) {
            result.status = ReadStatus::TooLarge;
            bytes.clear();
            return result;
        }
        bytes.append(piece, static_cast<qsizetype>(n));
    }
    return result;
}

QString readFailureSentence(const QString& path, ReadStatus status, const QString& why) {
    const QString shown = QDir::toNativeSeparators(path);
    switch (status) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::Missing:
        return QFileInfo(path).isSymLink()
                   ? QStringLiteral("%1 is a link to a file that does not exist.").arg(shown)
                   : QStringLiteral("The file %1 does not exist.").arg(shown);
    case ReadStatus::Directory:
        return QStringLiteral("%1 is a directory, not a file.").arg(shown);
    case ReadStatus::NotRegular:
        return QStringLiteral("%1 is not a regular file (a pipe or a device).").arg(shown);
    case ReadStatus::Unreadable:
        return QStringLiteral("The file %1 could not be read: %2.").arg(shown, why);
    case ReadStatus::TooLarge:
        return QStringLiteral("The file %1 is too large to be read.").arg(shown);
    }
    return QString();
}

QString notTextSentence(const QString& path) {
    return QStringLiteral("The file %1 does not hold text.").arg(QDir::toNativeSeparators(path));
}

bool FileIsReadable(const QString& path) {
    bool readable = false;
    QFile f;
    if (openRegularFile(f, path) == ReadStatus::Ok) {
        char c;
        readable = f.read(&c, 1) == 1;
    }
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    return readable;
}

bool FileIsAbsent(const QString& path) {
    if (path.isEmpty()) return false;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) return errno == ENOENT;
    if (::stat(name.constData(), &st) != 0) return false; // a link to nothing
    return S_ISREG(st.st_mode) && st.st_size == 0;
}

QString withTrailingSeparator(const QString& dir) {
    if (dir.endsWith(QLatin1Char('\\')) || dir.endsWith(QLatin1Char('/'))) return dir;
    return dir + QLatin1Char('/');
}
