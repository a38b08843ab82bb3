#pragma once
// Writes xlsx workbooks: named sheets, cells with their look (fill, font, borders, alignment,
// number format), column widths and whole tables. The workbook goes to a temporary file beside
// the target and save() renames it into place, so a failure leaves the target as it was.
// Every failure throws std::runtime_error with an Italian message for the user.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/cell.h"
#include "data/rgb.h"
#include "data/table.h"

namespace corvane {

enum class XlsxHAlign : std::uint8_t { General, Left, Center, Right };
enum class XlsxVAlign : std::uint8_t { Bottom, Center, Top };
enum class XlsxBorder : std::uint8_t { None, Thin, Medium, Thick };

// How a cell looks. An unset field leaves Excel's default, or, in merged(), the look below.
// Aggregate: XlsxStyle{.fill = Rgb{255, 255, 0}, .bold = true}.
struct XlsxStyle {
    std::optional<Rgb> fill{};  // solid
    std::optional<Rgb> font_color{};
    std::optional<bool> bold{};
    std::optional<bool> italic{};
    std::optional<double> font_size{};   // points
    std::optional<XlsxBorder> border{};  // all four sides
    std::optional<XlsxHAlign> align{};
    std::optional<XlsxVAlign> valign{};
    std::optional<bool> wrap{};
    std::optional<std::string> number_format{};  // Excel's code: "DD-MM-YYYY", "0.000"

    bool operator==(const XlsxStyle&) const = default;
};

// `over` laid on `base`: every field `over` sets wins.
XlsxStyle merged(const XlsxStyle& base, const XlsxStyle& over);

inline constexpr const char* kXlsxDateTimeFormat = "YYYY-MM-DD HH:MM:SS";
inline constexpr const char* kXlsxDateFormat = "YYYY-MM-DD";
inline constexpr const char* kXlsxDayFirstDateFormat = "DD-MM-YYYY";

struct XlsxOptions {
    // Each row goes to disk once the next row is begun: memory stays flat for large sheets,
    // but every sheet must then be written row by row, top to bottom, and texts are stored in
    // the cells (inline) instead of a shared table.
    bool constant_memory = false;
    // The number format of a date-time cell whose style names none.
    std::string datetime_format = kXlsxDateTimeFormat;
};

class XlsxWorkbook;
struct XlsxWorkbookState;

// A style turned once into the workbook's own formats, for writing many cells cheaply. Valid
// for the workbook that made it.
struct XlsxFormat {
    void* plain = nullptr;     // lxw_format, or nullptr for a plain cell
    void* datetime = nullptr;  // the same with the date-time number format, for date-times
};

class XlsxSheet {
public:
    const std::string& name() const { return name_; }

    // Rows and columns count from 0 (A1 is 0, 0). A style with nothing set leaves the cell plain.
    void write(std::uint32_t row, std::uint16_t col, const Cell& value, const XlsxStyle& style = {});
    void write(std::uint32_t row, std::uint16_t col, const Cell& value, const XlsxFormat& format);
    // NaN gives an empty cell (with its style), infinities the texts "inf" and "-inf".
    void write_number(std::uint32_t row, std::uint16_t col, double value, const XlsxStyle& style = {});
    // UTF-8; malformed bytes become U+FFFD. Excel holds at most 32,767 characters in a cell.
    // An empty text gives an empty cell.
    void write_text(std::uint32_t row, std::uint16_t col, std::string_view text, const XlsxStyle& style = {});
    // Milliseconds since 1970, shown with the style's number format or the workbook's
    // date-time format. Excel cannot show dates before 1900-01-01 or after 9999-12-31: such a
    // date is written as its text "yyyy-mm-dd HH:MM:SS".
    void write_datetime(std::uint32_t row, std::uint16_t col, std::int64_t ms, const XlsxStyle& style = {});
    void write_bool(std::uint32_t row, std::uint16_t col, bool value, const XlsxStyle& style = {});
    // An empty cell that still shows its fill and borders; with a plain style, nothing.
    void write_blank(std::uint32_t row, std::uint16_t col, const XlsxStyle& style = {});

    XlsxFormat format(const XlsxStyle& style);

    // Width in Excel's character units (Excel's own default is about 8.43).
    void set_column_width(std::uint16_t col, double width) { set_column_width(col, col, width); }
    void set_column_width(std::uint16_t first, std::uint16_t last, double width);
    // Keeps the rows above `row` and the columns left of `col` in view while scrolling.
    void freeze_panes(std::uint32_t row, std::uint16_t col);

private:
    friend class XlsxWorkbook;
    XlsxSheet(XlsxWorkbookState& wb, void* sheet, std::string name) : wb_(wb), sheet_(sheet), name_(std::move(name)) {}
    void at(std::uint32_t row, std::uint16_t col);
    void check(int lxw_status, std::uint32_t row, std::uint16_t col) const;
    void put_number(std::uint32_t row, std::uint16_t col, double value, const XlsxFormat& f);
    void put_text(std::uint32_t row, std::uint16_t col, std::string_view text, const XlsxFormat& f);
    void put_datetime(std::uint32_t row, std::uint16_t col, std::int64_t ms, const XlsxFormat& f);
    void put_bool(std::uint32_t row, std::uint16_t col, bool value, const XlsxFormat& f);
    void put_blank(std::uint32_t row, std::uint16_t col, const XlsxFormat& f);

    XlsxWorkbookState& wb_;
    void* sheet_;  // lxw_worksheet
    std::string name_;
    std::optional<std::uint32_t> last_row_{};
};

class XlsxWorkbook {
public:
    // Checks at once that a file can be created beside the target.
    explicit XlsxWorkbook(std::string target, XlsxOptions options = {});
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // Sheets appear in the order they are added. Names follow Excel's rules: 1 to 31
    // characters, none of [ ] : * ? / \, no apostrophe at either end, unique regardless of case.
    XlsxSheet& add_sheet(const std::string& name);
    // Writes the workbook and puts it in the target's place. The workbook is finished either way.
    void save();

    const std::string& target() const;

private:
    std::unique_ptr<XlsxWorkbookState> state_;
};

// Writing a whole table as a sheet: a header row with the column names, then one row per
// table row; cells by their kind (see XlsxSheet::write).
struct XlsxTableOptions {
    bool header = true;
    XlsxStyle header_style{};
    // Per column, laid on header_style for that column's header cell.
    std::vector<XlsxStyle> header_column_styles{};
    // Per column, for its data cells.
    std::vector<XlsxStyle> column_styles{};
    // Per data cell (row and column of the table), laid on its column's style; nullptr or a
    // plain style for none. Called once per cell, row by row.
    std::function<const XlsxStyle*(std::size_t row, std::size_t col)> cell_style{};
    // Per column, in character units; 0 or a missing entry keeps Excel's default.
    std::vector<double> column_widths{};
    // The sheet row of the header (or of the first data row without a header).
    std::uint32_t first_row = 0;
};

void write_table(XlsxSheet& sheet, const Table& table, const XlsxTableOptions& options = {});

// One workbook with one sheet holding the table.
void write_table_xlsx(const std::string& path, const std::string& sheet_name, const Table& table,
                      const XlsxTableOptions& options = {}, const XlsxOptions& workbook_options = {});

}  // namespace corvane
