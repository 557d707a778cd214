/*
 * Splits a path as plain text at its last separator, without touching the disk; with no separator
 * lastSeparator gives -1, so the name is the whole text and the directory empty.
 */
#include "platform/Paths.h"

#include <algorithm>

namespace {
qsizetype lastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}
} // namespace

QString FileNamePart(const QString& path) {
    return path.mid(lastSeparator(path) + 1);
}

QString DirectoryPart(const QString& path) {
    return path.left(lastSeparator(path) + 1);
}

QString GetShortName(const QString& InString) {
    const QString name = FileNamePart(InString);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}
