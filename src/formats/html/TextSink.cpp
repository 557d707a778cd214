#include "formats/html/TextSink.h"

#include <utility>

void TextSink::flushBreaks() {
    if (breaks_ == 0) return;
    if (!out_.isEmpty())
        for (int i = 0; i < breaks_; ++i)
            out_ += QLatin1String("\r\n");
    breaks_ = 0;
    space_ = false;
    spaceAllowed_ = false;
    lineHasText_ = false;
}

void TextSink::text(QStringView s, bool preformatted) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (preformatted) {
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                if (c == QLatin1Char('\r') && i + 1 < s.size() && s[i + 1] == QLatin1Char('\n'))
                    ++i;
                if (preStart_)
                    preStart_ = false;
                else
                    lineBreak();
                continue;
            }
            preStart_ = false;
            flushBreaks();
            out_ += c;
            lineHasText_ = true;
            spaceAllowed_ = !isHtmlSpace(c);
            continue;
        }
        if (isHtmlSpace(c)) {
            if (breaks_ == 0 && spaceAllowed_) space_ = true;
            continue;
        }
        // Words with single blanks between them go out in one piece.
        qsizetype end = i + 1;
        while (end < s.size()) {
            if (!isHtmlSpace(s[end])) {
                ++end;
            } else if (s[end] == QLatin1Char(' ') && end + 1 < s.size() &&
                       !isHtmlSpace(s[end + 1])) {
                end += 2;
            } else {
                break;
            }
        }
        preStart_ = false;
        flushBreaks();
        if (space_) out_ += QLatin1Char(' ');
        space_ = false;
        out_ += s.mid(i, end - i);
        spaceAllowed_ = true;
        lineHasText_ = true;
        i = end - 1;
    }
}

void TextSink::blockBreak(int lines) {
    space_ = false;
    if (lines > breaks_) breaks_ = lines;
    preStart_ = lines == 2;
}

void TextSink::lineBreak() {
    space_ = false;
    preStart_ = false;
    ++breaks_;
}

void TextSink::cellStart() {
    if (!lineHasText_ || breaks_ > 0) return;
    space_ = false;
    spaceAllowed_ = false;
    out_ += QLatin1Char('\t');
}

QString TextSink::finish() const {
    return out_.isEmpty() ? out_ : out_ + QLatin1String("\r\n");
}

QString TextSink::take() {
    if (!out_.isEmpty()) out_ += QLatin1String("\r\n");
    QString text = std::move(out_);
    *this = TextSink();
    return text;
}

TextSink::Mark TextSink::mark() const {
    return {out_.size(), breaks_, space_, spaceAllowed_, lineHasText_, preStart_};
}

void TextSink::rollBack(const Mark& m) {
    out_.truncate(m.size);
    breaks_ = m.breaks;
    space_ = m.space;
    spaceAllowed_ = m.spaceAllowed;
    lineHasText_ = m.lineHasText;
    preStart_ = m.preStart;
}
