/*
 * Joins the two page boxes, the highlight store book_ and the list window. Mouse signals from the
 * boxes become either a free passage or a selected highlight, whose index is kept in selected_;
 * the commands act on one or the other, change book_, report any error text and then redraw marks
 * and list. Page positions and book positions are converted on each use from the reader state, so
 * nothing here caches a page. Indexes count places in book_.highlights(), so a change that can
 * move highlights has to reset or renew selected_. selecting_ must be set around selection changes
 * made by this code, or the boxes' signals would be taken for the reader's own.
 */
#include "highlights/PageHighlights.h"

#include "core/ReaderHost.h"
#include "core/ReaderState.h"
#include "highlights/HighlightsForm.h"
#include "pages/Navigation.h"
#include "pages/Paginator.h"
#include "platform/FileReplace.h"
#include "platform/PageBox.h"
#include "platform/Prompts.h"
#include "platform/Windows.h"

#include <QDir>
#include <QPalette>
#include <QTreeWidget>
#include <algorithm>

namespace {
const QString NotePrompt = QStringLiteral("Your note on the passage:");
const QString NoteTitle = QStringLiteral("Highlight with a note");
const QString ChangeNoteTitle = QStringLiteral("Change the note");
const QString NoPassage = QStringLiteral(
    "Select a passage of the pages with the mouse first, then choose Highlight.");

// A name for the exported file made of the title's letters, digits, blanks and dashes.
QString fileNameOf(const QString& title) {
    // Other characters become underscores, so "Who? Me/You" gives "Who_ Me_You - highlights.md". A
    // title with nothing but blanks falls back to "Book".
    QString name;
    for (const QChar c : title.simplified())
        name += c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') ? c
                                                                                      : QLatin1Char('_');
    name = name.trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name = QStringLiteral("Book");
    // The cut applies to the title alone, so the ending and its extension survive however long the
    // title is.
    return name.left(80) + QStringLiteral(" - highlights.md");
}
} // namespace

PageHighlights::PageHighlights(ReaderHost& host, PageBox* left, PageBox* right,
                               QWidget* windowParent)
    : QObject(windowParent), host_(host), boxes_{left, right} {
    // The form gets the same Qt parent as this object, which deletes it; there is no delete here.
    form_ = new HighlightsForm(windowParent);
    for (int i = 0; i < 2; ++i) {
        PageBox* box = boxes_[static_cast<size_t>(i)];
        connect(box, &PageBox::pressed, this, [this, i] { boxPressed(i); });
        connect(box, &PageBox::clickedAt, this, [this, i](int p) { boxClicked(i, p); });
        connect(box, &PageBox::dragRanPast, this, [this, i](QPoint g) { dragRanPast(i, g); });
        connect(box, &QPlainTextEdit::selectionChanged, this, [this] {
            // A selection set by this code must not clear selected_. One the reader makes does,
            // because the text selected is then no longer that of the highlight.
            if (selecting_) return;
            selected_ = -1;
            emit selectionChanged();
        });
    }
    connect(form_, &HighlightsForm::turnTo, this, &PageHighlights::turnTo);
    connect(form_, &HighlightsForm::removeRow, this, &PageHighlights::removeFromList);
    connect(form_, &HighlightsForm::undo, this, &PageHighlights::undoInList);
    // Undo lasts as long as the window is open, so closing it drops the removed highlight for good
    // and greys the button.
    connect(form_, &HighlightsForm::closed, this, [this] {
        book_.forgetUndo();
        form_->setUndoEnabled(false);
    });
}

QString PageHighlights::load(const QString& programDir, const QString& scratchFile) {
    return book_.load(programDir, scratchFile);
}

void PageHighlights::follow(const QString& book, const QString& text) {
    book_.follow(book, text);
    // The highlights may be others now, or stand in another order, so an old index could point at
    // the wrong one.
    selected_ = -1;
    changed();
}

void PageHighlights::close() {
    book_.close();
    selected_ = -1;
    pagesKnown_ = false;
    // hide() sends no close event, so the closed handler does not run here; the undo button is set
    // by changed() instead.
    form_->hide();
    changed();
}

void PageHighlights::setPagesKnown(bool known) {
    pagesKnown_ = known;
    refreshList();
}

