#pragma once
// Writes a table as a PDF report (libharu): A4 pages measured in millimetres, the standard
// Helvetica font (regular and bold), title lines at the top of the page, a column header row,
// bordered and filled text cells, rows that flow onto new pages. Texts are UTF-8; they are
// written in Windows-1252 with readable stand-ins for what it lacks (see utf8_to_cp1252).
// save() writes a temporary file beside the target and renames it into place. Every failure
// throws std::runtime_error with an Italian message for the user.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/rgb.h"

namespace corvane {

enum class PdfOrientation { Landscape, Portrait };
enum class PdfAlign { Left, Center, Right };

// How a cell looks. For a data cell the looks are laid on one another, each set field winning:
// the table's cell_style, then the column's style, the row's style, the cell's own style.
struct PdfCellStyle {
    std::optional<Rgb> fill{};  // unset: no fill
    std::optional<Rgb> text_color{};
    std::optional<bool> bold{};
    std::optional<double> font_size{};  // points
    std::optional<PdfAlign> align{};
    std::optional<bool> border{};  // a thin black frame

    bool operator==(const PdfCellStyle&) const = default;
};

PdfCellStyle merged(const PdfCellStyle& base, const PdfCellStyle& over);

struct PdfColumn {
    std::string title{};
    double width_mm = 30;
    PdfCellStyle style{};       // for the column's data cells
    PdfCellStyle header_style{};  // laid on the table's column_header_style for its header cell
    // A text too long for the cell wraps onto more lines and the row grows to hold them.
    // Otherwise it stays on one line, cut at the cell's edge.
    bool wrap = false;
};

// A line of the page header, drawn across the width between the side margins; a text too
// long for one line wraps onto more lines of the same height.
struct PdfTitleLine {
    std::string text{};
    double height_mm = 10;
    double font_size = 12;
    bool bold = true;
    PdfAlign align = PdfAlign::Center;
    Rgb color = rgb::kBlack;
};

enum class PdfRepeat { FirstPage, EveryPage };

struct PdfTableLayout {
    PdfOrientation orientation = PdfOrientation::Landscape;
    double margin_left_mm = 10;
    double margin_top_mm = 10;
    double margin_right_mm = 10;
    double margin_bottom_mm = 20;  // a row that would come nearer the bottom goes to a new page

    std::vector<PdfTitleLine> title{};
    PdfRepeat title_repeat = PdfRepeat::EveryPage;
    double space_after_title_mm = 5;

    std::vector<PdfColumn> columns{};  // left to right from the left margin

    bool column_header = true;
    PdfRepeat column_header_repeat = PdfRepeat::FirstPage;
    double column_header_height_mm = 7;  // least height; long titles wrap and the row grows
    PdfCellStyle column_header_style{Rgb{68, 114, 196}, rgb::kWhite, true, 8.0, PdfAlign::Center, true};

    double row_height_mm = 6;  // least height of a data row
    PdfCellStyle cell_style{std::nullopt, rgb::kBlack, false, 8.0, PdfAlign::Left, true};
    double cell_padding_mm = 1;   // between a cell's side and its text
    double line_spacing = 1.15;   // distance between wrapped lines, in font sizes
    double border_width_mm = 0.2;

    std::string document_title{};  // the file's title property, when not empty
};

class PdfTableWriter {
public:
    // Checks the layout: at least one column, positive widths, columns within the page.
    explicit PdfTableWriter(PdfTableLayout layout);
    ~PdfTableWriter();
    PdfTableWriter(const PdfTableWriter&) = delete;
    PdfTableWriter& operator=(const PdfTableWriter&) = delete;

    // One row of texts, one per column (missing ones are empty; more than the columns is an
    // error). A row taller than a whole page is split across pages by its text lines.
    void add_row(const std::vector<std::string>& cells, const PdfCellStyle& row_style = {});
    void add_row(const std::vector<std::string>& cells, const PdfCellStyle& row_style,
                 const std::vector<PdfCellStyle>& cell_styles);

    int page_count() const;
    // Writes the file; the writer is finished afterwards, whether it succeeded or not.
    void save(const std::string& path);

    struct State;

private:
    std::unique_ptr<State> s_;
};

}  // namespace corvane
