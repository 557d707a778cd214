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
        error_ = QStringLiteral("no such file");
        return false;
    }
    if (info.isDir()) {
        error_ = QStringLiteral("is a directory");
        return false;
    }
    if (info.size() > MaxBookBytes) {
        error_ = QStringLiteral("file too large");
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("cannot read the file: ") + f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        error_ = QStringLiteral("cannot read the file: ") + f.errorString();
        return false;
    }
    std::optional<QString> text;
    if (fileType == RichText) {
        text = rtfToPlainText(bytes);
        if (!text) error_ = QStringLiteral("not a rich-text (RTF) file");
    } else {
        text = decodePlainBook(bytes);
        if (!text) error_ = QStringLiteral("not a text file (binary data)");
    }
    if (!text) return false;
    text_ = std::move(*text);
    error_.clear();
    return true;
}
