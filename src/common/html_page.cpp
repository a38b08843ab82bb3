#include "common/html_page.h"

#include <cctype>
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

}  // namespace

std::string render_page(const Figure& figure, const QString& page_title) {
    const std::string_view script = plotly_script();
    if (script.empty()) throw std::runtime_error("Il componente dei grafici interattivi (plotly.js) non è installato.");

    QString title = page_title;
    if (title.isEmpty()) title = figure.get("title.text").toString();
    if (title.isEmpty()) title = QStringLiteral("Grafico");
    const QJsonValue h = figure.get("height");
    const std::string height = h.isDouble() ? std::to_string(h.toInt()) + "px" : std::string("100vh");

    std::string page;
    page.reserve(script.size() + 4096);
    page += "<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    page += escape_html(title);
    page += "</title>\n<style>html,body{margin:0;padding:0;background:#ffffff;}</style>\n</head>\n<body>\n";
    page += "<div id=\"corvane-chart\" class=\"plotly-graph-div\" style=\"width:100%;height:" + height + ";\"></div>\n";
    page += "<script type=\"text/javascript\">\n";
    page += inline_script(script);
    page += "\n</script>\n<script type=\"text/javascript\">\n(function(){\nvar figure = ";
    page += figure.to_json().toStdString();
    page += ";\nPlotly.newPlot(\"corvane-chart\", figure.data, figure.layout, {responsive: true, displaylogo: false});\n})();\n";
    page += "</script>\n</body>\n</html>\n";
    return page;
}

void write_page(const std::string& path, const Figure& figure, const QString& page_title) {
    write_file_atomically(path, render_page(figure, page_title));
}

}  // namespace corvane::html
