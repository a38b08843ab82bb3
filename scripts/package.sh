#!/usr/bin/env bash
# Builds Corvane (Release) in ./build-package (or $CORVANE_PACKAGE_BUILD_DIR) and writes
# dist/corvane_<version>_<arch>.deb (or into $CORVANE_DIST_DIR), then checks it: AppStream
# metadata, desktop entry, lintian (no errors allowed).
#
# Reproducible: two runs with the same SOURCE_DATE_EPOCH (the last commit's time when unset) on
# the same sources give the same bytes; no build path, date or host name reaches the package.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
packaging="$here/packaging"

# The project's own packages, and the tools this script uses.
bash "$here/scripts/setup.sh" dpkg-dev file xz-utils lintian appstream desktop-file-utils librsvg2-bin

build="${CORVANE_PACKAGE_BUILD_DIR:-$here/build-package}"
dist="${CORVANE_DIST_DIR:-$here/dist}"
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH=$(git -C "$here" log -1 --format=%ct 2>/dev/null || stat -c %Y "$here/CMakeLists.txt")
fi
export SOURCE_DATE_EPOCH
# The locale stays the caller's: the compiler cache keys on it, and a package build should find
# the objects of the ordinary builds. What depends on it below is pinned where it is used.
export TZ=UTC

# Debian's link hardening (read-only relocations, immediate binding; the compiler makes PIE by
# default). The compile flags stay those of every other build, so the compiler cache serves this
# build too; CORVANE_PACKAGE_CFLAGS adds compile flags (e.g. "-D_FORTIFY_SOURCE=2
# -fstack-protector-strong", at the price of a full rebuild). CMake takes these at the first
# configure of the build folder.
export CFLAGS="${CORVANE_PACKAGE_CFLAGS:-}" CXXFLAGS="${CORVANE_PACKAGE_CFLAGS:-}"
export LDFLAGS="-Wl,-z,relro -Wl,-z,now"
CORVANE_BUILD_DIR="$build" CORVANE_BUILD_TYPE=Release bash "$here/scripts/build.sh" corvane corvane-cli

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache_value CMAKE_PROJECT_VERSION)
changelog_version=$(dpkg-parsechangelog -l "$packaging/changelog" -S Version)
if [[ "$version" != "$changelog_version" ]]; then
  echo "package: the project's version is $version but packaging/changelog starts with $changelog_version" >&2
  exit 1
fi
maintainer=$(dpkg-parsechangelog -l "$packaging/changelog" -S Maintainer)
arch=$(dpkg --print-architecture)
plotly_dir=$(cache_value CORVANE_PLOTLY_DIR)
if [[ ! -f "$plotly_dir/package.json" ]]; then
  echo "package: plotly.js is missing ($plotly_dir): the HTML exports would not work" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"

# Programs and what they read at run time (fill-down script, examples).
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$root/usr/bin/corvane" "$root/usr/bin/corvane-cli"

# Desktop integration.
install -D -m644 "$packaging/it.corvane.Corvane.desktop" "$root/usr/share/applications/it.corvane.Corvane.desktop"
install -D -m644 "$packaging/it.corvane.Corvane.metainfo.xml" "$root/usr/share/metainfo/it.corvane.Corvane.metainfo.xml"
install -D -m644 "$packaging/corvane.svg" "$root/usr/share/icons/hicolor/scalable/apps/corvane.svg"
for size in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "$root/usr/share/icons/hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" "$packaging/corvane.svg" -o "$root/usr/share/icons/hicolor/${size}x${size}/apps/corvane.png"
done

# Manual pages and documents, compressed without names or times.
mkdir -p "$root/usr/share/man/man1" "$root/usr/share/doc/corvane"
for page in corvane corvane-cli; do
  gzip -9n <"$packaging/$page.1" >"$root/usr/share/man/man1/$page.1.gz"