void PageHighlights::refresh() {
    const ReaderState& s = host_.state();
    for (size_t i = 0; i < boxes_.size(); ++i) {
        std::vector<TextMark> marks;
        const int page = s.CurrentPage + static_cast<int>(i);
        // The left box shows CurrentPage and the right one the page after it. With no book, or
        // past the last page, marks stays empty and is still handed over, which wipes the marks of
        // the spread shown before.
        if (s.BookIsOpen && s.CurrentPage > 0 && page <= s.PageCount) {
            // The fill is worked out against the box's present background, so refresh has to run
            // again after a change of colours.
            const QColor paper = boxes_[i]->palette().color(QPalette::Base);
            for (const PageStretch& st : stretchesOnPage(s, page, book_.highlights())) {
                const Highlight& h = book_.highlights()[st.highlight];
                marks.push_back({st.from, st.to, highlightFill(h.colour, paper), h.note});
            }
        }
        boxes_[i]->setMarks(std::move(marks));
    }
}

void PageHighlights::changed() {
    refresh();
    refreshList();
}

void PageHighlights::refreshList(int current) {
    // Comes before the visibility check so that the button is right even when the rows are not
    // filled.
    form_->setUndoEnabled(book_.canUndo());
    if (!form_->isVisible()) return; // filled when it is shown
    const ReaderState& s = host_.state();
    std::vector<HighlightRow> rows;
    // One row for each highlight, lost ones included, in the order of book_.highlights(). turnTo
    // and removeFromList use the row number as an index into it.
    for (const Highlight& h : book_.highlights())
        rows.push_back({h.lost || !pagesKnown_ ? 0 : pageOfHighlight(s, h), h.lost,
                        highlightColourLabel(h.colour), firstWords(h), h.note});
    form_->setRows(rows, current);
}

std::optional<std::pair<qint64, qint64>> PageHighlights::selectedPassage() const {
    const ReaderState& s = host_.state();
    if (!s.BookIsOpen || s.CurrentPage < 1 || !book_.hasBook()) return std::nullopt;
    const auto [lf, lt] = boxes_[0]->selectedRange();
    const auto [rf, rt] = boxes_[1]->selectedRange();
    const int left = s.CurrentPage, right = s.CurrentPage + 1;
    std::pair<qint64, qint64> range{0, 0};
    // With text selected on both pages the passage runs from the start of the left stretch to the
    // end of the right one: 900-1000 and 1000-1040 give 900-1040. A single selected page gives its
    // own stretch, and none leaves 0-0, which is refused below.
    if (lf < lt && rf < rt)
        range = {bookStretchOf(s, left, lf, lt).first, bookStretchOf(s, right, rf, rt).second};
    else if (lf < lt)
        range = bookStretchOf(s, left, lf, lt);
    else if (rf < rt)
        range = bookStretchOf(s, right, rf, rt);
    // Also refuses a stretch that reaches past the end of the text the highlights are placed in.
    if (range.second <= range.first || range.second > book_.text().size()) return std::nullopt;
    return range;
}

void PageHighlights::selectHighlight(int index) {
    // An index out of range counts as none, which clears both boxes as well.
    selected_ = index >= 0 && static_cast<size_t>(index) < book_.highlights().size() ? index : -1;
    selectInBoxes(selected_);
    emit selectionChanged();
}

// Selects the highlight's text on each page of the spread it touches and clears a box it does not
// touch; -1 clears both. It neither changes selected_ nor emits a signal, so callers see to those
// themselves.
void PageHighlights::selectInBoxes(int index) {
    const ReaderState& s = host_.state();
    selecting_ = true;
    for (size_t i = 0; i < boxes_.size(); ++i) {
        bool any = false;
        if (index >= 0)
            for (const PageStretch& st :
                 stretchesOnPage(s, s.CurrentPage + static_cast<int>(i), book_.highlights()))
                if (st.highlight == static_cast<size_t>(index)) {
                    boxes_[i]->selectText(st.from, st.to);
                    any = true;
                }
        if (!any) boxes_[i]->clearSelection();
    }
    selecting_ = false;
}

void PageHighlights::clearBoxes() { selectInBoxes(-1); }

void PageHighlights::boxPressed(int box) {
    // A new drag or click begins: the facing page lets its selection go.
    selecting_ = true;
    boxes_[static_cast<size_t>(1 - box)]->clearSelection();
    selecting_ = false;
    if (selected_ >= 0) {
        selected_ = -1;
        emit selectionChanged();
    }
}

