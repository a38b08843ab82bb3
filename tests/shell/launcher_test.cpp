/*
 * Tests the launcher functions that open tool windows and outside programs. The fixture registers
 * three tool factories by name: a probe that loads a file, a probe that starts with a file, and
 * one whose factory throws. It also captures console lines and sets MAIN_WINDOW to a plain QWidget
 * that opened tools must take as their parent. ProbeTool appends each load_file_from_path and
 * start call to a static list that SetUp clears, so a test can compare the exact sequence the
 * launcher produced. Message boxes, started processes, opened files and opened URLs are read back
 * from ScopedDialogs and its desktop() record.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

#include "common/console.h"
#include "dataset/global_state.h"
#include "shell/launcher.h"
#include "shell/launcher_rules.h"
#include "shell/tool_registry.h"
#include "shell/ui_widgets.h"
#include "support/make_xlsx.h"
#include "support/scripted_dialogs.h"

using namespace corvane;
using corvane::test::ScopedDialogs;

namespace {

// A tool that records how the launcher drove it.
class ProbeTool : public ToolApp {
public:
    // Shared by all ProbeTool instances, so calls from several opened tools land in one ordered
    // list.
    static inline std::vector<std::string> calls;
    // loads answers offers_load_file_from_path and cohort answers starts_with_file, letting one
    // class play both kinds of tool.
    ProbeTool(QWidget* w, bool loads, bool cohort) : ToolApp(w), loads_(loads), cohort_(cohort) {}
    bool offers_load_file_from_path() const override { return loads_; }
    void load_file_from_path(const QString& p) override { calls.push_back("load " + p.toStdString()); }
    bool starts_with_file() const override { return cohort_; }
    void start(const std::optional<QString>& p) override { calls.push_back("start " + (p ? p->toStdString() : "none")); }

private:
    bool loads_, cohort_;
};

class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        reset_global_state();
        ProbeTool::calls.clear();
        register_tool("ProbeCurva", [](QWidget* w) { return new ProbeTool(w, true, false); });
        register_tool("ProbeCohort", [](QWidget* w) { return new ProbeTool(w, true, true); });
        // The factory throws instead of returning a tool, to drive open_app's error path.
        register_tool("Broken", [](QWidget*) -> ToolApp* { throw std::runtime_error("guasto"); });
        set_console_sink([this](const std::string& l) { console.push_back(l); });
        main = std::make_unique<QWidget>();
        MAIN_WINDOW = main.get();
    }
    void TearDown() override {
        MAIN_WINDOW = nullptr;
        main.reset();
        set_console_sink(nullptr);
        reset_global_state();
    }
    std::unique_ptr<QWidget> main;
    std::vector<std::string> console;
    ScopedDialogs dlg;
};

}  // namespace

// With the third argument true and no LOADED_FILE_PATH, open_app refuses. It returns nullptr with
// an "Attenzione" box, and the tool gets no calls.
TEST_F(Launcher, AnalysesRefuseWithoutTheUniversalFile) {
    EXPECT_EQ(open_app("ProbeCurva", "Curva Arruolamento", true), nullptr);
    ASSERT_EQ(dlg->boxes.size(), 1u);
    EXPECT_EQ(dlg->boxes[0].title, "Attenzione");
    EXPECT_EQ(dlg->boxes[0].text,
              "Per favore, carica prima il file universale nella Dashboard prima di lanciare i moduli di Analisi RWD.");
    // The attempt is logged before the refusal, so the first console line names the tool.
    EXPECT_EQ(console.front(), "DEBUG: Apertura Curva Arruolamento. Root esiste? Sì");
    EXPECT_TRUE(ProbeTool::calls.empty());
}

// A tool that offers loading gets load_file_from_path with the loaded path. A tool that starts
// with a file gets start instead, even though it also offers loading. With the third argument
// false, start gets no path ("none").
TEST_F(Launcher, AnalysesGetThePathAndTheCohortGetsStart) {
    LOADED_FILE_PATH = "/dati/universale.xlsx";
    QWidget* w = open_app("ProbeCurva", "Curva Arruolamento", true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Curva Arruolamento");
    EXPECT_EQ(w->parentWidget(), main.get());
    open_app("ProbeCohort", "Cohort Analysis", true);
    open_app("ProbeCohort", "Cohort Analysis", false);
    EXPECT_EQ(ProbeTool::calls, (std::vector<std::string>{"load /dati/universale.xlsx", "start /dati/universale.xlsx",
                                                           "start none"}));
    EXPECT_NE(std::find(console.begin(), console.end(), "DEBUG: Caricamento automatico file universale in Curva Arruolamento"),
              console.end());
    EXPECT_TRUE(dlg->boxes.empty());
}

// The exception's message appears both in the "Errore Apertura" box and in the last console line.
TEST_F(Launcher, AFailingToolShowsTheOpeningError) {
    open_app("Broken", "Strumento", false);
    ASSERT_EQ(dlg->boxes.size(), 1u);
    EXPECT_EQ(dlg->boxes[0].title, "Errore Apertura");
    EXPECT_EQ(dlg->boxes[0].text, "Errore durante l'apertura di Strumento:\nguasto");
    EXPECT_EQ(console.back(), "DEBUG: Errore apertura Strumento: guasto");
}

// The reader is started with "--pdf-reader" alone, and the loaded path is added once one is set. A
// start error set on desktop() is shown in a box. Manuals missing from the working folder give
// "File non trovato" boxes.
TEST_F(Launcher, ReaderProcessStatsDirectManualsDisclaimer) {
    launch_pdf_reader_v1();
    LOADED_FILE_PATH = "/dati/u.xlsx";
    launch_pdf_reader_v1();
    ASSERT_EQ(dlg.desktop().started.size(), 2u);
    EXPECT_EQ(dlg.desktop().started[0].second, QStringList{"--pdf-reader"});
    EXPECT_EQ(dlg.desktop().started[1].second, (QStringList{"--pdf-reader", "/dati/u.xlsx"}));
    // Setting error makes the next start fail with that text.
    dlg.desktop().error = "avvio negato";
    launch_pdf_reader_v1();
    EXPECT_EQ(dlg->boxes.back().text, "Impossibile avviare Consulta RCP: avvio negato");

    launch_stats_direct();
    EXPECT_EQ(dlg->boxes.back().title, "Non trovato");
    EXPECT_EQ(dlg->boxes.back().text, "StatsDirect non è stato trovato nei percorsi predefiniti.");

    const QString cwd = QDir::currentPath();
    // The empty temporary folder becomes the working folder, so neither PDF is found there.
    QDir::setCurrent(QString::fromStdString(corvane::test::temp_dir()));
    open_structure_pdf();
    open_user_manual_pdf();
    // The working folder is restored before the checks so that a failure cannot leave it changed.
    QDir::setCurrent(cwd);
    EXPECT_EQ(dlg->boxes[dlg->boxes.size() - 2].text,
              "Il file 'Report_v23_Funzionalita.pdf' non è presente nella cartella dell'applicazione.");
    EXPECT_EQ(dlg->boxes.back().title, "File non trovato");
    // A manual installed among the program's files opens from any working folder.
    const QString installed = QCoreApplication::applicationDirPath() + "/Manuale_Utente_RWD_Lumetrix_Suite_2026V3.pdf";
    // Opening for writing creates an empty manual file next to the test program.
    QFile(installed).open(QIODevice::WriteOnly);
    const std::size_t boxes = dlg->boxes.size();
    // The earlier error is cleared so that opening the file succeeds.
    dlg.desktop().error.clear();
    QDir::setCurrent(QString::fromStdString(corvane::test::temp_dir()));
    open_user_manual_pdf();
    QDir::setCurrent(cwd);
    QFile::remove(installed);
    // The manual is opened from the program's folder although the working folder has none, and no
    // new box appears.
    EXPECT_EQ(dlg.desktop().opened_files, std::vector<QString>{installed});
    EXPECT_EQ(dlg->boxes.size(), boxes);

    // The disclaimer is shown as a box whose text starts and ends with a blank line.
    show_disclaimer();
    EXPECT_EQ(dlg->boxes.back().title, "Proprietà e Liberatoria");
    EXPECT_TRUE(dlg->boxes.back().text.startsWith("\nPROPRIETÀ E LIBERATORIA\n\n"));
    EXPECT_TRUE(dlg->boxes.back().text.endsWith("usare il software.\n"));
    EXPECT_TRUE(dlg->boxes.back().text.contains("fornito \"così com'è\", senza"));
}

// An empty answer opens nothing. Otherwise the query is sent as UTF-8 percent-encoding: a space
// becomes %20, '"' becomes %22 and 'è' becomes %C3%A8. Fixed search terms, encoded the same way,
// are appended after it.
TEST_F(Launcher, EvidenceSearchIsPercentEncoded) {
    dlg->answer(QString());
    cerca_evidenze_cmd();
    EXPECT_TRUE(dlg.desktop().opened_urls.empty());
    dlg->answer(QStringLiteral("acido \"zoledronico\" è"));
    cerca_evidenze_cmd();
    ASSERT_EQ(dlg.desktop().opened_urls.size(), 1u);
    EXPECT_EQ(dlg.desktop().opened_urls[0],
              "https://www.google.com/search?q=acido%20%22zoledronico%22%20%C3%A8%20and%20TTD%20or%20%22time%20to%20"
              "discontinuation%22%20or%20persistence%20or%20%22drug%20survival%22");
    // Letters, digits and "/-_.~" are left as they are.
    EXPECT_EQ(percent_encode_query("a/b-c_d.e~f"), "a/b-c_d.e~f");
}
