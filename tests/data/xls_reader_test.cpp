#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "data/dates.h"
#include "data/read_error.h"
#include "data/value_text.h"
#include "data/workbook_file.h"
#include "data/xls_reader.h"
#include "data/xlsx_reader.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {

const std::string kDir = std::string(CORVANE_FIXTURES) + "/workbooks/";

// "text:...", "number:...", "date:yyyy-mm-dd HH:MM:SS", "bool:True", or "empty".
std::string show(const Cell& c) {
    switch (c.kind()) {
        case Cell::Kind::Empty: return "empty";
        case Cell::Kind::Number: return "number:" + text_form(c);
        case Cell::Kind::Text: return "text:" + text_form(c);
        case Cell::Kind::DateTime: return "date:" + text_form(c);
        case Cell::Kind::Bool: return "bool:" + text_form(c);
    }
    return "?";
}

// A cell by its sheet reference ("K8"), headers on row 1.
const Cell& at(const Table& t, const std::string& ref) {
    std::size_t col = 0, i = 0;
    while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i]))) col = col * 26 + (ref[i++] - 'A' + 1);
    const std::size_t row = std::stoul(ref.substr(i));
    return t.at(row - 2, col - 1);
}

std::string column_letter(std::size_t col) {
    std::string s;
    for (std::size_t c = col + 1; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

std::vector<std::uint8_t> load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct TempFile {
    std::string path;
    explicit TempFile(const std::vector<std::uint8_t>& bytes, const std::string& name = "damaged.xls") {
        path = (fs::temp_directory_path() / ("corvane_xls_" + std::to_string(::getpid()) + "_" + name)).string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile() { fs::remove(path); }
};

}  // namespace

TEST(XlsReader, UniversalFileMatchesItsXlsxTwinCellByCell) {
    const Table xls = read_xls(kDir + "universal_lo.xls");
    const Table xlsx = read_xlsx(kDir + "universal_lo_filled.xlsx");
    ASSERT_EQ(xls.column_names(), xlsx.column_names());
    ASSERT_EQ(xls.row_count(), 40u);
    ASSERT_EQ(xls.row_count(), xlsx.row_count());
    // Where the two files themselves differ: LibreOffice stored K8 and K14 (=C8, =C14, texts)
    // as the number 0 in the .xls, with the date format of the column, and gave M8 (=L8-K8) a
    // date format that the xlsx does not have.
    const std::map<std::string, std::pair<std::string, std::string>> differences = {
        {"K8", {"date:1899-12-31 00:00:00", "text:05/03/2023"}},
        {"K14", {"date:1899-12-31 00:00:00", "text:13/04/2023"}},
        {"M8", {"date:1900-01-28 00:00:00", "number:28"}},
    };
    std::size_t compared = 0;
    for (std::size_t c = 0; c < xls.column_count(); ++c) {
        for (std::size_t r = 0; r < xls.row_count(); ++r) {
            const std::string ref = column_letter(c) + std::to_string(r + 2);
            const std::string a = show(xls.at(r, c)), b = show(xlsx.at(r, c));
            if (auto it = differences.find(ref); it != differences.end()) {
                EXPECT_EQ(a, it->second.first) << ref;
                EXPECT_EQ(b, it->second.second) << ref;
            } else {
                EXPECT_EQ(a, b) << ref;
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 31u * 40u - differences.size());
    // A few cells that show each kind came through, formula results included.
    EXPECT_EQ(show(at(xls, "C26")), "date:2023-07-14 12:00:00");
    EXPECT_EQ(show(at(xls, "C8")), "text:05/03/2023");
    EXPECT_EQ(show(at(xls, "L8")), "date:2023-05-31 00:00:00");  // =C8+28, a formula's date
    EXPECT_EQ(show(at(xls, "R2")), show(at(xlsx, "R2")));
    EXPECT_EQ(show(at(xls, "L14")), "text:#VALUE!");               // an error reads as its text
    EXPECT_EQ(show(at(xls, "AC17")), "text:#DIV/0!");
    EXPECT_EQ(show(at(xls, "F25")), "text:1002");
    EXPECT_EQ(xls.column(17).name, "Età");
}

TEST(XlsReader, ReadsEveryKindOfCell) {
    const Table t = read_xls(kDir + "features.xls");
    ASSERT_EQ(t.column_names(), (std::vector<std::string>{"tipo", "valore", "testo", "data", "formula", "altro"}));
    const std::string long_text =
        "Reazione avversa riferita dal paziente: " + [] {
            std::string s;
            for (int i = 0; i < 12; ++i) s += "cefalea, nausea e vertigini; ";
            return s;
        }();
    struct Case {
        const char* ref;
        std::string expected;
    } cases[] = {
        // numbers: RK integer, NUMBER, RK double, RK hundredths, MULRK
        {"B2", "number:101"}, {"B3", "number:12.5"}, {"B4", "number:12345678901"}, {"B5", "number:0.1"},
        {"B7", "number:-3"}, {"B8", "number:0.001"},
        {"B10", "number:1"}, {"C10", "number:2"}, {"D10", "number:3.5"}, {"E10", "number:4"}, {"F10", "number:5"},
        // texts: shared strings split across CONTINUE records, rich text, LABEL, the empty text
        {"C2", "text:Città di Castello"}, {"C3", "text:Perché no – «sì» € 5"}, {"C4", "text:Qualità àèìòù"},
        {"C5", "text:Ωmega ∑ etichetta"}, {"C6", "empty"}, {"C7", "text:" + long_text},
        // dates: no format given (dd/mm/yyyy), built-in m/d/yy h:mm, a locale section, 1 January 1900
        {"D2", "date:2024-02-29 00:00:00"}, {"D3", "date:2023-03-01 12:00:00"}, {"D4", "date:1956-09-21 00:00:00"},
        {"D5", "date:1900-01-01 00:00:00"}, {"D6", "empty"}, {"D7", "date:2023-01-02 00:00:00"},
        {"D8", "date:2024-01-08 00:00:00"}, {"D9", "date:2024-12-31 00:00:00"},
        // formula results: number, text (STRING record), booleans, empty text, error, date, long text
        {"E2", "number:202"}, {"E3", "text:sesso mancante"}, {"E4", "bool:True"}, {"E5", "bool:False"},
        {"E6", "empty"}, {"E7", "text:#VALUE!"}, {"E8", "date:2023-01-30 00:00:00"}, {"E9", "text:" + long_text},
        // booleans and errors (read as their text), a formatted blank, a number whose format quotes a "g"
        {"F2", "bool:True"}, {"F3", "bool:False"}, {"F4", "text:#N/A"}, {"F5", "text:#DIV/0!"}, {"F6", "empty"},
        {"F7", "number:2.25"}, {"F8", "number:7"},
        // the chart embedded in the sheet caches 999 for A1: not a cell of the sheet
        {"A2", "text:interi"},
    };
    for (const auto& c : cases) EXPECT_EQ(show(at(t, c.ref)), c.expected) << c.ref;
    EXPECT_EQ(t.row_count(), 9u);
}

TEST(XlsReader, SheetsAndReadOptions) {
    const std::string path = kDir + "features.xls";
    // The chart sheet between the two worksheets holds no table.
    EXPECT_EQ(xls_sheet_names(path), (std::vector<std::string>{"Dati", "Note 2024"}));

    ReadOptions by_name;
    by_name.sheet = SheetByName{"Note 2024"};
    by_name.header_row = 3;
    const Table notes = read_xls(path, by_name);
    EXPECT_EQ(notes.column_names(), (std::vector<std::string>{"Data", "Nota"}));
    ASSERT_EQ(notes.row_count(), 2u);
    EXPECT_EQ(show(notes.at(1, 0)), "date:2024-05-07 00:00:00");
    EXPECT_EQ(show(notes.at(1, 1)), "text:seconda");

    ReadOptions by_index;
    by_index.sheet = SheetByIndex{1};
    by_index.header_row = std::nullopt;
    by_index.nrows = 3;
    const Table raw = read_xls(path, by_index);
    EXPECT_EQ(raw.column_names(), (std::vector<std::string>{"0", "1"}));
    ASSERT_EQ(raw.row_count(), 3u);
    EXPECT_EQ(show(raw.at(0, 0)), "text:Registro note");
    EXPECT_EQ(show(raw.at(1, 0)), "empty");
    EXPECT_EQ(show(raw.at(2, 1)), "text:Nota");

    ReadOptions two_rows;
    two_rows.nrows = 2;
    EXPECT_EQ(read_xls(path, two_rows).row_count(), 2u);

    const auto all = read_xls_all(path);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "Dati");
    EXPECT_EQ(all[0].table.row_count(), 9u);
    EXPECT_EQ(all[1].name, "Note 2024");
    EXPECT_EQ(all[1].table.column_names()[0], "Registro note");

    ReadOptions missing;
    missing.sheet = SheetByName{"Foglio9"};
    try {
        read_xls(path, missing);
        FAIL() << "no error";
    } catch (const ReadError& e) {
        EXPECT_STREQ(e.what(), "Foglio 'Foglio9' non trovato");
    }
    missing.sheet = SheetByIndex{2};
    try {
        read_xls(path, missing);
        FAIL() << "no error";
    } catch (const ReadError& e) {
        EXPECT_STREQ(e.what(), "Foglio 2 non trovato: i fogli si contano da 0 e il file ne ha 2 (indici validi da 0 a 1)");
    }
}

TEST(XlsReader, DateSystem1904) {
    const Table t = read_xls(kDir + "dates_1904.xls");
    EXPECT_EQ(show(t.at(0, 0)), "date:2024-01-08 00:00:00");
    EXPECT_EQ(show(t.at(0, 1)), "number:43837");
}

TEST(XlsReader, WorkbookFileReadsXlsAsItsTwin) {
    const Table a = read_workbook_file(kDir + "universal_lo.xls");
    const Table b = read_xls(kDir + "universal_lo.xls");
    ASSERT_EQ(a.column_names(), b.column_names());
    ASSERT_EQ(a.row_count(), b.row_count());
    for (std::size_t c = 0; c < a.column_count(); ++c)
        for (std::size_t r = 0; r < a.row_count(); ++r) EXPECT_EQ(a.at(r, c), b.at(r, c));
    EXPECT_EQ(read_workbook_file_all(kDir + "features.xls").size(), 2u);
}

namespace {

// The parts of universal_lo.xls that the damage cases below aim at: its OLE2 sectors, the FAT,
// the Workbook stream's directory entry and the BIFF records inside that stream.
struct Ole2Map {
    std::vector<std::uint8_t>& b;
    std::uint32_t u32(std::size_t at) const { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24; }
    void put32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::size_t sector(std::uint32_t s) const { return 512 + static_cast<std::size_t>(s) * 512; }
    std::size_t fat_entry(std::uint32_t s) const { return sector(u32(0x4C)) + 4 * s; }  // first FAT sector
    std::size_t workbook_entry() const {
        for (std::size_t e = sector(u32(0x30)); e < sector(u32(0x30)) + 512; e += 128)
            if (b[e] == 'W' && b[e + 2] == 'o') return e;
        throw std::runtime_error("no Workbook entry");
    }
    // File offset of a byte of the Workbook stream, through its sector chain.
    std::size_t file_offset(std::size_t stream_offset) const {
        std::uint32_t s = u32(workbook_entry() + 0x74);
        for (std::size_t k = stream_offset / 512; k > 0; --k) s = u32(fat_entry(s));
        return sector(s) + stream_offset % 512;
    }
    std::uint16_t u16s(std::size_t so) const { return b[file_offset(so)] | b[file_offset(so + 1)] << 8; }
    // Stream offset of the first record of a type.
    std::size_t find_record(std::uint16_t type) const {
        const std::size_t size = u32(workbook_entry() + 0x78);
        for (std::size_t pos = 0; pos + 4 <= size; pos += 4 + u16s(pos + 2))
            if (u16s(pos) == type) return pos;
        throw std::runtime_error("no such record");
    }
    void put16s(std::size_t so, std::uint16_t v) {
        b[file_offset(so)] = static_cast<std::uint8_t>(v);
        b[file_offset(so + 1)] = static_cast<std::uint8_t>(v >> 8);
    }
};

}  // namespace

TEST(XlsReader, DamagedFilesGiveClearErrors) {
    const auto original = load(kDir + "universal_lo.xls");
    struct Case {
        const char* what;
        const char* message;  // a part of the error's text
        std::function<void(Ole2Map&)> damage;
    } cases[] = {
        {"sector chain loops back on itself", "catena di settori danneggiata", [](Ole2Map& m) {
             const auto s = m.u32(m.workbook_entry() + 0x74);
             m.put32(m.fat_entry(s + 3), s + 1);
         }},
        {"sector chain leaves the file", "(xls) valida", [](Ole2Map& m) { m.put32(m.fat_entry(m.u32(m.workbook_entry() + 0x74)), 0x00FFFFF0); }},
        {"stream longer than its chain", "catena di settori danneggiata", [](Ole2Map& m) { m.put32(m.workbook_entry() + 0x78, m.u32(m.workbook_entry() + 0x78) + 3000); }},
        {"stream longer than the file", "(xls) valida", [](Ole2Map& m) { m.put32(m.workbook_entry() + 0x78, 0x7FFFFFF0); }},
        {"directory overwritten", "(xls) valida", [](Ole2Map& m) { std::fill_n(m.b.begin() + m.sector(m.u32(0x30)), 512, 0xFF); }},
        {"absurd sector size", "(xls) valida", [](Ole2Map& m) { m.b[0x1E] = 30; }},
        {"record longer than the stream", "un record va oltre la fine del flusso", [](Ole2Map& m) { m.put16s(m.find_record(0x00FC) + 2, 0xFFFF); }},
        {"sheet outside the stream", "il foglio 'Foglio1' è fuori dal file", [](Ole2Map& m) { m.put16s(m.find_record(0x0085) + 6, 0x7FFF); }},
        {"sheet not at a record", "non inizia dove indicato", [](Ole2Map& m) { m.put16s(m.find_record(0x0085) + 4, static_cast<std::uint16_t>(m.u16s(m.find_record(0x0085) + 4) + 1)); }},
        {"shared string past the table", "riferimento a un testo condiviso inesistente", [](Ole2Map& m) { m.put16s(m.find_record(0x00FD) + 4 + 8, 0x7777); }},
        {"cell past the last column", "oltre l'ultima colonna del foglio", [](Ole2Map& m) { m.put16s(m.find_record(0x00FD) + 4 + 2, 300); }},
        {"older than BIFF5", "anteriore alla versione 5.0", [](Ole2Map& m) { m.put16s(4, 0x0400); }},
        {"password protected", "protetto da password", [](Ole2Map& m) { m.put16s(m.find_record(0x0042), 0x002F); }},
    };
    for (const auto& c : cases) {
        auto bytes = original;
        Ole2Map map{bytes};
        c.damage(map);
        TempFile f(bytes);
        try {
            read_xls_all(f.path);
            ADD_FAILURE() << c.what << ": read without error";
        } catch (const ReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    for (const char* name : {"truncated.xls", "not_a_zip.xlsx", "no_such_file.xls"})
        EXPECT_THROW(read_xls(kDir + name), ReadError) << name;
}

TEST(XlsReader, RandomDamageNeverCrashes) {
    // Bytes overwritten at random places: each read either gives tables or a ReadError.
    // CORVANE_XLS_DAMAGE_RUNS sets the number of damaged copies of each file for a longer hunt.
    const char* env = std::getenv("CORVANE_XLS_DAMAGE_RUNS");
    const int runs = env ? std::atoi(env) : 200;
    std::mt19937 rng(20240229);
    for (const char* name : {"universal_lo.xls", "features.xls"}) {
        const auto original = load(kDir + name);
        std::uniform_int_distribution<std::size_t> where(0, original.size() - 1);
        std::uniform_int_distribution<int> value(0, 255), how_many(1, 8);
        int errors = 0;
        for (int i = 0; i < runs; ++i) {
            auto bytes = original;
            for (int k = how_many(rng); k > 0; --k) bytes[where(rng)] = static_cast<std::uint8_t>(value(rng));
            TempFile f(bytes);
            try {
                read_xls_all(f.path);
            } catch (const ReadError&) {
                ++errors;
            }
        }
        EXPECT_GT(errors, 0) << name;
    }
}

TEST(XlsReader, ADamagedContainerSaysOneThingOnly) {
    // libgsf warns through GLib ("Unable to get child[0] ...") before it fails: the user sees
    // the ReadError alone, nothing on standard error.
    // The second is a damaged directory on which libgsf leaks a little (found by fuzz_xls).
    const std::string captured = (fs::temp_directory_path() / "corvane_xls_stderr.txt").string();
    std::fflush(stderr);
    const int saved = ::dup(2);
    FILE* sink = std::fopen(captured.c_str(), "w");
    ASSERT_NE(sink, nullptr);
    ::dup2(::fileno(sink), 2);
    for (const char* name : {"missing_sector.xls", "gsf_directory_leak.xls"})
        EXPECT_THROW(read_xls_all(std::string(CORVANE_TESTS_DIR) + "/data/wild/" + name), ReadError) << name;
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(sink);
    std::ifstream in(captured);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "");
    fs::remove(captured);
}

// Excel 5.0/95 (BIFF5): byte strings in the workbook's code page, LABEL and RSTRING texts, a
// formula's text in a STRING record, sheet names and error values.
TEST(XlsReader, ReadsExcel95Workbooks) {
    EXPECT_EQ(xls_sheet_names(kDir + "excel95.xls"), (std::vector<std::string>{"Erogazioni 95", "Note"}));
    const Table t = read_xls(kDir + "excel95.xls");
    ASSERT_EQ(t.column_names(),
              (std::vector<std::string>{"code", "Ospedale", "DOS", "PDD", "Molecola", "Esito", "Verifica"}));
    struct Case {
        const char* ref;
        std::string expected;
    } cases[] = {
        {"A2", "number:101"}, {"B2", "text:Città di Castello"}, {"C2", "date:2023-01-04 00:00:00"},
        {"D2", "number:100"}, {"E2", "text:Fantasimab®"}, {"F2", "text:già erogato – € 5"}, {"G2", "bool:True"},
        {"B3", "text:Ospedale São Luís"}, {"D3", "number:2.5"}, {"F3", "number:12.25"}, {"G3", "text:#N/A"},
        {"C4", "date:2023-03-01 12:30:00"}, {"D4", "number:1234567.891"}, {"E4", "empty"}, {"F4", "text:#DIV/0!"},
        {"G4", "bool:False"},
    };
    for (const auto& c : cases) EXPECT_EQ(show(at(t, c.ref)), c.expected) << c.ref;
    ReadOptions second;
    second.sheet = SheetByIndex{1};
    EXPECT_EQ(show(at(read_xls(kDir + "excel95.xls", second), "A2")), "text:perché sì");
    // A Central European code page.
    const auto all = read_xls_all(kDir + "excel95_cp1250.xls");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, "Łódź");
    EXPECT_EQ(show(at(all[0].table, "A2")), "text:Zażółć gęślą jaźń");
    // Through the one entry point of every workbook read.
    EXPECT_EQ(read_workbook_file(kDir + "excel95.xls").row_count(), 3u);
}
