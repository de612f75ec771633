#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs. A quick no-op when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build lld ccache
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev
  libgl-dev libgl1-mesa-dri
  libfreetype-dev fonts-arphic-uming fonts-dejavu-core
  libguichan-dev
  libpng-dev zlib1g-dev libx11-dev libxext-dev libxfixes-dev libxtst-dev
  libcairo2-dev libjpeg62-turbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xfonts-base
  zenity
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
