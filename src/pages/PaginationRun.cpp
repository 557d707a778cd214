#include "pages/PaginationRun.h"

#include "core/ReaderState.h"
#include "formats/RichTextControl.h"
#include "pages/LineJoining.h"
#include "pages/PageFrame.h"
#include "pages/PageLook.h"
#include "pages/Paginator.h"
#include "pages/ParagraphLayouts.h"
#include "pages/SpreadView.h"
#include "platform/Hyphenation.h"
#include "platform/PageBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <algorithm>

PaginationRun::PaginationRun(SpreadView& view, ReaderState& state, RichTextControl& rtfPage)
    : QObject(&view), view_(view), state_(state), rtfPage_(rtfPage),
      kept_(std::make_unique<KeptLayouts>()) {
    layoutWorker_ = QThread::idealThreadCount() > 1;
}

PaginationRun::~PaginationRun() = default; // the kept layouts stop their workers

void PaginationRun::stopLayoutWork() {
    kept_->stopWorkers();
}

size_t PaginationRun::keptLayoutBytes() const {
    return kept_->bytes();
}

int PaginationRun::keptLayoutCount() const {
    return kept_->count();
}

void PaginationRun::forgetKeptLayouts() {
    if (running_) return; // the run under way reads one of them
    kept_->clear();
}

void PaginationRun::LoadPageArray(PlaceTarget target) {
    if (running_) { // never two runs on the same pages: the one under way starts anew
        restart_ = true;
        return;
    }
    running_ = true;
    turned_ = false;
    do {
        restart_ = false;
        runOnce(target);
    } while (restart_); // also when the size changed while the last pages were put on show
    // What this cut keeps: the line starts within their budget, and no page strings of an
    // earlier cut past the last page of this one.
    kept_->keepWithinBudget();
    const auto count = static_cast<size_t>(std::max(state_.PageCount, 0));
    if (state_.Pages.size() > count) {
        state_.Pages.resize(count);
        state_.Pages.shrink_to_fit();
    }
    if (state_.PageStarts.size() > count) {
        state_.PageStarts.resize(count);
        state_.PageStarts.shrink_to_fit();
    }
    running_ = false;
    // Only now, with no new run pending, may a command act on the pages: enabling the
    // buttons lets events run, and a resize among them starts a run of its own.
    emit cutEnded();
    view_.page(0)->setEnabled(false);
    view_.page(0)->setEnabled(true);
    emit runFinished();
}

namespace {
// Stops the worker of a run however the run ends.
struct WorkerStop {
    ParagraphLayouts& layouts;
    ~WorkerStop() { layouts.stopWorker(); }
};
} // namespace

