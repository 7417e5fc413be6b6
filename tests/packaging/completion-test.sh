#!/usr/bin/env bash
# Completes kalotrix-log command lines as bash would and compares the offers.
set -uo pipefail
completion=$1
if [ ! -f /usr/share/bash-completion/bash_completion ]; then
    echo "bash-completion is not installed"
    [ -n "${CI:-}" ] && exit 1
    exit 77
fi
source /usr/share/bash-completion/bash_completion
source "$completion"
failed=0
offers() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _kalotrix_log
    echo "${COMPREPLY[*]}"
}
expect() {
    local want=$1
    shift
    local got
    got=$(offers "$@")
    if [ "$got" != "$want" ]; then
        echo "completing '$*': got '$got', want '$want'"
        failed=1
    fi
}
expect "table" kalotrix-log ta
expect "check csv chart" kalotrix-log c
expect "chart" kalotrix-log cha
expect "merge" kalotrix-log me
expect "Mo Di Mi Do Fr Sa So" kalotrix-log stats kalotrix.2026 --weekday ""
expect "Fr" kalotrix-log stats kalotrix.2026 --weekday F
expect "--without-break --with-break" kalotrix-log stats kalotrix.2026 --wi
expect "0 1 2 3" kalotrix-log table kalotrix.2026 --range ""
expect "--separator" kalotrix-log csv kalotrix.2026 --sep
expect "balance" kalotrix-log ba
expect "--legal-break" kalotrix-log stats kalotrix.2026 --le
expect "--from" kalotrix-log balance kalotrix.2026 --fr
expect "" kalotrix-log balance kalotrix.2026 --from ""
expect "holidays" kalotrix-log ho
expect "BW BY BE BB" kalotrix-log holidays 2026 --state B
expect "--with-municipal" kalotrix-log holidays 2026 --w
expect "add" kalotrix-log absence a
expect "gleittag" kalotrix-log absence add 24.12.2026 --kind g
expect "--calendar" kalotrix-log balance kalotrix.2026 --cal
exit $failed
