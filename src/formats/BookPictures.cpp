/*
 * Turns picture bytes met while converting a book into checked entries, and keeps those entries in
 * a folder beside the text as one pack file and one index. On the way in, PictureCollector relies
 * on readPictureHeader to refuse bytes it cannot size. Writing and reading both pass through
 * validPictures, so the same rules of place, order and count hold on disk and in memory. The index
 * is what ties a pack to a text: it is removed first and written last, and reading starts from it.
 * Reading hands back places within the pack, not the bytes themselves.
 */
#include "formats/BookPictures.h"

#include "formats/BookContents.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"
#include "platform/PictureCache.h"
#include "platform/SvgSafety.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace {

// Written by writePicturesFolder and compared exactly by readPicturesFolder: after a change here,
// every folder kept before reads as having no pictures.
const QString FirstLine = QStringLiteral("Folvane pictures 1");
const QString IndexName = QStringLiteral("index");
// An index larger than this is not read.
constexpr qint64 MaxIndexBytes = qint64(16) << 20;

// The kind of raster picture the first bytes say, or empty.
QString rasterFormat(const QByteArray& b) {
    return QString::fromLatin1(rasterPictureFormat(b));
}

// Whether the bytes begin as an XML document whose root may be an SVG drawing.
bool looksLikeSvg(const QByteArray& b) {
    // Only the first 4096 bytes are searched, so a root that begins after a longer prologue is not
    // found. The html test keeps out web pages that merely hold an inline drawing.
    const QByteArray head = b.left(4096);
    return head.contains("<svg") && !head.contains("<html") && !head.contains("<HTML");
}

// A length of SVG in pixels: a number and a unit; nothing for a percentage or no number.
std::optional<double> svgLength(QStringView value) {
    value = value.trimmed();
    qsizetype n = 0;
    while (n < value.size() && (value[n].isDigit() || value[n] == u'.' || value[n] == u'-' ||
                                value[n] == u'+' || value[n] == u'e' || value[n] == u'E'))
        ++n;
    bool ok = false;
    const double number = value.left(n).toDouble(&ok);
    // Zero, negative and infinite lengths count as not given, which lets svgHeader fall back on
    // the view box.
    if (!ok || !std::isfinite(number) || number <= 0) return std::nullopt;
    const QStringView unit = value.mid(n).trimmed();
    if (unit.isEmpty() || unit == u"px") return number;
    // Absolute units are taken at 96 pixels to the inch: "72pt" gives 72 * 4 / 3 = 96, the same as
    // "1in" or "2.54cm".
    if (unit == u"pt") return number * 4 / 3;
    if (unit == u"pc") return number * 16;
    if (unit == u"in") return number * 96;
    if (unit == u"cm") return number * 96 / 2.54;
    if (unit == u"mm") return number * 96 / 25.4;
    if (unit == u"em") return number * 16;
    // "100%" ends here, since it says nothing without the box around the drawing.
    return std::nullopt;
}

// The cap is tested on the double, before rounding, because a huge value would not fit an int. The
// lower bound turns 0.3 into 1 rather than 0, which validPictures would drop.
int pixels(double v) {
    if (v >= MaxBookPictureSide) return MaxBookPictureSide;
    return std::max(1, static_cast<int>(std::lround(v)));
}

