#include "formats/mobi/MobiConversion.h"

#include "formats/epub/EpubNavigation.h"
#include "formats/html/StyleSheet.h"
#include "formats/html/TextSink.h"
#include "formats/html/XhtmlText.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mobi.h>

namespace {

const QString LockedReason =
    QStringLiteral("it is locked against copying (DRM): its text is encrypted");

// libmobi's reasons, in plain words.
QString reasonOf(MOBI_RET code) {
    switch (code) {
    case MOBI_FILE_ENCRYPTED:
    case MOBI_DRM_PIDINV:
    case MOBI_DRM_KEYNOTFOUND:
    case MOBI_DRM_UNSUPPORTED:
    case MOBI_DRM_EXPIRED:
        return LockedReason;
    case MOBI_FILE_UNSUPPORTED:
        return QStringLiteral("it is not a Kindle book");
    case MOBI_MALLOC_FAILED:
        return QStringLiteral("there is not enough memory to read it");
    case MOBI_DATA_CORRUPT:
    case MOBI_BUFFER_END:
    default:
        return QStringLiteral("its records are damaged or it is not a Kindle book");
    }
}

// libmobi takes the text length a book's first record states (and the KF8 part's, in a book
// that holds both) and allocates that much before it reads a byte of text: a damaged or
// hostile header asks for gigabytes. A record whose stated text could not come out of a file
// this size (no compression of books gets near 64 to 1) is refused before libmobi sees it, and
// so is a record table whose records do not follow one another within the file.
bool plausibleTextLengths(const QByteArray& bytes) {
    const auto u16 = [&](qsizetype at) {
        return static_cast<quint32>(static_cast<quint8>(bytes[at]) << 8 |
                                    static_cast<quint8>(bytes[at + 1]));
    };
    const auto u32 = [&](qsizetype at) { return u16(at) << 16 | u16(at + 2); };
    constexpr qsizetype PdbHeader = 78;
    if (bytes.size() < PdbHeader) return true; // libmobi refuses it itself
    const qint64 most =
        std::min<qint64>(qint64(1) << 30, std::max<qint64>(qint64(1) << 20, bytes.size() * 64));
    const quint32 records = u16(76);
    // libmobi takes each record to run up to the next one's offset (the last one up to the
    // end of the file) and allocates that much: offsets that run backwards, or past the end,
    // make a size of nearly 4 GB. The table must fit in the file and its offsets ascend
    // within it.
    // (Only for a Palm database of a Kindle or PalmDOC book: anything else libmobi refuses.)
    const QByteArray kind = bytes.mid(60, 8);
    if (kind != "BOOKMOBI" && kind != "TEXtREAd") return true;
    const qint64 tableEnd = PdbHeader + 8 * qint64(records);
    if (tableEnd > bytes.size()) return false;
    qint64 previous = tableEnd;
    for (quint32 i = 0; i < records; ++i) {
        const qint64 offset = u32(PdbHeader + 8 * static_cast<qsizetype>(i));
        if (offset < previous || offset > bytes.size()) return false;
        previous = offset;
    }
    for (quint32 i = 0; i < records; ++i) {
        const qsizetype entry = PdbHeader + 8 * static_cast<qsizetype>(i);
        if (entry + 4 > bytes.size()) break;
        const qint64 offset = u32(entry);
        // A record that starts with a text header: the PalmDOC fields, then "MOBI".
        if (offset + 24 > bytes.size() || bytes.mid(offset + 16, 4) != "MOBI") continue;
        if (static_cast<qint64>(u32(offset + 4)) > most) return false;
    }
    return true;
}

struct FreeMobi {
    void operator()(MOBIData* m) const { mobi_free(m); }
};
struct FreeRawml {
    void operator()(MOBIRawml* r) const { mobi_free_rawml(r); }
};
struct CloseFile {
    void operator()(FILE* f) const { std::fclose(f); }
};

// A text libmobi hands over in memory of its own.
QString takeText(char* text) {
    QString result = text ? QString::fromUtf8(text).simplified() : QString();
    std::free(text); // NOLINT(cppcoreguidelines-no-malloc): libmobi's memory
    return result;
}

} // namespace

namespace {

// The bytes of the resource of that uid, when libmobi holds it.
std::optional<QByteArray> resourceBytes(const MOBIRawml* rawml, size_t uid) {
    const MOBIPart* part = mobi_get_resource_by_uid(rawml, uid);
    if (!part || !part->data || part->size == 0 || part->size > size_t(MaxBookPictureBytes))
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(part->data),
                      static_cast<qsizetype>(part->size));
}

// The pictures the documents show, the cover that the book's header names first.
std::vector<BookPicture> picturesOf(const MOBIData* m, const MOBIRawml* rawml,
                                    const std::vector<TextSink::PictureRef>& refs,
                                    qsizetype textLength) {
    static const QRegularExpression resource(QStringLiteral("^resource0*([0-9]{1,9})\\.[a-z]+$"));
    PictureCollector pictures;
    if (const MOBIExthHeader* cover = mobi_get_exthrecord_by_tag(m, EXTH_COVEROFFSET);
        cover && cover->data && cover->size > 0) {
        const uint32_t offset = mobi_decode_exthvalue(static_cast<const unsigned char*>(cover->data),
                                                      cover->size);
        if (const std::optional<QByteArray> bytes = resourceBytes(rawml, offset))
            pictures.add(0, *bytes, {}, true);
    }
    for (const TextSink::PictureRef& ref : refs) {
        const QRegularExpressionMatch match =
            resource.match(ref.source.section(QLatin1Char('/'), -1).toLower());
        if (!match.hasMatch()) continue;
        const std::optional<QByteArray> bytes = resourceBytes(rawml, match.captured(1).toULong());
        if (bytes) pictures.add(ref.at < 0 ? textLength : ref.at, *bytes, ref.alt);
    }
    return validPictures(pictures.take(), textLength);
}

} // namespace

