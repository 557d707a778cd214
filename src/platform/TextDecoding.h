#pragma once
#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <optional>

// The characters of a book file loaded as plain text: a byte-order mark decides (UTF-8,
// UTF-16LE/BE); else valid UTF-8; else the guess of uchardet; else Windows-1252. Line
// breaks are kept as they are. Returns nothing for data that is not text (binary).
std::optional<QString> decodePlainBook(const QByteArray& bytes);

// UTF-16 without a byte-order mark, told by its zero bytes: text in Latin letters has one in
// every other place. The sample is the start of the file.
std::optional<QStringConverter::Encoding> unmarkedUtf16Encoding(QByteArrayView sample);
