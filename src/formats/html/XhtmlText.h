#pragma once
// Turning the XHTML documents of an e-book into plain text.
//
// The text follows the page as a browser lays it out, in lines ending in CR LF:
// - runs of white space inside the text become one blank; a line never starts or ends with
//   one (inside <pre> the text stays as written);
// - paragraphs, headings, block quotes, lists, tables and rules stand apart from what comes
//   before and after them by an empty line; other blocks (div, section, li, tr...) start a
//   line of their own;
// - <br> ends the line, so two of them give an empty line;
// - the cells of a table row are joined by a tab;
// - an image stands for its alt text, when it has one;
// - the head, scripts and styles are left out;
// - character references, numbered and named (the HTML names such as &nbsp; included), give
//   their characters.
//
// A document is read with Qt's XML reader. One that is not well-formed XML (HTML written
// the old way, a stray "&", an unclosed tag) is read again from the start by a forgiving
// reader of tags that applies the same rules.
#include <QByteArray>
#include <QString>
#include <QStringView>

// Collects the text of one or more documents, keeping the line and paragraph rules above
// across element and document boundaries.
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

// Adds the text of one XHTML (or HTML) document to the sink. Returns false when the
// document was not well-formed XML and was read by the forgiving reader instead.
bool AppendXhtmlText(const QByteArray& document, TextSink& sink);

// The text of one document alone, as AppendXhtmlText gives it.
QString XhtmlToText(const QByteArray& document);

// Text with its character references (&amp; &#233; &#xE9; &eacute;) replaced by their
// characters. A reference to no character (&#0;, a surrogate, past U+10FFFF) gives U+FFFD;
// &#128; to &#159; give the characters of Windows-1252 as browsers do; an unknown name or a
// lone "&" stays as written.
QString DecodeCharacterReferences(QStringView text);