void PageHighlights::boxClicked(int box, int position) {
    const ReaderState& s = host_.state();
    const int page = s.CurrentPage + box;
    // The click is looked up as a stretch of one character. A place that maps to no book text
    // gives an empty stretch and is ignored.
    const auto [from, to] = bookStretchOf(s, page, position, position + 1);
    if (to <= from) return;
    const int index = book_.highlightAt(from);
    if (index >= 0) selectHighlight(index);
}

// A drag from one page over the facing one selects to the end of the left page's text and
// from the start of the right page's text: the passage runs on over the page boundary.
void PageHighlights::dragRanPast(int box, QPoint globalPos) {
    const ReaderState& s = host_.state();
    PageBox* from = boxes_[static_cast<size_t>(box)];
    PageBox* other = boxes_[static_cast<size_t>(1 - box)];
    const QPoint inOther = other->viewport()->mapFromGlobal(globalPos);
    // Ignored unless the pointer is within the width of the facing page and that page exists; on a
    // last spread with one page there is nothing to run on to.
    if (!other->isVisible() || inOther.x() < 0 || inOther.x() >= other->viewport()->width() ||
        s.CurrentPage + 1 > s.PageCount)
        return;
    const int at = other->textPositionAt(inOther);
    if (at < 0) return;
    const auto textEnd = [](const PageBox* b) {
        return static_cast<int>(PageHeadLength + pageTextOf(b->text()).size());
    };
    // The anchor is where the drag began; it stays put while the other end follows the pointer.
    const int anchor = from->textPosition(from->textCursor().anchor());
    selecting_ = true;
    // Starting left, the passage goes from the anchor to the end of the left page and from the
    // right page's text start to the pointer. Starting right, it goes from the pointer to the left
    // page's end and on to the anchor. The clamps keep the page head, and anything past the text,
    // out of the selection.
    if (box == 0) {
        from->selectText(anchor, textEnd(from));
        other->selectText(PageHeadLength, std::max(at, PageHeadLength));
    } else {
        from->selectText(PageHeadLength, std::max(anchor, PageHeadLength));
        other->selectText(std::min(at, textEnd(other)), textEnd(other));
    }
    selecting_ = false;
    // The boxes' own handler was held off above, so the reset and the signal are done here, once
    // for both boxes.
    selected_ = -1;
    emit selectionChanged();
}

void PageHighlights::tell(const QString& error) {
    if (!error.isEmpty()) host_.prompts().message(error);
}

void PageHighlights::highlight() {
    if (selected_ >= 0) return; // already one
    highlightIn(book_.lastColour());
}

void PageHighlights::highlightIn(HighlightColour colour) {
    // With a highlight selected the command recolours it in place; a new one is added only for a
    // free passage.
    if (selected_ >= 0) {
        tell(book_.setColour(static_cast<size_t>(selected_), colour));
        changed();
        return;
    }
    const auto passage = selectedPassage();
    if (!passage) {
        if (host_.state().BookIsOpen) host_.prompts().message(NoPassage);
        return;
    }
    int index = -1;
    tell(book_.add(passage->first, passage->second, colour, QString(), &index));
    clearBoxes();
    changed();
}

void PageHighlights::highlightWithNote() {
    const auto passage = selectedPassage();
    // A selected highlight has its text selected in the boxes too, so a passage alone does not
    // mean new text. selected_ decides, and its note is edited instead of a second highlight being
    // laid over it.
    if (!passage || selected_ >= 0) {
        if (selected_ >= 0)
            changeNote();
        else if (host_.state().BookIsOpen)
            host_.prompts().message(NoPassage);
        return;
    }
    const QString note = host_.prompts().input(NotePrompt, NoteTitle, QString()).trimmed();
    // The answer is trimmed first, so one of blanks alone also adds nothing.
    if (note.isEmpty()) return; // cancelled
    int index = -1;
    tell(book_.add(passage->first, passage->second, book_.lastColour(), note, &index));
    clearBoxes();
    changed();
}

