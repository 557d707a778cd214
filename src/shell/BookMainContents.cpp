// The contents window and the ticks it puts on the page slider: filled when a book is read,
// its pages worked out after every pagination, its mark following the spread on show.
#include "contents/ContentsForm.h"
#include "core/ReaderState.h"
#include "pages/PaginationRun.h"
#include "pages/SpreadView.h"
#include "shell/BookMain.h"

#include <QAction>
#include <QTimer>

// The contents window lives as long as this one and stays above it, like the index window.
void BookMain::SetUpContents() {
    contentsForm_ = new ContentsForm(*this, this);
    contentsTicks_ = new ContentsTicks(spread_->slider());
    connect(pagination_, &PaginationRun::cutStarted, contentsForm_, &ContentsForm::ForgetPages);
    connect(pagination_, &PaginationRun::runFinished, contentsForm_,
            &ContentsForm::RefreshAfterPagination);
    connect(spread_, &SpreadView::spreadShown, contentsForm_, &ContentsForm::FollowSpread);
    headingsWait_ = new QTimer(this);
    headingsWait_->setInterval(15);
    connect(headingsWait_, &QTimer::timeout, this, [this] { takeHeadingsAside(); });
    connect(contentsForm_, &ContentsForm::pagesChanged, this, [this] {
        // A tick where each top-level entry starts.
        std::vector<int> top;
        const std::vector<ContentsEntry>& entries = contentsForm_->entries();
        const std::vector<int>& pages = contentsForm_->pages();
        for (size_t i = 0; i < pages.size() && i < entries.size(); ++i)
            if (entries[i].level == 1) top.push_back(pages[i]);
        contentsTicks_->setPages(std::move(top), state_.PageCount);
    });
}

void BookMain::ShowContents() {
    if (!state_.BookIsOpen || !contentsForm_->hasContents()) return;
    // "Contents of" the name the window's caption gives the book.
    const QString caption = windowTitle();
    const qsizetype dash = caption.indexOf(QStringLiteral(" - "));
    contentsForm_->ShowContents(dash < 0 ? QString()
                                         : QStringLiteral("Contents of ") + caption.mid(dash + 3));
}

// The command is there exactly while the open book has contents; the window is emptied
// and put away with a book that has none.
void BookMain::followContents() {
    const bool any = state_.BookIsOpen && contentsForm_->hasContents();
    if (QAction* a = commandAction(ReaderCommand::Contents)) a->setEnabled(any);
    if (!any) contentsForm_->hide();
}

void BookMain::takeHeadingsAside(bool wait) {
    if (!headingsAside_.wanted()) {
        headingsWait_->stop();
        return;
    }
    std::vector<ContentsEntry> entries;
    if (!headingsAside_.take(entries, wait)) return;
    headingsWait_->stop();
    contentsForm_->setContents(std::move(entries));
    followContents();
    // The pages the entries start on: now, when the book is cut already; else once it is.
    if (!pagination_->isRunning() && state_.BookIsOpen && state_.PageCount > 0)
        contentsForm_->RefreshAfterPagination();
}
