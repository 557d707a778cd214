/*
 * Puts a book's pages on show two at a time and turns them. The slider, the arrows, the wheel and
 * the paging keys all end in DisplayPages, which fills the two page boxes from the page store,
 * moves CurrentPage and brings the arrows, the counter and the slider's mark into line with it. It
 * lets waiting events run before it is done, so DisplayBusy is held meanwhile and the handlers for
 * slider presses, drags and paging keys drop what arrives. A third, hidden box is for measuring
 * and shares the hyphenation and margin of the other two, so that a cut made with it fits them.
 */
#include "pages/SpreadView.h"

#include "pages/PageLook.h"

#include "core/ReaderState.h"
#include "pages/Navigation.h"
#include "pages/Paginator.h"
#include "platform/Hyphenation.h"
#include "platform/PageBox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTextCursor>
#include <algorithm>

namespace {
// The arrow picture; drawn in `colour` on a clear ground when one is given (or the picture is
// not built in).
QPixmap arrowPicture(bool forward, const QColor& colour = QColor()) {
    QPixmap pm(QStringLiteral(":/assets/%1.bmp")
                   .arg(forward ? QStringLiteral("arrowright") : QStringLiteral("arrowleft")));
    // A valid colour rules the built-in picture out even when it loads, since a bitmap cannot be
    // tinted here; the triangle below is drawn in its place.
    if (!pm.isNull() && !colour.isValid()) return pm;
    pm = QPixmap(17, 17);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour.isValid() ? colour : QColor(40, 40, 40));
    p.setPen(Qt::NoPen);
    const QPolygon tri = forward ? QPolygon({QPoint(4, 2), QPoint(14, 8), QPoint(4, 14)})
                                 : QPolygon({QPoint(13, 2), QPoint(3, 8), QPoint(13, 14)});
    p.drawPolygon(tri);
    return pm;
}
} // namespace

PageSliderBar::PageSliderBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PageSlider"));
    // Without tracking, Qt sends moves only while a button is held, and pointing alone could not
    // name a page.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    const QString help =
        QStringLiteral("Page slider: point to see a page, click or drag to go there");
    setToolTip(help);
    setAccessibleName(help);
}

void PageSliderBar::setColour(const QColor& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

void PageSliderBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), colour_);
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
// The base handler is not called, so the key event stays accepted and does not travel on to the
// parent widget.
void PageSliderBar::keyPressEvent(QKeyEvent* e) {
    emit keyPressed(e->key());
}

