# bash completion for halvent-cli
_halvent_cli() {
    local cur prev words cword
    _init_completion || return

    case "$prev" in
    --input | --output)
        _filedir csv
        return
        ;;
    --format)
        COMPREPLY=($(compgen -W 'text json' -- "$cur"))
        return
        ;;
    --unit)
        COMPREPLY=($(compgen -W 'mg ug' -- "$cur"))
        return
        ;;
    --particulate)
        COMPREPLY=($(compgen -W 'tsp pm10' -- "$cur"))
        return
        ;;
    --standard)
        COMPREPLY=($(compgen -W 'hj633-2012' -- "$cur"))
        return
        ;;
    --report)
        COMPREPLY=($(compgen -W 'daily hourly' -- "$cur"))
        return
        ;;
    --layout)
        COMPREPLY=($(compgen -W 'station-rows station-columns long' -- "$cur"))
        return
        ;;
    --day)
        COMPREPLY=($(compgen -W 'ending starting' -- "$cur"))
        return
        ;;
    --column | --delimiter | --na | --threads)
        return
        ;;
    esac

    local subcommand="" word
    for word in "${words[@]:1:cword-1}"; do
        case "$word" in
        assess | concentrations | aqi) subcommand=$word ;;
        esac
    done
    if [[ -z "$subcommand" && "$cur" != -* ]]; then
        COMPREPLY=($(compgen -W 'assess concentrations aqi' -- "$cur"))
        return
    fi
    if [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W '--help --version --format --decimal-comma --delimiter
            --input --output --column --unit --particulate --interval --allow-missing
            --na --strict --bom --standard --report --reverse --from-hourly --layout --day
            --check --threads' -- "$cur"))
    elif [[ -n "$subcommand" && ! "$cur" =~ ^[0-9.+-] && "$cur" != *=* ]]; then
        # The one FILE a subcommand reads; numbers and aqi's KEY=VALUE are a reading's values.
        _filedir
    fi
} &&
    complete -F _halvent_cli halvent-cli
