#include "formats/MarkupConversion.h"

#include "formats/TextDecoding.h"
#include "formats/html/XhtmlText.h"

#include <QRegularExpression>
#include <atomic>

namespace {
std::atomic<MarkupReading> readingChosen{MarkupReading::TagRule};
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

namespace {
// The language the page's <html> tag gives (its lang or xml:lang); empty when none.
QString pageLanguage(const QString& text) {
    const qsizetype open = text.indexOf(QLatin1String("<html"), 0, Qt::CaseInsensitive);
    if (open < 0) return {};
    const qsizetype close = text.indexOf(QLatin1Char('>'), open);
    if (close < 0) return {};
    static const QRegularExpression lang(
        QStringLiteral("[\\s:]lang\\s*=\\s*[\"']?([A-Za-z0-9_-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = lang.match(QStringView(text).mid(open, close - open));
    return match.hasMatch() ? languageTag(match.captured(1)) : QString();
}
} // namespace

ConvertedBook ConvertFromHTML(const QByteArray& bytes) {
    // The source is decoded as a plain-text book is; bytes that are not text are refused.
    const std::optional<QString> decoded = decodePlainBook(bytes);
    if (!decoded) return ConvertedBook::failed(QStringLiteral("the file does not hold text"));
    const QString& text = *decoded;
    ConvertedBook result;
    int linesRead = 0;

    if (markupReading() == MarkupReading::WebPage) {
        result.text = XhtmlToText(bytes, &result.look);
        result.language = pageLanguage(text);
        result.documents = 1;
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
        if (linesRead == MaxMarkupLines) {
            result.tooLong = true;
            break;
        }
        ++linesRead;
        const QString line = ConvertMarkupLine(text.mid(start, end - start));
        if (!line.isEmpty()) {
            converted += line;
            converted += QLatin1String("\r\n");
        }
        if (end < n && text[end] == QLatin1Char('\r') && end + 1 < n &&
            text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }

    result.documents = 1;
    return result;
}
