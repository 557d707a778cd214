#include "pages/PageFrame.h"

#include "pages/PageLook.h"
#include "platform/PageBox.h"

#include <algorithm>
#include <cmath>

PageFrame pageFrameOf(PageBox& box) {
    PageFrame frame;
    frame.layout = box.measureConfig();
    const TextMeasurer measurer(frame.layout);
    // The page margins set the text in from every edge: the lines per page and the number
    // indent are those of a box of the text's own size (the whole box without margins).
    const int margins = 2 * box.pageMargin();
    frame.linesPerPage = linesPerPage(box.height() - margins, measurer.lineSpacing());
    frame.spaces = pageNumberIndent(box.font(), box.width() - margins);
    frame.pageHeight = box.linesAreaHeight();
    return frame;
}

bool holdsOnePage(const PageFrame& frame) {
    const TextMeasurer measurer(frame.layout);
    const int empty = measurer.emptyLineHeight();
    // In order: the head, one text line, the empty line after its paragraph, the foot's empty line
    // and the number line, measured with its indent and all ten digits.
    const int least = empty + measurer.lineSpacing() + empty + empty +
                      measurer.lineHeightOf(frame.spaces + QStringLiteral("0123456789"));
    return least <= frame.pageHeight;
}

PictureRoom pictureRoomOf(const PageFrame& frame) {
    const TextMeasurer measurer(frame.layout);
    const int empty = measurer.emptyLineHeight();
    const int number = measurer.lineHeightOf(frame.spaces + QStringLiteral("0123456789"));
    const int height = frame.pageHeight - 3 * empty - number - 2 * measurer.lineSpacing();
    const int width = static_cast<int>(std::clamp(std::floor(frame.layout.lineWidth), 0.0, 16384.0));
    // Page 1 of a book with a cover: its head, the cover above the empty line of its text, a
    // blank line and the number line.
    const int cover = std::max(0, frame.pageHeight - 3 * empty - number);
    return PictureRoom{QSize(width, std::max(0, height)), cover};
}

Paginator paginatorFor(const TextMeasurer& measurer, const PageFrame& frame) {
    return Paginator(measurer, frame.linesPerPage, frame.spaces, frame.pageHeight, frame.options);
}

QStringList cutPages(PageBox& box, const QString& text, const CutOptions& options) {
    PageFrame frame = pageFrameOf(box);
    frame.options = options;
    const TextMeasurer measurer(frame.layout);
    Paginator paginator = paginatorFor(measurer, frame);
    paginator.start(text);
    QStringList pages;
    QString page;
    while (paginator.nextPage(page))
        pages.append(page);
    return pages;
}

QStringList cutPages(PageBox& box, const QString& text, const BookLook& look,
                     std::vector<qsizetype>* starts, const std::vector<BookPicture>& pictures) {
    const PageFrame frame = pageFrameOf(box);
    const TextMeasurer measurer(frame.layout);
    const PageLook pageLook(paginationSource(text), lookOfPaginationSource(text, look),
                            frame.layout.font, picturesOfPaginationSource(text, pictures),
                            pictureRoomOf(frame));
    Paginator paginator = paginatorFor(measurer, frame);
    paginator.setLook(&pageLook);
    paginator.start(text);
    QStringList pages;
    QString page;
    while (paginator.nextPage(page)) {
        pages.append(page);
        if (starts) starts->push_back(paginator.lastPageStart());
    }
    return pages;
}
