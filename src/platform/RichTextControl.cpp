#include "platform/RichTextControl.h"

#include "platform/Files.h"
#include "platform/RtfReader.h"
#include "platform/TextDecoding.h"


namespace {
// Books are read whole into memory; anything larger than this is refused.
constexpr qint64 MaxBookBytes = qint64(1) << 30;
} // namespace

bool RichTextControl::loadFile(const QString& path, int fileType) {
    // Only a regular file is read, and never past the limit, whatever size it reports:
    // a link to a device reports none and would give bytes without end.
    const FileBytes read = readRegularFile(path, MaxBookBytes);
    switch (read.status) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::Missing:
        error_ = QStringLiteral("The file is missing.");
        return false;
    case ReadStatus::Directory:
        error_ = QStringLiteral("It is a folder, not a file.");
        return false;
    case ReadStatus::NotRegular:
        error_ = QStringLiteral("It is not a regular file (a pipe or a device).");
        return false;
    case ReadStatus::TooLarge:
        error_ = QStringLiteral("The file is too large (more than 1 GB).");
        return false;
    case ReadStatus::Unreadable:
        error_ = QStringLiteral("The file could not be read (") + read.why + QStringLiteral(").");
        return false;
    }
    const QByteArray& bytes = read.bytes;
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
