#include "platform/ReaderSettings.h"

#include "platform/FileReplace.h"
#include "platform/TextFile.h"

namespace {
const QString PageColoursKey = QStringLiteral("page colours");

// "key = value": the key before the first "=", both trimmed; nothing for a line without one.
std::optional<std::pair<QString, QString>> keyAndValue(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return std::nullopt;
    return std::pair{line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed()};
}
} // namespace

PagePalette pagePaletteOf(PageColours colours) {
    switch (colours) {
    case PageColours::Sepia:
        return {QColor(0xf4, 0xec, 0xd8), QColor(0x5b, 0x46, 0x36)};
    case PageColours::Night:
        return {QColor(0x1e, 0x1e, 0x1e), QColor(0xd4, 0xd4, 0xd4)};
    case PageColours::Day:
        break;
    }
    return {QColor(Qt::white), QColor(Qt::black)};
}

QString pageColoursName(PageColours colours) {
    switch (colours) {
    case PageColours::Sepia:
        return QStringLiteral("sepia");
    case PageColours::Night:
        return QStringLiteral("night");
    case PageColours::Day:
        break;
    }
    return QStringLiteral("day");
}

std::optional<PageColours> pageColoursFromName(const QString& name) {
    for (PageColours c : {PageColours::Day, PageColours::Sepia, PageColours::Night})
        if (name.compare(pageColoursName(c), Qt::CaseInsensitive) == 0) return c;
    return std::nullopt;
}

void ReaderSettings::read(const QString& path) {
    const TextFileLines file = readLines(path);
    parse(file.ok ? file.lines : QStringList());
}

void ReaderSettings::parse(const QStringList& lines) {
    *this = ReaderSettings();
    for (const QString& line : lines) {
        if (line.trimmed().startsWith(QLatin1Char('#'))) continue;
        const auto kv = keyAndValue(line);
        if (!kv) continue;
        if (kv->first == PageColoursKey) {
            if (const auto c = pageColoursFromName(kv->second)) pageColours_ = *c;
        }
    }
}

QStringList ReaderSettings::lines() const {
    return {QStringLiteral("# Folvane settings: one \"key = value\" a line"),
            PageColoursKey + QStringLiteral(" = ") + pageColoursName(pageColours_)};
}

QString ReaderSettings::write(const QString& path, const QString& scratchFile) const {
    return replaceFileLines(path, lines(), scratchFile);
}
