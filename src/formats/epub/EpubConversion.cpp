#include "formats/epub/EpubConversion.h"

#include "formats/ZipArchive.h"
#include "formats/epub/EpubNavigation.h"
#include "formats/epub/EpubPackage.h"
#include "formats/html/StyleSheet.h"
#include "formats/html/XhtmlText.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

using epub::encryptedFiles;
using epub::ManifestItem;
using epub::Package;
using epub::packagePath;
using epub::readPackage;

namespace {

QString directoryOf(const QString& name) {
    return name.left(name.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isXhtml(const ManifestItem& item) {
    const QString& type = item.mediaType;
    if (type == u"application/xhtml+xml" || type == u"text/html" || type == u"application/xml" ||
        type == u"text/xml" || type == u"text/x-oeb1-document")
        return true;
    if (!type.isEmpty()) return false;
    const QString href = item.href.toLower();
    return href.endsWith(QLatin1String(".xhtml")) || href.endsWith(QLatin1String(".html")) ||
           href.endsWith(QLatin1String(".htm")) || href.endsWith(QLatin1String(".xml"));
}

// An href that is empty, blank or only a place within a document names no file at all.
bool namesNoFile(const QString& href) {
    const qsizetype hash = href.indexOf(QLatin1Char('#'));
    return QStringView(href).left(hash < 0 ? href.size() : hash).trimmed().isEmpty();
}

// How many lines at the top of the book's text are looked at for its title and authors: a
// title page's worth.
constexpr int TitlePageLines = 10;

// The words of a text, to compare a title or a name with the lines of a page: its runs of
// letters and digits, case-folded, so that case, white space and punctuation do not count.
QStringList wordsOf(QStringView text) {
    QStringList words;
    QString word;
    const QString normal = text.toString().normalized(QString::NormalizationForm_KC);
    for (const QChar c : normal) {
        if (c.isLetterOrNumber() || c.isMark()) {
            word += c;
        } else if (!word.isEmpty()) {
            words.append(word.toCaseFolded());
            word.clear();
        }
    }
    if (!word.isEmpty()) words.append(word.toCaseFolded());
    return words;
}

// Whether the first lines of the book's first page of text (empty lines not counted) hold
// the title, as whole lines, and the name of every author.
bool firstPageHolds(QStringView page, const QString& title, const QStringList& authors) {
    std::vector<QStringList> lines;
    for (qsizetype from = 0; from < page.size() && lines.size() < TitlePageLines;) {
        qsizetype end = page.indexOf(u"\r\n", from);
        if (end < 0) end = page.size();
        QStringList words = wordsOf(page.mid(from, end - from));
        if (!words.isEmpty()) lines.push_back(std::move(words));
        from = end + 2;
    }
    if (!title.isEmpty()) {
        const QStringList titleWords = wordsOf(title);
        bool found = false;
        for (size_t first = 0; first < lines.size() && !found; ++first) {
            QStringList run;
            for (size_t last = first; last < lines.size() && run.size() < titleWords.size();
                 ++last) {
                run += lines[last];
                found = run == titleWords;
            }
        }
        if (!found) return false;
    }
    QStringList all;
    for (const QStringList& line : lines)
        all += line;
    return std::all_of(authors.begin(), authors.end(), [&all](const QString& author) {
        const QStringList name = wordsOf(author);
        return !name.isEmpty() &&
               std::search(all.begin(), all.end(), name.begin(), name.end()) != all.end();
    });
}

// The pictures the documents showed, read from the archive, with the package's cover as the
// first: the first picture of the book when that is the cover, else a picture put before the
// text. A picture that is missing, encrypted, outside the book or no picture is left out.
std::vector<BookPicture> readPictures(ZipArchive& archive, const Package& package,
                                      const QString& base, const QSet<QString>& encrypted,
                                      const std::vector<TextSink::PictureRef>& refs,
                                      const std::vector<QString>& names, qsizetype textLength) {
    PictureCollector pictures;
    QHash<QString, QByteArray> read; // each file read once, however often it is shown
    const auto bytesOf = [&](const QString& name) -> std::optional<QByteArray> {
        if (name.isEmpty() || encrypted.contains(name.toLower()) || archive.locate(name) < 0)
            return std::nullopt;
        if (const auto it = read.constFind(name); it != read.constEnd()) return it.value();
        std::optional<QByteArray> bytes = archive.read(name, MaxBookPictureBytes + 1);
        if (bytes) read.insert(name, *bytes);
        return bytes;
    };
    QString cover;
    if (const auto item = package.manifest.constFind(package.cover);
        !package.cover.isEmpty() && item != package.manifest.constEnd())
        cover = resolveArchiveName(base, item->href).value_or(QString());
    const bool coverShown = !cover.isEmpty() && !names.empty() && names[0] == cover;
    if (!cover.isEmpty() && !coverShown) {
        if (const std::optional<QByteArray> bytes = bytesOf(cover)) pictures.add(0, *bytes, {}, true);
    }
    for (size_t i = 0; i < refs.size() && i < names.size(); ++i) {
        const std::optional<QByteArray> bytes = bytesOf(names[i]);
        if (!bytes) continue;
        const qsizetype at = refs[i].at < 0 ? textLength : refs[i].at;
        pictures.add(at, *bytes, refs[i].alt, i == 0 && coverShown);
    }
    return validPictures(pictures.take(), textLength);
}

ConvertedBook convert(ZipArchive& archive) {
    ConvertedBook result;
    const auto fail = [](const QString& reason) { return ConvertedBook::failed(reason); };
    const std::optional<QString> opfName = packagePath(archive);
    if (!opfName) return fail(archive.reason());
    if (archive.locate(*opfName) < 0)
        return fail(QStringLiteral("its package document ") + *opfName +
                    QStringLiteral(" is missing"));
    const std::optional<Package> package = readPackage(archive, *opfName);
    if (!package) return fail(archive.reason());
    if (package->linear.empty() && package->nonLinear.empty())
        return fail(QStringLiteral("its spine lists no documents to read"));
    const QSet<QString> encrypted = encryptedFiles(archive);
    const QString base = directoryOf(*opfName);

    // The book's own style sheets, in the order of their names, read once for every document.
    StyleSheet sheet;
    std::vector<QString> sheets;
    for (const ManifestItem& item : package->manifest)
        if (item.mediaType == u"text/css") sheets.push_back(item.href);
    std::sort(sheets.begin(), sheets.end());
    qint64 sheetChars = 0;
    for (const QString& href : sheets) {
        const std::optional<QString> name = resolveArchiveName(base, href);
        if (!name || encrypted.contains(name->toLower()) || archive.locate(*name) < 0) continue;
        const qint64 left = StyleSheet::MaxChars - sheetChars;
        if (left <= 0) break;
        // A sheet that cannot be read costs the book its look, not its text.
        if (const std::optional<QByteArray> css = archive.read(*name, left)) {
            const QString text = QString::fromUtf8(*css);
            sheetChars += text.size();
            sheet.add(text);
        }
    }

    TextSink sink;
    result.title = package->title;
    result.authors = package->authors;
    result.language = languageTag(package->language);
    qsizetype firstPageEnd = -1; // where the first document that gives text ends

    // Where each document's text and each element with an id begin: "name#" and "name#id".
    // A document that gives no text (a title page that is only a picture) and an id that no
    // text follows in its document wait for the next text, and begin where it begins.
    QHash<QString, qsizetype> places;
    std::vector<std::pair<QString, size_t>> waiting; // the key and its anchor in the sink
    const auto placeWaiting = [&] {
        std::erase_if(waiting, [&](const std::pair<QString, size_t>& w) {
            const qsizetype place = sink.anchors()[w.second].second;
            if (place < 0) return false;
            if (!places.contains(w.first)) places.insert(w.first, place);
            return true;
        });
    };
    std::vector<QString> pictureNames; // the archive name of each picture of the sink, or empty
    std::vector<QString> order = package->linear;
    order.insert(order.end(), package->nonLinear.begin(), package->nonLinear.end());
    for (const QString& idref : order) {
        const auto found = package->manifest.constFind(idref);
        if (found == package->manifest.constEnd())
            return fail(QStringLiteral("its spine names the document \"") + idref +
                        QStringLiteral("\", which the package does not list"));
        // An item that is no XHTML may name one that is to read in its place.
        const ManifestItem* item = &found.value();
        for (int hops = 0; !isXhtml(*item) && !item->fallback.isEmpty() && hops < 8; ++hops) {
            const auto next = package->manifest.constFind(item->fallback);
            if (next == package->manifest.constEnd()) break;
            item = &next.value();
        }
        if (!isXhtml(*item)) continue; // an image or other page without text
        if (namesNoFile(item->href))
            return fail(QStringLiteral("its spine names the document \"") + idref +
                        QStringLiteral("\", whose file name in the package is empty"));
        const std::optional<QString> name = resolveArchiveName(base, item->href);
        if (!name)
            return fail(QStringLiteral("its spine names the file ") + item->href +
                        QStringLiteral(", which lies outside the book"));
        if (encrypted.contains(name->toLower())) return fail(EncryptedReason);
        if (archive.locate(*name) < 0)
            return fail(QStringLiteral("the file ") + *name +
                        QStringLiteral(" that its spine names is missing"));
        const std::optional<QByteArray> document = archive.read(*name);
        if (!document) return fail(archive.reason());
        sink.blockBreak(2);
        const size_t firstAnchor = sink.anchors().size();
        sink.anchor(QString()); // the document's start
        const size_t firstPicture = sink.pictures().size();
        if (!AppendXhtmlText(*document, sink, &sheet)) ++result.notWellFormed;
        for (size_t p = firstPicture; p < sink.pictures().size(); ++p)
            pictureNames.push_back(
                resolveArchiveName(directoryOf(*name), sink.pictures()[p].source).value_or(QString()));
        for (size_t a = firstAnchor; a < sink.anchors().size(); ++a)
            waiting.emplace_back(*name + QLatin1Char('#') + sink.anchors()[a].first, a);
        placeWaiting();
        ++result.documents;
        if (firstPageEnd < 0 && !sink.isEmpty()) {
            sink.blockBreak(2); // its last word is settled: its text stays as it is
            firstPageEnd = sink.mark().size;
        }
    }
    if (sink.isEmpty()) return fail(QStringLiteral("it holds no text"));
    placeWaiting();
    const std::vector<TextSink::PictureRef> pictureRefs = sink.pictures();
    result.text = sink.take(&result.look);
    // A target that no text follows (a picture at the very end) stands at the end.
    for (const auto& [key, a] : waiting)
        if (!places.contains(key)) places.insert(key, result.text.size());

    // The title and the authors on lines of their own, then an empty line, unless the book
    // begins with them.
    TextSink head;
    if (!result.title.isEmpty()) {
        head.text(result.title);
        head.blockBreak(1);
    }
    head.text(result.author());
    qsizetype shift = 0; // the lines put before the text
    if (!head.isEmpty() && !firstPageHolds(QStringView(result.text).left(firstPageEnd),
                                           result.title, package->authors)) {
        const QString lines = head.take() + QLatin1String("\r\n");
        shift = lines.size();
        result.text.prepend(lines);
        shiftLook(result.look, shift);
    }
    result.pictures = readPictures(archive, *package, base, encrypted, pictureRefs, pictureNames,
                                   result.text.size() - shift);
    shiftPictures(result.pictures, shift);

    // The book's own contents, each entry where its target's text begins.
    for (const epub::NavEntry& e : epub::readNavigation(archive, *opfName)) {
        const QString document = e.document + QLatin1Char('#');
        const auto at = places.constFind(document + e.fragment);
        const auto start = places.constFind(document);
        if (at != places.constEnd())
            result.contents.push_back({e.level, e.label, at.value() + shift});
        else if (start != places.constEnd())
            result.contents.push_back({e.level, e.label, start.value() + shift});
    }
    return result;
}

} // namespace

ConvertedBook ConvertFromEpub(const QByteArray& bytes, qint64 maxUnpackedBytes) {
    ZipArchive archive(maxUnpackedBytes);
    if (!archive.openData(bytes)) return ConvertedBook::failed(archive.reason());
    return convert(archive);
}
