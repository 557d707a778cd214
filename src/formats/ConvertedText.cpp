#include "formats/ConvertedText.h"

#include "platform/FileReplace.h"
#include "platform/Files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {

const QString SourceFirstLine = QStringLiteral("Folvane source 1");
const QString LanguagePrefix = QStringLiteral("language ");
// A source file is a few lines; anything much larger is not one.
constexpr qint64 MaxSourceFileBytes = qint64(64) << 10;
// The largest text file read back to see which book it belongs to.
constexpr qint64 MaxTextBytes = qint64(1) << 30;
// How far the free names go (NAME-2.txt ... ): far past any real book directory.
constexpr int MostNamesOfOneBook = 100000;

QByteArray sha1Of(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

// A path on one line: "%", CR and LF written as %25, %0D and %0A.
QString encodePath(QString path) {
    path.replace(QLatin1Char('%'), QLatin1String("%25"));
    path.replace(QLatin1Char('\r'), QLatin1String("%0D"));
    path.replace(QLatin1Char('\n'), QLatin1String("%0A"));
    return path;
}

QString decodePath(const QString& line) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(line.toUtf8()));
}

// The source file: its first line, the binding line, "bytes SIZE SHA1", "path PATH", then
// "language TAG" when the book names its language. A file without that line (written before
// the language was kept) reads as a book that names none.
QString sourceFileText(const TextBinding& text, const SourceFile& source, const QString& language) {
    QString file = SourceFirstLine + QLatin1Char('\n') + text.line() + QLatin1Char('\n') +
                   QStringLiteral("bytes %1 ").arg(source.size) + QString::fromLatin1(source.sha1) +
                   QLatin1Char('\n') + QStringLiteral("path ") + encodePath(source.path) +
                   QLatin1Char('\n');
    const QString tag = languageTag(language);
    if (!tag.isEmpty()) file += LanguagePrefix + tag + QLatin1Char('\n');
    return file;
}

// What is kept beside a converted text, one entry each: written before the text, bound to
// it, and removed when the new book has none of it. The reason when a write failed, else
// empty; a failure costs the book only what it keeps there.
struct KeptBeside {
    QString (*write)(const QString& textPath, const ConvertedBook& book, const TextBinding& text,
                     const SourceFile& source);
};

QString writeSource(const QString& textPath, const ConvertedBook& book, const TextBinding& text,
                    const SourceFile& source) {
    return ReplaceFileContents(sourceFileOf(textPath),
                               sourceFileText(text, source, book.language).toUtf8())
        .message();
}

QString writeContents(const QString& textPath, const ConvertedBook& book, const TextBinding& text,
                      const SourceFile&) {
    return writeContentsFile(textPath, text, book.contents);
}

QString writeLook(const QString& textPath, const ConvertedBook& book, const TextBinding& text,
                  const SourceFile&) {
    return writeLookFile(textPath, text, book.look);
}

QString writePictures(const QString& textPath, const ConvertedBook& book, const TextBinding& text,
                      const SourceFile&) {
    return writePicturesFolder(textPath, text, book.pictures);
}

const KeptBeside Kept[] = {{writeSource}, {writeContents}, {writeLook}, {writePictures}};

// The text file as the reader reads a converted text: UTF-8. Nothing when it is not there,
// not a regular file or too large to be one of ours.
std::optional<QByteArray> textBytes(const QString& textPath) {
    const FileBytes file = readRegularFile(textPath, MaxTextBytes);
    if (file.status != ReadStatus::Ok) return std::nullopt;
    return file.bytes;
}

std::optional<SourceFile> sourceOf(const QString& textPath, const TextBinding& text) {
    const FileBytes file = readRegularFile(sourceFileOf(textPath), MaxSourceFileBytes);
    if (file.status != ReadStatus::Ok) return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.bytes).split(QLatin1Char('\n'));
    if (lines.size() < 4 || lines[0] != SourceFirstLine || lines[1] != text.line())
        return std::nullopt;
    const QStringList bytes = lines[2].split(QLatin1Char(' '));
    if (bytes.size() != 3 || bytes[0] != u"bytes" || !lines[3].startsWith(QLatin1String("path ")))
        return std::nullopt;
    SourceFile source;
    bool sizeOk = false;
    source.size = bytes[1].toLongLong(&sizeOk);
    source.sha1 = bytes[2].toLatin1();
    source.path = decodePath(lines[3].mid(5));
    if (!sizeOk || source.size < 0 || source.sha1.size() != 40) return std::nullopt;
    for (qsizetype i = 4; i < lines.size(); ++i)
        if (lines[i].startsWith(LanguagePrefix)) {
            source.language = languageTag(lines[i].mid(LanguagePrefix.size()));
            break;
        }
    return source;
}

