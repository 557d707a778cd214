#include "pages/SpreadView.h"

#include "core/ReaderState.h"
#include "formats/RichTextControl.h"
#include "pages/Navigation.h"
#include "pages/PageFrame.h"
#include "pages/Paginator.h"
#include "pages/ParagraphLayouts.h"
#include "platform/PageBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QThread>

namespace {
QPixmap arrowPicture(bool forward) {
    QPixmap pm(QStringLiteral(":/assets/%1.bmp")
                   .arg(forward ? QStringLiteral("arrowright") : QStringLiteral("arrowleft")));
    if (!pm.isNull()) return pm;
    // Drawn here when the picture is not built in.
    pm = QPixmap(17, 17);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 40, 40));
    p.setPen(Qt::NoPen);
    const QPolygon tri = forward ? QPolygon({QPoint(4, 2), QPoint(14, 8), QPoint(4, 14)})
                                 : QPolygon({QPoint(13, 2), QPoint(3, 8), QPoint(13, 14)});
    p.drawPolygon(tri);
    return pm;
}
} // namespace

PageSliderBar::PageSliderBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PageSlider"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    const QString help =
        QStringLiteral("Page slider: point to see a page, click or drag to go there");
    setToolTip(help);
    setAccessibleName(help);
}

void PageSliderBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
}

void PageSliderBar::mousePressEvent(QMouseEvent* e) {
    setFocus();
    emit pressed(e->button(), e->position().toPoint());
}
void PageSliderBar::mouseMoveEvent(QMouseEvent* e) {
    emit moved(e->buttons(), e->position().toPoint());
}
void PageSliderBar::mouseReleaseEvent(QMouseEvent* e) {
    emit released(e->button(), e->position().toPoint());
}
void PageSliderBar::keyPressEvent(QKeyEvent* e) {
    emit keyPressed(e->key());
}

TurnPageArrow::TurnPageArrow(QWidget* parent, bool forward) : QLabel(parent) {
    setObjectName(forward ? QStringLiteral("TurnPage1") : QStringLiteral("TurnPage0"));
    setPixmap(arrowPicture(forward));
    adjustSize();
    setCursor(Qt::PointingHandCursor);
    const QString help = forward ? QStringLiteral("Next pages") : QStringLiteral("Previous pages");
    setToolTip(help);
    setAccessibleName(help);
}

void TurnPageArrow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

SpreadView::SpreadView(QWidget* window, ReaderState& state, RichTextControl& rtfPage,
                       std::function<void()> enableButtons, std::function<void()> disableButtons)
    : QObject(window), window_(window), state_(state), rtfPage_(rtfPage),
      enableButtons_(std::move(enableButtons)), disableButtons_(std::move(disableButtons)),
      kept_(std::make_unique<KeptLayouts>()) {
    layoutWorker_ = QThread::idealThreadCount() > 1;
    for (int i = 0; i < 3; ++i) {
        pages_[i] = new PageBox(window);
        pages_[i]->setObjectName(QStringLiteral("Page%1").arg(i));
        pages_[i]->viewport()->setMouseTracking(true);
        pages_[i]->viewport()->installEventFilter(this);
    }
    pages_[2]->hide(); // the measuring box
    // The wheel over a page and the paging keys in a page turn spreads as the slider's
    // keys do.
    for (int i = 0; i < 2; ++i) {
        connect(pages_[i], &PageBox::pagingKey, this, &SpreadView::onPagingKey);
        connect(pages_[i], &PageBox::wheelTurned, this, [this](int spreads) {
            onPagingKey(spreads > 0 ? Qt::Key_PageDown : Qt::Key_PageUp);
        });
    }
    pageLabel_ = new QLabel(window);
    pageLabel_->setObjectName(QStringLiteral("PageLabel"));
    pageLabel_->setAlignment(Qt::AlignCenter);
    pageLabel_->hide();
    for (int i = 0; i < 2; ++i) {
        gotoLabels_[i] = new QLabel(window);
        gotoLabels_[i]->setObjectName(QStringLiteral("GotoLabel%1").arg(i));
        gotoLabels_[i]->hide();
    }
    gotoLabels_[0]->setText(QStringLiteral("Go to:"));
    gotoLabels_[0]->adjustSize();
    for (int i = 0; i < 2; ++i) {
        arrows_[i] = new TurnPageArrow(window, i == 1);
        arrows_[i]->hide();
        connect(arrows_[i], &TurnPageArrow::clicked, this, [this, i] { onArrow(i); });
    }
    slider_ = new PageSliderBar(window);
    slider_->hide();
    connect(slider_, &PageSliderBar::pressed, this, &SpreadView::onSliderPressed);
    connect(slider_, &PageSliderBar::moved, this, &SpreadView::onSliderMoved);
    connect(slider_, &PageSliderBar::released, this, &SpreadView::onSliderReleased);
    connect(slider_, &PageSliderBar::keyPressed, this, &SpreadView::onPagingKey);
}

