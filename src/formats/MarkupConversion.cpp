#include "formats/MarkupConversion.h"

#include "formats/TextDecoding.h"
#include "formats/html/XhtmlText.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"

#include <atomic>

namespace {
std::atomic<MarkupReading> readingChosen{MarkupReading::TagRule};

// Lines of a text, each ended by CR LF, LF or CR, the last one also by the end.
int lineCountOf(const QString& text) {
    int lines = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n') ||
            (c == QLatin1Char('\r') && (i + 1 == text.size() || text[i + 1] != QLatin1Char('\n'))))
            ++lines;
    }
    if (!text.isEmpty() && text.back() != QLatin1Char('\n') && text.back() != QLatin1Char('\r'))
        ++lines;
    return lines;
}
} // namespace

void setMarkupReading(MarkupReading reading) {
    readingChosen = reading;
}

MarkupReading markupReading() {
    return readingChosen;
}

QString RemoveTags(const QString& line) {
    const QChar open = QLatin1Char('<');
    const QChar close = QLatin1Char('>');
    QString out;
    qsizetype p = 0;  // start of the part not yet decided
    qsizetype b = -1; // first ">" at or after p, once looked up
    for (;;) {
        const qsizetype a = line.indexOf(open, p);
        if (a < 0) break; // no "<" left: keep the rest
        if (b < p) b = line.indexOf(close, p);
        if (b < a) break; // no ">" left, or a ">" before the next "<": keep the rest
        const qsizetype c = line.indexOf(open, a + 1);
        if (c >= 0 && c < b) {
            // A second "<" before the ">": the first one is text.
            out += QStringView(line).mid(p, c - p);
            p = c;
            continue;
        }
        out += QStringView(line).mid(p, a - p);
        p = b + 1;
    }
    out += QStringView(line).mid(p);
    return out;
}

QString ConvertMarkupLine(const QString& line) {
    if (line.contains(QLatin1String("<!"))) return QString();
    return RemoveTags(line);
}

MarkupText ConvertMarkupFile(const QString& OldFileName) {
    MarkupText result;
    const FileBytes read = readRegularFile(OldFileName, MaxMarkupBytes);
    if (read.status != ReadStatus::Ok) {
        result.error = OldFileName + QStringLiteral(": ") +
                       readFailureReason(OldFileName, read.status, read.error, MaxMarkupBytes);
        return result;
    }
    const QByteArray& bytes = read.bytes;
    // The source is decoded as a plain-text book is; bytes that are not text are refused.
    const std::optional<QString> decoded = decodePlainBook(bytes);
    if (!decoded) {
        result.error = OldFileName + QStringLiteral(": the file does not hold text");
        return result;
    }
    const QString& text = *decoded;

    if (markupReading() == MarkupReading::WebPage) {
        result.text = XhtmlToText(bytes);
        result.linesRead = lineCountOf(text);
        result.linesWritten = lineCountOf(result.text);
        result.ok = true;
        return result;
    }

    // Lines end at CR LF, LF or CR; a break at the very end starts no further line.
    QString& converted = result.text;
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        if (result.linesRead == MaxMarkupLines) {
            result.tooLong = true;
            break;
        }
        ++result.linesRead;
        const QString line = ConvertMarkupLine(text.mid(start, end - start));
        if (!line.isEmpty()) {
            converted += line;
            converted += QLatin1String("\r\n");
            ++result.linesWritten;
        }
        if (end < n && text[end] == QLatin1Char('\r') && end + 1 < n &&
            text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }

    result.ok = true;
    return result;
}

ConversionResult ConvertFromHTML(const QString& OldFileName, const QString& NewFileName) {
    const MarkupText text = ConvertMarkupFile(OldFileName);
    ConversionResult result;
    result.tooLong = text.tooLong;
    result.linesRead = text.linesRead;
    result.linesWritten = text.linesWritten;
    result.error = text.error;
    if (!text.ok) return result;
    const WriteFailure failed = ReplaceFileContents(NewFileName, text.text.toUtf8());
    result.written = failed.error.isEmpty();
    result.error = failed.message();
    return result;
}

QString MarkupFailureMessage(const QString&, const QString& reason) {
    return QStringLiteral("The markup file could not be converted: ") + reason;
}
