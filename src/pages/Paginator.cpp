#include "pages/Paginator.h"

#include "pages/PageLook.h"
#include "pages/ParagraphLayouts.h"
#include "platform/Rounding.h"
#include "platform/TextMeasurer.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace {
constexpr char16_t Cr = u'\r';
constexpr char16_t Lf = u'\n';

QString crLf() {
    return QStringLiteral("\r\n");
}
} // namespace

QString collapseLfRuns(const QString& text) {
    if (!text.contains(QStringLiteral("\n\n"))) return text;
    QString out;
    out.reserve(text.size());
    bool afterLf = false;
    for (const QChar c : text) {
        const bool lf = c == QChar(Lf);
        if (!(lf && afterLf)) out.append(c);
        afterLf = lf;
    }
    return out;
}

QString paginationSource(const QString& text) {
    return text.size() <= WholeTextLimit ? collapseLfRuns(text) : text;
}

QStringView pageTextOf(const QString& pageString) {
    // The number indent and the number hold no line break: the last CR LF CR LF is the foot.
    const qsizetype foot = pageString.lastIndexOf(u"\r\n\r\n");
    if (!pageString.startsWith(u"\r\n") || foot < PageHeadLength) return {};
    return QStringView(pageString).sliced(PageHeadLength, foot - PageHeadLength);
}

int linesPerPage(double boxHeight, double lineHeight) {
    if (!(lineHeight > 0) || !std::isfinite(boxHeight)) return -4;
    float quotient = static_cast<float>(boxHeight) / static_cast<float>(lineHeight);
    quotient = std::clamp(quotient, -1.0e6f, 1.0e6f);
    return static_cast<int>(roundHalfEven(quotient)) - 4;
}

QString pageNumberIndent(const QFont& font, int pageBoxWidth) {
    const QFontMetrics metrics(font);
    const double half = pageBoxWidth / 2.0;
    QString caption = QStringLiteral("10");
    QString spaces;
    // The bound only matters for a font whose blank has no width.
    while (half > metrics.horizontalAdvance(caption) && spaces.size() < pageBoxWidth) {
        caption.prepend(QLatin1Char(' '));
        spaces.append(QLatin1Char(' '));
    }
    return spaces;
}

Paginator::Paginator(const TextMeasurer& measurer, int linesPerPage, QString spaces, int pageHeight,
                     const CutOptions& options)
    : measurer_(measurer), lines_(std::max(linesPerPage, 2)), spaces_(std::move(spaces)),
      pageHeight_(std::max(pageHeight, 0)), options_(options) {
    if (pageHeight_ == 0) return;
    emptyHeight_ = measurer_.emptyLineHeight();
    // Digits of one font are equally tall; a long number takes no more height.
    numberHeight_ = measurer_.lineHeightOf(spaces_ + QStringLiteral("0123456789"));
}

void Paginator::start(const QString& text, ParagraphLayouts* layouts) {
    text_ = paginationSource(text);
    look_ = lookGiven_ && sameText(lookGiven_->source(), text_) ? lookGiven_ : nullptr;
    layouts_ = layouts && layouts->isFor(text_, measurer_.config(), look_) ? layouts : nullptr;
    const int length = static_cast<int>(text_.size());
    boxStart_ = 0;
    fedEnd_ = length > WholeTextLimit ? ChunkSize : length;
    scanPos_ = 0;
    tailStart_ = 0;
    scanDone_ = false;
    boxLines_.clear();
    pages_ = 0;
    started_ = true;
    finished_ = false;
    lastBox_.clear();
}

// Lays out the paragraph of the box that begins at scanPos_ and records its line starts.
// False when every line of the box is known already.
bool Paginator::layOutNextParagraph() {
    if (scanDone_) return false;
    const int br = TextMeasurer::findBreak(text_, scanPos_, fedEnd_);
    const auto add = [this](const DisplayLine& line) {
        // Line starts always advance; the check keeps every cut moving forward.
        if (boxLines_.empty() || line.start > boxLines_.back().start) boxLines_.push_back(line);
    };
    if (!layouts_ || !layouts_->lines(scanPos_, br, measurer_, add)) layOutPiece(scanPos_, br, add);
    if (br == fedEnd_) {
        scanDone_ = true; // the box ends inside this paragraph
        return true;
    }
    const int next = br + TextMeasurer::breakLength(text_, br, fedEnd_);
    // A CR that ends the box may still pair with an LF at the start of the next chunk.
    const bool mayChange = br == fedEnd_ - 1 && text_.at(br) == QChar(Cr) && moreToFeed();
    if (!mayChange) tailStart_ = next;
    scanPos_ = next;
    if (next == fedEnd_) {
        // The empty line after a break at the end of the box.
        const auto h = static_cast<std::uint16_t>(emptyHeight_);
        boxLines_.push_back(DisplayLine{next, h, h});
        scanDone_ = true;
    }
    return true;
}

