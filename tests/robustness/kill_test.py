"""Nothing lost: corvane-cli writes each kind of output over an existing file and is killed with
SIGKILL at random moments; the target is then always the old file byte for byte or the complete
new one, and the next successful run leaves no temporary file in the folder. Then the same
writes on a full disk (a small tmpfs) and into a read-only folder: a clear error, the old file
intact, no temporary file.

    kill_test.py CORVANE_CLI FIXTURES_DIR [KILLS_PER_KIND]

The tmpfs and the read-only folder are mounted in a private user and mount namespace
(unshare -rm); where the system allows none, those two checks are reported as skipped.
"""
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

OLD = b"the old file, which must survive\n" * 500


def fail(what):
    sys.exit("FAILED: " + what)


def adr_summary(path, rows):
    # An ADR summary table large enough that writing it takes a while.
    with open(path, "w", encoding="utf-8") as f:
        f.write("ADR (PT),Serious,Non Serious,Grand total\n")
        for i in range(rows):
            s, n = i % 17, (i * 7) % 101
            f.write(f"Reazione {i:05d} àèé,{s},{n},{s + n}\n")


def zip_content(data):
    # The parts that carry the table; docProps hold the time of writing.
    import io
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        if z.testzip() is not None:
            raise ValueError("bad CRC")
        return {n: z.read(n) for n in z.namelist() if not n.startswith("docProps/")}


def pdf_content(data):
    if not data.startswith(b"%PDF") or not data.rstrip().endswith(b"%%EOF"):
        raise ValueError("incomplete PDF")
    return re.sub(rb"D:\d{14}[^)]*", b"D:", data)


def same(data):
    return data


class Kind:
    def __init__(self, name, target_name, args, content, timeout=60):
        self.name, self.target_name, self.args, self.content, self.timeout = name, target_name, args, content, timeout


def run(cli, args, env=None, timeout=120):
    return subprocess.run([cli, *args], capture_output=True, timeout=timeout, env=env)


def own_processes(marker):
    """Processes whose command line holds our private folder (the fill-down's engine runs in a
    session of its own, so it outlives a killed corvane-cli)."""
    pids = []
    for p in os.listdir("/proc"):
        if not p.isdigit():
            continue
        try:
            with open(f"/proc/{p}/cmdline", "rb") as f:
                if marker.encode() in f.read():
                    pids.append(int(p))
        except OSError:
            pass
    return pids


def kill_group_and_stragglers(proc, marker):
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait()
    for pid in own_processes(marker):
        if pid != os.getpid():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def temporaries(folder, target_name):
    return sorted(n for n in os.listdir(folder) if n != target_name)


