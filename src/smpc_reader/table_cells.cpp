/*
 * Turns tidied edges into tables filled with text. find_cells records every point where a vertical
 * and a horizontal edge meet, with the indices of the edges through it, and for each crossing
 * takes the nearest crossing below and then to the right that closes a rectangle along shared
 * edges. group_cells joins cells whose corners coincide exactly, lay_out places each group in a
 * grid by distinct tops and left sides, and fill_text gives each cell the characters whose centres
 * fall inside. Crossings are keyed by the edges' exact positions, so neighbouring cells share
 * corners only where edge positions are equal.
 */
#include "smpc_reader/table_cells.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <utility>

#include "smpc_reader/text_lines.h"

namespace corvane::smpc {

namespace {

using Point = std::pair<double, double>;  // (x, y)

struct Crossing {
    // Several edges of one orientation can pass through the same point when they overlap.
    std::vector<int> v, h;  // indices of the edges through this point
};

// True when any edge index is in both lists.
bool share(const std::vector<int>& a, const std::vector<int>& b) {
    for (int i : a)
        if (std::find(b.begin(), b.end(), i) != b.end()) return true;
    return false;
}

}  // namespace

std::vector<Rect> find_cells(const std::vector<Edge>& edges, double tol) {
    std::map<Point, Crossing> crossings;  // ordered by x, then y
    for (int vi = 0; vi < static_cast<int>(edges.size()); ++vi) {
        const Edge& v = edges[vi];
        if (v.horizontal) continue;
        for (int hi = 0; hi < static_cast<int>(edges.size()); ++hi) {
            const Edge& h = edges[hi];
            if (!h.horizontal) continue;
            // With tol 3, a vertical edge at x = 20 from y = 10 to 50 meets a horizontal edge at y
            // = 52 from x = 0 to 100 (50 ≥ 49), giving a crossing at (20, 52), keyed by the edges'
            // positions rather than their ends.
            if (v.start <= h.pos + tol && v.end >= h.pos - tol && v.pos >= h.start - tol && v.pos <= h.end + tol) {
                Crossing& c = crossings[{v.pos, h.pos}];
                c.v.push_back(vi);
                c.h.push_back(hi);
            }
        }
    }
    // Points on each horizontal line, by x.
    std::map<double, std::vector<double>> xs_at_y;
    // Crossings iterate by x and then y, so each row vector comes out sorted by x, as upper_bound
    // below needs.
    for (const auto& [p, c] : crossings) xs_at_y[p.second].push_back(p.first);

    std::vector<Rect> cells;
    for (auto it = crossings.begin(); it != crossings.end(); ++it) {
        const auto [x, y] = it->first;
        const Crossing& here = it->second;
        const auto& row = xs_at_y[y];
        auto right_begin = std::upper_bound(row.begin(), row.end(), x);
        bool found = false;
        // Later entries with the same x lie below in rising y, so the first qualifying one gives
        // the shortest cell; found stops the search after one cell per top-left crossing.
        for (auto below = std::next(it); below != crossings.end() && below->first.first == x && !found; ++below) {
            // The left side must be one vertical edge passing through both points.
            if (!share(here.v, below->second.v)) continue;
            double by = below->first.second;
            for (auto rx = right_begin; rx != row.end(); ++rx) {
                // at() finds the key, because every x in a row came from a crossing at this y.
                const Crossing& right = crossings.at({*rx, y});
                if (!share(here.h, right.h)) continue;
                auto corner = crossings.find({*rx, by});
                if (corner == crossings.end()) continue;
                // The right side and the bottom side must also lie on real edges.
                if (share(corner->second.v, right.v) && share(corner->second.h, below->second.h)) {
                    cells.push_back({x, y, *rx, by});
                    found = true;
                    break;
                }
            }
        }
    }
    return cells;
}

std::vector<std::vector<Rect>> group_cells(const std::vector<Rect>& cells) {
    std::vector<std::size_t> parent(cells.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Path halving: each step points a node at its grandparent.
    auto find = [&](std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    std::map<Point, std::size_t> owner;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Rect& c = cells[i];
        for (Point p : {Point{c.x0, c.top}, Point{c.x0, c.bottom}, Point{c.x1, c.top}, Point{c.x1, c.bottom}}) {
            auto [pos, inserted] = owner.emplace(p, i);
            // A corner point already owned unites the two cells: (0,0,10,10) and (10,0,20,10)
            // share (10,0) and (10,10), so they form one group.
            if (!inserted) parent[find(i)] = find(pos->second);
        }
    }
    std::map<std::size_t, std::vector<Rect>> groups;
    for (std::size_t i = 0; i < cells.size(); ++i) groups[find(i)].push_back(cells[i]);
    std::vector<std::vector<Rect>> tables;
    for (auto& [root, g] : groups)
        if (g.size() > 1) tables.push_back(std::move(g));
    auto corner = [](const std::vector<Rect>& t) {
        // The pair is reused as (top, left), so pair comparison orders tables by top first, then
        // left; the stable sort keeps root order for ties.
        Point best{t[0].top, t[0].x0};
        for (const Rect& c : t) best = std::min(best, Point{c.top, c.x0});
        return best;
    };
    std::stable_sort(tables.begin(), tables.end(), [&](const auto& a, const auto& b) { return corner(a) < corner(b); });
    return tables;
}

FoundTable lay_out(const std::vector<Rect>& cells) {
    FoundTable t;
    if (cells.empty()) return t;
    std::set<double> xs, tops;
    t.bbox = cells[0];
    for (const Rect& c : cells) {
        xs.insert(c.x0);
        tops.insert(c.top);
        t.bbox.x0 = std::min(t.bbox.x0, c.x0);
        t.bbox.top = std::min(t.bbox.top, c.top);
        t.bbox.x1 = std::max(t.bbox.x1, c.x1);
        t.bbox.bottom = std::max(t.bbox.bottom, c.bottom);
    }
    std::vector<double> col(xs.begin(), xs.end());
    std::map<double, std::size_t> row_of;
    // Row indices follow ascending tops, as the set iterates in order.
    for (double top : tops) row_of.emplace(top, row_of.size());
    t.cells.assign(tops.size(), std::vector<std::optional<Rect>>(col.size()));
    for (const Rect& c : cells) {
        // A cell goes in the column of its left side only, so the positions a merged cell covers
        // to its right or below stay absent.
        auto ci = static_cast<std::size_t>(std::lower_bound(col.begin(), col.end(), c.x0) - col.begin());
        t.cells[row_of[c.top]][ci] = c;
    }
    return t;
}

void fill_text(FoundTable& table, const std::vector<PdfChar>& chars) {
    table.rows.clear();
    for (const auto& row : table.cells) {
        TableRow out;
        for (const auto& cell : row) {
            if (!cell) {
                out.emplace_back(std::nullopt);
                continue;
            }
            std::vector<std::size_t> inside;
            for (std::size_t i = 0; i < chars.size(); ++i) {
                double cx = chars[i].box.centre_x(), cy = chars[i].box.centre_y();
                // The half-open bounds give a centre lying exactly on a shared border to the right
                // or lower cell only.
                if (cx >= cell->x0 && cx < cell->x1 && cy >= cell->top && cy < cell->bottom) inside.push_back(i);
            }
            // Every character is tested for each cell; the selected indices go to text_lines,
            // which keeps their order.
            out.emplace_back(join_lines(text_lines(chars, &inside)));
        }
        table.rows.push_back(std::move(out));
    }
}

std::vector<FoundTable> tables_from_edges(const std::vector<Edge>& edges, double intersection_tolerance,
                                          const std::vector<PdfChar>& chars) {
    std::vector<FoundTable> out;
    for (const auto& group : group_cells(find_cells(edges, intersection_tolerance))) {
        FoundTable t = lay_out(group);
        fill_text(t, chars);
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace corvane::smpc
