#include "formats/epub/EpubConversion.h"

#include "formats/html/HtmlEntities.h"
#include "formats/html/XhtmlText.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>
#include <optional>
#include <vector>
#include <zip.h>

namespace {

QString fromLocal(const char* s) {
    return QString::fromLocal8Bit(s);
}

// Why an archive could not be opened, from libzip's error code.
QString openFailure(int code) {
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("it is not a ZIP archive, which every EPUB book is");
    case ZIP_ER_INCONS:
        return QStringLiteral("it is a damaged ZIP archive (its table of contents does not "
                              "match its contents)");
    case ZIP_ER_MEMORY:
        return QStringLiteral("there is not enough memory to read it");
    default: {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        QString why = QStringLiteral("it cannot be read as a ZIP archive (") +
                            fromLocal(zip_error_strerror(&error)) + QStringLiteral(")");
        zip_error_fini(&error);
        return why;
    }
    }
}

const QString EncryptedReason =
    QStringLiteral("it is locked against copying (DRM): its text is encrypted");

// The archive, read through libzip, with the count of the bytes unpacked so far.
class Archive {
  public:
    explicit Archive(qint64 limit) : limit_(limit) {}
    ~Archive() {
        if (zip_) zip_discard(zip_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool openFile(const QString& path) {
        int code = 0;
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (!zip_) reason_ = openFailure(code);
        return zip_ != nullptr;
    }

    bool openData(const QByteArray& bytes) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(
            bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
        if (source) {
            zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (!zip_) zip_source_free(source);
        }
        if (!zip_) reason_ = openFailure(zip_error_code_zip(&error));
        zip_error_fini(&error);
        return zip_ != nullptr;
    }

    // The index of the entry of that name (letter case counts unless no entry matches
    // with it), or -1.
    zip_int64_t locate(const QString& name) const {
        const QByteArray utf8 = name.toUtf8();
        zip_int64_t index = zip_name_locate(zip_, utf8.constData(), 0);
        if (index < 0) index = zip_name_locate(zip_, utf8.constData(), ZIP_FL_NOCASE);
        return index;
    }

    // The unpacked bytes of the entry of that name, or nothing with the reason set.
    std::optional<QByteArray> read(const QString& name) {
        const zip_int64_t index = locate(name);
        if (index < 0) {
            reason_ = QStringLiteral("the file ") + name + QStringLiteral(" is missing from it");
            return std::nullopt;
        }
        zip_stat_t stat;
        if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
            (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            reason_ = EncryptedReason;
            return std::nullopt;
        }
        zip_file_t* file = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
        if (!file) {
            const int code = zip_error_code_zip(zip_get_error(zip_));
            if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
                reason_ = EncryptedReason;
            else
                reason_ = QStringLiteral("its file ") + name +
                          QStringLiteral(" cannot be unpacked (") + fromLocal(zip_strerror(zip_)) +
                          QStringLiteral(")");
            return std::nullopt;
        }
        QByteArray bytes;
        char buffer[1 << 16];
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) {
                reason_ = QStringLiteral("its file ") + name + QStringLiteral(" is damaged (") +
                          fromLocal(zip_file_strerror(file)) + QStringLiteral(")");
                zip_fclose(file);
                return std::nullopt;
            }
            if (n == 0) break;
            unpacked_ += n;
            if (unpacked_ > limit_) {
                reason_ = QStringLiteral("it unpacks to more than ") +
                          QString::number(limit_ >> 20) +
                          QStringLiteral(" MB, which no book needs: it may be a zip bomb");
                zip_fclose(file);
                return std::nullopt;
            }
            bytes.append(buffer, static_cast<qsizetype>(n));
        }
        zip_fclose(file);
        return bytes;
    }

    const QString& reason() const { return reason_; }
    void setReason(const QString& reason) { reason_ = reason; }

  private:
    zip_t* zip_ = nullptr;
    qint64 limit_;
    qint64 unpacked_ = 0;
    QString reason_;
};

