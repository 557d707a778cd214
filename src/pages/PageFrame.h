#pragma once
// What a page box gives the cutter, worked out the one way every caller needs it: the layout
// to measure with, the lines per page, the number indent and the height a page's lines may
// take. The reader's pagination run, the tools and the benchmarks all cut from this.
#include "pages/PageLook.h"
#include "pages/Paginator.h"
#include "platform/TextMeasurer.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

class PageBox;
struct BookLook;
struct BookPicture;

struct PageFrame {
    MeasureConfig layout;
    int linesPerPage = 0;
    QString spaces;     // the number indent
    int pageHeight = 0; // pixels from the top of a page's first line to the box's bottom
    CutOptions options; // the reader's choices of the cut; none from the box itself
};

// The frame of a page box that has its font and size (it may be hidden).
PageFrame pageFrameOf(PageBox& box);

// Whether the frame holds the least a page may be: its head, one line of the display font with
// the empty line its paragraph break leaves, and its foot with the page number. Every page
// takes at least one line, so in a box that holds less some pages would run below it: the
// font is too large for the box.
bool holdsOnePage(const PageFrame& frame);

// The room a picture of the book may take on a page of the frame: the width of a line, and the
// height of the page's lines less its head, the blank lines and the number line below them and
// room for two lines of text, so a picture always fits a page with the line below it. The
// cover takes page 1, a page of its own without text, all but its head, its empty line of
// text and its foot.
PictureRoom pictureRoomOf(const PageFrame& frame);

// A paginator for that frame; the measurer must be made from frame.layout and outlive it.
Paginator paginatorFor(const TextMeasurer& measurer, const PageFrame& frame);

// Every page string of the text, cut for the box.
QStringList cutPages(PageBox& box, const QString& text, const CutOptions& options = {});
// The same with the book's look on (PageLook.h); look and pictures hold over text. *starts, when given,
// gets where each page's text begins in the pagination source, for PageLook::pageLooks.
QStringList cutPages(PageBox& box, const QString& text, const BookLook& look,
                     std::vector<qsizetype>* starts = nullptr,
                     const std::vector<BookPicture>& pictures = {});
