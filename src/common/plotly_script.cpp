// The plotly.js bundle comes from the Qt resource compiled into this library (stored without
// compression, so it is read in place), and so does the pages' own drawing script.
#include <QResource>

#include "common/html_page.h"

#ifndef CORVANE_PLOTLY_EMBEDDED
#define CORVANE_PLOTLY_EMBEDDED 0
#endif
#ifndef CORVANE_PLOTLY_VERSION
#define CORVANE_PLOTLY_VERSION ""
#endif

namespace corvane {

const bool HTML_CHARTS_AVAILABLE = CORVANE_PLOTLY_EMBEDDED != 0;

std::string_view plotly_script() {
    if (!HTML_CHARTS_AVAILABLE) return {};
    static const QByteArray bytes = [] {
        QResource r(QStringLiteral(":/corvane/plotly-basic.min.js"));
        if (!r.isValid()) return QByteArray();
        if (r.compressionAlgorithm() != QResource::NoCompression) return r.uncompressedData();
        return QByteArray::fromRawData(reinterpret_cast<const char*>(r.data()), r.size());
    }();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

std::string_view plotly_version() { return HTML_CHARTS_AVAILABLE ? CORVANE_PLOTLY_VERSION : ""; }

std::string_view marks_script() {
    static const QByteArray bytes = [] {
        QResource r(QStringLiteral(":/corvane/html_marks.js"));
        return r.isValid() ? r.uncompressedData() : QByteArray();
    }();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace corvane
