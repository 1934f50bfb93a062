#!/usr/bin/env bash
# Builds Halvent's web edition into build/web/site/ and serves it on a loopback port.
#   bash scripts/web.sh              build, then serve and print the address (Ctrl+C stops)
#   bash scripts/web.sh --no-serve   only build
# HALVENT_LIBCSV_DIR=DIR compiles the libcsv source in DIR instead of Debian's (see
# web/RELINK.txt); HALVENT_WEB_PORT chooses the port (default 8417, another if it is taken).
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
case "${1:-}" in
    "") ;;
    --no-serve) serve=0 ;;
    *) echo "usage: bash scripts/web.sh [--no-serve]" >&2; exit 2 ;;
esac

bash scripts/setup.sh --web
root=$PWD
out=$root/build/web
mkdir -p "$out"

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi

# libcsv is compiled into the module from its Debian source package, fetched once.
libcsv=${HALVENT_LIBCSV_DIR:-}
if [[ -z "$libcsv" && -d "$out/src" ]]; then
    libcsv=$(find "$out/src" -maxdepth 1 -type d -name 'libcsv-*' | sort | tail -n 1)
fi
if [[ -z "$libcsv" ]]; then
    list=/etc/apt/sources.list.d/halvent-deb-src.sources
    if [[ ! -f "$list" ]]; then
        . /etc/os-release
        echo "Adding a deb-src line (Debian ${VERSION_CODENAME} main, for 'apt-get source libcsv')"
        echo "in $list; no other apt source is touched."
        printf '%s\n' \
            "# Added by Halvent's scripts/web.sh: the source of libcsv, compiled into the web edition." \
            "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: ${VERSION_CODENAME}" \
            "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
            "${sudo[@]}" tee "$list" >/dev/null
    fi
    # Only the new source's index is fetched; the other sources' lists stay as they are.
    "${sudo[@]}" apt-get update -qq -o Dir::Etc::sourcelist="$list" -o Dir::Etc::sourceparts=- \
        -o APT::Get::List-Cleanup=0
    mkdir -p "$out/src"
    (cd "$out/src" && apt-get source -qq libcsv)
    libcsv=$(find "$out/src" -maxdepth 1 -type d -name 'libcsv-*' | sort | tail -n 1)
fi

# Debian's emscripten builds its system libraries on first use (some minutes), into a cache
# inside the build tree, so that no root-owned folder is written.
export EM_CACHE=$out/emcache EM_FROZEN_CACHE= NODE_PATH=/usr/share/nodejs
if [[ ! -f "$out/wasm/build.ninja" ]]; then
    echo "Configuring the WebAssembly build (the first build of emscripten's system libraries"
    echo "takes several minutes)"
fi
emcmake cmake -S web -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DLIBCSV_SOURCE_DIR="$libcsv" >/dev/null
cmake --build "$out/wasm" -j2

mkdir -p "$out/font"
if [[ ! "$out/font/halvent-hei.woff2" -nt data/fonts/halvent-hei.ttf ]]; then
    cp data/fonts/halvent-hei.ttf "$out/font/halvent-hei.ttf"
    woff2_compress "$out/font/halvent-hei.ttf" >/dev/null
fi

python3 web/build-site.py "$root" "$out/wasm" "$libcsv" "$out/font/halvent-hei.woff2" "$out/site"
echo "Built the site in build/web/site/"

if ((serve)); then
    exec node web/serve.mjs "$out/site" "${HALVENT_WEB_PORT:-8417}"
fi
