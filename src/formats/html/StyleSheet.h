#pragma once
// The little of CSS that a book's look needs: `font-style`, `font-weight`, `font-variant`,
// `text-align` and `margin-left` (in em), from a style attribute and from the rules of the
// book's own style sheets whose selectors name an element, a class, or an element with a
// class ("p", ".poem", "p.poem", listed apart by commas). Every other selector and property
// is passed over, @-rules with all they hold among them (an @import is never followed), so
// a style sheet costs one reading whatever it holds. A sheet reads at most MaxChars
// characters in all; the rest is not read.
#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>

// What declarations say about the look; what they leave unsaid stays as it was.
struct LookDeclarations {
    std::uint8_t characterOn = 0;  // CharacterStyle bits set
    std::uint8_t characterOff = 0; // and cleared ("font-style: normal")
    enum class Align : std::uint8_t { Unsaid, Start, Centre, End };
    Align align = Align::Unsaid;
    int indent = -1; // margin-left: 1 for an indented block, 0 for none, -1 unsaid

    // These declarations, then `later` over them.
    void apply(const LookDeclarations& later);
    bool empty() const {
        return characterOn == 0 && characterOff == 0 && align == Align::Unsaid && indent < 0;
    }
};

// The declarations of a style attribute or a rule ("font-style: italic; margin-left: 2em").
LookDeclarations parseDeclarations(QStringView declarations);

class StyleSheet {
  public:
    static constexpr qsizetype MaxChars = qsizetype(4) << 20;

    // Reads the rules of one sheet, after those read before.
    void add(QStringView css);
    bool empty() const { return rules_.isEmpty(); }
    // What the sheet says of an element of that name (in lower case) with those classes
    // (the class attribute): the element's rules, then each class's, then the element's
    // with each class, the later over the earlier.
    LookDeclarations lookOf(QStringView element, QStringView classes) const;

  private:
    void addRule(QStringView selectors, const LookDeclarations& look);
    QHash<QString, LookDeclarations> rules_; // by "p", ".class" and "p.class"
    qsizetype read_ = 0;                     // characters read so far
};
