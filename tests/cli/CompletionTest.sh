#!/usr/bin/env bash
# The bash completion offers the subcommands, the options and their fixed values.
# Usage: CompletionTest.sh path/to/halvent-cli.bash
set -euo pipefail
source /usr/share/bash-completion/bash_completion
source "$1"

complete_line() { # the words typed, the last one being completed
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _halvent_cli
    echo "${COMPREPLY[*]}"
}

check() { # expected, words...
    local expected=$1
    shift
    local got
    got=$(complete_line "$@")
    if [[ "$got" != "$expected" ]]; then
        echo "completing '$*': expected '$expected', got '$got'" >&2
        exit 1
    fi
}

check "assess concentrations aqi" halvent-cli ""
check "concentrations" halvent-cli con
check "--particulate" halvent-cli assess --par
check "tsp pm10" halvent-cli assess --particulate ""
check "mg ug" halvent-cli concentrations --unit ""
check "--interval" halvent-cli concentrations --inte
check "aqi" halvent-cli aq
check "hj633-2012" halvent-cli aqi --standard ""
check "daily hourly" halvent-cli aqi --report ""
check "--report --reverse" halvent-cli aqi --re
check "station-rows station-columns long" halvent-cli aqi --from-hourly --layout ""
check "--from-hourly" halvent-cli aqi --fr
check "" halvent-cli aqi pm2.5=6
check "--na" halvent-cli assess --n
check "" halvent-cli assess --na ""
check "" halvent-cli assess 0.1
# After the subcommand a word that is no number completes to a file.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
touch daily.csv
check "daily.csv" halvent-cli assess dai
echo "completion ok"
