#pragma once
// Where words may be broken at the end of a line, by the hyphenation patterns of a language
// (libhyphen with the patterns of the system's hyphen-* packages).
//
// A word is a run of letters (with their combining marks) standing between characters that
// are not letters. Where it may break depends on the whole word only, so a piece of a text
// breaks as the whole text does: the words at its ends are read on past them. Words shorter
// than five letters or longer than MaxWordLetters are never broken, nor are words that hold
// a capital after their first letter (abbreviations, names in capitals).
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

class Hyphenator {
  public:
    static constexpr int MaxWordLetters = 48;

    // The patterns of a language given as a tag ("en", "de-CH", "ru_RU", "fr"), or null when
    // the system has none for it.
    static std::shared_ptr<const Hyphenator> forLanguage(const QString& tag);
    ~Hyphenator();
    Hyphenator(const Hyphenator&) = delete;
    Hyphenator& operator=(const Hyphenator&) = delete;

    // The two-letter language of the patterns ("en").
    const QString& language() const { return language_; }

    // The places a word may break: each i (1 to size - 1) where a line may end after word[0, i).
    std::vector<int> wordBreaks(QStringView word) const;
    // The places text[from, to) may break, as positions p of the text in (from, to] (a line
    // may end after text[from, p)): p == to where the word that ends the range runs on past
    // it. Appended to `out` in order.
    void breaksIn(const QString& text, int from, int to, std::vector<int>& out) const;

  private:
    Hyphenator(void* dict, QString language);
    void* dict_; // a HyphenDict
    QString language_;
    int encoding_ = 0; // how the patterns spell their words
};

// The language of a text, guessed from its script and its most common short words: "en",
// "de", "fr", "es", "it" or "ru"; empty when the text is in none of them.
QString guessLanguage(QStringView text);

// The patterns a book's words are broken by: those of the language the book names, when it
// names one ("de-CH", "ru"), and none when the system has no patterns for it (a book in
// Japanese or Arabic is not broken by a guess); else those of the language guessed from its
// text (guessLanguage).
std::shared_ptr<const Hyphenator> hyphenatorForBook(const QString& language, QStringView text);
