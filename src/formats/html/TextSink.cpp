/*
 * Builds plain text from a stream of text pieces, breaks, cells, anchors and pictures, collapsing
 * white space on the way. Breaks and blanks are only noted when they come and are written just
 * before the next visible character, so none trail at the end of the text. Where an element's edge
 * falls between two touching words, the spot is kept as a glue, and a blank goes in there once the
 * second word has ended and one of the two proves to be a number. The look's runs are offsets into
 * the text, so a late blank or a roll-back has to adjust them too.
 */
#include "formats/html/TextSink.h"

#include <algorithm>
#include <utility>

namespace {

// True for empty text as well; blankAtGlue turns empty words away before asking.
bool allDigits(QStringView word) {
    for (const QChar c : word)
        if (!c.isDigit()) return false;
    return true;
}

// A number set apart from the word before it: a word ending in a letter or in a mark that
// closes a word or a sentence.
bool endsApartFromNumber(QChar c) {
    if (c.isLetter()) return true;
    switch (c.category()) {
    case QChar::Punctuation_Close:
    case QChar::Punctuation_FinalQuote:
        return true;
    default:
        break;
    }
    const char16_t u = c.unicode();
    return u == u'.' || u == u',' || u == u';' || u == u':' || u == u'!' || u == u'?' ||
           u == u'"' || u == u'\'' || u == u'\u2026' || u == u'\u2014' || u == u'\u2015';
}

// A number set apart from the word after it: a word starting with a letter or with a mark
// that opens a word or a sentence.
bool startsApartFromNumber(QChar c) {
    if (c.isLetter()) return true;
    switch (c.category()) {
    case QChar::Punctuation_Open:
    case QChar::Punctuation_InitialQuote:
        return true;
    default:
        break;
    }
    // A comma or full stop is not among these, so "12" followed by "," stays "12,".
    const char16_t u = c.unicode();
    return u == u'"' || u == u'\'' || u == u'\u00bf' || u == u'\u00a1';
}

// A blank has gone in at `at`: the runs after it move on, a run around it takes it in.
void blankInserted(BookLook& look, qsizetype at) {
    // With runs over 0 to 7 and 7 to 9 and a blank at 7, the second moves to start at 8 and the
    // first stays, so neither holds the blank. A single run over 0 to 9 grows to 10.
    const auto shift = [at](auto& runs) {
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
            if (it->start >= at)
                ++it->start;
            else if (it->start + it->length > at)
                ++it->length;
            else
                break; // the runs are in order and do not overlap: none before reach it
        }
    };
    shift(look.characters);
    shift(look.paragraphs);
}

} // namespace

// Call it after the characters from `from` on have been appended, and before lineHasText_ is set,
// since callers derive lineStart from that flag.
void TextSink::styleWritten(qsizetype from, bool lineStart) {
    const qsizetype to = out_.size();
    if (lineStart) {
        lineRun_ = -1;
        if (paragraphStyle_ != ParagraphStyle::Body) {
            auto& runs = look_.paragraphs;
            // A line right after one of the same style, one line break between them.
            const qsizetype end = runs.empty() ? -1 : runs.back().start + runs.back().length;
            // Example: a line over 0 to 2, its break at 2 and 3, the next line from 4: the
            // distance is 2, so the old run goes on and comes to cover the break. An empty line
            // between makes the distance 4 and starts a new run.
            if (!runs.empty() && runs.back().style == paragraphStyle_ && from - end == 2 &&
                out_[end] == QLatin1Char('\r')) {
                lineRun_ = qsizetype(runs.size()) - 1;
            } else {
                runs.push_back({from, 0, paragraphStyle_});
                lineRun_ = qsizetype(runs.size()) - 1;
            }
        }
    }
    if (lineRun_ >= 0) {
        ParagraphRun& run = look_.paragraphs[size_t(lineRun_)];
        run.length = to - run.start;
    }
    if (characterStyle_ == 0 || to == from) return;
    auto& runs = look_.characters;
    if (!runs.empty() && runs.back().style == characterStyle_) {
        // Runs on across a blank that stands between two pieces of the same style.
        const qsizetype end = runs.back().start + runs.back().length;
        if (end == from || (from - end == 1 && out_[end] == QLatin1Char(' '))) {
            runs.back().length = to - runs.back().start;
            return;
        }
    }
    runs.push_back({from, to - from, characterStyle_});
}

