// The main window's files: the display font and the bookmark (kept by pages/DisplayFont and
// pages/Bookmark), and the window layout file.
#include "core/ReaderState.h"
#include "pages/Bookmark.h"
#include "pages/DisplayFont.h"
#include "pages/PageFrame.h"
#include "pages/PaginationRun.h"
#include "pages/SpreadView.h"
#include "platform/PageBox.h"
#include "platform/Prompts.h"
#include "shelf/AddToList.h"
#include "shelf/PrefFiles.h"
#include "shell/BookMain.h"
#include "shell/LayoutFormat.h"

#include <QFrame>
#include <QLabel>
#include <QToolBar>

namespace {
// The window holds the size as a double and FontSetting as a float, so the size is narrowed here;
// loading, saving and changing the font all take the current one through this.
FontSetting fontOf(const BookMain& w) {
    return {w.displayFontName(), static_cast<float>(w.displayFontSize())};
}
} // namespace

// The window's current font goes in, and it stays when the load gives none back. The message comes
// last, so the loaded font is already set while the reader reads it.
void BookMain::SetUpPreferences() {
    const DisplayFontAtStart start = LoadDisplayFont(state_, fontOf(*this));
    state_.PrefFileUnreadable = start.prefFileUnreadable;
    if (start.font) SetDisplayFont(start.font->name, start.font->size);
    if (!start.message.isEmpty()) prompts_.message(start.message);
}

// What is saved is the font the window has now, so a new font must be set before this is called,
// as ChangeUserFont does.
void BookMain::SavePreferences() {
    const QString message = SaveDisplayFont(state_, fontOf(*this));
    if (!message.isEmpty()) prompts_.message(message);
}

// A new font is tried, then set, then saved, and only then is the open book cut anew. Each early
// return comes before the first change, so it leaves the window, the file and the pages alone.
void BookMain::ChangeUserFont() {
    const FontSetting current = fontOf(*this);
    // The dialog opens on the display font, its name and its size.
    QString name = current.name;
    // The size goes through its text because a float widened directly carries its rounding along:
    // 10.1 would become about 10.10000038. A text that cannot be parsed gives 0.
    double size = parseFontSize(fontSizeText(current.size)).value_or(0);
    if (!prompts_.chooseFont(name, size)) return; // cancelled
    const std::optional<FontSetting> font = ChangedDisplayFont(current, name, size);
    if (!font) return;
    if (!pagesHoldFont(name, size)) {
        prompts_.message(QStringLiteral("The font ") + name + QStringLiteral(" at ") +
                         fontSizeText(font->size) +
                         QStringLiteral(" points is too large for the pages: a page would not "
                                        "hold even one line and its page number. The font "
                                        "stays as it was."));
        return;
    }
    SetDisplayFont(name, size);
    SavePreferences();
    // The target is worked out before the new cut starts, while the spread on show can still tell
    // its first character.
    if (state_.BookIsOpen) pagination_->LoadPageArray(newSizePlaceTarget());
}

// Tried on a hidden page box of the size of the pages on show, so nothing on show changes.
// The page margins are those given, or (-1) those of the pages on show.
bool BookMain::pagesHoldFont(const QString& name, double size, int margin) {
    PageBox probe;
    QFont f = spread_->page(0)->font();
    // An empty name or a size of 0 keeps that part of the page's own font; SetPageMargins passes
    // both to try a margin alone.
    if (!name.isEmpty()) f.setFamily(name);
    if (size > 0) f.setPointSizeF(size);
    probe.setFont(f);
    probe.resize(spread_->page(0)->size());
    // A margin of 0 counts as given; only a negative one falls back to the page's.
    probe.setPageMargin(margin >= 0 ? margin : spread_->page(0)->pageMargin());
    return holdsOnePage(pageFrameOf(probe));
}

