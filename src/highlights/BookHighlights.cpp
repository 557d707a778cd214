/*
 * Keeps a working copy of one book's highlights beside the store that holds every book's. load
 * fills the store, follow copies one book's list out and places it in the text, and each edit
 * changes that copy and hands it back through save, which updates the store before the file.
 * Places found by follow therefore reach the store only with the next edit. The free functions
 * convert between offsets in the book's text and offsets in a page string, which differ by the
 * page's start and PageHeadLength.
 */
#include "highlights/BookHighlights.h"

#include "core/ReaderState.h"
#include "pages/Bookmark.h"
#include "pages/Paginator.h"

#include <QDir>
#include <algorithm>

QColor highlightFill(HighlightColour colour, const QColor& paper) {
    const bool dark = paper.lightness() < 128;
    switch (colour) {
    case HighlightColour::Green: return dark ? QColor(0x1f, 0x5c, 0x33) : QColor(0xb9, 0xf0, 0xc4);
    case HighlightColour::Blue: return dark ? QColor(0x1d, 0x4a, 0x7a) : QColor(0xb8, 0xdc, 0xf7);
    case HighlightColour::Pink: return dark ? QColor(0x7a, 0x24, 0x52) : QColor(0xf7, 0xc1, 0xd6);
    case HighlightColour::Yellow: break;
    }
    return dark ? QColor(0x6b, 0x5a, 0x08) : QColor(0xfb, 0xec, 0x7a);
}

namespace {
// Where page `page`'s text begins in the book and how long it is; nothing when the page is
// not there.
std::optional<std::pair<qint64, qint64>> pageText(const ReaderState& s, int page) {
    // Pages count from 1 and the vectors from 0, so both sizes are checked before page - 1 is used
    // as an index.
    if (page < 1 || page > s.PageCount || static_cast<size_t>(page) > s.PageStarts.size() ||
        static_cast<size_t>(page) > s.Pages.size())
        return std::nullopt;
    return std::pair{s.PageStarts[static_cast<size_t>(page) - 1],
                     static_cast<qint64>(pageTextOf(s.Pages[static_cast<size_t>(page) - 1]).size())};
}
} // namespace

std::vector<PageStretch> stretchesOnPage(const ReaderState& s, int page,
                                         const std::vector<Highlight>& highlights) {
    std::vector<PageStretch> out;
    const auto text = pageText(s, page);
    if (!text) return out;
    const auto [start, length] = *text;
    // A highlight that crosses a page break gives one stretch on each page it touches. With a page
    // text of [1000, 1500), a highlight at [950, 1100) is cut to [1000, 1100) and lands at
    // PageHeadLength + 0 to PageHeadLength + 100. The index i is passed on because skipped
    // highlights make positions in `out` differ from those in the list.
    for (size_t i = 0; i < highlights.size(); ++i) {
        const Highlight& h = highlights[i];
        if (h.lost) continue;
        const qint64 from = std::max(h.start, start), to = std::min(h.end(), start + length);
        if (from >= to) continue;
        out.push_back({static_cast<int>(PageHeadLength + from - start),
                       static_cast<int>(PageHeadLength + to - start), i});
    }
    return out;
}

std::pair<qint64, qint64> bookStretchOf(const ReaderState& s, int page, int from, int to) {
    const auto text = pageText(s, page);
    if (!text) return {0, 0};
    const auto [start, length] = *text;
    // The lower bound of z is a, so the stretch never runs backwards. A selection wholly inside
    // the page head gives a = z = 0, an empty stretch at the page's start.
    const qint64 a = std::clamp<qint64>(from - PageHeadLength, 0, length);
    const qint64 z = std::clamp<qint64>(to - PageHeadLength, a, length);
    return {start + a, start + z};
}

int pageOfHighlight(const ReaderState& s, const Highlight& h) {
    return PageHolding(s.PageStarts, s.PageCount, h.start);
}

