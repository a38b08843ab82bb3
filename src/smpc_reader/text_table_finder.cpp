/*
 * Turns the upright words of a page into table edges and passes them to the same edge merging and
 * cell finding used for drawn lines. Words are grouped on one coordinate at a time: clusters
 * sharing a top give horizontal edges, and clusters sharing a left side, right side or centre give
 * vertical ones. Bigger vertical clusters claim their area first, so one column aligned three ways
 * yields one set of edges. find_text_tables is the entry point; the two edge builders need only a
 * word list and the settings.
 */
#include "smpc_reader/text_table_finder.h"

#include <algorithm>
#include <functional>

namespace corvane::smpc {

namespace {

using Cluster = std::vector<const Word*>;

// Groups words whose key values follow each other within `tolerance`, in increasing order.
std::vector<Cluster> cluster_words(const std::vector<Word>& words, const std::function<double(const Word&)>& key,
                                   double tolerance) {
    // The clusters hold pointers into the caller's `words`, so that vector must not change while
    // they are in use. The stable sort keeps words with equal keys in input order.
    std::vector<const Word*> sorted;
    for (const Word& w : words) sorted.push_back(&w);
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Word* a, const Word* b) { return key(*a) < key(*b); });
    std::vector<Cluster> out;
    double last = 0;
    for (const Word* w : sorted) {
        double k = key(*w);
        // The gap is measured from the previous key, not from the cluster's first key, so a
        // cluster can drift: with tolerance 1, keys 10, 10.8, 11.6 and 12.4 form one cluster
        // although its ends differ by 2.4. The initial `last` is never compared, because the first
        // word always opens a cluster.
        if (out.empty() || k > last + tolerance) out.emplace_back();
        out.back().push_back(w);
        last = k;
    }
    return out;
}

// Reads c[0] without a check, so the cluster must not be empty; cluster_words never produces an
// empty one.
Rect bbox_of(const Cluster& c) {
    Rect r = c[0]->box;
    for (const Word* w : c) {
        r.x0 = std::min(r.x0, w->box.x0);
        r.top = std::min(r.top, w->box.top);
        r.x1 = std::max(r.x1, w->box.x1);
        r.bottom = std::max(r.bottom, w->box.bottom);
    }
    return r;
}

bool overlap(const Rect& a, const Rect& b) {
    double left = std::max(a.x0, b.x0), right = std::min(a.x1, b.x1);
    double top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
    // Rectangles sharing an edge segment count as overlapping, but rectangles meeting at a single
    // corner do not. For example, a spanning x 0–10 and y 0–10 with b spanning x 10–20 and y 5–15
    // gives 0 + 5 > 0, so they overlap; with b spanning y 10–20 the sum is 0 + 0, so they do not.
    return right >= left && bottom >= top && (right - left) + (bottom - top) > 0;
}

}  // namespace

std::vector<Edge> horizontal_text_edges(const std::vector<Word>& words, const TextTableSettings& s) {
    std::vector<Rect> rects;
    // With the default minimum of 1 word, every cluster of shared tops becomes a row.
    for (const auto& c : cluster_words(words, [](const Word& w) { return w.box.top; }, s.alignment_tolerance))
        if (c.size() >= s.min_words_horizontal) rects.push_back(bbox_of(c));
    if (rects.empty()) return {};
    // Every horizontal edge spans the combined width of all qualifying rows, so each row line
    // crosses every column.
    double x0 = rects[0].x0, x1 = rects[0].x1;
    for (const Rect& r : rects) x0 = std::min(x0, r.x0), x1 = std::max(x1, r.x1);
    std::vector<Edge> edges;
    for (const Rect& r : rects) {
        // Each row cluster gives two edges, one at its top and one at its bottom.
        edges.push_back({true, r.top, x0, x1});
        edges.push_back({true, r.bottom, x0, x1});
    }
    return edges;
}

std::vector<Edge> vertical_text_edges(const std::vector<Word>& words, const TextTableSettings& s) {
    std::vector<Cluster> clusters;
    // The same words are clustered three times, by left side, right side and centre, so one word
    // can belong to up to three clusters.
    for (auto key : {std::function<double(const Word&)>([](const Word& w) { return w.box.x0; }),
                     std::function<double(const Word&)>([](const Word& w) { return w.box.x1; }),
                     std::function<double(const Word&)>([](const Word& w) { return w.box.centre_x(); })}) {
        auto c = cluster_words(words, key, s.alignment_tolerance);
        clusters.insert(clusters.end(), c.begin(), c.end());
    }
    // Largest clusters come first. A cluster is kept only if its box overlaps no box already kept,
    // so a large left-aligned column wins over the right- and centre-aligned clusters covering the
    // same area. Ties keep the order left, right, centre.
    std::stable_sort(clusters.begin(), clusters.end(), [](const Cluster& a, const Cluster& b) { return a.size() > b.size(); });
    std::vector<Rect> kept;
    for (const Cluster& c : clusters) {
        if (c.size() < s.min_words_vertical) continue;
        Rect r = bbox_of(c);
        if (std::none_of(kept.begin(), kept.end(), [&](const Rect& k) { return overlap(r, k); })) kept.push_back(r);
    }
    if (kept.empty()) return {};
    // Sorted by left side so the edges run left to right: one edge at each kept column's left
    // side, then one at the rightmost right side to close the last column. Every vertical edge
    // spans from the highest top to the lowest bottom of all kept columns.
    std::sort(kept.begin(), kept.end(), [](const Rect& a, const Rect& b) { return a.x0 < b.x0; });
    double top = kept[0].top, bottom = kept[0].bottom, right = kept[0].x1;
    for (const Rect& r : kept) top = std::min(top, r.top), bottom = std::max(bottom, r.bottom), right = std::max(right, r.x1);
    std::vector<Edge> edges;
    for (const Rect& r : kept) edges.push_back({false, r.x0, top, bottom});
    edges.push_back({false, right, top, bottom});
    return edges;
}

std::vector<FoundTable> find_text_tables(const PdfPage& page, const TextTableSettings& s) {
    std::vector<Word> words = build_words(page.chars);
    // Rotated words are dropped before clustering, so they produce no edges.
    std::erase_if(words, [](const Word& w) { return !w.upright; });
    std::vector<Edge> edges = vertical_text_edges(words, s);
    auto h = horizontal_text_edges(words, s);
    edges.insert(edges.end(), h.begin(), h.end());
    // The text edges go through the same snapping, joining and minimum-length steps as drawn
    // lines. The page's characters go along to tables_from_edges.
    edges = merge_edges(std::move(edges), s.snap_tolerance, s.join_tolerance, s.edge_min_length);
    return tables_from_edges(edges, s.intersection_tolerance, page.chars);
}

}  // namespace corvane::smpc
