// The fill-down step done by a private LibreOffice. Tests that need LibreOffice skip where it is
// absent; the fake engines need only the system's Python with the uno module.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/odd_paths.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <thread>

#include "data/read_options.h"
#include "data/value_text.h"
#include "data/workbook_file.h"
#include "data/xlsx_reader.h"
#include "data/zip_archive.h"
#include "dataset/filldown.h"
#include "dataset/filldown_libreoffice.h"

using namespace corvane;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kFixtures = CORVANE_FIXTURES "/workbooks/";
const std::string kStatus = "STATUS: Processamento Excel per fill-down formule: ";
const std::string kWarning = "WARNING: Errore durante automazione Excel (il caricamento proseguirà): ";

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> entries_of(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string part_of(const std::string& workbook, const std::string& part) {
    return ZipArchive(workbook, "workbook").read_all(part);
}

struct StepRun {
    FillDownResult result;
    std::vector<std::string> lines;
};

StepRun run_step(std::unique_ptr<FillDownEngine> engine, const std::string& path) {
    set_filldown_engine(std::move(engine));
    StepRun run;
    run.result = run_filldown_step(path, [&](const std::string& line) { run.lines.push_back(line); });
    set_filldown_engine(nullptr);
    return run;
}

// A folder of one test, holding copies of fixtures under the names the test gives them.
class Folder {
public:
    Folder() { EXPECT_TRUE(dir_.isValid()); }
    std::string path() const { return dir_.path().toStdString(); }
    std::string copy(const std::string& fixture, const std::string& name) const {
        const std::string target = path() + "/" + name;
        fs::copy_file(kFixtures + fixture, target);
        return target;
    }
    std::string write_script(const std::string& name, const std::string& text) const {
        const std::string target = path() + "/" + name;
        std::ofstream(target) << text;
        fs::permissions(target, fs::perms::owner_all);
        return target;
    }

private:
    QTemporaryDir dir_{corvane::test::odd_temp_template()};
};

LibreOfficeOptions options_for_tests() {
    LibreOfficeOptions o = default_libreoffice_options();
    o.script = find_filldown_script();  // shipped beside this executable by the build
    o.quit_grace = 10s;
    return o;
}

class LibreOfficeFillDown : public ::testing::Test {
protected:
    void SetUp() override {
        // The reference values were computed in the en-US locale (text dates read month first).
        ::setenv("LC_ALL", "C.UTF-8", 1);
        options_ = options_for_tests();
        if (auto reason = libreoffice_unavailable_reason(options_)) GTEST_SKIP() << "LibreOffice assente: " << *reason;
    }
    StepRun step(const std::string& path) { return run_step(std::make_unique<LibreOfficeFillDownEngine>(options_), path); }

    LibreOfficeOptions options_;
    Folder folder_;
};

Table read_sheet(const std::string& path, const std::string& sheet) {
    ReadOptions o;
    o.sheet = SheetByName{sheet};
    return read_xlsx(path, o);
}

std::string at(const Table& t, int sheet_row, int col) { return text_form(t.at(sheet_row - 2, col)); }

constexpr int kJ = 9, kK = 10, kL = 11, kM = 12, kN = 13, kAE = 30;

}  // namespace

// The whole road on the universal file, under a name that no shell or macro text could hold.
TEST_F(LibreOfficeFillDown, FillsTheUniversalFileLikeTheReferenceWorkbook) {
    const std::string name = "Ùniversale 1;'\"$(x) `y`.xlsx";
    const std::string path = folder_.copy("universal_lo.xlsx", name);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const StepRun r = step(path);

    EXPECT_EQ(r.lines, (std::vector<std::string>{kStatus + name, "STATUS: AutoFill completato (riga 41): colonne J-AE"}));
    EXPECT_EQ(r.result.last_row, 41);
    EXPECT_TRUE(r.result.filled);
    EXPECT_EQ(r.result.filled_columns.size(), 22u);
    EXPECT_TRUE(r.result.saved);
    EXPECT_FALSE(r.result.warning);
    EXPECT_EQ(entries_of(folder_.path()), std::vector<std::string>{name});  // no copy, no lock file left
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const Table got = read_sheet(path, "Foglio1");
    const Table want = read_sheet(kFixtures + "universal_lo_filled.xlsx", "Foglio1");
    ASSERT_EQ(got.row_count(), 40u);
    ASSERT_EQ(got.column_names(), want.column_names());
    for (int col = kJ; col <= kAE; ++col)
        for (int row = 2; row <= 41; ++row)
            EXPECT_EQ(at(got, row, col), at(want, row, col)) << got.column(col).name << " row " << row;

    EXPECT_EQ(part_of(path, "xl/workbook.xml").find("definedName"), std::string::npos);
    EXPECT_EQ(part_of(path, "xl/worksheets/sheet1.xml").find("<autoFilter"), std::string::npos);
}