// The archive name a reference in the book stands for, taken relative to the directory
// `base` (empty, or ending in "/"). Nothing when the reference leaves the archive: an
// absolute path, a URL of another scheme, or ".." past the root.
std::optional<QString> resolve(const QString& base, const QString& reference) {
    QString ref = reference.trimmed();
    const qsizetype hash = ref.indexOf(QLatin1Char('#'));
    if (hash >= 0) ref.truncate(hash);
    ref = QUrl::fromPercentEncoding(ref.toUtf8());
    ref.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (ref.isEmpty() || ref.startsWith(QLatin1Char('/'))) return std::nullopt;
    const qsizetype colon = ref.indexOf(QLatin1Char(':'));
    const qsizetype slash = ref.indexOf(QLatin1Char('/'));
    if (colon >= 0 && (slash < 0 || colon < slash))
        return std::nullopt; // a scheme ("http:", "file:") or a drive ("C:")
    QStringList parts;
    for (const QString& part : (base + ref).split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            if (parts.isEmpty()) return std::nullopt;
            parts.removeLast();
        } else {
            parts.append(part);
        }
    }
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(QLatin1Char('/'));
}

QString directoryOf(const QString& name) {
    return name.left(name.lastIndexOf(QLatin1Char('/')) + 1);
}

QString xmlFailure(const QString& what, const QXmlStreamReader& xml) {
    return what + QStringLiteral(" is damaged (line ") + QString::number(xml.lineNumber()) +
           QStringLiteral(": ") + xml.errorString() + QStringLiteral(")");
}

// The package document named by META-INF/container.xml, or nothing with the reason set.
std::optional<QString> packagePath(Archive& archive) {
    const QString containerName = QStringLiteral("META-INF/container.xml");
    if (archive.locate(containerName) < 0) {
        archive.setReason(
            QStringLiteral("it has no META-INF/container.xml, so it is not an EPUB book"));
        return std::nullopt;
    }
    const std::optional<QByteArray> container = archive.read(containerName);
    if (!container) return std::nullopt;
    QXmlStreamReader xml(*container);
    QString first, package;
    while (!xml.atEnd() && package.isEmpty()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"rootfile") continue;
        const QString path = xml.attributes().value(QStringLiteral("full-path")).toString();
        if (path.isEmpty()) continue;
        if (first.isEmpty()) first = path;
        if (xml.attributes().value(QStringLiteral("media-type")) ==
            u"application/oebps-package+xml")
            package = path;
    }
    if (package.isEmpty()) package = first;
    if (package.isEmpty()) {
        archive.setReason(xml.hasError() ? xmlFailure(containerName, xml)
                                         : QStringLiteral("its META-INF/container.xml names no "
                                                          "package document"));
        return std::nullopt;
    }
    std::optional<QString> resolved = resolve(QString(), package);
    if (!resolved)
        archive.setReason(QStringLiteral("its package document ") + package +
                          QStringLiteral(" lies outside the book"));
    return resolved;
}

struct ManifestItem {
    QString href;
    QString mediaType;
    QString fallback;
};

struct Package {
    QString title;
    QStringList authors;
    QHash<QString, ManifestItem> manifest;
    std::vector<QString> linear, nonLinear; // idrefs of the spine, in order
};

// Reads the package document: metadata, manifest and spine.
std::optional<Package> readPackage(Archive& archive, const QString& name) {
    const std::optional<QByteArray> bytes = archive.read(name);
    if (!bytes) return std::nullopt;
    QXmlStreamReader xml(*bytes);
    HtmlEntityResolver resolver;
    xml.setEntityResolver(&resolver);
    Package package;
    struct Creator {
        QString id, name, role;
    };
    std::vector<Creator> creators;
    QHash<QString, QString> roles; // creator id -> role given by a <meta refines>
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QStringView element = xml.name();
        const QXmlStreamAttributes a = xml.attributes();
        if (element == u"title" && package.title.isEmpty()) {
            package.title =
                xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        } else if (element == u"creator") {
            Creator c;
            c.id = a.value(QStringLiteral("id")).toString();
            for (const QXmlStreamAttribute& attribute : a)
                if (attribute.name() == u"role") c.role = attribute.value().toString();
            c.name = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            if (!c.name.isEmpty()) creators.push_back(c);
        } else if (element == u"meta" && a.value(QStringLiteral("property")) == u"role") {
            const QString refines = a.value(QStringLiteral("refines")).toString();
            const QString role =
                xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            if (refines.startsWith(QLatin1Char('#'))) roles.insert(refines.mid(1), role);
        } else if (element == u"item") {
            const QString id = a.value(QStringLiteral("id")).toString();
            if (!id.isEmpty() && !package.manifest.contains(id))
                package.manifest.insert(
                    id, {a.value(QStringLiteral("href")).toString(),
                         a.value(QStringLiteral("media-type")).toString().trimmed().toLower(),
                         a.value(QStringLiteral("fallback")).toString()});
        } else if (element == u"itemref") {
            const QString idref = a.value(QStringLiteral("idref")).toString();
            if (a.value(QStringLiteral("linear")).trimmed() == u"no")
                package.nonLinear.push_back(idref);
            else
                package.linear.push_back(idref);
        }
    }
    if (xml.hasError()) {
        archive.setReason(xmlFailure(QStringLiteral("its package document ") + name, xml));
        return std::nullopt;
    }
    // Authors: creators without a role or with the role "aut"; illustrators, editors and
    // translators are left out.
    for (const Creator& c : creators) {
        const QString role = c.role.isEmpty() ? roles.value(c.id) : c.role;
        if (role.isEmpty() || role.compare(QLatin1String("aut"), Qt::CaseInsensitive) == 0)
            package.authors.append(c.name);
    }
    return package;
}

