/*
 * Turns a book's paragraph runs, character runs and pictures into the formats, indents, alignments
 * and heights that a page is laid out with. The free functions first move runs and pictures onto
 * the text as it stands once repeated LFs are collapsed. The PageLook constructor then checks both
 * against its source, fills a table of character formats and gives each picture it can place a
 * paragraph to stand above. After that the object is only read: paragraphLook answers for one
 * range of the source, and pageLooks walks a finished page string and asks paragraphLook about
 * each paragraph on it. Both count in positions of source_, so a page's start has to be a position
 * in that same text.
 */
#include "pages/PageLook.h"

#include "pages/Paginator.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <optional>

namespace {

// Kinds are row numbers of formats_: 0 is the body, 1 to 3 are the heading levels and 4 is
// preformatted text. A new kind needs a further row in that array.
constexpr int BodyKind = 0;
constexpr int PreformattedKind = 4;

// The scale of a heading of level 1, 2 and 3 over the display font.
constexpr qreal HeadingScale[] = {1.6, 1.3, 1.15};
// The room above a heading of level 1, 2 and 3, in lines of the display font.
constexpr qreal HeadingSpace[] = {1.0, 0.75, 0.5};

// Where each position of the text stands once its LF runs are collapsed (collapseLfRuns):
// map[i] for every i from 0 to the text's length.
std::vector<qsizetype> collapsedPositions(const QString& text) {
    // One entry more than there are characters, so that the exclusive end of a run that reaches
    // the end of the text can be looked up too.
    std::vector<qsizetype> map(static_cast<size_t>(text.size()) + 1);
    qsizetype out = 0;
    bool afterLf = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        map[static_cast<size_t>(i)] = out;
        const bool lf = text.at(i) == QLatin1Char('\n');
        // A dropped LF does not advance the count, so it shares its position with the next
        // character kept. For "a\n\nb" the map is 0, 1, 2, 2, 3: the second LF and the b both
        // stand at 2, and a run over that LF alone comes out with length 0.
        if (!(lf && afterLf)) ++out;
        afterLf = lf;
    }
    map.back() = out;
    return map;
}

} // namespace

BookLook lookOfPaginationSource(const QString& text, const BookLook& look) {
    const QString source = paginationSource(text);
    // Equal lengths mean that no LF was dropped, so the positions hold as they are and no map is
    // built.
    if (source.size() == text.size()) return validLook(look, text.size());
    const std::vector<qsizetype> map = collapsedPositions(text);
    const auto at = [&](qsizetype pos) {
        return map[static_cast<size_t>(std::clamp(pos, qsizetype{0}, text.size()))];
    };
    BookLook moved;
    for (const CharacterRun& run : look.characters) {
        const qsizetype from = at(run.start);
        // The length is taken from the two mapped ends, because a run shrinks by the LFs dropped
        // inside it.
        moved.characters.push_back({from, at(run.start + run.length) - from, run.style});
    }
    for (const ParagraphRun& run : look.paragraphs) {
        const qsizetype from = at(run.start);
        moved.paragraphs.push_back({from, at(run.start + run.length) - from, run.style});
    }
    return validLook(std::move(moved), source.size());
}

// Positions are read against the text before it is collapsed, so a caller that replaces its text
// with the collapsed form has to call this and lookOfPaginationSource first.
std::vector<BookPicture> picturesOfPaginationSource(const QString& text,
                                                    std::vector<BookPicture> pictures) {
    const QString source = paginationSource(text);
    if (source.size() != text.size()) {
        const std::vector<qsizetype> map = collapsedPositions(text);
        for (BookPicture& p : pictures)
            p.at = map[static_cast<size_t>(std::clamp(p.at, qsizetype{0}, text.size()))];
    }
    return validPictures(std::move(pictures), source.size());
}

QSize shownPictureSize(QSize own, QSize room) {
    // The size returned here is itself empty, which is how attachPictures knows to leave a picture
    // out.
    if (own.isEmpty() || room.isEmpty()) return {};
    // The tightest of three limits wins. A 400 by 300 picture in a room of 600 by 900 gets
    // min(1.5, 3, 2) and is shown at 600 by 450; one of 100 by 50 is held at 2 and shown at 200 by
    // 100.
    const double scale = std::min({double(room.width()) / own.width(),
                                   double(room.height()) / own.height(), 2.0});
    // The cast rounds down, so the result never exceeds the room; the lower bound of 1 keeps a
    // very thin picture from vanishing.
    return QSize(std::max(1, static_cast<int>(own.width() * scale)),
                 std::max(1, static_cast<int>(own.height() * scale)));
}

