#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, quietly
# and only when one is missing. Without root it prints the install line instead.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libgtest-dev libfreetype-dev libfontconfig-dev
          fonts-wqy-zenhei fonts-dejavu-core fonts-ipafont-gothic fonts-nanum fonts-arphic-uming)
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
apt-get install -y -qq "${missing[@]}" </dev/null >/dev/null