// Decides without changing anything, so that finish can use it too. `end` is where the word after
// the glue stops.
bool TextSink::blankAtGlue(qsizetype end, bool edgeAfter) const {
    const qsizetype at = words_.glue;
    if (at < 0) return false;
    while (end > at && isHtmlSpace(out_[end - 1]))
        --end;
    const QStringView before = QStringView(out_).mid(words_.prevStart, at - words_.prevStart);
    const QStringView after = QStringView(out_).mid(at, end - at);
    if (before.isEmpty() || after.isEmpty()) return false;
    const bool numberBefore = allDigits(before);
    // Two numbers or two plain words stay joined: exactly one side must be all digits.
    if (numberBefore == allDigits(after)) return false;
    // The number must stand between edges (or an edge and the end of the line) on its
    // other side too: the whole text of its element.
    if (numberBefore) return words_.prevEdgeBefore && startsApartFromNumber(after.front());
    return edgeAfter && endsApartFromNumber(before.back());
}

// "Chapter", an edge, "12", an edge: the glue is at 7, and the closing edge makes the text
// "Chapter 12". Without that edge the digits might be only part of a word, and they stay joined.
void TextSink::settleWord(qsizetype end, bool edgeAfter) {
    if (words_.glue < 0) return;
    const bool blank = blankAtGlue(end, edgeAfter);
    const qsizetype at = words_.glue;
    words_.glue = -1;
    if (!blank) return;
    out_.insert(at, QLatin1Char(' '));
    blankInserted(look_, at);
    if (words_.start >= at) ++words_.start;
    // Anchors not yet placed hold -1 and so stay as they are.
    for (auto& [id, place] : anchors_)
        if (place >= at) ++place;
}

// Must run before the word is appended, because the size of the text is taken as its start. An
// earlier glue is settled first: its second word ends here, and only one glue can be held.
void TextSink::beginWord(bool joined) {
    if (joined && !words_.edgeSinceChar) return; // the same word goes on
    settleWord(out_.size(), words_.edgeSinceChar);
    if (joined) {
        words_.prevStart = words_.start;
        words_.prevEdgeBefore = words_.edgeBefore;
        words_.glue = out_.size();
        words_.edgeBefore = true;
    } else {
        words_.edgeBefore = words_.edgeSinceChar;
    }
    words_.start = out_.size();
    words_.edgeSinceChar = false;
}

// Breaks before the first text are forgotten, so the text never opens with empty lines.
void TextSink::flushBreaks() {
    if (breaks_ == 0) return;
    if (!out_.isEmpty())
        for (int i = 0; i < breaks_; ++i)
            out_ += QLatin1String("\r\n");
    breaks_ = 0;
    brSince_ = false;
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
                // One line break straight after a two-line block break is swallowed.
                if (preStart_)
                    preStart_ = false;
                else
                    lineBreak();
                continue;
            }
            preStart_ = false;
            flushBreaks();
            if (!isHtmlSpace(c)) {
                placeAnchors();
                beginWord(lineHasText_ && !isHtmlSpace(out_.back()));
            }
            out_ += c;
            styleWritten(out_.size() - 1, !lineHasText_);
            lineHasText_ = true;
            spaceAllowed_ = !isHtmlSpace(c);
            continue;
        }
        if (isHtmlSpace(c)) {
            // However long the white space, one blank is noted, and none at the start of a line or
            // while a break is pending.
            if (breaks_ == 0 && spaceAllowed_) space_ = true;
            continue;
        }
        // Words with single blanks between them go out in one piece.
        qsizetype end = i + 1;
        qsizetype firstBlank = -1, lastBlank = -1;
        while (end < s.size()) {
            if (!isHtmlSpace(s[end])) {
                ++end;
            } else if (s[end] == QLatin1Char(' ') && end + 1 < s.size() &&
                       !isHtmlSpace(s[end + 1])) {
                if (firstBlank < 0) firstBlank = end;
                lastBlank = end;
                end += 2;
            } else {
                break;
            }
        }
        preStart_ = false;
        flushBreaks();
        // Worked out before the pending blank is written and its flag cleared; either would hide
        // whether the word touches the one before.
        const bool joined = !space_ && lineHasText_ && !isHtmlSpace(out_.back());
        if (space_) out_ += QLatin1Char(' ');
        space_ = false;
        placeAnchors();
        beginWord(joined);
        const qsizetype at = out_.size();
        out_ += s.mid(i, end - i);
        styleWritten(at, !lineHasText_);
        if (firstBlank >= 0) {
            // The first word of the piece ends at its first blank; the last one is written.
            const qsizetype size = out_.size();
            // Example: "12" standing between edges, then "Title here": at is 2 and firstBlank 5,
            // so "Title" ends at 7 and a blank goes in at 2. The text grew by one, which puts
            // "here" at 2 + 5 + 1 + 1 = 9.
            settleWord(at + firstBlank - i, false);
            words_.start = at + lastBlank - i + 1 + (out_.size() - size);
            words_.edgeBefore = false;
        }
        spaceAllowed_ = true;
        lineHasText_ = true;
        i = end - 1;
    }
}

