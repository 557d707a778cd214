#pragma once
// Small Kindle (MOBI) books made by the tests themselves: a Palm database whose first record
// holds the PalmDOC and MOBI headers and an EXTH block with the title and the author, and
// whose next records hold the book's HTML, uncompressed, in pieces of at most 4096 bytes.
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <vector>

struct MobiBook {
    QByteArray html;          // the book's text as the file holds it
    QString title;            // the full name and EXTH 503
    QString author;           // EXTH 100, none when empty
    quint32 encoding = 65001; // 65001 UTF-8, 1252 Windows-1252
    quint16 encryption = 0;   // 0 none, 1 or 2: locked against copying
    QString language = {};    // EXTH 524, none when empty
};

namespace mobimaker {
inline void put16(QByteArray& b, quint16 v) {
    char c[2];
    qToBigEndian(v, c);
    b.append(c, 2);
}
inline void put32(QByteArray& b, quint32 v) {
    char c[4];
    qToBigEndian(v, c);
    b.append(c, 4);
}
inline void set32(QByteArray& b, qsizetype at, quint32 v) {
    qToBigEndian(v, b.data() + at);
}
} // namespace mobimaker

// The book, with image records after its text (the first of them <img recindex="00001">)
// and the image that is its cover (EXTH 201, counted from 0; none when below 0).
inline QByteArray makeMobi(const MobiBook& book, const std::vector<QByteArray>& images = {},
                           int cover = -1) {
    using namespace mobimaker;
    constexpr qsizetype RecordSize = 4096;
    std::vector<QByteArray> records;
    QByteArray text = book.html;
    const quint16 textRecords = static_cast<quint16>((text.size() + RecordSize - 1) / RecordSize);

    // Record 0: PalmDOC header, MOBI header, EXTH, full name.
    QByteArray r0;
    put16(r0, 1); // no compression
    put16(r0, 0);
    put32(r0, static_cast<quint32>(text.size()));
    put16(r0, textRecords);
    put16(r0, RecordSize);
    put16(r0, book.encryption);
    put16(r0, 0);
    const qsizetype mobiStart = r0.size(); // 16
    constexpr quint32 MobiHeaderLength = 232;
    r0 += "MOBI";
    put32(r0, MobiHeaderLength);
    put32(r0, 2); // a book
    put32(r0, book.encoding);
    put32(r0, 0x12345678); // unique id
    put32(r0, 6);          // file version
    for (int i = 0; i < 10; ++i)
        put32(r0, 0xFFFFFFFF);   // no indexes
    put32(r0, textRecords + 1u); // first non-book record
    const qsizetype fullNameOffsetAt = r0.size();
    put32(r0, 0); // full name offset, set below
    const QByteArray fullName = book.title.toUtf8();
    put32(r0, static_cast<quint32>(fullName.size()));
    put32(r0, 9); // locale: English
    put32(r0, 0);
    put32(r0, 0);
    put32(r0, 6);                // min version
    put32(r0, textRecords + 1u); // first image record
    for (int i = 0; i < 4; ++i)
        put32(r0, 0); // no Huffman
    put32(r0, 0x40);  // an EXTH block follows
    r0 += QByteArray(32, '\0');
    put32(r0, 0xFFFFFFFF);
    put32(r0, 0xFFFFFFFF); // no DRM block
    put32(r0, 0);
    put32(r0, 0);
    put32(r0, 0);
    r0 += QByteArray(8, '\0');
    put16(r0, 1);           // first content record
    put16(r0, textRecords); // last content record
    put32(r0, 1);
    put32(r0, 0xFFFFFFFF); // no FCIS
    put32(r0, 0);
    put32(r0, 0xFFFFFFFF); // no FLIS
    put32(r0, 0);
    r0 += QByteArray(8, '\0');
    put32(r0, 0xFFFFFFFF);
    put32(r0, 0);
    put32(r0, 0xFFFFFFFF);
    put32(r0, 0);
    put32(r0, 0);          // no trailing entries on the text records
    put32(r0, 0xFFFFFFFF); // no INDX
    while (r0.size() < mobiStart + MobiHeaderLength)
        r0 += '\0';
    r0.truncate(mobiStart + MobiHeaderLength);

    QByteArray exth;
    int exthCount = 0;
    const auto exthRecord = [&](quint32 type, const QByteArray& data) {
        put32(exth, type);
        put32(exth, static_cast<quint32>(data.size() + 8));
        exth += data;
        ++exthCount;
    };
    if (!book.author.isEmpty()) exthRecord(100, book.author.toUtf8());
    if (!book.title.isEmpty()) exthRecord(503, book.title.toUtf8());
    if (!book.language.isEmpty()) exthRecord(524, book.language.toUtf8());
    if (cover >= 0) {
        QByteArray offset;
        put32(offset, static_cast<quint32>(cover));
        exthRecord(201, offset);
    }
    QByteArray exthBlock = "EXTH";
    const qsizetype padding = (4 - exth.size() % 4) % 4;
    put32(exthBlock, static_cast<quint32>(12 + exth.size()));
    put32(exthBlock, static_cast<quint32>(exthCount));
    exthBlock += exth + QByteArray(padding, '\0');
    r0 += exthBlock;
    set32(r0, fullNameOffsetAt, static_cast<quint32>(r0.size()));
    r0 += fullName + QByteArray(4, '\0');
    records.push_back(r0);

    for (qsizetype at = 0; at < text.size(); at += RecordSize)
        records.push_back(text.mid(at, RecordSize));
    for (const QByteArray& image : images)
        records.push_back(image);
    records.push_back(QByteArray("\xE9\x8E\x0D\x0A", 4)); // end of the book's records

    // The Palm database header and the record list.
    QByteArray file;
    QByteArray name = book.title.toLatin1().left(31);
    name.replace(' ', '_');
    file += name + QByteArray(32 - name.size(), '\0');
    put16(file, 0);
    put16(file, 0);
    for (int i = 0; i < 6; ++i)
        put32(file, 0);
    file += "BOOKMOBI";
    put32(file, 0);
    put32(file, 0);
    put16(file, static_cast<quint16>(records.size()));
    qsizetype offset = 78 + 8 * static_cast<qsizetype>(records.size()) + 2;
    for (size_t i = 0; i < records.size(); ++i) {
        put32(file, static_cast<quint32>(offset));
        put32(file, static_cast<quint32>(2 * i)); // attributes 0, unique id
        offset += records[i].size();
    }
    put16(file, 0);
    for (const QByteArray& r : records)
        file += r;
    return file;
}
