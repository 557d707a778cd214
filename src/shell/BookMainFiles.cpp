// The main window's files: the display font in Book.prf, the bookmark, and the window
// layout file.
#include "core/ReaderState.h"
#include "index/IndexForm.h"
#include "pages/PaginationRun.h"
#include "pages/SpreadView.h"
#include "platform/Files.h"
#include "platform/PageBox.h"
#include "platform/Prompts.h"
#include "platform/Rounding.h"
#include "platform/TextFile.h"
#include "shelf/AddToList.h"
#include "shelf/PrefFiles.h"
#include "shell/BookMain.h"
#include "shell/LayoutFormat.h"

#include <QFrame>
#include <QLabel>
#include <QToolBar>

namespace {
FontSetting fontOf(const BookMain& w) {
    return {w.displayFontName(), static_cast<float>(w.displayFontSize())};
}
} // namespace

void BookMain::SetUpPreferences() {
    if (FileIsReadable(state_.PrefFile) || !FileIsAbsent(state_.PrefFile)) {
        const TextFileLines r = readLines(state_.PrefFile);
        if (!r.ok) {
            // There, but not to be read: left alone for this run, never replaced.
            prompts_.message(prefFileUnreadableMessage(r.error));
            state_.PrefFileUnreadable = true;
            return;
        }
        // A file without usable font lines leaves the design font in place.
        if (const auto font = fontOfPrefLines(r.lines)) SetDisplayFont(font->name, font->size);
        return;
    }
    const QString error = CreatePrefFile(state_.PrefFile, state_.TempFile, fontOf(*this));
    if (!error.isEmpty())
        prompts_.message(QStringLiteral("The preference file could not be written.\r") + error);
}

void BookMain::SavePreferences() {
    if (state_.PrefFileUnreadable) return; // the reader was told; the file stays as it is
    const QString error = SaveFontLines(state_.PrefFile, state_.TempFile, fontOf(*this));
    if (!error.isEmpty())
        prompts_.message(QStringLiteral("The display font could not be saved.\r") + error);
}

void BookMain::ChangeUserFont() {
    const QString notedName = displayFontName();
    const QString notedSize = fontSizeText(static_cast<float>(displayFontSize()));
    // The dialog opens on the display font, its name and its size.
    QString name = notedName;
    double size = parseFontSize(notedSize).value_or(0);
    if (!prompts_.chooseFont(name, size)) return; // cancelled
    const bool newName = !name.isEmpty() && name != notedName;
    const bool newSize = static_cast<float>(size) != parseFontSize(notedSize).value_or(-1);
    if (!newName && !newSize) return;
    if (roundHalfEven(size) <= 0) return;
    SetDisplayFont(name, size);
    SavePreferences();
    if (state_.BookIsOpen) {
        pagination_->LoadPageArray(bookmarkTarget());
        indexForm_->RefreshAfterPagination();
    }
}

double BookMain::bookmarkTarget() const {
    return state_.BookIsListed ? GetBookMark(state_, state_.CurrentBookIndex) : 0;
}

void BookMain::AddABookMark() {
    qint64 bookmark = 0;
    for (int i = 0; i < state_.CurrentPage && i < state_.PageCount; ++i)
        bookmark += state_.Pages[static_cast<size_t>(i)].size();
    QString file;
    if (state_.CurrentBookIndex >= 0 &&
        static_cast<size_t>(state_.CurrentBookIndex) < state_.Books.size())
        file = perBookFilePath(
            state_.ProgramDir,
            state_.Books[static_cast<size_t>(state_.CurrentBookIndex)].BookPrefName);
    if (file.isEmpty() || !FileIsReadable(file)) {
        prompts_.message(QStringLiteral("Please add this book back to your reading list first."));
        return;
    }
    const QString error = PlaceBookMark(file, state_.TempFile, bookmark);
    if (!error.isEmpty())
        prompts_.message(QStringLiteral("The bookmark could not be saved.\r") + error);
}

void BookMain::AddItToTheList() {
    ::AddItToTheList(*this);
}

void BookMain::SaveCurrentLayout() {
    const MainLayout l = computeLayout(toTwips(width()), toTwips(height()), controlSizes());
    const double state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    const QRect page0 = l.page0, page1 = l.page1;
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
        toTwips(frameGeometry().width()) / 2.0,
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
    default:
        setWindowState(Qt::WindowNoState);
        resize(toPixels(NormalOuterWidth), toPixels(NormalOuterHeight));
        break;
    }
    toolbar_->setFixedHeight(toPixels(ToolbarHeight));
    return true;
}