// Whether something stands at the path, a link to nothing included.
bool taken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The number a name of the book takes: 1 for NAME.txt, n for NAME-n.txt; 0 for another name.
int numberOfName(const QString& fileName, const QString& shortName) {
    const QString txt = QStringLiteral(".txt");
    if (!fileName.startsWith(shortName) || !fileName.endsWith(txt)) return 0;
    const QStringView middle =
        QStringView(fileName).mid(shortName.size(), fileName.size() - shortName.size() - 4);
    if (middle.isEmpty()) return 1;
    if (middle.size() < 2 || middle[0] != u'-' || middle[1] == u'0') return 0;
    bool ok = false;
    const int n = middle.mid(1).toInt(&ok);
    return ok && n >= 2 && n < MostNamesOfOneBook ? n : 0;
}

QString nameOf(const QString& shortName, int n) {
    return n == 1 ? shortName + QStringLiteral(".txt")
                  : shortName + QStringLiteral("-%1.txt").arg(n);
}

// Whether the text at path may be replaced by this book's text: it was made from the same
// file, or keeps no source and holds exactly the new text.
bool isOwnText(const QString& path, const SourceFile& source, const QByteArray& newText) {
    const std::optional<QByteArray> bytes = textBytes(path);
    if (!bytes) return false;
    const QString oldText = QString::fromUtf8(*bytes);
    const std::optional<SourceFile> kept = sourceOf(path, TextBinding(oldText));
    return kept ? kept->sameBytes(source) : *bytes == newText;
}

} // namespace

QString languageTag(const QString& given) {
    QString tag = given.trimmed();
    if (tag.isEmpty() || tag.size() > 35 || !tag[0].isLetter()) return {};
    for (const QChar c : tag)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_') return {};
    // The language itself: two or three letters (ISO 639), then the subtags of region,
    // script and the like.
    const QString language =
        tag.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0).toLower();
    if (language.size() < 2 || language.size() > 3 ||
        std::any_of(language.begin(), language.end(), [](QChar c) { return !c.isLetter(); }))
        return {};
    if (language == u"und" || language == u"mul" || language == u"zxx") return {};
    return tag;
}

SourceFile SourceFile::of(const QString& path, const QByteArray& bytes) {
    return SourceFile{QFileInfo(path).absoluteFilePath(), bytes.size(), sha1Of(bytes), QString()};
}

QString sourceFileOf(const QString& textPath) {
    return textPath + QStringLiteral(".source");
}

std::optional<SourceFile> readSourceFile(const QString& textPath) {
    const std::optional<QByteArray> bytes = textBytes(textPath);
    if (!bytes) return std::nullopt;
    const QString text = QString::fromUtf8(*bytes);
    return sourceOf(textPath, TextBinding(text));
}

std::optional<SourceFile> readSourceFile(const QString& textPath, const QString& text) {
    return sourceOf(textPath, TextBinding(text));
}

std::optional<SourceFile> readSourceFile(const QString& textPath, const TextBinding& text) {
    return sourceOf(textPath, text);
}

bool textMadeFrom(const QString& textPath, const QString& path) {
    const std::optional<SourceFile> kept = readSourceFile(textPath);
    if (!kept) return false;
    QFile file;
    if (openRegularFile(file, path) != ReadStatus::Ok || file.size() != kept->size) return false;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&file)) return false;
    return hash.result().toHex() == kept->sha1;
}

WrittenText writeConvertedText(const QString& dir, const QString& shortName,
                               const SourceFile& source, const ConvertedBook& book) {
    const QByteArray text = book.text.toUtf8();
    const QDir folder(dir);
    // The names of this book that are taken, and among them a text of the same file.
    QSet<int> numbers;
    int own = 0;
    if (taken(folder.filePath(nameOf(shortName, 1)))) {
        const QStringList names =
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names)
            if (const int n = numberOfName(name, shortName)) numbers.insert(n);
        QList<int> inOrder(numbers.begin(), numbers.end());
        std::sort(inOrder.begin(), inOrder.end());
        for (const int n : inOrder) {
            if (isOwnText(folder.filePath(nameOf(shortName, n)), source, text)) {
                own = n;
                break;
            }
        }
    }
    int n = own;
    for (int free = 1; n == 0 && free < MostNamesOfOneBook; ++free)
        if (!numbers.contains(free) && !taken(folder.filePath(nameOf(shortName, free)))) n = free;
    if (n == 0)
        return {QString(), QStringLiteral("the folder ") + dir +
                               QStringLiteral(" holds no free name for its text")};

    WrittenText written;
    written.path = folder.filePath(nameOf(shortName, n));
    // Every file kept beside the text names it by one binding line, worked out once.
    const TextBinding binding(book.text);
    for (const KeptBeside& kept : Kept)
        kept.write(written.path, book, binding, source);
    written.failure = ReplaceFileContents(written.path, text).message();
    if (!written.failure.isEmpty()) written.path.clear();
    return written;
}
