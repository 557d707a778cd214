#pragma once
// The two pages of the open book, the page counter, the page slider and the page-turn
// arrows, and the pagination run that fills the page store. The widgets are children of
// the main window, which places them.
#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>

class KeptLayouts;
class PageBox;
class RichTextControl;
struct ReaderState;

// The grey bar under the pages that stands for the whole book.
class PageSliderBar : public QWidget {
    Q_OBJECT
  public:
    explicit PageSliderBar(QWidget* parent);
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
};

// A borderless arrow picture that can be clicked.
class TurnPageArrow : public QLabel {
    Q_OBJECT
  public:
    TurnPageArrow(QWidget* parent, bool forward);
  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class SpreadView : public QObject {
    Q_OBJECT
  public:
    // enableButtons/disableButtons are the toolbar's enabling rules.
    SpreadView(QWidget* window, ReaderState& state, RichTextControl& rtfPage,
               std::function<void()> enableButtons, std::function<void()> disableButtons);
    ~SpreadView() override;

    // Puts the spread whose left page is pageNumber on show.
    void DisplayPages(int pageNumber);
    // Cuts the text of RTFPage into pages; a listed book comes up at bookmarkTarget.
    void LoadPageArray(double bookmarkTarget);
    // True while a run is under way (it lets events run between pages).
    bool isRunning() const { return running_; }
    // A resize handled during a run: the run stops at its next pause and starts anew.
    void requestRestart() { restart_ = true; }

    // Whether a worker thread lays paragraphs out ahead of the cutter (on by default when
    // the machine has more than one core). The pages are the same either way.
    void setLayoutWorker(bool on) { layoutWorker_ = on; }
    bool layoutWorker() const { return layoutWorker_; }
    // Stops any worker at once (the program is about to end).
    void stopLayoutWork();
    // The line starts kept for the page sizes the open book was cut at lately.
    size_t keptLayoutBytes() const;
    int keptLayoutCount() const;
    // Drops them (the book is closed); not during a run.
    void forgetKeptLayouts();
    // How often, at most, a run pauses to let window events run and bring the page counter
    // and the arrows up to date, in milliseconds; 0 pauses after every page.
    void setPauseInterval(int ms) { pauseIntervalMs_ = ms; }

  signals:
    // A run has cut the whole book (a run that starts anew finishes once).
    void runFinished();

  public:
    // Widgets (the window places them).
    PageBox* page(int i) const { return pages_[i]; }
    QLabel* pageLabel() const { return pageLabel_; }
    QLabel* gotoLabel(int i) const { return gotoLabels_[i]; }
    TurnPageArrow* turnPage(int i) const { return arrows_[i]; }
    PageSliderBar* slider() const { return slider_; }

    // Places the page counter (its width grows to the left for a text that needs it).
    void placePageLabel(const QRect& place);
    void setPageLabelText(const QString& text);

    // Hides the "Go to:" labels (the pointer is over a page box or the bare window).
    void hideGotoLabels();
    // Gives the keyboard to the slider, whose keys turn the pages, when it is on show.
    void focusSlider();

  private:
    void runOnce(double bookmarkTarget); // ends early when a restart is asked for
    void setArrowsFor(int current);
    void setPageLabel();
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
    RichTextControl& rtfPage_;
    std::function<void()> enableButtons_, disableButtons_;
    PageBox* pages_[3];
    QLabel* pageLabel_;
    QRect pageLabelPlace_; // where the window put the counter
    QLabel* gotoLabels_[2];
    TurnPageArrow* arrows_[2];
    PageSliderBar* slider_;
    bool running_ = false;
    bool restart_ = false;
    bool layoutWorker_ = false;
    int pauseIntervalMs_ = 10;
    std::unique_ptr<KeptLayouts> kept_;
};
