#include "dataset/filldown_libreoffice.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "data/atomic_file.h"
#include "data/progress.h"
#include "data/value_text.h"
#include "data/workbook_file.h"
#include "common/program_files.h"
#include "dataset/soffice_process.h"

namespace corvane {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr char kScriptName[] = "filldown_uno.py";

std::string env_text(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string find_soffice() {
    const QString on_path = QStandardPaths::findExecutable("soffice");
    if (!on_path.isEmpty()) return on_path.toStdString();
    for (const char* candidate : {
#ifdef Q_OS_WIN
             "C:/Program Files/LibreOffice/program/soffice.exe",
             "C:/Program Files (x86)/LibreOffice/program/soffice.exe",
#else
             "/usr/lib/libreoffice/program/soffice",
             "/opt/libreoffice/program/soffice",
#endif
         })
        if (QFileInfo(candidate).isExecutable()) return candidate;
    return {};
}

// What the script reported on its standard output, one JSON object a line.
struct ScriptReport {
    std::optional<long> last_row;
    bool filled = false;
    std::vector<std::string> columns;  // the columns filled
    bool saved = false;
    std::optional<std::string> error;
};

ScriptReport parse_report(const QByteArray& output) {
    ScriptReport report;
    for (const QByteArray& line : output.split('\n')) {
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        const QString kind = event.value("event").toString();
        if (kind == "last_row") {
            report.last_row = event.value("value").toInteger();
        } else if (kind == "filled") {
            report.filled = true;
            for (const QJsonValue& column : event.value("columns").toArray())
                report.columns.push_back(column.toString().toStdString());
        } else if (kind == "saved") {
            report.saved = true;
        } else if (kind == "error") {
            report.error = event.value("message").toString().toStdString();
        }
    }
    return report;
}

// Columns as the user reads them: runs of neighbours joined, "J-P, R, AE".
std::string column_spans(const std::vector<std::string>& columns) {
    const auto index = [](const std::string& letters) {
        int n = 0;
        for (char c : letters) n = n * 26 + (c - 'A' + 1);
        return n;
    };
    std::string text;
    for (std::size_t i = 0; i < columns.size();) {
        std::size_t j = i;
        while (j + 1 < columns.size() && index(columns[j + 1]) == index(columns[j]) + 1) ++j;
        if (!text.empty()) text += ", ";
        text += columns[i];
        if (j > i) text += "-" + columns[j];
        i = j + 1;
    }
    return text;
}

std::string last_line(const QByteArray& text) {
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return lines.isEmpty() ? std::string() : lines.back().trimmed().toStdString();
}

// What identifies the state of the user's file: the copy is renamed over it only if it did not
// change meanwhile (a save from another program would otherwise be lost).
struct FileStamp {
    std::uintmax_t size = 0;
    fs::file_time_type modified;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stamp_of(const fs::path& p) {
    std::error_code ec;
    FileStamp s;
    s.size = fs::file_size(p, ec);
    if (!ec) s.modified = fs::last_write_time(p, ec);
    if (ec) throw std::runtime_error("impossibile leggere il file " + p.filename().string() + ": " + ec.message());
    return s;
}

bool writable(const fs::path& p) {
    constexpr auto any_write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    std::error_code ec;
    const auto perms = fs::status(p, ec).permissions();
    return !ec && (perms & any_write) != fs::perms::none && QFileInfo(QString::fromStdString(p.string())).isWritable();
}

// The saved copy takes the original's mode and, where allowed, its owner and group.
void keep_owner_and_mode(const fs::path& original, const std::string& copy) {
    std::error_code ec;
    fs::permissions(copy, fs::status(original).permissions(), ec);
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(original.c_str(), &st) == 0 && ::chown(copy.c_str(), st.st_uid, st.st_gid) != 0 &&
        ::chown(copy.c_str(), static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Not allowed: the file belongs to whoever runs the step, with the original's mode.
    }
#endif
}

class ScriptProcess {
public:
    ~ScriptProcess() { stop(); }
    QProcess& process() { return process_; }
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
};

}  // namespace

LibreOfficeOptions default_libreoffice_options() {
    LibreOfficeOptions o;
    const std::string soffice = env_text("CORVANE_SOFFICE");
    o.soffice = soffice.empty() ? find_soffice() : soffice;
#ifdef Q_OS_WIN
    // LibreOffice for Windows brings its own Python with the uno module.
    if (!o.soffice.empty()) o.python = (fs::path(o.soffice).parent_path() / "python.exe").string();
#endif
    o.script = find_filldown_script();
    if (const auto seconds = parse_integer(env_text("CORVANE_FILLDOWN_TIMEOUT")); seconds && *seconds > 0)
        o.timeout = std::chrono::seconds(*seconds);
    return o;
}

std::string find_filldown_script() { return find_program_file(kScriptName).string(); }

std::optional<std::string> libreoffice_unavailable_reason(const LibreOfficeOptions& options) {
    if (options.soffice.empty() || !QFileInfo(QString::fromStdString(options.soffice)).isExecutable())
        return "LibreOffice non trovato" + (options.soffice.empty() ? std::string() : ": " + options.soffice);
    std::error_code ec;
    if (options.script.empty() || !fs::is_regular_file(options.script, ec))
        return std::string("script ") + kScriptName + " non trovato";
    if (!QFileInfo(QString::fromStdString(options.python)).isExecutable()) return "Python non trovato: " + options.python;
    QProcess probe;
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.start(QString::fromStdString(options.python), {"-c", "import uno"});
    const bool done = probe.waitForFinished(60000);
    if (!done) probe.kill(), probe.waitForFinished(5000);
    if (!done || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return "modulo Python-UNO non disponibile in " + options.python;
    return std::nullopt;
}

std::unique_ptr<FillDownEngine> make_libreoffice_filldown_engine(const LibreOfficeOptions& options) {
    if (auto reason = libreoffice_unavailable_reason(options)) return make_unavailable_filldown_engine(*reason);
    return std::make_unique<LibreOfficeFillDownEngine>(options);
}

namespace {

// One run: the copy, the private engine and the script. Throws std::runtime_error with the text
// of the warning; what got done so far is in `result`.
void fill_down_with_libreoffice(const LibreOfficeOptions& options, const std::string& path, const ConsoleSink& console,
                                FillDownResult& result) {
    std::error_code ec;
    // Through a link to the file itself: the link stays a link.
    const fs::path original = fs::canonical(fs::path(path), ec);
    if (ec || !fs::is_regular_file(original, ec)) throw std::runtime_error("File non trovato: " + path);
    // Renaming over a read-only file would get round its protection.
    if (!writable(original)) throw std::runtime_error("il file " + original.filename().string() + " è di sola lettura");
    const WorkbookFormat format = sniff_workbook_format(original.string());
    if (format == WorkbookFormat::Unknown)
        throw std::runtime_error("il file " + original.filename().string() + " non è una cartella di lavoro xlsx o xls");
    const FileStamp before = stamp_of(original);

    // Declared in this order so that the engine is dead before the copy is removed.
    AtomicFile copy(original.string());
    PrivateSoffice engine;
    fs::copy_file(original, copy.temp_path(), ec);
    if (ec) throw std::runtime_error("impossibile copiare il file accanto all'originale: " + ec.message());

    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    report_progress("Compilazione formule con LibreOffice…");
    engine.start(options.soffice);

    ScriptProcess script;
    QProcess& p = script.process();
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QString::fromStdString(options.python),
            {QString::fromStdString(options.script), "--pipe", QString::fromStdString(engine.pipe_name()),
             "--format", format == WorkbookFormat::Xls ? "xls" : "xlsx",
             "--connect-timeout", QString::number(options.timeout.count()),
             // LibreOffice saves in its private folder: its own temporary files stay there.
             "--scratch", QString::fromStdString(engine.scratch_dir()),
             "--file=" + QString::fromStdString(copy.temp_path())});
    if (!p.waitForStarted(30000))
        throw std::runtime_error("impossibile avviare " + options.python + ": " + p.errorString().toStdString());

    bool timed_out = false;
    for (;;) {
        // A stop asked by the user unwinds from here: the script and the engine are killed and
        // the copy removed, the original untouched.
        report_progress("Compilazione formule con LibreOffice…");
        if (p.waitForFinished(200) || p.state() == QProcess::NotRunning) break;
        if (engine.wait_finished(0ms)) {
            // The engine is gone before the script: it has a moment to report what it saw.
            if (!p.waitForFinished(3000)) script.stop();
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            timed_out = true;
            script.stop();
            engine.kill_tree();
            break;
        }
    }

    const ScriptReport report = parse_report(p.readAllStandardOutput());
    result.last_row = report.last_row;
    if (report.filled && report.last_row) {
        if (report.columns.empty()) {
            console("STATUS: Nessuna formula in J2:AE2: nessuna colonna estesa");
        } else {
            result.filled = true;
            result.filled_columns = report.columns;
            console("STATUS: AutoFill completato (riga " + std::to_string(*report.last_row) + "): colonne " +
                    column_spans(report.columns));
        }
    }
    if (timed_out)
        throw std::runtime_error("LibreOffice non ha finito entro " + std::to_string(options.timeout.count()) + " secondi");

    // The script asked the engine to quit; whatever still runs after a grace period is killed.
    const bool engine_quit = engine.wait_finished(options.quit_grace);
    if (!engine_quit) engine.kill_tree();

    if (!report.saved) {
        if (engine_quit && !engine.ended_cleanly())
            throw std::runtime_error("LibreOffice si è chiuso inaspettatamente (" + engine.how_it_ended() + ")");
        if (report.error) throw std::runtime_error(*report.error);
        const std::string detail = last_line(p.readAllStandardError());
        throw std::runtime_error("lo script di LibreOffice è terminato senza salvare (codice " +
                                 std::to_string(p.exitCode()) + ")" + (detail.empty() ? "" : ": " + detail));
    }

    // The save went through: the copy replaces the original, unless the original changed meanwhile.
    if (sniff_workbook_format(copy.temp_path()) != format || fs::file_size(copy.temp_path(), ec) == 0)
        throw std::runtime_error("il file salvato da LibreOffice non è valido");
    if (!(stamp_of(original) == before))
        throw std::runtime_error("il file è stato modificato da un altro programma durante l'elaborazione");
    keep_owner_and_mode(original, copy.temp_path());
    copy.commit();
    result.saved = true;
}

}  // namespace

FillDownResult LibreOfficeFillDownEngine::run(const std::string& path, const ConsoleSink& console) {
    FillDownResult result;
    try {
        fill_down_with_libreoffice(options_, path, console, result);
    } catch (const std::exception& e) {
        result.saved = false;
        result.warning = e.what();
    }
    return result;
}

}  // namespace corvane