TEST_F(LibreOfficeFillDown, KeepsAnXlsWorkbookInItsFormat) {
    const std::string path = folder_.copy("universal_lo.xls", "universale.xls");
    const StepRun r = step(path);
    EXPECT_TRUE(r.result.saved) << r.result.warning.value_or("");
    EXPECT_EQ(r.result.last_row, 41);
    EXPECT_EQ(sniff_workbook_format(path), WorkbookFormat::Xls);
    EXPECT_EQ(entries_of(folder_.path()), std::vector<std::string>{"universale.xls"});
}

TEST_F(LibreOfficeFillDown, SavesWithoutFillWhenColumnAEndsAtRowTwo) {
    const std::string path = folder_.copy("filldown_two_rows.xlsx", "due.xlsx");
    const StepRun r = step(path);

    EXPECT_EQ(r.lines, std::vector<std::string>{kStatus + "due.xlsx"});
    EXPECT_EQ(r.result.last_row, 2);
    EXPECT_FALSE(r.result.filled);
    EXPECT_TRUE(r.result.saved);
    // Saved all the same: filter and print area are gone, and row 2 is calculated.
    EXPECT_EQ(part_of(path, "xl/workbook.xml").find("definedName"), std::string::npos);
    EXPECT_EQ(part_of(path, "xl/worksheets/sheet1.xml").find("<autoFilter"), std::string::npos);
    const Table t = read_sheet(path, "Foglio1");
    ASSERT_EQ(t.row_count(), 1u);
    EXPECT_EQ(at(t, 2, kJ), "20");
    EXPECT_EQ(at(t, 2, kAE), "3");
}

// Column A has a gap at row 250 and column B goes on to row 600: the last row is 500. Formulas
// follow their row; the plain number and the date of row 2 stay in row 2 alone.
TEST_F(LibreOfficeFillDown, FillsDownToRow500) {
    const std::string path = folder_.copy("filldown_500_rows.xlsx", "cinquecento.xlsx");
    const StepRun r = step(path);

    EXPECT_EQ(r.lines, (std::vector<std::string>{kStatus + "cinquecento.xlsx",
                                                 "STATUS: AutoFill completato (riga 500): colonne J-K, N, AE"}));
    EXPECT_EQ(r.result.last_row, 500);
    EXPECT_TRUE(r.result.filled);
    EXPECT_EQ(r.result.filled_columns, (std::vector<std::string>{"J", "K", "N", "AE"}));
    ASSERT_TRUE(r.result.saved);

    const Table t = read_sheet(path, "Foglio1");
    ASSERT_EQ(t.row_count(), 599u);  // down to B600
    struct Case {
        int row, col;
        const char* want;
    } cases[] = {
        {3, kJ, "30"},    {500, kJ, "5000"},  {500, kK, "1000"}, {250, kK, "0"},
        {2, kL, "28"},    {3, kL, ""},        {500, kL, ""},     {2, kM, "2024-01-31 00:00:00"}, {3, kM, ""},
        {497, kN, "1"},   {498, kN, "0"},     {500, kAE, "501"}, {501, kJ, ""},
        {600, kJ, ""},    {600, kAE, ""},     {600, 1, "nota"},
    };
    for (const auto& c : cases) EXPECT_EQ(at(t, c.row, c.col), c.want) << "row " << c.row << " col " << c.col;
}