SpreadView::~SpreadView() = default; // the kept layouts stop their workers

void SpreadView::stopLayoutWork() {
    kept_->stopWorkers();
}

size_t SpreadView::keptLayoutBytes() const {
    return kept_->bytes();
}

int SpreadView::keptLayoutCount() const {
    return kept_->count();
}

void SpreadView::forgetKeptLayouts() {
    if (running_) return; // the run under way reads one of them
    kept_->clear();
}

void SpreadView::setPageLabel() {
    setPageLabelText(QStringLiteral("%1 of %2").arg(state_.CurrentPage).arg(state_.PageCount));
}

void SpreadView::placePageLabel(const QRect& place) {
    pageLabelPlace_ = place;
    fitPageLabel();
}

void SpreadView::setPageLabelText(const QString& text) {
    pageLabel_->setText(text);
    fitPageLabel();
}

// The counter keeps its place at the right edge and grows to the left when its text is
// wider than that place, so a long book's "1778 of 1778" shows whole.
void SpreadView::fitPageLabel() {
    QRect r = pageLabelPlace_;
    const int needed = pageLabel_->sizeHint().width();
    if (needed > r.width()) r.setLeft(r.right() + 1 - needed);
    pageLabel_->setGeometry(r);
}

void SpreadView::setArrowsFor(int current) {
    arrows_[0]->setVisible(current != 1);
    arrows_[1]->setVisible(current < state_.PageCount - 1);
}

void SpreadView::DisplayPages(int pageNumber) {
    if (pageNumber <= 0) return;
    state_.CurrentPage = pageNumber;
    state_.DisplayBusy = true;
    if (pageNumber <= state_.PageCount) pages_[0]->setText(state_.Pages[pageNumber - 1]);
    if (pageNumber + 1 <= state_.PageCount)
        pages_[1]->setText(state_.Pages[pageNumber]);
    else
        pages_[1]->setText(QString());
    setArrowsFor(pageNumber);
    QCoreApplication::processEvents();
    state_.CurrentPage = pageNumber;
    setPageLabel();
    state_.DisplayBusy = false;
}

void SpreadView::LoadPageArray(double bookmarkTarget) {
    if (running_) { // never two runs on the same pages: the one under way starts anew
        restart_ = true;
        return;
    }
    running_ = true;
    do {
        restart_ = false;
        runOnce(bookmarkTarget);
    } while (restart_); // also when the size changed while the last pages were put on show
    running_ = false;
    // Only now, with no new run pending, may a command act on the pages: enabling the
    // buttons lets events run, and a resize among them starts a run of its own.
    enableButtons_();
    pages_[0]->setEnabled(false);
    pages_[0]->setEnabled(true);
    emit runFinished();
}

namespace {
// Stops the worker of a run however the run ends.
struct WorkerStop {
    ParagraphLayouts& layouts;
    ~WorkerStop() { layouts.stopWorker(); }
};
} // namespace