done
gzip -9n <"$packaging/changelog" >"$root/usr/share/doc/corvane/changelog.gz"
/usr/bin/python3 - "$packaging" "$root/usr/share/doc/corvane/copyright" "$version" \
  "$(sed -n 's/^ *"version": *"\([^"]*\)".*/\1/p' "$plotly_dir/package.json" | head -n1)" "$plotly_dir/LICENSE" \
  "$(dpkg-query -W -f='${Version}' libmupdf-dev)" /usr/share/doc/libmupdf-dev/copyright <<'EOF'
import sys
packaging, out, version, plotly_version, plotly_license, mupdf_version, mupdf_copyright = sys.argv[1:]
def indented(path):
    with open(path, encoding="utf-8") as f:
        return "\n".join(("    " + line).rstrip() for line in f.read().splitlines())
with open(f"{packaging}/copyright.in", encoding="utf-8") as f:
    text = f.read()
for key, value in {"VERSION": version, "PLOTLY_VERSION": plotly_version, "PLOTLY_LICENSE": indented(plotly_license),
                   "MUPDF_VERSION": mupdf_version, "MUPDF_COPYRIGHT": indented(mupdf_copyright),
                   "AGPL_TEXT": indented(f"{packaging}/AGPL-3.0.txt")}.items():
    text = text.replace("@" + key + "@", value)
with open(out, "w", encoding="utf-8") as f:
    f.write(text)
EOF

# Owners, modes and times that do not depend on this machine.
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/corvane" "$root/usr/bin/corvane-cli"

# Depends: what the executables link (dpkg-shlibdeps), and what Qt loads at run time: the
# platform plugins, its Italian texts, fonts (the sidebar's emoji included).
mkdir -p "$work/shlibs/debian"
printf 'Source: corvane\n\nPackage: corvane\nArchitecture: any\n' >"$work/shlibs/debian/control"
shlibs=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$root/usr/bin/corvane" "$root/usr/bin/corvane-cli" 2>"$work/shlibdeps.log" |
  sed -n 's/^shlibs:Depends=//p')
if [[ -z "$shlibs" ]]; then
  cat "$work/shlibdeps.log" >&2
  exit 1
fi
depends="$shlibs, qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core, fonts-noto-color-emoji"
# The fill-down step (LibreOffice Calc over UNO), the key store of the AI assistant, and the
# opener of files and web pages: the suite works without them and says what is missing.
recommends="libreoffice-calc-nogui | libreoffice-calc, python3-uno, gnome-keyring, xdg-utils"

mkdir -p "$root/DEBIAN"
installed_size=$(du -s --apparent-size --block-size=1024 "$root" | cut -f1)
cat >"$root/DEBIAN/control" <<EOF
Package: corvane
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Recommends: $recommends
Section: science
Priority: optional
Description: suite RWD per la farmacia ospedaliera
 Corvane è una suite per il lavoro sui dati real-world della farmacia
 ospedaliera, in italiano. Il farmacista sceglie un file di erogazioni, il
 file universale; la suite lo prepara, lo legge, lo valida e ne mostra il
 contenuto. Dalla barra laterale si aprono la curva di arruolamento e il TTD,
 l'aderenza, la popolazione, la timeline dei farmaci, la preparazione dei
 dati, la farmacovigilanza, la lettura degli RCP in PDF e i registri AIFA.
 .
 Il programma corvane-cli offre gli stessi calcoli da riga di comando.
EOF
(cd "$root" && find . -type f ! -path './DEBIAN/*' -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

mkdir -p "$dist"
deb="$dist/corvane_${version}_${arch}.deb"
dpkg-deb --root-owner-group --threads-max=1 -Zxz --build "$root" "$deb" >/dev/null

# Checks of what was written.
appstreamcli validate --no-net "$root/usr/share/metainfo/it.corvane.Corvane.metainfo.xml" >/dev/null
desktop-file-validate "$root/usr/share/applications/it.corvane.Corvane.desktop" | { grep -v ': hint: ' || true; }
lintian_out="$work/lintian.txt"
lintian --info "$deb" >"$lintian_out" 2>&1 || true
cat "$lintian_out"
echo "package: $deb ($(stat -c %s "$deb") bytes, sha256 $(sha256sum "$deb" | cut -d' ' -f1))"
echo "package: Depends: $depends"
if grep -q '^E: ' "$lintian_out"; then
  echo "package: lintian reports errors" >&2
  exit 1
fi
