/*
 * Builds the Italian prompts sent to the model for section 4.8 (adverse effects) and section 5.1
 * (pharmacodynamics), each as a summary or as a question. Each prompt is a list of lines joined
 * with '\n'. Fixed instructions come first, then the section text and tables, each passed through
 * left_code_points with its own limit constant. The user's question comes last when there is one.
 */
#include "smpc_reader/ai_prompts.h"

#include <QStringList>

#include "smpc_reader/section_locator.h"

namespace corvane::smpc {

namespace {

// The sections 4.1 and 5.1 with the tables, as both 5.1 prompts carry them.
QStringList section_5_1_block(const Section51Data& d) {
    // Sections 4.1 and 5.1 and the 5.1 tables each get their own heading and their own limit, with
    // a blank line between blocks. The tables come last, matching the instructions that point to
    // them at the end.
    return {
        QStringLiteral("--- PARAGRAFO 4.1 (INDICAZIONI) ---"),
        left_code_points(d.indications, kIndicationsChars),
        QString(),
        QStringLiteral("--- TESTO PARAGRAFO 5.1 (FARMACODINAMICA) ---"),
        left_code_points(d.pharmacodynamics, kSection51Chars),
        QString(),
        QStringLiteral("--- TABELLE PARAGRAFO 5.1 ---"),
        left_code_points(d.tables, kTables51Chars),
    };
}

// The tabulated reactions after the 4.8 text, when the tables gave any.
QStringList reactions_block(const QString& reactions) {
    // When the reactions are blank, the block adds nothing, not even a heading or blank line. For
    // example, reactions of "  " make the 4.8 summary prompt end with the cut section text.
    if (reactions.trimmed().isEmpty()) return {};
    return {
        QString(),
        QStringLiteral("REAZIONI AVVERSE TABELLATE (SOC | frequenza | reazioni):"),
        left_code_points(reactions, kReactions48Chars),
    };
}

}  // namespace

// The summary prompt and the question prompt use different length limits (kSummary48Chars and
// kQuestion48Chars) for the same 4.8 text.
QString summary_4_8_prompt(const QString& section_4_8, const QString& reactions) {
    return (QStringList{
        QStringLiteral("Sei un assistente medico esperto. Analizza il seguente estratto del paragrafo 4.8 (Effetti "
                       "Indesiderati) di un RCP e fanne un riassunto strutturato per punti. Evidenzia le reazioni più "
                       "comuni e quelle più gravi."),
        QString(),
        QStringLiteral("TESTO:"),
        left_code_points(section_4_8, kSummary48Chars),
    } + reactions_block(reactions))
        .join('\n');
}

// The reactions block sits between the 4.8 text and the question, so "DOMANDA: …" is always the
// last line.
QString question_4_8_prompt(const QString& section_4_8, const QString& question, const QString& reactions) {
    return (QStringList{
        QStringLiteral("Basandoti esclusivamente sul seguente testo del paragrafo 4.8 (Effetti Indesiderati) dell'RCP "
                       "di un farmaco, rispondi alla domanda dell'utente."),
        QStringLiteral("Se l'informazione non è presente, dillo chiaramente."),
        QString(),
        QStringLiteral("TESTO:"),
        left_code_points(section_4_8, kQuestion48Chars),
    } + reactions_block(reactions) + QStringList{QString(), QStringLiteral("DOMANDA: ") + question})
        .join('\n');
}

// The instructions ask for every indication in 4.1, and for efficacy figures (OS, PFS) taken from
// the attached tables. That is why 4.1 and the tables travel with the 5.1 text.
QString summary_5_1_prompt(const Section51Data& data) {
    QStringList lines{
        QStringLiteral("Sei un assistente medico esperto. Di seguito troverai le indicazioni terapeutiche estratte dal "
                       "paragrafo 4.1, l'estratto testuale del paragrafo 5.1 (Proprietà farmacodinamiche) e le relative "
                       "tabelle estratte da un RCP."),
        QStringLiteral("Fanne un riassunto strutturato. Raggruppa i risultati per indicazione e assicurati di inserire "
                       "TUTTE le indicazioni elencate nel paragrafo 4.1. Per ogni indicazione, RIPORTA ANCHE I NOMI DEGLI "
                       "STUDI CLINICI associati."),
        QStringLiteral("IMPORTANTE: I risultati di efficacia (come OS e PFS) e di sicurezza sono quasi sempre riportati "
                       "nelle TABELLE associate a quegli specifici studi. Devi ASSOLUTAMENTE cercare e analizzare riga "
                       "per riga le tabelle corrispondenti agli studi nella sezione 'TABELLE PARAGRAFO 5.1' allegata in "
                       "fondo. Estrai da lì i valori precisi di OS e PFS per ciascuna indicazione e integrali nel tuo "
                       "riassunto incrociandoli col testo."),
        QStringLiteral("Per quanto riguarda l'efficacia, mostra SOLO i risultati relativi a sopravvivenza (OS) e PFS "
                       "(progression free survival), se disponibili."),
        QStringLiteral("Se viene indicata la durata dei trattamenti, riportala in una sezione a parte."),
        QString(),
    };
    lines += section_5_1_block(data);
    return lines.join('\n');
}

QString question_5_1_prompt(const Section51Data& data, const QString& question) {
    QStringList lines{
        QStringLiteral("Basandoti esclusivamente sui seguenti estratti dei paragrafi 4.1 e 5.1 (Proprietà "
                       "farmacodinamiche) di un RCP, e relative tabelle, rispondi alla domanda dell'utente."),
        QStringLiteral("Presta molta attenzione sia al testo che ai dati numerici nelle tabelle per estrapolare la "
                       "risposta esatta."),
        QStringLiteral("Se l'informazione non è presente in questi paragrafi, dillo chiaramente."),
        QString(),
    };
    lines += section_5_1_block(data);
    // A blank line separates the tables from the question, which closes the prompt.
    lines << QString() << QStringLiteral("DOMANDA: ") + question;
    return lines.join('\n');
}

}  // namespace corvane::smpc
