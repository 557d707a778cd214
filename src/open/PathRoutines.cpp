/*
 * Looks for the last dot in the file name alone, so dots in directory names don't count.
 */
#include "open/PathRoutines.h"

QString GetFileExtension(const QString& path) {
    const QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return QStringLiteral("TXT");
    return name.mid(dot + 1).toUpper();
}
