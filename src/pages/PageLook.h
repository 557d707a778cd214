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
#include "platform/PageBox.h"
#include "platform/TextMeasurer.h"

#include <QFont>
#include <QString>
#include <QTextCharFormat>
#include <array>
#include <memory>
#include <vector>

// The look of a text moved onto its pagination source (Paginator.h: paginationSource): a
// short text loses its repeated LFs there, and the runs move with the characters they
// cover. Runs that come to nothing are dropped.
BookLook lookOfPaginationSource(const QString& text, const BookLook& look);

class PageLook {
  public:
    // source is the text the pages are cut from; look holds over it (runs that do not are
    // dropped, validLook); body is the display font.
    PageLook(QString source, BookLook look, const QFont& body);
    // The same look with formats of its own, for a thread of its own (the formats cache the
    // fonts they make, and a font must not be used by two threads at once).
    std::unique_ptr<PageLook> copyForThread() const;

    const QString& source() const { return source_; }
    const BookLook& look() const { return look_; }
    const QFont& body() const { return body_; }

    // The look of source[from, to), a paragraph or the piece of one, its formats from
    // `from`. False, with `out` untouched, when it is set as the body.
    bool paragraphLook(int from, int to, ParagraphLook& out) const;

    // The looks of the paragraphs of a page string whose text begins at position `start` of
    // the source (PaginationRun keeps it for every page), for PageBox::setText. A heading
    // below nothing but blank lines on the page has no room above it, as the cut counts it.
    std::vector<BlockLook> pageLooks(const QString& page, qsizetype start) const;

  private:
    int kindOf(ParagraphStyle style) const;
    void makeFormats();

    QString source_;
    BookLook look_;
    QFont body_;
    qreal indent_ = 0;
    std::array<int, 3> headingSpace_{}; // pixels above a heading of level 1, 2 and 3
    // The character format of each paragraph kind (body, heading 1 to 3, preformatted) and
    // set of character style bits.
    std::array<std::array<QTextCharFormat, CharacterStyle::All + 1>, 5> formats_;
};
