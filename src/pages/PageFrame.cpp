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
    const int least = empty + measurer.lineSpacing() + empty + empty +
                      measurer.lineHeightOf(frame.spaces + QStringLiteral("0123456789"));
    return least <= frame.pageHeight;
}

PictureRoom pictureRoomOf(const PageFrame& frame, const QString& source, const BookLook& look) {
    const TextMeasurer measurer(frame.layout);
    const int empty = measurer.emptyLineHeight();
    const int number = measurer.lineHeightOf(frame.spaces + QStringLiteral("0123456789"));
    const int height = frame.pageHeight - 3 * empty - number - 2 * measurer.lineSpacing();
    const int width = static_cast<int>(std::clamp(std::floor(frame.layout.lineWidth), 0.0, 16384.0));
    PictureRoom room{QSize(width, std::max(0, height)), 0};
    // The first paragraph with text, its first line as the page box sets it.
    const int end = static_cast<int>(source.size());
    int from = 0;
    while (from < end && TextMeasurer::isParagraphBreak(source.at(from)))
        from += TextMeasurer::breakLength(source, from, end);
    if (from >= end) return room;
    const int br = TextMeasurer::findBreak(source, from, end);
    std::vector<DisplayLine> lines;
    const auto add = [&lines](const DisplayLine& l) { lines.push_back(l); };
    const PageLook plain(source.left(br), look, frame.layout.font);
    ParagraphLook set;
    if (plain.paragraphLook(from, br, set))
        measurer.forEachLine(source, from, br, set, add);
    else
        measurer.forEachLine(source, from, br, add);
    if (lines.empty()) return room;
    // Below a page's last line stand one blank line, or two when its paragraph ends there; a
    // second line of the paragraph must find no room.
    const int blanks = lines.size() == 1 ? 2 : 1;
    room.cover = std::max(0, frame.pageHeight - empty - blanks * empty - number - lines[0].height);
    return room;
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
                            pictureRoomOf(frame, paginationSource(text),
                                          lookOfPaginationSource(text, look)));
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
