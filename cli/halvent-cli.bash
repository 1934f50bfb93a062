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
    --column | --delimiter | --na)
        return
        ;;
    esac

    local subcommand="" word
    for word in "${words[@]:1:cword-1}"; do
        case "$word" in
        assess | concentrations) subcommand=$word ;;
        esac
    done
    if [[ -z "$subcommand" && "$cur" != -* ]]; then
        COMPREPLY=($(compgen -W 'assess concentrations' -- "$cur"))
        return
    fi
    if [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W '--help --version --format --decimal-comma --delimiter
            --input --output --column --unit --particulate --interval --allow-missing
            --na --strict --bom' -- "$cur"))
    elif [[ -n "$subcommand" && ! "$cur" =~ ^[0-9.+-] ]]; then
        # The one FILE a subcommand reads; numbers are a reading's values.
        _filedir
    fi
} &&
    complete -F _halvent_cli halvent-cli
