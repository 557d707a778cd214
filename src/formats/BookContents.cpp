#include "formats/BookContents.h"

#include "platform/FileReplace.h"
#include "platform/Files.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

namespace {

const QString FirstLine = QStringLiteral("Folvane contents 1");
// A contents file larger than this is not read.
constexpr qint64 MaxContentsFileBytes = qint64(16) << 20;

} // namespace

QString textBindingLine(const QString& text) {
    return QStringLiteral("text %1 %2")
        .arg(text.size())
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex()));
}

QString contentsFileOf(const QString& textPath) {
    return textPath + QStringLiteral(".contents");
}

QString writeContentsFile(const QString& textPath, const QString& text,
                          const std::vector<BookContentsEntry>& entries) {
    const QString file = contentsFileOf(textPath);
    if (entries.empty()) {
        if (QFile::exists(file) && !QFile::remove(file))
            return file + QStringLiteral(": cannot be removed");
        return {};
    }
    QString out = FirstLine + QLatin1Char('\n') + textBindingLine(text) + QLatin1Char('\n');
    for (const BookContentsEntry& e : entries) {
        QString title = e.title;
        title.replace(QLatin1Char('\t'), QLatin1Char(' '));
        title.replace(QLatin1Char('\r'), QLatin1Char(' '));
        title.replace(QLatin1Char('\n'), QLatin1Char(' '));
        out += QStringLiteral("%1\t%2\t").arg(e.level).arg(e.offset) + title + QLatin1Char('\n');
    }
    return ReplaceFileContents(file, out.toUtf8()).message();
}

std::optional<std::vector<BookContentsEntry>> readContentsFile(const QString& textPath,
                                                               const QString& text) {
    QFile f;
    if (openRegularFile(f, contentsFileOf(textPath)) != ReadStatus::Ok) return std::nullopt;
    if (f.size() > MaxContentsFileBytes) return std::nullopt;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 3 || lines[0] != FirstLine || lines[1] != textBindingLine(text))
        return std::nullopt;
    std::vector<BookContentsEntry> entries;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) continue;
        const QStringList parts = lines[i].split(QLatin1Char('\t'));
        bool levelOk = false, offsetOk = false;
        BookContentsEntry e;
        if (parts.size() == 3) {
            e.level = parts[0].toInt(&levelOk);
            e.offset = parts[1].toLongLong(&offsetOk);
            e.title = parts[2];
        }
        if (!levelOk || !offsetOk || e.level < 1 || e.level > 64 || e.offset < 0 ||
            e.offset > text.size() || e.title.isEmpty())
            return std::nullopt; // damaged: no contents rather than wrong ones
        entries.push_back(std::move(e));
    }
    if (entries.empty()) return std::nullopt;
    return entries;
}
