#!/usr/bin/env bash
# Takes the README's screenshots from the real program under a virtual X server: the main window
# with three concentrations typed in and the assessment dialog they give, then the air quality
# index page with a day's values in the newest edition (its O3 1-hour box disabled, the tooltip
# saying why) and the result they give.
# Usage: scripts/screenshots.sh [path/to/halvent]   (default: the Release build)
# Needs xvfb, xdotool and imagemagick (scripts/setup.sh --test installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" != "--inside" ]]; then
    program=$(realpath "${1:-build/release/ui/halvent}")
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$program"
fi
program=$2
out=docs/screenshots
mkdir -p "$out"

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

main=$(xdotool search --sync --name '^Halvent$' | head -n 1)
sleep 1
# Focus the first page's tab, then Tab walks edit box, scroll bar, edit box, ...
xdotool mousemove --window "$main" 60 45 click 1
sleep 0.3
for text in 0.12 0.12 0.3; do
    xdotool key Tab ctrl+a
    xdotool type --delay 30 "$text"
    xdotool key Tab
done
sleep 0.3
import -window "$main" "$out/main-window.png"

# One more Tab from the last scroll bar reaches "计算结果".
xdotool key Tab space
dialog=$(xdotool search --sync --name '^计算结果$' | head -n 1)
sleep 1
import -window "$dialog" "$out/assessment.png"
xdotool key Escape
sleep 0.5

# The third page's tab, its first box; Tab then walks the boxes, passing the one the edition
# does not use.
xdotool mousemove --window "$main" 295 45 click 1
sleep 0.3
xdotool mousemove --window "$main" 262 92 click 1
for text in 8 52 160 1.35 38 135.3; do
    xdotool key ctrl+a
    xdotool type --delay 30 "$text"
    xdotool key Tab
done
# Rest the pointer on the disabled O3 1-hour row's name until its tooltip shows.
xdotool mousemove --window "$main" 54 203
sleep 2
import -window root -crop "$(xdotool getwindowgeometry --shell "$main" |
    awk -F= '/^(X|Y|WIDTH|HEIGHT)=/ {v[$1]=$2} END {print v["WIDTH"] "x" v["HEIGHT"] "+" v["X"] "+" v["Y"]}')" \
    +repage "$out/aqi-page.png"

# Tab from the last box reached the edition; one more reaches "计算结果".
xdotool mousemove --window "$main" 5 5
xdotool key Tab space
dialog=$(xdotool search --sync --name '^计算结果$' | head -n 1)
sleep 1
import -window "$dialog" "$out/aqi-result.png"
echo "Wrote $out/main-window.png, $out/assessment.png, $out/aqi-page.png and $out/aqi-result.png"
