#pragma once
// A book's pictures: its illustrations, figures and cover, each placed at an offset of the
// converted text and kept beside it, never inside it. The text, its offsets, its page strings
// and everything read from it stay the same whether pictures are there or not.
//
// A picture stands at the offset where the text that follows it begins: between paragraphs it
// is the start of the next paragraph, in the middle of a paragraph (an inline picture) a place
// inside that paragraph's line, and it is laid out after that line. The cover stands at 0.
//
// The pictures of a converted text are kept in the folder NAME.txt.pictures beside it, in two
// files of the reader's own: "pictures", every picture's bytes one after the other (one file
// written once, however many pictures a book has; never a name from the book), and "index":
// the line "Folvane pictures 1", the binding line of the text (its length and SHA-1, as the
// contents and the look are bound), then a picture a line: at, tab, offset, tab, length (where
// its bytes lie in "pictures"), tab, format, tab, width, tab, height, tab, "cover" or "-", tab,
// the alt text with "%", tab, CR and LF percent-encoded.
//
// Only pictures whose kind is known from their first bytes (JPEG, PNG, GIF, WebP, SVG) and
// whose size their header gives are kept; the size is read from the header, never by decoding
// the picture. An SVG picture is kept only when it reads nothing outside itself: no DTD (and
// so no entities), no reference but to its own elements or to data inside it, no <use> that
// comes back to itself, and no deeper nesting or more elements than a drawing needs.
#include "formats/BookContents.h"
#include "platform/SvgSafety.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

struct BookPicture {
    qsizetype at = 0;   // where it stands in the text
    QByteArray bytes;   // the picture as the book holds it (while converting)
    QString format;     // "jpeg", "png", "gif", "webp" or "svg"
    int width = 0;      // its own size in pixels, from its header
    int height = 0;
    QString alt;        // its alt text or caption; empty when it has none that says anything
    bool cover = false; // the book's cover: page 1 alone
    QString file;       // the file that holds it, when read back from a kept folder
    qint64 offset = 0;  // where its bytes lie in that file, and how many; 0 for the whole file
    qint64 length = 0;
    bool operator==(const BookPicture&) const = default;
};

// How much of a book's pictures is kept: a picture larger than MaxBookPictureBytes is left out, and
// so is every picture past MaxBookPictures or past MaxBookPicturesBytes in all.
inline constexpr qsizetype MaxBookPictureBytes = qsizetype(32) << 20;
inline constexpr size_t MaxBookPictures = 2000;
inline constexpr qsizetype MaxBookPicturesBytes = qsizetype(512) << 20;
// A picture claiming more pixels on a side than this is not kept.
inline constexpr int MaxBookPictureSide = 1 << 16;

// What a picture's first bytes say: its kind and size. Nothing for bytes that are no picture
// of a known kind, whose header gives no size, or an SVG picture that is not safe to draw.
struct PictureHeader {
    QString format;
    int width = 0;
    int height = 0;
};
std::optional<PictureHeader> readPictureHeader(const QByteArray& bytes);


// Collects the pictures of a book as a converter meets them, within the limits above.
class PictureCollector {
  public:
    // Adds the picture at `at` when its bytes read as a picture; false when it was left out.
    bool add(qsizetype at, const QByteArray& bytes, const QString& alt, bool cover = false);
    std::vector<BookPicture> take() { return std::move(pictures_); }

  private:
    std::vector<BookPicture> pictures_;
    qsizetype bytes_ = 0;
};

// The pictures in order of their place, keeping only those that hold for a text of
// textLength characters; a cover only as the first, at 0. Places past the end become the end.
std::vector<BookPicture> validPictures(std::vector<BookPicture> pictures, qsizetype textLength);

// The pictures moved along the text by `shift` characters (text put before them); a cover
// stays at 0.
void shiftPictures(std::vector<BookPicture>& pictures, qsizetype shift);

// The folder of pictures of a text file, and the index in it.
QString picturesFolderOf(const QString& textPath);
QString picturesIndexOf(const QString& textPath);

// Writes the pictures of `text` for the text file textPath, replacing those kept before;
// removes the folder when there are none. The reason when that failed, else empty.
QString writePicturesFolder(const QString& textPath, const QString& text,
                            const std::vector<BookPicture>& pictures);
QString writePicturesFolder(const QString& textPath, const TextBinding& text,
                            const std::vector<BookPicture>& pictures);

// Removes a folder of pictures: its index and its pictures, then the folder when nothing else
// is in it. False when something of the reader's could not be removed.
bool removePicturesFolder(const QString& folder);

// The pictures kept for the text file, when the index is there, belongs to exactly this text
// and reads; each with `file`, `offset` and `length` set to where its bytes lie, and no bytes.
// Lines that do not read as a picture, or place it past the end of "pictures", are left out.
std::optional<std::vector<BookPicture>> readPicturesFolder(const QString& textPath,
                                                           const QString& text);
std::optional<std::vector<BookPicture>> readPicturesFolder(const QString& textPath,
                                                           const TextBinding& text);
