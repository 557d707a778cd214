#pragma once
// The reader's own settings: the choices of the context menu that outlast a run (the page
// colours, and what the reader chose to keep of a book's place). They live in one small file
// of their own in the program directory, "Folvane.ini", never in the preference or layout
// files, which keep exactly the lines they always had.
//
// The file is plain text, one "key = value" a line, written in one step (FileReplace.h).
// It is read leniently: a missing or unreadable file, a line without "=", an unknown key or
// a value that makes no sense leaves that setting at its default. Nothing is written while
// every setting keeps its default, so a reader that never touches these choices never makes
// the file.
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

enum class PageColours { Day, Sepia, Night };

// The paper and the ink of the page boxes and the page numbers for a choice of colours.
// Day is the look the pages always had: black on white.
struct PagePalette {
    QColor paper;
    QColor ink;
};
PagePalette pagePaletteOf(PageColours colours);

class ReaderSettings {
  public:
    static QString fileName() { return QStringLiteral("Folvane.ini"); }

    // Reads the file at path; whatever cannot be read stays at its default.
    void read(const QString& path);
    // The settings as the lines of the file.
    QStringList lines() const;
    // Reads settings back from lines of the file (the other half of lines()).
    void parse(const QStringList& lines);
    // Writes the file in one step through scratchFile; an error text on failure, the old
    // file then left as it was.
    QString write(const QString& path, const QString& scratchFile) const;

    PageColours pageColours() const { return pageColours_; }
    void setPageColours(PageColours c) { pageColours_ = c; }

  private:
    PageColours pageColours_ = PageColours::Day;
};

// The name of a choice of colours in the file ("day", "sepia", "night"), and back; nothing
// for a name the reader does not know.
QString pageColoursName(PageColours colours);
std::optional<PageColours> pageColoursFromName(const QString& name);