ConvertedBook ConvertFromMobi(const QByteArray& bytes) {
    if (bytes.isEmpty()) return ConvertedBook::failed(QStringLiteral("the file is empty"));
    if (!plausibleTextLengths(bytes)) return ConvertedBook::failed(reasonOf(MOBI_DATA_CORRUPT));
    const std::unique_ptr<MOBIData, FreeMobi> m(mobi_init());
    if (!m) return ConvertedBook::failed(reasonOf(MOBI_MALLOC_FAILED));
    {
        // libmobi reads from a FILE; the bytes are only read through it.
        const std::unique_ptr<FILE, CloseFile> file(fmemopen(
            const_cast<char*>(bytes.constData()), static_cast<size_t>(bytes.size()), "rb"));
        if (!file) return ConvertedBook::failed(reasonOf(MOBI_MALLOC_FAILED));
        const MOBI_RET loaded = mobi_load_file(m.get(), file.get());
        if (loaded != MOBI_SUCCESS) return ConvertedBook::failed(reasonOf(loaded));
    }
    if (mobi_is_encrypted(m.get())) return ConvertedBook::failed(LockedReason);
    const std::unique_ptr<MOBIRawml, FreeRawml> rawml(mobi_init_rawml(m.get()));
    if (!rawml) return ConvertedBook::failed(reasonOf(MOBI_MALLOC_FAILED));
    const MOBI_RET parsed = mobi_parse_rawml(rawml.get(), m.get());
    if (parsed != MOBI_SUCCESS) return ConvertedBook::failed(reasonOf(parsed));
    ConvertedBook result;
    // A KF8 book's own style sheets, read once for all its documents.
    StyleSheet sheet;
    for (const MOBIPart* part = rawml->flow; part; part = part->next)
        if (part->type == T_CSS && part->data)
            sheet.add(QString::fromUtf8(reinterpret_cast<const char*>(part->data),
                                        static_cast<qsizetype>(part->size)));
    TextSink sink;
    // libmobi names the documents it rebuilds "partNNNNN.html" and points the table of
    // contents it rebuilds (an NCX, from the book's own index) at them: at the start of a
    // document, or at an element's id. Where each begins in the text: "name#" and "name#id".
    std::vector<std::pair<QString, size_t>> targets; // the key and its anchor in the sink
    // The pictures of its documents: libmobi names them "resourceNNNNN.jpg" by the uid of the
    // resource that holds them.
    for (const MOBIPart* part = rawml->markup; part; part = part->next) {
        if (part->type != T_HTML || !part->data) continue;
        sink.blockBreak(2);
        ++result.documents;
        const QString name = QStringLiteral("part%1.html")
                                 .arg(static_cast<qulonglong>(part->uid), 5, 10, QLatin1Char('0'));
        const size_t firstAnchor = sink.anchors().size();
        sink.anchor(QString()); // the document's start
        if (!AppendXhtmlText(QByteArray(reinterpret_cast<const char*>(part->data),
                                        static_cast<qsizetype>(part->size)),
                             sink, &sheet))
            ++result.notWellFormed;
        for (size_t a = firstAnchor; a < sink.anchors().size(); ++a)
            targets.emplace_back(name + QLatin1Char('#') + sink.anchors()[a].first, a);
    }
    // The first element of a name counts; a target no text follows stands at the end.
    QHash<QString, qsizetype> places;
    for (const auto& [key, a] : targets)
        if (!places.contains(key)) places.insert(key, sink.anchors()[a].second);
    const std::vector<TextSink::PictureRef> pictureRefs = sink.pictures();
    result.text = sink.take(&result.look);
    if (result.text.trimmed().isEmpty()) {
        return ConvertedBook::failed(QStringLiteral("it holds no text"));
    }
    for (qsizetype& place : places)
        if (place < 0) place = result.text.size();
    result.pictures = picturesOf(m.get(), rawml.get(), pictureRefs, result.text.size());
    for (const MOBIPart* part = rawml->resources; part; part = part->next) {
        if (part->type != T_NCX || !part->data) continue;
        const QByteArray ncx(reinterpret_cast<const char*>(part->data),
                             static_cast<qsizetype>(part->size));
        for (const epub::NavEntry& e : epub::readNcx(QStringLiteral("toc.ncx"), ncx)) {
            const QString document = e.document + QLatin1Char('#');
            auto at = places.constFind(document + e.fragment);
            if (at == places.constEnd()) at = places.constFind(document);
            if (at != places.constEnd()) result.contents.push_back({e.level, e.label, at.value()});
        }
        break;
    }
    result.title = takeText(mobi_meta_get_title(m.get()));
    const QString author = takeText(mobi_meta_get_author(m.get()));
    if (!author.isEmpty()) result.authors << author;
    // Its language (EXTH 524), else the locale its header gives.
    result.language = languageTag(takeText(mobi_meta_get_language(m.get())));
    return result;
}
