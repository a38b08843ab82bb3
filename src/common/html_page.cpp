#include "common/html_page.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "data/atomic_file.h"

namespace corvane::html {

namespace {

std::string escape_html(const QString& text) {
    std::string out;
    for (char c : text.toStdString()) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// The bundle is placed inside a <script> element, which only "</script" (in any case) can
// end. The pinned bundle has none; should a later one have it inside a string or a regex,
// "<\/script" reads the same there.
std::string inline_script(std::string_view script) {
    std::string s(script);
    for (std::size_t at = 0; (at = s.find("</", at)) != std::string::npos; ++at) {
        if (s.size() - at < 8) break;
        std::string tag = s.substr(at + 2, 6);
        for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (tag == "script") s.replace(at, 2, "<\\/");
    }
    return s;
}

// The page around the figure, written piece by piece: only the figure's own columns are held
// in memory, never the page.
void write_page_to(JsonSink& out, const Figure& figure, const QString& page_title) {
    const std::string_view script = plotly_script();
    if (script.empty()) throw std::runtime_error("Il componente dei grafici interattivi (plotly.js) non è installato.");

    QString title = page_title;
    if (title.isEmpty()) title = figure.get("title.text").toString();
    if (title.isEmpty()) title = QStringLiteral("Grafico");
    const QJsonValue h = figure.get("height");
    const std::string height = h.isDouble() ? std::to_string(h.toInt()) + "px" : std::string("100vh");

    out.put("<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
    out.put(escape_html(title));
    out.put("</title>\n<style>html,body{margin:0;padding:0;background:#ffffff;}</style>\n</head>\n<body>\n");
    out.put("<div id=\"corvane-chart\" class=\"plotly-graph-div\" style=\"width:100%;height:" + height + ";\"></div>\n");
    out.put("<script type=\"text/javascript\">\n");
    out.put(inline_script(script));
    out.put("\n</script>\n<script type=\"text/javascript\">\n");
    out.put(inline_script(marks_script()));
    // The figure as data, not as a script: the browser reads JSON several times faster than it
    // parses the same text as code (every "<" in it is written \u003c, so it cannot end the element).
    out.put("\n</script>\n<script type=\"application/json\" id=\"corvane-figure\">");
    figure.write(out);
    out.put("</script>\n<script type=\"text/javascript\">\n(function(){\n"
            "var figure = JSON.parse(document.getElementById(\"corvane-figure\").textContent);\nPlotly.newPlot(\"corvane-chart\", corvaneMarks.data(figure), figure.layout, corvaneMarks.config({responsive: true, displaylogo: false}));\n"
            "corvaneMarks.attach(\"corvane-chart\");\n})();\n");
    out.put("</script>\n</body>\n</html>\n");
}

// A file written through a buffer of a fixed size.
class FileSink : public JsonSink {
public:
    explicit FileSink(std::FILE* f) : f_(f) { buffer_.reserve(kSize); }
    void put(std::string_view bytes) override {
        if (buffer_.size() + bytes.size() > kSize) flush();
        if (bytes.size() > kSize) write(bytes);
        else buffer_.append(bytes);
    }
    // False when a write failed.
    bool flush() {
        write(buffer_);
        buffer_.clear();
        return ok_;
    }

private:
    static constexpr std::size_t kSize = 1 << 20;
    void write(std::string_view bytes) {
        if (ok_ && !bytes.empty()) ok_ = std::fwrite(bytes.data(), 1, bytes.size(), f_) == bytes.size();
    }
    std::FILE* f_;
    std::string buffer_;
    bool ok_ = true;
};

}  // namespace

std::string render_page(const Figure& figure, const QString& page_title) {
    std::string page;
    page.reserve(plotly_script().size() + 4096);
    StringSink sink(page);
    write_page_to(sink, figure, page_title);
    return page;
}

void write_page(const std::string& path, const Figure& figure, const QString& page_title) {
    if (plotly_script().empty()) throw std::runtime_error("Il componente dei grafici interattivi (plotly.js) non è installato.");
    AtomicFile file(path);
    std::FILE* f = std::fopen(file.temp_path().c_str(), "wb");
    if (!f) throw std::runtime_error("Impossibile scrivere " + path);
    bool ok = false;
    try {
        FileSink sink(f);
        write_page_to(sink, figure, page_title);
        ok = sink.flush();
    } catch (...) {
        std::fclose(f);
        throw;
    }
    if (std::fclose(f) != 0 || !ok) throw std::runtime_error("Impossibile scrivere " + path);
    file.commit();
}

}  // namespace corvane::html