// look_ and pictures_ are checked against source_.size(), which works because source_ is declared
// before them and so is already set. Keep that order of members in the class.
PageLook::PageLook(QString source, BookLook look, const QFont& body,
                   std::vector<BookPicture> pictures, PictureRoom pictureRoom)
    : source_(std::move(source)), look_(validLook(std::move(look), source_.size())), body_(body),
      pictures_(validPictures(std::move(pictures), source_.size())), room_(pictureRoom) {
    // Two ems of the display font.
    indent_ = 2.0 * QFontInfo(body_).pixelSize();
    // With a line spacing of 20 pixels the three levels get 20, 15 and 10 pixels.
    const int line = QFontMetrics(body_).lineSpacing();
    for (size_t level = 0; level < headingSpace_.size(); ++level)
        headingSpace_[level] = std::max(0, qRound(line * HeadingSpace[level]));
    makeFormats();
    attachPictures();
}

// PaginationRun keeps its previous look object when this returns true, so whatever changes the
// layout has to be compared here. The formats, heading spaces and attached pictures follow from
// the compared members and need no test of their own.
bool PageLook::sameAs(const PageLook& other) const {
    return sameText(source_, other.source_) && body_ == other.body_ && look_ == other.look_ &&
           room_ == other.room_ && pictures_ == other.pictures_;
}

namespace {
// The first character of the paragraph that holds pos.
int paragraphStartOf(const QString& text, int pos) {
    while (pos > 0 && !TextMeasurer::isParagraphBreak(text.at(pos - 1)))
        --pos;
    return pos;
}

// The first paragraph with text that begins at pos or after it; -1 when there is none.
int paragraphWithTextFrom(const QString& text, int pos) {
    const int end = static_cast<int>(text.size());
    while (pos < end && TextMeasurer::isParagraphBreak(text.at(pos)))
        pos += TextMeasurer::breakLength(text, pos, end);
    return pos < end ? pos : -1;
}
} // namespace

