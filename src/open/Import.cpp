#include "open/Import.h"

#include "open/PathRoutines.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>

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
} // namespace

QString ImportTargetPath(const QString& bookDir, const QString& currentPath) {
    return withTrailingSeparator(bookDir) + GetShortName(currentPath) + QLatin1Char('.') +
           GetFileExtension(currentPath);
}

bool IsInBookDir(const QString& bookDir, const QString& currentPath) {
    return comparable(DirectoryPart(currentPath)) == comparable(bookDir);
}

ImportResult CarryOutImport(const QString& bookDir, const QString& currentPath,
                            ImportChoice choice) {
    if (choice == ImportChoice::Leave) return ImportResult{Imported::Left, currentPath, QString()};
    const QString target = ImportTargetPath(bookDir, currentPath);
    // The book may already be that very file (reached through another path): nothing to
    // copy, and a move must not delete it.
    if (!sameFile(currentPath, target)) {
        const WriteFailure copied = CopyFileReplacing(currentPath, target);
        if (!copied.error.isEmpty())
            return ImportResult{Imported::Left, currentPath, copied.message()};
        if (choice == ImportChoice::Move) QFile::remove(currentPath);
    }
    return ImportResult{choice == ImportChoice::Move ? Imported::Moved : Imported::Copied, target,
                        QString()};
}

bool RemoveImportedCopy(const QString& originalPath, const QString& copyPath) {
    if (!QFileInfo(originalPath).isFile() || sameFile(originalPath, copyPath)) return false;
    return QFile::remove(copyPath);
}
