#pragma once
// The contents a converted book keeps beside its text: the file NAME.txt.contents next to
// NAME.txt, so that a book's own table of contents (an EPUB book's navigation) comes back
// when the text is opened again.
//
// The file is UTF-8 text: the line "Folvane contents 1", the line "text LENGTH SHA1" of the
// text it belongs to (its length in UTF-16 code units, the SHA-1 of its UTF-8 bytes), then an
// entry a line: level, tab, offset in the text, tab, title. It is written before the text
// and holds only for the text it names, so a text replaced by another (a new conversion, or
// a crash between the two writes) never takes contents that are not its own.
#include <QString>
#include <optional>
#include <vector>

struct BookContentsEntry {
    int level = 1;
    QString title;
    qint64 offset = 0; // in the text as loaded
};

// The line that binds a file kept beside a text to that text: "text LENGTH SHA1", its length
// in UTF-16 code units and the SHA-1 of its UTF-8 bytes. Every file kept beside a converted
// text (its contents, its look) names its text by this line.
QString textBindingLine(const QString& text);

// A text with its binding line, worked out once however many kept files ask for it (the
// SHA-1 of a long text takes milliseconds) and never when none does. It refers to the text,
// which must outlive it.
class TextBinding {
  public:
    explicit TextBinding(const QString& text) : text_(text) {}
    const QString& text() const { return text_; }
    const QString& line() const {
        if (!line_) line_ = textBindingLine(text_);
        return *line_;
    }

  private:
    const QString& text_;
    mutable std::optional<QString> line_;
};

// A title as it may stand in the contents: tabs and line ends become blanks, and control
// characters (C0 and C1) and the bidirectional embeddings, overrides and isolates (U+202A to
// U+202E, U+2066 to U+2069) are left out; white space is made single. Applied to every title
// written and read.
QString cleanContentsTitle(QStringView title);

// The contents file of a text file.
QString contentsFileOf(const QString& textPath);

// Writes the contents of `text` for the text file textPath in one step; removes the contents
// file when there are none. The reason when that failed, else empty.
QString writeContentsFile(const QString& textPath, const QString& text,
                          const std::vector<BookContentsEntry>& entries);
QString writeContentsFile(const QString& textPath, const TextBinding& text,
                          const std::vector<BookContentsEntry>& entries);

// The contents kept for the text file, when its contents file is there, reads well and
// belongs to exactly this text; nothing otherwise. A contents file out of all proportion to
// its text is refused whole: over 4 MiB, over 64 KiB and 4 bytes for each character of the
// text, or more than 16 entries and one for each 20 characters of the text.
std::optional<std::vector<BookContentsEntry>> readContentsFile(const QString& textPath,
                                                               const QString& text);
