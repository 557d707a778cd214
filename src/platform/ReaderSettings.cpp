#include "platform/ReaderSettings.h"

#include "platform/FileReplace.h"
#include "platform/TextFile.h"

namespace {
const QString PageColoursKey = QStringLiteral("page colours");
const QString ReopenKey = QStringLiteral("reopen listed books where i stopped");
const QString KeepPlaceKey = QStringLiteral("keep my place when the page size changes");
const QString WebPageKey = QStringLiteral("read markup books as web pages");
const QString BookmarkKey = QStringLiteral("bookmark");
const QString StoppedKey = QStringLiteral("stopped");
const QString JoinKey = QStringLiteral("join lines");

QString onOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}
std::optional<bool> onOffFromName(const QString& v) {
    if (v.compare(QStringLiteral("on"), Qt::CaseInsensitive) == 0) return true;
    if (v.compare(QStringLiteral("off"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

bool keepable(const QString& book) {
    return !book.isEmpty() && !book.contains(QLatin1Char('\n')) &&
           !book.contains(QLatin1Char('\r'));
}

// A line kept for a book: the kind, the book's path between double quotes, "=" and the
// numbers. The path may hold anything but a line break, "=" and quotes among it, so the
// value begins after the last "=" and the path runs from the first quote to the last one
// before it.
QString bookLine(const QString& kind, const QString& book, const QString& value) {
    return kind + QStringLiteral(" \"") + book + QStringLiteral("\" = ") + value;
}

struct BookLine {
    QString kind;
    QString book;
    QList<qint64> numbers;
    std::optional<bool> onOff; // for a value of "on" or "off"
};
std::optional<BookLine> bookLineOf(const QString& line) {
    const qsizetype eq = line.lastIndexOf(QLatin1Char('='));
    if (eq < 0) return std::nullopt;
    const QString key = line.left(eq).trimmed();
    const qsizetype open = key.indexOf(QLatin1Char('"'));
    if (open < 0 || key.size() < open + 2 || !key.endsWith(QLatin1Char('"'))) return std::nullopt;
    BookLine b{key.left(open).trimmed().toLower(),
               key.mid(open + 1, key.size() - open - 2),
               {},
               std::nullopt};
    b.onOff = onOffFromName(line.mid(eq + 1).trimmed());
    if (b.onOff) return b.book.isEmpty() ? std::nullopt : std::optional(b);
    for (const QString& word : line.mid(eq + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = word.toLongLong(&ok);
        if (!ok || n < 0) return std::nullopt;
        b.numbers << n;
    }
    if (b.book.isEmpty()) return std::nullopt;
    return b;
}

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
        if (const auto b = bookLineOf(line)) {
            if (b->kind == BookmarkKey && b->numbers.size() == 2 && b->numbers[0] > 0)
                bookmarkPlaces_[b->book] = {b->numbers[0], b->numbers[1]};
            else if (b->kind == StoppedKey && b->numbers.size() == 1)
                stoppedPlaces_[b->book] = b->numbers[0];
            else if (b->kind == JoinKey && b->onOff.value_or(false))
                joinedBooks_.insert(b->book);
            continue;
        }
        const auto kv = keyAndValue(line);
        if (!kv) continue;
        if (kv->first == PageColoursKey) {
            if (const auto c = pageColoursFromName(kv->second)) pageColours_ = *c;
        } else if (kv->first == ReopenKey) {
            reopenWhereStopped_ = onOffFromName(kv->second).value_or(false);
        } else if (kv->first == KeepPlaceKey) {
            keepPlaceOnResize_ = onOffFromName(kv->second).value_or(false);
        } else if (kv->first == WebPageKey) {
            webPageMarkup_ = onOffFromName(kv->second).value_or(false);
        }
    }
}

QStringList ReaderSettings::lines() const {
    QStringList out{QStringLiteral("# Folvane settings: one \"key = value\" a line"),
                    PageColoursKey + QStringLiteral(" = ") + pageColoursName(pageColours_)};
    // A choice that is off by default is written once it is on.
    if (reopenWhereStopped_)
        out << QStringLiteral("Reopen listed books where I stopped = ") + onOff(true);
    if (keepPlaceOnResize_)
        out << QStringLiteral("Keep my place when the page size changes = ") + onOff(true);
    if (webPageMarkup_) out << QStringLiteral("Read markup books as web pages = ") + onOff(true);
    for (const auto& [book, place] : bookmarkPlaces_)
        out << bookLine(BookmarkKey, book,
                        QString::number(place.bookmark) + QLatin1Char(' ') +
                            QString::number(place.position));
    for (const auto& [book, position] : stoppedPlaces_)
        out << bookLine(StoppedKey, book, QString::number(position));
    for (const QString& book : joinedBooks_)
        out << bookLine(JoinKey, book, onOff(true));
    return out;
}

std::optional<BookmarkPlace> ReaderSettings::bookmarkPlace(const QString& book) const {
    const auto it = bookmarkPlaces_.find(book);
    if (it == bookmarkPlaces_.end()) return std::nullopt;
    return it->second;
}

void ReaderSettings::setBookmarkPlace(const QString& book, BookmarkPlace place) {
    if (keepable(book)) bookmarkPlaces_[book] = place;
}

std::optional<qint64> ReaderSettings::stoppedPlace(const QString& book) const {
    const auto it = stoppedPlaces_.find(book);
    if (it == stoppedPlaces_.end()) return std::nullopt;
    return it->second;
}

void ReaderSettings::setStoppedPlace(const QString& book, qint64 position) {
    if (keepable(book)) stoppedPlaces_[book] = position;
}

QString ReaderSettings::write(const QString& path, const QString& scratchFile) const {
    return replaceFileLines(path, lines(), scratchFile);
}

void ReaderSettings::setJoinLines(const QString& book, bool on) {
    if (!on)
        joinedBooks_.erase(book);
    else if (keepable(book))
        joinedBooks_.insert(book);
}
