#include "formats/RichTextControl.h"

#include "formats/ConvertedText.h"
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
    look_ = std::move(reading.look);
    pictures_ = std::move(reading.pictures);
    language_ = std::move(reading.language);
    error_.clear();
    return true;
}

RichTextControl::Reading RichTextControl::readFile(const QString& path, BookLoadType fileType) {
    const auto failed = [](QString why) {
        return Reading{std::nullopt, std::move(why), {}, {}, {}};
    };
    // Only a regular file is read, and never past the limit, whatever size it reports:
    // a link to a device reports none and would give bytes without end.
    const FileBytes read = readRegularFile(path, MaxBookBytes);
    if (read.status != ReadStatus::Ok) {
        // The message around it names the file: a sentence without its name.
        QString reason = readFailureReason(path, read.status, read.error, MaxBookBytes);
        reason[0] = reason[0].toUpper();
        return failed(reason + QLatin1Char('.'));
    }
    if (fileType == BookLoadType::RichText) {
        BookLook look;
        QString language;
        std::optional<QString> text = rtfToPlainText(read.bytes, &look, &language);
        if (!text) return failed(QStringLiteral("The file is not a rich-text (RTF) file."));
        return Reading{std::move(text), QString(), std::move(look), {}, std::move(language)};
    }
    std::optional<QString> text = decodePlainBook(read.bytes);
    if (!text) return failed(QStringLiteral("The file holds binary data, not text."));
    // A text converted from a book keeps the book's look beside it, when it belongs to it.
    // Both are bound to the text by one line, worked out once.
    const TextBinding binding(*text);
    BookLook look = readLookFile(path, binding).value_or(BookLook{});
    // And its pictures.
    std::vector<BookPicture> pictures =
        readPicturesFolder(path, binding).value_or(std::vector<BookPicture>{});
    // And the language its book names.
    const std::optional<SourceFile> source = readSourceFile(path, binding);
    QString language = source ? source->language : QString();
    return Reading{std::move(text), QString(), std::move(look), std::move(pictures),
                   std::move(language)};
}
