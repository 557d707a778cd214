/*
 * Finds and deletes what an interrupted run left in the book and program directories.
 * RemoveLeftovers lists names by pattern and hands each one to the matching IsOrphan test, which
 * judges again from the full path. Those tests only read, and they answer false whenever something
 * cannot be opened or does not match, so doubt keeps a file. The KeptFiles table drives both the
 * listing and the test of the files kept beside a text.
 */
#include "shell/Leftovers.h"

#include "core/ReaderState.h"
#include "formats/BookPictures.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "shelf/PrefFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a conversion keeps beside its text: the suffix of each file and how every file of that
// kind the reader writes begins, whatever its version.
struct KeptFile {
    const char* suffix;
    QByteArray start;
};
const KeptFile KeptFiles[] = {
    {".contents", "Folvane contents "}, {".source", "Folvane source "}, {".look", "Folvane look "}};
// A new per-book file is eleven short lines; a book path may be long.
constexpr qint64 MaxNewPerBookFileBytes = qint64{64} * 1024;

QByteArray nativeName(const QString& path) {
    return QFile::encodeName(path);
}

// A regular file under this very name, not a link to one.
bool isPlainFile(const QString& path) {
    struct stat st {};
    return ::lstat(nativeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only ENOENT counts as absence. If lstat fails for another reason, such as a directory that may
// not be searched, the answer is false and the neighbour is kept. A dangling link also counts as
// something there.
bool nothingAt(const QString& path) {
    struct stat st {};
    return ::lstat(nativeName(path).constData(), &st) != 0 && errno == ENOENT;
}

// The result of unlink is ignored: a file that cannot be removed simply stays.
void removeFile(const QString& path) {
    ::unlink(nativeName(path).constData());
}

// Whether the lines are exactly those that adding a book writes into a new per-book file of
// that name (newPerBookLines), whatever the title, author, path and font.
bool isNewPerBookFile(const QStringList& lines, const QString& name) {
    if (lines.size() != 11) return false;
    const char* starts[] = {"Title = ", "Author = ", "Path = ", nullptr, "Font = ", "FontSize = "};
    for (int i = 0; i < 6; ++i)
        if (starts[i] && !lines[i].startsWith(QLatin1String(starts[i]))) return false;
    return lines[3] == QStringLiteral("Preference File = ") + name &&
           lines[6] == QStringLiteral("Bookmark = 0") && lines[7] == NotesMarker &&
           lines[8] == NotesEndMarker && lines[9] == IndexWordsMarker &&
           lines[10] == IndexEndMarker;
}

} // namespace

bool IsOrphanKeptFile(const QString& path) {
    for (const KeptFile& kept : KeptFiles) {
        const QString suffix = QString::fromLatin1(kept.suffix);
        if (!path.endsWith(suffix) || QFileInfo(path).fileName() == suffix) continue;
        // Chopping the suffix gives the text's own path: "Emma.txt.look" less its 5 characters is
        // "Emma.txt", which must be missing.
        if (!isPlainFile(path) || !nothingAt(path.chopped(suffix.size()))) return false;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return false;
        // A file shorter than the expected start, or an empty one, yields fewer bytes and so
        // compares unequal.
        return f.read(kept.start.size()) == kept.start;
    }
    return false;
}

bool IsOrphanPicturesFolder(const QString& path) {
    const QString suffix = QStringLiteral(".pictures");
    if (!path.endsWith(suffix) || QFileInfo(path).fileName() == suffix) return false;
    const QFileInfo folder(path);
    // isDir follows links, so a link to a folder has to be ruled out separately.
    if (!folder.isDir() || folder.isSymLink() || !nothingAt(path.chopped(suffix.size())))
        return false;
    const QString index = path + QStringLiteral("/index");
    if (!isPlainFile(index)) return false;
    QFile f(index);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray start("Folvane pictures ");
    return f.read(start.size()) == start;
}

bool IsOrphanPerBookFile(const QString& programDir, const QString& name, const QString& prefFile) {
    // Matches BK0.PRF and BK12.PRF but not BK07.PRF or bk1.prf. The pattern in RemoveLeftovers is
    // looser, as QDir name filters ignore case by default.
    static const QRegularExpression perBookName(QStringLiteral("^BK(0|[1-9][0-9]*)\\.PRF$"));
    if (!perBookName.match(name).hasMatch()) return false;
    const QString file = withTrailingSeparator(programDir) + name;
    if (!isPlainFile(file)) return false;

    const TextFileLines list = readLines(prefFile);
    if (!list.ok) return false;
    bool begins = false, ends = false;
    for (const QString& line : list.lines) {
        // BK1.PRF is not found inside BK12.PRF, because the dot must follow the number, while
        // bk1.prf does count as a mention.
        if (line.contains(name, Qt::CaseInsensitive)) return false;
        begins = begins || matchesMarker(line, BooksInListMarker);
        ends = ends || matchesMarker(line, EndOfBookListMarker);
    }
    // A list cut off before its end marker may have lost the very line that named this file.
    if (!begins || !ends) return false;

    const FileBytes bytes = readRegularFile(file, MaxNewPerBookFileBytes);
    if (bytes.status != ReadStatus::Ok) return false;
    const std::optional<QString> text = decodeTextFile(bytes.bytes);
    return text && isNewPerBookFile(splitTextLines(*text), name);
}

void RemoveLeftovers(const ReaderState& s) {
    if (!s.TempFile.isEmpty()) removeFile(s.TempFile);
    removeLeftoverScratchFiles(s.ProgramDir);
    removeLeftoverScratchFiles(s.BookDir);

    const QDir books(s.BookDir);
    for (const KeptFile& kept : KeptFiles) {
        const QString pattern = QStringLiteral("*") + QString::fromLatin1(kept.suffix);
        // entryList returns a finished list, so deleting inside the loop does not disturb it. It
        // can include links to files, which IsOrphanKeptFile turns down.
        for (const QString& name :
             books.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
            const QString path = books.filePath(name);
            if (IsOrphanKeptFile(path)) removeFile(path);
        }
    }

    for (const QString& name :
         books.entryList({QStringLiteral("*.pictures")}, QDir::Dirs | QDir::Hidden | QDir::System)) {
        const QString path = books.filePath(name);
        if (IsOrphanPicturesFolder(path)) removePicturesFolder(path);
    }

    const QDir program(s.ProgramDir);
    for (const QString& name :
         program.entryList({QStringLiteral("BK*.PRF")}, QDir::Files | QDir::System)) {
        if (IsOrphanPerBookFile(s.ProgramDir, name, s.PrefFile)) removeFile(program.filePath(name));
    }
}