// Every cell of the sheet as text, row by row.
std::vector<std::vector<std::string>> cells_of(const Table& t) {
    std::vector<std::vector<std::string>> rows(t.row_count());
    for (std::size_t r = 0; r < t.row_count(); ++r)
        for (std::size_t c = 0; c < t.column_count(); ++c) rows[r].push_back(text_form(t.at(r, c)));
    return rows;
}

// A workbook whose J..AE hold values (a plain number in row 2 among them) keeps every value: it
// only loses its filter and print area.
TEST_F(LibreOfficeFillDown, LeavesAValueOnlyWorkbookAsItWas) {
    const std::string path = folder_.copy("filldown_values_only.xlsx", "valori.xlsx");
    const StepRun r = step(path);

    EXPECT_EQ(r.lines, (std::vector<std::string>{kStatus + "valori.xlsx",
                                                 "STATUS: Nessuna formula in J2:AE2: nessuna colonna estesa"}));
    EXPECT_EQ(r.result.last_row, 40);
    EXPECT_FALSE(r.result.filled);
    EXPECT_TRUE(r.result.filled_columns.empty());
    ASSERT_TRUE(r.result.saved) << r.result.warning.value_or("");
    const Table before = read_sheet(kFixtures + "filldown_values_only.xlsx", "Foglio1");
    const Table after = read_sheet(path, "Foglio1");
    EXPECT_EQ(after.column_names(), before.column_names());
    EXPECT_EQ(cells_of(after), cells_of(before));
    EXPECT_EQ(part_of(path, "xl/workbook.xml").find("definedName"), std::string::npos);
    EXPECT_EQ(part_of(path, "xl/worksheets/sheet1.xml").find("<autoFilter"), std::string::npos);
}

