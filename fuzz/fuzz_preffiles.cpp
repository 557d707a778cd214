// Fuzz target of the preference file readers and rewrites: any bytes, taken as Book.prf or
// as a per-book file, are read without a crash, and every rewrite keeps what it must keep:
// the reading list, the font lines and the bookmark read back as written, no line is lost.
#include "platform/TextFile.h"
#include "shelf/PrefFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool sameEntries(const std::vector<BookEntry>& a, const std::vector<BookEntry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].BookPath != b[i].BookPath || a[i].BookPrefName != b[i].BookPrefName ||
            a[i].BookTitle != b[i].BookTitle)
            return false;
    return true;
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(f.write(bytes) == bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    const QString prog = dir.path() + QStringLiteral("/");
    const QString pref = prog + QStringLiteral("Book.prf");
    const QString temp = prog + QStringLiteral("temp.tmp");
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> text = decodeTextFile(bytes);
    put(pref, bytes);
    if (!text) {
        // No text: every reader refuses it and no writer touches it.
        const BookEntry entry{QStringLiteral("/b.txt"), QStringLiteral("B"),
                              QStringLiteral("BK0.PRF")};
        const BookListLoad load = LoadBookList(pref, temp);
        check(load.unreadable && load.entries.empty());
        check(!InsertBookEntry(pref, temp, entry).isEmpty());
        check(!SaveBookList(pref, temp, {entry}).isEmpty());
        check(!ReplaceBookEntry(pref, temp, entry).isEmpty());
        check(!SaveFontLines(pref, temp, FontSetting{QStringLiteral("Fuzz Sans"), 9.5f}).isEmpty());
        check(!PlaceBookMark(pref, temp, 1).isEmpty());
        QFile f(pref);
        check(f.open(QIODevice::ReadOnly) && f.readAll() == bytes);
        return 0;
    }
    const QStringList original = splitTextLines(*text);

    // Book.prf: the list load, the insertion, the full rewrite, the replacement, the font save.
    const BookListLoad before = LoadBookList(pref, temp);
    ReadFontLines(pref);

    const BookEntry added{QStringLiteral("/books/new.txt"), QStringLiteral("New"),
                          QStringLiteral("BK9.PRF")};
    check(InsertBookEntry(pref, temp, added).isEmpty());
    std::vector<BookEntry> expected = before.entries;
    expected.push_back(added);
    check(sameEntries(LoadBookList(pref, temp).entries, expected));
    check(readLines(pref).lines.size() >= original.size() + 1);

    check(SaveBookList(pref, temp, expected).isEmpty());
    check(sameEntries(LoadBookList(pref, temp).entries, expected));

    BookEntry renamed = added;
    renamed.BookTitle = QStringLiteral("Renamed");
    bool found = false;
    check(ReplaceBookEntry(pref, temp, renamed, &found).isEmpty());
    std::vector<BookEntry> afterRename = LoadBookList(pref, temp).entries;
    check(found && afterRename.size() == expected.size());

    const FontSetting font{QStringLiteral("Fuzz Sans"), 9.5f};
    const qsizetype linesBeforeFont = readLines(pref).lines.size();
    check(SaveFontLines(pref, temp, font).isEmpty());
    const std::optional<FontSetting> back = ReadFontLines(pref);
    check(back && back->name == font.name && back->size == font.size);
    check(sameEntries(LoadBookList(pref, temp).entries, afterRename));
    check(readLines(pref).lines.size() >= linesBeforeFont);

    // The same bytes as a per-book file: the bookmark reader and placing.
    const QString perBook = prog + QStringLiteral("BK0.PRF");
    put(perBook, bytes);
    ReaderState state;
    state.ProgramDir = prog;
    state.Books = {
        BookEntry{QStringLiteral("/b.txt"), QStringLiteral("B"), QStringLiteral("BK0.PRF")}};
    const double mark = GetBookMark(state, 0);
    check(mark >= 0 && mark <= 2147483647.0);
    check(PlaceBookMark(perBook, temp, 4242).isEmpty());
    const QStringList placed = readLines(perBook).lines;
    check(placed.size() == original.size() || placed.size() == original.size() + 1);
    check(GetBookMark(state, 0) == 4242.0);
    return 0;
}
