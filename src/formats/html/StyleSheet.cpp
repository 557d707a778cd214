/*
 * Boils CSS down to a few look flags. A sheet is cut into selector lists and blocks, each block is
 * split into declarations that set bits and values in a LookDeclarations, and a result that says
 * something is merged into rules_ under each selector simple enough to be a hash key. Looking up
 * an element layers the stored entries with the same merge. Both steps let the later win over the
 * earlier, so sheets have to be added in the order of their precedence, lowest first.
 */
#include "formats/html/StyleSheet.h"

#include "formats/BookLook.h"

#include <algorithm>

namespace {

bool is(QStringView value, const char* word) {
    return value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// A length in em ("2em", "1.5rem", "0"): its number; nothing for other units.
std::optional<double> emLength(QStringView value) {
    // Zero is the same length in any unit, so it is the one number taken without a unit; "0px"
    // still gives nothing.
    if (value == u"0") return 0.0;
    qsizetype unit = value.size();
    while (unit > 0 && value[unit - 1].isLetter())
        --unit;
    const QStringView suffix = value.mid(unit);
    if (!is(suffix, "em") && !is(suffix, "rem")) return std::nullopt;
    bool ok = false;
    const double number = value.left(unit).toDouble(&ok);
    if (!ok) return std::nullopt;
    return number;
}

// Sets the bit in one mask and clears it in the other, so a property said twice in a block keeps
// its last value and no bit is both on and off.
void setCharacter(LookDeclarations& d, std::uint8_t bit, bool on) {
    if (on) {
        d.characterOn |= bit;
        d.characterOff &= static_cast<std::uint8_t>(~bit);
    } else {
        d.characterOff |= bit;
        d.characterOn &= static_cast<std::uint8_t>(~bit);
    }
}

void declare(LookDeclarations& d, QStringView property, QStringView value) {
    if (is(property, "font-style")) {
        if (is(value, "italic") || is(value, "oblique"))
            setCharacter(d, CharacterStyle::Italic, true);
        else if (is(value, "normal"))
            setCharacter(d, CharacterStyle::Italic, false);
    } else if (is(property, "font-weight")) {
        bool number = false;
        const int weight = value.toInt(&number);
        // Numeric weights split at 600: "700" sets bold, "400" clears it. Words not listed, such
        // as "inherit", leave both masks alone.
        if (is(value, "bold") || is(value, "bolder") || (number && weight >= 600))
            setCharacter(d, CharacterStyle::Bold, true);
        else if (is(value, "normal") || is(value, "lighter") || number)
            setCharacter(d, CharacterStyle::Bold, false);
    } else if (is(property, "font-variant") || is(property, "font-variant-caps")) {
        if (value.contains(QLatin1String("small-caps"), Qt::CaseInsensitive))
            setCharacter(d, CharacterStyle::SmallCaps, true);
        else if (is(value, "normal"))
            setCharacter(d, CharacterStyle::SmallCaps, false);
    } else if (is(property, "text-align")) {
        if (is(value, "center"))
            d.align = LookDeclarations::Align::Centre;
        else if (is(value, "right") || is(value, "end"))
            d.align = LookDeclarations::Align::End;
        else if (is(value, "left") || is(value, "start") || is(value, "justify"))
            d.align = LookDeclarations::Align::Start;
    } else if (is(property, "margin-left")) {
        // "2em" gives 1 and "0.5em" gives 0; "20px" has no em length, so the indent stays as it
        // was.
        if (const std::optional<double> em = emLength(value)) d.indent = *em >= 1.0 ? 1 : 0;
    }
}

} // namespace

void LookDeclarations::apply(const LookDeclarations& later) {
    // Italic that is on here and off in `later` leaves characterOn and enters characterOff.
    // Neither statement reads the other's result, so their order does not matter.
    characterOn =
        static_cast<std::uint8_t>((characterOn & ~later.characterOff) | later.characterOn);
    characterOff =
        static_cast<std::uint8_t>((characterOff & ~later.characterOn) | later.characterOff);
    if (later.align != Align::Unsaid) align = later.align;
    if (later.indent >= 0) indent = later.indent;
}

LookDeclarations parseDeclarations(QStringView declarations) {
    LookDeclarations d;
    for (QStringView declaration : declarations.tokenize(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0) continue;
        QStringView value = declaration.mid(colon + 1).trimmed();
        // Cuts off "!important", so that "bold !important" is still recognised as "bold"; the mark
        // gives the declaration no higher rank.
        const qsizetype bang = value.indexOf(u'!');
        if (bang >= 0) value = value.left(bang).trimmed();
        declare(d, declaration.left(colon).trimmed(), value);
    }
    return d;
}

void StyleSheet::addRule(QStringView selectors, const LookDeclarations& look) {
    for (QStringView selector : selectors.tokenize(u',')) {
        selector = selector.trimmed();
        // An element, a class, or an element with one class: nothing else.
        const qsizetype dot = selector.indexOf(u'.');
        if (selector.isEmpty() || dot == selector.size() - 1 ||
            (dot >= 0 && selector.indexOf(u'.', dot + 1) >= 0))
            continue;
        // Refuses combinators, ids and pseudo-classes: "div p", "#top" and "a:hover" each hold a
        // character outside this set.
        const bool plain = std::all_of(selector.begin(), selector.end(), [](QChar c) {
            return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.';
        });
        if (!plain) continue;
        // Element names are lowered because lookOf() is asked with lower-case names; class names
        // keep their case. "P.Poem" is stored as "p.Poem".
        const QString key =
            dot < 0 ? selector.toString().toLower()
                    : selector.left(dot).toString().toLower() + selector.mid(dot).toString();
        // The first rule for a key starts from an empty entry; a later one changes what it
        // mentions and keeps the rest.
        rules_[key].apply(look);
    }
}

void StyleSheet::add(QStringView css) {
    // The limit covers all calls together: once read_ has reached MaxChars, the view is cut to
    // nothing and the loop does not run.
    css = css.left(std::max<qsizetype>(0, MaxChars - read_));
    read_ += css.size();
    const qsizetype n = css.size();
    qsizetype p = 0;
    // Moves past a comment that starts at i, or to the end.
    const auto pastComment = [&css, n](qsizetype i) {
        // The search starts after the two opening characters, so that their star cannot also serve
        // as the star of the closing mark.
        const qsizetype e = css.indexOf(u"*/", i + 2);
        return e < 0 ? n : e + 2;
    };
    const auto commentAt = [&css, n](qsizetype i) {
        return i + 1 < n && css[i] == u'/' && css[i + 1] == u'*';
    };
    while (p < n) {
        // The selectors, up to "{"; an @-rule up to its ";" or through its whole block.
        const qsizetype start = p;
        bool atRule = false;
        qsizetype open = -1;
        while (p < n) {
            if (commentAt(p)) {
                p = pastComment(p);
                continue;
            }
            const QChar c = css[p];
            if (c == u'@' && QStringView(css).mid(start, p - start).trimmed().isEmpty())
                atRule = true;
            // A semicolon ends an @-rule that has no block, such as @import; `open` is then still
            // -1 and the next pass starts a new rule.
            if (c == u';' && atRule) {
                ++p;
                break;
            }
            if (c == u'{') {
                open = p;
                break;
            }
            ++p;
        }
        if (open < 0) continue;
        // The block, up to its matching "}" (blocks inside it are skipped).
        int depth = 0;
        // A block that is not closed runs to the end of the sheet, and its declarations are still
        // read.
        qsizetype close = n;
        for (p = open; p < n; ++p) {
            if (commentAt(p)) {
                // One less, because the loop's own ++p follows. Braces inside a comment must not
                // change the depth.
                p = pastComment(p) - 1;
                continue;
            }
            if (css[p] == u'{') ++depth;
            if (css[p] == u'}' && --depth == 0) {
                close = p;
                break;
            }
        }
        p = std::min(n, close + 1);
        if (atRule) continue;
        QString selectors = css.mid(start, open - start).toString();
        // Comments in the selectors say nothing.
        for (qsizetype c = selectors.indexOf(u"/*"); c >= 0; c = selectors.indexOf(u"/*", c)) {
            const qsizetype e = selectors.indexOf(u"*/", c + 2);
            selectors.remove(c, e < 0 ? selectors.size() - c : e + 2 - c);
        }
        const LookDeclarations look = parseDeclarations(css.mid(open + 1, close - open - 1));
        // Rules without a known property are not stored, so empty() tells whether the sheets say
        // anything about the look.
        if (!look.empty()) addRule(selectors, look);
    }
}

LookDeclarations StyleSheet::lookOf(QStringView element, QStringView classes) const {
    LookDeclarations d;
    if (rules_.isEmpty()) return d;
    const QString name = element.toString();
    // For a "p" with classes "a b" the order is p, .a, p.a, .b, p.b; each match overrides what the
    // ones before it said.
    if (const auto it = rules_.constFind(name); it != rules_.constEnd()) d.apply(*it);
    int count = 0;
    for (QStringView cls : classes.tokenize(u' ', Qt::SkipEmptyParts)) {
        if (++count > 16) break; // a class attribute of a thousand words costs no more
        const QString dotted = QLatin1Char('.') + cls.toString();
        if (const auto it = rules_.constFind(dotted); it != rules_.constEnd()) d.apply(*it);
        if (const auto it = rules_.constFind(name + dotted); it != rules_.constEnd()) d.apply(*it);
    }
    return d;
}
