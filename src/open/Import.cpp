#include "open/Import.h"

#include "open/PathRoutines.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {
QString comparable(const QString& dir) {
    QString d = withTrailingSeparator(dir).toUpper();
    d.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return d;
}

bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Whether nothing at all has the name, not even a link that points nowhere.
bool nothingAt(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT;
}

// Whether both are regular files that can be read and hold the same bytes.
bool sameBytes(const QString& a, const QString& b) {
    QFile fa, fb;
    if (openRegularFile(fa, a) != ReadStatus::Ok || openRegularFile(fb, b) != ReadStatus::Ok ||
        fa.size() != fb.size())
        return false;
    constexpr qint64 Chunk = 1 << 20;
    for (;;) {
        const QByteArray x = fa.read(Chunk);
        if (x != fb.read(Chunk)) return false;
        if (x.isEmpty())
            return fa.error() == QFileDevice::NoError && fb.error() == QFileDevice::NoError;
    }
}

// More names than a book directory ever holds of one book: past them the import fails.
constexpr int MaxNameNumber = 9999;
} // namespace

QString ImportTargetPath(const QString& bookDir, const QString& currentPath) {
    return ImportTargetPath(bookDir, currentPath, 1);
}

QString ImportTargetPath(const QString& bookDir, const QString& currentPath, int n) {
    QString name = GetShortName(currentPath);
    if (n > 1) name += QStringLiteral("-%1").arg(n);
    return withTrailingSeparator(bookDir) + name + QLatin1Char('.') + GetFileExtension(currentPath);
}

bool IsInBookDir(const QString& bookDir, const QString& currentPath) {
    return comparable(DirectoryPart(currentPath)) == comparable(bookDir);
}

ImportResult CarryOutImport(const QString& bookDir, const QString& currentPath,
                            ImportChoice choice) {
    if (choice == ImportChoice::Leave)
        return ImportResult{Imported::Left, currentPath, QString(), QString()};
    const Imported done = choice == ImportChoice::Move ? Imported::Moved : Imported::Copied;
    const QString first = ImportTargetPath(bookDir, currentPath);
    for (int n = 1; n <= MaxNameNumber; ++n) {
        const QString target = ImportTargetPath(bookDir, currentPath, n);
        const QString takenBy = n > 1 ? first : QString();
        // The book may already be that very file (reached through another path): nothing
        // to copy, and a move must not delete it.
        if (sameFile(currentPath, target)) return ImportResult{done, target, QString(), takenBy};
        // A different book of that name is some reader's only copy of it: never replaced.
        if (!nothingAt(target) && !sameBytes(currentPath, target)) continue;
        const WriteFailure copied = CopyFileReplacing(currentPath, target);
        if (!copied.error.isEmpty())
            return ImportResult{Imported::Left, currentPath, copied.message(), QString()};
        // The copy is on disk, checked against the original and under its name by now.
        if (choice == ImportChoice::Move) QFile::remove(currentPath);
        return ImportResult{done, target, QString(), takenBy};
    }
    return ImportResult{Imported::Left, currentPath,
                        first + QStringLiteral(": every free name of the book is taken"),
                        QString()};
}

bool RemoveImportedCopy(const QString& originalPath, const QString& copyPath) {
    if (!QFileInfo(originalPath).isFile() || sameFile(originalPath, copyPath)) return false;
    return QFile::remove(copyPath);
}
