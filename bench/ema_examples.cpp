/*
 * Writes the two example inputs of the EMA list browsers from fixed tables of invented content.
 * write_ime_example fills an IME workbook through the XlsxWorkbook writer: a heading block, one
 * data row per generated term and styled blank cells around them. Terms come from cycling kTerms,
 * grouped by kSocs, through the kQualifiers prefixes, so any row count can be reached and the same
 * count always yields the same rows. write_rwd_studies_example writes the kStudies records as CSV
 * through csv_field with a plain output stream and throws std::runtime_error when the file cannot
 * be opened or written.
 */
#include "ema_examples.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "data/csv_field.h"
#include "data/dates.h"
#include "data/xlsx_writer.h"

namespace corvane::bench {

namespace {

// An organ class code and name; its index in kSocs selects the matching term list in kTerms.
struct Soc {
    const char* code;
    const char* name;
};

// Invented codes; the names are the usual organ-class names.
const Soc kSocs[] = {
    {"19000011", "Hepatobiliary disorders"},
    {"19000012", "Renal and urinary disorders"},
    {"19000013", "Cardiac disorders"},
    {"19000014", "Blood and lymphatic system disorders"},
    {"19000015", "Immune system disorders"},
    {"19000016", "Nervous system disorders"},
    {"19000017", "Skin and subcutaneous tissue disorders"},
    {"19000018", "Respiratory, thoracic and mediastinal disorders"},
};

// Terms per organ class, in the order of kSocs.
const std::vector<std::vector<const char*>> kTerms = {
    {"Hepatic failure", "Hepatitis fulminant", "Acute hepatic failure", "Hepatic necrosis", "Hepatorenal syndrome",
     "Drug-induced liver injury", "Cholestatic hepatitis", "Hepatic encephalopathy", "Autoimmune hepatitis"},
    {"Renal failure", "Acute kidney injury", "Renal tubular necrosis", "Nephrotic syndrome", "Glomerulonephritis",
     "Renal papillary necrosis", "Tubulointerstitial nephritis", "Renal infarct"},
    {"Myocarditis", "Torsade de pointes", "Cardiac arrest", "Ventricular fibrillation", "Cardiogenic shock",
     "Myocardial infarction", "Long QT syndrome", "Pericarditis constrictive"},
    {"Agranulocytosis", "Aplastic anaemia", "Pancytopenia", "Thrombotic thrombocytopenic purpura",
     "Haemolytic anaemia", "Disseminated intravascular coagulation", "Febrile neutropenia"},
    {"Anaphylactic shock", "Anaphylactic reaction", "Serum sickness", "Sjögren's syndrome",
     "Drug reaction with eosinophilia and systemic symptoms (DRESS)", "Cytokine release syndrome"},
    {"Guillain-Barré syndrome", "Status epilepticus", "Progressive multifocal leukoencephalopathy",
     "Neuroleptic malignant syndrome", "Posterior reversible encephalopathy syndrome (PRES)", "Optic neuritis"},
    {"Stevens-Johnson syndrome", "Toxic epidermal necrolysis", "Angioedema", "Erythema multiforme",
     "Acute generalised exanthematous pustulosis (AGEP)"},
    {"Interstitial lung disease", "Pulmonary embolism", "Acute respiratory distress syndrome", "Bronchospasm",
     "Pulmonary fibrosis", "Pulmonary hypertension"},
};

// One prefix per round of terms; the first is empty, so the first round writes the bare terms.
const char* const kQualifiers[] = {"", "Neonatal ", "Drug-induced ", "Recurrent ", "Chronic ", "Subacute "};

}  // namespace

// Generates exactly rows data rows starting at sheet row 12 (zero-based, i.e. row 13), below
// headings on zero-based row 11.
void write_ime_example(const std::string& path, std::size_t rows) {
    XlsxWorkbook wb(path);
    XlsxSheet& s = wb.add_sheet("IME list");
    const XlsxStyle title{.bold = true, .font_size = 14.0};
    const XlsxStyle heading{.fill = Rgb{0x1f, 0x4e, 0x79}, .font_color = Rgb{255, 255, 255}, .bold = true,
                            .border = XlsxBorder::Thin};
    const XlsxStyle boxed{.border = XlsxBorder::Thin};
    // Rows and columns are zero-based: row 5 is A6 and row 9 is A10, where the release date and
    // the version line sit.
    s.write_text(0, 0, "European Medicines Agency", title);
    s.write_text(2, 0, "Important Medical Event Terms List (IME list)", title);
    s.write_text(3, 0, "Example file: invented codes and content, EMA's layout");
    s.write_datetime(5, 0, make_datetime(2024, 3, 15), XlsxStyle{.number_format = std::string("d mmmm yyyy")});
    s.write_text(7, 0, "Terms selected by the EudraVigilance Expert Working Group");
    s.write_text(9, 0, "IME list version 27.0 - MedDRA version 27.0");
    const std::array<const char*, 6> headings = {"PT Code", "PT Name", "Primary SOC Code", "Primary SOC Name",
                                                 "Date added", "Comment"};
    // Headings on zero-based row 11, the sheet's row 12.
    for (std::uint16_t c = 0; c < headings.size(); ++c) s.write_text(11, c, headings[c], heading);
    // Twenty more heading-styled blank cells, columns 6 to 25, right after the six headings.
    for (std::uint16_t c = headings.size(); c < headings.size() + 20; ++c) s.write_blank(11, c, heading);
    s.set_column_width(0, 12);
    s.set_column_width(1, 48);
    s.set_column_width(2, 16);
    s.set_column_width(3, 42);

    const XlsxStyle date{.border = XlsxBorder::Thin, .number_format = std::string("dd/mm/yyyy")};
    // r counts data rows written and also drives every varying value of a row.
    std::size_t r = 0;
    std::uint32_t code = 19100000;
    // Each round walks every organ class and its terms until rows is reached; the lists hold 55
    // terms, so rows = 60 gives 55 bare terms, then five "Neonatal " hepatic terms.
    for (std::size_t round = 0; r < rows; ++round)
        for (std::size_t soc = 0; soc < std::size(kSocs) && r < rows; ++soc)
            for (const char* term : kTerms[soc]) {
                // Checked per term, because the loops above test the count only between rounds and
                // between organ classes.
                if (r >= rows) break;
                const std::uint32_t row = static_cast<std::uint32_t>(12 + r);
                std::string name = std::string(kQualifiers[round % std::size(kQualifiers)]) + term;
                // Once the six prefixes are used up a number is appended: round 6 gives "Hepatic
                // failure 2", round 7 "Neonatal Hepatic failure 2".
                if (round >= std::size(kQualifiers)) name += " " + std::to_string(round / std::size(kQualifiers) + 1);
                // PT codes step by 7 from 19100000 and are written as numbers: r = 2 gives
                // 19100014.
                s.write_number(row, 0, code + static_cast<double>(r) * 7, boxed);
                s.write_text(row, 1, name, boxed);
                s.write_text(row, 2, kSocs[soc].code, boxed);  // codes stored as text, as EMA does
                s.write_text(row, 3, kSocs[soc].name, boxed);
                // The day stays in 1 to 28, so it exists in every month; r = 13 gives month 2, day
                // 14, and the year three past the first.
                s.write_datetime(row, 4, make_datetime(2015 + static_cast<int>(r % 10), 1 + r % 12, 1 + r % 28), date);
                // A comment on rows 4, 13, 22 and so on; the version number is 20 + r % 8, so r =
                // 4 writes "Added with MedDRA version 24.0".
                if (r % 9 == 4) s.write_text(row, 5, "Added with MedDRA version " + std::to_string(20 + r % 8) + ".0", boxed);
                else s.write_blank(row, 5, boxed);
                ++r;
            }
    // Thirty styled blank rows over the six heading columns, starting on the row just after the
    // last data row.
    for (std::uint32_t extra = 0; extra < 30; ++extra)
        for (std::uint16_t c = 0; c < headings.size(); ++c) s.write_blank(static_cast<std::uint32_t>(12 + rows + extra), c, boxed);
    // Called last, once every cell has been written.
    wb.save();
}

namespace {

// One catalogue record; the fields are in a different order from the CSV columns, and the row
// built below places each one.
struct Study {
    const char* title;
    const char* description;
    const char* scope;
    const char* atc;
    const char* drug;
    const char* condition;
    const char* outcomes;
    const char* start;
    const char* final_planned;
    const char* final_actual;
    const char* regulatory;
    const char* rmp;
    const char* type;
    const char* countries;
};

// Twelve records whose texts include commas, double quotes, a newline and non-ASCII characters;
// empty strings become empty fields, for studies with no actual final report date.
const Study kStudies[] = {
    {"Hepatic safety of fantasimab in routine care: a cohort study", "Cohort study of adults starting fantasimab, "
     "with hepatic failure and drug-induced liver injury as outcomes.\nData from three hospital networks.",
     "Assessment of risks", "L04AG91", "Fantasio", "Multiple sclerosis", "Hepatic failure, ALT > 5x ULN",
     "01/03/2023", "30/06/2026", "", "Yes", "Yes, EU RMP category 3", "Non-interventional study", "Italy, Spain"},
    {"Renal outcomes with inventinib in chronic lymphocytic leukaemia", "Retrospective analysis of acute kidney "
     "injury (AKI) in patients treated with inventinib (\"real world\" data).", "Effectiveness evaluation; Assessment of risks",
     "L01EB93", "Inventa", "Chronic lymphocytic leukaemia", "Acute kidney injury; renal failure", "15/09/2022",
     "31/12/2024", "20/02/2025", "No", "No", "Non-interventional study", "Germany, France, Italy"},
    {"DARWIN EU® - Use of immaginumab in melanoma across Europe", "Drug utilisation study in the DARWIN EU® network.",
     "Drug utilisation", "L01FX92", "Immagix", "Melanoma", "Incidence and prevalence of use", "10/01/2024",
     "10/07/2024", "12/07/2024", "Yes", "No", "Drug utilisation study", "Belgium, Denmark, Estonia, Finland"},
    {"Pregnancy outcomes after exposure to ipotetimab", "Pregnancy registry following women exposed to ipotetimab "
     "during pregnancy; outcomes: live births, malformations.", "Safety in pregnancy", "L04AG94", "Ipotex",
     "Relapsing multiple sclerosis", "Major congenital malformations", "01/06/2021", "31/12/2030", "", "Yes",
     "Yes, EU RMP category 3", "Registry", "EU/EEA"},
    {"Cardiac safety of illusorib: QT prolongation in daily practice", "Nested case-control study on torsade de "
     "pointes and long QT syndrome (QTc > 500 ms).", "Assessment of risks", "L01EF97", "Illusio",
     "HR+/HER2- breast cancer", "Torsade de pointes; sudden cardiac death", "20/04/2023", "20/04/2025", "", "No",
     "No", "Non-interventional study", "Netherlands"},
    {"Effectiveness of chimerumab prophylaxis in haemophilia A with inhibitors", "Multinational cohort; annualised "
     "bleeding rate, joint outcomes and thrombotic events.", "Effectiveness evaluation", "B02BX96", "Chimera",
     "Haemophilia A", "Annualised bleeding rate", "01/02/2022", "31/01/2027", "", "Yes", "Yes, EU RMP category 3",
     "Non-interventional study", "Italy, Austria, Sweden"},
    {"Sjögren's syndrome and biologic therapies: an RWD study", "Population-based study of Sjögren's syndrome in "
     "patients on biologic agents; the study uses claims data.", "Disease epidemiology", "L04AB99", "Various",
     "Sjögren's syndrome", "Incidence of Sjögren's syndrome", "05/05/2023", "05/05/2025", "", "No", "No",
     "Non-interventional study", "Denmark"},
    {"Severe cutaneous adverse reactions with favolisib", "Case series of Stevens-Johnson syndrome and toxic "
     "epidermal necrolysis (SJS/TEN) reported after favolisib.", "Assessment of risks", "M09AX99", "Favola",
     "Spinal muscular atrophy", "SJS/TEN", "12/12/2022", "12/12/2024", "15/01/2025", "Yes", "Yes, EU RMP category 3",
     "Non-interventional study", "France"},
    {"Utilisation of utopiclib in transthyretin amyloidosis", "Drug utilisation; dose changes and discontinuation "
     "(time to treatment discontinuation, TTD).", "Drug utilisation", "N07XX88", "Utopia", "ATTR amyloidosis",
     "Time to treatment discontinuation", "01/09/2024", "31/08/2026", "", "No", "No", "Drug utilisation study",
     "Italy"},
    {"DARWIN EU® - Incidence of interstitial lung disease with sognatumab", "Cohort study within DARWIN EU® on "
     "interstitial lung disease (ILD)/pneumonitis.", "Assessment of risks", "L01FD90", "Sognax",
     "HER2-low breast cancer", "Interstitial lung disease", "01/11/2023", "31/05/2024", "03/06/2024", "Yes", "No",
     "Non-interventional study", "Spain, Netherlands, Germany"},
    {"Long-term outcomes of leggendinib in ALK-positive NSCLC", "Overall survival and CNS progression in a "
     "real-world cohort; costs in € per patient-year also reported.", "Effectiveness evaluation", "L01ED89",
     "Leggenda", "Non-small cell lung cancer", "Overall survival", "15/02/2021", "15/02/2026", "", "No", "No",
     "Non-interventional study", "Italy, Portugal"},
    {"Atopic dermatitis treated with miragimab: registry follow-up", "Registry of patients with severe atopic "
     "dermatitis; conjunctivitis and eczema herpeticum as events of interest.", "Assessment of risks; Effectiveness evaluation",
     "D11AH98", "Miragen", "Atopic dermatitis", "EASI-75; conjunctivitis", "01/01/2022", "31/12/2027", "", "Yes",
     "Yes, EU RMP category 3", "Registry", "Nordic countries"},
};

}  // namespace

// Writes a heading line and then one line per record of kStudies, with 17 fields in each.
void write_rwd_studies_example(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + path);
    // The byte-order mark is written first, before the heading line.
    out << "\xEF\xBB\xBF";
    // Two of these columns, EU PAS number and URL LINK, are not in Study and are made up from the
    // record's index; the condition heading keeps its surrounding blanks.
    const std::vector<std::string> header = {
        "Title", "EU PAS number", "URL LINK", "Study type", "Study description", "Scope of the study",
        "Anatomical Therapeutic Chemical (ATC) code", "Medicinal product name", " Medicinal condition to be studied ",
        "Outcomes", "Study start date (Planned)", "Date of final study report (Planned)",
        "Date of final study report (actual)", "Countries", "Was the study required by a regulatory body?",
        "Is the study required by a Risk Management Plan (RMP)?", "Last updated"};
    // A comma goes before every field but the first, and every field passes through csv_field.
    for (std::size_t c = 0; c < header.size(); ++c) out << (c ? "," : "") << csv_field(header[c]);
    out << "\n";
    std::size_t i = 0;
    for (const auto& s : kStudies) {
        // The EU PAS number steps by 137 from 104000: the third record (i = 2) gets EUPAS104274.
        const std::string number = "EUPAS" + std::to_string(104000 + i * 137);
        // In "Last updated" the month is 1 + i % 9, always one digit, so the fixed "0" before it
        // gives two digits; the tenth record goes back to month 1.
        const std::vector<std::string> row = {
            s.title, number, "https://catalogues.ema.europa.eu/node/" + std::to_string(3100 + i * 11), s.type,
            s.description, s.scope, s.atc, s.drug, s.condition, s.outcomes, s.start, s.final_planned,
            s.final_actual, s.countries, s.regulatory, s.rmp, "2024-0" + std::to_string(1 + i % 9) + "-15"};
        for (std::size_t c = 0; c < row.size(); ++c) out << (c ? "," : "") << csv_field(row[c]);
        out << "\n";
        ++i;
    }
    // A flush that fails reports a write error that the earlier writes did not check.
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace corvane::bench