void TextSink::blockBreak(int lines) {
    settleWord(out_.size(), words_.edgeSinceChar);
    words_.edgeSinceChar = false;
    space_ = false;
    // Block breaks do not add up: one of 1 and one of 2 leave 2 pending. Those of lineBreak do.
    if (lines > breaks_) breaks_ = lines;
    preStart_ = lines == 2;
}

// Cuts the pending breaks down to one, unless a lineBreak is among them; then they all stay.
void TextSink::closeUp() {
    settleWord(out_.size(), words_.edgeSinceChar);
    words_.edgeSinceChar = false;
    space_ = false;
    preStart_ = false;
    breaks_ = brSince_ ? std::max(breaks_, 1) : 1;
}

void TextSink::lineBreak() {
    settleWord(out_.size(), words_.edgeSinceChar);
    words_.edgeSinceChar = false;
    space_ = false;
    preStart_ = false;
    brSince_ = true;
    ++breaks_;
}

void TextSink::cellStart() {
    // The first cell of a line gets no tab, so a row never starts with one.
    if (!lineHasText_ || breaks_ > 0) return;
    settleWord(out_.size(), words_.edgeSinceChar);
    words_.edgeSinceChar = false;
    space_ = false;
    spaceAllowed_ = false;
    out_ += QLatin1Char('\t');
}

// Leaves the sink as it is: a glue still open is decided on a copy, and pending breaks and blanks
// are left out.
QString TextSink::finish() const {
    if (out_.isEmpty()) return out_;
    QString text = out_;
    if (blankAtGlue(out_.size(), words_.edgeSinceChar)) text.insert(words_.glue, QLatin1Char(' '));
    return text + QLatin1String("\r\n");
}

QString TextSink::take(BookLook* look) {
    settleWord(out_.size(), words_.edgeSinceChar);
    if (!out_.isEmpty()) out_ += QLatin1String("\r\n");
    // Handed over only after the last glue is settled, as that can still move the runs.
    if (look) *look = std::move(look_);
    QString text = std::move(out_);
    *this = TextSink();
    return text;
}

TextSink::Mark TextSink::mark() const {
    return {out_.size(), breaks_,         space_,  spaceAllowed_,   lineHasText_,    preStart_,
            brSince_,    words_,      anchors_.size(), placed_, pictures_.size(), picturesPlaced_,
            characterStyle_, paragraphStyle_, lineRun_};
}

void TextSink::anchor(const QString& id) {
    // The place stays -1 until the next word is written, so an anchor points at the text after it
    // and not at the breaks between.
    anchors_.emplace_back(id, -1);
}

void TextSink::picture(const QString& source, const QString& alt) {
    pictures_.push_back({source, alt, -1});
}

void TextSink::placeAnchors() {
    for (; placed_ < anchors_.size(); ++placed_)
        anchors_[placed_].second = out_.size();
    for (; picturesPlaced_ < pictures_.size(); ++picturesPlaced_)
        pictures_[picturesPlaced_].at = out_.size();
}

void TextSink::rollBack(const Mark& m) {
    out_.truncate(m.size);
    breaks_ = m.breaks;
    space_ = m.space;
    spaceAllowed_ = m.spaceAllowed;
    lineHasText_ = m.lineHasText;
    preStart_ = m.preStart;
    brSince_ = m.brSince;
    words_ = m.words;
    anchors_.resize(m.anchors);
    placed_ = m.placed;
    // Anchors that were waiting at the mark but have been placed since go back to waiting.
    for (size_t i = placed_; i < anchors_.size(); ++i)
        anchors_[i].second = -1;
    pictures_.resize(m.pictures);
    picturesPlaced_ = m.picturesPlaced;
    for (size_t i = picturesPlaced_; i < pictures_.size(); ++i)
        pictures_[i].at = -1;
    characterStyle_ = m.characterStyle;
    paragraphStyle_ = m.paragraphStyle;
    lineRun_ = m.lineRun;
    const auto cut = [size = m.size](auto& runs) {
        // Runs begun after the cut go; one reaching across it is shortened to end there.
        while (!runs.empty() && runs.back().start >= size)
            runs.pop_back();
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
            if (it->start + it->length <= size) break;
            it->length = size - it->start;
        }
    };
    cut(look_.characters);
    cut(look_.paragraphs);
    // styleWritten uses this as an index, so it must not point past the runs that are left.
    if (lineRun_ >= qsizetype(look_.paragraphs.size())) lineRun_ = -1;
}
