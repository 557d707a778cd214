#pragma once
// The reader's own settings: the choices of the context menu that outlast a run (the page
// colours, and what the reader chose to keep of a book's place). They live in one small file
// of their own in the program directory, "Folvane.ini", never in the preference or layout
// files, which keep exactly the lines they always had.
//
// The file is plain text, one "key = value" a line, written in one step (FileReplace.h).
// It is read leniently: a missing or unreadable file, a line without "=", an unknown key or
// a value that makes no sense leaves that setting at its default. A damaged file is read
// line by line, for what can still be read, and set aside before it would be replaced. Nothing is
// written while every setting keeps its default, so a reader that never touches these choices never
// makes the file.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <map>
#include <optional>
#include <set>

enum class PageColours { Day, Sepia, Night };

// How far the text of a page is set in from the edges of its box.
enum class PageMargins { Narrow, Medium, Wide };
// The margin in pixels on every side (Narrow: none beyond the box's own).
int pageMarginPixels(PageMargins margins);
QString pageMarginsName(PageMargins margins);
std::optional<PageMargins> pageMarginsFromName(const QString& name);

// The paper and the ink of the page boxes and the page numbers for a choice of colours, and
// the colours of the window around them: its frame (the toolbar, the gutter, the space around
// the pages) with the text drawn on it, the page slider and the mark of the spread on show.
// Day is the look the pages always had: black on white, in a window of the desktop's own
// colours (no frame colour) with the grey slider.
struct PagePalette {
    QColor paper;
    QColor ink;
    QColor frame;     // invalid: the window keeps the desktop's colours
    QColor frameText;
    QColor slider;
    QColor mark;
};
PagePalette pagePaletteOf(PageColours colours);

// Where a listed book's bookmark stands in its text: the bookmark value of its per-book file
// it was kept with, and the position, in the text the pages are cut from, of the first
// character of the bookmarked spread. It holds only while the per-book file still holds
// that value.
struct BookmarkPlace {
    qint64 bookmark = 0;
    qint64 position = 0;
    bool operator==(const BookmarkPlace&) const = default;
};

class ReaderSettings {
  public:
    static QString fileName() { return QStringLiteral("Folvane.ini"); }

    // Reads the file at path; whatever cannot be read stays at its default. True when the
    // file is damaged (a zero byte, binary data, larger than any settings file of ours): the
    // lines that can still be read are taken, and the file is to be set aside
    // (keepDamagedFileAside) before it is written again.
    bool read(const QString& path);
    // Sets the damaged file at path aside under the first free name of "Folvane.ini.damaged",
    // "Folvane.ini.damaged-2", ... (an earlier one is never replaced) and writes these
    // settings afresh at path through scratchFile. Returns what the reader is told; *saved is
    // false when the file could not be set aside, and then nothing may be written at path in
    // this run, or the damaged file would be lost.
    QString keepDamagedFileAside(const QString& path, const QString& scratchFile,
                                 bool* saved) const;
    // The settings as the lines of the file.
    QStringList lines() const;
    // Reads settings back from lines of the file (the other half of lines()).
    void parse(const QStringList& lines);
    // Writes the file in one step through scratchFile; an error text on failure, the old
    // file then left as it was.
    QString write(const QString& path, const QString& scratchFile) const;

    PageColours pageColours() const { return pageColours_; }
    void setPageColours(PageColours c) { pageColours_ = c; }

    // Reopen a listed book at the spread on show when it was closed or the reader quit.
    bool reopenWhereStopped() const { return reopenWhereStopped_; }
    void setReopenWhereStopped(bool on) { reopenWhereStopped_ = on; }
    // A resize, full screen or font change shows the spread that holds the first character
    // that was on show, not the first spread.
    bool keepPlaceOnResize() const { return keepPlaceOnResize_; }
    void setKeepPlaceOnResize(bool on) { keepPlaceOnResize_ = on; }

    // Markup books (.html, .htm) are read as web pages, by the HTML reader, instead of by
    // the tag rule.
    bool webPageMarkup() const { return webPageMarkup_; }
    void setWebPageMarkup(bool on) { webPageMarkup_ = on; }