def kill_runs(cli, kind, work, kills, rng):
    folder = os.path.join(work, kind.name)
    os.makedirs(folder)
    target = os.path.join(folder, kind.target_name)
    env = dict(os.environ, TMPDIR=os.path.join(work, "tmp"))
    # The complete new file, and how long writing it takes.
    with open(target, "wb") as f:
        f.write(kind.seed_bytes)
    start = time.monotonic()
    p = run(cli, kind.args(target), env=env, timeout=kind.timeout)
    took = time.monotonic() - start
    if p.returncode != 0:
        fail(f"{kind.name}: reference run: {p.stderr.decode(errors='replace')}")
    with open(target, "rb") as f:
        new = kind.content(f.read())
    outcomes = {"old": 0, "new": 0}
    for _ in range(kills):
        with open(target, "wb") as f:
            f.write(kind.seed_bytes)
        proc = subprocess.Popen([cli, *kind.args(target)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env=env, start_new_session=True)
        time.sleep(rng.uniform(0, took * 1.1))
        kill_group_and_stragglers(proc, env["TMPDIR"])
        with open(target, "rb") as f:
            data = f.read()
        if data == kind.seed_bytes:
            outcomes["old"] += 1
            continue
        try:
            got = kind.content(data)
        except Exception as e:  # a half-written file
            fail(f"{kind.name}: after a kill the target is neither old nor complete ({e}, {len(data)} bytes)")
        if got != new:
            fail(f"{kind.name}: after a kill the target is neither old nor the complete new file")
        outcomes["new"] += 1
    p = run(cli, kind.args(target), env=env, timeout=kind.timeout)
    if p.returncode != 0:
        fail(f"{kind.name}: run after the kills: {p.stderr.decode(errors='replace')}")
    left = temporaries(folder, kind.target_name)
    if left:
        fail(f"{kind.name}: temporary files left after a successful run: {left}")
    print(f"{kind.name}: {kills} kills in {took:.2f} s runs: {outcomes['old']} old, {outcomes['new']} new, "
          f"no temporary left")


NAMESPACE_SCRIPT = r'''
set -u
dir=$1; mode=$2; old=$3; target=$4; shift 4
mount -t tmpfs -o size=256k tmpfs "$dir" || exit 90
cp "$old" "$dir/$target"
if [ "$mode" = full ]; then
  # Fill what is left of the disk.
  head -c 100000000 /dev/zero > "$dir/.fill" 2>/dev/null
  mv "$dir/.fill" "$dir/zz-filler"
else
  mount -o remount,ro "$dir" || exit 90
fi
"$@" > /dev/null 2> "$dir.stderr"
echo "rc=$?"
cmp -s "$old" "$dir/$target" && echo intact
ls -A "$dir"
'''


def hostile_folders(cli, kind, work):
    results = []
    old = os.path.join(work, "old.bin")
    with open(old, "wb") as f:
        f.write(kind.seed_bytes)
    for mode in ("full", "readonly"):
        d = os.path.join(work, f"{kind.name}-{mode}")
        os.makedirs(d, exist_ok=True)
        target = os.path.join(d, kind.target_name)
        p = subprocess.run(["unshare", "-rm", "bash", "-c", NAMESPACE_SCRIPT, "ns", d, mode, old, kind.target_name,
                            cli, *kind.args(target)], capture_output=True, text=True, timeout=kind.timeout + 60,
                           env=dict(os.environ, TMPDIR=os.path.join(work, "tmp")))
        if p.returncode == 90 or (p.returncode != 0 and "rc=" not in p.stdout):
            results.append(f"{mode}: skipped (no private mount namespace here: {p.stderr.strip()})")
            continue
        lines = p.stdout.split()
        with open(d + ".stderr", encoding="utf-8", errors="replace") as f:
            message = f.read().strip()
        # The fill-down step fails softly: exit 0 and its "WARNING:" line, the load goes on.
        soft = kind.name == "filldown" and "rc=0" in lines and "\nWARNING: " in "\n" + message
        if "rc=1" not in lines and not soft:
            fail(f"{kind.name} {mode}: exit status {lines}, stderr {message!r}")
        if soft:
            message = [m for m in message.splitlines() if m.startswith("WARNING: ")][0]
        if "intact" not in lines:
            fail(f"{kind.name} {mode}: the old file changed")
        left = [n for n in lines if n not in ("rc=0", "rc=1", "intact", kind.target_name, "zz-filler")]
        if left:
            fail(f"{kind.name} {mode}: temporary files left: {left}")
        if not message or "\n" in message.strip():
            fail(f"{kind.name} {mode}: expected one clear message, got {message!r}")
        results.append(f"{mode}: exit 1, old file intact, {message!r}")
    for r in results:
        print(f"{kind.name} {r}")


def main(cli, fixtures, kills):
    rng = random.Random(20261216)
    work = tempfile.mkdtemp(prefix="corvane-kill-")
    try:
        os.makedirs(os.path.join(work, "tmp"))
        summary = os.path.join(work, "adr_summary.csv")
        adr_summary(summary, 60000)
        universal = os.path.join(fixtures, "workbooks", "filldown_500_rows.xlsx")
        kinds = [
            Kind("adr-xlsx", "adr.xlsx", lambda t: ["adr", summary, "--term1", "reazione 0001", "--xlsx", t], zip_content),
            Kind("adr-pdf", "adr.pdf", lambda t: ["adr", summary, "--pdf", t], pdf_content),
            Kind("adr-html", "adr.html", lambda t: ["adr", summary, "--html", t], same),
        ]
        for k in kinds:
            k.seed_bytes = OLD
        if shutil.which("soffice") and os.path.exists(universal):
            def filldown_content(data, cli=cli, work=work):
                zip_content(data)
                probe = os.path.join(work, "probe.xlsx")
                with open(probe, "wb") as f:
                    f.write(data)
                return run(cli, ["table", probe]).stdout
            fd = Kind("filldown", "universal.xlsx", lambda t: ["filldown", t], filldown_content, timeout=180)
            with open(universal, "rb") as f:
                fd.seed_bytes = f.read()
            kinds.append(fd)
        else:
            print("filldown: skipped (LibreOffice is not installed)")
        for k in kinds:
            kill_runs(cli, k, work, max(4, kills // 3) if k.name == "filldown" else kills, rng)
        for k in kinds:
            hostile_folders(cli, k, work)
    finally:
        for pid in own_processes(work):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        subprocess.run(["chmod", "-R", "u+w", work])
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 30)
