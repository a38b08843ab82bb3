#pragma once
// The fill-down step run before the universal file is read: a spreadsheet engine clears the
// autofilters and print areas, copies the formulas of J2:AE2 down to the last row of column A,
// recalculates and saves. Only formulas travel: a column whose row-2 cell holds a value is left
// alone, and so is every value cell under a formula. The step never fails the load: its failures end in a "WARNING:" line.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct FillDownResult {
    std::optional<long> last_row;        // last non-empty row of column A, when the engine got there
    bool filled = false;                 // formulas of J2:AE2 carried down
    std::vector<std::string> filled_columns;  // the columns carried down ("J", "K", ...): those whose row 2 holds a formula
    bool saved = false;                  // the workbook was saved
    std::optional<std::string> warning;  // the error of a failed step
};

// Writes one console line ("STATUS: ...", "WARNING: ...").
using ConsoleSink = std::function<void(const std::string&)>;

class FillDownEngine {
public:
    virtual ~FillDownEngine() = default;
    // Works on the workbook at `path`; writes its "STATUS:" lines through `console`. Must not
    // throw and must not write the "WARNING:" line itself: run_filldown_step does.
    virtual FillDownResult run(const std::string& path, const ConsoleSink& console) = 0;
};

// The engine in use: the one the program installed at start-up, otherwise one that fails at its
// first call. Tests may install another.
FillDownEngine& filldown_engine();
void set_filldown_engine(std::unique_ptr<FillDownEngine> engine);

// An engine that fails at its first call, with "nessuna applicazione per fogli di calcolo
// disponibile" and the reason, if any.
std::unique_ptr<FillDownEngine> make_unavailable_filldown_engine(std::string reason = {});

// The whole step: "STATUS: Processamento Excel per fill-down formule: {name}", the engine's
// work, and the "WARNING: Errore durante automazione Excel (il caricamento proseguirà): {error}"
// line on failure. Throws only OperationCancelled, when the user stops the work (the file is then
// untouched).
FillDownResult run_filldown_step(const std::string& path, const ConsoleSink& console);

}  // namespace corvane
