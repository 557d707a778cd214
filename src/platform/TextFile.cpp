#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Windows-1252 at 0x80..0x9F; the five bytes it leaves undefined keep their own value.
const char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] =
            (b >= 0x80 && b < 0xA0) ? QChar(Cp1252High[b - 0x80]) : QChar(static_cast<char16_t>(b));
    }
    return text;
}

QString systemError(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

QString couldNotWrite(const QString& path, const QString& why) {
    return QStringLiteral("The file %1 could not be written: %2.")
        .arg(QDir::toNativeSeparators(path), why);
}

// Writes all bytes to fd, retrying short writes. Returns 0 or the errno of the failure.
int writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= n;
    }
    return 0;
}

// Makes the rename itself durable. Best effort: some file systems refuse to sync a
// directory, and the new file is complete either way.
void syncDirectoryOf(const QString& path) {
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QString decodeTextFile(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return decodeWindows1252(bytes);
}

QStringList splitTextLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

TextFileLines readLines(const QString& path) {
    TextFileLines result;
    const QString shown = QDir::toNativeSeparators(path);
    QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        result.error = QStringLiteral("The file %1 does not exist.").arg(shown);
        return result;
    }
    if (info.isDir()) {
        result.error = QStringLiteral("%1 is a directory, not a file.").arg(shown);
        return result;
    }
    if (!info.isFile()) {
        // A device or a pipe could block or never end.
        result.error = QStringLiteral("%1 is not a regular file.").arg(shown);
        return result;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        result.error =
            QStringLiteral("The file %1 could not be read: %2.").arg(shown, f.errorString());
        return result;
    }
    if (f.size() > MaxTextFileBytes) {
        result.error = QStringLiteral("The file %1 is too large to be read.").arg(shown);
        return result;
    }
    // Read in pieces, so that a small file costs little and a file that grows while it is
    // read is still caught at the limit.
    QByteArray bytes;
    char piece[64 * 1024];
    for (;;) {
        const qint64 n = f.read(piece, sizeof piece);
        if (n < 0) {
            result.error =
                QStringLiteral("The file %1 could not be read: %2.").arg(shown, f.errorString());
            return result;
        }
        if (n == 0) break;
        bytes.append(piece, static_cast<qsizetype>(n));
        if (bytes.size() > MaxTextFileBytes) {
            result.error = QStringLiteral("The file %1 is too large to be read.").arg(shown);
            return result;
        }
    }
    result.lines = splitTextLines(decodeTextFile(bytes));
    result.ok = true;
    return result;
}

QString replaceFileLines(const QString& target, const QStringList& lines, const QString& tempFile) {
    if (target.isEmpty() || tempFile.isEmpty())
        return QStringLiteral("No file name was given for writing.");
    if (QFileInfo(target).isDir())
        return couldNotWrite(target, QStringLiteral("it is a directory"));

    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }

    const QByteArray tempName = QFile::encodeName(tempFile);
    const QByteArray targetName = QFile::encodeName(target);
    // A scratch file left over by an earlier crash is simply emptied here.
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return couldNotWrite(target, systemError(errno));

    int err = writeAll(fd, bytes);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && std::rename(tempName.constData(), targetName.constData()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tempName.constData());
        return couldNotWrite(target, systemError(err));
    }
    syncDirectoryOf(target);
    return QString();
}
