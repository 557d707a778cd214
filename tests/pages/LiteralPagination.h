#pragma once
// The measuring-box procedure done literally, as the reader's pages are defined: the whole
// box is measured again after every cut. Slow, plain and obviously right; the tests compare
// the Paginator against it, and folvane-bench times the Paginator against it.
#include "pages/Paginator.h"
#include "platform/TextMeasurer.h"

#include <QString>
#include <QStringList>
#include <algorithm>

struct LiteralPages {
    QStringList pages;
    QString boxAtEnd; // what the measuring box holds after the last page
};

inline LiteralPages literalPagination(const TextMeasurer& measurer, const QString& bookText,
                                      int linesPerPage, const QString& spaces) {
    const QString crLf = QStringLiteral("\r\n");
    const int lines = std::max(linesPerPage, 2); // below 2 no page would take any text
    QString text = bookText;
    int chunkCount = 1;
    if (text.size() > 32766) {
        chunkCount = static_cast<int>((text.size() + 29999) / 30000);
    } else {
        // While the text holds two LF in a row, remove the first LF of the first such pair.
        for (qsizetype i = text.indexOf(QStringLiteral("\n\n")); i >= 0;
             i = text.indexOf(QStringLiteral("\n\n"), i))
            text.remove(i, 1);
    }
    LiteralPages out;
    QString box;
    for (int i = 0; i < chunkCount; ++i) {
        box += chunkCount == 1 ? text : text.mid(qsizetype(i) * 30000, 30000);
        while (measurer.lineCount(box) > lines) {
            const int k = measurer.lineStart(box, lines - 1);
            out.pages.append(crLf + box.left(k) + crLf + crLf + spaces +
                             QString::number(out.pages.size() + 1));
            box = box.mid(k);
        }
    }
    box = crLf + box;
    while (measurer.lineCount(box) < lines + 1)
        box += crLf;
    out.pages.append(box + crLf + crLf + spaces + QString::number(out.pages.size() + 1));
    out.boxAtEnd = box;
    return out;
}