SpreadMarker::SpreadMarker(QWidget* slider) : QWidget(slider) {
    setObjectName(QStringLiteral("SpreadMarker"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(slider->rect());
    // No layout holds the marker, so it watches the slider and follows its size in eventFilter.
    slider->installEventFilter(this);
}

void SpreadMarker::setSpread(int page, int pageCount) {
    if (page == page_ && pageCount == pageCount_) return;
    page_ = page;
    pageCount_ = pageCount;
    update();
}

int SpreadMarker::markX() const {
    // A width of 2 or less would also give the clamp below an upper bound under its lower one,
    // which std::clamp does not allow.
    if (page_ <= 0 || pageCount_ <= 0 || width() <= 2) return -1;
    // Where the slider's pointer stands for that page, as for the contents' ticks.
    const int x = static_cast<int>(static_cast<qint64>(page_) * width() / pageCount_);
    // The mark covers the pixels x - 1 and x, so this range keeps both inside the bar. On a bar
    // 800 wide, page 50 of 200 stands at 200, while page 1 of 2000 comes out at 0 and is moved to
    // 1. The product is taken in 64 bits so that a long book on a wide bar cannot overflow it.
    return std::clamp(x, 1, width() - 2);
}

void SpreadMarker::paintEvent(QPaintEvent*) {
    const int x = markX();
    if (x < 0) return;
    QPainter p(this);
    p.fillRect(QRect(x - 1, 0, 2, height()), colour_);
}

void SpreadMarker::setColour(const QColor& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

bool SpreadMarker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The base class returns false, so the slider still gets its own resize event.
    return QWidget::eventFilter(watched, event);
}

TurnPageArrow::TurnPageArrow(QWidget* parent, bool forward) : QLabel(parent), forward_(forward) {
    setObjectName(forward ? QStringLiteral("TurnPage1") : QStringLiteral("TurnPage0"));
    setPixmap(arrowPicture(forward));
    adjustSize();
    setCursor(Qt::PointingHandCursor);
    const QString help = forward ? QStringLiteral("Next pages") : QStringLiteral("Previous pages");
    setToolTip(help);
    setAccessibleName(help);
}

void TurnPageArrow::setColour(const QColor& colour) {
    setPixmap(arrowPicture(forward_, colour));
}

// The label keeps receiving the mouse until the button is let go, so a press that is dragged off
// the arrow and released outside it counts as no click.
void TurnPageArrow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

SpreadView::SpreadView(QWidget* window, ReaderState& state)
    : QObject(window), window_(window), state_(state) {
    for (int i = 0; i < 3; ++i) {
        pages_[i] = new PageBox(window);
        pages_[i]->setObjectName(QStringLiteral("Page%1").arg(i));
        pages_[i]->viewport()->setMouseTracking(true);
        // A scroll area gets its mouse moves through its viewport, so both the tracking and the
        // filter have to sit there and not on the box itself.
        pages_[i]->viewport()->installEventFilter(this);
    }
    pages_[2]->hide(); // the measuring box
    pages_[0]->setAccessibleName(QStringLiteral("Left page"));
    pages_[1]->setAccessibleName(QStringLiteral("Right page"));
    // Each page's number line stands at the foot of its box, level with its neighbour's,
    // however many lines the page above it holds.
    pages_[0]->setFootPinned(true);
    pages_[1]->setFootPinned(true);
    // The wheel over a page and the paging keys in a page turn spreads as the slider's
    // keys do.
    for (int i = 0; i < 2; ++i) {
        connect(pages_[i], &PageBox::pagingKey, this, &SpreadView::onPagingKey);
        // Only the sign of the wheel's value is used: one signal turns one spread, whatever its
        // size.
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
    marker_ = new SpreadMarker(slider_);
    connect(slider_, &PageSliderBar::pressed, this, &SpreadView::onSliderPressed);
    connect(slider_, &PageSliderBar::moved, this, &SpreadView::onSliderMoved);
    connect(slider_, &PageSliderBar::released, this, &SpreadView::onSliderReleased);
    connect(slider_, &PageSliderBar::keyPressed, this, &SpreadView::onPagingKey);
}

void SpreadView::setPageLabel() {
    setPageLabelText(QStringLiteral("%1 of %2").arg(state_.CurrentPage).arg(state_.PageCount));
    // The mark is set together with the counter, so the two cannot name different pages.
    marker_->setSpread(state_.CurrentPage, state_.PageCount);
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
    // QRect::right() is left + width - 1, hence the 1. A place from 700 to 779 that needs 100
    // pixels gets its left edge at 680 and keeps its right edge at 779.
    if (needed > r.width()) r.setLeft(r.right() + 1 - needed);
    pageLabel_->setGeometry(r);
}

// The spread shows current and current + 1, so there is more ahead only while current + 1 is below
// PageCount. With 6 pages the spread at 5 is the last; with 5 pages the spread at 3 still leads to
// page 5 alone.
void SpreadView::setArrowsFor(int current) {
    arrows_[0]->setVisible(current != 1);
    arrows_[1]->setVisible(current < state_.PageCount - 1);
}

void SpreadView::setHyphenation(std::shared_ptr<const Hyphenator> hyphenator, QString source) {
    hyphenator_ = std::move(hyphenator);
    // The member is tested, not the parameter, which has just been moved from. Without patterns
    // the source has no use here and its text is let go.
    hyphenSource_ = hyphenator_ ? std::move(source) : QString();
    for (PageBox* page : pages_)
        page->setHyphenator(hyphenator_);
}

// pageNumber counts from 1 and must lie within the page store; DisplayPages checks it against
// PageCount. A page whose start is not recorded yet is shown as bare text, as both the look and
// the word breaks are found by its place in the source.
void SpreadView::showPage(int box, int pageNumber) {
    const QString& page = state_.Pages[static_cast<size_t>(pageNumber) - 1];
    const bool started = static_cast<size_t>(pageNumber) <= state_.PageStarts.size();
    const qsizetype start = started ? state_.PageStarts[size_t(pageNumber) - 1] : 0;
    std::vector<int> breaks;
    QString runOn;
    if (hyphenator_ && started) {
        // The page's text is source[start, start + its length), behind the page's head.
        const auto from = static_cast<int>(start);
        const auto length = static_cast<int>(pageTextOf(page).size());
        hyphenator_->breaksIn(hyphenSource_, from, from + length, breaks);
        // A break right at the page's end means that the page stops inside a word, and runOn
        // carries what the box needs for it. This compares source positions, so it has to come
        // before the shift below.
        if (!breaks.empty() && breaks.back() == from + length)
            runOn = hyphenRunOn(*hyphenator_, hyphenSource_, from + length);
        // The box counts from the start of the page string, head included: for a page that starts
        // at 1000, a break at 1040 becomes 40 + PageHeadLength.
        for (int& b : breaks)
            b += PageHeadLength - from;
    }
    pages_[box]->setText(page, look_ && started ? look_->pageLooks(page, start)
                                                : std::vector<BlockLook>{},
                         std::move(breaks), std::move(runOn));
}

// Numbers of 0 or less are ignored, which callers rely on: stepping back from page 1 asks for -1
// and nothing happens. When the left page is the last one, the right box is emptied so that it
// does not keep a page of the spread before.
void SpreadView::DisplayPages(int pageNumber) {
    if (pageNumber <= 0) return;
    state_.CurrentPage = pageNumber;
    state_.DisplayBusy = true;
    if (pageNumber <= state_.PageCount) showPage(0, pageNumber);
    if (pageNumber + 1 <= state_.PageCount)
        showPage(1, pageNumber + 1);
    else
        pages_[1]->setText(QString());
    setArrowsFor(pageNumber);
    // What assistive tools read for each page box: which page of the spread, and its number.
    pages_[0]->setAccessibleName(pageNumber <= state_.PageCount
                                     ? QStringLiteral("Left page, page %1").arg(pageNumber)
                                     : QStringLiteral("Left page"));
    pages_[1]->setAccessibleName(pageNumber + 1 <= state_.PageCount
                                     ? QStringLiteral("Right page, page %1").arg(pageNumber + 1)
                                     : QStringLiteral("Right page"));
    // Lets the new pages be painted at once. Other waiting events run here too and may change
    // CurrentPage, so it is set again before the counter and the mark read it.
    QCoreApplication::processEvents();
    state_.CurrentPage = pageNumber;
    setPageLabel();
    // Cleared before the signal, so that a directly connected slot can turn pages by key without
    // being refused.
    state_.DisplayBusy = false;
    emit spreadShown();
}

void SpreadView::selectInPage(int pageNumber, int from, int to) {
    // Only CurrentPage and the page after it are on show, and the latter only if the book has it:
    // at page 7 of 7, page 8 is refused. This also keeps the index below at 0 or 1, away from the
    // measuring box.
    if (state_.CurrentPage < 1 || pageNumber < state_.CurrentPage ||
        pageNumber > std::min(state_.CurrentPage + 1, state_.PageCount))
        return;
    pages_[pageNumber - state_.CurrentPage]->selectText(from, to);
}

void SpreadView::clearSelections() {
    pages_[0]->clearSelection();
    pages_[1]->clearSelection();
}

namespace {
// Where the document positions [from, to) of a page box stand on the screen.
QRect onScreen(const PageBox* box, int from, int to) {
    // A cursor of its own on the document leaves the reader's selection and caret in the box
    // untouched. cursorRect answers in viewport coordinates, which the last line turns into screen
    // ones.
    QTextCursor at(box->document());
    at.setPosition(from);
    const QRect first = box->cursorRect(at);
    at.setPosition(to);
    const QRect last = box->cursorRect(at);
    QRect r = first.united(last);
    // Text that wraps onto another line runs to the edges of the lines it spans, which the
    // places where it starts and ends do not show.
    if (last.top() > first.top()) {
        const QRect lines = box->viewport()->rect();
        r.setLeft(lines.left());
        r.setRight(lines.right());
    }
    return r.translated(box->viewport()->mapToGlobal(QPoint(0, 0)));
}
} // namespace

QRect SpreadView::selectionOnScreen() const {
    QRect all;
    for (int i = 0; i < 2; ++i) {
        const PageBox* box = pages_[i];
        const QTextCursor selection = box->textCursor();
        // A null rectangle adds nothing to a union, so a box that is skipped leaves the result as
        // it was, and with no selection at all it stays empty.
        if (!selection.hasSelection() || !box->isVisible()) continue;
        all = all.united(onScreen(box, selection.selectionStart(), selection.selectionEnd()));
    }
    return all;
}

QRect SpreadView::textOnScreen(int pageNumber, int from, int to) const {
    if (state_.CurrentPage < 1 || pageNumber < state_.CurrentPage ||
        pageNumber > std::min(state_.CurrentPage + 1, state_.PageCount))
        return {};
    const PageBox* box = pages_[pageNumber - state_.CurrentPage];
    if (!box->isVisible()) return {};
    // characterCount includes the document's closing paragraph mark, so the last place a cursor
    // can take is one less. An empty document has a count of 1 and gives 0.
    const int end = static_cast<int>(box->document()->characterCount()) - 1;
    return onScreen(box, std::min(box->documentPosition(from), end),
                    std::min(box->documentPosition(to), end));
}

void SpreadView::onArrow(int index) {
    DisplayPages(index == 0 ? state_.CurrentPage - 2 : state_.CurrentPage + 2);
    arrows_[index]->setEnabled(false);
    arrows_[index]->setEnabled(true);
}

// pos is in the slider's own pixels. onSliderMoved takes a result of 0 or less as no page.
int SpreadView::pageUnder(QPoint pos) const {
    return pageUnderPointer(sliderPointerFraction(pos.x(), pos.y(), slider_->width()),
                            state_.PageCount);
}

void SpreadView::onSliderPressed(Qt::MouseButton button, QPoint pos) {
    if (button == Qt::LeftButton && !state_.DisplayBusy) DisplayPages(spreadFor(pageUnder(pos)));
}

// Comes with or without a button held: pointing only names the page beside "Go to:", while a drag
// also turns to it. The labels stay until hideGotoLabels is called.
void SpreadView::onSliderMoved(Qt::MouseButtons buttons, QPoint pos) {
    const int page = pageUnder(pos);
    if (page > 0) {
        gotoLabels_[0]->show();
        gotoLabels_[1]->setText(QString::number(page));
        gotoLabels_[1]->adjustSize();
        gotoLabels_[1]->show();
    }
    // An exact match, so a drag with a second button held does not turn pages.
    if (buttons == Qt::LeftButton && !state_.DisplayBusy) DisplayPages(spreadFor(page));
}

void SpreadView::onSliderReleased(Qt::MouseButton, QPoint pos) {
    DisplayPages(spreadFor(pageUnder(pos)));
}

// The single way in for slider keys, page box keys, the wheel and turnSpread, so its refusals
// while a spread is being shown or no page exists hold for them all. A target of 0 or less means
// that the key leads nowhere.
void SpreadView::onPagingKey(int key) {
    if (state_.DisplayBusy || state_.PageCount < 1) return;
    const int target = spreadAfterKey(key, state_.CurrentPage, state_.PageCount);
    if (target <= 0) return;
    state_.CurrentPage = target;
    DisplayPages(target);
}

void SpreadView::turnSpread(bool forward) {
    onPagingKey(forward ? Qt::Key_PageDown : Qt::Key_PageUp);
}

void SpreadView::setPageColours(PageColours colours) {
    const PagePalette p = pagePaletteOf(colours);
    for (PageBox* page : pages_)
        page->setColours(p.paper, p.ink);
    // The window's children take its palette: the counter and the labels stand on the
    // window's colour, as they do in Day.
    window_->setPalette(framePaletteOf(p));
    slider_->setColour(p.slider);
    marker_->setColour(p.mark);
    // An invalid colour makes the arrows go back to the built-in picture.
    for (TurnPageArrow* arrow : arrows_)
        arrow->setColour(p.frame.isValid() ? p.frameText : QColor());
}

void SpreadView::setJustified(bool on) {
    pages_[0]->setJustified(on);
    pages_[1]->setJustified(on);
}

void SpreadView::setPageMargin(int pixels) {
    for (PageBox* page : pages_)
        page->setPageMargin(pixels);
}

QPalette framePaletteOf(const PagePalette& colours) {
    QPalette pal; // the application's, with no role of its own: the window's usual look
    if (!colours.frame.isValid()) return pal;
    const QColor& frame = colours.frame;
    const QColor& text = colours.frameText;
    // Active and Inactive get the same colours, so the frame does not change when the window loses
    // focus. The shades are derived from the frame colour, so that bevels and button edges suit
    // it.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Window, frame);
        pal.setColor(g, QPalette::Button, frame);
        pal.setColor(g, QPalette::WindowText, text);
        pal.setColor(g, QPalette::ButtonText, text);
        pal.setColor(g, QPalette::Light, frame.lighter(125));
        pal.setColor(g, QPalette::Midlight, frame.lighter(112));
        pal.setColor(g, QPalette::Mid, frame.darker(125));
        pal.setColor(g, QPalette::Dark, frame.darker(150));
        pal.setColor(g, QPalette::Shadow, frame.darker(200));
    }
    // Disabled text stands halfway between the text and the frame.
    const QColor faded((text.red() + frame.red()) / 2, (text.green() + frame.green()) / 2,
                       (text.blue() + frame.blue()) / 2);
    // The disabled group is set apart because the loop leaves it out. Its text is the mean of each
    // channel: 200 on a frame of 40 gives 120.
    pal.setColor(QPalette::Disabled, QPalette::Window, frame);
    pal.setColor(QPalette::Disabled, QPalette::Button, frame);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, faded);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, faded);
    return pal;
}

void SpreadView::hideGotoLabels() {
    gotoLabels_[0]->hide();
    gotoLabels_[1]->hide();
}

void SpreadView::focusSlider() {
    // isVisibleTo asks whether the slider would show once the window does, so focus can be given
    // before the window is on the screen.
    if (slider_->isVisibleTo(window_)) slider_->setFocus(Qt::OtherFocusReason);
}

bool SpreadView::eventFilter(QObject* watched, QEvent* event) {
    // Moves over the page boxes arrive here through their viewports; the pointer has then left the
    // slider. The event is only watched and still reaches the box.
    if (event->type() == QEvent::MouseMove) hideGotoLabels();
    return QObject::eventFilter(watched, event);
}
