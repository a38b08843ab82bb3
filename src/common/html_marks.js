// Draws the big traces of a page's figure as a few SVG paths instead of one element per mark.
//
// Plotly's SVG traces give every bar, marker and line segment an element of its own; at tens of
// thousands of them a page takes seconds to minutes to open and to redraw. A trace whose meta
// says {"bulk": true} is drawn here instead, the same marks with plotly's own geometry, in one
// path per colour, redrawn after every plotly redraw (zoom, pan, resize, legend clicks):
//   - bars (vertical, floating from base, width and offset as plotly takes them in overlay mode);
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
      return vertical && placed && trace.base !== undefined && trace.width !== undefined ? 'bars' : null;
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
        var base = toMs(trace.base[i]), len = trace.y[i];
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
      var plan = {kind: kind, index: out.length, trace: trace, skip: new Set(keep)};
      if (kind === 'bars') {
        // A point at each bar's end carries its hover row (the twin gives the axes their range).
        var n = trace.x.length, ends = new Array(n);
        for (var i = 0; i < n; i++) {
          var base = trace.base[i], len = trace.y[i];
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

  // The group plotly made for a trace: g.trace with the trace's uid among its classes.
  function traceGroup(gd, index) {
    var uid = gd._fullData[index] && gd._fullData[index].uid;
    return uid ? gd.querySelector('g.trace.trace' + uid) : null;
  }

  // The marks of one trace as they go into the page: per look (class and style) the path data
  // of each square of CELL pixels of the plot it touches first. The browser rasterises the plot
  // tile by tile, and every tile walks every path whose box meets it: one path over the whole
  // plot made each tile walk all the marks (at 20,000 patients a frame took seconds). A look
  // that would show where its paths overlap (not opaque, or filled and outlined, whose outline
  // must stay above every fill) keeps one path.
  var CELL = 64;
  function Sheet() { this.looks = []; }
  // cls: the path's class; style: its style text; split: whether it may be cut into squares.
  Sheet.prototype.look = function (cls, style, split) {
    var look = {cls: cls, style: style, split: split, cells: new Map(), one: []};
    this.looks.push(look);
    return look;
  };
  function put(look, x, y, d) {
    if (!look.split) {
      look.one.push(d);
      return;
    }
    var key = Math.floor(x / CELL) * 4096 + Math.floor(y / CELL);
    var parts = look.cells.get(key);
    if (parts) parts.push(d);
    else look.cells.set(key, [d]);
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
      var c = clip ? 'url(#' + clip + ')' : null;
      if (el.getAttribute('clip-path') !== c) {
        if (c) el.setAttribute('clip-path', c);
        else el.removeAttribute('clip-path');
      }
    }
    sheet.looks.forEach(function (look) {
      if (!look.split) {
        one(look, look.one.join(''));
        return;
      }
      // A path of one mark is drawn with the edges of a lone shape, a little apart from the
      // same mark among others: the squares of a single mark share one path.
      var lone = [], last = null;
      look.cells.forEach(function (parts) {
        if (parts.length > 1) last = parts;
        else lone.push(parts[0]);
      });
      if (lone.length === 1 && last) last.push(lone.pop());
      look.cells.forEach(function (parts) { if (parts.length > 1) one(look, parts.join('')); });
      if (lone.length) one(look, lone.join(''));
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

  // The bars of one colour in one column of pixels, as they come: bars that overlap or touch
  // there are drawn as one rectangle (the same pixels: within a path the fill is their union).
  // Thin bars are widened to whole pixels, so at a crowded view whole runs of patients share
  // a column and most of their bars merge.
  function flushColumn(col) {
    var s = col.spans, n = s.length / 2;
    if (!n) return;
    if (n > 1) {
      var order = [];
      for (var i = 0; i < n; i++) order.push(i);
      order.sort(function (a, b) { return s[2 * a] - s[2 * b] || s[2 * a + 1] - s[2 * b + 1]; });
      var merged = [], top = s[2 * order[0]], bottom = s[2 * order[0] + 1];
      for (var k = 1; k < n; k++) {
        var j = order[k];
        if (s[2 * j] <= bottom) {
          if (s[2 * j + 1] > bottom) bottom = s[2 * j + 1];
          continue;
        }
        merged.push(top, bottom);
        top = s[2 * j];
        bottom = s[2 * j + 1];
      }
      merged.push(top, bottom);
      s = merged;
    }
    for (var m = 0; m < s.length; m += 2) {
      put(col.look, col.x0, s[m], 'M' + col.x0 + ',' + s[m + 1] + 'V' + s[m] + 'H' + col.x1 + 'V' + s[m + 1] + 'Z');
    }
    col.spans = [];
  }

  function drawBars(gd, plan, sheet, xa, ya) {
    var t = plan.trace, full = gd._fullData[plan.index], cd = gd.calcdata[plan.index];
    var columns = new Map(), rects = [];
    var w = t.width, xl = xa._length, yl = ya._length;
    var opacity = full.opacity === undefined ? 1 : full.opacity;
    for (var i = 0; i < cd.length; i++) {
      if (typeof t.base[i] !== 'number' || typeof t.y[i] !== 'number') continue;
      var p = cd[i].x, s0 = t.base[i], s1 = s0 + t.y[i];
      if (plan.skip.has(i)) {
        rects.push(i, p, s0, s1);
        continue;
      }
      if (!isFinite(p) || !isFinite(s0) || !isFinite(s1)) continue;
      var wi = arrayOr(w, i, 0.8), off = arrayOr(t.offset, i, -wi / 2);
      var x0 = xa.c2p(p + off), x1 = xa.c2p(p + off + wi), y0 = ya.c2p(s0), y1 = ya.c2p(s1);
      if (Math.max(x0, x1) < -2 || Math.min(x0, x1) > xl + 2 || Math.max(y0, y1) < -2 || Math.min(y0, y1) > yl + 2) continue;
      x0 = edge(x0, x1);
      x1 = edge(x1, x0);
      if (y0 !== y1) {
        y0 = edge(y0, y1);
        y1 = edge(y1, y0);
      }
      var colour = markColour(t, i) || '#1f77b4';
      var col = columns.get(colour);
      if (!col) {
        col = {look: sheet.look('corvane-bars', 'fill:' + colour + ';opacity:' + opacity, opacity === 1 && opaque(colour)),
               x0: NaN, x1: NaN, spans: []};
        columns.set(colour, col);
      }
      var left = Math.min(x0, x1), right = Math.max(x0, x1);
      if (left !== col.x0 || right !== col.x1) {
        flushColumn(col);
        col.x0 = left;
        col.x1 = right;
      }
      col.spans.push(Math.min(y0, y1), Math.max(y0, y1));
      rects.push(i, p, s0, s1);
    }
    columns.forEach(flushColumn);
    plan.rects = rects;
    return rects.length / 4;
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
    var t = plan.trace, marker = t.marker || {}, cd = gd.calcdata[plan.index];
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
    for (var i = 0; i < cd.length; i++) {
      if (plan.skip.has(i)) {  // drawn by the twin
        drawn++;
        continue;
      }
      var x = xa.c2p(cd[i].x), y = ya.c2p(cd[i].y);
      if (!isFinite(x) || !isFinite(y) || x < -reach || x > xl + reach || y < -reach || y > yl + reach) continue;
      x = r2(x);
      y = r2(y);
      drawn++;
      if (c !== undefined) {
        // (c is on the hundredths, so the arcs' ends fall where the whole circle's did)
        var cx = r2(x + dx), cy = r2(y + dy);
        put(look, x, y, 'M' + r2(cx + c) + ',' + cy + arcs);
        continue;
      }
      if (relative) {
        put(look, x, y, 'M' + r2(x + relative.first[0]) + ',' + r2(y + relative.first[1]) + relative.text);
        continue;
      }
      var d = '';
      for (var s = 0; s < template.length; s++) {
        var sub = template[s];
        d += 'M' + r2(x + sub[0][0]) + ',' + r2(y + sub[0][1]);
        for (var j = 1; j < sub.length; j++) d += 'L' + r2(x + sub[j][0]) + ',' + r2(y + sub[j][1]);
        if (glyph.closed) d += 'Z';
      }
      put(look, x, y, d);
    }
    return drawn;
  }

  // Lines broken by nulls: the pieces with a point in view or crossing it, each whole (a dash
  // pattern starts again at every piece, so the pieces left out change nothing of the others).
  function drawLines(gd, plan, sheet, xa, ya) {
    var t = plan.trace, line = t.line || {}, cd = gd.calcdata[plan.index];
    var width = line.width === undefined ? 2 : line.width, colour = line.color || '#1f77b4';
    var dashes = dashArray(line.dash, width);
    var look = sheet.look('corvane-lines', 'fill:none;stroke:' + colour + ';stroke-width:' + width + 'px;' +
                          (dashes ? 'stroke-dasharray:' + dashes + ';' : '') + 'vector-effect:non-scaling-stroke', opaque(colour));
    var xl = xa._length + width, yl = ya._length + width, pieces = 0;
    var d = '', count = 0, x0 = 0, y0 = 0, left = 0, right = 0, top = 0, bottom = 0;
    for (var i = 0; i <= cd.length; i++) {
      var x = i < cd.length ? xa.c2p(cd[i].x) : NaN, y = i < cd.length ? ya.c2p(cd[i].y) : NaN;
      if (!isFinite(x) || !isFinite(y)) {
        if (count > 1 && right >= -width && left <= xl && bottom >= -width && top <= yl) {
          put(look, x0, y0, d);
          pieces++;
        }
        d = '';
        count = 0;
        continue;
      }
      x = r2(x);
      y = r2(y);
      if (count) {
        d += 'L' + x + ',' + y;
        if (x < left) left = x;
        if (x > right) right = x;
        if (y < top) top = y;
        if (y > bottom) bottom = y;
      } else {
        d = 'M' + x + ',' + y;
        x0 = left = right = x;
        y0 = top = bottom = y;
      }
      count++;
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
      var group = traceGroup(gd, plan.index);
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
  // its base and its end; the bar nearest the pointer across the slot wins.
  function hoverBar(gd, evt) {
    if (!evt || evt.clientX === undefined) return true;
    var box = gd.getBoundingClientRect(), best = null;
    gd._corvaneMarks.forEach(function (plan) {
      if (plan.kind !== 'bars' || !plan.rects) return;
      var full = gd._fullData[plan.index];
      if (!full || full.visible !== true) return;
      var xa = axisOf(gd, full.xaxis), ya = axisOf(gd, full.yaxis), t = plan.trace;
      var xc = xa.p2c(evt.clientX - box.left - xa._offset), yc = ya.p2c(evt.clientY - box.top - ya._offset);
      var w = t.width, r = plan.rects;
      for (var k = 0; k < r.length; k += 4) {
        var p = r[k + 1];
        if (Math.abs(xc - p) > 0.5 || yc < Math.min(r[k + 2], r[k + 3]) || yc > Math.max(r[k + 2], r[k + 3])) continue;
        var i = r[k], wi = arrayOr(w, i, 0.8), off = arrayOr(t.offset, i, -wi / 2);
        var distance = Math.abs(xc - (p + off + wi / 2));
        if (!best || distance <= best.distance) best = {distance: distance, curve: plan.index, point: i};
      }
    });
    if (!best) return true;
    Plotly.Fx.hover(gd, [{curveNumber: best.curve, pointNumber: best.point}]);
    return false;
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