// Works in three passes: find the paragraph each picture stands above, group the pictures by
// paragraph, then size each group to fit the room. The cover is kept out of the groups and sized
// last, against its own height.
void PageLook::attachPictures() {
    attached_.clear();
    coverShown_.clear();
    coverHeight_ = 0;
    const int end = static_cast<int>(source_.size());
    // A height above twice the padding leaves at least one pixel for a picture, which the
    // divisions and sizes below rely on.
    if (pictures_.empty() || room_.room.width() <= 0 ||
        room_.room.height() <= 2 * PicturePadding || end == 0)
        return;
    // When several pictures are marked as cover, the last one is taken.
    std::optional<size_t> coverAt;
    // The paragraph each picture stands above.
    std::vector<std::pair<int, size_t>> places;
    int lastWithText = -1;
    for (size_t i = 0; i < pictures_.size(); ++i) {
        const BookPicture& p = pictures_[i];
        const int at = static_cast<int>(std::clamp<qsizetype>(p.at, 0, end));
        int paragraph = -1;
        if (p.cover) {
            coverAt = i; // page 1 alone, above no paragraph
            continue;
        }
        // A picture exactly at the first character of a paragraph with text stands above that
        // paragraph. One inside a paragraph or on a blank line goes to the next paragraph with
        // text.
        if (at < end && paragraphStartOf(source_, at) == at &&
                   !TextMeasurer::isParagraphBreak(source_.at(at))) {
            paragraph = at;
        } else {
            const int br = TextMeasurer::findBreak(source_, at, end);
            if (br < end)
                paragraph = paragraphWithTextFrom(source_, br + TextMeasurer::breakLength(source_, br, end));
        }
        // No paragraph with text follows, so the last one in the source is used. It is looked up
        // on first need and kept for later pictures; in a source of nothing but breaks it stays -1
        // and the picture is left out.
        if (paragraph < 0) {
            if (lastWithText < 0) {
                int pos = end;
                while (pos > 0 && (TextMeasurer::isParagraphBreak(source_.at(pos - 1))))
                    --pos;
                lastWithText = pos > 0 ? paragraphStartOf(source_, pos - 1) : -1;
            }
            paragraph = lastWithText;
        }
        if (paragraph >= 0) places.emplace_back(paragraph, i);
    }
    // The sort is stable so that pictures above the same paragraph keep their order in pictures_.
    // The order by paragraph also carries over to attached_, which attachedAt searches by halves.
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const QSize room = room_.room;
    for (size_t k = 0; k < places.size();) {
        size_t end = k;
        while (end < places.size() && places[end].first == places[k].first)
            ++end;
        Attached a{places[k].first, 0, {}};
        const int height = room.height();
        // As many as can stand there at a pixel at least, each as large as the room lets it be,
        // then all of them smaller alike until they fit together.
        const size_t most = static_cast<size_t>(std::max(0, height / (2 * PicturePadding + 1)));
        std::vector<QSize> sizes;
        int total = 0;
        for (size_t i = k; i < end && sizes.size() < most; ++i) {
            const BookPicture& p = pictures_[places[i].second];
            const QSize size = shownPictureSize(QSize(p.width, p.height),
                                                QSize(room.width(), height - 2 * PicturePadding));
            if (size.isEmpty()) continue;
            sizes.push_back(size);
            total += size.height();
        }
        // Padding is not shrunk, only the pictures are. With a padding of 4, a height of 400 and
        // pictures 300 and 200 high, 384 pixels are free for 500, so the factor is 0.768 and the
        // heights become 230 and 153; with 16 of padding that makes 399.
        const int free = height - 2 * PicturePadding * static_cast<int>(sizes.size());
        const double shrink = total > free && total > 0 ? double(free) / total : 1.0;
        size_t s = 0;
        // This walk has to skip the same pictures as the one that filled sizes, or a picture would
        // get its neighbour's size. Both rooms are non-empty here, so the two tests agree.
        for (size_t i = k; i < end && s < sizes.size(); ++i) {
            const BookPicture& p = pictures_[places[i].second];
            if (shownPictureSize(QSize(p.width, p.height), QSize(room.width(), height)).isEmpty())
                continue;
            QSize size = sizes[s++];
            if (shrink < 1.0)
                size = QSize(std::max(1, static_cast<int>(size.width() * shrink)),
                             std::max(1, static_cast<int>(size.height() * shrink)));
            a.shown.push_back({p.file, size, p.alt, p.offset, p.length});
            a.height += size.height() + 2 * PicturePadding;
        }
        // Raising tiny pictures to one pixel can push the sum past the room, so the height is
        // capped.
        a.height = std::min(a.height, height);
        if (!a.shown.empty()) attached_.push_back(std::move(a));
        k = end;
    }
    std::erase_if(attached_, [](const Attached& a) { return a.shown.empty(); });
    // The cover fills page 1 as far as it may, shown at its own shape.
    if (coverAt && room_.cover > 2 * PicturePadding) {
        const BookPicture& p = pictures_[*coverAt];
        const QSize size = shownPictureSize(QSize(p.width, p.height),
                                            QSize(room.width(), room_.cover - 2 * PicturePadding));
        if (!size.isEmpty()) {
            coverShown_.push_back({p.file, size, p.alt, p.offset, p.length});
            // The whole cover height is reserved, even when the picture's shape leaves it lower
            // than that.
            coverHeight_ = room_.cover;
        }
    }
}

const PageLook::Attached* PageLook::attachedAt(int from) const {
    if (attached_.empty()) return nullptr;
    // Finds the first entry at or after the position; only an exact match counts. The pointer
    // returned leads into attached_ and holds until that vector changes.
    const auto it = std::lower_bound(attached_.begin(), attached_.end(), from,
                                     [](const Attached& a, int pos) { return a.paragraph < pos; });
    return it != attached_.end() && it->paragraph == from ? &*it : nullptr;
}

std::unique_ptr<PageLook> PageLook::copyForThread() const {
    std::unique_ptr<PageLook> copy(new PageLook(*this));
    copy->makeFormats(); // formats of its own, not sharing this one's
    return copy;
}

