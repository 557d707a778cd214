/*
 * Holds one constant table of book kinds and answers questions about it. BookFormats builds the
 * table on its first call, and BookFormatForExtension searches it in order. LoadTypeForExtension
 * and OwnLookByDefault go through that search and differ in what they answer when no entry
 * matches. BookFileFilter walks the whole table instead, so the order of the entries is also the
 * order in which the filter shows them.
 */
#include "formats/BookFormats.h"

#include "formats/MarkupConversion.h"
#include "formats/epub/EpubConversion.h"
#include "formats/fb2/Fb2Conversion.h"
#include "formats/mobi/MobiConversion.h"

#include <algorithm>

namespace {

QString s(const char* text) {
    return QString::fromLatin1(text);
}

// The converter is held as a plain function pointer, so a lambda given here must capture nothing,
// or it would not convert to one.
BookConverter converter(const char* status, ConvertedBook (*convert)(const QByteArray&),
                        qint64 maxBytes) {
    return BookConverter{s(status), convert, maxBytes};
}

} // namespace

const std::vector<BookFormat>& BookFormats() {
    // A local static is built once, on the first call, so the table is ready even for code that
    // runs during static initialisation. It is never changed afterwards, which keeps pointers to
    // its entries good for the rest of the run.
    static const std::vector<BookFormat> formats = {
        {s("ASCII Text File"),
         {s("txt")},
         {s("text/plain")},
         BookLoadType::PlainText,
         std::nullopt},
        {s("Rich Text File"),
         {s("rtf")},
         {s("text/rtf"), s("application/rtf")},
         BookLoadType::RichText,
         std::nullopt},
        // The three markup entries are one kind, named apart as the filter always named them.
        {s("Hypertext Markup Language"),
         {s("html")},
         {s("text/html")},
         BookLoadType::PlainText,
         converter("Converting markup file to text", ConvertFromHTML, MaxMarkupBytes)},
        {s("Hypertext Markup Language"),
         {s("htm")},
         {},
         BookLoadType::PlainText,
         converter("Converting markup file to text", ConvertFromHTML, MaxMarkupBytes)},
        {s("P C G I"),
         {s("pcgi")},
         {},
         BookLoadType::PlainText,
         converter("Converting markup file to text", ConvertFromHTML, MaxMarkupBytes)},
        {s("EPUB Book"),
         {s("epub")},
         {s("application/epub+zip")},
         BookLoadType::PlainText,
         converter(
             "Converting EPUB book to text",
             [](const QByteArray& bytes) { return ConvertFromEpub(bytes); }, MaxEpubBytes),
         true},
        // A FictionBook comes as .fb2, or packed alone in a ZIP archive (.fb2.zip): any .zip
        // is tried as one, and one that holds no FictionBook is refused as such.
        {s("FictionBook"),
         {s("fb2"), s("zip")},
         {s("application/x-fictionbook+xml"), s("application/x-zip-compressed-fb2")},
         BookLoadType::PlainText,
         converter(
             "Converting FictionBook book to text",
             [](const QByteArray& bytes) { return ConvertFromFb2(bytes); }, MaxFb2Bytes),
         true},
        {s("Kindle Book"),
         {s("mobi"), s("azw"), s("azw3")},
         {s("application/x-mobipocket-ebook"), s("application/vnd.amazon.mobi8-ebook")},
         BookLoadType::PlainText,
         converter("Converting Kindle book to text", ConvertFromMobi, MaxMobiBytes),
         true},
    };
    return formats;
}

const BookFormat* BookFormatForExtension(const QString& extension) {
    const std::vector<BookFormat>& formats = BookFormats();
    // The first entry that lists the extension wins, so one listed in two entries would always
    // give the earlier. The whole extension must match: "HTM" finds the "htm" entry, not the
    // "html" one.
    const auto it = std::find_if(formats.begin(), formats.end(), [&](const BookFormat& f) {
        return f.extensions.contains(extension, Qt::CaseInsensitive);
    });
    // The pointer goes into the static table: the caller does not own it and must not delete it.
    return it == formats.end() ? nullptr : &*it;
}

BookLoadType LoadTypeForExtension(const QString& extension, BookLoadType previousType) {
    const BookFormat* format = BookFormatForExtension(extension);
    return format ? format->loadType : previousType;
}

QString BookFileFilter() {
    // Gives the two halves of one filter entry, the label and its patterns. For FictionBook, with
    // fb2 and zip, that is "FictionBook (*.fb2 *.zip)|*.fb2;*.zip".
    const auto pair = [](const QString& name, const QStringList& extensions) {
        QStringList patterns;
        for (const QString& e : extensions)
            patterns << QStringLiteral("*.") + e;
        return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
               QStringLiteral(")|") + patterns.join(QLatin1Char(';'));
    };
    QStringList all;
    QStringList pairs;
    for (const BookFormat& format : BookFormats()) {
        all += format.extensions;
        pairs << pair(format.name, format.extensions);
    }
    // The joint entry can be made only after the loop, when all extensions are gathered, yet it
    // has to stand first.
    pairs.prepend(pair(QStringLiteral("Books"), all));
    return pairs.join(QLatin1Char('|'));
}

bool OwnLookByDefault(const QString& extension) {
    const BookFormat* format = BookFormatForExtension(extension);
    // An extension that no entry names gives false; the null test must come before the member is
    // read.
    return format && format->ownLookByDefault;
}
