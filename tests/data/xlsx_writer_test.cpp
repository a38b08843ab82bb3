/*
 * Tests the xlsx writer by filling workbooks in a temporary folder and reading them back, either
 * with the project's own reader or through a Python script that prints what openpyxl sees in each
 * cell and column. Tables go in through write_table or write_table_xlsx, and single cells through
 * the XlsxSheet write methods. A workbook is only written to disk by save(), so every check on the
 * file comes after it. The tests cover both memory modes, the date range, looks, Excel's limits on
 * names, texts, rows, columns and widths, malformed UTF-8, and how a failed save leaves the
 * target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "data/dates.h"
#include "data/value_text.h"
#include "data/xlsx_reader.h"
#include "data/xlsx_writer.h"
#include "test_files.h"

using namespace corvane;
using corvane::testing::TempDir;

namespace {

// Read options with no header row, so the sheet's first row comes back as data row 0 and A1 is
// at(0, 0).
ReadOptions without_header() {
    ReadOptions o;
    o.header_row = std::nullopt;
    return o;
}

// Binary mode keeps the bytes exactly as stored, so a test can check that an older file survived
// unchanged.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes the bytes as given, to plant an older file or a folder's content before a save.
void put_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// "kind:text form" of a cell, so a failed comparison shows both sides readably.
std::string show(const Cell& c) {
    // Indexed by the numeric value of kind(), so the names must follow the order of the kind
    // enumeration.
    static const char* kinds[] = {"empty", "number", "text", "datetime", "bool"};
    return std::string(kinds[static_cast<int>(c.kind())]) + ":" + text_form(c);
}

// What openpyxl finds in a workbook: "cell Sheet!A1" / "width Sheet!A" → the rest of its line.
std::map<std::string, std::string> openpyxl_view(const std::string& path) {
    // stderr is merged into the captured output, so a failing script shows its own message next to
    // the non-zero status.
    int status = 0;
    const std::string out = corvane::testing::run_command(
        "/usr/bin/python3 " + corvane::testing::shell_quote(CORVANE_TESTS_DIR "/data/xlsx_styles.py") + " " +
            corvane::testing::shell_quote(path) + " 2>&1",
        &status);
    EXPECT_EQ(status, 0) << out;
    std::map<std::string, std::string> view;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // The key ends at the first blank after the "!" (sheet names may hold blanks).
        const auto bang = line.find('!');
        // For "cell Dati Processati!A1 value=…" the bang is found first and the key ends at the
        // blank after it, giving "cell Dati Processati!A1". A line with no "!", or no blank after
        // it, becomes a key with an empty value.
        const auto end = bang == std::string::npos ? std::string::npos : line.find(' ', bang);
        if (end == std::string::npos) view[line] = "";
        else view[line.substr(0, end)] = line.substr(end + 1);
    }
    return view;
}

// A table with every kind of cell and the awkward values of each.
Table every_kind() {
    // The dates include a leap day, both sides of Excel's phantom 29 February 1900 and the last
    // second of 9999. The numbers include a rounding-prone sum, a tiny value, a 15-digit integer,
    // NaN and minus infinity. The texts hold a newline, edge blanks, non-ASCII symbols, an empty
    // string and XML's special characters.
    Table t;
    t.add_column("code", {t.make_text("A-107"), Cell::number(1001), Cell(), t.make_text("Città"), Cell::number(-2.5)});
    t.add_column("dos", {Cell::datetime(make_datetime(2024, 2, 29, 13, 45, 30)), Cell::datetime(make_datetime(1900, 1, 1)),
                         Cell::datetime(make_datetime(1900, 2, 28, 18)), Cell::datetime(make_datetime(1900, 3, 1)),
                         Cell::datetime(make_datetime(9999, 12, 31, 23, 59, 59))});
    t.add_column("valore", {Cell::number(0.1 + 0.7), Cell::number(1e-300), Cell::number(123456789012345.0),
                            Cell::number(std::nan("")), Cell::number(-INFINITY)});
    t.add_column("flag", {Cell::boolean(true), Cell::boolean(false), Cell(), Cell::boolean(true), Cell()});
    t.add_column("nota", {t.make_text("riga 1\nriga 2"), t.make_text("  spazi  "), t.make_text("🔴 grave ≥ 3"),
                          t.make_text(""), t.make_text("<&>\"'")});
    return t;
}

// The same table as a reader gives it back.
std::vector<std::vector<std::string>> expected_read_back() {
    // Laid out by row across the five columns, where every_kind lists columns. NaN and the empty
    // text come back empty, -inf comes back as the text "-inf", and 0.1 + 0.7 keeps its full
    // binary value.
    return {
        {"text:A-107", "datetime:2024-02-29 13:45:30", "number:0.7999999999999999", "bool:True", "text:riga 1\nriga 2"},
        {"number:1001", "datetime:1900-01-01 00:00:00", "number:1e-300", "bool:False", "text:  spazi  "},
        {"empty:", "datetime:1900-02-28 18:00:00", "number:123456789012345", "empty:", "text:🔴 grave ≥ 3"},
        {"text:Città", "datetime:1900-03-01 00:00:00", "empty:", "bool:True", "empty:"},
        {"number:-2.5", "datetime:9999-12-31 23:59:59", "text:-inf", "empty:", "text:<&>\"'"},
    };
}

}  // namespace

TEST(XlsxWriter, ReadsBackEveryKindOfCellInBothModes) {
    // Each case runs once per memory mode, and SCOPED_TRACE labels any failure with the mode it
    // came from.
    for (const bool constant_memory : {false, true}) {
        SCOPED_TRACE(constant_memory ? "constant memory" : "in memory");
        TempDir dir;
        const std::string path = dir.file("out.xlsx");
        const Table t = every_kind();
        Table dict;
        dict.add_column("code", {dict.make_text("A-107"), dict.make_text("B")});
        dict.add_column("code_trasformato", {Cell::number(1000), Cell::number(1001)});
        {
            // The workbook lives in an inner block, so it is gone before the file is inspected.
            XlsxWorkbook wb(path, XlsxOptions{.constant_memory = constant_memory});
            write_table(wb.add_sheet("Dati"), t);
            write_table(wb.add_sheet("Dizionario_code"), dict);
            wb.save();
        }
        // Only the target remains in the folder, so no temporary file outlives a good save.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.xlsx"});
        EXPECT_EQ(xlsx_sheet_names(path), (std::vector<std::string>{"Dati", "Dizionario_code"}));
        const auto sheets = read_xlsx_all(path);
        ASSERT_EQ(sheets.size(), 2u);
        const Table& back = sheets[0].table;
        EXPECT_EQ(back.column_names(), t.column_names());
        const auto expected = expected_read_back();
        ASSERT_EQ(back.row_count(), expected.size());
        for (std::size_t r = 0; r < expected.size(); ++r)
            for (std::size_t c = 0; c < expected[r].size(); ++c)
                EXPECT_EQ(show(back.at(r, c)), expected[r][c]) << "row " << r << " column " << c;
        // The second sheet is checked too, so that writing one sheet does not spoil the next.
        EXPECT_EQ(sheets[1].table.column_names(), (std::vector<std::string>{"code", "code_trasformato"}));
        EXPECT_EQ(show(sheets[1].table.at(1, 1)), "number:1001");
    }
}

// "ddn" in A1 is the header, so data row 0 is sheet row 2. The date before 1900 cannot be an Excel
// serial and reads back as its text form.
TEST(XlsxWriter, DatesOutsideExcelsRangeBecomeTexts) {
    TempDir dir;
    const std::string path = dir.file("d.xlsx");
    XlsxWorkbook wb(path);
    XlsxSheet& s = wb.add_sheet("Date");
    s.write_text(0, 0, "ddn");
    s.write_datetime(1, 0, make_datetime(1899, 12, 31, 12));
    s.write_datetime(2, 0, make_datetime(1856, 7, 10));
    s.write_datetime(3, 0, make_datetime(1956, 9, 21, 8, 5, 9, 250));
    wb.save();
    const Table back = read_xlsx(path);
    EXPECT_EQ(show(back.at(0, 0)), "text:1899-12-31 12:00:00");
    EXPECT_EQ(show(back.at(1, 0)), "text:1856-07-10 00:00:00");
    ASSERT_TRUE(back.at(2, 0).is_datetime());
    // Milliseconds survive the round trip when the date is inside the range.
    EXPECT_EQ(back.at(2, 0).as_datetime(), make_datetime(1956, 9, 21, 8, 5, 9, 250));  // to the millisecond
}

TEST(XlsxWriter, StylesSurviveInAnotherReader) {
    // The looks the exports ask for: a bold, bordered, centred header; a yellow bold column
    // header included; rows coloured by category; per-cell fonts; widths; date formats.
    TempDir dir;
    const std::string path = dir.file("styles.xlsx");
    Table t;
    t.add_column("ADR (PT)", {t.make_text("Cefalea"), t.make_text("Nausea"), t.make_text("OMISSIS")});
    t.add_column("dminT", {Cell::datetime(make_datetime(2024, 1, 2, 3, 4, 5)), Cell::datetime(make_datetime(2024, 5, 6)),
                           Cell()});
    t.add_column("data inizio", {Cell::datetime(make_datetime(2023, 12, 25)), Cell(), Cell::datetime(make_datetime(2024, 7, 1))});
    t.add_column("xKM", {Cell::number(0.25), Cell::number(1), Cell::number(0)});

    const XlsxStyle yellow{.fill = Rgb{255, 255, 0}, .bold = true};
    const XlsxStyle top_row{.fill = Rgb{0x00, 0x40, 0x85}, .font_color = rgb::kWhite, .bold = true};
    const XlsxStyle marker{.fill = Rgb{0xD3, 0xD3, 0xD3}, .font_color = rgb::kBlack};
    XlsxTableOptions o;
    o.header_style = {.fill = *parse_hex_rgb("4472C4"), .font_color = rgb::kWhite, .bold = true,
                      .border = XlsxBorder::Thin, .align = XlsxHAlign::Center};
    // Only column D's header gets the yellow look, laid over header_style. D1 keeps the white
    // font, thin border and centring while taking the yellow fill.
    o.header_column_styles = {{}, {}, {}, yellow};
    o.column_styles = {{.align = XlsxHAlign::Left, .wrap = true},
                       {.align = XlsxHAlign::Center, .valign = XlsxVAlign::Center},
                       {.number_format = kXlsxDayFirstDateFormat},
                       yellow};
    // Rows here count data rows, so row 0 is sheet row 2 and row 2 is sheet row 4. Returning
    // nullptr leaves the column look alone, which is why D2 stays yellow.
    o.cell_style = [&](std::size_t row, std::size_t col) -> const XlsxStyle* {
        if (row == 0 && col != 3) return &top_row;
        if (row == 2) return &marker;
        return nullptr;
    };
    // A width of 0 writes no width at all, so column C has no "width" line.
    o.column_widths = {25, 15, 0, 12.5};
    XlsxWorkbook wb(path);
    XlsxSheet& sheet = wb.add_sheet("Dati Processati");
    write_table(sheet, t, o);
    sheet.write_blank(5, 0, XlsxStyle{.fill = Rgb{0xF0, 0xF7, 0xFF}, .border = XlsxBorder::Medium});
    sheet.write_text(5, 1, "grave (G)", XlsxStyle{.font_color = Rgb{255, 0, 0}, .bold = true, .italic = true, .font_size = 9});
    sheet.write_number(5, 2, 3.14159, XlsxStyle{.number_format = "0.000"});
    sheet.write_datetime(5, 3, make_datetime(2024, 3, 1, 9, 30), XlsxStyle{.valign = XlsxVAlign::Top});
    // Row 6 is used only to show that an unstyled blank leaves no cell behind.
    sheet.write_blank(6, 0);  // a plain blank writes nothing
    wb.save();

    auto v = openpyxl_view(path);
    const std::string S = "Dati Processati!";
    // Each check looks for a substring of the script's line, so a key missing from the view shows
    // up as an empty line that lacks the part.
    auto has = [&](const std::string& key, const std::string& part) {
        EXPECT_NE(v[key].find(part), std::string::npos) << key << ": " << v[key] << "\n  lacks " << part;
    };
    // Header row.
    has("cell " + S + "A1", "value=ADR (PT) fill=4472C4 font=FFFFFF bold=1");
    has("cell " + S + "A1", "border=thin h=center");
    has("cell " + S + "D1", "fill=FFFF00 font=FFFFFF bold=1 italic=0 size=11 border=thin h=center");
    // Row categories laid on column looks.
    has("cell " + S + "A2", "fill=004085 font=FFFFFF bold=1 italic=0 size=11 border=- h=left v=- wrap=1");
    has("cell " + S + "B2", "value=2024-01-02 03:04:05 fill=004085 font=FFFFFF bold=1");
    has("cell " + S + "B2", "h=center v=center wrap=0 format=YYYY-MM-DD HH:MM:SS");
    has("cell " + S + "C2", "format=DD-MM-YYYY");
    has("cell " + S + "D2", "fill=FFFF00 font=- bold=1");
    has("cell " + S + "A3", "fill=- font=- bold=0");
    has("cell " + S + "A4", "value=OMISSIS fill=D3D3D3 font=000000 bold=0");
    // The row look's grey fill and black font replace the column's yellow, while the column's
    // bold=1 remains.
    has("cell " + S + "D4", "value=0 fill=D3D3D3 font=000000 bold=1");  // yellow column, grey row wins
    has("cell " + S + "B4", "fill=D3D3D3");                               // an empty cell keeps its look
    // Single cells.
    has("cell " + S + "A6", "type=n value=None fill=F0F7FF font=- bold=0 italic=0 size=11 border=medium");
    has("cell " + S + "B6", "value=grave (G) fill=- font=FF0000 bold=1 italic=1 size=9");
    has("cell " + S + "C6", "value=3.14159 fill=- font=- bold=0 italic=0 size=11 border=- h=- v=- wrap=0 format=0.000");
    has("cell " + S + "D6", "value=2024-03-01 09:30:00");
    has("cell " + S + "D6", "v=top wrap=0 format=YYYY-MM-DD HH:MM:SS");
    EXPECT_EQ(v.count("cell " + S + "A7"), 0u) << "a plain blank cell is not written";
    // Widths are stored as Excel stores them: padded and rounded to whole pixels of 7 per
    // character (25 characters are 25.71, 12.5 are 13.29).
    has("width " + S + "A", "25.71");
    has("width " + S + "B", "15.71");
    has("width " + S + "D", "13.29");
    EXPECT_EQ(v.count("width " + S + "C"), 0u);

    // Our own reader takes both date formats as dates.
    const Table back = read_xlsx(path);
    // C2 carries the day-first format and D6 the default one; D6 is data row 4 because the header
    // takes sheet row 1.
    EXPECT_EQ(show(back.at(0, 2)), "datetime:2023-12-25 00:00:00");
    EXPECT_EQ(show(back.at(4, 3)), "datetime:2024-03-01 09:30:00");
}

TEST(XlsxWriter, BlackIsAColourNotTheDefault) {
    // libxlsxwriter reads a colour of 0 as "none": black must still come out black.
    TempDir dir;
    const std::string path = dir.file("black.xlsx");
    XlsxWorkbook wb(path);
    // Two sheets keep a black fill and a black font in separate cells, so each is checked on its
    // own.
    wb.add_sheet("S").write_text(0, 0, "nero", XlsxStyle{.fill = rgb::kBlack, .font_color = rgb::kWhite});
    wb.add_sheet("T").write_text(0, 0, "testo", XlsxStyle{.font_color = rgb::kBlack});
    wb.save();
    auto v = openpyxl_view(path);
    EXPECT_NE(v["cell S!A1"].find("fill=000000 font=FFFFFF"), std::string::npos) << v["cell S!A1"];
    EXPECT_NE(v["cell T!A1"].find("font=000000"), std::string::npos) << v["cell T!A1"];
}

TEST(XlsxWriter, ConstantMemoryWritesALargeSheetRowByRow) {
    TempDir dir;
    const std::string path = dir.file("big.xlsx");
    Table t;
    // The 20000 rows repeat only 997 distinct codes, so many texts are duplicates, and the dates
    // are one day apart.
    const std::size_t n = 20000;
    std::vector<Cell> code(n), dos(n), mg(n);
    for (std::size_t i = 0; i < n; ++i) {
        code[i] = t.make_text("P" + std::to_string(i % 997));
        dos[i] = Cell::datetime(make_datetime(2020, 1, 1) + static_cast<std::int64_t>(i) * kMsPerDay);
        mg[i] = Cell::number(static_cast<double>(i) / 4);
    }
    t.add_column("code", std::move(code));
    t.add_column("dos", std::move(dos));
    t.add_column("mg", std::move(mg));
    write_table_xlsx(path, "Sheet1", t, {.header_style = {.bold = true}}, {.constant_memory = true});
    const Table back = read_xlsx(path);
    ASSERT_EQ(back.row_count(), n);
    // The last row holds code (20000 − 1) % 997 = 59, that is "P59".
    EXPECT_EQ(show(back.at(n - 1, 0)), "text:P" + std::to_string((n - 1) % 997));
    EXPECT_EQ(back.at(n - 1, 1).as_datetime(), make_datetime(2020, 1, 1) + static_cast<std::int64_t>(n - 1) * kMsPerDay);
    // 12345 / 4 = 3086.25 is exact in binary, so exact equality is right.
    EXPECT_EQ(back.at(12345, 2).as_number(), 12345.0 / 4);
}

TEST(XlsxWriter, ConstantMemoryRefusesToGoBackARow) {
    TempDir dir;
    XlsxWorkbook wb(dir.file("order.xlsx"), {.constant_memory = true});
    XlsxSheet& s = wb.add_sheet("S");
    // Writing again on the same row is allowed; only a lower row index is refused.
    s.write_text(4, 0, "quinta");
    s.write_text(4, 1, "stessa riga");
    try {
        s.write_text(2, 0, "terza");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // The message counts rows from 1: index 2 is row 3 and index 4 is row 5.
        EXPECT_STREQ(e.what(), "Nel foglio \"S\" le righe vanno scritte dall'alto in basso: la riga 3 viene dopo la riga 5.");
    }
}

TEST(XlsxWriter, SheetNamesFollowExcelsRules) {
    struct Case {
        std::string name;
        std::string message;
    } cases[] = {
        {"", "Il nome di un foglio Excel non può essere vuoto."},
        {"Un nome di foglio decisamente lungo", "Il nome del foglio \"Un nome di foglio decisamente lungo\" supera i 31 caratteri ammessi da Excel."},
        {"Dati/2024", "Il nome del foglio \"Dati/2024\" contiene caratteri non ammessi da Excel ([ ] : * ? / \\)."},
        {"[Dati]", "Il nome del foglio \"[Dati]\" contiene caratteri non ammessi da Excel ([ ] : * ? / \\)."},
        {"'Dati", "Il nome del foglio \"'Dati\" non può iniziare o finire con un apostrofo."},
        {"dati", "Il foglio \"dati\" è già presente nella cartella di lavoro."},
        {"CITTÀ", "Il foglio \"CITTÀ\" è già presente nella cartella di lavoro."},
    };
    TempDir dir;
    XlsxWorkbook wb(dir.file("names.xlsx"));
    wb.add_sheet("Dati");
    wb.add_sheet("Città");
    wb.add_sheet("Foglio dell'anno");  // an apostrophe inside is fine
    // Exactly 31 characters is accepted; the long name in the cases has 35.
    wb.add_sheet(std::string(31, 'x'));
    for (const auto& c : cases) {
        try {
            wb.add_sheet(c.name);
            ADD_FAILURE() << "accepted \"" << c.name << "\"";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    wb.save();
    // Only the four names accepted above exist, so a refused name adds no sheet.
    EXPECT_EQ(xlsx_sheet_names(dir.file("names.xlsx")).size(), 4u);
}

TEST(XlsxWriter, RefusesWhatExcelCannotHold) {
    TempDir dir;
    XlsxWorkbook wb(dir.file("limits.xlsx"));
    XlsxSheet& s = wb.add_sheet("S");
    auto message = [](auto&& f) -> std::string {
        try {
            f();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "no exception";
    };
    // Row 11 and column 1 are zero-based, so the message names B12, and 32768 is one character
    // over.
    EXPECT_EQ(message([&] { s.write_text(11, 1, std::string(32768, 'a')); }),
              "Il testo della cella B12 del foglio \"S\" supera i 32.767 caratteri ammessi da Excel.");
    // 32,767 characters of two bytes each are still within the limit.
    std::string accents;
    // The limit counts characters, not bytes: 32767 two-byte "à" make 65534 bytes and still pass.
    for (int i = 0; i < 32767; ++i) accents += "à";
    EXPECT_EQ(message([&] { s.write_text(0, 0, accents); }), "no exception");
    // Index 1048576 is one row past the last, reported as A1048577; column index 16384 is XFE, one
    // past XFD.
    EXPECT_EQ(message([&] { s.write_number(1048576, 0, 1); }),
              "La cella A1048577 del foglio \"S\" è oltre i limiti di Excel (1.048.576 righe, 16.384 colonne).");
    EXPECT_EQ(message([&] { s.write_number(0, 16384, 1); }),
              "La cella XFE1 del foglio \"S\" è oltre i limiti di Excel (1.048.576 righe, 16.384 colonne).");
    Table one;
    one.add_column("a", {Cell::number(1)});
    XlsxTableOptions o;
    // The header takes index 1048575, the last row, and the single data row would need 1048576.
    o.first_row = 1048575;  // the header fits on the last row, the data row does not
    EXPECT_EQ(message([&] { write_table(s, one, o); }),
              "La tabella non entra nel foglio \"S\": un foglio Excel contiene al massimo 1.048.576 righe.");
    EXPECT_EQ(message([&] { s.set_column_width(0, 300); }),
              "Larghezza di colonna non valida nel foglio \"S\": Excel ammette da 0 a 255 caratteri.");
    wb.save();
    // After save, both writing and a second save are refused.
    EXPECT_EQ(message([&] { s.write_number(0, 0, 1); }), "La cartella di lavoro Excel è già stata chiusa.");
    EXPECT_EQ(message([&] { wb.save(); }), "La cartella di lavoro Excel è già stata chiusa.");
    // Read without a header, the accented text is back in A1, since the refused writes left no
    // cell behind.
    EXPECT_EQ(show(read_xlsx(dir.file("limits.xlsx"), without_header()).at(0, 0)), "text:" + accents);
}

TEST(XlsxWriter, MalformedUtf8IsRepairedNotWrittenRaw) {
    TempDir dir;
    const std::string path = dir.file("utf8.xlsx");
    XlsxWorkbook wb(path);
    // A lone 0xE0 byte starts a multibyte sequence that never ends, so it cannot stand as UTF-8
    // and is replaced by U+FFFD.
    wb.add_sheet("S").write_text(0, 0, "Citt\xE0 ok");  // Latin-1 bytes mistaken for UTF-8
    wb.save();
    EXPECT_EQ(show(read_xlsx(path, without_header()).at(0, 0)), "text:Citt\uFFFD ok");
}

TEST(XlsxWriter, AFailureLeavesTheTargetUntouched) {
    // A folder that does not exist: the constructor says so and nothing is created.
    {
        TempDir dir;
        try {
            // The missing folder is reported by the constructor, before any sheet is added.
            XlsxWorkbook wb(dir.file("manca/out.xlsx"));
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Impossibile salvare il file Excel \"" + dir.file("manca/out.xlsx") + "\": la cartella non esiste.");
        }
        EXPECT_TRUE(dir.entries().empty());
    }
    // A workbook given up half way (an exception while filling it): the old file stays as it
    // was and no temporary file is left.
    {
        TempDir dir;
        const std::string path = dir.file("out.xlsx");
        put_file(path, "versione precedente");
        try {
            XlsxWorkbook wb(path);
            XlsxSheet& s = wb.add_sheet("S");
            s.write_text(0, 0, "nuovo");
            // This throws before save, so the workbook is destroyed during unwinding without ever
            // replacing the file.
            s.write_text(0, 0, std::string(40000, 'x'));  // throws
            wb.save();
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(slurp(path), "versione precedente");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.xlsx"});
    }
    // The target is a folder with files in it: the rename fails, the folder is untouched and
    // the temporary file is gone.
    {
        TempDir dir;
        const std::string path = dir.file("out.xlsx");
        // A non-empty folder sits under the target name, so the final rename cannot take its
        // place.
        std::filesystem::create_directory(path);
        put_file(path + "/dentro.txt", "x");
        XlsxWorkbook wb(path);
        wb.add_sheet("S").write_text(0, 0, "nuovo");
        EXPECT_THROW(wb.save(), std::runtime_error);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.xlsx"});
        EXPECT_EQ(slurp(path + "/dentro.txt"), "x");
    }
    // A successful save replaces an older file in one step.
    {
        TempDir dir;
        const std::string path = dir.file("out.xlsx");
        put_file(path, "versione precedente");
        Table t;
        t.add_column("a", {Cell::number(7)});
        // write_table_xlsx writes the table and saves in a single call, replacing the planted
        // bytes.
        write_table_xlsx(path, "Sheet1", t);
        EXPECT_EQ(show(read_xlsx(path).at(0, 0)), "number:7");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.xlsx"});
    }
}