void PageHighlights::changeNote() {
    if (selected_ < 0) return;
    const size_t i = static_cast<size_t>(selected_);
    const QString answer =
        host_.prompts().input(NotePrompt + QStringLiteral(" (a blank removes it)"), ChangeNoteTitle,
                              book_.highlights()[i].note);
    // Tested before trimming, which is what tells the two cases apart: an empty answer leaves the
    // note, while a single blank passes and is trimmed to an empty note.
    if (answer.isEmpty()) return; // cancelled: the note stays
    tell(book_.setNote(i, answer.trimmed()));
    changed();
    selectInBoxes(selected_);
}

void PageHighlights::removeSelected() {
    if (selected_ < 0) return;
    tell(book_.remove(static_cast<size_t>(selected_)));
    // Reset before the redraw and the signal, since the index now belongs to the next highlight or
    // to none.
    selected_ = -1;
    clearBoxes();
    changed();
    emit selectionChanged();
}

void PageHighlights::showList(const QString& caption) {
    if (!host_.state().BookIsOpen) return;
    // The window has to be visible first, because refreshList fills no rows while it is hidden.
    // With no highlight selected, -1 keeps the row that was current.
    form_->showList(caption);
    refreshList(selected_);
}

void PageHighlights::turnTo(int index) {
    const ReaderState& s = host_.state();
    // The row comes from a list that may be older than the highlights, so it is checked again.
    // Nothing turns while a display is under way or the pages are not yet known.
    if (index < 0 || static_cast<size_t>(index) >= book_.highlights().size() || s.DisplayBusy ||
        !s.BookIsOpen || !pagesKnown_)
        return;
    const Highlight& h = book_.highlights()[static_cast<size_t>(index)];
    if (h.lost) return;
    const int page = pageOfHighlight(s, h);
    if (page < 1) return;
    host_.DisplayPages(spreadFor(page));
    // Follows DisplayPages because the text is selected by the pages of the spread on show.
    selectHighlight(index);
    // Out of the way of the passage, as the find window keeps clear of a hit.
    std::vector<QRect> parts;
    // s refers to the live state, so CurrentPage is read as it stands after the turn. A highlight
    // across both pages gives a rectangle for each, and the window is kept clear of them together.
    for (int p = s.CurrentPage; p <= s.CurrentPage + 1; ++p)
        for (const PageStretch& st : stretchesOnPage(s, p, book_.highlights()))
            if (st.highlight == static_cast<size_t>(index)) {
                const QRect r = host_.PageTextOnScreen(p, st.from, st.to);
                if (!r.isEmpty()) parts.push_back(r);
            }
    if (!parts.empty()) keepWindowClearOf(form_, parts, host_.mainWindow());
}

void PageHighlights::removeFromList(int index) {
    if (index < 0 || static_cast<size_t>(index) >= book_.highlights().size()) return;
    tell(book_.remove(static_cast<size_t>(index)));
    selected_ = -1;
    clearBoxes();
    refresh();
    // Passing the removed index makes the highlight that moved up into its place current, so
    // Delete can be pressed repeatedly; setRows clamps it when the last one went.
    refreshList(index);
    emit selectionChanged();
}

void PageHighlights::undoInList() {
    int index = -1;
    tell(book_.undoRemove(&index));
    refresh();
    // undoRemove reports where the highlight went back in, and that row becomes current; if index
    // is left at -1 the list keeps its row.
    refreshList(index);
}

void PageHighlights::exportMarkdown(const QString& title, const QString& author) {
    const ReaderState& s = host_.state();
    if (!s.BookIsOpen) return;
    if (book_.highlights().empty()) {
        host_.prompts().message(QStringLiteral("This book has no highlights to export."));
        return;
    }
    const QString path = host_.prompts().saveFile(
        QStringLiteral("Markdown (*.md)|*.md|All files (*)|*"),
        QDir(s.ProgramDir).filePath(fileNameOf(title)));
    if (path.isEmpty()) return;
    // Runs parallel to the highlights, one number for each in the same order; 0 stands for a page
    // that is lost or not yet known, so an export also works while the book is being cut.
    std::vector<int> pages;
    for (const Highlight& h : book_.highlights())
        pages.push_back(pagesKnown_ && !h.lost ? pageOfHighlight(s, h) : 0);
    const QString md = highlightsMarkdown(title, author, book_.highlights(), pages, book_.text());
    const WriteFailure failure = ReplaceFileContents(path, md.toUtf8());
    if (!failure.error.isEmpty())
        host_.prompts().message(QStringLiteral("The highlights could not be exported.\r") +
                                failure.message());
}
