// What a query finds: case and accents aside unless asked, in Latin, Greek and Cyrillic;
// inside words; a phrase across a line break and across the end of a page; at the very
// start and the very end of the book; and nothing for no query.
#include "FindPages.h"
#include "find/Folding.h"

#include <gtest/gtest.h>

namespace {
// One row of the table. The pages are numbered from 1 in the order given, and a hit may run on
// from one into the next.
struct MatchCase {
    const char* name;
    QStringList pages;
    QString query;
    FindOptions options;
    std::vector<Found> expected;
};

// The first flag is for case, the second for accents. The names say what has to match; Loose puts
// both aside.
constexpr FindOptions Loose{};
constexpr FindOptions Case{true, false};
constexpr FindOptions Accents{false, true};
constexpr FindOptions Exact{true, true};

QString s(const char16_t* text) {
    return QString::fromUtf16(text);
}
} // namespace

TEST(FindMatch, TableOfCases) {
    // The same name in four ways: á as one character, all capitals, plain, and an a with the mark
    // U+0301 after it. With both flags off all four are found. Match case with "Natasha" leaves
    // the first and the last, match accents leaves either the two accented or the two plain ones,
    // and both flags together leave one.
    const QString natasha = s(u"Natásha met NATASHA and natasha. Nata\u0301sha came.");
    // Some rows turn on where a hit ends. ß folds to two letters s, but both matches lie in one
    // character, so it is one hit. "ca" ends half-way through æ and takes the whole letter. "aa"
    // in "aaaaa" is found at 0 and 2, as the search goes on after each hit, and the fifth a is
    // left over. In "Aaa" with match case the place at 0 is turned down and the search moves on by
    // one, not two, or the hit at 1 would be missed.
    const MatchCase cases[] = {
        {"case aside, inside words too",
         {s(u"Natásha met NATASHA and natasha. Nata\u0301sha came.")},
         QStringLiteral("TASH"),
         Loose,
         {{s(u"tásh"), 1}, {s(u"TASH"), 1}, {s(u"tash"), 1}, {s(u"ta\u0301sh"), 1}}},
        {"a decomposed letter takes its mark with it at the end of a hit",
         {natasha},
         QStringLiteral("nata"),
         Loose,
         {{s(u"Natá"), 1}, {s(u"NATA"), 1}, {s(u"nata"), 1}, {s(u"Nata\u0301"), 1}}},
        {"match case",
         {natasha},
         QStringLiteral("Natasha"),
         Case,
         {{s(u"Natásha"), 1}, {s(u"Nata\u0301sha"), 1}}},
        {"match accents: precomposed and decomposed alike",
         {natasha},
         s(u"natásha"),
         Accents,
         {{s(u"Natásha"), 1}, {s(u"Nata\u0301sha"), 1}}},
        {"match accents: no accent finds no accented letter",
         {natasha},
         QStringLiteral("natasha"),
         Accents,
         {{s(u"NATASHA"), 1}, {s(u"natasha"), 1}}},
        {"match both", {natasha}, QStringLiteral("natasha"), Exact, {{s(u"natasha"), 1}}},
        {"an accented query finds the plain word",
         {s(u"Fedorovna and Fëdorovna")},
         s(u"FËDOROVNA"),
         Loose,
         {{s(u"Fedorovna"), 1}, {s(u"Fëdorovna"), 1}}},
        {"Latin letters of many marks",
         {s(u"Ångström, Dvořák, São Paulo, Ōsaka, Hạ Long, Ærø")},
         QStringLiteral("ANGSTROM, dvorak, sao paulo, osaka, ha long"),
         Loose,
         {{s(u"Ångström, Dvořák, São Paulo, Ōsaka, Hạ Long"), 1}}},
        {"Greek: tonos, dialytika and the final sigma",
         {s(u"Ο Οδυσσεύς είδε την Αθηνά. ΟΔΥΣΣΕΥΣ! Ϊδε ϊ.")},
         s(u"οδυσσευς"),
         Loose,
         {{s(u"Οδυσσεύς"), 1}, {s(u"ΟΔΥΣΣΕΥΣ"), 1}}},
        {"Greek with match case",
         {s(u"Ο Οδυσσεύς είδε την Αθηνά. ΟΔΥΣΣΕΥΣ!")},
         s(u"ΟΔΥΣΣΕΥΣ"),
         Case,
         {{s(u"ΟΔΥΣΣΕΥΣ"), 1}}},
        {"Greek: a capital with tonos",
         {s(u"Άρτεμις και άρτεμις")},
         s(u"αρτεμις"),
         Loose,
         {{s(u"Άρτεμις"), 1}, {s(u"άρτεμις"), 1}}},
        {"Cyrillic: yo, short i and case",
         {s(u"Наташа и Пьер. Фёдор Андрей, ФЕДОР андреи.")},
         s(u"федор андреи"),
         Loose,
         {{s(u"Фёдор Андрей"), 1}, {s(u"ФЕДОР андреи"), 1}}},
        {"Cyrillic with match accents",
         {s(u"Фёдор и Федор")},
         s(u"фёдор"),
         Accents,
         {{s(u"Фёдор"), 1}}},
        {"sharp s, ligatures and curly apostrophes",
         {s(u"Die Straße, the ﬁsh, don’t")},
         QStringLiteral("STRASSE, the fish, don't"),
         Loose,
         {{s(u"Straße, the ﬁsh, don’t"), 1}}},
        {"letters without a decomposition: stroke, bar, dotless i",
         {s(u"Łódź, ŁÓDŹ, Øresund, øl, Đakovo, đak, Ħamrun, ħ, Kırıkkale")},
         QStringLiteral("lodz, LODZ, oresund, OL, dakovo, DAK, hamrun, H, kirikkale"),
         Loose,
         {{s(u"Łódź, ŁÓDŹ, Øresund, øl, Đakovo, đak, Ħamrun, ħ, Kırıkkale"), 1}}},
        {"ligatures and sharp s written out, capitals too",
         {s(u"the æther, ÆTHER, Œuvre, cœur, Straße, STRAẞE")},
         QStringLiteral("aether, aether, oeuvre, coeur, strasse, strasse"),
         Loose,
         {{s(u"æther, ÆTHER, Œuvre, cœur, Straße, STRAẞE"), 1}}},
        {"a query in those letters finds the plain word",
         {QStringLiteral("Lodz and aether")},
         s(u"łódź AND ÆTHER"),
         Loose,
         {{QStringLiteral("Lodz and aether"), 1}}},
        {"half of a letter written out as two",
         {s(u"Cæsar")},
         QStringLiteral("ca"),
         Loose,
         {{s(u"Cæ"), 1}}},
        {"a letter written out as two is one hit, however often it holds the query",
         {s(u"Straße, ßs, æ")},
         QStringLiteral("s"),
         Loose,
         {{s(u"S"), 1}, {s(u"ß"), 1}, {s(u"ß"), 1}, {s(u"s"), 1}}},
        {"with match case the capitals stay capitals",
         {s(u"Łódź and łódź, ÆTHER and Æther")},
         QStringLiteral("Lodz"),
         Case,
         {{s(u"Łódź"), 1}}},
        {"with match case a capital ligature is two capitals",
         {s(u"ÆTHER and Æther")},
         QStringLiteral("AE"),
         Case,
         {{s(u"Æ"), 1}, {s(u"Æ"), 1}}},
        {"match accents keeps the stroke",
         {s(u"Łódź and Lodz")},
         QStringLiteral("lodz"),
         Accents,
         {{QStringLiteral("Lodz"), 1}}},
        {"a soft hyphen in a word",
         {s(u"Nata\u00ADsha")},
         QStringLiteral("natasha"),
         Loose,
         {{s(u"Nata\u00ADsha"), 1}}},
        {"beyond the basic plane",
         {s(u"a 😀 b 𝐀x 😀")},
         s(u"😀"),
         Loose,
         {{s(u"😀"), 1}, {s(u"😀"), 1}}},
        {"a phrase across a line break (CR LF, LF, blank lines, tabs)",
         {QStringLiteral("the old\r\nprince; the old\n\n\tprince; the oldprince")},
         QStringLiteral("the old prince"),
         Loose,
         {{QStringLiteral("the old\r\nprince"), 1}, {QStringLiteral("the old\n\n\tprince"), 1}}},
        {"white space in the query matches any run",
         {QStringLiteral("the old\r\n\r\nprince")},
         QStringLiteral("the  old \t prince"),
         Loose,
         {{QStringLiteral("the old\r\n\r\nprince"), 1}}},
        {"Japanese across a line break, within a page and across the end of a page",
         {s(u"その場合、\r\n利用者は　場合、\r\n"), s(u"利用者は")},
         s(u"場合、利用者は"),
         Loose,
         {{s(u"場合、\r\n利用者は"), 1}, {s(u"場合、\r\n利用者は"), 1}}},
        {"Japanese: a typed blank is still a blank; match case finds across a break",
         {s(u"場合、 利用\n者")},
         s(u"利用者"),
         Case,
         {{s(u"利用\n者"), 1}}},
        {"Thai across a line break",
         {s(u"ภาษา\nไทย")},
         s(u"ภาษาไทย"),
         Loose,
         {{s(u"ภาษา\nไทย"), 1}}},
        {"a phrase across the end of a page belongs to the page it starts on",
         {QStringLiteral("one\r\ntwo Natasha\r\n"), QStringLiteral("Rostova three\r\n"),
          QStringLiteral("Natasha Ros"), QStringLiteral("tova")},
         QStringLiteral("natasha rostova"),
         Loose,
         {{QStringLiteral("Natasha\r\nRostova"), 1}, {QStringLiteral("Natasha Rostova"), 3}}},
        {"a hit at the very start and at the very end",
         {QStringLiteral("Well, Prince\r\n"), QStringLiteral("said the prince. Well")},
         QStringLiteral("well"),
         Loose,
         {{QStringLiteral("Well"), 1}, {QStringLiteral("Well"), 2}}},
        {"one letter",
         {QStringLiteral("Bananas and a banana")},
         QStringLiteral("A"),
         Loose,
         {{QStringLiteral("a"), 1},
          {QStringLiteral("a"), 1},
          {QStringLiteral("a"), 1},
          {QStringLiteral("a"), 1},
          {QStringLiteral("a"), 1},
          {QStringLiteral("a"), 1},
          {QStringLiteral("a"), 1},
          {QStringLiteral("a"), 1}}},
        {"hits do not overlap",
         {QStringLiteral("aaaaa")},
         QStringLiteral("aa"),
         Loose,
         {{QStringLiteral("aa"), 1}, {QStringLiteral("aa"), 1}}},
        {"a stricter form checks the next place after a place it turns down",
         {QStringLiteral("Aaa")},
         QStringLiteral("aa"),
         Case,
         {{QStringLiteral("aa"), 1}}},
        {"no hit", {QStringLiteral("Nothing here")}, QStringLiteral("zebra"), Loose, {}},
        {"an empty query", {QStringLiteral("Nothing here")}, QString(), Loose, {}},
        {"a query of blanks only",
         {QStringLiteral("two  blanks")},
         QStringLiteral("   "),
         Loose,
         {}},
        {"a query of a mark alone", {s(u"Natásha")}, s(u"\u0301"), Loose, {}},
        {"a query longer than the book",
         {QStringLiteral("Short")},
         QStringLiteral("Short, and much longer than the whole book"),
         Loose,
         {}},
        {"an empty book", {QString()}, QStringLiteral("a"), Loose, {}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One comparison covers the number of hits, their order, their texts and their pages. For
        // blanks alone or a mark alone nothing is left to look for, and the result must be no hits
        // rather than a hit at every place.
        EXPECT_EQ(findAll(c.pages, c.query, c.options), c.expected);
    }
}

// A run of white space with a line break between two characters of a script written without
// spaces folds to nothing, in the book and in a query alike; anywhere else it is one blank.
TEST(FindMatch, LineBreaksBetweenCharactersWrittenWithoutSpaces) {
    // A blank in the folded text marks a place where the run had to stay. In the first row eight
    // code units become six: CR and LF go, and the three characters on each side remain. In the
    // last two rows the break has a neighbour on one side only, so it becomes a blank.
    const struct {
        const char16_t* text;
        const char16_t* folded;
    } cases[] = {
        {u"場合、\r\n利用者", u"場合、利用者"},
        {u"場合、 \r\n\t 利用者", u"場合、利用者"},
        {u"かな\nカナ", u"かなカナ"},
        {u"ภาษา\r\nไทย", u"ภาษาไทย"},
        {u"漢字\n𠀋", u"漢字𠀋"},
        {u"場合、 利用者", u"場合、 利用者"},    // a blank without a break stays
        {u"日本\nJapan", u"日本 japan"},         // Latin on one side
        {u"Japan\n日本", u"japan 日本"},
        {u"日本\n", u"日本 "},                   // nothing after the break
        {u"\n日本", u" 日本"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        // The text goes two ways, through CharFolder in one call and through FoldedText, which
        // keeps positions as well. The two must agree, or a query would not meet the same words in
        // a book.
        CharFolder folder;
        EXPECT_EQ(folder.foldText(QString::fromUtf16(c.text)), std::u16string(c.folded));
        FoldedText text;
        text.append(QString::fromUtf16(c.text));
        EXPECT_EQ(text.folded(), std::u16string(c.folded));
    }
    // Hangul is written with spaces: its break stays a blank.
    CharFolder folder;
    // The two folds are compared with each other, so the test does not depend on the form that
    // Hangul syllables fold to.
    EXPECT_EQ(folder.foldText(s(u"한국어\r\n문장")), folder.foldText(s(u"한국어 문장")));
    // Without this the line above would also pass if the folding dropped every blank between
    // Hangul words.
    EXPECT_NE(folder.foldText(s(u"한국어\r\n문장")), folder.foldText(s(u"한국어문장")));
    // The hit context shows no blank where the break vanished.
    const QString book = s(u"その場合、\r\n利用者は");
    // The hit runs from 2 to 11, the end not included: nine characters of the book, CR and LF
    // among them. In the context it is seven characters from 2, so its length has to be counted in
    // the shown text and not taken from the book.
    Hit hit;
    hit.start = static_cast<int>(book.indexOf(s(u"場合")));
    hit.end = static_cast<int>(book.size());
    const HitContext context = contextOf(book, hit);
    EXPECT_EQ(context.text, s(u"その場合、利用者は"));
    EXPECT_EQ(context.text.mid(context.hitFrom, context.hitLength), s(u"場合、利用者は"));
}

// A book folded in pieces is the same as the book folded whole, and every folded character
// leads back to the character it came from.
TEST(FindMatch, FoldedTextMapsBackAndCutsBack) {
    // The text strains the map in several ways: runs of white space shrink, the mark U+0301
    // vanishes, ﬁ, ß, Æ and œ each become two characters and the ellipsis three, and 😀 takes two
    // code units.
    const QString book = s(u"Ω  Ὀδυσσεύς\r\n\r\nﬁne Straße… Nata\u0301sha 😀 Łódź Æther cœur "
                           u"場合、\r\n\r\n 利用者 end\n");
    FoldedText whole;
    whole.append(book);
    // The expected text is typed with the ligature, which is then rewritten as f and i. The line
    // feed that ends the book has nothing after it and stays as the closing blank.
    EXPECT_EQ(QString::fromStdU16String(whole.folded()),
              s(u"ω οδυσσευσ ﬁne strasse... natasha 😀 lodz aether coeur 場合、利用者 end ")
                  .replace(s(u"ﬁ"), s(u"fi")));
    // Both letters of a letter written out as two lead back to it.
    const qsizetype ash = book.indexOf(s(u"Æ"));
    // foldedAt gives the place of the a, the first of the two letters. The e is one further on,
    // and two further on is the t, which comes from the next character of the book.
    const size_t folded = whole.foldedAt(ash);
    EXPECT_EQ(whole.originalAt(folded), ash);
    EXPECT_EQ(whole.originalAt(folded + 1), ash);
    EXPECT_EQ(whole.originalAt(folded + 2), ash + 1);
    FoldedText pieces;
    // Pieces of three code units. The first CR LF CR LF is four long, so no piece holds it whole,
    // and append has to join the run across calls into a single blank.
    for (qsizetype i = 0; i < book.size();) {
        qsizetype n = std::min<qsizetype>(3, book.size() - i);
        // Keeps a surrogate pair in one piece. The low half follows the high one, so the longer
        // piece still ends within the book.
        if (book.at(i + n - 1).isHighSurrogate()) ++n;
        pieces.append(QStringView(book).sliced(i, n));
        i += n;
    }
    EXPECT_EQ(pieces.folded(), whole.folded());
    // Each folded character comes from a character of the book that folds to it.
    CharFolder folder;
    for (size_t i = 0; i < whole.folded().size(); ++i) {
        qsizetype at = whole.originalAt(i);
        // Only the index past the last folded character may lead to the end of the book. The calls
        // of at() below also need a place in range, hence the ASSERT.
        ASSERT_LT(at, book.size());
        if (book.at(at).isLowSurrogate()) --at; // the second half of a pair
        const qsizetype units = book.at(at).isHighSurrogate() ? 2 : 1;
        // The character is folded by itself, without its neighbours. A mark alone folds to
        // nothing, so a folded character that led back to a mark would fail here.
        const std::u16string one = folder.foldText(QStringView(book).sliced(at, units));
        EXPECT_NE(one.find(whole.folded()[i]), std::u16string::npos) << i;
        // It is less than i for the later letters of one character: for the e of Æ, foldedAt gives
        // the a before it.
        EXPECT_LE(whole.foldedAt(at), i);
    }
    // One past the last folded character leads to one past the last of the book, which gives a
    // match that reaches the end of the text its end in the book.
    EXPECT_EQ(whole.originalAt(whole.folded().size()), book.size());
    // Cut back anywhere and folded on again, the text is the same.
    for (qsizetype cut = 0; cut <= book.size(); ++cut) {
        // A cut between the halves of a pair would split a character. The check for cut > 0 has to
        // come first, since there is no character before 0.
        if (cut > 0 && book.at(cut - 1).isHighSurrogate()) continue;
        FoldedText again;
        // The whole book goes in first, so the cut takes back text that was folded with its later
        // neighbours already known.
        again.append(book);
        // truncate is given the text that stays, not a length. Cut after the line breaks that
        // follow 場合、 and that text ends in a run with nothing after it, which folds to a blank the
        // whole book does not have there; the append that follows must make it vanish again. A cut
        // at 0 folds the book afresh, and one at its full size appends nothing.
        again.truncate(QStringView(book).left(cut));
        again.append(QStringView(book).sliced(cut));
        EXPECT_EQ(again.folded(), whole.folded()) << cut;
        // Equal folded texts could still hide a map that is off by one, and hits would then stand
        // in the wrong place in the book, so every position is compared as well.
        for (size_t i = 0; i < whole.folded().size(); ++i)
            ASSERT_EQ(again.originalAt(i), whole.originalAt(i)) << cut << " " << i;
    }
}
