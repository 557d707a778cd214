// Fuzz target of the highlights file (Folvane.highlights): any bytes, read as the file is,
// give highlights without a crash; written back as lines they read back the same; and placed
// in a text, every highlight found stands inside it, holding its passage.
#include "highlights/Highlights.h"
#include "platform/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> text = decodeTextFile(bytes);
    if (!text) return 0;
    HighlightStore store;
    store.parse(splitTextLines(*text));
    const QStringList lines = store.lines();
    HighlightStore again;
    again.parse(lines);
    if (again.lines() != lines) std::abort();
    // The book's text: the file's own text, so that some passages stand in it.
    const QString book = QStringLiteral("/b.txt");
    std::vector<Highlight> highlights = again.of(book);
    placeHighlights(highlights, *text);
    for (const Highlight& h : highlights)
        if (!h.lost && (h.start < 0 || h.end() > text->size() || !passageStandsAt(*text, h, h.start)))
            std::abort();
    return 0;
}
