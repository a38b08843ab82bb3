"""What the corvane-cli contract tests share: a run that stops the test when the command fails,
and a check that stops it with the failed expectation."""
import subprocess
import sys


def run(cli, *args, ok=True):
    p = subprocess.run([cli, *args], capture_output=True, text=True)
    if ok and p.returncode != 0:
        sys.exit(f"{args}: exit {p.returncode}: {p.stderr}")
    return p


def check(cond, what):
    if not cond:
        sys.exit("FAILED: " + what)
