#pragma once
// Where the text of the XHTML documents of a book is gathered: the readers of XhtmlText.h
// hand it text, block edges, line breaks and table cells, and it applies the rules of
// white space and line breaks set out there (one blank for a run of white space, a line of
// its own or an empty line around a block, CR LF at each line end), across element and
// document boundaries.
#include <QChar>
#include <QString>
#include <QStringView>

// The white space of HTML: a run of it becomes one blank outside <pre>.
inline bool isHtmlSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
}

// Collects the text of one or more documents, keeping the line and paragraph rules across
// element and document boundaries.
class TextSink {
  public:
    // Text as it stands in the document; `preformatted` keeps its blanks and line breaks.
    void text(QStringView s, bool preformatted = false);
    // The end or start of a block: the next text starts on a new line (lines = 1) or after
    // an empty line (lines = 2). Nothing is written before the first text.
    void blockBreak(int lines);
    // A <br>: ends the current line, or adds an empty line after one that has just ended.
    void lineBreak();
    // The start of a table cell: a tab when the row already holds text.
    void cellStart();
    // The text so far, each line ending in CR LF.
    QString finish() const;
    // The same, taken out without a copy; the sink is left empty.
    QString take();
    bool isEmpty() const { return out_.isEmpty(); }

    // A point to go back to when a document has to be read again.
    struct Mark {
        qsizetype size;
        int breaks;
        bool space, spaceAllowed, lineHasText, preStart;
    };
    Mark mark() const;
    void rollBack(const Mark& m);

  private:
    void flushBreaks();
    QString out_;
    int breaks_ = 0;            // line ends wanted before the next character
    bool space_ = false;        // a blank is wanted before the next character
    bool spaceAllowed_ = false; // the line ends in a character after which a blank may stand
    bool lineHasText_ = false;  // the current line holds a character
    bool preStart_ = false;     // just after <pre>: its first line break is not counted
};
