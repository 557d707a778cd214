#pragma once
// The two pages of the open book, the page counter, the page slider and the page-turn
// arrows, and moving through the book with them. The widgets are children of the main
// window, which places them; the pagination run (PaginationRun) fills the page store.
#include "platform/ReaderSettings.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <functional>
#include <memory>

class PageBox;
struct ReaderState;

// The palette of the window around the pages for these colours: its frame colour and the text
// on it, for the window and its buttons. For colours with no frame colour (Day) it sets no role,
// so the window keeps the desktop's look.
QPalette framePaletteOf(const PagePalette& colours);

// The grey bar under the pages that stands for the whole book.
class PageSliderBar : public QWidget {
    Q_OBJECT
  public:
    explicit PageSliderBar(QWidget* parent);
    // The colour of the bar (grey unless the page colours give another).
    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }
  signals:
    void pressed(Qt::MouseButton button, QPoint posInBar);
    void moved(Qt::MouseButtons buttons, QPoint posInBar);
    void released(Qt::MouseButton button, QPoint posInBar);
    void keyPressed(int key);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    QColor colour_{128, 128, 128};
};

// The mark of the spread on show on the page slider: a thin line where the slider's pointer
// stands for its left page. It lies over the slider and takes no input, so the slider works
// and reads as before.
class SpreadMarker : public QWidget {
    Q_OBJECT
  public:
    explicit SpreadMarker(QWidget* slider);
    // The spread on show (its left page) and the page count the slider stands for; a page
    // of 0 shows no mark.
    void setSpread(int page, int pageCount);
    // Where the mark stands, in the slider's pixels; -1 for none.
    int markX() const;
    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }

  protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int page_ = 0;
    int pageCount_ = 0;
    QColor colour_{32, 32, 32};
};

// A borderless arrow picture that can be clicked.
class TurnPageArrow : public QLabel {
    Q_OBJECT
  public:
    TurnPageArrow(QWidget* parent, bool forward);
    // Drawn in the given colour on a clear ground; an invalid colour gives the usual picture.
    void setColour(const QColor& colour);
  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    bool forward_;
};

class PageLook;
class Hyphenator;

class SpreadView : public QObject {
    Q_OBJECT
  public:
    SpreadView(QWidget* window, ReaderState& state);

    // Puts the spread whose left page is pageNumber on show.
    void DisplayPages(int pageNumber);

  signals:
    // A spread came on show (CurrentPage is its left page).
    void spreadShown();

  public:
    // Widgets (the window places them).
    PageBox* page(int i) const { return pages_[i]; }
    QLabel* pageLabel() const { return pageLabel_; }
    QLabel* gotoLabel(int i) const { return gotoLabels_[i]; }
    TurnPageArrow* turnPage(int i) const { return arrows_[i]; }
    PageSliderBar* slider() const { return slider_; }
    SpreadMarker* spreadMarker() const { return marker_; }

    // Places the page counter (its width grows to the left for a text that needs it).
    void placePageLabel(const QRect& place);
    void setPageLabelText(const QString& text);

    // Selects the characters [from, to) of page pageNumber's page string in the page box that
    // shows it; nothing when that page is not on show.
    void selectInPage(int pageNumber, int from, int to);
    // Takes the selection away from both pages.
    void clearSelections();
    // Where the selection of the pages stands on the screen; empty for none.
    QRect selectionOnScreen() const;
    // Where the characters [from, to) of page pageNumber's page string stand on the screen;
    // empty when that page is not on show.
    QRect textOnScreen(int pageNumber, int from, int to) const;

    // Hides the "Go to:" labels (the pointer is over a page box or the bare window).
    void hideGotoLabels();
    // Gives the keyboard to the slider, whose keys turn the pages, when it is on show.
    void focusSlider();
    // Shows each arrow exactly when its move is possible from the spread of `current`.
    void setArrowsFor(int current);
    // The counter reads CurrentPage " of " PageCount.
    void setPageLabel();
    // Turns one spread forward or back, as the paging keys do.
    void turnSpread(bool forward);
    // The colours of the page boxes and of the window around them: in Sepia and Night the
    // window (its frame, the counter, the labels, the slider and its mark, the arrows) takes
    // the colours that go with the pages; Day is the window's usual look. No page is cut
    // anew: only the colours change.
    void setPageColours(PageColours colours);
    // Justified lines in the two pages on show (drawing only: the measuring box stays as it
    // is, so the cut does not change).
    void setJustified(bool on);
    // The page margins of all three boxes, the measuring box among them: the next cut is
    // for the narrower text.
    void setPageMargin(int pixels);
    // The look the pages of the open book are shown in (PageLook.h), or none: the pages
    // are then bare text. It must be the look they were cut with.
    void setPageLook(std::shared_ptr<const PageLook> look) { look_ = std::move(look); }
    const PageLook* pageLook() const { return look_.get(); }
    // Words broken at line ends by these patterns in all three boxes (the next cut is for
    // them), or never (null). The pages on show break their words where the text they were
    // cut from (source, the pagination source) breaks them.
    void setHyphenation(std::shared_ptr<const Hyphenator> hyphenator, QString source);
    const Hyphenator* hyphenator() const { return hyphenator_.get(); }

  private:
    void showPage(int box, int pageNumber);
    void fitPageLabel();
    void onArrow(int index);
    void onSliderPressed(Qt::MouseButton button, QPoint pos);
    void onSliderMoved(Qt::MouseButtons buttons, QPoint pos);
    void onSliderReleased(Qt::MouseButton button, QPoint pos);
    void onPagingKey(int key); // from the slider or a page box
    int pageUnder(QPoint pos) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget* window_;
    ReaderState& state_;
    PageBox* pages_[3];
    QLabel* pageLabel_;
    QRect pageLabelPlace_; // where the window put the counter
    QLabel* gotoLabels_[2];
    TurnPageArrow* arrows_[2];
    PageSliderBar* slider_;
    SpreadMarker* marker_;
    std::shared_ptr<const PageLook> look_;
    std::shared_ptr<const Hyphenator> hyphenator_;
    QString hyphenSource_;
};
