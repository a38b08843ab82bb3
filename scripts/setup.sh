#!/usr/bin/env bash
# Installs what Corvane needs on Debian 12 (and the packages named as arguments), only what is
# missing. Quiet when all is present; stops with a clear message when an install fails.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config ccache git
  # GUI and charts
  qt6-base-dev qt6-base-dev-tools libqcustomplot-dev libqcustomplot2.1-qt6
  qt6-svg-dev  # the Kaplan–Meier figure as SVG
  qt6-translations-l10n  # Qt's own dialogs and buttons in Italian
  # workbooks and CSV
  libzip-dev libexpat1-dev libxlsxwriter-dev libgsf-1-dev
  # PDF reading (MuPDF is static: its link dependencies too) and writing
  libmupdf-dev libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev libharfbuzz-dev
  libfreetype-dev libjpeg-dev zlib1g-dev libbrotli-dev
  libhpdf-dev
  # credential store
  qtkeychain-qt6-dev gnome-keyring dbus dbus-x11 libsecret-1-0
  # headless display, screenshots, fonts
  xvfb xauth fonts-noto-color-emoji fonts-dejavu-core
  libreoffice-calc-nogui python3-uno libreoffice-script-provider-python  # the fill-down step
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev python3-pandas python3-openpyxl python3-xlrd unzip time bc
  poppler-utils
  chromium
)
# Extra packages a caller needs too (scripts/package.sh: its packaging tools).
PACKAGES+=("$@")
# npm may come from another Node.js distribution: Debian's packages only when it is absent
command -v npm >/dev/null 2>&1 || PACKAGES+=(nodejs npm)
PLOTLY_PACKAGE=plotly.js-basic-dist-min
PLOTLY_VERSION=2.35.3

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  if ! "${sudo_cmd[@]}" apt-get update -qq >/tmp/corvane-apt.log 2>&1 ||
     ! "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >>/tmp/corvane-apt.log 2>&1; then
    echo "setup: FAILED to install Debian packages: ${missing[*]}" >&2
    tail -n 30 /tmp/corvane-apt.log >&2
    exit 1
  fi
fi

deps="$here/.deps"
plotly_js="$deps/node_modules/$PLOTLY_PACKAGE/plotly-basic.min.js"
installed_version=""
[[ -f "$deps/node_modules/$PLOTLY_PACKAGE/package.json" ]] &&
  installed_version=$(sed -n 's/^ *"version": *"\([^"]*\)".*/\1/p' "$deps/node_modules/$PLOTLY_PACKAGE/package.json" | head -n1)
if [[ ! -f "$plotly_js" || "$installed_version" != "$PLOTLY_VERSION" ]]; then
  echo "setup: installing npm package $PLOTLY_PACKAGE@$PLOTLY_VERSION"
  mkdir -p "$deps"
  if ! npm install --silent --no-audit --no-fund --prefix "$deps" "$PLOTLY_PACKAGE@$PLOTLY_VERSION" >/tmp/corvane-npm.log 2>&1 ||
     [[ ! -f "$plotly_js" ]]; then
    echo "setup: FAILED to install $PLOTLY_PACKAGE@$PLOTLY_VERSION" >&2
    tail -n 30 /tmp/corvane-npm.log >&2
    exit 1
  fi
fi
