#!/usr/bin/env bash
# The directory under the list removed on the host, then a refresh: the scan cannot read it and
# says so in the program's words ("Drive Error", shown for five busy pauses of real time), the
# program goes on, and once the directory is back a refresh lists it again.
source "$(dirname "$0")/faultCommon.bash"

mkdir -p "$work/c/WORK"
echo "r" >"$work/c/ROOT.TXT"
echo "f" >"$work/c/WORK/FILE.TXT"
start_quillmate "$work/c/WORK" "$work/c"  # C:\WORK
wait_for "Press a key"
keys Space
wait_for "FILE.TXT"

rm -rf "$work/c/WORK"
keys C-r
wait_for "Drive Error" 5
wait_gone "Drive Error" 10
{ [ -e "$work/pid" ] && kill -0 "$(cat "$work/pid")" 2>/dev/null; } || fail "the program ended after the drive error"

mkdir -p "$work/c/WORK"
echo "b" >"$work/c/WORK/BACK.TXT"
keys C-r
wait_for "BACK.TXT"
[ "$(cat "$work/c/ROOT.TXT")" = r ] || fail "ROOT.TXT changed"

keys Escape
wait_for "Quit Quillmate?"
keys y
wait_for "QUILLMATE-ENDED"
check_terminal_restored
echo "ok"