// The archive names of the files that META-INF/encryption.xml lists as encrypted, font
// obfuscation left aside (it hides embedded fonts, not the text).
QSet<QString> encryptedFiles(Archive& archive) {
    QSet<QString> names;
    const QString listName = QStringLiteral("META-INF/encryption.xml");
    if (archive.locate(listName) < 0) return names;
    const std::optional<QByteArray> bytes = archive.read(listName);
    if (!bytes) return names;
    QXmlStreamReader xml(*bytes);
    QString algorithm;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"EncryptedData") algorithm.clear();
        if (xml.name() == u"EncryptionMethod")
            algorithm = xml.attributes().value(QStringLiteral("Algorithm")).toString();
        if (xml.name() == u"CipherReference") {
            const bool fontObfuscation = algorithm == u"http://www.idpf.org/2008/embedding" ||
                                         algorithm == u"http://ns.adobe.com/pdf/enc#RC";
            const std::optional<QString> name =
                resolve(QString(), xml.attributes().value(QStringLiteral("URI")).toString());
            if (name && !fontObfuscation) names.insert(name->toLower());
        }
    }
    return names;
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

EpubText convert(Archive& archive) {
    EpubText result;
    const auto fail = [&result](const QString& reason) {
        result.error = reason;
        return result;
    };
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

    TextSink sink;
    result.title = package->title;
    result.author = package->authors.join(QStringLiteral(", "));
    if (!result.title.isEmpty()) {
        sink.text(result.title);
        sink.blockBreak(1);
    }
    sink.text(result.author);
    sink.blockBreak(2);
    const TextSink::Mark beforeBody = sink.mark();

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
        const std::optional<QString> name = resolve(base, item->href);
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
        if (!AppendXhtmlText(*document, sink)) ++result.notWellFormed;
        ++result.documents;
    }
    const TextSink::Mark afterBody = sink.mark();
    if (afterBody.size == beforeBody.size) return fail(QStringLiteral("it holds no text"));
    result.text = sink.take();
    result.ok = true;
    return result;
}

} // namespace

EpubText ConvertEpubFile(const QString& path, qint64 maxUnpackedBytes) {
    EpubText result;
    // A regular file only: a pipe would block the reader, a device never end.
    QFile probe;
    QString why;
    const ReadStatus status = openRegularFile(probe, path, &why);
    if (status != ReadStatus::Ok) {
        result.error = readFailureReason(path, status, why);
        return result;
    }
    probe.close();
    Archive archive(maxUnpackedBytes);
    if (!archive.openFile(path)) {
        result.error = archive.reason();
        return result;
    }
    return convert(archive);
}

EpubText ConvertEpubData(const QByteArray& bytes, qint64 maxUnpackedBytes) {
    Archive archive(maxUnpackedBytes);
    if (!archive.openData(bytes)) {
        EpubText result;
        result.error = archive.reason();
        return result;
    }
    return convert(archive);
}

QString EpubFailureMessage(const QString& book, const QString& reason) {
    return QStringLiteral("The EPUB book ") + book + QStringLiteral(" cannot be opened: ") +
           reason + QStringLiteral(".");
}

ConversionResult ConvertFromEpub(const QString& OldFileName, const QString& NewFileName) {
    ConversionResult result;
    const EpubText book = ConvertEpubFile(OldFileName);
    if (!book.ok) {
        result.error = book.error;
        return result;
    }
    result.linesRead = result.linesWritten =
        static_cast<int>(book.text.count(QLatin1String("\r\n")));
    const WriteFailure failed = ReplaceFileContents(NewFileName, book.text.toUtf8());
    result.written = failed.error.isEmpty();
    result.error = failed.message();
    return result;
}
