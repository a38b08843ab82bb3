/*
 * Matches the printed words of adverse-reaction tables against fixed Italian and English
 * vocabularies. Every test first passes the text through fold_text, which keeps one character for
 * each character, so a position found in the folded text also indexes the original text.
 * frequency_label_at, frequency_only and frequency_stated_in rely on this to cut printed words.
 * Frequency labels are found by one anchored pattern and classed by frequency_of. Organ classes
 * are found by comparing significant words with a table built once from kSocNames, and column
 * headings by keyword patterns.
 */
#include "smpc_reader/reaction_vocabulary.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <vector>

namespace corvane::smpc {

namespace {

// The system organ classes of MedDRA as SmPCs print them, in Italian and English, with the
// variants in use.
const char* const kSocNames[] = {
    "Infezioni ed infestazioni", "Infezioni e infestazioni",
    "Tumori benigni, maligni e non specificati (cisti e polipi compresi)",
    "Patologie del sistema emolinfopoietico", "Patologie del sistema emolinfatico",
    "Patologie del sangue e del sistema linfatico", "Disturbi del sistema immunitario",
    "Patologie del sistema immunitario", "Patologie endocrine", "Disturbi del metabolismo e della nutrizione",
    "Disturbi psichiatrici", "Patologie del sistema nervoso", "Patologie dell'occhio", "Patologie oculari",
    "Patologie dell'orecchio e del labirinto", "Patologie cardiache", "Patologie vascolari",
    "Patologie respiratorie, toraciche e mediastiniche", "Patologie gastrointestinali", "Patologie epatobiliari",
    "Patologie della cute e del tessuto sottocutaneo",
    "Patologie del sistema muscoloscheletrico e del tessuto connettivo",
    "Patologie del sistema muscolo-scheletrico e del tessuto connettivo", "Patologie renali e urinarie",
    "Condizioni di gravidanza, puerperio e perinatali", "Patologie dell'apparato riproduttivo e della mammella",
    "Patologie congenite, familiari e genetiche",
    "Patologie sistemiche e condizioni relative alla sede di somministrazione", "Esami diagnostici",
    "Traumatismi, intossicazioni e complicazioni da procedura", "Procedure mediche e chirurgiche",
    "Circostanze sociali", "Problemi relativi al prodotto",
    "Infections and infestations", "Neoplasms benign, malignant and unspecified (incl cysts and polyps)",
    "Blood and lymphatic system disorders", "Immune system disorders", "Endocrine disorders",
    "Metabolism and nutrition disorders", "Psychiatric disorders", "Nervous system disorders", "Eye disorders",
    "Ear and labyrinth disorders", "Cardiac disorders", "Vascular disorders",
    "Respiratory, thoracic and mediastinal disorders", "Gastrointestinal disorders", "Hepatobiliary disorders",
    "Skin and subcutaneous tissue disorders", "Musculoskeletal and connective tissue disorders",
    "Renal and urinary disorders", "Pregnancy, puerperium and perinatal conditions",
    "Reproductive system and breast disorders", "Congenital, familial and genetic disorders",
    "General disorders and administration site conditions", "Investigations",
    "Injury, poisoning and procedural complications", "Surgical and medical procedures", "Social circumstances",
    "Product issues",
};

// Words of two characters or fewer, and the listed joining words, are dropped before organ classes
// are matched, so "Patologie della cute e" keeps only "patologie" and "cute".
bool is_stopword(const QString& t) {
    static const QStringList words{"and", "the", "del", "della", "dell", "delle", "dei", "degli", "alla", "alle",
                                   "allo", "per", "con", "incl", "including", "compresi", "comprese", "ed", "di", "da"};
    return t.size() <= 2 || words.contains(t);
}

// Every character outside a to z, digits and punctuation included, becomes a blank before the
// split; repeated words are kept here.
QStringList tokens(const QString& text) {
    QString f = fold_text(text);
    for (QChar& c : f)
        if (!(c >= 'a' && c <= 'z')) c = ' ';
    QStringList out;
    for (const QString& t : f.split(' ', Qt::SkipEmptyParts))
        if (!is_stopword(t)) out << t;
    return out;
}

// Folded letters only, one blank between words: the text's words in order.
QString letters_only(const QString& text) {
    QString f = fold_text(text);
    for (QChar& c : f)
        if (!(c >= 'a' && c <= 'z')) c = ' ';
    return f.simplified();
}

// One organ class prepared for matching: its significant words, and its letters-only form for
// prefix tests.
struct SocEntry {
    QStringList tokens;
    QString letters;
};

// The table is built on the first call, in kSocNames order, and later calls reuse it.
const std::vector<SocEntry>& soc_entries() {
    static const std::vector<SocEntry> entries = [] {
        std::vector<SocEntry> out;
        for (const char* name : kSocNames) {
            QString n = QString::fromUtf8(name);
            out.push_back({tokens(n), letters_only(n)});
        }
        return out;
    }();
    return entries;
}

// Share of a SOC's words the text holds, when every word of the text belongs to that SOC.
double best_soc_cover(const QString& text, bool* prefix) {
    const QStringList toks = tokens(text);
    const QString letters = letters_only(text);
    double best = 0;
    if (prefix) *prefix = false;
    // A text with no significant word matches no class, so empty or stopword-only text gives 0.
    if (toks.isEmpty()) return 0;
    for (const SocEntry& e : soc_entries()) {
        // An entry counts only when it holds every word of the text, so one word from outside the
        // class rules that class out.
        if (!std::all_of(toks.begin(), toks.end(), [&](const QString& t) { return e.tokens.contains(t); })) continue;
        QStringList distinct = toks;
        distinct.removeDuplicates();
        // Worked case: the wrapped line "Patologie del sistema" gives patologie and sistema;
        // against "Patologie del sistema nervoso" (three words) the cover is 2/3, about 0.67.
        double cover = double(distinct.size()) / double(e.tokens.size());
        best = std::max(best, cover);
        // The prefix is tested on letters, not words, and needs two words in the text. "Patologie
        // della cute e" covers 2 of the 4 words of the skin class (0.5), but it is the start of
        // that class's letters, so is_soc_name still accepts it.
        if (prefix && toks.size() >= 2 && e.letters.startsWith(letters)) *prefix = true;
    }
    return best;
}

// The pattern is anchored at the start of the folded text and allows an optional "frequenza" or
// "frequency" first. The lookahead rejects a label that runs on into more letters, so
// "comunemente" and "commonly" do not match.
const QRegularExpression& label_pattern() {
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(?:frequenza\\s+|frequency\\s+)?"
        "(molto\\s+comun[ei]|very\\s+common|molto\\s+rar[oaie]|very\\s+rare|non\\s+comun[ei]|poco\\s+comun[ei]|uncommon|"
        "comun[ei]|common|rar[oaie]|non\\s+not[ao]|not\\s+known|unknown|non\\s+conosciuta|sconosciuta)"
        "(?![a-z])"));
    return re;
}

