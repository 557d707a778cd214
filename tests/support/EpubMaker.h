#pragma once
// Small EPUB books made by the tests themselves: a ZIP archive written with libzip, from a
// list of files, with helpers for the usual container and package documents.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <vector>
#include <zip.h>

struct ZipFile {
    QString name;
    QByteArray bytes;
    bool encrypted = false; // sealed with a password, as DRM-free tools never do
};

// Writes the files as a ZIP archive at path (deflated, the first one stored as EPUB wants
// its mimetype). Returns an empty text, or what went wrong.
inline QString writeZip(const QString& path, const std::vector<ZipFile>& files) {
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) return QStringLiteral("cannot create ") + path;
    for (size_t i = 0; i < files.size(); ++i) {
        const ZipFile& f = files[i];
        zip_source_t* source = zip_source_buffer(zip, f.bytes.constData(),
                                                 static_cast<zip_uint64_t>(f.bytes.size()), 0);
        const zip_int64_t index =
            source ? zip_file_add(zip, f.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return QStringLiteral("cannot add ") + f.name;
        }
        const zip_uint64_t u = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(zip, u, i == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        if (f.encrypted && zip_file_set_encryption(zip, u, ZIP_EM_AES_256, "secret") != 0) {
            zip_discard(zip);
            return QStringLiteral("cannot encrypt ") + f.name;
        }
    }
    // The sources point into `files`, which outlive the close that reads them.
    if (zip_close(zip) != 0) {
        const QString why = QString::fromLocal8Bit(zip_strerror(zip));
        zip_discard(zip);
        return QStringLiteral("cannot write ") + path + QStringLiteral(": ") + why;
    }
    return QString();
}

// The mimetype file and a container.xml that names the package document.
inline std::vector<ZipFile> epubFrame(const QString& packagePath) {
    return {
        {QStringLiteral("mimetype"), "application/epub+zip"},
        {QStringLiteral("META-INF/container.xml"),
         "<?xml version=\"1.0\"?>\n"
         "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
         "<rootfiles><rootfile full-path=\"" +
             packagePath.toUtf8() +
             "\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>\n"},
    };
}

// A package document with the metadata, manifest and spine given as XML fragments.
inline QByteArray packageDocument(const QByteArray& metadata, const QByteArray& manifest,
                                  const QByteArray& spine) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
           "unique-identifier=\"id\">\n"
           "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
           "<dc:identifier id=\"id\">urn:test</dc:identifier>" +
           metadata + "</metadata>\n<manifest>" + manifest + "</manifest>\n<spine>" + spine +
           "</spine>\n</package>\n";
}

// An XHTML document with that body.
inline QByteArray xhtmlDocument(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Chapter</title></head>\n"
           "<body>" +
           body + "</body></html>\n";
}

// A book of one package "OPS/book.opf" and documents "OPS/<n>.xhtml" read in that order.
inline std::vector<ZipFile> simpleEpub(const std::vector<QByteArray>& bodies,
                                       const QByteArray& metadata = {}) {
    std::vector<ZipFile> files = epubFrame(QStringLiteral("OPS/book.opf"));
    QByteArray manifest, spine;
    for (size_t i = 0; i < bodies.size(); ++i) {
        const QByteArray n = QByteArray::number(qulonglong(i + 1));
        manifest += "<item id=\"d" + n + "\" href=\"" + n +
                    ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"d" + n + "\"/>";
        files.push_back({QStringLiteral("OPS/") + QString::fromLatin1(n) + QStringLiteral(".xhtml"),
                         xhtmlDocument(bodies[i])});
    }
    files.push_back({QStringLiteral("OPS/book.opf"), packageDocument(metadata, manifest, spine)});
    return files;
}
