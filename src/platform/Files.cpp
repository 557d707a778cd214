/*
 * Opens regular files for reading, loads them whole up to a size limit and puts a failed read into
 * words. Opening and loading report a ReadStatus, with the system's own text alongside where a
 * system call gave the reason. A caller hands both, with the path, to the two wording functions,
 * which share one table of phrases. No state is kept between calls, but the readability check may
 * run waiting events of the application before it returns.
 */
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
        // ENOTDIR means that a directory part of the path is itself a file, so nothing can exist
        // under that name.
        if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
        if (why) *why = systemError(errno);
        return ReadStatus::Unreadable;
    }
    if (const ReadStatus kind = statusOfMode(st.st_mode); kind != ReadStatus::Ok) return kind;
    // Should a pipe have taken the name since the first look, O_NONBLOCK keeps this open from
    // waiting for a writer. O_NOCTTY likewise keeps a terminal from becoming the process's
    // controlling one.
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
    // The descriptor belongs to this function until this call succeeds; from then on the QFile
    // closes it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (why) *why = file.errorString();
        return ReadStatus::Unreadable;
    }
    return ReadStatus::Ok;
}

// A file of exactly maxBytes is accepted. Unless the status is Ok the returned bytes are empty, so
// a partly read file never reaches the caller.
FileBytes readRegularFile(const QString& path, qint64 maxBytes) {
    FileBytes result;
    QFile f;
    result.status = openRegularFile(f, path, &result.error);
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
            result.error = f.errorString();
            bytes.clear();
            return result;
        }
        if (n == 0) break;
        // The size looked at before may be out of date, as the file can grow while it is read.
        // With a limit of 65536, a first full piece fits, and one further byte makes 65537 and
        // ends the read as TooLarge.
        if (bytes.size() + n > maxBytes) {
            result.status = ReadStatus::TooLarge;
            bytes.clear();
            return result;
        }
        bytes.append(piece, static_cast<qsizetype>(n));
    }
    return result;
}

namespace {

// A size in the largest whole unit it fills: "1 GB", "64 MB", "4 bytes".
QString sizeInWords(qint64 bytes) {
    // Gigabytes are used only for exact multiples: 1.5 GB is written as "1536 MB", not cut to "1
    // GB".
    if (bytes >= (qint64(1) << 30) && bytes % (qint64(1) << 30) == 0)
        return QStringLiteral("%1 GB").arg(bytes >> 30);
    if (bytes >= (qint64(1) << 20)) return QStringLiteral("%1 MB").arg(bytes >> 20);
    return QStringLiteral("%1 bytes").arg(bytes);
}

// The words for why a file cannot be read, about `file` ("the file NAME", "the file") or
// `it` (the name, "it") as the cause reads best.
QString failureWords(const QString& path, ReadStatus status, const QString& why, qint64 maxBytes,
                     const QString& file, const QString& it) {
    switch (status) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::Missing:
        // Opening follows links, so a dangling link and an absent name both arrive here as
        // Missing; only a look at the link itself tells them apart.
        return QFileInfo(path).isSymLink()
                   ? it + QStringLiteral(" is a link to a file that does not exist")
                   : file + QStringLiteral(" is missing");
    case ReadStatus::Directory:
        return it + QStringLiteral(" is a folder, not a file");
    case ReadStatus::NotRegular:
        return it + QStringLiteral(" is not a regular file (a pipe or a device)");
    case ReadStatus::Unreadable:
        return file + QStringLiteral(" could not be read (") + why + QLatin1Char(')');
    case ReadStatus::TooLarge:
        // A limit of zero or less stands for one the caller does not give, and the number is left
        // out.
        if (maxBytes <= 0) return file + QStringLiteral(" is too large");
        return file + QStringLiteral(" is too large (more than ") + sizeInWords(maxBytes) +
               QLatin1Char(')');
    }
    return QString();
}

} // namespace

QString readFailureSentence(const QString& path, ReadStatus status, const QString& why,
                            qint64 maxBytes) {
    const QString name = QDir::toNativeSeparators(path);
    const QString words =
        failureWords(path, status, why, maxBytes, QStringLiteral("The file ") + name, name);
    return words.isEmpty() ? words : words + QLatin1Char('.');
}

// Leaves the name out because the caller shows the path itself, as WriteFailure::message does in
// "path: the file is missing".
QString readFailureReason(const QString& path, ReadStatus status, const QString& why,
                          qint64 maxBytes) {
    return failureWords(path, status, why, maxBytes, QStringLiteral("the file"),
                        QStringLiteral("it"));
}

QString notTextSentence(const QString& path) {
    return QStringLiteral("The file %1 does not hold text.").arg(QDir::toNativeSeparators(path));
}

// One byte must really be read, so an empty file counts as not readable.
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

// An empty regular file counts as absent too, whereas a dangling link does not, since its name is
// taken.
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
