// Writes small example inputs of the two registry tools, with invented drugs: the closed and
// the active monitoring registries (dated file names), the innovative-drugs workbook with four
// sheets, and the early-access list with two title rows above its header.
// Usage: make_registry_examples OUT_FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "data/dates.h"
#include "data/xlsx_writer.h"

using namespace corvane;

namespace {

// Invented drug record; every generator below reads its fields as plain text and picks entries by
// an index taken modulo kDrugCount.
struct Drug {
    const char* brand;
    const char* molecule;
    const char* atc;
    const char* company;
    const char* indication;
    const char* area;
};

// Twelve entries, so any index at or past twelve wraps round and the same drug reappears in later
// rows or sheets.
const Drug kDrugs[] = {
    {"Fantasio", "fantasimab", "L01FF91", "Alfa Pharma S.p.A.", "Carcinoma polmonare non a piccole cellule", "Oncologia"},
    {"Immagix", "immaginumab", "L01FX92", "Beta Biotech S.r.l.", "Melanoma avanzato", "Oncologia"},
    {"Inventa", "inventinib", "L01EB93", "Gamma Farmaceutici", "Leucemia linfatica cronica", "Ematologia"},
    {"Ipotex", "ipotetimab", "L04AG94", "Delta Health Italia", "Sclerosi multipla recidivante", "Neurologia"},
    {"Fittiz", "fittizinib", "L01XK95", "Epsilon Lab", "Carcinoma ovarico (mantenimento)", "Oncologia"},
    {"Chimera", "chimerumab", "B02BX96", "Zeta Therapeutics", "Emofilia A con inibitori", "Ematologia"},
    {"Illusio", "illusorib", "L01EF97", "Eta Pharma", "Carcinoma mammario HR+/HER2-", "Oncologia"},
    {"Miragen", "miragimab", "D11AH98", "Theta Bio", "Dermatite atopica grave", "Dermatologia"},
    {"Favola", "favolisib", "M09AX99", "Iota Farma", "Atrofia muscolare spinale", "Neurologia"},
    {"Sognax", "sognatumab", "L01FD90", "Kappa Oncology", "Carcinoma mammario HER2-low", "Oncologia"},
    {"Leggenda", "leggendinib", "L01ED89", "Lambda Pharma", "NSCLC ALK-positivo", "Oncologia"},
    {"Utopia", "utopiclib", "N07XX88", "Mu Rare Diseases", "Amiloidosi da transtiretina", "Cardiologia"},
};
// Derived from the array, so adding or removing a drug changes every modulo pick below without
// further edits.
constexpr int kDrugCount = static_cast<int>(std::size(kDrugs));

std::int64_t day(int y, unsigned m, unsigned d) { return make_datetime(y, m, d); }

// Writes one registry workbook: closed selects 18 rows with real date cells and an
// end-of-monitoring column, otherwise 22 rows with day-first date texts and a trailing Note
// column. The counter c advances even over skipped cells, so each value stays under its header.
void registries(const std::string& folder, bool closed) {
    const std::string path = folder + (closed ? "/registri_chiusi_15-03-2024.xlsx" : "/registri_attivi_15-03-2024.xlsx");
    XlsxWorkbook wb(path);
    XlsxSheet& s = wb.add_sheet(closed ? "Registri chiusi" : "Registri attivi");
    const XlsxStyle date{.number_format = std::string("DD/MM/YYYY")};
    const XlsxStyle bold{.bold = true};
    // The header order must match the write order in the loop: the closed end date follows the
    // start date, and the active Note comes after the four MEA columns.
    std::vector<std::string> headers{"Scheda", "Farmaco", "Principio attivo", "Codice ATC", "Indicazione autorizzata",
                                     "Indicazione rimborsata", "Patologia", "Area terapeutica",
                                     "Tipologia di monitoraggio", "Stato del monitoraggio", "Data inizio monitoraggio"};
    if (closed) headers.push_back("Data termine monitoraggio");
    for (const char* h : {"Tipologia MEA", "Stato MEA", "Data inizio MEA", "Data fine validità MEA"}) headers.push_back(h);
    if (!closed) headers.push_back("Note");
    for (std::size_t c = 0; c < headers.size(); ++c) s.write_text(0, static_cast<std::uint16_t>(c), headers[c], bold);

    // The empty entry makes every row with i % 4 == 3 a registry without MEA, whose status and two
    // MEA dates stay blank.
    const char* meas[] = {"Payment by result", "Cost sharing", "Success fee", ""};
    std::uint32_t row = 1;
    const int count = closed ? 18 : 22;
    for (int i = 0; i < count; ++i) {
        // Steps five drugs per row, the active file offset by three; for i = 3 the closed file
        // takes kDrugs[15 % 12] = kDrugs[3] and the active file kDrugs[18 % 12] = kDrugs[6].
        const Drug& d = kDrugs[(i * 5 + (closed ? 0 : 3)) % kDrugCount];
        std::uint16_t c = 0;
        const std::string slug = std::string(d.brand) + "_" + std::to_string(i + 1);
        s.write_text(row, c++, "https://example.org/registri/" + slug + ".pdf");
        // A few rows without a drug, as the published files have: they are ignored on load.
        if (i % 9 == 8) s.write_text(row, c++, "   ");
        else if (i % 11 == 10) c++;
        else s.write_text(row, c++, d.brand);
        s.write_text(row, c++, d.molecule);
        s.write_text(row, c++, d.atc);
        s.write_text(row, c++, d.indication);
        // Rows whose index is a multiple of three get a reimbursed indication that differs from
        // the authorized one.
        s.write_text(row, c++, i % 3 ? d.indication : std::string(d.indication) + " (solo seconda linea)");
        s.write_text(row, c++, d.indication);
        s.write_text(row, c++, d.area);
        s.write_text(row, c++, i % 2 ? "Registro di monitoraggio" : "Scheda di prescrizione cartacea");
        s.write_text(row, c++, closed ? "Chiuso" : "Attivo");
        // Year cycles over 2016..2022 and the multipliers spread month and day; for i = 4 the
        // start is 2020, month 1 + 28 % 12 = 5, day 1 + 44 % 28 = 17, so 17/05/2020.
        const int y = 2016 + i % 7;
        const unsigned m = 1 + static_cast<unsigned>(i * 7 % 12), dd = 1 + static_cast<unsigned>(i * 11 % 28);
        // Closed registries carry real date cells; the active ones day-first texts.
        if (closed) s.write_datetime(row, c++, day(y, m, dd), date);
        else s.write_text(row, c++, format_dd_mm_yyyy(day(y, m, dd)));
        if (closed) {
            // Otherwise the end lies two to five years later, three months on; for i = 4 it is
            // 2020 + 2 + 0 = 2022, month 1 + 8 % 12 = 9, so 17/09/2022.
            if (i % 6 == 5) c++;  // no end of monitoring: sorted last
            else s.write_datetime(row, c++, day(y + 2 + i % 4, 1 + (m + 3) % 12, dd), date);
        }
        const char* mea = meas[i % 4];
        s.write_text(row, c++, mea);
        // The status is written only when an MEA type is named; rows without one get an empty
        // text.
        s.write_text(row, c++, *mea ? (closed ? "Concluso" : "In corso") : "");
        if (*mea) {
            if (closed) s.write_datetime(row, c++, day(y, m, dd), date);
            else s.write_text(row, c++, format_dd_mm_yyyy(day(y, m, dd)));
            // The MEA ends three years after it starts; on the active file rows with i % 5 == 4
            // carry a non-date text in that cell instead.
            if (closed) s.write_datetime(row, c++, day(y + 3, m, dd), date);
            else s.write_text(row, c++, i % 5 == 4 ? "da definire" : format_dd_mm_yyyy(day(y + 3, m, dd)));
        } else {
            // Skips both MEA date columns so the active Note still lands in the last column.
            c += 2;
        }
        // Only active rows with i % 4 == 1 get a note; since meas[1] is non-empty, those rows
        // always have their MEA dates before it.
        if (!closed && i % 4 == 1) s.write_text(row, c++, "Rinnovo in valutazione");
        ++row;
    }
    for (std::uint16_t c = 0; c < headers.size(); ++c) s.set_column_width(c, 22);
    wb.save();
    std::printf("%s\n", path.c_str());
}

// Writes one workbook of four sheets with the same eight headers; sheet sh has 4 + sh row indices
// and takes drugs from kDrugs[(sh * 3 + i) % 12].
void innovativi(const std::string& folder) {
    const std::string path = folder + "/farmaci_innovativi.xlsx";
    XlsxWorkbook wb(path);
    const XlsxStyle date{.number_format = std::string("DD/MM/YYYY")};
    const char* sheets[] = {"Innovativi", "Non innovativi", "Non rimborsati", "Archivio"};
    const char* headers[] = {"Farmaco",        "Principio attivo",   "Titolare AIC ", "Data di scadenza innovatività",
                             "Indicazione terapeutica", "Innovatività", "Link report di valutazione", "Scheda"};
    for (int sh = 0; sh < 4; ++sh) {
        XlsxSheet& s = wb.add_sheet(sheets[sh]);
        for (std::uint16_t c = 0; c < std::size(headers); ++c) s.write_text(0, c, headers[c], XlsxStyle{.bold = true});
        const int rows = 4 + sh;
        for (int i = 0; i < rows; ++i) {
            const Drug& d = kDrugs[(sh * 3 + i) % kDrugCount];
            const auto r = static_cast<std::uint32_t>(i + 1);
            // On the second sheet the last index writes nothing, so that sheet holds four drugs
            // for its five indices.
            if (i == rows - 1 && sh == 1) continue;  // an empty row: ignored on load
            s.write_text(r, 0, d.brand);
            s.write_text(r, 1, d.molecule);
            s.write_text(r, 2, d.company);
            // The archive sheet states the expiry as text; the other sheets give a date for i % 3
            // != 2 and leave it blank otherwise, e.g. i = 1 gives 15/05/2026.
            if (sh == 3) s.write_text(r, 3, "scaduta");
            else if (i % 3 != 2) s.write_datetime(r, 3, day(2025 + i % 3, 1 + static_cast<unsigned>(i * 4 % 12), 15), date);
            s.write_text(r, 4, d.indication);
            // The innovativity label depends only on the sheet, so every row of one sheet shares
            // it.
            s.write_text(r, 5, sh == 0 ? "Piena" : sh == 1 ? "Non riconosciuta" : sh == 2 ? "Condizionata" : "Scaduta");
            s.write_text(r, 6, "https://example.org/innovativita/report_" + std::string(d.molecule) + ".pdf");
            s.write_text(r, 7, "https://example.org/schede/" + std::string(d.brand) + ".pdf");
        }
        for (std::uint16_t c = 0; c < std::size(headers); ++c) s.set_column_width(c, 24);
    }
    wb.save();
    std::printf("%s\n", path.c_str());
}

// Writes the early-access list: a bold title on row 0, an update line on row 1, headers on row 2
// and six data rows from row 3.
void eap(const std::string& folder) {
    const std::string path = folder + "/farmaci_uso_compassionevole.xlsx";
    XlsxWorkbook wb(path);
    XlsxSheet& s = wb.add_sheet("Elenco");
    s.write_text(0, 0, "Medicinali disponibili per uso compassionevole (dati di esempio)", XlsxStyle{.bold = true});
    s.write_text(1, 0, "Aggiornamento: 15/03/2024");
    const char* headers[] = {"Principio attivo (nome commerciale)", "Azienda farmaceutica", "Indicazione",
                             "Data inizio programma", "Link report"};
    for (std::uint16_t c = 0; c < std::size(headers); ++c) s.write_text(2, c, headers[c], XlsxStyle{.bold = true});
    for (int i = 0; i < 6; ++i) {
        // Indices 1, 3, ... 11 select six different drugs.
        const Drug& d = kDrugs[(i * 2 + 1) % kDrugCount];
        const auto r = static_cast<std::uint32_t>(3 + i);
        s.write_text(r, 0, std::string(d.molecule) + " (" + d.brand + ")");
        s.write_text(r, 1, d.company);
        s.write_text(r, 2, d.indication);
        // Programme starts fall on the 10th of odd months of 2023, written as day-first text
        // rather than date cells.
        s.write_text(r, 3, format_dd_mm_yyyy(day(2023, 1 + static_cast<unsigned>(i * 2), 10)));
        // Odd rows leave the report link empty.
        s.write_text(r, 4, i % 2 ? "" : "https://example.org/eap/" + std::string(d.molecule) + ".pdf");
    }
    for (std::uint16_t c = 0; c < std::size(headers); ++c) s.set_column_width(c, 30);
    wb.save();
    std::printf("%s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_registry_examples OUT_FOLDER\n");
        return 2;
    }
    // Any writer error stops the run with status 1; workbooks saved by earlier calls are not
    // removed.
    try {
        registries(argv[1], true);
        registries(argv[1], false);
        innovativi(argv[1]);
        eap(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
