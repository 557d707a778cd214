/*
 * Holds the reader's choices and the places kept per book, and carries them to and from the lines
 * of a text file. Reading goes from bytes to lines to parse(), which tries a line first as a book
 * line with a quoted path and then as a plain key and value. Writing goes the other way, through
 * lines(), and replaces the file as a whole. A damaged file still yields the lines that can be
 * made out, but it has to be renamed out of the way before the settings are written, since the new
 * file takes its name.
 */
#include "platform/ReaderSettings.h"

#include "platform/FileReplace.h"
#include "platform/Files.h"
#include "platform/TextBytes.h"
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
// Keys are lowercased before they are compared, so these have to be in lower case or they would
// never match. lines() spells the plain settings out again, except for the page colours, so a key
// that changes has to change in both places.
const QString PageColoursKey = QStringLiteral("page colours");
const QString ReopenKey = QStringLiteral("reopen listed books where i stopped");
const QString KeepPlaceKey = QStringLiteral("keep my place when the page size changes");
const QString WebPageKey = QStringLiteral("read markup books as web pages");
const QString BookmarkKey = QStringLiteral("bookmark");
const QString StoppedKey = QStringLiteral("stopped");
const QString JoinKey = QStringLiteral("join lines");
const QString JustifyKey = QStringLiteral("justify lines");
const QString NoBlankTopKey = QStringLiteral("no blank line at the top of a page");
const QString KeepHeadingsKey = QStringLiteral("keep headings with their text");
const QString HyphenateKey = QStringLiteral("hyphenate");
const QString MarginsKey = QStringLiteral("page margins");
const QString OwnLookKey = QStringLiteral("own look");

QString onOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}
std::optional<bool> onOffFromName(const QString& v) {
    if (v.compare(QStringLiteral("on"), Qt::CaseInsensitive) == 0) return true;
    if (v.compare(QStringLiteral("off"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

// A book's path has to fit on one line of the file. readableLines() ends a line at either of these
// characters, so a path with one in it would come back as two broken lines. An empty path is
// refused because bookLineOf() drops a line without one.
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

// A line taken apart. With a value of "on" or "off", numbers stays empty; with any other value
// onOff is empty, so parse() can tell from these two whether the value suits the kind.
struct BookLine {
    QString kind;
    QString book;
    QList<qint64> numbers;
    std::optional<bool> onOff; // for a value of "on" or "off"
};
std::optional<BookLine> bookLineOf(const QString& line) {
    // For stopped "/b/a=b.txt" = 120 the last "=" is the one before 120. The key is then stopped
    // "/b/a=b.txt", the kind stopped, the path /b/a=b.txt and the numbers hold 120.
    const qsizetype eq = line.lastIndexOf(QLatin1Char('='));
    if (eq < 0) return std::nullopt;
    const QString key = line.left(eq).trimmed();
    const qsizetype open = key.indexOf(QLatin1Char('"'));
    // The size check asks for two separate quotes. In a key of stopped and a single quote, open is
    // 8 and the size 9: the quote would pass as the closing one too, and the length for mid()
    // would be 9 - 8 - 2 = -1, which means everything to the end.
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
        // One word that is not a whole number of zero or more spoils the entire line, so a place
        // is never taken from half of its numbers.
        if (!ok || n < 0) return std::nullopt;
        b.numbers << n;
    }
    if (b.book.isEmpty()) return std::nullopt;
    return b;
}

// The lines of a damaged file that can still be read: each line without a zero byte, as
// UTF-8 when it is valid UTF-8, else as Windows-1252 (the same rule as for a whole file). When
// the bytes were cut short, their last line may be cut too and is left out.
QStringList readableLines(const QByteArray& bytes, bool cutShort) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    // The loop goes one step past the last byte, so that a last line without a line break is ended
    // as well. A CR LF pair ends two lines, the second of them empty and dropped below.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && bytes[i] != '\r' && bytes[i] != '\n') continue;
        if (i == n && cutShort) break;
        const QByteArrayView line = QByteArrayView(bytes).sliced(start, i - start);
        start = i + 1;
        if (line.isEmpty() || line.contains('\0')) continue;
        // Each line gets its own decoder, so a bad line does not change how the next one is read.
        // hasError() tells something only after decode() has run, which is why the text is made
        // first.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8.decode(line);
        lines << (utf8.hasError() ? decodeWindows1252(line) : text);
    }
    return lines;
}

// Renames from to to, unless something stands at to (a link to nothing too): 0, or the
// error number.
int renameNoReplace(const QString& from, const QString& to) {
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // These errors say that the flag itself is not supported. Any other one, such as EEXIST for a
    // name already taken, is the real answer and goes back to the caller.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    // A file system that cannot rename so: a second name, which is never made over another,
    // then the first name goes.
    if (::link(f.constData(), t.constData()) != 0) return errno;
    // If the first name cannot be removed, the file would stand under both, so the new name is
    // taken away again and the call fails as a whole. The error number is saved first, as the
    // second unlink() may overwrite it.
    if (::unlink(f.constData()) != 0) {
        const int error = errno;
        ::unlink(t.constData());
        return error;
    }
    return 0;
}

// "key = value": the key before the first "=", both trimmed; nothing for a line without one.
std::optional<std::pair<QString, QString>> keyAndValue(const QString& line) {
    // Cuts at the first "=", where bookLineOf() cuts at the last: a plain key holds none, so any
    // further one belongs to the value.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return std::nullopt;
    return std::pair{line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed()};
}
} // namespace

