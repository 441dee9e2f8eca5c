# bash completion for lightctl: its commands, their options, and the lights'
# names as `lightctl list` shows them, listed by the lightctl being completed.

# Prints the names of the lights that the lightctl at $1 lists, one a line;
# nothing when the listing fails, whose messages stay off the terminal. The
# table's columns have fixed widths, ID 10, CAPABILITIES 19 and ZONES at least
# 5, each followed by two spaces: a name is what follows, its own leading and
# trailing spaces kept.
_lightctl_light_names() {
    local line rest zones
    "$1" list 2>/dev/null | {
        read -r _ || return 0 # the heading
        while IFS= read -r line; do
            rest=${line:33}
            zones=${rest%% *}
            printf '%s\n' "${rest:$((${#zones} > 5 ? ${#zones} : 5)) + 2}"
        done
    }
}

_lightctl() {
    # The words are taken from the line itself: bash splits COMP_WORDS at
    # colons too, which LED names are full of.
    local line=${COMP_LINE:0:COMP_POINT}
    local -a words candidates=()
    read -ra words <<<"$line"
    if [[ -z $line || $line == *[[:space:]] ]]; then
        words+=("")
    fi
    local count=${#words[@]}
    local cur=${words[count - 1]} command=${words[1]-}
    local program=${words[0]/#\~/$HOME}

    COMPREPLY=()
    if ((count == 2)); then
        candidates=(list on multi off --version)
    elif [[ $count -eq 3 && $command == @(on|multi|off) || ${words[count - 2]} == -- ]]; then
        mapfile -t candidates < <(_lightctl_light_names "$program")
    elif [[ $count -eq 3 && $command == list ]]; then
        candidates=(--json)
    elif [[ $command == multi ]] ||
        [[ ${words[count - 2]} == @(--color|--blink|--breathe) ||
            ${words[count - 3]} == @(--blink|--breathe) ]]; then
        return 0 # a colour or a time is typed, not completed
    elif [[ $command == on ]]; then
        candidates=(--color --blink --breathe)
    fi

    # bash replaces only the part of the word after its last colon.
    local prefix=""
    if [[ $cur == *:* && $COMP_WORDBREAKS == *:* ]]; then
        prefix=${cur%"${cur##*:}"}
    fi
    local candidate quoted
    for candidate in "${candidates[@]}" --help; do
        if [[ $candidate == "$cur"* ]]; then
            printf -v quoted '%q' "$candidate"
            COMPREPLY+=("${quoted#"$prefix"}")
        fi
    done
}
complete -F _lightctl lightctl