void SpreadView::runOnce(double bookmarkTarget) {
    disableButtons_();
    for (PageBox* p : pages_)
        p->setText(QString());
    slider_->hide();

    const PageFrame frame = pageFrameOf(*pages_[2]);
    const TextMeasurer measurer(frame.layout);
    state_.LinesPerPage = frame.linesPerPage;

    state_.PageCount = 0;
    ++state_.PagesGeneration;
    double runningTotal = 0;
    bool found = false, shown = false;
    int bookmarkPage = 0;

    // A short text keeps its collapsed form for every later run.
    if (rtfPage_.text().size() <= WholeTextLimit)
        rtfPage_.setText(paginationSource(rtfPage_.text()));

    // The line starts of this page size: kept from an earlier run at the same size, or
    // laid out during this one, with a worker ahead of the cutter when there is a core for
    // it. A table is only ever used for the size and font it was made for.
    ParagraphLayouts& layouts = kept_->tableFor(rtfPage_.text(), measurer.config());
    const WorkerStop stopWorker{layouts};
    if (layoutWorker_ && rtfPage_.text().size() > 2 * ParagraphLayouts::BlockChars)
        layouts.startWorker();

    Paginator cutter = paginatorFor(measurer, frame);
    cutter.start(rtfPage_.text(), &layouts);
    // Window events run, and the counter and the arrows follow the page count, every few
    // milliseconds rather than after every page: cutting a page takes far less.
    QElapsedTimer sincePause;
    sincePause.start();
    QString page;
    while (cutter.nextPage(page)) {
        const bool last = cutter.finished();
        const qsizetype length = page.size();
        if (static_cast<size_t>(state_.PageCount) < state_.Pages.size())
            state_.Pages[state_.PageCount] = std::move(page);
        else
            state_.Pages.push_back(std::move(page));
        ++state_.PageCount;
        if (!last && found && !shown) {
            DisplayPages(bookmarkPage);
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
        if (last) break;
        if (state_.PageCount == 2) { // the first spread goes on show at once
            DisplayPages(1);
            setPageLabel();
            pageLabel_->show();
        } else if (sincePause.elapsed() < pauseIntervalMs_) {
            continue;
        } else if (state_.PageCount > 2) {
            setArrowsFor(state_.CurrentPage);
            setPageLabel();
        }
        QCoreApplication::processEvents();
        sincePause.restart();
        if (restart_) return;
    }
    pages_[2]->setText(cutter.measuringBoxText());

    if (state_.PageCount <= 2) {
        DisplayPages(1);
    } else {
        if (found && !shown) DisplayPages(bookmarkPage);
        setArrowsFor(state_.CurrentPage);
        slider_->show();
    }
    setPageLabel();
    pageLabel_->show();
}

void SpreadView::onArrow(int index) {
    DisplayPages(index == 0 ? state_.CurrentPage - 2 : state_.CurrentPage + 2);
    arrows_[index]->setEnabled(false);
    arrows_[index]->setEnabled(true);
}

int SpreadView::pageUnder(QPoint pos) const {
    return pageUnderPointer(sliderPointerFraction(pos.x(), pos.y(), slider_->width()),
                            state_.PageCount);
}

void SpreadView::onSliderPressed(Qt::MouseButton button, QPoint pos) {
    if (button == Qt::LeftButton && !state_.DisplayBusy) DisplayPages(spreadFor(pageUnder(pos)));
}

void SpreadView::onSliderMoved(Qt::MouseButtons buttons, QPoint pos) {
    const int page = pageUnder(pos);
    if (page > 0) {
        gotoLabels_[0]->show();
        gotoLabels_[1]->setText(QString::number(page));
        gotoLabels_[1]->adjustSize();
        gotoLabels_[1]->show();
    }
    if (buttons == Qt::LeftButton && !state_.DisplayBusy) DisplayPages(spreadFor(page));
}

void SpreadView::onSliderReleased(Qt::MouseButton, QPoint pos) {
    DisplayPages(spreadFor(pageUnder(pos)));
}

void SpreadView::onPagingKey(int key) {
    if (state_.DisplayBusy || state_.PageCount < 1) return;
    const int target = spreadAfterKey(key, state_.CurrentPage, state_.PageCount);
    if (target <= 0) return;
    state_.CurrentPage = target;
    DisplayPages(target);
}

void SpreadView::hideGotoLabels() {
    gotoLabels_[0]->hide();
    gotoLabels_[1]->hide();
}

void SpreadView::focusSlider() {
    if (slider_->isVisibleTo(window_)) slider_->setFocus(Qt::OtherFocusReason);
}

bool SpreadView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) hideGotoLabels();
    return QObject::eventFilter(watched, event);
}
