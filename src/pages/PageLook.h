#pragma once
// A book's look (formats/BookLook.h) set in the display font, for the text its pages are cut
// from: the formats, indent and alignment of each paragraph as both the measurer
// (TextMeasurer) and a page box (PageBox) lay it out, so the cut with the look keeps every
// page whole at its real heights.
//
// The display font is the body. A heading of level 1, 2 or 3 is the display font 1.6, 1.3 or
// 1.15 times as large and bold, its characters' own look on top, with a line, three
// quarters or half a line of the display font above it (none at the top of a page);
// monospace characters and preformatted paragraphs are in the system's fixed font at the
// body's size; italic, bold, superscript, subscript and small capitals are as the character
// formats draw them.
// Centred and right-aligned paragraphs are placed so; an indented block is set in by two
// ems of the display font.
//
// A paragraph takes the style of the paragraph run that holds its first character; a piece of
// a paragraph (a page that begins inside it) takes the style of its whole paragraph.
#include "formats/BookLook.h"
#include "formats/BookPictures.h"
#include "platform/PageBox.h"
#include "platform/TextMeasurer.h"

#include <QFont>
#include <QSize>
#include <QString>
#include <QTextCharFormat>
#include <array>
#include <memory>
#include <vector>

// The look of a text moved onto its pagination source (Paginator.h: paginationSource): a
// short text loses its repeated LFs there, and the runs move with the characters they
// cover. Runs that come to nothing are dropped.
BookLook lookOfPaginationSource(const QString& text, const BookLook& look);
// The pictures of a text moved onto its pagination source in the same way.
std::vector<BookPicture> picturesOfPaginationSource(const QString& text,
                                                    std::vector<BookPicture> pictures);

// The size a picture of its own size is shown at in a room of that size: as large as fits
// its width and height, its shape kept, but never more than twice its own size.
QSize shownPictureSize(QSize own, QSize room);

// The room a picture may take on a page (PageFrame.h: pictureRoomOf): the room of any picture,
// and the height the cover takes above the first line of the text.
struct PictureRoom {
    QSize room;
    int cover = 0;
    bool operator==(const PictureRoom&) const = default;
};

class PageLook {
  public:
    // source is the text the pages are cut from; look holds over it (runs that do not are
    // dropped, validLook); body is the display font.
    //
    // The pictures (placed in source) stand in the page's room for a picture (PageFrame.h:
    // pictureRoomOf), each above the first line of the paragraph where it stands, or of the
    // next paragraph with text when it stands inside one (an inline picture stands after its
    // paragraph's line); one after the end stands above the last paragraph. The pictures
    // above one paragraph share the room's height, each made smaller alike when they need more.
    // The cover stands above no paragraph: it is page 1 alone, a page without text that the
    // cut makes before the first (Paginator), in the room's cover height.
    PageLook(QString source, BookLook look, const QFont& body,
             std::vector<BookPicture> pictures = {}, PictureRoom pictureRoom = {});
    // The same look with formats of its own, for a thread of its own (the formats cache the
    // fonts they make, and a font must not be used by two threads at once).
    std::unique_ptr<PageLook> copyForThread() const;

    const QString& source() const { return source_; }
    const BookLook& look() const { return look_; }
    const QFont& body() const { return body_; }
    const std::vector<BookPicture>& pictures() const { return pictures_; }
    const PictureRoom& pictureRoom() const { return room_; }
    // Whether the book's pages begin with its cover alone: a page 1 whose text is empty, the
    // text beginning on page 2.
    bool hasCover() const { return !coverShown_.empty(); }
    // Whether the two set their source alike: the same look, font, pictures and room.
    bool sameAs(const PageLook& other) const;

    // The look of source[from, to), a paragraph or the piece of one, its formats from
    // `from`. False, with `out` untouched, when it is set as the body.
    bool paragraphLook(int from, int to, ParagraphLook& out) const;

    // The looks of the paragraphs of a page string whose text begins at position `start` of
    // the source (PaginationRun keeps it for every page), for PageBox::setText. A heading
    // below nothing but blank lines on the page has no room above it, as the cut counts it.
    std::vector<BlockLook> pageLooks(const QString& page, qsizetype start) const;

  private:
    // The pictures that stand above one paragraph.
    struct Attached {
        int paragraph = 0; // where its first character is
        int height = 0;    // what they take above its first line
        std::vector<BoxPicture> shown;
    };
    void attachPictures();
    // The pictures above the paragraph that begins at `from`; none when a paragraph does not
    // begin there.
    const Attached* attachedAt(int from) const;
    int kindOf(ParagraphStyle style) const;
    void makeFormats();

    QString source_;
    BookLook look_;
    QFont body_;
    std::vector<BookPicture> pictures_;
    PictureRoom room_;
    std::vector<Attached> attached_; // by paragraph
    std::vector<BoxPicture> coverShown_; // the cover as page 1 shows it, or none
    int coverHeight_ = 0;                // what it takes above page 1's empty line
    qreal indent_ = 0;
    std::array<int, 3> headingSpace_{}; // pixels above a heading of level 1, 2 and 3
    // The character format of each paragraph kind (body, heading 1 to 3, preformatted) and
    // set of character style bits.
    std::array<std::array<QTextCharFormat, CharacterStyle::All + 1>, 5> formats_;
};
