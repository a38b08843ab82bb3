/*
 * Keeps the single fill-down engine of the process and wraps its run with the console lines.
 * filldown_engine creates the unavailable engine lazily on first use, so installing a null engine
 * makes the next call fall back to it. run_filldown_step turns every exception except
 * OperationCancelled into the result's warning.
 */
#include "dataset/filldown.h"

#include "data/progress.h"

#include <filesystem>
#include <stdexcept>

namespace corvane {

namespace {

// Where no spreadsheet engine is available the step fails at its first call.
class UnavailableEngine : public FillDownEngine {
public:
    explicit UnavailableEngine(std::string reason) : reason_(std::move(reason)) {}
    FillDownResult run(const std::string&, const ConsoleSink&) override {
        FillDownResult r;
        r.warning = "nessuna applicazione per fogli di calcolo disponibile";
        // An empty reason adds nothing: the warning is the bare message.
        if (!reason_.empty()) *r.warning += " (" + reason_ + ")";
        return r;
    }

private:
    std::string reason_;
};

std::unique_ptr<FillDownEngine>& engine_slot() {
    static std::unique_ptr<FillDownEngine> engine;
    return engine;
}

}  // namespace

FillDownEngine& filldown_engine() {
    auto& slot = engine_slot();
    if (!slot) slot = make_unavailable_filldown_engine();
    return *slot;
}

void set_filldown_engine(std::unique_ptr<FillDownEngine> engine) { engine_slot() = std::move(engine); }

std::unique_ptr<FillDownEngine> make_unavailable_filldown_engine(std::string reason) {
    return std::make_unique<UnavailableEngine>(std::move(reason));
}

FillDownResult run_filldown_step(const std::string& path, const ConsoleSink& console) {
    console("STATUS: Processamento Excel per fill-down formule: " + std::filesystem::path(path).filename().string());
    FillDownResult r;
    try {
        // Exceptions are caught even though engines must not throw, so a faulty engine still
        // cannot fail the load.
        r = filldown_engine().run(path, console);
    } catch (const OperationCancelled&) {
        // Rethrown untouched so the cancellation reaches the caller instead of becoming a warning.
        throw;  // the user stopped the load: no warning, nothing changed
    } catch (const std::exception& e) {
        r = FillDownResult{};
        r.warning = e.what();
    } catch (...) {
        r = FillDownResult{};
        r.warning = "errore sconosciuto";
    }
    // The one warning line for every failure, whether the engine returned it or threw.
    if (r.warning) console("WARNING: Errore durante automazione Excel (il caricamento proseguirà): " + *r.warning);
    return r;
}

}  // namespace corvane
