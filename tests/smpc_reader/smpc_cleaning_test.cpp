#include <gtest/gtest.h>

#include "smpc_reader/smpc_cleaning.h"

using namespace corvane::smpc;

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(CleanSmpcText, EachRule) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        // page markers, any case, across line breaks
        {"prima Pagina 3 di 12 dopo", "prima dopo"},
        {"fine\nPAGINA 3\ndi 7\ninizio", "fine\ninizio"},
        // fractions, with or without spaces
        {"molto comune (≥1/10); comune (≥1/100, <1/10)", "molto comune ( ); comune ( , <)"},
        {"rapporto 12 / 34 noto", "rapporto noto"},
        {"(≥1/1.000, <1/100)", "( .000, <)"},
        // lone consonants go, lone vowels stay; accents and apostrophes are no word characters
        {"l'incidenza (v. paragrafo 4.4) e a o", "'incidenza (. paragrafo 4.4) e a o"},
        {"x y z è B bene", "è bene"},
        {"vitamina B12 e K", "vitamina B12 e"},
        // runs of points, hyphens, asterisks and bullets
        {"Eruzione** cutanea ... e -- altro •• fine", "Eruzione cutanea e altro fine"},
        {"un solo punto. e-mail *", "un solo punto. e-mail *"},
        // lines: trimmed, short ones dropped, single digits kept, list markers removed
        {"  riga  \n\n.\n7\n1. Nausea\na) Cefalea\n• Tosse\n4.8 Effetti", "riga\n7\nNausea\nCefalea\n Tosse\n4.8 Effetti"},  // the bullet leaves a space
        {"A  doppio spazio\nA singolo", "doppio spazio\nA singolo"},
        {"3 - Vomito\n12. Dodici", "Vomito\n12. Dodici"},
        // outside 7-bit ASCII: one space per run, Italian accented vowels kept
        {"perché più città È così", "perché più città È così"},
        {"naïve “virgolette” ü", "na ve virgolette"},
        {"uno\u00a0\u00a0due", "uno due"},
        // spaces collapse, tabs stay, the whole is trimmed
        {"  uno   due\tsei  ", "uno due\tsei"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(clean_smpc_text(u(c.in)), u(c.out)) << c.in;
}

TEST(CleanSmpcText, ListMarkers) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"1. Nausea", "Nausea"},  {"a) Cefalea", "Cefalea"}, {"b - Tosse", "Tosse"},
        {"B) x", "x"},            {"4.8 Effetti", "4.8 Effetti"}, {"1.Nausea", "1.Nausea"},
        {"ab) x", "ab) x"},       {"1 Nausea", "1 Nausea"},   {"1  Nausea", "Nausea"},
        {"è) x", "è) x"},
    };
    for (const auto& c : cases) EXPECT_EQ(strip_list_marker(u(c.in)), u(c.out)) << c.in;
}

TEST(DeepClean, TableCells) {
    struct Case {
        std::optional<QString> in;
        const char* out;
    } cases[] = {
        {std::nullopt, ""},
        {u(""), ""},
        {u("Eruzione\ncutanea*"), "Eruzione cutanea"},
        {u("• Nausea"), "Nausea"},
        {u("≥1/10"), "1/10"},
        {u("(≥1/100, <1/10)"), "1/100, 1/10)"},
        {u("– 1. Cefalea"), "1. Cefalea"},  // the marker must begin the text
        {u("1. Cefalea"), "Cefalea"},
        {u("Sindrome di Guillain-Barré™"), "Sindrome di Guillain-Barré"},
        {u("Comune:   45/120 (37,5%)"), "Comune: 45/120 (37,5%)"},
        {u("Reazione correlata all'infusione"), "Reazione correlata allinfusione"},
        {u("angioedema3,4 [nota]"), "angioedema3,4 nota"},
        {u("  \n "), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(deep_clean(c.in), u(c.out)) << (c.in ? c.in->toStdString() : "<absent>");
}