// The colours are given by position, in the order of PagePalette's fields: paper, ink, frame,
// frameText, slider, mark. Reordering the fields without these lists would mix the colours up with
// no error.
PagePalette pagePaletteOf(PageColours colours) {
    switch (colours) {
    case PageColours::Sepia:
        return {QColor(0xf4, 0xec, 0xd8), QColor(0x5b, 0x46, 0x36), QColor(0xe4, 0xd7, 0xbb),
                QColor(0x4a, 0x38, 0x2b), QColor(0xb8, 0xa4, 0x84), QColor(0x3d, 0x2e, 0x22)};
    case PageColours::Night:
        return {QColor(0x1e, 0x1e, 0x1e), QColor(0xd4, 0xd4, 0xd4), QColor(0x2e, 0x2e, 0x2e),
                QColor(0xc8, 0xc8, 0xc8), QColor(0x50, 0x50, 0x50), QColor(0xe0, 0xe0, 0xe0)};
    case PageColours::Day:
        break;
    }
    // Day leaves the switch to end here, as would a value outside the enumeration. The two empty
    // QColor() are invalid colours, for frame and frameText.
    return {QColor(Qt::white), QColor(Qt::black), QColor(),
            QColor(),          QColor(128, 128, 128), QColor(32, 32, 32)};
}

// Narrow leaves the switch for the 0 at the end, so that there is a result on every path.
int pageMarginPixels(PageMargins margins) {
    switch (margins) {
    case PageMargins::Medium:
        return 24;
    case PageMargins::Wide:
        return 48;
    case PageMargins::Narrow:
        break;
    }
    return 0;
}

QString pageMarginsName(PageMargins margins) {
    switch (margins) {
    case PageMargins::Medium:
        return QStringLiteral("medium");
    case PageMargins::Wide:
        return QStringLiteral("wide");
    case PageMargins::Narrow:
        break;
    }
    return QStringLiteral("narrow");
}

