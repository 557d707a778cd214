#include "platform/TextDecoding.h"

// Placeholder: UTF-8 only, until the full detection lands.
std::optional<QString> decodePlainBook(const QByteArray& bytes) { return QString::fromUtf8(bytes); }
