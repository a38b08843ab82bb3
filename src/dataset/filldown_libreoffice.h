#pragma once
// The fill-down step done by LibreOffice Calc: a private headless soffice driven over UNO by
// filldown_uno.py, run with the system's Python. The engine works on a copy of the workbook in
// the same folder and renames it over the original only after a successful save, so a failure,
// a crash or a time-out leaves the user's file as it was.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "dataset/filldown.h"

namespace corvane {

struct LibreOfficeOptions {
    std::string soffice;                          // the soffice executable
    std::string python = "/usr/bin/python3";      // a Python that can import uno
    std::string script;                           // filldown_uno.py
    std::chrono::seconds timeout{600};            // start, work and save, all together
    std::chrono::seconds quit_grace{30};          // for the engine to quit once the work is done
};

// This machine's settings: soffice from the PATH or the usual install folders, the script beside
// the executable or in the installed share folder. The environment may change them:
// CORVANE_SOFFICE (the soffice executable), CORVANE_FILLDOWN_TIMEOUT (seconds).
LibreOfficeOptions default_libreoffice_options();

// filldown_uno.py beside the running executable or in ../share/corvane; empty when absent.
std::string find_filldown_script();

// Why the engine cannot run with these options (no soffice, no script, a Python without uno),
// or nothing when it can.
std::optional<std::string> libreoffice_unavailable_reason(const LibreOfficeOptions& options);

class LibreOfficeFillDownEngine : public FillDownEngine {
public:
    explicit LibreOfficeFillDownEngine(LibreOfficeOptions options) : options_(std::move(options)) {}
    FillDownResult run(const std::string& path, const ConsoleSink& console) override;

private:
    LibreOfficeOptions options_;
};

// The LibreOffice engine when it can run with these options, else one that fails at its first
// call with the reason.
std::unique_ptr<FillDownEngine> make_libreoffice_filldown_engine(const LibreOfficeOptions& options);

}  // namespace corvane
