#include "formats/BookFormats.h"

#include "formats/epub/EpubConversion.h"
#include "formats/fb2/Fb2Conversion.h"
#include "formats/mobi/MobiConversion.h"

#include <algorithm>

namespace {

bool isKind(const QString& extension, BookKind kind) {
    const BookFormat* format = BookFormatForExtension(extension);
    return format && format->kind == kind;
}

} // namespace

const std::vector<BookFormat>& BookFormats() {
    static const std::vector<BookFormat> formats = {
        {BookKind::PlainText, {QStringLiteral("TXT")}, BookLoadType::PlainText, std::nullopt},
        {BookKind::RichText, {QStringLiteral("RTF")}, BookLoadType::RichText, std::nullopt},
        {BookKind::Markup,
         {QStringLiteral("HTML"), QStringLiteral("HTM"), QStringLiteral("PCGI")},
         BookLoadType::PlainText,
         BookConverter{QStringLiteral("Converting markup file to text"), ConvertFromHTML,
                       MarkupFailureMessage}},
        {BookKind::Epub,
         {QStringLiteral("EPUB")},
         BookLoadType::PlainText,
         BookConverter{QStringLiteral("Converting EPUB book to text"), ConvertFromEpub,
                       EpubFailureMessage}},
        // A FictionBook comes as .fb2, or packed alone in a ZIP archive as .fb2.zip.
        {BookKind::FictionBook,
         {QStringLiteral("FB2"), QStringLiteral("ZIP")},
         BookLoadType::PlainText,
         BookConverter{QStringLiteral("Converting FictionBook book to text"), ConvertFromFb2,
                       Fb2FailureMessage}},
        {BookKind::Kindle,
         {QStringLiteral("MOBI"), QStringLiteral("AZW"), QStringLiteral("AZW3")},
         BookLoadType::PlainText,
         BookConverter{QStringLiteral("Converting Kindle book to text"), ConvertFromMobi,
                       MobiFailureMessage}},
    };
    return formats;
}

const BookFormat* BookFormatForExtension(const QString& extension) {
    const std::vector<BookFormat>& formats = BookFormats();
    const auto it = std::find_if(formats.begin(), formats.end(), [&](const BookFormat& f) {
        return f.extensions.contains(extension);
    });
    return it == formats.end() ? nullptr : &*it;
}

BookLoadType LoadTypeForExtension(const QString& extension, BookLoadType previousType) {
    const BookFormat* format = BookFormatForExtension(extension);
    return format ? format->loadType : previousType;
}

bool IsMarkupExtension(const QString& extension) {
    return isKind(extension, BookKind::Markup);
}

bool IsEpubExtension(const QString& extension) {
    return isKind(extension, BookKind::Epub);
}