QString highlightsMarkdown(const QString& title, const QString& author,
                           const std::vector<Highlight>& highlights,
                           const std::vector<int>& pages, const QString& text) {
    QString md = QStringLiteral("# ") + title.simplified() + QStringLiteral("\n\n");
    if (!author.trimmed().isEmpty()) md += author.simplified() + QStringLiteral("\n\n");
    for (size_t i = 0; i < highlights.size(); ++i) {
        const Highlight& h = highlights[i];
        // A lost highlight's start no longer points at its passage, so the quote is built from the
        // stored ends instead of the text.
        QString passage = h.lost ? (h.tail.isEmpty() ? h.head : h.head + QStringLiteral(" \u2026 ") + h.tail)
                                 : text.mid(h.start, h.length);
        passage.remove(QChar(0x200B));
        // The pair goes first: replacing lone CRs first would turn each CR LF into two breaks and
        // put an empty line into the quote.
        passage.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        passage.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // A blank line still gets its ">", which keeps the paragraphs of one passage in a single
        // Markdown quote.
        for (const QString& line : passage.trimmed().split(QLatin1Char('\n')))
            md += line.trimmed().isEmpty() ? QStringLiteral(">\n")
                                           : QStringLiteral("> ") + line.trimmed() + QLatin1Char('\n');
        const int page = i < pages.size() ? pages[i] : 0;
        const QString colour = highlightColourName(h.colour);
        md += QLatin1Char('\n') +
              (h.lost     ? QStringLiteral("(no longer found in the book), ") + colour
               : page > 0 ? QStringLiteral("Page %1, ").arg(page) + colour
                          : colour) +
              QStringLiteral("\n\n");
        if (!h.note.trimmed().isEmpty()) {
            QString note = h.note.trimmed();
            note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            md += QStringLiteral("Note: ") + note + QStringLiteral("\n\n");
        }
    }
    return md;
}

QString BookHighlights::load(const QString& programDir, const QString& scratchFile) {
    file_ = QDir(programDir).filePath(HighlightStore::fileName());
    scratch_ = scratchFile;
    if (!store_.read(file_)) return QString();
    // savable_ is settled here for the rest of the run; save reads it before each write.
    return store_.keepDamagedFileAside(file_, scratch_, &savable_);
}

void BookHighlights::follow(const QString& book, const QString& text) {
    if (book == book_ && sameText(text, text_) && !book.isEmpty()) return;
    // Compared before book_ is overwritten. New text for the same book keeps the undo list;
    // another book drops it, since its entries would otherwise be brought back into the wrong
    // list.
    if (book != book_) removed_.clear();
    book_ = book;
    text_ = text;
    current_ = store_.of(book);
    // Placing can change start, the sort key, so sorting comes after it.
    placeHighlights(current_, text_);
    sortInBookOrder(current_);
}

void BookHighlights::close() {
    book_.clear();
    text_.clear();
    current_.clear();
    removed_.clear();
}

int BookHighlights::highlightAt(qint64 position) const {
    int found = -1;
    // The loop runs on after a match, so the last match in book order wins. With [100, 300) and
    // [150, 200), position 160 gives the second and position 200 the first, as ends are exclusive.
    for (size_t i = 0; i < current_.size(); ++i)
        if (!current_[i].lost && current_[i].start <= position && position < current_[i].end())
            found = static_cast<int>(i);
    return found;
}

int BookHighlights::indexOf(const Highlight& h) const {
    const auto it = std::find(current_.cbegin(), current_.cend(), h);
    return it == current_.cend() ? -1 : static_cast<int>(it - current_.cbegin());
}

QString BookHighlights::add(qint64 from, qint64 to, HighlightColour colour, const QString& note,
                            int* index) {
    *index = -1;
    // A bad range is refused, not clamped. The empty return then means no write error, so *index,
    // still -1, is what tells that nothing was added.
    if (!hasBook() || from < 0 || to <= from || to > text_.size()) return QString();
    const Highlight h = highlightOf(text_, from, to, colour, note);
    current_.push_back(h);
    sortInBookOrder(current_);
    *index = indexOf(h);
    // Set before save so that the new default colour goes out in the same write.
    store_.setLastColour(colour);
    return save();
}

QString BookHighlights::setNote(size_t i, const QString& note) {
    if (i >= current_.size()) return QString();
    current_[i].note = note;
    return save();
}

QString BookHighlights::setColour(size_t i, HighlightColour colour) {
    if (i >= current_.size()) return QString();
    current_[i].colour = colour;
    store_.setLastColour(colour);
    return save();
}

QString BookHighlights::remove(size_t i) {
    if (i >= current_.size()) return QString();
    // Copied before the erase, after which index i names the next highlight. Erasing keeps the
    // order, so no sort is needed.
    removed_.push_back(current_[i]);
    current_.erase(current_.begin() + static_cast<std::ptrdiff_t>(i));
    return save();
}

QString BookHighlights::undoRemove(int* index) {
    *index = -1;
    if (removed_.empty()) return QString();
    // Last removed, first back: removing A and then B brings back B, then A. Sorting returns each
    // to its place by start and length.
    const Highlight h = removed_.back();
    removed_.pop_back();
    current_.push_back(h);
    sortInBookOrder(current_);
    *index = indexOf(h);
    return save();
}

QString BookHighlights::save() {
    // The store is updated even when the file may not be written, so the change survives switching
    // books within this run.
    store_.setOf(book_, current_);
    if (!savable_ || file_.isEmpty()) return QString(); // the damaged file is still there
    const QString error = store_.write(file_, scratch_);
    return error.isEmpty() ? QString()
                           : QStringLiteral("The highlights could not be saved.\r") + error;
}
