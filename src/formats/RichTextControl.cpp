#include "formats/RichTextControl.h"

#include "formats/TextDecoding.h"
#include "formats/rtf/RtfReader.h"
#include "platform/Files.h"

namespace {
// Books are read whole into memory; anything larger than this is refused.
constexpr qint64 MaxBookBytes = qint64(1) << 30;
} // namespace

bool RichTextControl::loadFile(const QString& path, BookLoadType fileType) {
    return take(readFile(path, fileType));
}

bool RichTextControl::take(Reading reading) {
    if (!reading.text) {
        error_ = std::move(reading.error);
        return false;
    }
    text_ = std::move(*reading.text);
    error_.clear();
    return true;
}

RichTextControl::Reading RichTextControl::readFile(const QString& path, BookLoadType fileType) {
    const auto failed = [](QString why) { return Reading{std::nullopt, std::move(why)}; };
    // Only a regular file is read, and never past the limit, whatever size it reports:
    // a link to a device reports none and would give bytes without end.
    const FileBytes read = readRegularFile(path, MaxBookBytes);
    switch (read.status) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::Missing:
        return failed(QStringLiteral("The file is missing."));
    case ReadStatus::Directory:
        return failed(QStringLiteral("It is a folder, not a file."));
    case ReadStatus::NotRegular:
        return failed(QStringLiteral("It is not a regular file (a pipe or a device)."));
    case ReadStatus::TooLarge:
        return failed(QStringLiteral("The file is too large (more than 1 GB)."));
    case ReadStatus::Unreadable:
        return failed(QStringLiteral("The file could not be read (") + read.why +
                      QStringLiteral(")."));
    }
    if (fileType == BookLoadType::RichText) {
        std::optional<QString> text = rtfToPlainText(read.bytes);
        if (!text) return failed(QStringLiteral("The file is not a rich-text (RTF) file."));
        return Reading{std::move(text), QString()};
    }
    std::optional<QString> text = decodePlainBook(read.bytes);
    if (!text) return failed(QStringLiteral("The file holds binary data, not text."));
    return Reading{std::move(text), QString()};
}
