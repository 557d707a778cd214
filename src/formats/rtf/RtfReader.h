#pragma once
#include <QByteArrayView>
#include <QString>
#include <optional>

// The plain text of an RTF document: the body text with paragraph breaks as CR LF.
// Returns nothing when the bytes are not RTF at all (they do not begin with "{\rtf" after
// optional white space). Damaged RTF yields the text that can be read.
// Footnotes and endnotes keep their number in the body and follow the body, one paragraph
// each.
std::optional<QString> rtfToPlainText(QByteArrayView bytes);

// The two parts rtfToPlainText joins: the body, and the text of the footnotes and endnotes
// (each ending in CR LF), in the order they occur.
struct RtfText {
    QString body;
    QString notes;
};
std::optional<RtfText> readRtf(QByteArrayView bytes);
