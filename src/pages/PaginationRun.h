#pragma once
// The pagination run: cuts the text of RTFPage into the page store while the window keeps
// running its events. The first spread goes on show as soon as two pages exist, the counter
// and the arrows follow the growing page count, and a listed book comes up at its bookmark.
// A resize during a run makes it start anew; two runs never work on the same pages.
//
// The line starts of the page sizes the open book was cut at lately are kept, so going back
// to such a size cuts the book without laying it out again; while a new size is cut, a
// worker thread lays paragraphs out ahead of the cutter when the machine has a core for it.
#include "pages/Bookmark.h"
#include "pages/Paginator.h"

#include <QObject>
#include <memory>

class KeptLayouts;
class PageLook;
class Hyphenator;
class RichTextControl;
class SpreadView;
struct ReaderState;

class PaginationRun : public QObject {
    Q_OBJECT
  public:
    // The run shows its pages in `view`.
    PaginationRun(SpreadView& view, ReaderState& state, RichTextControl& rtfPage);
    ~PaginationRun() override;

    // Cuts the text of RTFPage into pages; a listed book comes up at bookmarkTarget.
    void LoadPageArray(double bookmarkTarget) { LoadPageArray(PlaceTarget{bookmarkTarget}); }
    // The same, coming up at a place: the spread that holds its text position when it has
    // one, else at its bookmark. A run that starts anew keeps the place it was given.
    void LoadPageArray(PlaceTarget target);
    // True while a run is under way (it lets events run between pages).
    bool isRunning() const { return running_; }
    // A resize handled during a run: the run stops at its next pause and starts anew.
    void requestRestart() { restart_ = true; }
    // Whether the reader turned to another spread while the last run cut the book. That
    // spread stays on show: the run puts no spread of its own on show after the turn, and
    // a run that starts anew comes up at the text of that spread.
    bool turnedDuringRun() const { return turned_; }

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
    // Whether the pages are cut from the text with its broken lines joined (LineJoining.h);
    // it takes effect at the next run.
    void setJoinLines(bool on) { joinLines_ = on; }
    bool joinLines() const { return joinLines_; }
    // The reader's choices of the cut (Paginator.h); they take effect at the next run.
    void setCutOptions(const CutOptions& options) { cutOptions_ = options; }
    const CutOptions& cutOptions() const { return cutOptions_; }
    // Whether the pages are cut and shown with the book's own look (the look of RTFPage's
    // text, PageLook.h); off, the pages are those of the bare text. It takes effect at the
    // next run.
    void setOwnLook(bool on) { ownLook_ = on; }
    bool ownLook() const { return ownLook_; }
    // Whether words are broken at line ends by the hyphenation patterns of the book's language
    // (Hyphenation.h: the language the book names, else the one its text is in), which changes
    // where pages break; it takes effect at the next run. A book in no language the system has
    // patterns for is cut as without it.
    void setHyphenate(bool on) { hyphenate_ = on; }
    bool hyphenate() const { return hyphenate_; }
    // How often, at most, a run pauses to let window events run, in milliseconds; 0 pauses
    // after every page. The page counter and the arrows are brought up to date at a pause
    // at most every CounterIntervalMs.
    void setPauseInterval(int ms) { pauseIntervalMs_ = ms; }
    static constexpr int CounterIntervalMs = 20;

  signals:
    // A cut begins: no command may act on the pages until cutEnded.
    void cutStarted();
    // The last cut of a run is done and no new one is pending: the commands may act again.
    void cutEnded();
    // More pages are in the page store: sent at every pause of a run and after its last
    // page. Pages [0, PageCount) are whole then and stay as they are until the next cut.
    void pagesHandedOver();
    // A run has cut the whole book (a run that starts anew finishes once); after cutEnded.
    void runFinished();

  private:
    // Ends early when a restart is asked for; the target becomes the spread the reader
    // turned to, if the reader turned.
    void runOnce(PlaceTarget& target);

    SpreadView& view_;
    ReaderState& state_;
    RichTextControl& rtfPage_;
    bool running_ = false;
    bool restart_ = false;
    bool turned_ = false;
    bool layoutWorker_ = false;
    bool joinLines_ = false;
    CutOptions cutOptions_;
    bool ownLook_ = false;
    bool hyphenate_ = false;
    std::shared_ptr<const Hyphenator> hyphenator_; // for hyphenText_ and hyphenLanguage_
    QString hyphenText_;
    QString hyphenLanguage_;               // the language its book names, when it names one
    std::shared_ptr<const PageLook> look_; // the look of the last run, when it had one
    int pauseIntervalMs_ = 5;
    std::unique_ptr<KeptLayouts> kept_;
};
