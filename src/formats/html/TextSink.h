#pragma once
// Where the text of the XHTML documents of a book is gathered: the readers of XhtmlText.h
// hand it text, block edges, line breaks and table cells, and it applies the rules of
// white space and line breaks set out there (one blank for a run of white space, a line of
// its own or an empty line around a block, CR LF at each line end), across element and
// document boundaries.
#include "formats/BookLook.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

// The white space of HTML: a run of it becomes one blank outside <pre>.
inline bool isHtmlSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
}

// Collects the text of one or more documents, keeping the line and paragraph rules across
// element and document boundaries.
class TextSink {
    // The word being written, and the one before it when the two meet at an element edge
    // with no white space between them. A word here is a run of characters without white
    // space or an element edge inside it.
    struct Words {
        qsizetype start = 0;         // where the word being written starts
        bool edgeBefore = false;     // an element edge stands between it and the text before
        bool edgeSinceChar = false;  // an element edge since the last character that is no space
        qsizetype glue = -1;         // where it meets the word before it at an edge, or -1
        qsizetype prevStart = 0;     // where that word before it starts
        bool prevEdgeBefore = false; // an element edge stands before that word
    };

  public:
    // Text as it stands in the document; `preformatted` keeps its blanks and line breaks.
    void text(QStringView s, bool preformatted = false);
    // The start or end of an inline element. Words that meet at an edge run on as one, as
    // "<b>W</b>ord" does, except a number that inline elements hold alone (a line number
    // set beside a line of verse) meeting a word with no white space between them: a blank
    // goes between, so "Hofgarten,<span>10</span>" is "Hofgarten, 10" and
    // "<span>20</span>And" is "20 And". The word before the number must end in a letter or a
    // closing mark (. , ; : ! ? a closing quote or bracket, an em dash), the word after it
    // start with a letter or an opening quote or bracket: "(<span>3</span>)" and
    // "<b>4</b>." stay as they are.
    void elementEdge() { words_.edgeSinceChar = true; }
    // The end or start of a block: the next text starts on a new line (lines = 1) or after
    // an empty line (lines = 2). Nothing is written before the first text.
    void blockBreak(int lines);
    // A block that wants no space before it (an old Kindle paragraph of zero height): the
    // next text starts on a new line, and an empty line that only the end of the block before
    // asked for is not made (one that <br> made stays).
    void closeUp();
    // A <br>: ends the current line, or adds an empty line after one that has just ended.
    void lineBreak();
    // The start of a table cell: a tab when the row already holds text.
    void cellStart();
    // An element with this id starts here: its place is where the next character that is no
    // white space goes, after the line ends and the blank before it.
    void anchor(const QString& id);
    // The ids met so far with their places, in the order they were met; the place is -1 for
    // an id that no character has followed yet.
    const std::vector<std::pair<QString, qsizetype>>& anchors() const { return anchors_; }
    // A picture of the document stands here (its source as the document names it, and its alt
    // text): its place is that of an anchor, where the next character that is no white space
    // goes, so a picture between paragraphs stands at the start of the next one and one inside
    // a paragraph stands inside its line.
    struct PictureRef {
        QString source;
        QString alt;
        qsizetype at = -1; // -1 while no character has followed it
    };
    void picture(const QString& source, const QString& alt);
    const std::vector<PictureRef>& pictures() const { return pictures_; }
    // The look of the text written from here on: its character style (CharacterStyle bits),
    // and the style of the paragraphs whose first character comes next. A line break ends
    // no paragraph run: lines of one style that follow one another with a single line
    // break between them stand in one run.
    void setCharacterStyle(std::uint8_t style) { characterStyle_ = style; }
    void setParagraphStyle(ParagraphStyle style) { paragraphStyle_ = style; }
    // The text so far, each line ending in CR LF.
    QString finish() const;
    // The same, taken out without a copy, with the look of that text when `look` is given;
    // the sink is left empty.
    QString take(BookLook* look = nullptr);
    bool isEmpty() const { return out_.isEmpty(); }

    // A point to go back to when a document has to be read again.
    struct Mark {
        qsizetype size;
        int breaks;
        bool space, spaceAllowed, lineHasText, preStart, brSince;
        Words words;
        size_t anchors, placed;
        size_t pictures, picturesPlaced;
        std::uint8_t characterStyle;
        ParagraphStyle paragraphStyle;
        qsizetype lineRun;
    };
    Mark mark() const;
    void rollBack(const Mark& m);

  private:
    void flushBreaks();
    // The ids waiting for a character take the place the next one goes to.
    void placeAnchors();
    // Before a character that is no space: a new word starts unless this one goes on
    // (`joined`: no white space or line end since the last character) without an edge.
    void beginWord(bool joined);
    // The word that meets the one before it at an edge has ended at `end` (white space at
    // the end not counted); `edgeAfter` tells whether an element edge follows it. Puts the
    // blank between the two when they stand apart.
    void settleWord(qsizetype end, bool edgeAfter);
    bool blankAtGlue(qsizetype end, bool edgeAfter) const;
    // The characters [from, out_.size()) have just been written: they take the look.
    void styleWritten(qsizetype from, bool lineStart);
    Words words_;
    QString out_;
    int breaks_ = 0;            // line ends wanted before the next character
    bool space_ = false;        // a blank is wanted before the next character
    bool spaceAllowed_ = false; // the line ends in a character after which a blank may stand
    bool lineHasText_ = false;  // the current line holds a character
    bool preStart_ = false;     // just after <pre>: its first line break is not counted
    bool brSince_ = false;      // a <br> is among the line ends wanted
    std::vector<std::pair<QString, qsizetype>> anchors_;
    size_t placed_ = 0; // anchors_ before this have their places
    std::vector<PictureRef> pictures_;
    size_t picturesPlaced_ = 0;
    std::uint8_t characterStyle_ = 0;
    ParagraphStyle paragraphStyle_ = ParagraphStyle::Body;
    BookLook look_;
    qsizetype lineRun_ = -1; // the paragraph run the current line stands in, or -1
};
