#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need. Safe to run again.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libluajit-5.1-dev luajit lua-cjson-dev lua-socket-dev lua-socket
  libcurl4-openssl-dev libssl-dev ca-certificates
  libboost-dev nlohmann-json3-dev
  libprotobuf-dev protobuf-compiler
  libzip-dev zlib1g-dev libbz2-dev libtinyxml2-dev libstb-dev fonts-dejavu-core
  libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  curl nginx-light python3
  zip unzip
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
