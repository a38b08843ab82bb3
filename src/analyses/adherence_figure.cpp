#include "analyses/adherence_figure.h"

#include "common/html_lines.h"

namespace corvane {

html::Figure adherence_figure(const Adherence& a) {
    QStringList codes;
    std::vector<double> pdc, pers;
    for (std::size_t i : a.chart_order) {
        const AdherencePatient& p = a.result_df[i];
        codes << QString::fromStdString(p.code);
        pdc.push_back(p.pdc);
        pers.push_back(p.pers);
    }
    const QJsonArray x = html::texts(codes);
    html::Figure fig;
    // A bar and a marker per patient, drawn by the page in a few paths: one SVG element each made
    // a zoom take a second at 20,000 patients. The bars' width is the one plotly gives a lone bar
    // trace on a category axis, so that the page can place them.
    fig.add(html::Trace::bar()
                .name(QStringLiteral("PDC (Singolo)"))
                .x(x)
                .y(html::numbers(pdc))
                .width(0.8)
                .colour("#3498db")
                .opacity(0.6)
                .drawn_in_bulk());
    fig.add(html::Trace::scatter("lines+markers")
                .name(QStringLiteral("Persistenza (gg)"))
                .x(x)
                .y(html::numbers(pers))
                .line("#e74c3c", 2)
                .set("marker.color", "#e74c3c")
                .on_secondary_y()
                .drawn_in_bulk());
    html::add_hline(fig, a.means.pdc, "green", "dash", QStringLiteral("Media PDC"));

    fig.title(QStringLiteral("Analisi Aderenze (Interattiva)"));
    // Codes stay texts in chart order even when they look like numbers.
    fig.set("xaxis.type", QStringLiteral("category"));
    fig.set("xaxis.categoryorder", QStringLiteral("array"));
    fig.set("xaxis.categoryarray", x);
    fig.set("xaxis.title.text", QStringLiteral("Pazienti"));
    fig.set("xaxis.tickangle", -90);
    fig.set("yaxis.title.text", QStringLiteral("PDC"));
    fig.set("yaxis.range", QJsonArray{0, 1.2});
    fig.secondary_y(QStringLiteral("Persistenza (gg)"));
    // (one bar trace: overlay places its bars as grouping would)
    fig.set("barmode", QStringLiteral("overlay"));
    fig.set("height", 800);
    fig.set("showlegend", true);
    return fig;
}

}  // namespace corvane