// The size an SVG drawing's root gives: its width and height, else its view box.
std::optional<PictureHeader> svgHeader(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        // Skips the XML declaration, comments and space before the root. The first element decides
        // the result, and a parse error ends the loop with no size.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() != u"svg") return std::nullopt;
        const QXmlStreamAttributes a = xml.attributes();
        std::optional<double> w = svgLength(a.value(QStringLiteral("width")));
        std::optional<double> h = svgLength(a.value(QStringLiteral("height")));
        const QList<QStringView> box = a.value(QStringLiteral("viewBox"))
                                           .split(QRegularExpression(QStringLiteral("[\\s,]+")),
                                                  Qt::SkipEmptyParts);
        std::optional<double> bw, bh;
        // Only the third and fourth numbers, width and height, matter here. bw and bh are set
        // together or not at all, so later tests look at just one of them.
        if (box.size() == 4) {
            bool okW = false, okH = false;
            const double vw = box[2].toDouble(&okW);
            const double vh = box[3].toDouble(&okH);
            if (okW && okH && std::isfinite(vw) && std::isfinite(vh) && vw > 0 && vh > 0) {
                bw = vw;
                bh = vh;
            }
        }
        // One side given: the other follows from the view box's proportions. Width 200 with a view
        // box of "0 0 400 100" gives a height of 200 * 100 / 400 = 50.
        if (w && !h && bw) h = *w * *bh / *bw;
        if (h && !w && bh) w = *h * *bw / *bh;
        // If a side is still missing, both come from the view box, so a lone width without a
        // usable view box ends with no size.
        if (!w || !h) {
            w = bw;
            h = bh;
        }
        if (!w || !h) return std::nullopt;
        return PictureHeader{QStringLiteral("svg"), pixels(*w), pixels(*h)};
    }
    return std::nullopt;
}

} // namespace

std::optional<PictureHeader> readPictureHeader(const QByteArray& bytes) {
    const QString raster = rasterFormat(bytes);
    if (!raster.isEmpty()) {
        QBuffer buffer;
        buffer.setData(bytes);
        if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
        QImageReader reader(&buffer, raster.toLatin1());
        const QSize size = reader.size();
        // Qt also gives an invalid size when it has no plugin for the format, so such a picture is
        // left out too. A raster picture over the side limit is refused, while a drawing's sides
        // are capped in pixels().
        if (!size.isValid() || size.isEmpty() || size.width() > MaxBookPictureSide ||
            size.height() > MaxBookPictureSide)
            return std::nullopt;
        return PictureHeader{raster, size.width(), size.height()};
    }
    if (looksLikeSvg(bytes) && svgIsSelfContained(bytes)) return svgHeader(bytes);
    return std::nullopt;
}

bool PictureCollector::add(qsizetype at, const QByteArray& bytes, const QString& alt, bool cover) {
    // Tested before the header is read, to spare that work. A refusal changes no state, so a
    // smaller picture may still fit later: with 500 MiB collected, one of 20 MiB is refused and
    // one of 12 MiB is taken.
    if (pictures_.size() >= MaxBookPictures || bytes.size() > MaxBookPictureBytes ||
        bytes_ + bytes.size() > MaxBookPicturesBytes)
        return false;
    const std::optional<PictureHeader> header = readPictureHeader(bytes);
    if (!header) return false;
    BookPicture p;
    p.at = at;
    p.bytes = bytes;
    p.format = header->format;
    p.width = header->width;
    p.height = header->height;
    // Runs of white space, line breaks included, become single spaces.
    p.alt = alt.simplified();
    p.cover = cover;
    bytes_ += bytes.size();
    pictures_.push_back(std::move(p));
    return true;
}

std::vector<BookPicture> validPictures(std::vector<BookPicture> pictures, qsizetype textLength) {
    std::vector<BookPicture> kept;
    kept.reserve(pictures.size());
    bool coverKept = false;
    for (BookPicture& p : pictures) {
        if (p.width <= 0 || p.height <= 0 || p.width > MaxBookPictureSide ||
            p.height > MaxBookPictureSide || p.at < 0)
            continue;
        // The first cover that passes the size test wins and moves to 0. A later one is kept as an
        // ordinary picture at its own place.
        if (p.cover) {
            if (coverKept) p.cover = false;
            else p.at = 0;
            coverKept = coverKept || p.cover;
        }
        p.at = std::min(p.at, textLength);
        kept.push_back(std::move(p));
    }
    // The cover first, the rest by their place, pictures at one place in the book's order.
    std::stable_sort(kept.begin(), kept.end(), [](const BookPicture& a, const BookPicture& b) {
        if (a.cover != b.cover) return a.cover;
        return a.at < b.at;
    });
    // Cut after sorting, so the cover stays and the pictures furthest into the text are lost.
    if (kept.size() > MaxBookPictures) kept.resize(MaxBookPictures);
    return kept;
}

