#pragma once
// The pictures of the pages on show and near them, decoded at the size they are shown at and
// kept for a few spreads only.
//
// A picture is read with QImageReader at its shown size, never at the size its file claims: a
// JPEG is decoded at that size, any other within Qt's allocation limit and then scaled, so a
// picture that claims to be huge gives nothing. An SVG drawing is drawn by Qt SVG straight at
// that size, and only when it is self-contained (SvgSafety.h). The first frame of an
// animation is shown.
#include <QImage>
#include <QSize>
#include <QString>

// The picture whose bytes lie in the file at offset, length bytes of them (the whole file for
// a length of 0), at that size; a null image when it cannot be read.
QImage decodedPicture(const QString& file, qint64 offset, qint64 length, QSize size);

// A picture's bytes larger than this are not read.
inline constexpr qint64 MaxDecodedPictureBytes = qint64(32) << 20;

// The kind of raster picture its first bytes say: "jpeg", "png", "gif", "webp", or empty. A
// picture is read as that kind only, so no other reader of pictures is tried (or loaded).
QByteArray rasterPictureFormat(const QByteArray& bytes);

// How many decoded pictures are kept, the most recently shown first.
inline constexpr int KeptPictures = 24;
// Their pixels in all, in bytes, beyond which the oldest go.
inline constexpr qint64 KeptPictureBytes = qint64(96) << 20;

// How many are kept now (for tests).
int keptPictureCount();