// Fills every pairing of paragraph kind and style bits, so paragraphLook can pick a format by
// index. The entry for the body without style bits gets no property at all, and paragraphLook
// relies on that to leave plain text out.
void PageLook::makeFormats() {
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    for (int kind = 0; kind < static_cast<int>(formats_.size()); ++kind) {
        for (int bits = 0; bits <= CharacterStyle::All; ++bits) {
            QTextCharFormat f;
            if (kind >= 1 && kind <= 3) {
                const qreal scale = HeadingScale[kind - 1];
                // A QFont sized in pixels reports a point size of -1, so the heading is scaled in
                // the unit the font was set in. A 12 point body gives a level 1 heading of 19.2
                // points; a 15 pixel body gives a level 3 heading of 17 pixels.
                if (body_.pointSizeF() > 0)
                    f.setFontPointSize(body_.pointSizeF() * scale);
                else
                    f.setProperty(QTextFormat::FontPixelSize, qRound(body_.pixelSize() * scale));
                f.setFontWeight(QFont::Bold);
            }
            if (kind == PreformattedKind || (bits & CharacterStyle::Monospace))
                f.setFontFamilies(QStringList{fixed});
            if (bits & CharacterStyle::Italic) f.setFontItalic(true);
            if (bits & CharacterStyle::Bold) f.setFontWeight(QFont::Bold);
            // A character has one vertical alignment, so superscript wins when both bits are set.
            if (bits & CharacterStyle::Superscript)
                f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            else if (bits & CharacterStyle::Subscript)
                f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
            if (bits & CharacterStyle::SmallCaps) f.setFontCapitalization(QFont::SmallCaps);
            formats_[static_cast<size_t>(kind)][static_cast<size_t>(bits)] = f;
        }
    }
}

// Centred, right-aligned and indented paragraphs fall to the body kind: their characters look like
// the body's, and paragraphLook adds their placing separately.
int PageLook::kindOf(ParagraphStyle style) const {
    switch (style) {
    case ParagraphStyle::Heading1:
        return 1;
    case ParagraphStyle::Heading2:
        return 2;
    case ParagraphStyle::Heading3:
        return 3;
    case ParagraphStyle::Preformatted:
        return PreformattedKind;
    default:
        return BodyKind;
    }
}

bool PageLook::paragraphLook(int from, int to, ParagraphLook& out) const {
    const int end = static_cast<int>(source_.size());
    if (from < 0 || to > end || from >= to) return false;
    // The paragraph's first character.
    int start = from;
    // The range may be a later piece of a paragraph, so the search goes back to the paragraph's
    // start, where its style is decided.
    while (start > 0 && !TextMeasurer::isParagraphBreak(source_.at(start - 1)))
        --start;
    ParagraphStyle style = ParagraphStyle::Body;
    const auto& paragraphs = look_.paragraphs;
    // The run before the first one that starts later is the only one that can hold the position.
    // With runs [0, 10) and [20, 30), position 25 falls in the second, while 15 lies past the end
    // of the first and stays body.
    auto p = std::upper_bound(paragraphs.begin(), paragraphs.end(), start,
                              [](qsizetype pos, const ParagraphRun& r) { return pos < r.start; });
    if (p != paragraphs.begin() && start < std::prev(p)->start + std::prev(p)->length)
        style = std::prev(p)->style;

    // The character runs that reach into [from, to): from the last one starting at or
    // before `from`.
    const auto& characters = look_.characters;
    auto c = std::upper_bound(characters.begin(), characters.end(), from,
                              [](qsizetype pos, const CharacterRun& r) { return pos < r.start; });
    if (c != characters.begin() && std::prev(c)->start + std::prev(c)->length > from) --c;
    const bool anyCharacters = c != characters.end() && c->start < to;
    // Only the piece that opens the paragraph carries its pictures, so they are not repeated when
    // the paragraph goes on over a page break.
    const Attached* pictures = from == start ? attachedAt(from) : nullptr;
    if (style == ParagraphStyle::Body && !anyCharacters && !pictures) return false;

    const int kind = kindOf(style);
    const auto& formats = formats_[static_cast<size_t>(kind)];
    ParagraphLook look;
    // Ranges in order, never overlapping: the paragraph's own format between the character
    // runs (none for the body), each run's format over its characters.
    int pos = from;
    const auto add = [&](int a, int b, std::uint8_t bits) {
        // A range without properties (the body) is left out: it
        // would split the text's items where the page box's document does not.
        if (a >= b || formats[bits].propertyCount() == 0) return;
        QTextLayout::FormatRange range;
        range.start = a - from;
        range.length = b - a;
        range.format = formats[bits];
        look.formats.append(range);
    };
    // Runs are clipped to the range and counted from its start. For a heading piece [100, 150)
    // with bold over [90, 110) and italic over [120, 130), the ranges are 0 to 10 bold, 10 to 20
    // heading, 20 to 30 italic and 30 to 50 heading.
    for (; c != characters.end() && c->start < to; ++c) {
        const int a = static_cast<int>(std::max<qsizetype>(c->start, from));
        const int b = static_cast<int>(std::min<qsizetype>(c->start + c->length, to));
        add(pos, a, 0);
        add(a, b, c->style);
        pos = b;
    }
    add(pos, to, 0);
    if (style == ParagraphStyle::Centred) look.alignment = Qt::AlignHCenter;
    if (style == ParagraphStyle::RightAligned) look.alignment = Qt::AlignRight;
    if (style == ParagraphStyle::Indented) look.indent = indent_;
    if (kind >= 1 && kind <= 3 && from == start)
        look.spaceAbove = headingSpace_[static_cast<size_t>(kind) - 1];
    if (pictures) look.pictureHeight = pictures->height;
    // Style runs can still come to nothing, for instance when their formats have no properties.
    // The piece is then reported as plain body.
    if (look.formats.isEmpty() && look.indent == 0 && look.alignment == Qt::AlignLeft &&
        look.spaceAbove == 0 && look.pictureHeight == 0)
        return false;
    out = std::move(look);
    return true;
}

