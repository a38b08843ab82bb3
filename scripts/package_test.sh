#!/usr/bin/env bash
# Installs a Corvane package into a clean Debian 12 root, as a pharmacist's IT would
# (`apt-get install ./corvane_*.deb`), and uses it there as a user:
#   bash scripts/package_test.sh dist/corvane_<version>_amd64.deb [OUT]
# Run as root. The base root (debootstrap --variant=minbase bookworm) is made once and kept in
# /var/cache/corvane/debootstrap-bookworm.tar; every run extracts a fresh copy and deletes it.
# OUT (dist/package-test by default) receives the screenshots and the programs' outputs.
# CORVANE_PACKAGE_TEST_RECOMMENDS=1 installs the recommended packages too (LibreOffice: larger).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if (($# < 1)) || [[ ! -f "$1" ]]; then
  echo "uso: bash scripts/package_test.sh FILE.deb [CARTELLA-RISULTATI]" >&2
  exit 2
fi
deb=$(realpath "$1")
out=$(realpath -m "${2:-$here/dist/package-test}")
mkdir -p "$out"
if [[ $(id -u) -ne 0 ]]; then
  echo "package_test: run as root (it mounts and chroots into a Debian root)" >&2
  exit 2
fi
if ! command -v debootstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq debootstrap >/dev/null
fi

# The shared base root, made by whoever needs it first.
cache=/var/cache/corvane/debootstrap-bookworm.tar
mkdir -p "$(dirname "$cache")"
(
  flock 9
  if [[ ! -f "$cache" ]]; then
    echo "package_test: making the Debian 12 base root (once)"
    base=$(mktemp -d /var/tmp/corvane-bookworm.XXXXXX)
    debootstrap --variant=minbase bookworm "$base" http://deb.debian.org/debian >"$out/debootstrap.log" 2>&1
    tar -C "$base" -cf "$cache.part" . && mv "$cache.part" "$cache"
    rm -rf "$base"
  fi
) 9>/tmp/corvane-debootstrap.lock

