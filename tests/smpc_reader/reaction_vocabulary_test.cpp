// The words tables are read by (frequency labels, organ classes, headings) and the splitting
// of a cell into terms.
#include <gtest/gtest.h>

#include <QStringList>

#include "smpc_reader/reaction_terms.h"
#include "smpc_reader/reaction_vocabulary.h"

namespace corvane::smpc {
namespace {

TEST(ReactionVocabulary, FrequencyLabels) {
    struct Case {
        const char* text;
        std::optional<Frequency> frequency;
        const char* label;  // the label's printed text
        bool colon;
    };
    const Case cases[] = {
        {"Molto comune", Frequency::very_common, "Molto comune", false},
        {"Comune: nausea, vomito", Frequency::common, "Comune", true},
        {"Non comune (≥1/1.000, <1/100)", Frequency::uncommon, "Non comune (≥1/1.000, <1/100)", false},
        {"Raro", Frequency::rare, "Raro", false},
        {"Molto rara", Frequency::very_rare, "Molto rara", false},
        {"Frequenza non nota", Frequency::not_known, "Frequenza non nota", false},
        {"Non nota (la frequenza non può essere definita sulla base dei dati disponibili)", Frequency::not_known,
         "Non nota (la frequenza non può essere definita sulla base dei dati disponibili)", false},
        {"Very common:", Frequency::very_common, "Very common", true},
        {"Uncommon:", Frequency::uncommon, "Uncommon", true},
        {"Common (≥ 1/100 to < 1/10)", Frequency::common, "Common (≥ 1/100 to < 1/10)", false},
        {"Not known", Frequency::not_known, "Not known", false},
        {"COMUNI", Frequency::common, "COMUNI", false},
        {"Comunicazione", std::nullopt, "", false},
        {"Rarefazione ossea", std::nullopt, "", false},
        {"Nausea", std::nullopt, "", false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        auto label = frequency_label_at(text);
        ASSERT_EQ(label.has_value(), c.frequency.has_value()) << c.text;
        if (!label) continue;
        EXPECT_EQ(label->frequency, *c.frequency) << c.text;
        EXPECT_EQ(text.left(label->length), QString::fromUtf8(c.label)) << c.text;
        EXPECT_EQ(label->colon, c.colon) << c.text;
    }
    // A label followed by a term is no frequency cell; "Common cold" is a term.
    EXPECT_FALSE(frequency_only(QStringLiteral("Comune: nausea")));
    EXPECT_FALSE(frequency_only(QStringLiteral("Common cold")));
    EXPECT_TRUE(frequency_only(QStringLiteral("Comune*")));
}

TEST(ReactionVocabulary, OrganClassesAndHeadings) {
    for (const char* soc : {"Patologie gastrointestinali", "Patologie della cute e del tessuto sottocutaneo",
                            "Patologie sistemiche e condizioni relative alla sede di", "Skin and subcutaneous",
                            "Gastrointestinal disorders", "Esami diagnostici", "Investigations",
                            "Disturbi del metabolismo e della nutrizione"})
        EXPECT_TRUE(is_soc_name(QString::fromUtf8(soc))) << soc;
    // Terms that look like organ classes are no organ class.
    for (const char* term : {"Disturbi del sonno", "sleep disorders", "Skin disorders", "Nausea", "Eye pain"})
        EXPECT_FALSE(is_soc_name(QString::fromUtf8(term))) << term;
    EXPECT_TRUE(is_complete_soc_name(QStringLiteral("Patologie vascolari")));
    EXPECT_FALSE(is_complete_soc_name(QStringLiteral("Patologie sistemiche e condizioni")));

    EXPECT_EQ(heading_role(QStringLiteral("Classificazione per sistemi e organi")), HeadingRole::soc);
    EXPECT_EQ(heading_role(QStringLiteral("System organ class")), HeadingRole::soc);
    EXPECT_EQ(heading_role(QStringLiteral("Frequenza")), HeadingRole::frequency);
    EXPECT_EQ(heading_role(QStringLiteral("Adverse reaction/event")), HeadingRole::term);
    EXPECT_EQ(heading_role(QStringLiteral("Reazione avversa")), HeadingRole::term);
    EXPECT_EQ(heading_role(QStringLiteral("Placebo")), HeadingRole::none);

    auto stated = frequency_stated_in(QStringLiteral("based on spontaneous reports, and therefore the frequency remains unknown:"));
    ASSERT_TRUE(stated);
    EXPECT_EQ(stated->frequency, Frequency::not_known);
    EXPECT_FALSE(frequency_stated_in(QStringLiteral("Le reazioni avverse sono elencate di seguito.")));
}

// A cell line printed from x with 5-point characters, 10 points high, its top at `top`.
CellLine line_at(const QString& text, double x, double top) {
    CellLine l;
    bool first_word = true;
    double word_start = x;
    for (QChar c : text) {
        if (c == ' ') {
            if (first_word && !l.glyphs.empty()) l.first_word_width = x - word_start, first_word = false;
            l.glyphs.push_back({c, Rect{}});
        } else {
            l.glyphs.push_back({c, Rect{x, top, x + 5, top + 10}});
        }
        x += 5;
    }
    if (first_word) l.first_word_width = x - word_start;
    l.box = {l.glyphs.front().box.x0, top, x, top + 10};
    return l;
}

GridCell cell_of(const std::vector<QString>& lines, double right = 200) {
    GridCell c;
    c.box = {0, 0, right, 12.0 * static_cast<double>(lines.size())};
    for (std::size_t i = 0; i < lines.size(); ++i) c.lines.push_back(line_at(lines[i], 2, 12.0 * static_cast<double>(i)));
    return c;
}

QStringList terms_of(const std::vector<CellTerm>& terms) {
    QStringList out;
    for (const CellTerm& t : terms) out << t.term;
    return out;
}

TEST(ReactionTerms, CellsSplitIntoTerms) {
    struct Case {
        std::vector<QString> lines;
        double right;
        QStringList terms;
    };
    const Case cases[] = {
        // Commas and semicolons part terms; a line break where the next word would have fitted too.
        {{"nausea, vomito; diarrea"}, 200, {"nausea", "vomito", "diarrea"}},
        {{"Cefalea", "Capogiro"}, 200, {"Cefalea", "Capogiro"}},
        // A term wrapped because its next word did not fit is joined with one blank.
        {{"Aumento della creatinina", "ematica"}, 130, {"Aumento della creatinina ematica"}},
        // Commas inside brackets stay; an open bracket joins the next line.
        {{"Ipersensibilità (prurito, eruzione", "cutanea, orticaria), tosse"}, 200,
         {"Ipersensibilità (prurito, eruzione cutanea, orticaria)", "tosse"}},
        // Footnote marks on the line and digits glued to a word's end go.
        {{"Angioedema*, Orticaria†, anaemia2"}, 200, {"Angioedema", "Orticaria", "anaemia"}},
        // A sentence keeps its commas.
        {{"Decreased prothrombin, increased INR and unbalanced anticoagulant treatment resulting in variations of "
          "haemostatic parameters"},
         900,
         {"Decreased prothrombin, increased INR and unbalanced anticoagulant treatment resulting in variations of "
          "haemostatic parameters"}},
        // Bullets go; a list that goes on after a comma is still split at its commas.
        {{"• nausea,", "vomito"}, 200, {"nausea", "vomito"}},
    };
    for (const Case& c : cases) {
        TermContext ctx;
        ctx.frequency = FrequencyText{Frequency::common, QStringLiteral("Comune")};
        auto terms = read_terms(cell_of(c.lines, c.right), ctx);
        EXPECT_EQ(terms_of(terms), c.terms) << c.lines.front().toStdString();
    }
}

TEST(ReactionTerms, FrequencyLabelsInsideTheCellAndBesideIt) {
    TermContext ctx;
    auto terms = read_terms(cell_of({QStringLiteral("Comune: nausea, vomito"), QStringLiteral("Non comune: cefalea; Raro: tosse")}), ctx);
    ASSERT_EQ(terms.size(), 4u);
    EXPECT_EQ(terms_of(terms), (QStringList{"nausea", "vomito", "cefalea", "tosse"}));
    EXPECT_EQ(terms[0].frequency->frequency, Frequency::common);
    EXPECT_EQ(terms[2].frequency->frequency, Frequency::uncommon);
    EXPECT_EQ(terms[3].frequency->frequency, Frequency::rare);
    EXPECT_EQ(terms[2].frequency->text, QStringLiteral("Non comune"));

    // Labels printed in the neighbouring cell hold from their height down.
    TermContext beside;
    beside.marks = {{0, {Frequency::very_common, QStringLiteral("Very common")}},
                    {24, {Frequency::common, QStringLiteral("Common")}}};
    auto aligned = read_terms(cell_of({QStringLiteral("Headache"), QStringLiteral("Nausea"), QStringLiteral("Fatigue")}), beside);
    ASSERT_EQ(aligned.size(), 3u);
    EXPECT_EQ(aligned[1].frequency->frequency, Frequency::very_common);
    EXPECT_EQ(aligned[2].frequency->frequency, Frequency::common);
    // Each term's box covers its characters only.
    EXPECT_DOUBLE_EQ(aligned[1].bbox.x0, 2);
    EXPECT_DOUBLE_EQ(aligned[1].bbox.x1, 32);
    EXPECT_DOUBLE_EQ(aligned[1].bbox.top, 12);
}

}  // namespace
}  // namespace corvane::smpc
