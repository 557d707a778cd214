#pragma once
// Small pictures made by the tests themselves, of each kind the reader keeps, and bad ones.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

// A picture of that size and colour written in a format Qt writes ("png", "jpeg", "webp").
inline QByteArray pictureBytes(int width, int height, const char* format = "png",
                               QColor colour = QColor(200, 40, 40)) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

// A GIF of 3 by 2 pixels, written out by hand (Qt writes no GIF).
inline QByteArray gifBytes() {
    static const unsigned char gif[] = {
        'G', 'I', 'F', '8', '9', 'a', 3, 0, 2, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF,
        0x2C, 0, 0, 0, 0, 3, 0, 2, 0, 0, 2, 3, 0x84, 0x8F, 0x05, 0, 0x3B};
    return QByteArray(reinterpret_cast<const char*>(gif), sizeof gif);
}

// The CRC-32 a PNG chunk ends with.
inline quint32 pngCrc(const QByteArray& bytes) {
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        c ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// A PNG whose header claims width by height but whose pixels are a few bytes: what a
// picture that only claims to be huge looks like.
inline QByteArray claimingPng(quint32 width, quint32 height) {
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    const auto chunk = [&png](const char* type, const QByteArray& data) {
        char length[4];
        qToBigEndian(static_cast<quint32>(data.size()), length);
        png.append(length, 4);
        const QByteArray body = QByteArray(type, 4) + data;
        png += body;
        char crc[4];
        qToBigEndian(pngCrc(body), crc);
        png.append(crc, 4);
    };
    QByteArray ihdr(13, '\0');
    qToBigEndian(width, ihdr.data());
    qToBigEndian(height, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 2; // RGB
    chunk("IHDR", ihdr);
    chunk("IDAT", QByteArray("\x78\x9C\x03\x00\x00\x00\x00\x01", 8));
    chunk("IEND", {});
    return png;
}

// An SVG drawing of that size holding `inside`.
inline QByteArray svgBytes(const QByteArray& inside = "<rect width=\"10\" height=\"10\"/>",
                           const QByteArray& size = "width=\"40\" height=\"30\"") {
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
           size + ">" + inside + "</svg>\n";
}
