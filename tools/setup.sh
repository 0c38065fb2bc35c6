#!/usr/bin/env bash
# Installs what building, running and testing Voltaris needs on Debian 12.
# Idempotent: asks apt only for packages that are missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  dbus dbus-x11 xvfb xauth fonts-dejavu-core fonts-liberation2 poppler-utils clang-format valgrind xdotool x11-utils
  # make monkey: the driver, the bus calls and the stacks of a hang
  python3 libglib2.0-bin gdb
  # make fuzz: clang, and libFuzzer with the sanitizer runtimes, which clang only recommends
  clang libclang-rt-dev
  libcurl4-openssl-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
