#!/bin/sh
# Regenerates the program's embedded face (data/fonts/halvent-hei.ttf) from the installed
# WenQuanYi Micro Hei; see scripts/subset-font.py.
set -eu
cd "$(dirname "$0")/.."
if [ ! -f /usr/share/fonts/truetype/wqy/wqy-microhei.ttc ] ||
    ! /usr/bin/python3 -c 'import fontTools' 2>/dev/null; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        python3-fonttools fonts-wqy-microhei
fi
/usr/bin/python3 scripts/subset-font.py
