#include "formats/BookContents.h"

#include "platform/FileReplace.h"
#include "platform/Files.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>
#include <algorithm>

namespace {

const QString FirstLine = QStringLiteral("Folvane contents 1");
// A contents file larger than this is not read, whatever its text...
constexpr qint64 MaxContentsFileBytes = qint64(4) << 20;
// ...nor one larger than this much for each character of its text beyond a first 64 KiB...
constexpr qint64 ContentsBytesPerCharacter = 4;
// ...nor one that names more entries than one for this many characters of its text, beyond
// a first few: no book has a heading every few characters.
constexpr qint64 CharactersPerEntry = 20;
constexpr qint64 FreeEntries = 16;

// Whether the character of a title is one that moves the cursor, rings, or turns the way
// the text around it runs: C0 and C1 controls, and the bidirectional embeddings, overrides
// and isolates.
bool unshown(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString textBindingLine(const QString& text) {
    return QStringLiteral("text %1 %2")
        .arg(text.size())
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex()));
}

QString cleanContentsTitle(QStringView title) {
    QString out;
    out.reserve(title.size());
    for (const QChar c : title) {
        const char16_t u = c.unicode();
        if (u == u'\t' || u == u'\n' || u == u'\r' || u == 0x85)
            out += QLatin1Char(' ');
        else if (!unshown(u))
            out += c;
    }
    return out.simplified();
}

QString contentsFileOf(const QString& textPath) {
    return textPath + QStringLiteral(".contents");
}

QString writeContentsFile(const QString& textPath, const QString& text,
                          const std::vector<BookContentsEntry>& entries) {
    return writeContentsFile(textPath, TextBinding(text), entries);
}

QString writeContentsFile(const QString& textPath, const TextBinding& binding,
                          const std::vector<BookContentsEntry>& entries) {
    const QString file = contentsFileOf(textPath);
    if (entries.empty()) {
        if (QFile::exists(file) && !QFile::remove(file))
            return file + QStringLiteral(": cannot be removed");
        return {};
    }
    QString out = FirstLine + QLatin1Char('\n') + binding.line() + QLatin1Char('\n');
    for (const BookContentsEntry& e : entries) {
        const QString title = cleanContentsTitle(e.title);
        if (title.isEmpty()) continue; // nothing to show of it
        out += QStringLiteral("%1\t%2\t").arg(e.level).arg(e.offset) + title + QLatin1Char('\n');
    }
    return ReplaceFileContents(file, out.toUtf8()).message();
}

std::optional<std::vector<BookContentsEntry>> readContentsFile(const QString& textPath,
                                                               const QString& text) {
    QFile f;
    if (openRegularFile(f, contentsFileOf(textPath)) != ReadStatus::Ok) return std::nullopt;
    const qint64 mostBytes = std::min(MaxContentsFileBytes,
                                      (qint64(64) << 10) + ContentsBytesPerCharacter * text.size());
    if (f.size() > mostBytes) return std::nullopt;
    const QByteArray bytes = f.read(mostBytes + 1);
    if (bytes.size() > mostBytes) return std::nullopt; // it grew
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (lines.size() < 3 || lines[0] != FirstLine || lines[1] != textBindingLine(text))
        return std::nullopt;
    const qint64 mostEntries = FreeEntries + text.size() / CharactersPerEntry;
    std::vector<BookContentsEntry> entries;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) continue;
        if (qint64(entries.size()) >= mostEntries) return std::nullopt;
        const QStringList parts = lines[i].split(QLatin1Char('\t'));
        bool levelOk = false, offsetOk = false;
        BookContentsEntry e;
        if (parts.size() == 3) {
            e.level = parts[0].toInt(&levelOk);
            e.offset = parts[1].toLongLong(&offsetOk);
            e.title = cleanContentsTitle(parts[2]);
        }
        if (!levelOk || !offsetOk || e.level < 1 || e.level > 64 || e.offset < 0 ||
            e.offset > text.size() || e.title.isEmpty())
            return std::nullopt; // damaged: no contents rather than wrong ones
        entries.push_back(std::move(e));
    }
    if (entries.empty()) return std::nullopt;
    return entries;
}