// No bounds are applied here; validPictures later pulls places past the end back and drops
// negative ones.
void shiftPictures(std::vector<BookPicture>& pictures, qsizetype shift) {
    for (BookPicture& p : pictures)
        if (!p.cover) p.at += shift;
}

QString picturesFolderOf(const QString& textPath) {
    return textPath + QStringLiteral(".pictures");
}

QString picturesIndexOf(const QString& textPath) {
    return picturesFolderOf(textPath) + QLatin1Char('/') + IndexName;
}

namespace {
const QString PackName = QStringLiteral("pictures");
// Checked when the index is read: a format that readPictureHeader gives but this list lacks would
// be written and then left out on reading.
const QStringList Formats = {QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
                             QStringLiteral("webp"), QStringLiteral("svg")};
} // namespace

namespace {

QString encodeAlt(QString alt) {
    // "%" must go first, or the "%" of a fresh "%09" would itself be encoded, giving "%2509".
    alt.replace(QLatin1Char('%'), QLatin1String("%25"));
    alt.replace(QLatin1Char('\t'), QLatin1String("%09"));
    alt.replace(QLatin1Char('\r'), QLatin1String("%0D"));
    alt.replace(QLatin1Char('\n'), QLatin1String("%0A"));
    return alt;
}

QString decodeAlt(QStringView alt) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(alt.toUtf8()));
}

// A folder of this very name, not a link to one.
bool isPlainFolder(const QString& path) {
    const QFileInfo info(path);
    // isDir() follows links, so the link test is needed as well.
    return info.isDir() && !info.isSymLink();
}

} // namespace