std::vector<BlockLook> PageLook::pageLooks(const QString& page, qsizetype start) const {
    std::vector<BlockLook> looks;
    // The body lies between a head of PageHeadLength characters and the last double CRLF. When
    // that is not found the index is -1, which the next test also turns into an empty result.
    const qsizetype foot = page.lastIndexOf(QStringLiteral("\r\n\r\n"));
    if (!page.startsWith(QStringLiteral("\r\n")) || foot < PageHeadLength) return looks;
    const int bodyEnd = static_cast<int>(foot);
    int pos = PageHeadLength;
    for (;;) {
        const int br = TextMeasurer::findBreak(page, pos, bodyEnd);
        // Turns a position on the page into one in the source. With start 500, a paragraph 20
        // characters into the body begins at 520, so the body must match the source character for
        // character.
        const qsizetype from = start + (pos - PageHeadLength);
        const qsizetype to = std::min(start + (br - PageHeadLength), source_.size());
        BlockLook block;
        block.position = pos;
        // Start 0 alone is not enough, since the first page with text begins there too; the empty
        // body tells the cover page apart.
        if (start == 0 && bodyEnd == PageHeadLength && hasCover()) {
            // Page 1 of a book with a cover: the cover above its empty line.
            block.look.pictureHeight = coverHeight_;
            block.pictures = coverShown_;
            looks.push_back(std::move(block));
            break;
        }
        if (to > from && paragraphLook(static_cast<int>(from), static_cast<int>(to), block.look)) {
            // A heading that opens the page, below nothing but blank lines, has no room
            // above it.
            if (std::all_of(page.begin() + PageHeadLength, page.begin() + pos,
                            [](QChar c) { return c.isSpace(); }))
                block.look.spaceAbove = 0;
            // A picture height is set only when the piece opens its paragraph, so attachedAt finds
            // the same entry that paragraphLook used.
            if (block.look.pictureHeight > 0)
                if (const Attached* a = attachedAt(static_cast<int>(from))) block.pictures = a->shown;
            looks.push_back(std::move(block));
        }
        // The break search is bounded by bodyEnd, so reaching it means the last paragraph is done.
        // Otherwise the position moves past the whole break.
        if (br >= bodyEnd) break;
        pos = br + TextMeasurer::breakLength(page, br, bodyEnd);
    }
    return looks;
}
