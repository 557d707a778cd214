/*
 * Turns the window layout into lines of text and back. Writing formats each value and hands all
 * lines to replaceFileLines; reading parses each line on its own, so one bad line costs only its
 * own value and the complete flag. Both directions take a locale for the decimal separator, and
 * reading accepts a point or a comma as well.
 */
#include "shell/LayoutFormat.h"

#include "platform/Rounding.h"
#include "platform/TextFile.h"

#include <cmath>

QString layoutNumberText(double value, const QLocale& locale) {
    const double v = static_cast<double>(static_cast<float>(value));
    QString digits;
    if (!std::isfinite(v)) {
        digits = QStringLiteral("0");
    } else if (std::floor(v) == v && std::fabs(v) < 1e15) {
        // Going through an integer gives a whole value no exponent and turns -0.0 into plain 0.
        digits = QString::number(static_cast<qint64>(v));
    } else {
        // ASCII digits always; only the decimal separator follows the locale.
        digits = QLocale::c().toString(v, 'g', 7);
        digits.replace(QLatin1Char('.'), locale.decimalPoint());
    }
    if (digits == QLatin1String("-0")) digits = QStringLiteral("0");
    const bool negative = digits.startsWith(QLatin1Char('-'));
    return (negative ? QString() : QStringLiteral(" ")) + digits + QLatin1Char(' ');
}

std::optional<qint16> parseLayoutNumber(const QString& line, const QLocale& locale) {
    QString t = line.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const QString ownPoint = locale.decimalPoint();
    if (ownPoint != QLatin1String(".") && ownPoint != QLatin1String(","))
        t.replace(ownPoint, QStringLiteral("."));
    // Every comma counts as a decimal point, never as grouping: "1,234" reads as 1.234 and gives
    // 1.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // One wider than 16 bits at each end, because rounding decides at the edges: -32768.5 becomes
    // -32768 and passes, while 32767.5 becomes 32768 and is refused below.
    if (!ok || !std::isfinite(v) || v < -32769.0 || v > 32768.0) return std::nullopt;
    const long long n = roundHalfEven(v);
    if (n < -32768 || n > 32767) return std::nullopt;
    return static_cast<qint16>(n);
}

QStringList formatLayoutLines(const LayoutValues& values, const QLocale& locale) {
    QStringList lines;
    for (double v : values)
        lines.append(layoutNumberText(v, locale));
    return lines;
}

LayoutRead parseLayoutLines(const QStringList& lines, const QLocale& locale) {
    LayoutRead read;
    read.complete = lines.size() >= LayoutLineCount;
    for (int i = 0; i < LayoutLineCount && i < lines.size(); ++i) {
        read.values[i] = parseLayoutNumber(lines[i], locale);
        if (!read.values[i]) read.complete = false;
    }
    // Judged apart from complete, so a short file can still supply the window state.
    if (read.values[0] && *read.values[0] >= 0 && *read.values[0] <= 2)
        read.windowState = *read.values[0];
    return read;
}

LayoutRead ReadLayoutFile(const QString& path, const QLocale& locale) {
    const TextFileLines r = readLines(path);
    if (!r.ok) return LayoutRead{};
    return parseLayoutLines(r.lines, locale);
}

QString WriteLayoutFile(const QString& path, const QString& tempFile, const LayoutValues& values,
                        const QLocale& locale) {
    return replaceFileLines(path, formatLayoutLines(values, locale), tempFile);
}
