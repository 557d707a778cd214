#pragma once
#include <QByteArrayView>
#include <QString>
#include <optional>

// The plain text of an RTF document: the body text with paragraph breaks as CR LF.
// Returns nothing when the bytes are not RTF at all (they do not begin with "{\rtf" after
// optional white space). Damaged RTF yields the text that can be read.
std::optional<QString> rtfToPlainText(QByteArrayView bytes);