template <typename Add> void Paginator::layOutPiece(int from, int to, Add add) const {
    ParagraphLook look;
    if (look_ && look_->paragraphLook(from, to, look))
        measurer_.forEachLine(text_, from, to, look, add);
    else
        measurer_.forEachLine(text_, from, to, add);
}

bool Paginator::boxHasMoreLinesThan(int lines) {
    while (static_cast<int>(boxLines_.size()) <= lines) {
        if (!layOutNextParagraph()) return false;
    }
    return true;
}

void Paginator::feedNextChunk() {
    fedEnd_ = std::min(fedEnd_ + ChunkSize, static_cast<int>(text_.size()));
    if (!scanDone_) return; // the box end has not been laid out yet
    // The paragraph at the old end of the box may go on in the new chunk: lay it out again,
    // from its start or from the box start when the box begins inside it.
    const int resume = std::max(tailStart_, boxStart_);
    while (!boxLines_.empty() && boxLines_.back().start >= resume)
        boxLines_.pop_back();
    scanPos_ = resume;
    scanDone_ = false;
}

QString Paginator::pageString(QStringView body) const {
    // Made in one piece: a page string is copied once, not once for every part.
    const QString number = QString::number(pages_);
    QString page;
    page.reserve(2 + body.size() + 4 + spaces_.size() + number.size());
    page.append(u"\r\n").append(body).append(u"\r\n\r\n").append(spaces_).append(number);
    return page;
}

bool Paginator::endsWithBreak(int i) const {
    const int next = boxLines_[static_cast<size_t>(i) + 1].start;
    return TextMeasurer::isParagraphBreak(text_.at(next - 1));
}

// The box's first line is the page's.
int Paginator::roomAbove(int i) const {
    const DisplayLine& line = boxLines_[static_cast<size_t>(i)];
    if (line.above == 0) return 0;
    for (int p = boxStart_; p < line.start; ++p)
        if (!text_.at(p).isSpace()) return line.above;
    return 0;
}

int Paginator::bodyHeight(int n) const {
    if (n <= 0) return 0;
    int height = 0;
    for (int i = 0; i < n - 1; ++i)
        height += boxLines_[static_cast<size_t>(i)].gap + roomAbove(i);
    // The last line ends a paragraph here.
    return height + roomAbove(n - 1) + boxLines_[static_cast<size_t>(n) - 1].height;
}

// The head, and below the body a blank line (two when the body ends with its own line
// break) and the number line.
int Paginator::pageHeightOf(int n, int body) const {
    const int blanks = endsWithBreak(n - 1) ? 2 : 1;
    return emptyHeight_ + body + blanks * emptyHeight_ + numberHeight_;
}

int Paginator::linesThatFit(int most) const {
    if (pageHeight_ == 0) return most;
    const auto pageHeight = [this](int n, int body) { return pageHeightOf(n, body); };
    if (pageHeight(most, bodyHeight(most)) <= pageHeight_) return most;
    int best = 1;
    int stacked = 0; // the gaps of the lines before line n - 1, and the room above them
    for (int n = 1; n < most; ++n) {
        const DisplayLine& last = boxLines_[static_cast<size_t>(n) - 1];
        stacked += roomAbove(n - 1);
        if (stacked + last.height > pageHeight_) break;
        if (pageHeight(n, stacked + last.height) <= pageHeight_) best = n;
        stacked += last.gap;
    }
    return best;
}

bool Paginator::isBlankLine(int i) {
    if (!boxHasMoreLinesThan(i)) return false; // no such line
    const int start = boxLines_[static_cast<size_t>(i)].start;
    const int end = boxHasMoreLinesThan(i + 1) ? boxLines_[static_cast<size_t>(i) + 1].start
                                               : fedEnd_;
    for (int p = start; p < end; ++p)
        if (!text_.at(p).isSpace()) return false;
    return true;
}