// The text position is kept only once the bookmark itself has been placed, because
// bookmarkPlaceTarget uses a position only while its bookmark value equals the one read back.
void BookMain::AddABookMark() {
    const QString message = PlaceBookmarkOfSpread(state_);
    if (!message.isEmpty()) {
        prompts_.message(message);
        return;
    }
    keepBookmarkPlace();
}

// The leading :: reaches the free function, which this method's own name would otherwise hide.
void BookMain::AddItToTheList() {
    ::AddItToTheList(*this);
    // From here on keepStoppedPlace can record this book; it does nothing while stoppedBook_ is
    // empty.
    if (state_.BookIsListed) stoppedBook_ = listedBookPath();
}

void BookMain::SaveCurrentLayout() {
    // Full screen is for this run only: the file keeps the window as it was before it.
    const bool full = isFullScreen();
    // handleResize notes the size and frame width whenever the window is not full screen, and
    // changeEvent can supply the state, so these three describe the window to return to.
    const QSize inner = full ? sizeBeforeFullScreen_ : size();
    const int outerWidth = full ? frameWidthBeforeFullScreen_ : frameGeometry().width();
    const Qt::WindowStates ws = full ? stateBeforeFullScreen_ : windowState();
    const MainLayout l =
        computeLayout(toTwips(inner.width()), toTwips(inner.height()), controlSizes());
    // Minimized is tested first, so a window that is both minimized and maximized is written as 1.
    const double state = (ws & Qt::WindowMinimized) ? 1 : (ws & Qt::WindowMaximized) ? 2 : 0;
    const QRect page0 = l.page0, page1 = l.page1;
    // The values are told apart by position alone, so the order and the repeated entries must
    // stay: one left out would shift all that follow.
    const LayoutValues v{
        state,
        double(l.slider.x()),
        double(l.slider.width()),
        double(l.slider.y()),
        double(l.pageLabel.x()),
        double(l.pageLabel.y()),
        double(l.gotoLabel0Left),
        double(l.gotoLabel1Left),
        double(l.gotoLabelTop),
        double(l.gotoLabelTop),
        double(l.turnPage0.x()),
        double(l.turnPage1.x()),
        double(l.turnPage0.y()),
        double(l.turnPage1.y()),
        toTwips(outerWidth) / 2.0,
        double(page0.width()),
        double(page0.height()),
        double(ToolbarHeight),
        double(page0.y()),
        double(page0.width()),
        double(page0.x()),
        double(page0.height()),
        double(page1.y()),
        double(page1.width()),
        double(page1.x()),
        double(page1.height()),
        double(page0.height()),
        double(page0.width()), // the measuring box
        double(page0.height()),
        double(page0.width()), // the rich-text control
        double(l.centerLineX),
        double(l.centerLineX),
        double(l.centerLineTop),
        double(l.centerLineBottom),
        double(l.processLabel.width()),
        double(l.processLabel.y()),
        double(l.processLabel.x()),
    };
    const QString error = WriteLayoutFile(state_.LayoutFile, state_.TempFile, v);
    if (!error.isEmpty())
        prompts_.message(QStringLiteral("The window layout could not be saved.\r") + error);
}

// Returns false, with the window untouched, when the file yields no window state.
bool BookMain::SetupPreviousLayout() {
    // Only the window state outlasts the start-up: every position is laid out afresh.
    const LayoutRead read = ReadLayoutFile(state_.LayoutFile);
    if (!read.windowState) return false;
    switch (*read.windowState) {
    case 1:
        setWindowState(Qt::WindowMinimized);
        break;
    case 2:
        setWindowState(Qt::WindowMaximized);
        break;
    // Takes 0, which SaveCurrentLayout writes for a normal window, and any other number the file
    // may hold.
    default:
        setWindowState(Qt::WindowNoState);
        resize(toPixels(NormalOuterWidth), toPixels(NormalOuterHeight));
        break;
    }
    toolbar_->setFixedHeight(toPixels(ToolbarHeight));
    return true;
}
