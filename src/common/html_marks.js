// Draws the big traces of a page's figure as a few SVG paths instead of one element per mark.
//
// Plotly's SVG traces give every bar, marker and line segment an element of its own; at tens of
// thousands of them a page takes seconds to minutes to open and to redraw. A trace whose meta
// says {"bulk": true} is drawn here instead, the same marks with plotly's own geometry, in one
// path per colour, redrawn after every plotly redraw (zoom, pan, resize, legend clicks):
//   - bars (vertical, from their base or from 0, width and offset as plotly takes them in overlay
//     mode), opaque or with the trace's opacity;
//   - markers of the symbols in SYMBOLS, with their size, colours, outline, angle and stand-off;
//   - lines broken into many pieces by nulls, with their colour, width and dash.
// Plotly keeps what it does best with the same trace turned into points without marks (mode
// "none"): the axes and their ranges, the hover rows, the legend. A trace shown in the legend
// gets a twin with one empty point that draws its legend entry; both share a legend group, so a
// click hides and shows them together. The hover of a bar covers the bar's slot as plotly's
// does; a marker's hover is plotly's own on its point.
//
//   Plotly.newPlot(div, corvaneMarks.data(figure), figure.layout, config);
//   corvaneMarks.attach(div);
(function () {
  'use strict';
  function r2(v) { return Math.round(v * 100) / 100; }

  // Plotly's symbols as [outline, filled] for a marker size: the outline is a list of subpaths,
  // each a list of [x, y] pixel offsets around the point (plotly's d3.round to 2 decimals).
  var SYMBOLS = {
    'triangle-down': function (size) {
      var r = size / 2, rt = r2(r * 2 / Math.sqrt(3)), h = r2(r / 2), rs = r2(r);
      return {filled: true, paths: [[[-rt, -h], [rt, -h], [0, rs]]], closed: true};
    },
    'line-ew': function (size) {
      var rc = r2(size / 2 * 1.4);
      return {filled: false, paths: [[[rc, 0], [-rc, 0]]], closed: false};
    },
    'x-thin': function (size) {
      var rx = r2(size / 2);
      return {filled: false, paths: [[[rx, rx], [-rx, -rx]], [[rx, -rx], [-rx, rx]]], closed: false};
    },
    'circle': function (size) {
      return {filled: true, circle: r2(size / 2)};
    }
  };

  // plotly's stroke-dasharray for a dash name and a line width
  function dashArray(dash, width) {
    var d = Math.max(width || 1, 3);
    var named = {solid: '', dot: [d, d], dash: [3 * d, 3 * d], longdash: [5 * d, 5 * d],
                 dashdot: [3 * d, d, d, d], longdashdot: [5 * d, 2 * d, d, 2 * d]};
    if (!dash) return '';
    if (dash in named) return named[dash] ? named[dash].join('px,') + 'px' : '';
    return dash;
  }

  function arrayOr(v, i, dflt) {
    if (Array.isArray(v)) return v[i] === undefined || v[i] === null ? dflt : v[i];
    return v === undefined || v === null ? dflt : v;
  }

  function without(trace, keys) {
    var copy = {};
    Object.keys(trace).forEach(function (k) { if (keys.indexOf(k) < 0) copy[k] = trace[k]; });
    return copy;
  }

  function hasFlag(mode, flag) { return (mode || '').split('+').indexOf(flag) >= 0; }

  // What a trace can be drawn as here, or null to leave it to plotly.
  function kindOf(trace, layout) {
    if (!trace.meta || trace.meta.bulk !== true) return null;
    if (trace.type === 'bar') {
      var vertical = !trace.orientation || trace.orientation === 'v';
      var placed = trace.offset !== undefined || layout.barmode === 'overlay';
      return vertical && placed && trace.width !== undefined ? 'bars' : null;
    }
    if (trace.type !== 'scatter' && trace.type !== undefined) return null;
    if (hasFlag(trace.mode, 'text') || trace.fill && trace.fill !== 'none') return null;
    if (hasFlag(trace.mode, 'markers')) {
      var symbol = (trace.marker || {}).symbol || 'circle';
      return SYMBOLS[symbol] && !Array.isArray(symbol) ? 'markers' : null;
    }
    if (trace.mode === 'lines') return 'lines';
    return null;
  }

  function axisKey(id) { return id.charAt(0) + 'axis' + id.slice(1); }

  // Where bar i starts: its base, or 0 for a trace without one (plotly's bars stand on 0).
  function baseAt(trace, i) {
    var b = trace.base;
    if (b === undefined || b === null) return 0;
    return Array.isArray(b) ? b[i] : b;
  }

  // A value's place along an axis of the layout, for finding a trace's extremes before plotly
  // has placed anything: the category's rank, a date's milliseconds, a number as it is; texts
  // on an axis without a category list count in their order in the trace.
  function placer(layout, id) {
    var axis = layout[axisKey(id)] || {}, ranks = null;
    if (Array.isArray(axis.categoryarray)) {
      ranks = new Map();
      axis.categoryarray.forEach(function (c, i) { if (!ranks.has(String(c))) ranks.set(String(c), i); });
    }
    return function (v, i) {
      if (v === null || v === undefined) return NaN;
      if (ranks) return ranks.has(String(v)) ? ranks.get(String(v)) : NaN;
      if (typeof v === 'number') return v;
      var ms = toMs(v);
      return ms === null ? i : ms;
    };
  }

  // The points that set a trace's extent on its two axes: its first and last along each.
  function extremes(trace, kind, layout) {
    var px = placer(layout, trace.xaxis || 'x'), py = placer(layout, trace.yaxis || 'y');
    var lo = [Infinity, Infinity], hi = [-Infinity, -Infinity], at = [-1, -1, -1, -1];
    function see(v, axis, i) {
      if (!isFinite(v)) return;
      if (v < lo[axis]) { lo[axis] = v; at[2 * axis] = i; }
      if (v > hi[axis]) { hi[axis] = v; at[2 * axis + 1] = i; }
    }
    for (var i = 0; i < trace.x.length; i++) {
      var x = px(trace.x[i], i);
      if (kind === 'bars') {
        var w = arrayOr(trace.width, i, 0), off = arrayOr(trace.offset, i, -w / 2);
        var base = toMs(baseAt(trace, i)), len = trace.y[i];
        if (base === null || len === null || !isFinite(x)) continue;
        see(x + off, 0, i);
        see(x + off + w, 0, i);
        see(base, 1, i);
        see(base + len, 1, i);
      } else {
        var y = py(trace.y[i], i);
        if (!isFinite(x) || !isFinite(y)) continue;
        see(x, 0, i);
        see(y, 1, i);
      }
    }
    return at.filter(function (i, k) { return i >= 0 && at.indexOf(i) === k; }).sort(function (a, b) { return a - b; });
  }

  // The trace itself, restricted to some of its points: plotly draws those few and, from them,
  // gives the axes the trace's range with its own padding, and the legend its entry. In a mode
  // with lines a null between two points keeps them apart.
  function twin(trace, keep) {
    var n = trace.x.length, apart = hasFlag(trace.mode, 'lines');
    function pick(v) {
      if (!Array.isArray(v) || v.length !== n) return v;
      var out = [];
      keep.forEach(function (i, k) {
        if (apart && k) out.push(null);
        out.push(v[i]);
      });
      return out.length ? out : [null];
    }
    var t = {};
    Object.keys(trace).forEach(function (key) {
      if (key === 'meta') return;
      t[key] = pick(trace[key]);
    });
    if (!keep.length) {
      t.x = [null];
      t.y = [null];
    }
    if (trace.marker) {
      t.marker = Object.assign({}, trace.marker);
      ['color', 'size', 'opacity', 'symbol'].forEach(function (key) { t.marker[key] = pick(trace.marker[key]); });
      if (trace.marker.line) {
        t.marker.line = Object.assign({}, trace.marker.line);
        ['color', 'width'].forEach(function (key) { t.marker.line[key] = pick(trace.marker.line[key]); });
      }
    }
    return t;
  }

  function markColour(trace, i) {
    var marker = trace.marker || {};
    return arrayOr(marker.color, i, null);
  }

  // The figure's traces for Plotly.newPlot, the bulk ones turned into their plotly part; what
  // is left to draw is kept for attach().
  var pending = null, pendingCount = 0;
  function data(figure) {
    var out = [], plans = [];
    var layout = figure.layout || {};
    var grouped = figure.data.some(function (t) { return t.legendgroup; });
    figure.data.forEach(function (trace, k) {
      var kind = kindOf(trace, layout);
      if (!kind) {
        out.push(trace);
        return;
      }
      datesAsNumbers(trace, layout);
      var shown = trace.showlegend !== false;
      var group = trace.legendgroup || (shown ? 'corvane-marks-' + k : undefined);
      // Lines without markers get no padding from plotly, with or without their pieces drawn:
      // their twin only draws the legend entry.
      var keep = kind === 'lines' ? [] : extremes(trace, kind, layout);
      if (kind !== 'lines' || shown) {
        var first = twin(trace, keep);
        if (group) first.legendgroup = group;
        out.push(first);
        if (kind === 'lines') first.hoverinfo = 'skip';
      }
      var plain = without(trace, ['meta', 'marker', 'width', 'offset', 'base', 'type', 'mode']);
      plain.type = 'scatter';
      plain.showlegend = false;
      if (group) plain.legendgroup = group;
      // The twin's few marks are plotly's; drawn twice, their edges would show darker.
      var plan = {kind: kind, index: out.length, into: out.length, trace: trace, skip: new Set(keep)};
      if (kind === 'bars') {
        // Plotly lays a trace's opacity on its group, over the bars drawn together: the bars of a
        // translucent trace go into its twin's group (in plotly's bar layer), so that where
        // they meet the twin's they are not laid twice.
        var opacity = trace.opacity === undefined ? 1 : trace.opacity;
        if (opacity < 1) plan.into = out.length - 1;
        // A point at each bar's end carries its hover row (the twin gives the axes their range).
        var n = trace.x.length, ends = new Array(n);
        for (var i = 0; i < n; i++) {
          var base = baseAt(trace, i), len = trace.y[i];
          ends[i] = base === null || len === null || base === undefined ? null : base + len;
        }
        plain.x = trace.x;
        plain.y = ends;
        plain.mode = 'none';
        var colours = (trace.marker || {}).color;
        if (colours !== undefined && !(plain.hoverlabel && plain.hoverlabel.bgcolor)) {
          plain.hoverlabel = Object.assign({}, plain.hoverlabel, {bgcolor: colours});
        }
      } else if (kind === 'markers') {
        var modes = (trace.mode || '').split('+').filter(function (m) { return m !== 'markers'; });
        plain.mode = modes.length ? modes.join('+') : 'none';
        var colour = (trace.marker || {}).color;
        if (colour !== undefined && !(plain.hoverlabel && plain.hoverlabel.bgcolor)) {
          plain.hoverlabel = Object.assign({}, plain.hoverlabel, {bgcolor: colour});
        }
      } else {
        plain.mode = 'none';
      }
      out.push(plain);
      plans.push(plan);
    });
    // The groups that tie a twin to its trace would set the legend's entries apart.
    if (!grouped && plans.length) {
      layout.legend = layout.legend || {};
      if (layout.legend.tracegroupgap === undefined) layout.legend.tracegroupgap = 0;
    }
    pending = plans;
    pendingCount = figure.data.length;
    return out;
  }

  // Dates as plotly writes them ("yyyy-mm-dd" or "yyyy-mm-dd HH:MM:SS") to milliseconds; plotly
  // places numbers on a date axis as milliseconds. Days repeat, so each text is read once.
  var msOf = new Map();
  function toMs(v) {
    if (typeof v === 'number') return v;
    if (typeof v !== 'string') return null;
    var ms = msOf.get(v);
    if (ms !== undefined) return ms;
    var m = /^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2}))?)?$/.exec(v);
    ms = m ? Date.UTC(+m[1], +m[2] - 1, +m[3], +(m[4] || 0), +(m[5] || 0), +(m[6] || 0)) : null;
    msOf.set(v, ms);
    return ms;
  }

  // A bulk trace's dates as milliseconds, read here once instead of by plotly again.
  function datesAsNumbers(trace, layout) {
    function convert(values) { return Array.isArray(values) ? values.map(toMs) : values; }
    var xDate = (layout[axisKey(trace.xaxis || 'x')] || {}).type === 'date';
    var yDate = (layout[axisKey(trace.yaxis || 'y')] || {}).type === 'date';
    if (xDate) trace.x = convert(trace.x);
    if (yDate && trace.type !== 'bar') trace.y = convert(trace.y);
    if (yDate && trace.base !== undefined) trace.base = convert(trace.base);
  }

  function axisOf(gd, id) {
    return gd._fullLayout[axisKey(id)];
  }

  // The group plotly made for a trace: g.trace with the trace's uid among its classes (a
  // scatter's), or the g.trace whose data are the trace's (a bar's group has no uid class).
  function traceGroup(gd, index) {
    var uid = gd._fullData[index] && gd._fullData[index].uid;
    if (!uid) return null;
    var group = gd.querySelector('g.trace.trace' + uid);
    if (group) return group;
    var bars = gd.querySelectorAll('g.trace.bars');
    for (var i = 0; i < bars.length; i++) {
      var d = bars[i].__data__;
      if (d && d[0] && d[0].trace && d[0].trace.uid === uid) return bars[i];
    }
    return null;
  }

  // The marks of one trace as they go into the page: per look (class and style), path data cut
  // by squares of CELL pixels of the plot. The browser rasterises the plot tile by tile, and each
  // tile walks every path whose box meets it: one path over the whole plot made every tile walk
  // every mark (at 20,000 patients a frame took seconds). A look is not cut where its paths
  // would show their overlaps: not opaque, or filled and outlined (every outline must stay above
  // every fill). Skia fills a path of one shape with edges a shade apart from the same shape
  // among others, so the squares holding one mark share a path.
  var CELL = 64;
  function Sheet() { this.looks = []; }
  // cls: the paths' class; style: their style text; split: whether the look may be cut.
  Sheet.prototype.look = function (cls, style, split) {
    var look = {cls: cls, style: style, split: split, cells: new Map(), all: {parts: [], n: 0}, key: NaN, last: null};
    this.looks.push(look);
    return look;
  };
  // The path texts of the square a mark at x, y goes into, to add the mark's.
  function cellFor(look, x, y) {
    var c = look.all;
    if (look.split) {
      var key = Math.floor(x / CELL) * 4096 + Math.floor(y / CELL);
      if (key === look.key) c = look.last;
      else {
        c = look.cells.get(key);
        if (!c) look.cells.set(key, c = {parts: [], n: 0});
        look.key = key;
        look.last = c;
      }
    }
    c.n++;
    return c.parts;
  }
  // A look's paths, as path data.
  function pathsOf(look) {
    if (!look.split) return [look.all.parts.join('')];
    var out = [], lone = [], some = null;
    look.cells.forEach(function (c) {
      if (c.n > 1) some = c;
      else lone.push(c.parts.join(''));
    });
    if (lone.length === 1 && some) some.parts.push(lone.pop());
    look.cells.forEach(function (c) { if (c.n > 1) out.push(c.parts.join('')); });
    if (lone.length) out.push(lone.join(''));
    return out;
  }

  // Whether a colour as plotly takes it hides what lies below it.
  function opaque(colour) {
    if (typeof colour !== 'string') return false;
    var c = colour.trim().toLowerCase();
    if (c === 'transparent' || /^(rgba|hsla)\(/.test(c) || c.indexOf('/') >= 0) return false;
    return !/^#([0-9a-f]{4}|[0-9a-f]{8})$/.test(c);
  }

  // The trace's paths in its group, in the sheet's order: existing ones reused and changed only
  // where they differ, the rest added or removed.
  function place(group, sheet, clip) {
    var els = group.querySelectorAll('path[class^="corvane-"]'), k = 0;
    var clipUrl = clip ? 'url(#' + clip + ')' : null;
    function one(look, d) {
      var el = els[k++];
      if (!el) el = group.appendChild(document.createElementNS(group.namespaceURI, 'path'));
      if (el.getAttribute('class') !== look.cls) el.setAttribute('class', look.cls);
      if (el._corvaneD !== d) {
        el.setAttribute('d', d);
        el._corvaneD = d;
      }
      if (el._corvaneStyle !== look.style) {
        el.setAttribute('style', look.style);
        el._corvaneStyle = look.style;
      }
      if (el.getAttribute('clip-path') !== clipUrl) {
        if (clipUrl) el.setAttribute('clip-path', clipUrl);
        else el.removeAttribute('clip-path');
      }
    }
    sheet.looks.forEach(function (look) {
      if (look.split && !look.cells.size) return;
      pathsOf(look).forEach(function (d) { one(look, d); });
    });
    // (a trace with nothing in view keeps an empty path, the sign that it was drawn)
    if (!k && sheet.looks.length) one(sheet.looks[0], '');
    for (var i = k; i < els.length; i++) els[i].remove();
  }

  // A bar edge as plotly places it: as it falls when the bar is at least 2 pixels wide, widened
  // outwards to whole pixels when it is thinner, so a thin bar still shows.
  function edge(v, other) {
    return Math.abs(v - other) >= 2 ? v : v > other ? Math.ceil(v) : Math.floor(v);
  }

  // What a trace's drawing keeps between redraws: worked out once for its calcdata (plotly makes
  // new calcdata when the data or their visibility change), and the marks' places along y for one
  // view of the y axis (a zoom or pan along x keeps it), with their texts once written.
  function memo(plan, cd) {
    if (plan.memoOf !== cd) plan.memo = {};
    plan.memoOf = cd;
    return plan.memo;
  }
  function yMemo(m, ya) {
    var view = ya.range[0] + ',' + ya.range[1] + ',' + ya._length;
    if (m.yView !== view) {
      m.yView = view;
      m.y = null;
    }
  }

  // Whether the trace's points go along x in order (patients on a category axis do), so the
  // points near a place are found by halving instead of by visiting all.
  function ordered(m, cd) {
    if (m.ordered === undefined) {
      m.ordered = !cd.length || isFinite(cd[0].x);
      for (var i = 1; i < cd.length && m.ordered; i++) m.ordered = cd[i].x >= cd[i - 1].x;
    }
    return m.ordered;
  }

  // The first index whose x is at least v (more than v when past).
  function firstFrom(cd, v, past) {
    var lo = 0, hi = cd.length;
    while (lo < hi) {
      var mid = (lo + hi) >> 1;
      if (past ? cd[mid].x > v : cd[mid].x >= v) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  }

  // The index range of the points whose x lies from lo to hi, the whole trace when its points
  // are not in order.
  function between(m, cd, lo, hi) {
    if (!ordered(m, cd) || !isFinite(lo) || !isFinite(hi)) return [0, cd.length];
    return [firstFrom(cd, lo, false), firstFrom(cd, hi, true)];
  }

  // ... and of those between two pixel places (a pixel more either side: each point is still
  // tested), widened by lead and lag in axis units.
  function within(m, cd, xa, p0, p1, lead, lag) {
    var a = xa.p2c(p0 - 1), b = xa.p2c(p1 + 1);
    return between(m, cd, Math.min(a, b) - lead, Math.max(a, b) + lag);
  }

  // How far a trace's bars reach either side of their places, in axis units.
  function reachOf(m, t, n) {
    if (m.lead === undefined) {
      m.lead = m.lag = 0;
      for (var i = 0; i < n; i++) {
        var w = arrayOr(t.width, i, 0.8), off = arrayOr(t.offset, i, -w / 2);
        m.lead = Math.max(m.lead, off + w, -off);
        m.lag = Math.max(m.lag, -off, off + w);
      }
    }
  }

  // The bars of one colour in one column of pixels, as they come: bars that overlap or touch
  // there are drawn as one rectangle (the same pixels: within a path the fill is their union).
  // Thin bars are widened to whole pixels, so at a crowded view whole runs of patients share
  // a column and most of their bars merge. spans holds bar indices; y their top and bottom.
  function byTop(y) {
    return function (a, b) { return y.top[a] - y.top[b] || y.bottom[a] - y.bottom[b]; };
  }
  function flushColumn(col, y) {
    var s = col.spans, n = s.length;
    if (!n) return;
    var top = y.top, bottom = y.bottom;
    if (n > 1) s.sort(y.order);
    var k = 0;
    while (k < n) {
      var first = s[k], last = s[k], end = bottom[first];
      for (k++; k < n && top[s[k]] <= end; k++) {
        if (bottom[s[k]] > end) {
          end = bottom[s[k]];
          last = s[k];
        }
      }
      var b = y.text(last, 1);
      cellFor(col.look, col.x0, top[first]).push(col.prefix, b, 'V', y.text(first, 0), col.middle, b, 'Z');
    }
    col.spans = [];
  }

  // Each bar's top and bottom in pixels for a view of the y axis (NaN when it has none or is out
  // of view along y), and their texts as they are first needed.
  function barHeights(t, n, ya) {
    var yl = ya._length, top = new Float64Array(n), bottom = new Float64Array(n), texts = [[], []];
    for (var j = 0; j < n; j++) {
      top[j] = bottom[j] = NaN;
      if (typeof baseAt(t, j) !== 'number' || typeof t.y[j] !== 'number') continue;
      var e0 = baseAt(t, j), e1 = e0 + t.y[j];
      if (!isFinite(e0) || !isFinite(e1)) continue;
      var y0 = ya.c2p(e0), y1 = ya.c2p(e1);
      if (Math.max(y0, y1) < -2 || Math.min(y0, y1) > yl + 2) continue;
      if (y0 !== y1) {
        y0 = edge(y0, y1);
        y1 = edge(y1, y0);
      }
      top[j] = Math.min(y0, y1);
      bottom[j] = Math.max(y0, y1);
    }
    var y = {top: top, bottom: bottom, text: function (i, end) {
      var s = texts[end][i];
      if (s === undefined) s = texts[end][i] = String(end ? bottom[i] : top[i]);
      return s;
    }};
    y.order = byTop(y);
    return y;
  }

  // Whether bar i of a trace is drawn for the current view: it has a place and a length, and
  // its box (bars widened to whole pixels) comes within 2 pixels of the plot.
  function barShown(t, cd, i, xa, ya) {
    if (typeof baseAt(t, i) !== 'number' || typeof t.y[i] !== 'number') return false;
    var p = cd[i].x, s0 = baseAt(t, i), s1 = s0 + t.y[i];
    if (!isFinite(p) || !isFinite(s0) || !isFinite(s1)) return false;
    var w = arrayOr(t.width, i, 0.8), off = arrayOr(t.offset, i, -w / 2);
    var x0 = xa.c2p(p + off), x1 = xa.c2p(p + off + w), y0 = ya.c2p(s0), y1 = ya.c2p(s1);
    return !(Math.max(x0, x1) < -2 || Math.min(x0, x1) > xa._length + 2 || Math.max(y0, y1) < -2 || Math.min(y0, y1) > ya._length + 2);
  }

  function drawBars(gd, plan, sheet, xa, ya) {
    // (the trace's opacity is its group's, as plotly lays it)
    var t = plan.trace, cd = gd.calcdata[plan.index], m = memo(plan, cd);
    var xl = xa._length, n = cd.length, drawn = 0;
    reachOf(m, t, n);
    yMemo(m, ya);
    if (!m.y) m.y = barHeights(t, n, ya);
    var y = m.y, top = y.top, range = within(m, cd, xa, -2, xl + 2, m.lead, m.lag);
    // The twin draws a few bars; they count wherever they are.
    plan.skip.forEach(function (i) {
      if (typeof baseAt(t, i) === 'number' && typeof t.y[i] === 'number') drawn++;
    });
    var w = t.width, offsets = t.offset, wide = Array.isArray(w), shifted = Array.isArray(offsets);
    var colours = (t.marker || {}).color, many = Array.isArray(colours);
    var columns = new Map(), col = null, lastColour = null;
    var lastAt = NaN, lastW = NaN, x0 = NaN, x1 = NaN;
    for (var i = range[0]; i < range[1]; i++) {
      if (!(top[i] === top[i]) || plan.skip.has(i)) continue;
      var p = cd[i].x;
      if (!isFinite(p)) continue;
      var wi = wide ? arrayOr(w, i, 0.8) : w === undefined || w === null ? 0.8 : w;
      var off = shifted ? arrayOr(offsets, i, -wi / 2) : offsets === undefined || offsets === null ? -wi / 2 : offsets;
      var at = p + off;
      if (at !== lastAt || wi !== lastW) {
        lastAt = at;
        lastW = wi;
        var a = xa.c2p(at), b = xa.c2p(at + wi);
        if (Math.max(a, b) < -2 || Math.min(a, b) > xl + 2) {
          x0 = x1 = NaN;
        } else {
          x0 = edge(a, b);
          x1 = edge(b, x0);
        }
      }
      if (!(x0 === x0)) continue;
      var colour = many ? arrayOr(colours, i, null) || '#1f77b4' : colours || '#1f77b4';
      if (colour !== lastColour) {
        col = columns.get(colour);
        if (!col) {
          col = {look: sheet.look('corvane-bars', 'fill:' + colour, opaque(colour)),
                 x0: NaN, x1: NaN, spans: []};
          columns.set(colour, col);
        }
        lastColour = colour;
      }
      var left = Math.min(x0, x1), right = Math.max(x0, x1);
      if (left !== col.x0 || right !== col.x1) {
        flushColumn(col, y);
        col.x0 = left;
        col.x1 = right;
        col.prefix = 'M' + left + ',';
        col.middle = 'H' + right + 'V';
      }
      col.spans.push(i);
      drawn++;
    }
    columns.forEach(function (c) { flushColumn(c, y); });
    return drawn;
  }

  // A glyph's subpaths as path data relative to its first point, when every offset falls on
  // the hundredths of a pixel the marks are placed on (the turns plotly's symbols take: none
  // or half a turn): a mark is then its first point and this text, the same points as written
  // in full. Null otherwise.
  function relativeGlyph(template, closed) {
    var onGrid = template.every(function (sub) {
      return sub.every(function (q) { return Math.abs(q[0] * 100 - Math.round(q[0] * 100)) < 1e-6 && Math.abs(q[1] * 100 - Math.round(q[1] * 100)) < 1e-6; });
    });
    if (!onGrid) return null;
    var grid = template.map(function (sub) { return sub.map(function (q) { return [Math.round(q[0] * 100), Math.round(q[1] * 100)]; }); });
    var text = '', at = grid[0][0];
    grid.forEach(function (sub, s) {
      if (s) text += 'm' + (sub[0][0] - at[0]) / 100 + ',' + (sub[0][1] - at[1]) / 100;
      at = sub[0];
      for (var j = 1; j < sub.length; j++) {
        text += 'l' + (sub[j][0] - at[0]) / 100 + ',' + (sub[j][1] - at[1]) / 100;
        at = sub[j];
      }
      if (closed) {
        text += 'Z';
        at = sub[0];
      }
    });
    return {first: [grid[0][0][0] / 100, grid[0][0][1] / 100], text: text};
  }

  function drawMarkers(gd, plan, sheet, xa, ya) {
    var t = plan.trace, marker = t.marker || {}, cd = gd.calcdata[plan.index], m = memo(plan, cd);
    var size = marker.size === undefined ? 6 : marker.size;
    var glyph = SYMBOLS[marker.symbol || 'circle'](size);
    var angle = (marker.angle || 0) * Math.PI / 180, standoff = marker.standoff || 0;
    var cos = Math.cos(angle), sin = Math.sin(angle);
    // plotly turns a symbol by its angle, then moves it by the stand-off against its direction
    var dx = -standoff * sin, dy = standoff * cos;
    var xl = xa._length, yl = ya._length, reach = size + standoff + 2, drawn = 0;
    var template = glyph.paths ? glyph.paths.map(function (sub) {
      return sub.map(function (q) { return [q[0] * cos - q[1] * sin + dx, q[0] * sin + q[1] * cos + dy]; });
    }) : null;
    var relative = template ? relativeGlyph(template, glyph.closed) : null;
    var line = marker.line || {}, lw = line.width || 0;
    var fill = glyph.filled ? marker.color || '#1f77b4' : 'none', stroke = lw > 0 ? line.color || '#444' : 'none';
    var opacity = marker.opacity === undefined ? 1 : marker.opacity;
    var split = opacity === 1 && (fill === 'none' || stroke === 'none') && (fill === 'none' || opaque(fill)) &&
                (stroke === 'none' || opaque(stroke));
    var look = sheet.look('corvane-markers', 'fill:' + fill + ';stroke:' + stroke + ';stroke-width:' + lw + 'px;opacity:' + opacity, split);
    var c = glyph.circle, arcs = c !== undefined ? 'a' + c + ',' + c + ' 0 1,1 ' + -c + ',' + -c + 'a' + c + ',' + c + ' 0 0,1 ' + c + ',' + c + 'Z' : '';
    // Each mark is its first point (x written once per place, y once per view of the y axis)
    // and the rest of its glyph.
    var lead = c !== undefined ? [dx + c, dy] : relative ? relative.first : null;
    var rest = c !== undefined ? arcs : relative ? relative.text : '';
    yMemo(m, ya);
    if (!m.y) {
      var n = cd.length, ys = new Float64Array(n);
      for (var j = 0; j < n; j++) {
        var yj = ya.c2p(cd[j].y);
        ys[j] = !isFinite(yj) || yj < -reach || yj > yl + reach ? NaN : r2(yj);
      }
      m.y = {at: ys, text: []};
    }
    var yAt = m.y.at, yText = m.y.text;
    drawn += plan.skip.size;  // drawn by the twin
    var range = within(m, cd, xa, -reach, xl + reach, 0, 0);
    var lastX = NaN, x = NaN, xText = '';
    for (var i = range[0]; i < range[1]; i++) {
      var y = yAt[i];
      if (!(y === y) || plan.skip.has(i)) continue;
      if (cd[i].x !== lastX) {
        lastX = cd[i].x;
        x = xa.c2p(lastX);
        if (!isFinite(x) || x < -reach || x > xl + reach) x = NaN;
        else {
          x = r2(x);
          // (a circle's centre is rounded before its first point, as plotly rounds it)
          if (lead) xText = 'M' + (c !== undefined ? r2(r2(x + dx) + c) : r2(x + lead[0])) + ',';
        }
      }
      if (!(x === x)) continue;
      drawn++;
      var parts = cellFor(look, x, y);
      if (lead) {
        var s = yText[i];
        if (s === undefined) s = yText[i] = (c !== undefined ? r2(y + dy) : r2(y + lead[1])) + rest;
        parts.push(xText, s);
        continue;
      }
      var d = '';
      for (var k = 0; k < template.length; k++) {
        var sub = template[k];
        d += 'M' + r2(x + sub[0][0]) + ',' + r2(y + sub[0][1]);
        for (var q = 1; q < sub.length; q++) d += 'L' + r2(x + sub[q][0]) + ',' + r2(y + sub[q][1]);
        if (glyph.closed) d += 'Z';
      }
      parts.push(d);
    }
    return drawn;
  }

  // Lines broken by nulls: the pieces with a point in view or crossing it, each whole (a dash
  // pattern starts again at every piece, so the pieces left out change nothing of the others).
  function drawLines(gd, plan, sheet, xa, ya) {
    var t = plan.trace, line = t.line || {}, cd = gd.calcdata[plan.index], m = memo(plan, cd);
    var width = line.width === undefined ? 2 : line.width, colour = line.color || '#1f77b4';
    var dashes = dashArray(line.dash, width);
    var look = sheet.look('corvane-lines', 'fill:none;stroke:' + colour + ';stroke-width:' + width + 'px;' +
                          (dashes ? 'stroke-dasharray:' + dashes + ';' : '') + 'vector-effect:non-scaling-stroke',
                          opaque(colour));
    var xl = xa._length + width, yl = ya._length + width, pieces = 0;
    if (!m.pieces) {
      // the pieces of two points or more: first and last index, least and most x
      m.pieces = [];
      var from = -1;
      for (var j = 0; j <= cd.length; j++) {
        var ok = j < cd.length && isFinite(cd[j].x) && isFinite(cd[j].y);
        if (ok && from < 0) from = j;
        if (ok) continue;
        if (from >= 0 && j - from > 1) {
          var lo = Infinity, hi = -Infinity;
          for (var q = from; q < j; q++) {
            lo = Math.min(lo, cd[q].x);
            hi = Math.max(hi, cd[q].x);
          }
          m.pieces.push({from: from, to: j, lo: lo, hi: hi});
        }
        from = -1;
      }
      m.inOrder = m.pieces.every(function (p, k) { return !k || p.lo >= m.pieces[k - 1].lo && p.hi >= m.pieces[k - 1].hi; });
    }
    yMemo(m, ya);
    if (!m.y) {
      var ys = new Float64Array(cd.length);
      for (var k = 0; k < cd.length; k++) ys[k] = r2(ya.c2p(cd[k].y));
      m.y = {at: ys, text: []};
    }
    var all = m.pieces, first = 0, end = all.length;
    var a = xa.p2c(-width - 1), b = xa.p2c(xl + 1);
    if (m.inOrder && isFinite(a) && isFinite(b)) {
      var cLo = Math.min(a, b), cHi = Math.max(a, b), l = 0, h = all.length, mid;
      while (l < h) {
        mid = (l + h) >> 1;
        if (all[mid].hi >= cLo) h = mid;
        else l = mid + 1;
      }
      first = l;
      for (h = all.length; l < h;) {
        mid = (l + h) >> 1;
        if (all[mid].lo > cHi) h = mid;
        else l = mid + 1;
      }
      end = l;
    }
    var yAt = m.y.at, yText = m.y.text, lastX = NaN, x = 0, xText = '';
    for (var p = first; p < end; p++) {
      var piece = all[p], d = '', left = Infinity, right = -Infinity, top = Infinity, bottom = -Infinity;
      for (var i = piece.from; i < piece.to; i++) {
        if (cd[i].x !== lastX) {
          lastX = cd[i].x;
          x = r2(xa.c2p(lastX));
          xText = String(x);
        }
        var y = yAt[i], s = yText[i];
        if (s === undefined) s = yText[i] = String(y);
        d += (i === piece.from ? 'M' : 'L') + xText + ',' + s;
        if (x < left) left = x;
        if (x > right) right = x;
        if (y < top) top = y;
        if (y > bottom) bottom = y;
      }
      if (right >= -width && left <= xl && bottom >= -width && top <= yl) {
        cellFor(look, left, top).push(d);
        pieces++;
      }
    }
    return pieces;
  }

  var DRAW = {bars: drawBars, markers: drawMarkers, lines: drawLines};

  // What a trace's marks depend on besides its group: the axes' ranges, lengths and places.
  function viewOf(xa, ya) {
    return [xa.range[0], xa.range[1], xa._length, xa._offset, ya.range[0], ya.range[1], ya._length, ya._offset].join(',');
  }

  function draw(gd) {
    var plans = gd._corvaneMarks, drawn = 0;
    plans.forEach(function (plan) {
      var full = gd._fullData[plan.index];
      if (!full || full.visible !== true) return;
      var group = traceGroup(gd, plan.into);
      if (!group) return;
      var xa = axisOf(gd, full.xaxis), ya = axisOf(gd, full.yaxis);
      // One zoom or pan reports both a relayout and an afterplot: the second finds the marks
      // already drawn for this view, in the same group, and keeps them.
      var view = viewOf(xa, ya);
      if (plan.drawnGroup === group && plan.drawnView === view && group.querySelector('path[class^="corvane-"]')) {
        drawn += plan.drawnCount;
        return;
      }
      var sheet = new Sheet();
      var count = DRAW[plan.kind](gd, plan, sheet, xa, ya);
      var plot = gd._fullLayout._plots[full.xaxis + full.yaxis];
      place(group, sheet, full.cliponaxis !== false && plot && plot.layerClipId);
      plan.drawnGroup = group;
      plan.drawnView = view;
      plan.drawnCount = count;
      drawn += count;
    });
    gd._corvaneMarksDrawn = drawn;
  }

  // Hover over a bar: like plotly's own, anywhere in the bar's slot (its patient's place) between
  // its base and its end, of the bars drawn for the view (and the twin's); the bar nearest the
  // pointer across the slot wins, the last of equals.
  function hoverBar(gd, evt) {
    if (!evt || evt.clientX === undefined) return true;
    var box = gd.getBoundingClientRect(), best = null;
    gd._corvaneMarks.forEach(function (plan) {
      if (plan.kind !== 'bars' || !plan.drawnGroup) return;
      var full = gd._fullData[plan.index], cd = gd.calcdata[plan.index];
      if (!full || full.visible !== true || !cd) return;
      var xa = axisOf(gd, full.xaxis), ya = axisOf(gd, full.yaxis), t = plan.trace;
      var xc = xa.p2c(evt.clientX - box.left - xa._offset), yc = ya.p2c(evt.clientY - box.top - ya._offset);
      var range = between(memo(plan, cd), cd, xc - 0.5, xc + 0.5);
      for (var i = range[0]; i < range[1]; i++) {
        if (!plan.skip.has(i) && !barShown(t, cd, i, xa, ya)) continue;
        if (typeof baseAt(t, i) !== 'number' || typeof t.y[i] !== 'number') continue;
        var p = cd[i].x, s0 = baseAt(t, i), s1 = s0 + t.y[i];
        if (Math.abs(xc - p) > 0.5 || yc < Math.min(s0, s1) || yc > Math.max(s0, s1)) continue;
        var wi = arrayOr(t.width, i, 0.8), off = arrayOr(t.offset, i, -wi / 2);
        var distance = Math.abs(xc - (p + off + wi / 2));
        if (!best || distance <= best.distance) best = {distance: distance, curve: plan.index, point: i};
      }
    });
    if (!best || markerNearer(gd, evt, box)) return true;
    Plotly.Fx.hover(gd, [{curveNumber: best.curve, pointNumber: best.point}]);
    return false;
  }

  // Whether a marker drawn here with a hover row lies where plotly would hover it rather than
  // the bar below the pointer: in plotly's "closest" hover a bar counts as 19 to 20 pixels
  // away, a point as its distance less 3 pixels. Plotly then hovers as it would.
  function markerNearer(gd, evt, box) {
    return gd._corvaneMarks.some(function (plan) {
      if (plan.kind !== 'markers') return false;
      var full = gd._fullData[plan.index], cd = gd.calcdata[plan.index];
      if (!full || full.visible !== true || !cd || full.hoverinfo === 'skip') return false;
      var xa = axisOf(gd, full.xaxis), ya = axisOf(gd, full.yaxis);
      var px = evt.clientX - box.left - xa._offset, py = evt.clientY - box.top - ya._offset;
      var range = within(memo(plan, cd), cd, xa, px - 23, px + 23, 0, 0);
      for (var i = range[0]; i < range[1]; i++) {
        var dx = xa.c2p(cd[i].x) - px, dy = ya.c2p(cd[i].y) - py;
        if (Math.sqrt(dx * dx + dy * dy) - 3 < 19) return true;
      }
      return false;
    });
  }

  function attach(div) {
    var gd = typeof div === 'string' ? document.getElementById(div) : div;
    gd._corvaneMarks = pending || [];
    gd._corvaneFigureTraces = pendingCount;
    pending = null;
    if (!gd._corvaneMarks.length) return;
    var redraw = function () { draw(gd); };
    gd.on('plotly_afterplot', redraw);
    gd.on('plotly_relayout', redraw);
    gd.on('plotly_restyle', redraw);
    gd.on('plotly_beforehover', function (evt) { return hoverBar(gd, evt); });
  }

  // Plotly's "download as PNG" draws the figure again in a hidden copy, without the marks drawn
  // here: a page with such marks gets a button that takes the picture as it stands on screen.
  function picture(gd, done) {
    var svgs = gd.querySelectorAll('svg.main-svg');
    var w = gd._fullLayout.width, h = gd._fullLayout.height;
    var canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    var ctx = canvas.getContext('2d');
    ctx.fillStyle = gd._fullLayout.paper_bgcolor || '#ffffff';
    ctx.fillRect(0, 0, w, h);
    var i = 0;
    function next() {
      if (i >= svgs.length) return done(canvas);
      var xml = new XMLSerializer().serializeToString(svgs[i++]);
      var img = new Image();
      img.onload = function () { ctx.drawImage(img, 0, 0); next(); };
      img.onerror = next;
      img.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(xml);
    }
    next();
  }

  function downloadPng(gd) {
    picture(gd, function (canvas) {
      var a = document.createElement('a');
      a.download = 'newplot.png';
      a.href = canvas.toDataURL('image/png');
      document.body.appendChild(a);
      a.click();
      a.remove();
    });
  }

  // What plotly itself writes on the page (the mode bar's buttons, its hints), in Italian.
  var ITALIAN = {
    'Autoscale': 'Scala automatica',
    'Box Select': 'Selezione rettangolare',
    'Click to enter Plot title': 'Clicca per inserire il titolo',
    'Compare data on hover': 'Confronta i dati al passaggio',
    'Double-click on legend to isolate one trace': 'Doppio clic sulla legenda per isolare una serie',
    'Double-click to zoom back out': 'Doppio clic per tornare alla vista intera',
    'Download plot': 'Scarica il grafico',
    'Download plot as a png': 'Scarica il grafico come PNG',
    'Lasso Select': 'Selezione a lazo',
    'Pan': 'Sposta',
    'Reset axes': 'Ripristina gli assi',
    'Reset view': 'Ripristina la vista',
    'Show closest data on hover': 'Mostra il dato più vicino al passaggio',
    'Toggle Spike Lines': 'Linee di riferimento',
    'Zoom': 'Zoom',
    'Zoom in': 'Ingrandisci',
    'Zoom out': 'Riduci'
  };

  // The page's plotly configuration: `base` as given, plotly's own words in Italian, and the
  // picture button above when the figure just passed to data() has marks drawn here.
  function config(base) {
    var out = Object.assign({locale: 'it', locales: {it: {dictionary: ITALIAN}}}, base);
    if (pending && pending.length) {
      out.modeBarButtonsToRemove = ['toImage'];
      out.modeBarButtonsToAdd = [{
        name: 'corvane-png',
        title: 'Scarica il grafico come PNG',
        icon: Plotly.Icons.camera,
        click: downloadPng
      }];
    }
    return out;
  }

  window.corvaneMarks = {data: data, attach: attach, draw: draw, config: config, picture: picture, downloadPng: downloadPng};
})();
