"""Opens an exported page in headless Chromium and reports what the browser made of it.

A copy of the page gets two small scripts: one at the top of <head> that records every script
error, one at the end that reports, as JSON in a <pre id="corvane-probe"> element of the dumped
DOM, the plot that plotly drew (svg.main-svg count, drawn traces, traces in the figure), the
table rows, the errors, and the times since the page began to load: `sync_ms` when the page's
own scripts have run, `drawn_ms` once the browser has laid the page out (the plot is built by
then: plotly draws synchronously, and the marks the page draws itself follow in the same task);
then `zoom_ms` and `pan_ms`, what one redraw of the x axis zoomed to its middle half and then
panned by an eighth costs, layout included. The legend's entries, the titles of the mode bar's
buttons; for the marks the page draws
itself (html_marks.js): the figure's trace count, the kinds of its bulk traces, the marks and
paths drawn (and the marks after the zoom), how opaque the bars come out, and the hover label over
the first bar. Nothing waits for a timer or a frame, because --dump-dom does not.

    page_probe.py PAGE.html [--timeout SECONDS]   prints the JSON on one line
"""
import html
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

CHROMIUM = os.environ.get("CORVANE_CHROMIUM", "/usr/bin/chromium")

_HEAD = """<script>window.__corvaneErrors=[];window.addEventListener('error',function(e){
window.__corvaneErrors.push(String(e.message||e));});</script>"""

_TAIL = """<script>(function(){
var out={sync_ms:Math.round(performance.now()),errors:window.__corvaneErrors};
var gd=document.querySelector('.js-plotly-plot');
var pre=document.createElement('pre');pre.id='corvane-probe';
function report(){pre.textContent=JSON.stringify(out);}
function layout(){return document.body.getBoundingClientRect().height;}
layout();
out.drawn_ms=Math.round(performance.now());
out.svg=document.querySelectorAll('svg.main-svg').length;
out.traces=document.querySelectorAll('g.trace').length;
out.data=gd&&gd.data?gd.data.length:0;
out.rows=document.querySelectorAll('tr').length;
out.legend=Array.prototype.map.call(document.querySelectorAll('.legend .legendtext'),function(e){return e.textContent;});
out.modebar=Array.prototype.map.call(document.querySelectorAll('.modebar-btn'),function(e){return e.getAttribute('data-title');});
if(gd&&gd._corvaneMarks){
 out.figure_traces=gd._corvaneFigureTraces;
 out.bulk=gd._corvaneMarks.map(function(s){return s.kind;});
 out.marks=gd._corvaneMarksDrawn;
 out.mark_paths=document.querySelectorAll('path[class^="corvane-"]').length;
 // how opaque the bars drawn by the page come out: their own opacity times their groups'
 var seen={};
 Array.prototype.forEach.call(document.querySelectorAll('path.corvane-bars'),function(e){
  var o=1;for(var n=e;n&&n!==gd;n=n.parentNode)o*=Number(getComputedStyle(n).opacity);
  seen[Math.round(o*1000)/1000]=1;});
 out.bar_opacity=Object.keys(seen).map(Number);
}
// The hover label over the middle of the first bar the page drew itself.
var bar=document.querySelector('path.corvane-bars');
if(window.Plotly&&bar){
 var n=(bar.getAttribute('d').match(/^M([-\\d.]+),([-\\d.]+)V([-\\d.]+)H([-\\d.]+)/)||[]).slice(1).map(Number);
 if(n.length===4){
  var ctm=bar.getScreenCTM(),pt=bar.ownerSVGElement.createSVGPoint();
  pt.x=(n[0]+n[3])/2;pt.y=(n[1]+n[2])/2;pt=pt.matrixTransform(ctm);
  var drag=gd.querySelector('.nsewdrag');
  drag.dispatchEvent(new MouseEvent('mousemove',{clientX:pt.x,clientY:pt.y,bubbles:true}));
  out.hover=Array.prototype.map.call(gd.querySelectorAll('.hoverlayer .hovertext'),function(e){return e.textContent;}).join(' | ');
  Plotly.Fx.unhover(gd);
 }
}
document.body.appendChild(pre);
report();
var xa=gd&&gd._fullLayout&&gd._fullLayout.xaxis;
function redraw(range){var t=performance.now();
 return Plotly.relayout(gd,{'xaxis.range':range}).then(function(){layout();return Math.round(performance.now()-t);});}
if(window.Plotly&&xa&&xa.range&&typeof xa.range[0]==='number'){
 var r=xa.range.slice(),w=r[1]-r[0],z=[r[0]+w/4,r[1]-w/4];
 redraw(z).then(function(ms){out.zoom_ms=ms;out.marks_zoomed=gd._corvaneMarksDrawn;
  return redraw([z[0]+w/8,z[1]+w/8]);})
  .then(function(ms){out.pan_ms=ms;report();},function(e){out.errors.push(String(e));report();});
}
})();</script>"""


def probe_copy(page, folder):
    """The page with the probe's two scripts, written in folder."""
    with open(page, "rb") as f:
        text = f.read().decode("utf-8")
    text = re.sub(r"<head>", lambda m: m.group(0) + _HEAD, text, count=1)
    text += _TAIL
    path = os.path.join(folder, "probed.html")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def open_page(page, timeout=120):
    """What the browser drew; {"timeout": True} when Chromium did not finish in time."""
    with tempfile.TemporaryDirectory() as d:
        probed = probe_copy(page, d)
        profile = os.path.join(d, "profile")
        args = [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-extensions", "--window-size=1400,1000", f"--user-data-dir={profile}",
                "--dump-dom", "file://" + probed]
        # Its own process group, so that a timeout ends the browser's helper processes too.
        p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
        try:
            stdout, stderr = p.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.communicate()
            return {"timeout": True}
        m = re.search(rb'<pre id="corvane-probe">(.*?)</pre>', stdout, re.S)
        if not m:
            return {"errors": ["no probe result: " + stderr.decode("utf-8", "replace")[-400:]]}
        return json.loads(html.unescape(m.group(1).decode("utf-8")))


def chromium_available():
    return os.access(CHROMIUM, os.X_OK) or shutil.which(CHROMIUM) is not None


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    seconds = int(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[2] == "--timeout" else 120
    print(json.dumps(open_page(sys.argv[1], seconds)))