    // The typography of the pages, all off (narrow) unless chosen: lines stretched to both
    // edges (drawing only), no page beginning with a blank line, a heading never alone at
    // the foot of a page, and the page margins.
    bool justifyLines() const { return justifyLines_; }
    void setJustifyLines(bool on) { justifyLines_ = on; }
    bool noBlankLineOnTop() const { return noBlankLineOnTop_; }
    void setNoBlankLineOnTop(bool on) { noBlankLineOnTop_ = on; }
    bool keepHeadingsWithText() const { return keepHeadings_; }
    void setKeepHeadingsWithText(bool on) { keepHeadings_ = on; }
    // Words broken at line ends by the patterns of the book's language.
    bool hyphenate() const { return hyphenate_; }
    void setHyphenate(bool on) { hyphenate_ = on; }
    PageMargins pageMargins() const { return pageMargins_; }
    void setPageMargins(PageMargins m) { pageMargins_ = m; }

    // Kept per book, by the book's path as the reading list holds it. A path that cannot
    // stand on one line (it holds a line break) is not kept.
    std::optional<BookmarkPlace> bookmarkPlace(const QString& book) const;
    void setBookmarkPlace(const QString& book, BookmarkPlace place);
    std::optional<qint64> stoppedPlace(const QString& book) const;
    void setStoppedPlace(const QString& book, qint64 position);
    void forgetStoppedPlaces() { stoppedPlaces_.clear(); }
    // Whether the book's broken lines are shown joined (off unless chosen for the book).
    bool joinLines(const QString& book) const { return joinedBooks_.count(book) > 0; }
    void setJoinLines(const QString& book, bool on);
    // Whether the book is shown with its own look, when the reader chose it for the book
    // (either way); nothing while the book keeps the default of its kind.
    std::optional<bool> ownLook(const QString& book) const;
    void setOwnLook(const QString& book, bool on);

  private:
    PageColours pageColours_ = PageColours::Day;
    bool reopenWhereStopped_ = false;
    bool keepPlaceOnResize_ = false;
    bool webPageMarkup_ = false;
    bool justifyLines_ = false;
    bool noBlankLineOnTop_ = false;
    bool keepHeadings_ = false;
    bool hyphenate_ = false;
    PageMargins pageMargins_ = PageMargins::Narrow;
    std::map<QString, BookmarkPlace> bookmarkPlaces_;
    std::map<QString, qint64> stoppedPlaces_;
    std::set<QString> joinedBooks_;
    std::map<QString, bool> ownLooks_;
};

// The lines of a text file of ours, read leniently: none for a missing or unreadable file;
// for a damaged one (a zero byte, binary data, larger than any such file) *damaged is set and
// the lines that can still be read are given (each line without a zero byte, as UTF-8 or
// Windows-1252; of a file that is too large, its first part, less the line cut short).
QStringList readLinesLeniently(const QString& path, bool* damaged);

// Sets a damaged file aside under the first free name of "NAME.damaged", "NAME.damaged-2", ...
// beside it (an earlier one is never replaced): the name it is kept under, or empty with the
// reason in *why.
QString setDamagedFileAside(const QString& path, QString* why);

// Sets the damaged file at path aside (setDamagedFileAside) and writes what could still be read
// from it afresh with writeAfresh (an error text, or empty). `holds` names what the file keeps
// ("settings", "highlights") and `readAs` what the reader does with what was read ("used",
// "shown"). Returns what the reader is told; *saved is false when the file could not be set
// aside, and then nothing may be written at path in this run, or the damaged file would be lost.
QString keepFileAsideAndRewrite(const QString& path, const QString& holds, const QString& readAs,
                                const std::function<QString()>& writeAfresh, bool* saved);

// The name of a choice of colours in the file ("day", "sepia", "night"), and back; nothing
// for a name the reader does not know.
QString pageColoursName(PageColours colours);
std::optional<PageColours> pageColoursFromName(const QString& name);
