/*
 * Tests the prompt builders for SmPC sections 4.8 and 5.1. It checks the fixed Italian
 * instructions, the labelled blocks holding the extracted text, the question appended as typed,
 * and the length limit each builder applies to each text. Prompts are split on newlines, so blank
 * lines and the order of headings are pinned as well. The limit checks feed oversized texts and
 * measure what lands between one label and the next newline.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "smpc_reader/ai_prompts.h"

using namespace corvane::smpc;

namespace {
// split keeps empty pieces, so blank lines and a trailing newline each show up as an empty entry.
QStringList lines(const QString& s) { return s.split('\n'); }
}  // namespace

TEST(AiPrompts, Section48) {
    // The layout is one instruction line, a blank line, "TESTO:", then the text with its own line
    // breaks kept.
    QStringList s = lines(summary_4_8_prompt("riga a\nriga b"));
    ASSERT_EQ(s.size(), 5);
    EXPECT_TRUE(s[0].startsWith("Sei un assistente medico esperto. Analizza il seguente estratto del paragrafo 4.8"));
    EXPECT_TRUE(s[0].endsWith(QString::fromUtf8("Evidenzia le reazioni più comuni e quelle più gravi.")));
    EXPECT_EQ(s[1], "");
    EXPECT_EQ(s[2], "TESTO:");
    EXPECT_EQ(s[3], "riga a");
    EXPECT_EQ(s[4], "riga b");

    // The question is used as typed, spaces included.
    QStringList q = lines(question_4_8_prompt("testo", "  "));
    ASSERT_EQ(q.size(), 7);
    EXPECT_EQ(q[1], QString::fromUtf8("Se l'informazione non è presente, dillo chiaramente."));
    EXPECT_EQ(q[3], "TESTO:");
    EXPECT_EQ(q[4], "testo");
    EXPECT_EQ(q[5], "");
    EXPECT_EQ(q[6], "DOMANDA:   ");
}

TEST(AiPrompts, Section48TextsAreCutInCharacters) {
    // Characters outside the BMP count once, as the text reads them.
    const QString wide = QString::fromUcs4(U"\U0001F48A").repeated(20000);
    QString summary = summary_4_8_prompt(wide);
    // 7 is the length of "TESTO:\n", so mid() starts at the first character of the cut text.
    EXPECT_EQ(summary.mid(summary.indexOf("TESTO:\n") + 7).toUcs4().size(), kSummary48Chars);
    const QString long_text = QString(150000, 'x');
    QString question = question_4_8_prompt(long_text, "d");
    EXPECT_EQ(question.count('x'), kQuestion48Chars);
}

TEST(AiPrompts, Section51) {
    // The fields are, in order, the 4.1 indications, the 5.1 text and the 5.1 tables. The tables
    // end in blank lines that must be kept.
    Section51Data d{"indicazioni", "farmacodinamica\nseconda riga", "+--+\n| 0 |\n+--+\n\n"};
    QStringList s = lines(summary_5_1_prompt(d));
    ASSERT_GE(s.size(), 14);
    EXPECT_TRUE(s[0].startsWith("Sei un assistente medico esperto. Di seguito troverai le indicazioni terapeutiche"));
    EXPECT_TRUE(s[2].startsWith("IMPORTANTE: I risultati di efficacia (come OS e PFS)"));
    EXPECT_EQ(s[4], "Se viene indicata la durata dei trattamenti, riportala in una sezione a parte.");
    EXPECT_EQ(s[5], "");
    EXPECT_EQ(s[6], "--- PARAGRAFO 4.1 (INDICAZIONI) ---");
    EXPECT_EQ(s[7], "indicazioni");
    EXPECT_EQ(s[8], "");
    EXPECT_EQ(s[9], "--- TESTO PARAGRAFO 5.1 (FARMACODINAMICA) ---");
    EXPECT_EQ(s[10], "farmacodinamica");
    EXPECT_EQ(s[11], "seconda riga");
    EXPECT_EQ(s[12], "");
    EXPECT_EQ(s[13], "--- TABELLE PARAGRAFO 5.1 ---");
    // The tables are the last block and are copied verbatim, trailing newlines included.
    EXPECT_TRUE(summary_5_1_prompt(d).endsWith("\n--- TABELLE PARAGRAFO 5.1 ---\n+--+\n| 0 |\n+--+\n\n"));

    // The question carries the same block, then the question.
    QString question = question_5_1_prompt(d, "Qual è la PFS?");
    QStringList q = lines(question);
    EXPECT_TRUE(q[0].startsWith("Basandoti esclusivamente sui seguenti estratti dei paragrafi 4.1 e 5.1"));
    EXPECT_EQ(q[3], "");
    // The block runs from the 4.1 heading to the end of the summary prompt. The question prompt
    // puts it between blank lines, followed by the question label.
    const QString block = summary_5_1_prompt(d).mid(summary_5_1_prompt(d).indexOf("--- PARAGRAFO 4.1"));
    EXPECT_TRUE(question.contains("\n\n" + block + "\n\nDOMANDA: " + QString::fromUtf8("Qual è la PFS?")));
    EXPECT_TRUE(question.endsWith(QString::fromUtf8("\nDOMANDA: Qual è la PFS?")));
}

TEST(AiPrompts, Section51TextsAreCut) {
    // Each field is longer than its limit, so all three blocks get cut.
    Section51Data d{QString(12000, 'i'), QString(120000, 'f'), QString(120000, 't')};
    for (const QString& p : {summary_5_1_prompt(d), question_5_1_prompt(d, "q")}) {
        // 17, 22 and 26 are the lengths of the labels searched for, so each offset points at the
        // first character of its text.
        const qsizetype at41 = p.indexOf("INDICAZIONI) ---\n") + 17;
        EXPECT_EQ(p.indexOf('\n', at41) - at41, kIndicationsChars);
        const qsizetype at51 = p.indexOf("(FARMACODINAMICA) ---\n") + 22;
        EXPECT_EQ(p.indexOf('\n', at51) - at51, kSection51Chars);
        const qsizetype tables = p.indexOf("TABELLE PARAGRAFO 5.1 ---\n") + 26;
        const qsizetype end = p.indexOf('\n', tables);
        // The tables come last, so when no newline follows them the block ends at the end of the
        // prompt.
        EXPECT_EQ((end < 0 ? p.size() : end) - tables, kTables51Chars);
    }
}
