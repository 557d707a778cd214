#pragma once
// What the bytes of a text file say about their encoding before any guess: rules that the
// reader's own files and the book readers share.
#include <QByteArrayView>
#include <QStringConverter>
#include <optional>

// UTF-16 without a byte-order mark, told by its zero bytes: text in Latin letters has one in
// every other place. The sample is the start of the file.
std::optional<QStringConverter::Encoding> unmarkedUtf16Encoding(QByteArrayView sample);
