#!/usr/bin/env bash
# Installs everything the project needs on a fresh Debian 12 machine. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtk-3-dev libwebkit2gtk-4.1-dev
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev libbrotli-dev brotli libfmt-dev
  libsecret-1-dev libsecret-tools gnome-keyring dbus dbus-x11 libarchive-dev libqpdf-dev
  libgtest-dev libgmock-dev googletest
  xvfb xauth x11-utils webkit2gtk-driver libxtst-dev
  bubblewrap xdg-dbus-proxy
  chromium chromium-headless-shell
  clang-format clang-tidy
  minisign openssl procps psmisc fuse3
  fonts-noto-core fonts-liberation2 qpdf poppler-utils mupdf-tools
  librsvg2-bin
  hunspell-en-us
  stress-ng
)

sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi

# The machine image brings Node.js 20; Debian's own nodejs is only a fallback.
if ! command -v npm >/dev/null; then
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends nodejs npm
fi

# npm ci only when the lock file changed since the last install.
install_npm() {
  local dir=$1
  [[ -f "$dir/package-lock.json" ]] || return 0
  local stamp="$dir/node_modules/.vq-lock-stamp"
  if [[ ! -f "$stamp" ]] || ! cmp -s "$dir/package-lock.json" "$stamp"; then
    (cd "$dir" && npm ci --no-audit --no-fund)
    cp "$dir/package-lock.json" "$stamp"
  fi
}
install_npm web
install_npm testing/e2e
