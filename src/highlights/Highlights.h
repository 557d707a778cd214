#pragma once
// Highlights: passages of a book the reader marked, each in a colour and with a note if the
// reader wrote one.
//
// A highlight is kept by its place in the text the pages are cut from (where it begins and how
// many characters it takes), which holds at every page size, font and look, and by the
// passage's own text (all of it when short, else its first and last characters), which tells
// whether the place still holds the passage. When the book's file changed, a place that no
// longer holds its passage is looked for by that text nearby (the nearest place that holds it
// wins); when it is nowhere, the highlight is lost: listed as such and never drawn.
//
// They live in one small file of their own in the program directory, "Folvane.highlights",
// never in the preference or layout files: a line per highlight, its book (by the path the
// reading list holds, or the path of a book opened from outside the list), its place, colour,
// text and note, written in one step (FileReplace.h). It is read as Folvane.ini is: a line
// that makes no sense is passed over, a damaged file is read for the lines that can still be
// read and set aside before it is written again.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <map>
#include <optional>
#include <vector>

enum class HighlightColour { Yellow, Green, Blue, Pink };
inline constexpr HighlightColour HighlightColours[] = {HighlightColour::Yellow,
                                                       HighlightColour::Green,
                                                       HighlightColour::Blue,
                                                       HighlightColour::Pink};

// The colour's name in the file ("yellow"), and back; nothing for a name we do not know.
QString highlightColourName(HighlightColour colour);
std::optional<HighlightColour> highlightColourFromName(const QString& name);
// The colour as the menus and the highlights window name it ("Yellow").
QString highlightColourLabel(HighlightColour colour);

struct Highlight {
    qint64 start = 0;  // the first character, in the text the pages are cut from
    qint64 length = 0; // at least 1
    HighlightColour colour = HighlightColour::Yellow;
    QString head; // the passage's first characters: all of them when it is short
    QString tail; // its last characters when it is long, else empty
    QString note;
    bool lost = false; // the passage was found nowhere in the text (placeHighlights)

    qint64 end() const { return start + length; }
    bool operator==(const Highlight&) const = default;
};

// How many characters of a passage are kept at each end of a long one; a passage of up to
// twice as many is kept whole.
inline constexpr int PassageEndLength = 200;

// The highlight of the characters [from, to) of text (to past from, both inside the text).
Highlight highlightOf(const QString& text, qint64 from, qint64 to, HighlightColour colour,
                      const QString& note = QString());
// Whether the highlight's passage stands in text at `start`. Any white space stands for any
// other (a line break joined into a blank, a zero-width space behind it).
bool passageStandsAt(const QString& text, const Highlight& highlight, qint64 start);
// Places every highlight in the text: it stays where its passage stands, else moves to the
// nearest place that holds it, else is marked lost (and keeps its old place in the file).
// Returns how many moved or were lost.
int placeHighlights(std::vector<Highlight>& highlights, const QString& text);
// Book order: by start, then the longer first.
void sortInBookOrder(std::vector<Highlight>& highlights);
// The passage's first words, at most about `characters` long, on one line.
QString firstWords(const Highlight& highlight, int characters = 60);

class HighlightStore {
  public:
    static QString fileName() { return QStringLiteral("Folvane.highlights"); }

    // Reads the file at path; a missing one holds nothing. True when the file is damaged (a
    // zero byte, binary data, larger than any text file of ours): what can still be read is
    // taken, and the file is to be set aside (keepDamagedFileAside) before it is written.
    bool read(const QString& path);
    // Sets the damaged file at path aside as "Folvane.highlights.damaged" (or -2, -3, ...)
    // and writes these highlights afresh. Returns what the reader is told; *saved is false
    // when it could not be set aside, and then nothing may be written at path in this run.
    QString keepDamagedFileAside(const QString& path, const QString& scratchFile,
                                 bool* saved) const;
    QStringList lines() const;
    void parse(const QStringList& lines);
    // Writes the file in one step through scratchFile; an error text on failure, the old
    // file then left as it was.
    QString write(const QString& path, const QString& scratchFile) const;

    // The highlights of a book, in book order; a path that cannot stand on one line (it holds
    // a line break) keeps none.
    std::vector<Highlight> of(const QString& book) const;
    void setOf(const QString& book, std::vector<Highlight> highlights);
    bool empty() const { return books_.empty(); }
    // The colour the reader chose last, the default of the next highlight.
    HighlightColour lastColour() const { return lastColour_; }
    void setLastColour(HighlightColour colour) { lastColour_ = colour; }

  private:
    std::map<QString, std::vector<Highlight>> books_;
    HighlightColour lastColour_ = HighlightColour::Yellow;
};