// Receives the captured label, already folded. simplified() collapses the blanks the pattern
// allows, so "molto   comune" still starts with "molto com". Labels that start with none of the
// tested prefixes ("non nota", "not known", "unknown", "sconosciuta", "non conosciuta") fall
// through to not_known.
Frequency frequency_of(const QString& word) {
    QString w = word.simplified();
    if (w.startsWith(QLatin1String("molto com")) || w == QLatin1String("very common")) return Frequency::very_common;
    if (w.startsWith(QLatin1String("molto rar")) || w == QLatin1String("very rare")) return Frequency::very_rare;
    if (w.startsWith(QLatin1String("non com")) || w.startsWith(QLatin1String("poco com")) || w == QLatin1String("uncommon"))
        return Frequency::uncommon;
    if (w.startsWith(QLatin1String("com"))) return Frequency::common;
    if (w.startsWith(QLatin1String("rar"))) return Frequency::rare;
    return Frequency::not_known;
}

// A parenthesis after a label belongs to it when it reads like a range or a frequency note.
bool is_range_note(const QString& folded_inside) {
    // Any digit is enough, as in "(≥1/10)"; otherwise a comparison sign or one of the listed word
    // stems must appear.
    for (QChar c : folded_inside)
        if (c.isDigit()) return true;
    for (const char* w : {"\u2265", "\u2264", "<", ">", "frequen", "stimat", "defini", "dati", "data"})
        if (folded_inside.contains(QString::fromUtf8(w))) return true;
    return false;
}

}  // namespace

const char* frequency_key(Frequency f) {
    switch (f) {
        case Frequency::very_common: return "very_common";
        case Frequency::common: return "common";
        case Frequency::uncommon: return "uncommon";
        case Frequency::rare: return "rare";
        case Frequency::very_rare: return "very_rare";
        case Frequency::not_known: return "not_known";
    }
    // Reached only for a value outside the named enumerators.
    return "not_known";
}

