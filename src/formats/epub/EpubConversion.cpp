#include "formats/epub/EpubConversion.h"

#include "formats/epub/EpubArchive.h"
#include "formats/epub/EpubPackage.h"
#include "formats/html/XhtmlText.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"

#include <QFile>
#include <QSet>
#include <optional>
#include <vector>

using epub::Archive;
using epub::encryptedFiles;
using epub::EncryptedReason;
using epub::ManifestItem;
using epub::Package;
using epub::packagePath;
using epub::readPackage;
using epub::resolve;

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
    result.title = book.title;
    result.author = book.author;
    const WriteFailure failed = ReplaceFileContents(NewFileName, book.text.toUtf8());
    result.written = failed.error.isEmpty();
    result.error = failed.message();
    return result;
}