bool removePicturesFolder(const QString& folder) {
    const QFileInfo info(folder);
    // exists() is false for a link to nothing; the second test sends such a link on to the refusal
    // below instead of reporting the path as free.
    if (!info.exists() && !info.isSymLink()) return true;
    if (!isPlainFolder(folder)) return false;
    QDir dir(folder);
    bool ok = true;
    // The index goes first: pictures without it belong to no text.
    for (const QString& name : {IndexName, PackName})
        if (QFileInfo(dir.filePath(name)).isFile() && !dir.remove(name)) ok = false;
    // Hidden and system files count, so a folder holding anything else stays and the result can
    // still be true. writePicturesFolder then fails at mkdir, which refuses an existing folder.
    if (dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        ok = QDir().rmdir(folder) && ok;
    return ok;
}

QString writePicturesFolder(const QString& textPath, const QString& text,
                            const std::vector<BookPicture>& pictures) {
    return writePicturesFolder(textPath, TextBinding(text), pictures);
}

QString writePicturesFolder(const QString& textPath, const TextBinding& binding,
                            const std::vector<BookPicture>& pictures) {
    const QString& text = binding.text();
    const QString folder = picturesFolderOf(textPath);
    const std::vector<BookPicture> valid = validPictures(pictures, text.size());
    // The old pictures go before the new ones are written, so a later failure leaves the text with
    // none rather than with the former set.
    if (!removePicturesFolder(folder)) return folder + QStringLiteral(": cannot be replaced");
    if (valid.empty()) return {};
    if (!QDir().mkdir(folder)) return folder + QStringLiteral(": cannot be made");
    QString index = FirstLine + QLatin1Char('\n') + binding.line() + QLatin1Char('\n');
    QByteArray pack;
    qsizetype total = 0;
    for (const BookPicture& p : valid)
        total += p.bytes.size();
    pack.reserve(total);
    for (const BookPicture& p : valid) {
        // pack.size() is this picture's offset only while its bytes are not yet appended. Pictures
        // of 100 and 250 bytes get offsets 0 and 100.
        index += QStringLiteral("%1\t%2\t%3\t").arg(p.at).arg(pack.size()).arg(p.bytes.size()) +
                 p.format + QStringLiteral("\t%1\t%2\t").arg(p.width).arg(p.height) +
                 (p.cover ? QStringLiteral("cover") : QStringLiteral("-")) + QLatin1Char('\t') +
                 encodeAlt(p.alt) + QLatin1Char('\n');
        pack += p.bytes;
    }
    // The pack is written before the index, so a stop between the two leaves a folder that
    // readPicturesFolder turns down for want of an index.
    QString packFailure =
        ReplaceFileContents(folder + QLatin1Char('/') + PackName, pack).message();
    if (!packFailure.isEmpty()) {
        removePicturesFolder(folder);
        return packFailure;
    }
    QString failure = ReplaceFileContents(picturesIndexOf(textPath), index.toUtf8()).message();
    if (!failure.isEmpty()) removePicturesFolder(folder);
    return failure;
}

std::optional<std::vector<BookPicture>> readPicturesFolder(const QString& textPath,
                                                           const QString& text) {
    return readPicturesFolder(textPath, TextBinding(text));
}

std::optional<std::vector<BookPicture>> readPicturesFolder(const QString& textPath,
                                                           const TextBinding& binding) {
    const QString& text = binding.text();
    const QString folder = picturesFolderOf(textPath);
    if (!isPlainFolder(folder)) return std::nullopt;
    const FileBytes file = readRegularFile(picturesIndexOf(textPath), MaxIndexBytes);
    if (file.status != ReadStatus::Ok) return std::nullopt;
    const QString all = QString::fromUtf8(file.bytes);
    const QString packPath = folder + QLatin1Char('/') + PackName;
    const QFileInfo pack(packPath);
    if (!pack.isFile() || pack.isSymLink()) return std::nullopt;
    const qint64 packSize = pack.size();
    std::vector<BookPicture> pictures;
    qsizetype lineNo = 0;
    for (QStringView line : QStringView(all).tokenize(u'\n')) {
        ++lineNo;
        if (lineNo == 1) {
            if (line != FirstLine) return std::nullopt;
            continue;
        }
        if (lineNo == 2) {
            if (line != binding.line()) return std::nullopt;
            continue;
        }
        const QList<QStringView> parts = line.split(u'\t');
        // The empty piece after the last line break is skipped here too. Tabs in the alt text are
        // encoded, so they cannot add parts.
        if (parts.size() != 8) continue;
        bool okAt = false, okOffset = false, okLength = false, okW = false, okH = false;
        BookPicture p;
        p.at = parts[0].toLongLong(&okAt);
        p.offset = parts[1].toLongLong(&okOffset);
        p.length = parts[2].toLongLong(&okLength);
        p.format = parts[3].toString();
        p.width = parts[4].toInt(&okW);
        p.height = parts[5].toInt(&okH);
        p.cover = parts[6] == u"cover";
        p.alt = decodeAlt(parts[7]);
        // The end is tested by subtraction so that a huge offset cannot overflow a sum. In a pack
        // of 350 bytes, a length of 250 allows offset 100 but not 101.
        if (!okAt || !okOffset || !okLength || !okW || !okH || !Formats.contains(p.format) ||
            p.offset < 0 || p.length <= 0 || p.length > MaxBookPictureBytes ||
            p.offset > packSize - p.length)
            continue;
        p.file = packPath;
        pictures.push_back(std::move(p));
    }
    if (lineNo < 2) return std::nullopt;
    // Width, height and place have only been parsed so far; their ranges, the single cover and the
    // order are settled here.
    return validPictures(std::move(pictures), text.size());
}
