// Looking reactions up (no regard to case or accents), the one-line answer, the compact table
// for the AI assistant and the sheet of the xlsx export.
#include <gtest/gtest.h>

#include "smpc_reader/reaction_export.h"
#include "smpc_reader/reaction_search.h"

namespace corvane::smpc {
namespace {

// Five reactions over two tables. The last has no frequency and an empty frequency_text. Table
// entries give a number, its pages and its confidence, as confidence_text below shows.
ReactionList sample() {
    ReactionList list;
    auto add = [&](const char* soc, std::optional<Frequency> f, const char* term, int page, int table) {
        Reaction r;
        r.soc = QString::fromUtf8(soc);
        r.frequency = f;
        r.frequency_text = f ? QString::fromLatin1(frequency_key(*f)) : QString();
        r.term = QString::fromUtf8(term);
        r.page = page;
        r.table = table;
        list.reactions.push_back(r);
    };
    add("Patologie gastrointestinali", Frequency::very_common, "Nausea", 5, 1);
    add("Patologie gastrointestinali", Frequency::very_common, "Diarrea", 5, 1);
    add("Patologie gastrointestinali", Frequency::common, "Nausea grave", 5, 1);
    add("Disturbi psichiatrici", Frequency::uncommon, "Irritabilità", 6, 1);
    add("Patologie della cute e del tessuto sottocutaneo", std::nullopt, "Eruzione cutanea", 7, 2);
    list.tables = {{1, {5, 6}, 0.75}, {2, {7}, 1.0}};
    return list;
}

TEST(ReactionSearch, CaseAndAccentsDoNotMatter) {
    const ReactionList list = sample();
    // The query without its accent still matches "Irritabilità".
    EXPECT_EQ(find_reactions(list.reactions, "IRRITABILITA"), (std::vector<std::size_t>{3}));
    // The query is trimmed and matched as a substring, so "Nausea grave" is found too.
    EXPECT_EQ(find_reactions(list.reactions, "  nausea "), (std::vector<std::size_t>{0, 2}));
    // Organ class names are searched as well as terms.
    EXPECT_EQ(find_reactions(list.reactions, "gastrointestinali"), (std::vector<std::size_t>{0, 1, 2}));
    // An empty query returns every index.
    EXPECT_EQ(find_reactions(list.reactions, "").size(), 5u);
    EXPECT_TRUE(find_reactions(list.reactions, "tosse").empty());
}

TEST(ReactionSearch, SummaryAnswersListedAndHowOften) {
    const ReactionList list = sample();
    // With no query, the summary only counts reactions and distinct tables.
    EXPECT_EQ(search_summary(list, ""), "5 reazioni avverse in 2 tabelle");
    EXPECT_EQ(search_summary(list, "nausea"),
              "«nausea»: elencata 2 volte — molto comune (Patologie gastrointestinali); comune (Patologie gastrointestinali)");
    // A missing frequency is shown as "non indicata".
    EXPECT_EQ(search_summary(list, "eruzione"), "«eruzione»: elencata 1 volta — non indicata (Patologie della cute e del tessuto sottocutaneo)");
    EXPECT_EQ(search_summary(list, "tosse"), "«tosse» non è elencata nelle tabelle del paragrafo 4.8");
    // A query found only in class names reports how many reactions that class holds.
    EXPECT_EQ(search_summary(list, "psichiatrici"), "«psichiatrici»: 1 reazioni elencate nella classe per sistemi e organi");
    ReactionList empty;
    empty.problem = QString::fromUtf8(kNoSection48);
    // A stated problem replaces any answer to the query.
    EXPECT_EQ(search_summary(empty, "nausea"), "Paragrafo 4.8 non trovato nel PDF.");
    // Confidence prints as a whole percentage. A table over several pages shows its first and last
    // page joined by a dash.
    EXPECT_EQ(confidence_text(list), "Tabella 1 (pag. 5-6): 75% delle celle lette senza incertezze\n"
                                     "Tabella 2 (pag. 7): 100% delle celle lette senza incertezze");
}

TEST(ReactionSearch, CompactTableGroupsTermsOfOneClassAndFrequency) {
    // Consecutive reactions with the same class and frequency share one line, their terms joined
    // by "; ". An empty list gives an empty string.
    EXPECT_EQ(compact_reactions_table(sample().reactions),
              "Patologie gastrointestinali | molto comune | Nausea; Diarrea\n"
              "Patologie gastrointestinali | comune | Nausea grave\n"
              "Disturbi psichiatrici | non comune | Irritabilità\n"
              "Patologie della cute e del tessuto sottocutaneo | non indicata | Eruzione cutanea");
    EXPECT_EQ(compact_reactions_table({}), "");
}

TEST(ReactionExport, SheetColumnsAndCells) {
    const Table t = reactions_sheet(sample());
    EXPECT_EQ(t.column_names(),
              (std::vector<std::string>{"SOC", "Frequenza", "Frequenza (testo)", "Reazione", "Pagina", "Tabella"}));
    ASSERT_EQ(t.row_count(), 5u);
    // at(row, column) is zero-based, so (3, 3) is the term of the fourth reaction.
    EXPECT_EQ(t.at(3, 3).as_text(), "Irritabilità");
    EXPECT_EQ(t.at(4, 1).as_text(), "non indicata");
    // The page column holds numbers, so (4, 4) is the fifth reaction's page, 7.
    EXPECT_DOUBLE_EQ(t.at(4, 4).as_number(), 7);
}

}  // namespace
}  // namespace corvane::smpc
