#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, quietly
# and only when one is missing. Without root it prints the install line instead.
#   ensure-deps.sh        the Linux build
#   ensure-deps.sh win    the Windows build: the posix-threads mingw-w64 C++
#                         compiler (the win32-threads one cannot build
#                         GoogleTest, whose sources libgtest-dev ships) and
#                         64-bit Wine for the tests
# Both builds sum the bytes of PNG files with zlib (zlib1g-dev,
# libz-mingw-w64-dev); the Linux tests decode the pages with libspng.
set -euo pipefail
if [ "${1:-}" = win ]; then
  packages=(g++-mingw-w64-x86-64-posix wine wine64 libgtest-dev locales
            libz-mingw-w64-dev)
  # Wine's recommendations (sound, printing, OpenGL, ...) are not needed to
  # run console programs headless.
  install_options=(--no-install-recommends)
else
  packages=(cmake ninja-build g++ pkg-config libgtest-dev libfreetype-dev libfontconfig-dev clang-format
            zlib1g-dev libspng-dev
            fonts-wqy-zenhei fonts-dejavu-core fonts-ipafont-gothic fonts-nanum fonts-arphic-uming)
  install_options=()
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq </dev/null >/dev/null
apt-get install -y -qq "${install_options[@]}" "${missing[@]}" </dev/null >/dev/null