void PaginationRun::runOnce(PlaceTarget& target) {
    emit cutStarted();
    for (int i = 0; i < 3; ++i)
        view_.page(i)->setText(QString());
    view_.slider()->hide();

    // The patterns of the book's language, found once for each text.
    if (!hyphenate_) {
        hyphenator_.reset();
        hyphenText_.clear();
        hyphenLanguage_.clear();
    } else if (!sameText(hyphenText_, rtfPage_.text()) || hyphenText_.isEmpty() ||
               hyphenLanguage_ != rtfPage_.language()) {
        hyphenText_ = rtfPage_.text();
        hyphenLanguage_ = rtfPage_.language();
        hyphenator_ = hyphenatorForBook(hyphenLanguage_, hyphenText_);
    }
    view_.setHyphenation(hyphenator_, QString());
    PageFrame frame = pageFrameOf(*view_.page(2));
    frame.options = cutOptions_;
    const TextMeasurer measurer(frame.layout);
    state_.LinesPerPage = frame.linesPerPage;

    state_.PageCount = 0;
    ++state_.PagesGeneration;
    const double bookmarkTarget = target.textPosition >= 0 ? 0 : target.bookmark;
    double runningTotal = 0;
    bool found = false, shown = false;
    int bookmarkPage = 0;
    // The spread the run itself put on show last: another one on show after a pause is the
    // reader's turn, which the run then keeps (and a run that starts anew comes up at).
    int runShown = 0;
    const auto readerTurned = [&] {
        if (runShown < 1 || state_.CurrentPage == runShown) return;
        const qint64 position = TextPositionOfSpread(state_);
        if (position >= 0) target = PlaceTarget{0, position};
        turned_ = true;
        found = shown = true;
        runShown = state_.CurrentPage;
    };

    // A short text keeps its collapsed form for every later run, its look moved with it.
    if (rtfPage_.text().size() <= WholeTextLimit) {
        BookLook look = lookOfPaginationSource(rtfPage_.text(), rtfPage_.look());
        std::vector<BookPicture> pictures =
            picturesOfPaginationSource(rtfPage_.text(), rtfPage_.pictures());
        rtfPage_.setText(paginationSource(rtfPage_.text()), std::move(look));
        rtfPage_.setPictures(std::move(pictures));
    }

    // The line starts of this page size: kept from an earlier run at the same size, or
    // laid out during this one, with a worker ahead of the cutter when there is a core for
    // it. A table is only ever used for the size and font it was made for.
    // The pages are cut from the text as shown: with its broken lines joined when the reader
    // asked for it, every character still in its place.
    const QString source = joinLines_ ? joinBrokenLines(rtfPage_.text()) : rtfPage_.text();
    // With the book's own look on, each paragraph is measured as the page boxes set it. The
    // look of the last run is kept while it is the same (the kept tables go with it).
    // The book's pictures stand on the pages with its look.
    if (!ownLook_ || (rtfPage_.look().empty() && rtfPage_.pictures().empty())) {
        look_.reset();
    } else {
        auto look = std::make_shared<const PageLook>(source, rtfPage_.look(), frame.layout.font,
                                                     rtfPage_.pictures(),
                                                     pictureRoomOf(frame));
        if (!look_ || !look_->sameAs(*look)) look_ = std::move(look);
    }
    view_.setPageLook(look_);
    view_.setHyphenation(hyphenator_, source);
    ParagraphLayouts& layouts = kept_->tableFor(source, measurer.config(), look_.get());
    const WorkerStop stopWorker{layouts};
    if (layoutWorker_ && source.size() > qsizetype{2} * ParagraphLayouts::BlockChars)
        layouts.startWorker();

    Paginator cutter = paginatorFor(measurer, frame);
    cutter.setLook(look_.get());
    cutter.start(source, &layouts);
    // Window events run, and the counter and the arrows follow the page count, every few
    // milliseconds rather than after every page: cutting a page takes far less.
    QElapsedTimer sincePause, sinceCounter;
    sincePause.start();
    sinceCounter.start();
    QString page;
    while (cutter.nextPage(page)) {
        const bool last = cutter.finished();
        const qsizetype length = page.size();
        const auto index = static_cast<size_t>(state_.PageCount);
        if (index < state_.Pages.size())
            state_.Pages[index] = std::move(page);
        else
            state_.Pages.push_back(std::move(page));
        if (index < state_.PageStarts.size())
            state_.PageStarts[index] = cutter.lastPageStart();
        else
            state_.PageStarts.push_back(cutter.lastPageStart());
        ++state_.PageCount;
        if (!last && found && !shown) {
            view_.DisplayPages(bookmarkPage);
            runShown = state_.CurrentPage;
            shown = true;
            if (restart_) return;
        }
        if (!found && bookmarkTarget > 0) {
            runningTotal += static_cast<double>(length);
            if (bookmarkTarget <= runningTotal) {
                bookmarkPage = state_.PageCount % 2 ? state_.PageCount : state_.PageCount - 1;
                found = true;
            }
        }
        // The place: the page before this one holds it once this one begins past it.
        if (!found && target.textPosition >= 0 && state_.PageCount >= 2 &&
            cutter.lastPageStart() > target.textPosition) {
            bookmarkPage =
                SpreadHolding(state_.PageStarts, state_.PageCount - 1, target.textPosition);
            found = true;
        }
        if (last) {
            if (!found && target.textPosition >= 0) {
                bookmarkPage =
                    SpreadHolding(state_.PageStarts, state_.PageCount, target.textPosition);
                found = true;
            }
            break;
        }
        if (state_.PageCount == 2) { // the first spread goes on show at once
            view_.DisplayPages(1);
            runShown = state_.CurrentPage;
            view_.setPageLabel();
            view_.pageLabel()->show();
        } else if (sincePause.elapsed() < pauseIntervalMs_) {
            continue;
        } else if (state_.PageCount > 2 && sinceCounter.elapsed() >= CounterIntervalMs) {
            // The counter and the arrows are drawn anew less often than events run.
            view_.setArrowsFor(state_.CurrentPage);
            view_.setPageLabel();
            sinceCounter.restart();
        }
        emit pagesHandedOver();
        QCoreApplication::processEvents();
        sincePause.restart();
        readerTurned();
        if (restart_) return;
    }
    view_.page(2)->setText(cutter.measuringBoxText());
    emit pagesHandedOver();

    if (state_.PageCount <= 2) {
        view_.DisplayPages(1);
    } else {
        if (found && !shown) view_.DisplayPages(bookmarkPage);
        view_.setArrowsFor(state_.CurrentPage);
        view_.slider()->show();
    }
    view_.setPageLabel();
    view_.pageLabel()->show();
}
