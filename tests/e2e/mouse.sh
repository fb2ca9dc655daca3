#!/usr/bin/env bash
# Mouse reports reach the mouse driver: motion moves the software pointer (SGR any-motion
# report), a click on the bar's Quit item opens the quit dialog (SGR press and release), a
# click on its No closes it (the older X10 form). Mouse reporting is off again after the end.
source "$(dirname "$0")/common.bash" "$1"

x10() {  # x10 BUTTON COL ROW (1-based cells)
  printf '\e[M%b%b%b' "\\x$(printf %x $((32 + $1)))" "\\x$(printf %x $((32 + $2)))" \
    "\\x$(printf %x $((32 + $3)))"
}

qm_shell
qm_start
qm_past_title 'Pmode: I '
[ "$(pane_flag mouse_any_flag)" = 1 ] || fail "mouse reports with motion not switched on"
[ "$(pane_flag mouse_sgr_flag)" = 1 ] || fail "SGR mouse reports not switched on"

# Motion without a button (code 35) to row 12, column 40: the pointer's cell changes colour.
row12() { screen_colours | sed -n 13p; }
before=$(row12)
send_bytes $'\e[<35;41;13M'
changed_from "$before" row12 || fail "the pointer did not follow the mouse"

# "Quit QM" on the menu bar, row 3.
send_bytes $'\e[<0;73;4M'
sleep 0.1
send_bytes $'\e[<0;73;4m'
wait_for 'Quit Quillmate\?' 5 || fail "a click on Quit QM did not open the quit dialog"

# "[N]o" in the dialog, in the X10 form: press (0), release (3).
no_row=$(($(screen | grep -n '\[N\]o' | cut -d: -f1) ))
no_col=$(($(screen | sed -n "${no_row}p" | sed 's/\[N\]o.*//' | wc -m) + 1))
send_bytes "$(x10 0 "$no_col" "$no_row")"
sleep 0.1
send_bytes "$(x10 3 "$no_col" "$no_row")"
wait_gone 'Quit Quillmate' 3 || fail "a click on No did not close the quit dialog"

qm_quit
check_restored
[ "$(pane_flag mouse_sgr_flag)" = 0 ] || fail "SGR mouse reports still on"
echo "ok"