// Surrogate halves are left as they are, so the length never changes. A character with a canonical
// decomposition is replaced by the first character of it, its base letter, so "è" becomes "e";
// then each character is lowered.
QString fold_text(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c.isSurrogate()) continue;
        if (c.decompositionTag() == QChar::Canonical) {
            QString d = c.decomposition();
            if (!d.isEmpty() && !d[0].isSurrogate()) c = d[0];
        }
        c = c.toLower();
    }
    return out;
}

std::optional<FrequencyLabel> frequency_label_at(const QString& text) {
    const QString folded = fold_text(text);
    auto m = label_pattern().match(folded);
    if (!m.hasMatch()) return std::nullopt;
    FrequencyLabel label;
    label.frequency = frequency_of(m.captured(1));
    // Both length and end start at the end of the whole match, which includes leading blanks and
    // the optional "frequenza" word.
    qsizetype pos = m.capturedEnd(0);
    label.length = pos;
    qsizetype p = pos;
    while (p < folded.size() && folded[p].isSpace()) ++p;
    // A parenthesis joins the label only when it closes and reads as a range. Trace for "Molto
    // comune (≥1/10): nausea": the match ends at 12, "(" is at 13 and ")" at 19, so length becomes
    // 20; the colon at 20 sets colon, and end becomes 21, where " nausea" begins.
    if (p < folded.size() && folded[p] == '(') {
        qsizetype close = folded.indexOf(')', p);
        if (close > p && is_range_note(folded.mid(p + 1, close - p - 1))) label.length = pos = close + 1;
    }
    p = pos;
    while (p < folded.size() && folded[p].isSpace()) ++p;
    // Blanks before the colon are skipped but not counted in length; either of the two colon
    // characters is accepted.
    if (p < folded.size() && (folded[p] == ':' || folded[p] == QChar(0xFF1A))) {
        label.colon = true;
        pos = p + 1;
    }
    label.end = pos;
    return label;
}

std::optional<FrequencyLabel> frequency_only(const QString& text) {
    auto label = frequency_label_at(text);
    if (!label) return std::nullopt;
    // end was found on the folded text and is applied to the original text, which fold_text keeps
    // the same length.
    QString rest = text.mid(label->end).trimmed();
    // A footnote mark may follow the label.
    static const QRegularExpression marks(QStringLiteral("^[\\*\u2020\u2021\u00a7#\u00b9\u00b2\u00b3\u2070-\u209f]*$"));
    // Anything after the label other than footnote marks means the text says more than a
    // frequency, as in "Comune: nausea".
    if (!marks.match(rest).hasMatch()) return std::nullopt;
    return label;
}

bool is_soc_name(const QString& text) {
    bool prefix = false;
    double cover = best_soc_cover(text, &prefix);
    // Accepted when the best class reaches 0.6 of its words, or when some class matches at all and
    // some class begins with the text letter for letter.
    return cover >= 0.6 || (cover > 0 && prefix);
}

// The threshold just under 1 allows for rounding: every distinct word of some class must be
// present, and no other word.
bool is_complete_soc_name(const QString& text) { return best_soc_cover(text, nullptr) >= 0.999; }

// The order of the tests decides mixed headings: organ-class words first, then "frequen", then
// term words, so "Frequenza delle reazioni avverse" is a frequency heading.
HeadingRole heading_role(const QString& text) {
    const QString f = fold_text(text);
    static const QRegularExpression soc(QStringLiteral("organ|\\bsoc\\b|sistemi e organi|classificazione per sistem|"
                                                       "classe sistemico|classe di sistem"));
    if (soc.match(f).hasMatch()) return HeadingRole::soc;
    if (f.contains(QLatin1String("frequen"))) return HeadingRole::frequency;
    static const QRegularExpression term(
        QStringLiteral("reazion|reaction|effett|effect|event|\\bterm|avvers|adverse|indesiderat|undesirable"));
    if (term.match(f).hasMatch()) return HeadingRole::term;
    return HeadingRole::none;
}

// The phrases are tried in list order, not text order, on the folded text, and the same span is
// then cut from the simplified original so the accents stay: "Frequenza non è nota" yields "non è
// nota". Each phrase is ASCII, so strlen gives its length in characters.
std::optional<StatedFrequency> frequency_stated_in(const QString& text) {
    const QString plain = text.simplified();
    const QString f = fold_text(plain);
    for (const char* w : {"non nota", "not known", "unknown", "non e nota", "non puo essere definita",
                          "cannot be estimated", "sconosciuta", "non conosciuta"}) {
        qsizetype at = f.indexOf(QLatin1String(w));
        if (at >= 0) return StatedFrequency{Frequency::not_known, plain.mid(at, qsizetype(std::strlen(w)))};
    }
    return std::nullopt;
}

}  // namespace corvane::smpc