// Compares the name with what pageMarginsName() gives for each choice, so the words are spelled in
// one place. A new choice has to join this list too, or its name would be written but not read
// back, and parse() would fall back to Narrow.
std::optional<PageMargins> pageMarginsFromName(const QString& name) {
    for (PageMargins m : {PageMargins::Narrow, PageMargins::Medium, PageMargins::Wide})
        if (name.compare(pageMarginsName(m), Qt::CaseInsensitive) == 0) return m;
    return std::nullopt;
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

// Works as pageMarginsFromName() does, and its list needs each new choice of colours in the same
// way.
std::optional<PageColours> pageColoursFromName(const QString& name) {
    for (PageColours c : {PageColours::Day, PageColours::Sepia, PageColours::Night})
        if (name.compare(pageColoursName(c), Qt::CaseInsensitive) == 0) return c;
    return std::nullopt;
}

// The result of the read picks the way. Bytes that decode as a whole are split into lines; bytes
// that do not are gone through line by line. A file over the limit is opened once more for its
// first part. Any other result gives no lines and leaves *damaged false, so a missing file is not
// taken for a damaged one.
QStringList readLinesLeniently(const QString& path, bool* damaged) {
    *damaged = false;
    const FileBytes file = readRegularFile(path, MaxTextFileBytes);
    if (file.status == ReadStatus::Ok) {
        if (const std::optional<QString> text = decodeTextFile(file.bytes))
            return splitTextLines(*text);
        *damaged = true;
        return readableLines(file.bytes, false);
    }
    if (file.status == ReadStatus::TooLarge) {
        // No file of ours comes near the limit: what is there past it is not read.
        *damaged = true;
        QFile f;
        QByteArray head;
        // When this opening fails, head stays empty and no line comes back, but *damaged is still
        // set and the caller learns of it.
        if (openRegularFile(f, path) == ReadStatus::Ok) head = f.read(MaxTextFileBytes);
        return readableLines(head, true);
    }
    return {}; // missing, or no file that can be read: left as it is
}

bool ReaderSettings::read(const QString& path) {
    bool damaged = false;
    parse(readLinesLeniently(path, &damaged));
    return damaged;
}

QString setDamagedFileAside(const QString& path, QString* why) {
    // The first try is for "Folvane.ini.damaged", the second for "Folvane.ini.damaged-2", and so
    // on up to "-1000". The rename itself finds out whether a name is free; asking beforehand
    // would leave a moment in which another program could take it.
    for (int n = 1; n <= 1000; ++n) {
        QString candidate =
            path + QStringLiteral(".damaged") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        const int error = renameNoReplace(path, candidate);
        if (error == 0) return candidate;
        // Only a taken name is a reason to try the next. An error such as a directory without
        // write permission would meet every other name as well.
        if (error != EEXIST) {
            *why = QString::fromLocal8Bit(std::strerror(error));
            return QString();
        }
        *why = QStringLiteral("every name for it is taken"); // an earlier one: the next name
    }
    return QString();
}

QString keepFileAsideAndRewrite(const QString& path, const QString& holds, const QString& readAs,
                                const std::function<QString()>& writeAfresh, bool* saved) {
    QString why;
    // This has to come before writeAfresh(), which puts a new file at path. When it fails, the
    // function returns without calling writeAfresh() at all.
    const QString keptAs = setDamagedFileAside(path, &why);
    *saved = !keptAs.isEmpty();
    // The values go in through one call of arg() with several arguments, which fills all the
    // places at once. In a chain of single calls, a path that holds "%3" would have a later value
    // put into it.
    if (!*saved)
        return QStringLiteral("The %1 file %2 is damaged, and it could not be set aside: %3.\rThe "
                              "%1 that could still be read from it are %4, but no change of them "
                              "is saved until it is mended or removed.")
            .arg(holds, QDir::toNativeSeparators(path), why, readAs);
    const QString message =
        QStringLiteral("The %1 file %2 was damaged. It is kept as %3, and the "
                       "%1 that could still be read from it are kept.")
            .arg(holds, QFileInfo(path).fileName(), QFileInfo(keptAs).fileName());
    // A failed write leaves *saved true: the damaged file already has its other name, so a later
    // write at path cannot lose it. The error is added to the message on a line of its own.
    const QString error = writeAfresh();
    return error.isEmpty() ? message : message + QLatin1Char('\r') + error;
}

// Needs a read() of the damaged file beforehand, since the settings this object holds are what is
// written in its place.
QString ReaderSettings::keepDamagedFileAside(const QString& path, const QString& scratchFile,
                                             bool* saved) const {
    return keepFileAsideAndRewrite(
        path, QStringLiteral("settings"), QStringLiteral("used"),
        [&] { return write(path, scratchFile); }, saved);
}

// Starts again from the defaults, because lines() leaves out the choices that are off. Read on top
// of older values, a choice that the file no longer names would stay on.
void ReaderSettings::parse(const QStringList& lines) {
    *this = ReaderSettings();
    for (const QString& line : lines) {
        if (line.trimmed().startsWith(QLatin1Char('#'))) continue;
        // Book lines are tried first, as a path may hold "=" and keyAndValue() would cut it there.
        // A line of that shape ends here even when its kind or its numbers fit nothing.
        if (const auto b = bookLineOf(line)) {
            // The line bookmark "/b/a.txt" = 12 3400 gives the bookmark value 12 and the position
            // 3400; a first number of 0 is refused. When a book has several lines of this kind,
            // the last valid one counts.
            if (b->kind == BookmarkKey && b->numbers.size() == 2 && b->numbers[0] > 0)
                bookmarkPlaces_[b->book] = {b->numbers[0], b->numbers[1]};
            else if (b->kind == StoppedKey && b->numbers.size() == 1)
                stoppedPlaces_[b->book] = b->numbers[0];
            else if (b->kind == JoinKey && b->onOff.value_or(false))
                joinedBooks_.insert(b->book);
            else if (b->kind == OwnLookKey && b->onOff)
                ownLooks_[b->book] = *b->onOff;
            continue;
        }
        const auto kv = keyAndValue(line);
        if (!kv) continue;
        if (kv->first == PageColoursKey) {
            // An unknown colour name keeps the value held so far, while the choices below go back
            // to their default. This shows when a key is repeated: night and then an unknown name
            // stays night, but hyphenate with on and then with an unknown word ends as off.
            if (const auto c = pageColoursFromName(kv->second)) pageColours_ = *c;
        } else if (kv->first == ReopenKey) {
            reopenWhereStopped_ = onOffFromName(kv->second).value_or(false);
        } else if (kv->first == KeepPlaceKey) {
            keepPlaceOnResize_ = onOffFromName(kv->second).value_or(false);
        } else if (kv->first == WebPageKey) {
            webPageMarkup_ = onOffFromName(kv->second).value_or(false);
        } else if (kv->first == JustifyKey) {
            justifyLines_ = onOffFromName(kv->second).value_or(false);
        } else if (kv->first == NoBlankTopKey) {
            noBlankLineOnTop_ = onOffFromName(kv->second).value_or(false);
        } else if (kv->first == KeepHeadingsKey) {
            keepHeadings_ = onOffFromName(kv->second).value_or(false);
        } else if (kv->first == HyphenateKey) {
            hyphenate_ = onOffFromName(kv->second).value_or(false);
        } else if (kv->first == MarginsKey) {
            pageMargins_ = pageMarginsFromName(kv->second).value_or(PageMargins::Narrow);
        }
    }
}

// The heading and the page colours are always written, the other plain settings only when they
// differ from the default that parse() starts from. What is added here needs its counterpart
// there, or it is lost at the next start.
QStringList ReaderSettings::lines() const {
    QStringList out{QStringLiteral("# Folvane settings: one \"key = value\" a line"),
                    PageColoursKey + QStringLiteral(" = ") + pageColoursName(pageColours_)};
    // A choice that is off by default is written once it is on.
    if (reopenWhereStopped_)
        out << QStringLiteral("Reopen listed books where I stopped = ") + onOff(true);
    if (keepPlaceOnResize_)
        out << QStringLiteral("Keep my place when the page size changes = ") + onOff(true);
    if (webPageMarkup_) out << QStringLiteral("Read markup books as web pages = ") + onOff(true);
    if (justifyLines_) out << QStringLiteral("Justify lines = ") + onOff(true);
    if (noBlankLineOnTop_)
        out << QStringLiteral("No blank line at the top of a page = ") + onOff(true);
    if (keepHeadings_) out << QStringLiteral("Keep headings with their text = ") + onOff(true);
    if (hyphenate_) out << QStringLiteral("Hyphenate = ") + onOff(true);
    if (pageMargins_ != PageMargins::Narrow)
        out << QStringLiteral("Page margins = ") + pageMarginsName(pageMargins_);
    // The maps and the set run in the order of the paths, so equal settings give equal lines
    // whatever the order in which they were made.
    for (const auto& [book, place] : bookmarkPlaces_)
        out << bookLine(BookmarkKey, book,
                        QString::number(place.bookmark) + QLatin1Char(' ') +
                            QString::number(place.position));
    for (const auto& [book, position] : stoppedPlaces_)
        out << bookLine(StoppedKey, book, QString::number(position));
    // Being in the set means on, so a book that is not joined needs no line.
    for (const QString& book : joinedBooks_)
        out << bookLine(JoinKey, book, onOff(true));
    // Off is written as well: it is a choice of its own, unlike a book without an entry, for which
    // ownLook() gives nothing.
    for (const auto& [book, on] : ownLooks_)
        out << bookLine(OwnLookKey, book, onOff(on));
    return out;
}

std::optional<BookmarkPlace> ReaderSettings::bookmarkPlace(const QString& book) const {
    const auto it = bookmarkPlaces_.find(book);
    if (it == bookmarkPlaces_.end()) return std::nullopt;
    return it->second;
}

// A path that cannot be kept is passed over without a sign to the caller; bookmarkPlace() then
// gives nothing for it.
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

// The file gets exactly what lines() gives. Comments, unknown keys and lines that parse() passed
// over are therefore gone after a write.
QString ReaderSettings::write(const QString& path, const QString& scratchFile) const {
    return replaceFileLines(path, lines(), scratchFile);
}

// Off is the default, so it is kept by removing the book. This needs no check of the path, as
// erasing one that is not there does nothing.
void ReaderSettings::setJoinLines(const QString& book, bool on) {
    if (!on)
        joinedBooks_.erase(book);
    else if (keepable(book))
        joinedBooks_.insert(book);
}

std::optional<bool> ReaderSettings::ownLook(const QString& book) const {
    const auto it = ownLooks_.find(book);
    if (it == ownLooks_.end()) return std::nullopt;
    return it->second;
}

// Stores off as well as on, and replaces an earlier choice for the same book.
void ReaderSettings::setOwnLook(const QString& book, bool on) {
    if (keepable(book)) ownLooks_[book] = on;
}
