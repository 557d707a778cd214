// Fuzz target of Find's folding and search. The first byte chooses the options and how long
// the query is; the rest, taken as UTF-16 (lone surrogates and all), is the query and then
// the book, cut into pages at each form feed. Any query and book give hits without a crash;
// the folded book leads back to the book's characters in order, and each hit lies within
// the book, after the one before, and folds to a text that holds the query.
#include "core/ReaderState.h"
#include "find/BookText.h"
#include "find/Folding.h"
#include "find/HitSearch.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    FindOptions options;
    options.matchCase = (data[0] & 1) != 0;
    options.matchAccents = (data[0] & 2) != 0;
    const qsizetype queryLength = (data[0] >> 2) % 24;
    const QString all(reinterpret_cast<const QChar*>(data + 1),
                      static_cast<qsizetype>((size - 1) / 2));
    const QString query = all.left(queryLength);
    const QString book = all.mid(queryLength);

    // The folded text and its way back.
    // Kept from run to run, as the window keeps them from book to book: each folder is made
    // with a table the size of the basic plane.
    static FoldedText folded;
    folded.clear();
    folded.append(QStringView(book).left(book.size() / 2));
    folded.append(QStringView(book).mid(book.size() / 2));
    check(folded.originalSize() == book.size());
    qsizetype last = 0;
    for (size_t i = 0; i < folded.folded().size(); ++i) {
        const qsizetype original = folded.originalAt(i);
        check(original >= last && original < book.size());
        check(folded.foldedAt(original) <= i);
        last = original;
    }

    // The search over the book's pages.
    ReaderState state;
    int number = 0;
    for (const QString& text : book.split(u'\f'))
        state.Pages.push_back(QStringLiteral("\r\n") + text + QStringLiteral("\r\n\r\n   ") +
                              QString::number(++number));
    state.PageCount = number;
    ++state.PagesGeneration;
    static BookText text;
    text.clear();
    while (text.catchUp(state, 4096).more) {
    }
    static HitSearch search;
    search.start(query, options);
    while (!search.caughtUp(text))
        search.searchMore(text, 4096, 1000);
    static CharFolder loose;
    const std::u16string needle = loose.foldText(query);
    const size_t first = needle.find_first_not_of(u' ');
    const std::u16string core =
        first == std::u16string::npos
            ? std::u16string()
            : needle.substr(first, needle.find_last_not_of(u' ') - first + 1);
    int end = 0;
    for (const Hit& hit : search.hits()) {
        check(hit.start >= end && hit.start < hit.end && hit.end <= text.text().size());
        check(loose.foldText(QStringView(text.text()).mid(hit.start, hit.end - hit.start))
                  .find(core) != std::u16string::npos);
        const HitContext context = contextOf(text.text(), hit);
        check(context.hitFrom >= 0 && context.hitLength >= 0 &&
              context.hitFrom + context.hitLength <= context.text.size());
        end = hit.end;
    }
    return 0;
}
