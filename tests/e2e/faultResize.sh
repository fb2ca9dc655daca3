#!/usr/bin/env bash
# A terminal resized below 80x25 asks to be enlarged instead of drawing a cut screen; resized
# back, it shows the list as it was. Keys typed while it is too small act on nothing (Q and y
# do not quit unseen). The program goes on and quits normally.
source "$(dirname "$0")/faultCommon.bash"

mkdir -p "$work/c"
for n in ONE TWO THREE; do echo "$n" >"$work/c/$n.TXT"; done
start_quillmate "$work/c"
wait_for "Press a key"
keys Space
wait_for "PATH:C:\\"
wait_for "THREE.TXT"

for size in "79 25" "80 24" "40 10"; do
    read -r w h <<<"$size"
    tm resize-window -t fault -x "$w" -y "$h"
    wait_for "enlarge"
    wait_gone "THREE.TXT"
    keys q
    keys y
    tm resize-window -t fault -x 80 -y 25
    wait_for "THREE.TXT"
    wait_gone "enlarge"
    grep -q QUILLMATE-ENDED <<<"$(tm capture-pane -p -t fault)" && fail "keys typed unseen quit the program"
    grep -q "Quit Quillmate?" <<<"$(tm capture-pane -p -t fault)" && fail "a key typed unseen opened the quit dialog"
done

# The list still takes keys after the resizes: the quit dialog and its Yes.
keys Escape
wait_for "Quit Quillmate?"
keys y
wait_for "QUILLMATE-ENDED"
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status")"
check_terminal_restored
echo "ok"
