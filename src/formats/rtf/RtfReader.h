#pragma once
#include "formats/BookLook.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

// The plain text of an RTF document: the body text with paragraph breaks as CR LF.
// Returns nothing when the bytes are not RTF at all (they do not begin with "{\rtf" after
// optional white space). Damaged RTF yields the text that can be read.
// Footnotes and endnotes keep their number in the body and follow the body, one paragraph
// each. The look of the text goes to `look` when it is given: \b and \i, paragraphs
// centred (\qc), right-aligned (\qr) or set in by half an inch or more (\li), and
// headings, the paragraphs of a style the style sheet names "heading N". The language the
// document names (its \deflang, else the first \lang of its text, as a tag: "de", "en-GB")
// goes to `language` when it is given; empty when it names none.
std::optional<QString> rtfToPlainText(QByteArrayView bytes, BookLook* look = nullptr,
                                      QString* language = nullptr);

// The two parts rtfToPlainText joins: the body, and the text of the footnotes and endnotes
// (each ending in CR LF), in the order they occur.
struct RtfText {
    QString body;
    QString notes;
    BookLook bodyLook;  // runs over `body`
    BookLook notesLook; // runs over `notes`
    QString language = {}; // the language it names (rtfToPlainText)
};
std::optional<RtfText> readRtf(QByteArrayView bytes);
