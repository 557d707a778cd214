// Fuzz target of the notes and index-words sections of a per-book file (BKn.PRF): any lines
// give notes and words without a crash; notes that can be stored, saved with the summary,
// read back the same, and so do index words saved into the file.
#include "index/IndexEntries.h"
#include "platform/TextFile.h"
#include "shelf/PrefFiles.h"
#include "shelf/SummaryNotes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> decoded = decodeTextFile(bytes);
    if (!decoded) return 0;
    const QStringList lines = splitTextLines(*decoded);

    // The notes, saved as they were read.
    const BookSummary summary = summaryOfLines(lines);
    const BookEntry entry{QStringLiteral("/books/b.txt"), QStringLiteral("B"),
                          QStringLiteral("BK0.PRF")};
    if (unstorableNotesReason(summary.notes).isEmpty()) {
        SummaryEdit edit{summary.title,    summary.author, summary.fontName,
                         summary.fontSize, summary.notes,  false};
        const QStringList saved = summarySavedLines(lines, edit, entry);
        const BookSummary back = summaryOfLines(saved);
        check(back.notes == summary.notes);
        check(back.bookmark == summary.bookmark);
    }

    // The index words, and others saved in their place.
    const QStringList words = indexWordsOfLines(lines);
    for (const QString& w : words)
        check(!matchesMarker(w, IndexEndMarker));
    const QStringList others = {QStringLiteral("Natasha"), QStringLiteral("Pierre")};
    if (const std::optional<QStringList> with = withIndexWords(lines, others)) {
        check(indexWordsOfLines(*with) == others);
        check(summaryOfLines(*with).notes == summary.notes);
    } else {
        check(lines.size() < 2);
    }
    return 0;
}
