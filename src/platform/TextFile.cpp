/*
 * Turns the bytes of a small text file into lines, and lines back into bytes. Reading goes from
 * readRegularFile through decodeTextFile to splitTextLines; a failed read or decode sets the error
 * and leaves ok false. Writing builds the whole content in memory before replaceFileBytes is
 * called.
 */
#include "platform/TextFile.h"

#include "platform/FileReplace.h"
#include "platform/Files.h"
#include "platform/TextBytes.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

QString couldNotWrite(const QString& path, const QString& why) {
    // Both values go in with one arg call, so a path holding %2 is not itself filled in.
    return QStringLiteral("The file %1 could not be written: %2.")
        .arg(QDir::toNativeSeparators(path), why);
}

} // namespace

std::optional<QString> decodeTextFile(const QByteArray& bytes) {
    using E = QStringConverter::Encoding;
    // Still empty after the tests below means no mark and no zero byte, which selects the UTF-8 or
    // Windows-1252 branch.
    std::optional<E> encoding;
    qsizetype skip = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = E::Utf8, skip = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = E::Utf16LE, skip = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = E::Utf16BE, skip = 2;
    } else if (bytes.contains('\0')) {
        // Zero bytes: UTF-16 without a mark, or no text at all.
        encoding = unmarkedUtf16Encoding(
            QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 8192)));
        if (!encoding) return std::nullopt;
    }
    QString text;
    if (encoding) {
        QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
        const QByteArrayView body = QByteArrayView(bytes).sliced(skip);
        // UTF-16 comes in pairs of bytes, and a surrogate never stands alone.
        if (*encoding != E::Utf8 && body.size() % 2 != 0) return std::nullopt;
        text = decoder.decode(body);
        // The guess for unmarked UTF-16 saw at most 8192 bytes; this test covers the whole body.
        if (decoder.hasError() || !QStringView(text).isValidUtf16()) return std::nullopt;
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(bytes);
        // One bad sequence sends the whole file to Windows-1252, so the two are never mixed. The
        // bytes 63 61 66 E9 end in a cut-off UTF-8 sequence, an error for a stateless decoder, and
        // come out as "café".
        if (utf8.hasError()) text = decodeWindows1252(bytes);
    }
    // A zero character has no place in a line of ours; rewritten, it would be a zero byte.
    if (text.contains(QChar(0))) return std::nullopt;
    return text;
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
    // For "a\r\nb" the CR at 1 gives "a" and start 3, and 3 < 4 adds "b"; with a further CR LF
    // start reaches 6, the size, and nothing is added.
    if (start < n) lines.append(text.mid(start));
    return lines;
}

TextFileLines readLines(const QString& path) {
    TextFileLines result;
    // Only a regular file is read: a device or a pipe could block or never end.
    const FileBytes read = readRegularFile(path, MaxTextFileBytes);
    if (read.status != ReadStatus::Ok) {
        result.error = readFailureSentence(path, read.status, read.error, MaxTextFileBytes);
        return result;
    }
    const std::optional<QString> text = decodeTextFile(read.bytes);
    if (!text) {
        result.error = notTextSentence(path);
        return result;
    }
    result.lines = splitTextLines(*text);
    result.ok = true;
    return result;
}

QString replaceFileLines(const QString& target, const QStringList& lines, const QString& tempFile) {
    if (target.isEmpty() || tempFile.isEmpty())
        return QStringLiteral("No file name was given for writing.");
    QByteArray bytes;
    // A line must hold no CR or LF of its own, or it would be read back as more than one.
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    const WriteFailure failed = replaceFileBytes(target, bytes, tempFile);
    return failed.error.isEmpty() ? QString() : couldNotWrite(target, failed.error);
}
