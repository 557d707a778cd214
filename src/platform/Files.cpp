#include "platform/Files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

bool FileIsReadable(const QString& path) {
    bool readable = false;
    if (!path.isEmpty() && !QFileInfo(path).isDir()) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            char c;
            readable = f.read(&c, 1) == 1;
        }
    }
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    return readable;
}

QString withTrailingSeparator(const QString& dir) {
    if (dir.endsWith(QLatin1Char('\\')) || dir.endsWith(QLatin1Char('/'))) return dir;
    return dir + QLatin1Char('/');
}
