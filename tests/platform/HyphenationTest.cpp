// Where words break at line ends: the patterns of each language the reader hyphenates, the
// language a text is in, and a piece of a text breaking as the whole text does.
#include "platform/Hyphenation.h"

#include <gtest/gtest.h>

namespace {
// The word with a hyphen at each place it may break.
QString marked(const Hyphenator& h, const QString& word) {
    QString out;
    int at = 0;
    for (const int b : h.wordBreaks(word)) {
        out += word.mid(at, b - at) + u'-';
        at = b;
    }
    return out + word.mid(at);
}
} // namespace

TEST(Hyphenation, WordsBreakByThePatternsOfTheirLanguage) {
    struct Row {
        const char* language;
        const char16_t* word;
        const char16_t* breaks;
    };
    const Row rows[] = {
        {"en", u"hyphenation", u"hy-phen-ation"},
        {"en", u"extraordinary", u"ex-tra-or-di-nary"},
        {"en-GB", u"extraordinary", u"ex-tra-or-di-nary"},
        {"en", u"cat", u"cat"}, // too short to break
        {"de", u"Silbentrennung", u"Sil-ben-tren-nung"}, // a capital only at the start
        {"de", u"Kindergarten", u"Kin-der-gar-ten"},
        {"de_CH", u"Kindergarten", u"Kin-der-gar-ten"},
        {"fr", u"développement", u"dé-ve-lop-pe-ment"}, // letters of two bytes in UTF-8
        {"fr", u"anticonstitutionnellement", u"an-ti-cons-ti-tu-tion-nel-le-ment"},
        {"ru", u"переносы", u"пе-ре-но-сы"}, // patterns spelt in KOI8-R
        {"ru", u"Ёлочка", u"Ёлоч-ка"},
        {"es", u"extraordinario", u"ex-tra-or-di-na-rio"},
        {"es", u"murciélago", u"mur-ciéla-go"},
        {"it", u"ciclamino", u"ci-cla-mi-no"},
        {"it", u"precipitevolissimevolmente", u"pre-ci-pi-te-vo-lis-si-me-vol-men-te"},
        {"en", u"NATIONALITY", u"NATIONALITY"}, // capitals are never broken
        {"en", u"McDonaldization", u"McDonaldization"},
        {"ru", u"hyphenation", u"hyphenation"}, // not in the patterns' script
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        const auto h = Hyphenator::forLanguage(QString::fromLatin1(row.language));
        ASSERT_NE(h, nullptr) << "no patterns installed (scripts/deps installs them)";
        EXPECT_EQ(marked(*h, QString::fromUtf16(row.word)), QString::fromUtf16(row.breaks));
    }
    EXPECT_EQ(Hyphenator::forLanguage(QStringLiteral("xx")), nullptr);
    EXPECT_EQ(Hyphenator::forLanguage(QString()), nullptr);
    EXPECT_EQ(Hyphenator::forLanguage(QStringLiteral("../../etc/passwd")), nullptr);
    EXPECT_EQ(Hyphenator::forLanguage(QStringLiteral("de-AT"))->language(), QStringLiteral("de"));
}

// A piece of a text breaks where the whole text breaks: the words at its ends are read on
// past it, and a break at the very end of the piece is given when the word runs on.
TEST(Hyphenation, APieceBreaksAsTheWholeText) {
    const auto h = Hyphenator::forLanguage(QStringLiteral("en"));
    ASSERT_NE(h, nullptr);
    const QString text = QStringLiteral("An extraordinary hyphenation, \u00abextraordinary\u00bb.");
    std::vector<int> whole;
    h->breaksIn(text, 0, static_cast<int>(text.size()), whole);
    ASSERT_FALSE(whole.empty());
    for (int from = 0; from < text.size(); ++from) {
        for (int to = from; to <= text.size(); to += 3) {
            std::vector<int> piece;
            h->breaksIn(text, from, to, piece);
            std::vector<int> expected;
            for (const int b : whole)
                if (b > from && b <= to) expected.push_back(b);
            ASSERT_EQ(piece, expected) << from << " to " << to;
        }
    }
    // "ex-tra-or-di-nary", twice: each break stands inside its word.
    EXPECT_EQ(whole.front(), 5);
}

TEST(Hyphenation, TheLanguageOfATextIsGuessedFromItsCommonWords) {
    struct Row {
        const char16_t* text;
        const char* language;
    };
    const Row rows[] = {
        {u"Well, Prince, so Genoa and Lucca are now just family estates of the Buonapartes. "
         u"But I warn you, if you don't tell me that this means war, if you still try to "
         u"defend the infamies and horrors perpetrated by that Antichrist",
         "en"},
        {u"Eh bien, mon prince. Gênes et Lucques ne sont plus que des apanages de la famille "
         u"Buonaparte. Non, je vous préviens que si vous ne me dites pas que nous avons la "
         u"guerre, si vous vous permettez encore de pallier toutes les infamies",
         "fr"},
        {u"Nun, Fürst, Genua und Lucca sind nichts weiter als Landgüter der Familie "
         u"Bonaparte. Nein, ich sage Ihnen im voraus, wenn Sie mir nicht sagen, dass wir "
         u"Krieg haben, wenn Sie sich noch erlauben, die Schändlichkeiten zu beschönigen",
         "de"},
        {u"Ну, князь, Генуя и Лукка стали не больше, как поместьями фамилии Бонапарте. Нет, "
         u"я вам вперед говорю, если вы мне не скажете, что у нас война, если вы еще "
         u"позволите себе защищать все гадости, все ужасы этого Антихриста",
         "ru"},
        {u"En un lugar de la Mancha, de cuyo nombre no quiero acordarme, no ha mucho tiempo "
         u"que vivía un hidalgo de los de lanza en astillero, adarga antigua, rocín flaco y "
         u"galgo corredor. Una olla de algo más vaca que carnero, salpicón las más noches",
         "es"},
        {u"Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, ché la "
         u"diritta via era smarrita. Ahi quanto a dir qual era è cosa dura esta selva "
         u"selvaggia e aspra e forte che nel pensier rinova la paura! Tant' è amara che "
         u"poco è più morte; ma per trattar del ben ch'i' vi trovai, dirò de l'altre cose "
         u"ch'i' v'ho scorte. Io non so ben ridir com' i' v'intrai, tant' era pien di sonno",
         "it"},
        {u"吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。", ""},
        {u"", ""},
        {u"12345 67890 !!!", ""},
    };
    for (const Row& row : rows) {
        const QString text = QString::fromUtf16(row.text);
        SCOPED_TRACE(text.left(30).toStdString());
        EXPECT_EQ(guessLanguage(text), QString::fromLatin1(row.language));
    }
}
