// corvane-cli smpc-sections FILE.pdf: sections 4.1 and 5.1 and the tables of 5.1, as the AI
// assistant reads them.
#include <iostream>
#include <stdexcept>

#include "cli/command.h"
#include "cli/json.h"
#include "smpc_reader/section_5_1.h"

namespace corvane::cli {

namespace {

int run_smpc_sections(const Args& args) {
    ArgReader reader(args);
    auto pos = reader.positionals();
    // Exactly one PDF path is accepted, and no options are read.
    if (pos.size() != 1) throw std::runtime_error("uso: corvane-cli smpc-sections FILE.pdf");
    // All three texts come from one extraction of the file; the 5.1 tables arrive as a single
    // string, written as one JSON string rather than an array.
    const smpc::Section51Data d = smpc::extract_5_1_data(pos[0]);
    Json out = Json::object();
    out.set("section_4_1", d.indications.toStdString());
    out.set("section_5_1", d.pharmacodynamics.toStdString());
    out.set("tables_5_1", d.tables.toStdString());
    std::cout << out.dump() << "\n";
    return 0;
}

const bool registered = register_command(
    {"smpc-sections",
     "smpc-sections FILE.pdf", &run_smpc_sections,
     "paragrafi 4.1 e 5.1 di un RCP in PDF e le tabelle del 5.1, come li legge l'assistente AI"});

}  // namespace

}  // namespace corvane::cli
