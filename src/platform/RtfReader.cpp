#include "platform/RtfReader.h"

// Placeholder until the RTF reader lands: every rich-text load fails.
std::optional<QString> rtfToPlainText(QByteArrayView) { return std::nullopt; }
