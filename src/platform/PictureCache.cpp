#include "platform/PictureCache.h"

#include "platform/Files.h"
#include "platform/SvgSafety.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QFile>
#include <QImageReader>
#include <deque>

namespace {

// An SVG file larger than this is not drawn.
constexpr qint64 MaxSvgBytes = qint64(32) << 20;

struct Kept {
    QString file;
    QSize size;
    QImage image;
};

std::deque<Kept>& kept() {
    static std::deque<Kept> pictures;
    return pictures;
}

QImage decode(const QString& file, QSize size) {
    if (!size.isValid() || size.isEmpty()) return {};
    QImageReader reader;
    QFile f;
    if (file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        // Drawn by Qt SVG straight at the size shown.
        const FileBytes bytes = readRegularFile(file, MaxSvgBytes);
        if (bytes.status != ReadStatus::Ok || !svgIsSelfContained(bytes.bytes)) return {};
        QSvgRenderer renderer(bytes.bytes);
        if (!renderer.isValid()) return {};
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    }
    if (openRegularFile(f, file) != ReadStatus::Ok) return {};
    reader.setDevice(&f);
    reader.setDecideFormatFromContent(true);
    reader.setScaledSize(size);
    QImage image = reader.read();
    if (image.isNull()) return {};
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QImage decodedPicture(const QString& file, QSize size) {
    std::deque<Kept>& pictures = kept();
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        if (it->file != file || it->size != size) continue;
        Kept found = std::move(*it);
        pictures.erase(it);
        pictures.push_front(std::move(found));
        return pictures.front().image;
    }
    QImage image = decode(file, size);
    pictures.push_front({file, size, image});
    qint64 bytes = 0;
    int count = 0;
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        bytes += it->image.sizeInBytes();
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