int Paginator::withoutBlankOnTop(int lines, int most) {
    if (!options_.noBlankLineOnTop || !isBlankLine(lines)) return lines;
    // The blank lines go to the foot of this page while they fit there (they draw nothing).
    int taken = lines;
    while (taken < most && isBlankLine(taken) && boxHasMoreLinesThan(taken + 1)) {
        const bool fits = pageHeight_ == 0 ? taken + 1 <= lines_
                                           : pageHeightOf(taken + 1, bodyHeight(taken + 1)) <=
                                                 pageHeight_;
        if (!fits) break;
        ++taken;
    }
    if (!isBlankLine(taken)) return taken;
    // Else the page ends earlier, on the last line that the next page may begin with.
    int earlier = lines - 1;
    while (earlier > 1 && isBlankLine(earlier))
        --earlier;
    return earlier >= 1 && !isBlankLine(earlier) ? earlier : lines;
}

int Paginator::withoutHeadingAtFoot(int lines) {
    if (!options_.keepHeadingsWithText || options_.headings.empty()) return lines;
    int last = lines - 1; // the page's last line with text
    while (last > 0 && isBlankLine(last))
        --last;
    if (last <= 0) return lines;
    const qint64 start = boxLines_[static_cast<size_t>(last)].start;
    // The last heading that begins at or before that line, in the same paragraph.
    const auto after = std::upper_bound(options_.headings.begin(), options_.headings.end(), start);
    if (after == options_.headings.begin()) return lines;
    const qint64 heading = *std::prev(after);
    if (heading < boxStart_ ||
        TextMeasurer::findBreak(text_, static_cast<int>(heading), static_cast<int>(start)) < start)
        return lines;
    int first = last; // the heading's first line on this page
    while (first > 0 && boxLines_[static_cast<size_t>(first)].start > heading)
        --first;
    return first >= 1 ? first : lines;
}

int Paginator::linesByChoice(int lines, int most) {
    lines = withoutHeadingAtFoot(lines);
    lines = withoutBlankOnTop(lines, most);
    // Blank lines taken to the foot may leave a heading there alone again.
    return withoutHeadingAtFoot(lines);
}

void Paginator::cutPage(int lines, QString& page) {
    const int cut = boxLines_[static_cast<size_t>(lines)].start;
    ++pages_;
    lastPageStart_ = boxStart_;
    page = pageString(QStringView(text_).sliced(boxStart_, cut - boxStart_));
    for (int i = 0; i < lines; ++i)
        boxLines_.pop_front();
    boxStart_ = cut;
}

bool Paginator::nextPage(QString& page) {
    if (!started_ || finished_) return false;
    if (pages_ == 0 && look_ && look_->hasCover()) {
        // Page 1 holds the cover alone; the text begins on page 2.
        ++pages_;
        lastPageStart_ = 0;
        page = pageString({});
        return true;
    }
    for (;;) {
        if (boxHasMoreLinesThan(lines_)) {
            cutPage(linesByChoice(linesThatFit(lines_ - 1), lines_), page);
            return true;
        }
        if (!moreToFeed()) break;
        feedNextChunk();
    }
    // The last page: what is left, behind a line break, filled up with line breaks to
    // LinesPerPage + 1 display lines. Each CR LF adds exactly one display line.
    const int left = static_cast<int>(boxLines_.size());
    int fill = std::max(0, lines_ - left);
    if (pageHeight_ > 0) {
        // The head, what is left, the fill, a blank line and the number line.
        const int height = emptyHeight_ + bodyHeight(left) + emptyHeight_ + numberHeight_;
        if (height > pageHeight_ && left > 1) {
            // More than fits one page in height: cut one more page first.
            cutPage(linesByChoice(std::min(linesThatFit(left - 1), left - 1), left - 1), page);
            return true;
        }
        const int room = (pageHeight_ - height) / std::max(emptyHeight_, 1);
        fill = std::clamp(room, 0, fill);
    }
    QString box = crLf() + text_.mid(boxStart_, fedEnd_ - boxStart_);
    for (int n = 0; n < fill; ++n)
        box += crLf();
    ++pages_;
    lastPageStart_ = boxStart_;
    page = box + crLf() + crLf() + spaces_ + QString::number(pages_);
    lastBox_ = box;
    finished_ = true;
    boxLines_.clear();
    return true;
}

QString Paginator::measuringBoxText() const {
    if (finished_) return lastBox_;
    return text_.mid(boxStart_, fedEnd_ - boxStart_);
}
