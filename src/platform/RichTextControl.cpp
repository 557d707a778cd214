#include "platform/RichTextControl.h"

#include "platform/RtfReader.h"
#include "platform/TextDecoding.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Books are read whole into memory; anything larger than this is refused.
constexpr qint64 MaxBookBytes = qint64(1) << 30;
} // namespace

bool RichTextControl::loadFile(const QString& path, int fileType) {
    const QFileInfo info(path);
    if (!info.exists()) {
        error_ = QStringLiteral("The file is missing.");
        return false;
    }
    if (info.isDir()) {
        error_ = QStringLiteral("It is a folder, not a file.");
        return false;
    }
    if (info.size() > MaxBookBytes) {
        error_ = QStringLiteral("The file is too large (more than 1 GB).");
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error_ =
            QStringLiteral("The file could not be read (") + f.errorString() + QStringLiteral(").");
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        error_ =
            QStringLiteral("The file could not be read (") + f.errorString() + QStringLiteral(").");
        return false;
    }
    std::optional<QString> text;
    if (fileType == RichText) {
        text = rtfToPlainText(bytes);
        if (!text) error_ = QStringLiteral("The file is not a rich-text (RTF) file.");
    } else {
        text = decodePlainBook(bytes);
        if (!text) error_ = QStringLiteral("The file holds binary data, not text.");
    }
    if (!text) return false;
    text_ = std::move(*text);
    error_.clear();
    return true;
}