root=$(mktemp -d /var/tmp/corvane-package-test.XXXXXX)
cleanup() {
  for m in dev sys proc; do umount -R -l "$root/$m" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
tar -C "$root" -xf "$cache"
chmod 0755 "$root"  # the tar may carry a private mode for "/": the users inside must get through it
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --rbind /dev "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"
if compgen -G "/usr/local/share/ca-certificates/*" >/dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/* "$root/usr/local/share/ca-certificates/"
fi
cat >"$root/etc/apt/sources.list" <<'EOF'
deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
cp "$deb" "$root/tmp/"
debname=$(basename "$deb")

inside() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
# Every file of the root except the kernel's, the devices' and the package tools' own records.
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./var/lib/apt/lists -o \
    -path ./var/cache -o -path ./var/log -o -path ./var/lib/dpkg -o -path ./tmp -o -path ./run \) -prune -o -print |
    LC_ALL=C sort) >"$1"
}
failures=0
check() {  # check DESCRIPTION COMMAND...: runs the command, reports
  if "${@:2}"; then echo "OK   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}

echo "package_test: apt-get update and the test's own tools (xvfb)"
inside apt-get update -qq >"$out/apt.log" 2>&1
inside apt-get install -y -qq --no-install-recommends xvfb xauth >>"$out/apt.log" 2>&1
inside useradd -m -s /bin/bash farmacista
snapshot "$out/files-before.txt"

recommends=--no-install-recommends
[[ "${CORVANE_PACKAGE_TEST_RECOMMENDS:-0}" == 1 ]] && recommends=--install-recommends
echo "package_test: apt-get install ./$debname $recommends"
start=$SECONDS
inside sh -c "cd /tmp && apt-get install -y -q $recommends ./$debname" >>"$out/apt.log" 2>&1 ||
  { tail -n 30 "$out/apt.log" >&2; exit 1; }
echo "package_test: installed in $((SECONDS - start)) s; $(inside dpkg-query -W -f='${Installed-Size}' corvane) KiB"
inside dpkg -L corvane >"$out/package-files.txt"
snapshot "$out/files-installed.txt"

# As a user, from a folder of its own (never the program's), with no display but Xvfb's.
user() { inside runuser -u farmacista -- env HOME=/home/farmacista XDG_RUNTIME_DIR=/tmp/runtime-farmacista sh -c "mkdir -p -m 700 /tmp/runtime-farmacista; cd /home/farmacista && $1"; }
example=/usr/share/corvane/examples/universal_example.xlsx
home="$root/home/farmacista"
cli_version() { user 'corvane-cli --version' | tee "$out/cli-version.txt" | grep -Eq '^corvane-cli [0-9.]+$'; }
app_version() { user 'corvane --version' | tee "$out/app-version.txt" | grep -Eq '^corvane [0-9.]+$'; }
dataset() {
  user "corvane-cli dataset $example" >"$out/dataset.json" &&
    grep -Eq '"rows": *[1-9]' "$out/dataset.json" && grep -q '"Record Totali: [1-9]' "$out/dataset.json"
}
curve() {
  user "corvane-cli curve $example --threshold 60 --html curva.html" >"$out/curve.json" &&
    cp "$home/curva.html" "$out/" && grep -q 'Plotly' "$out/curva.html" &&
    ! grep -Eq '<script[^>]+src="https?:' "$out/curva.html"
}
# Without LibreOffice (a Recommends) the fill-down step says what is missing, and the file
# stays as it was; with it, the file is saved.
filldown() {
  user "cp $example u.xlsx && corvane-cli filldown u.xlsx" >"$out/filldown.json" 2>&1
  if [[ "$recommends" == --no-install-recommends ]]; then
    grep -q 'LibreOffice non trovato' "$out/filldown.json" && cmp -s "$root$example" "$home/u.xlsx"
  else
    grep -Eq '"saved": *true' "$out/filldown.json"
  fi
}
screenshot() {  # screenshot NAME ARGS...: the program under Xvfb saves its window and quits
  user "CORVANE_SCREENSHOT=/tmp/$1.png timeout 120 xvfb-run -a corvane ${*:2}" >"$out/$1.log" 2>&1
  cp "$root/tmp/$1.png" "$out/$1.png"
}
desktop_entry() { grep -qx 'Exec=corvane' "$root/usr/share/applications/it.corvane.Corvane.desktop" && test -x "$root/usr/bin/corvane"; }
wrote_nowhere_else() {
  snapshot "$out/files-used.txt"
  comm -13 "$out/files-installed.txt" "$out/files-used.txt" | { grep -v '^\./home/farmacista' || true; } >"$out/written-elsewhere.txt"
  ! test -s "$out/written-elsewhere.txt"
}
nothing_left() {
  while read -r f; do
    if [[ -e "$root$f" && ! -d "$root$f" ]]; then echo "$f"; fi
  done <"$out/package-files.txt" >"$out/left-behind.txt"
  ! test -s "$out/left-behind.txt"
}
root_as_before() {
  diff "$out/files-before.txt" "$out/files-after.txt" | grep '^[<>]' | { grep -v '^> \./home/farmacista' || true; } >"$out/root-diff.txt"
  ! test -s "$out/root-diff.txt"
}

check "corvane-cli --version" cli_version
check "corvane --version (no display needed)" app_version
check "corvane-cli dataset on the installed example, from the user's home" dataset
check "corvane-cli curve --html: a page with plotly.js inline" curve
check "corvane-cli filldown ($recommends)" filldown
check "corvane under Xvfb: the main window" screenshot main
check "corvane --pdf-reader under Xvfb: the SmPC reader" screenshot reader --pdf-reader
check "Qt's Italian texts are installed" test -f "$root/usr/share/qt6/translations/qtbase_it.qm"
check "the desktop entry starts corvane from the PATH" desktop_entry
check "the programs wrote only in the user's home and /tmp" wrote_nowhere_else

echo "package_test: apt-get remove corvane, then autoremove --purge of what it pulled in"
inside apt-get remove -y -q corvane >>"$out/apt.log" 2>&1
check "no file of the package is left after apt-get remove" nothing_left
inside apt-get autoremove -y -q --purge >>"$out/apt.log" 2>&1
snapshot "$out/files-after.txt"
check "the root is as before the install (the user's home apart)" root_as_before

echo "package_test: results in $out"
if ((failures)); then
  echo "package_test: $failures check(s) failed" >&2
  exit 1
fi
echo "package_test: every check passed"
