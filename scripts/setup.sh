#!/usr/bin/env bash
# Installs what building, running and testing Halvent needs on Debian 12. Quick when nothing is
# missing: apt is only asked when a package is not installed yet.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    libcli11-dev nlohmann-json3-dev libcsv-dev help2man
    qt6-base-dev qt6-base-dev-tools libgl-dev
    fonts-wqy-microhei locales
)
# The web edition (scripts/web.sh): emscripten, the WOFF2 compressor, and dpkg-dev for
# "apt-get source libcsv". Node.js and npm are the machine's own.
web=(emscripten woff2 dpkg-dev python3)
if [[ "${1:-}" == "--web" ]]; then
    packages=(cmake ninja-build "${web[@]}")
fi
if [[ "${1:-}" == "--test" ]]; then
    packages+=("${web[@]}" chromium)
    packages+=(
        googletest libgtest-dev libbenchmark-dev bash-completion python3-pandas
        clang libclang-rt-14-dev
        xvfb xauth imagemagick xdotool
        desktop-file-utils appstream
        dpkg-dev fakeroot file lintian
        g++-aarch64-linux-gnu qemu-user emscripten nodejs
    )
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
    if [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]]; then
        missing+=("$p")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The core's tests check that a comma locale in the C library changes nothing.
if [[ "${1:-}" == "--test" ]] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    "${sudo[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    "${sudo[@]}" locale-gen >/dev/null
fi
