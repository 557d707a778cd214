/*
 * Turns a file, or a stretch of one, into a picture of an exact size, and remembers the latest
 * results in a list ordered by last use. A request first looks for an entry with the same file,
 * offset, length and size. On a miss the bytes are read, told apart as SVG or raster, decoded, and
 * the result is put at the front. The list is then trimmed from the back, by count and by the
 * bytes its pixels take.
 */
#include "platform/PictureCache.h"

#include "platform/Files.h"
#include "platform/SvgSafety.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgRenderer>
#include <QFile>
#include <QImageReader>
#include <deque>
#include <optional>

namespace {

struct Kept {
    QString file;
    qint64 offset;
    qint64 length;
    QSize size;
    QImage image;
};

std::deque<Kept>& kept() {
    static std::deque<Kept> pictures;
    return pictures;
}

bool startsWith(const QByteArray& bytes, const char* magic, qsizetype at = 0) {
    const QByteArray m(magic);
    return bytes.size() >= at + m.size() && bytes.mid(at, m.size()) == m;
}

// The picture's bytes: those of the whole file, or of its stretch.
std::optional<QByteArray> pictureBytes(const QString& file, qint64 offset, qint64 length) {
    if (length == 0) {
        const FileBytes bytes = readRegularFile(file, MaxDecodedPictureBytes);
        if (bytes.status != ReadStatus::Ok) return std::nullopt;
        return bytes.bytes;
    }
    QFile f;
    // Comparing offset with f.size() - length avoids adding two numbers from the caller, a sum
    // that could overflow. A stretch of 100 bytes in a file of 1000 may begin at 900 at the
    // latest.
    if (length < 0 || length > MaxDecodedPictureBytes || offset < 0 ||
        openRegularFile(f, file) != ReadStatus::Ok || offset > f.size() - length || !f.seek(offset))
        return std::nullopt;
    QByteArray bytes = f.read(length);
    if (bytes.size() != length) return std::nullopt;
    return bytes;
}

QImage decode(const QString& file, qint64 offset, qint64 length, QSize size) {
    if (!size.isValid() || size.isEmpty()) return {};
    const std::optional<QByteArray> bytes = pictureBytes(file, offset, length);
    if (!bytes) return {};
    const QByteArray head = bytes->left(4096);
    if (head.contains("<svg")) {
        // Drawn by Qt SVG straight at the size shown.
        if (!svgIsSelfContained(*bytes)) return {};
        QSvgRenderer renderer(*bytes);
        if (!renderer.isValid()) return {};
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, and a drawing need not cover them all.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    }
    const QByteArray format = rasterPictureFormat(*bytes);
    if (format.isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setScaledSize(size);
    QImage image = reader.read();
    if (image.isNull()) return {};
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QByteArray rasterPictureFormat(const QByteArray& b) {
    if (startsWith(b, "\xFF\xD8\xFF")) return "jpeg";
    if (startsWith(b, "\x89PNG\r\n\x1A\n")) return "png";
    if (startsWith(b, "GIF87a") || startsWith(b, "GIF89a")) return "gif";
    // RIFF is a container that other formats share, so the mark at byte 8, after the four bytes of
    // the size, has to agree.
    if (startsWith(b, "RIFF") && startsWith(b, "WEBP", 8)) return "webp";
    return {};
}

QImage decodedPicture(const QString& file, qint64 offset, qint64 length, QSize size) {
    std::deque<Kept>& pictures = kept();
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        if (it->file != file || it->offset != offset || it->length != length || it->size != size)
            continue;
        // Moved out before erase() destroys the entry. The function returns from here, as the
        // iterators of the loop are no longer valid.
        Kept found = std::move(*it);
        pictures.erase(it);
        pictures.push_front(std::move(found));
        return pictures.front().image;
    }
    QImage image = decode(file, offset, length, size);
    // A null image is kept too, so a picture that could not be read is not tried again while its
    // entry lasts.
    pictures.push_front({file, offset, length, size, image});
    qint64 bytes = 0;
    int count = 0;
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        bytes += it->image.sizeInBytes();
        // The newest picture stays even when it alone is over the byte limit. With 48,000,000
        // bytes each, two pictures fit within the 100,663,296 allowed; the third brings the sum to
        // 144,000,000 and goes, with everything behind it.
        if (++count > KeptPictures || (count > 1 && bytes > KeptPictureBytes)) {
            pictures.erase(it, pictures.end());
            break;
        }
    }
    return image;
}

int keptPictureCount() {
    return static_cast<int>(kept().size());
}