// Formula columns and value columns side by side: only the formulas travel, and under a formula
// a value pasted by hand stays while gaps and stale formulas take the formula of row 2.
TEST_F(LibreOfficeFillDown, CarriesOnlyFormulasInAMixedWorkbook) {
    const std::string path = folder_.copy("filldown_mixed.xlsx", "misto.xlsx");
    const StepRun r = step(path);

    EXPECT_EQ(r.lines, (std::vector<std::string>{kStatus + "misto.xlsx", "STATUS: AutoFill completato (riga 30): colonne J-K, AE"}));
    ASSERT_TRUE(r.result.saved) << r.result.warning.value_or("");
    const Table before = read_sheet(kFixtures + "filldown_mixed.xlsx", "Foglio1");
    const Table t = read_sheet(path, "Foglio1");
    struct Case {
        int row, col;
        const char* want;
    } cases[] = {
        {3, kJ, "3"},   {30, kJ, "30"},                                       // H/10 on every row
        {3, kK, "6"},   {5, kK, "1005"},  {7, kK, "1007"}, {8, kK, "16"},     // pasted values stay
        {12, kK, "24"}, {20, kK, "1020"}, {30, kK, "60"},                     // a stale formula is replaced
        {7, kAE, "SD"}, {8, kAE, ""},     {9, kAE, "scritto a mano"}, {14, kAE, "SD"},
        {2, kM, "2024-01-31 00:00:00"}, {3, kM, ""}, {2, kN, "testo"}, {3, kN, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(at(t, c.row, c.col), c.want) << "row " << c.row << " col " << c.col;
    // The value columns are as they were, row by row; so are the columns A..I.
    for (int col : {0, 1, 2, 3, 4, 5, 6, 7, 8, kL, kM, kN})
        for (int row = 2; row <= 30; ++row) EXPECT_EQ(at(t, row, col), at(before, row, col)) << "row " << row << " col " << col;
}

// The fill works on the active sheet (here the second); filters, the rows they hid and the print
// names go on every sheet, while the user's own names stay.
TEST_F(LibreOfficeFillDown, FillsTheActiveSheetAndCleansEverySheet) {
    const std::string path = folder_.copy("filldown_active_second.xlsx", "attivo.xlsx");
    const StepRun r = step(path);
    EXPECT_EQ(r.result.last_row, 5);
    ASSERT_TRUE(r.result.saved) << r.result.warning.value_or("");

    const Table data = read_sheet(path, "Dati");
    EXPECT_EQ(at(data, 5, kJ), "50");
    EXPECT_EQ(at(data, 5, kAE), "6");
    const Table notes = read_sheet(path, "Note");
    EXPECT_EQ(at(notes, 2, kJ), "2");
    EXPECT_EQ(at(notes, 3, kJ), "");

    const std::string workbook = part_of(path, "xl/workbook.xml");
    EXPECT_NE(workbook.find("Soglia"), std::string::npos);
    for (const char* gone : {"Print_Area", "_FilterDatabase"}) EXPECT_EQ(workbook.find(gone), std::string::npos) << gone;
    for (const char* sheet : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"})
        EXPECT_EQ(part_of(path, sheet).find("<autoFilter"), std::string::npos) << sheet;
    // The rows the filter of "Note" hid are shown again.
    EXPECT_EQ(part_of(path, "xl/worksheets/sheet1.xml").find("hidden=\"true\""), std::string::npos);
}

// A file LibreOffice cannot open: the original stays byte for byte.
TEST_F(LibreOfficeFillDown, LeavesAFileItCannotOpenAsItWas) {
    const std::string path = folder_.copy("truncated.xlsx", "troncato.xlsx");
    const StepRun r = step(path);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[1], kWarning + "LibreOffice non ha aperto il file come foglio di calcolo");
    EXPECT_FALSE(r.result.saved);
    EXPECT_EQ(bytes_of(path), bytes_of(kFixtures + "truncated.xlsx"));
    EXPECT_EQ(entries_of(folder_.path()), std::vector<std::string>{"troncato.xlsx"});
}

// Through a symbolic link the file itself is filled, and the link stays a link.
TEST_F(LibreOfficeFillDown, FillsTheFileBehindALink) {
    fs::create_directory(folder_.path() + "/dati");
    const std::string target = folder_.copy("filldown_500_rows.xlsx", "dati/cinquecento.xlsx");
    const std::string link = folder_.path() + "/collegamento.xlsx";
    fs::create_symlink("dati/cinquecento.xlsx", link);

    const StepRun r = step(link);
    ASSERT_TRUE(r.result.saved) << r.result.warning.value_or("");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(at(read_sheet(target, "Foglio1"), 500, kJ), "5000");
    EXPECT_EQ(entries_of(folder_.path() + "/dati"), std::vector<std::string>{"cinquecento.xlsx"});
}

// Another program saves the file while the engine works: its save wins, ours is dropped.
TEST_F(LibreOfficeFillDown, KeepsASaveMadeMeanwhileByAnotherProgram) {
    const std::string path = folder_.copy("filldown_two_rows.xlsx", "conteso.xlsx");
    const std::string soffice = options_.soffice;
    options_.soffice = folder_.write_script(
        "soffice-and-another-program", "#!/bin/sh\nprintf 'altro' >> \"$TARGET\"\nexec \"$REAL_SOFFICE\" \"$@\"\n");
    ::setenv("TARGET", path.c_str(), 1);
    ::setenv("REAL_SOFFICE", soffice.c_str(), 1);
    const std::string changed = bytes_of(kFixtures + "filldown_two_rows.xlsx") + "altro";

    const StepRun r = step(path);
    EXPECT_FALSE(r.result.saved);
    EXPECT_EQ(r.result.warning, "il file è stato modificato da un altro programma durante l'elaborazione");
    EXPECT_EQ(bytes_of(path), changed);
    EXPECT_EQ(entries_of(folder_.path()), (std::vector<std::string>{"conteso.xlsx", "soffice-and-another-program"}));
}

namespace {

bool alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pid_field, name, state;
    return (stat >> pid_field >> name >> state) && state != "Z";
}

}  // namespace

// Engines that crash at start or hang: the original stays, the warning says why, and a hung
// engine is killed with every process it started.
TEST(LibreOfficeFillDownFakeEngine, LeavesTheFileWhenTheEngineCrashesOrHangs) {
    Folder folder;
    const std::string pids = folder.path() + "/pids";
    struct Case {
        const char* name;
        std::string script;
        std::string warning;
    } cases[] = {
        {"crash", "#!/bin/sh\nexit 3\n", "LibreOffice si è chiuso inaspettatamente (codice 3)"},
        {"hang", "#!/bin/sh\nsleep 1000 &\necho $! > \"" + pids + "\"\nwait\n", "LibreOffice non ha finito entro 2 secondi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LibreOfficeOptions o = options_for_tests();
        o.soffice = folder.write_script(std::string("soffice-") + c.name, c.script);
        o.timeout = 2s;
        if (auto reason = libreoffice_unavailable_reason(o)) GTEST_SKIP() << "Python-UNO assente: " << *reason;
        const std::string path = folder.copy("universal_lo.xlsx", "universale.xlsx");

        const StepRun r = run_step(std::make_unique<LibreOfficeFillDownEngine>(o), path);
        EXPECT_EQ(r.lines, (std::vector<std::string>{kStatus + "universale.xlsx", kWarning + c.warning}));
        EXPECT_FALSE(r.result.last_row);
        EXPECT_FALSE(r.result.saved);
        EXPECT_EQ(bytes_of(path), bytes_of(kFixtures + "universal_lo.xlsx"));
        fs::remove(path);
    }
    pid_t child = 0;
    std::ifstream(pids) >> child;
    ASSERT_GT(child, 0);
    for (int i = 0; i < 50 && alive(child); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(alive(child)) << "the hung engine's child " << child << " outlived it";
    EXPECT_EQ(entries_of(folder.path()), (std::vector<std::string>{"pids", "soffice-crash", "soffice-hang"}));
}

// Files the step refuses before it starts the engine.
TEST(LibreOfficeFillDownRefuses, FilesItMustNotReplace) {
    Folder folder;
    const std::string read_only = folder.copy("universal_lo.xlsx", "protetto.xlsx");
    fs::permissions(read_only, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string not_a_workbook = folder.copy("not_a_zip.xlsx", "testo.xlsx");
    struct Case {
        std::string path, warning;
    } cases[] = {
        {read_only, "il file protetto.xlsx è di sola lettura"},
        {not_a_workbook, "il file testo.xlsx non è una cartella di lavoro xlsx o xls"},
        {folder.path() + "/assente.xlsx", "File non trovato: " + folder.path() + "/assente.xlsx"},
    };
    LibreOfficeOptions o = options_for_tests();
    o.soffice = "/bin/false";  // never reached
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string before = fs::exists(c.path) ? bytes_of(c.path) : "";
        const StepRun r = run_step(std::make_unique<LibreOfficeFillDownEngine>(o), c.path);
        ASSERT_EQ(r.lines.size(), 2u);
        EXPECT_EQ(r.lines[1], kWarning + c.warning);
        EXPECT_EQ(fs::exists(c.path) ? bytes_of(c.path) : "", before);
    }
    EXPECT_EQ(entries_of(folder.path()), (std::vector<std::string>{"protetto.xlsx", "testo.xlsx"}));
}

// Without LibreOffice, the script or a Python that imports uno, the step fails at its first call.
TEST(LibreOfficeFillDownAbsent, FailsAtTheFirstCall) {
    Folder folder;
    const std::string path = folder.copy("universal_lo.xlsx", "universale.xlsx");
    struct Case {
        const char* what;
        void (*change)(LibreOfficeOptions&);
        const char* reason;
    } cases[] = {
        {"soffice", [](LibreOfficeOptions& o) { o.soffice = "/nonexistent/soffice"; },
         "LibreOffice non trovato: /nonexistent/soffice"},
        {"script", [](LibreOfficeOptions& o) { o.script = "/nonexistent/filldown_uno.py"; },
         "script filldown_uno.py non trovato"},
        {"uno", [](LibreOfficeOptions& o) { o.python = "/bin/false"; }, "modulo Python-UNO non disponibile in /bin/false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LibreOfficeOptions o = options_for_tests();
        o.soffice = "/bin/true";  // stands in for an installed soffice
        c.change(o);
        const StepRun r = run_step(make_libreoffice_filldown_engine(o), path);
        EXPECT_EQ(r.lines, (std::vector<std::string>{
                               kStatus + "universale.xlsx",
                               kWarning + "nessuna applicazione per fogli di calcolo disponibile (" + c.reason + ")"}));
        EXPECT_FALSE(r.result.last_row);
        EXPECT_FALSE(r.result.saved);
        EXPECT_EQ(bytes_of(path), bytes_of(kFixtures + "universal_lo.xlsx"));
    }
}
