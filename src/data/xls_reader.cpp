#include "data/xls_reader.h"

#include <freexl.h>

#include <algorithm>
#include <filesystem>

#include "data/dates.h"
#include "data/read_error.h"
#include "data/sheet_builder.h"

namespace corvane {

namespace {

class FreeXl {
public:
    explicit FreeXl(const std::string& path) {
        if (!std::filesystem::exists(path)) throw ReadError("File non trovato: " + path);
        if (freexl_open(path.c_str(), &h_) != FREEXL_OK || !h_)
            throw ReadError("Il file " + std::filesystem::path(path).filename().string() +
                            " non è una cartella di lavoro Excel (xls) valida");
    }
    ~FreeXl() {
        if (h_) freexl_close(h_);
    }
    FreeXl(const FreeXl&) = delete;
    FreeXl& operator=(const FreeXl&) = delete;

    std::vector<std::string> sheet_names() const {
        unsigned int count = 0;
        if (freexl_get_info(h_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) count = 0;
        std::vector<std::string> out;
        for (unsigned short i = 0; i < count; ++i) {
            const char* name = nullptr;
            out.push_back(freexl_get_worksheet_name(h_, i, &name) == FREEXL_OK && name ? name : "");
        }
        return out;
    }

    Table read(unsigned short index, const ReadOptions& options) {
        if (freexl_select_active_worksheet(h_, index) != FREEXL_OK) throw ReadError("Foglio illeggibile");
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_worksheet_dimensions(h_, &rows, &cols) != FREEXL_OK) throw ReadError("Foglio illeggibile");
        SheetBuilder b(options);
        for (unsigned int r = 0; r < rows && !b.full(); ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(h_, r, c, &v) != FREEXL_OK) continue;
                Cell cell;
                switch (v.type) {
                    case FREEXL_CELL_INT: cell = Cell::number(v.value.int_value); break;
                    case FREEXL_CELL_DOUBLE: cell = Cell::number(v.value.double_value); break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                        if (v.value.text_value && *v.value.text_value) cell = b.text(v.value.text_value);
                        break;
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                        if (auto ms = parse_date_text(v.value.text_value, DateOrder::DayFirst)) cell = Cell::datetime(*ms);
                        break;
                    case FREEXL_CELL_TIME:
                        if (v.value.text_value) cell = b.text(v.value.text_value);
                        break;
                    default: break;
                }
                b.cell(r + 1, c, cell);
            }
        }
        return b.finish();
    }

private:
    const void* h_ = nullptr;
};

}  // namespace

Table read_xls(const std::string& path, const ReadOptions& options) {
    FreeXl x(path);
    const auto names = x.sheet_names();
    if (names.empty()) throw ReadError("La cartella di lavoro non contiene fogli");
    std::size_t idx = 0;
    if (auto* byi = std::get_if<SheetByIndex>(&options.sheet)) {
        if (byi->index < 0 || static_cast<std::size_t>(byi->index) >= names.size())
            throw ReadError("Foglio " + std::to_string(byi->index) + " non trovato: il file ha " +
                            std::to_string(names.size()) + " fogli");
        idx = static_cast<std::size_t>(byi->index);
    } else if (auto* byn = std::get_if<SheetByName>(&options.sheet)) {
        auto it = std::find(names.begin(), names.end(), byn->name);
        if (it == names.end()) throw ReadError("Foglio '" + byn->name + "' non trovato");
        idx = static_cast<std::size_t>(it - names.begin());
    }
    return x.read(static_cast<unsigned short>(idx), options);
}

std::vector<NamedTable> read_xls_all(const std::string& path, const ReadOptions& options) {
    FreeXl x(path);
    std::vector<NamedTable> out;
    const auto names = x.sheet_names();
    for (std::size_t i = 0; i < names.size(); ++i)
        out.push_back(NamedTable{names[i], x.read(static_cast<unsigned short>(i), options)});
    return out;
}

}  // namespace corvane
