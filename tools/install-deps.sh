#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config make libgtest-dev libgmock-dev libbenchmark-dev
      qt6-base-dev qt6-multimedia-dev qt6-translations-l10n gstreamer1.0-plugins-base gstreamer1.0-plugins-good
      libx11-dev libxss-dev libxss1 libwayland-dev libwayland-bin wayland-protocols libzip-dev libsodium-dev fonts-liberation
      xvfb xdotool x11-utils imagemagick poppler-utils trayer zip sox faketime libfaketime
      libcanberra-dev libcanberra0 sound-theme-freedesktop pulseaudio pulseaudio-utils
      openbox tint2 fluxbox dbus-daemon bash-completion
      qt6-svg-dev qt6-charts-dev
      dpkg-dev lintian desktop-file-utils appstream file openssl python3)
# Extra packages may be named on the command line (the fuzzers' clang).
pkgs+=("$@")
missing=()
for p in "${pkgs[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
