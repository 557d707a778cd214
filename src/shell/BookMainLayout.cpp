// The geometry of the main window: laying out the controls and the resize handling.
#include "core/ReaderState.h"
#include "pages/Bookmark.h"
#include "pages/PaginationRun.h"
#include "pages/SpreadView.h"
#include "platform/PageBox.h"
#include "platform/Windows.h"
#include "shell/BookMain.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QToolBar>
#include <QWindowStateChangeEvent>

ControlSizes BookMain::controlSizes() const {
    ControlSizes s;
    s.turnPage0Width = toTwips(spread_->turnPage(0)->width());
    s.turnPage1Width = toTwips(spread_->turnPage(1)->width());
    s.turnPageHeight = toTwips(spread_->turnPage(0)->height());
    s.gotoLabel0Width = toTwips(spread_->gotoLabel(0)->width());
    return s;
}

void BookMain::SizeAndPosition() {
    const MainLayout l = computeLayout(toTwips(width()), toTwips(height()), controlSizes());
    // The window is not repainted while its controls move.
    setUpdatesEnabled(false);
    toolbar_->setGeometry(0, 0, width(), toPixels(ToolbarHeight));
    spread_->slider()->setGeometry(toPixels(l.slider));
    spread_->placePageLabel(toPixels(l.pageLabel));
    spread_->gotoLabel(0)->move(toPixels(l.gotoLabel0Left), toPixels(l.gotoLabelTop));
    spread_->gotoLabel(1)->move(toPixels(l.gotoLabel1Left), toPixels(l.gotoLabelTop));
    spread_->turnPage(0)->move(toPixels(l.turnPage0.x()), toPixels(l.turnPage0.y()));
    spread_->turnPage(1)->move(toPixels(l.turnPage1.x()), toPixels(l.turnPage1.y()));
    spread_->page(0)->setGeometry(toPixels(l.page0));
    spread_->page(1)->setGeometry(toPixels(l.page1));
    spread_->page(2)->setGeometry(toPixels(l.page0)); // the measuring box: hidden, same size
    centerLine_->setGeometry(toPixels(l.centerLineX) - 1, toPixels(l.centerLineTop), 3,
                             toPixels(l.centerLineBottom) - toPixels(l.centerLineTop));
    processLabel_->setGeometry(toPixels(l.processLabel));
    setUpdatesEnabled(true);
}

void BookMain::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (state_.ProgramDir.isEmpty()) return; // not started yet
    handleResize();
}

void BookMain::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(e)->oldState();
    if (isFullScreen() && !(old & Qt::WindowFullScreen) && !stateKeptForFullScreen_)
        stateBeforeFullScreen_ = old & ~Qt::WindowMinimized; // full screen by other means
    if (!isFullScreen() && (old & Qt::WindowFullScreen)) stateKeptForFullScreen_ = false;
    followFullScreen();
    if (!state_.ProgramDir.isEmpty()) handleResize();
}

void BookMain::handleResize() {
    if (isMinimized() || shuttingDown_) return;
    const QRect outer = frameGeometry();
    if (!isFullScreen()) { // what the layout file keeps while the window is full screen
        sizeBeforeFullScreen_ = size();
        frameWidthBeforeFullScreen_ = outer.width();
    }
    const int outerW = toTwips(outer.width());
    const int outerH = toTwips(outer.height());
    const int frameW = outer.width() - width();
    const int frameH = outer.height() - height();
    // The least size in whole pixels, rounded up: a size rounded down would still be
    // under the least size in twips, and the window would never be laid out.
    const int minW = pixelsAtLeast(MinOuterWidth);
    const int minH = pixelsAtLeast(MinOuterHeight);
    // The window manager keeps a dragged border from going below it.
    setMinimumSize(std::max(0, minW - frameW), std::max(0, minH - frameH));
    if (!isMaximized() && !isFullScreen() && (outerW < MinOuterWidth || outerH < MinOuterHeight)) {
        resize(std::max(outer.width(), minW) - frameW, std::max(outer.height(), minH) - frameH);
        return; // the resize that follows lays the window out
    }
    // Full screen keeps the outer size of a maximised window but drops its frame, and the
    // state changes before the size does: once the window has been full screen, the inner
    // size too tells whether the pages changed.
    if (isFullScreen()) beenFullScreen_ = true;
    const bool sameInner = size() == lastInnerSize_ || !beenFullScreen_;
    if (outerW == LastFormWidth && outerH == LastFormHeight && sameInner) return;
    lastInnerSize_ = size();
    if (windowState() == Qt::WindowNoState) CenterForm(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LastFormWidth = outerW;
    LastFormHeight = outerH;
    spread_->page(0)->setText(QString());
    spread_->page(1)->setText(QString());
    spread_->setPageLabelText(QString());
    spread_->turnPage(0)->hide();
    spread_->turnPage(1)->hide();
    SizeAndPosition();
    if (state_.BookIsOpen) {
        if (pagination_->isRunning()) {
            pagination_->requestRestart(); // the run under way starts anew for this size
        } else {
            // The first spread, whatever the bookmark; or, when the reader keeps the place,
            // the spread that holds the first character that was on show.
            const qint64 kept =
                settings_.keepPlaceOnResize() ? TextPositionOfSpread(state_) : qint64{-1};
            // A spread the reader turned to while the book was cut stays on show.
            if (kept >= 0) {
                pagination_->LoadPageArray(PlaceTarget{0, kept});
                if (!pagination_->turnedDuringRun())
                    spread_->DisplayPages(SpreadHolding(state_.PageStarts, state_.PageCount, kept));
            } else {
                pagination_->LoadPageArray(BookmarkTarget(state_));
                if (!pagination_->turnedDuringRun()) spread_->DisplayPages(1);
            }
        }
    }
    QApplication::restoreOverrideCursor();
}
