#!/usr/bin/env bash
# A newcomer views a text file: V and V open it from the list, PgDn, End, Down at the end,
# Home and PgUp page through it, and Esc brings the list back as it was; then the same by
# clicks on the bar's fields, and the right button leaves.
source "$(dirname "$0")/common.bash" "$1"

for i in $(seq -w 1 100); do echo "Line $i of the notes"; done > "$QM_DRIVE/NOTES.TXT"
qm_shell
qm_start
qm_past_title 'NOTES\.TXT'
list=$(screen)

qm_tmux send-keys -t qm v
wait_for 'iew file' 3 || fail "v did not open the View menu"
qm_tmux send-keys -t qm v
wait_for '^Line 001 of the notes' 3 || fail "the viewer did not show the file"
row 23 | grep -q '^Line 024 of the notes' || fail "the first page is not 24 lines"
row 24 | grep -Fq '[~Esc~~]' || fail "no viewer bar"
row 24 | grep -q ' 25 *$' || fail "the line counter does not show 25"

press NPage '^Line 025 of the notes' || fail "PgDn did not show the second page"
screen | grep -q 'Line 001' && fail "PgDn left the first page on the screen"
press End '^Line 100 of the notes' || fail "End did not show the last line"
row 0 | grep -q '^Line 077 of the notes' || fail "End does not show the last 24 lines"
press Down 'END of FILE:' || fail "Down at the end gave no end notice"
press Home '^Line 001 of the notes' || fail "Home did not go back to the top"
press NPage '^Line 025 of the notes' || fail "PgDn after Home"
press PPage '^Line 001 of the notes' || fail "PgUp did not go back to the first page"

qm_tmux send-keys -t qm Escape
wait_for 'NOTES\.TXT' 3 || fail "Esc did not leave the viewer"
[ "$(screen)" = "$list" ] || fail "the list did not come back as it was"

# The bar's fields by mouse: a tap on [↓] scrolls one line, one on [Page·Dn] a page, one on
# [Home] goes back; the right button leaves.
qm_tmux send-keys -t qm v
wait_for 'iew file' 3 || fail "v did not open the View menu again"
qm_tmux send-keys -t qm v
wait_for '^Line 001 of the notes' 3 || fail "the viewer did not show the file again"
click 37 24 0 0
wait_for '^Line 025 of the notes' 3 || fail "a click on the down field did not scroll"
row 0 | grep -q '^Line 002 of the notes' || fail "a click on the down field did not scroll one line"
row 24 | grep -q ' 26 *$' || fail "the counter does not show 26 after one line down"
click 45 24 0 0
wait_for '^Line 026 of the notes' 3 || fail "a click on the PgDn field did not page down"
click 58 24 0 0
wait_for '^Line 001 of the notes' 3 || fail "a click on the Home field did not go to the top"
click 40 24 2
wait_for 'NOTES\.TXT' 3 || fail "the right button did not leave the viewer"
[ "$(screen)" = "$list" ] || fail "the list did not come back as it was after the right button"

qm_quit
check_restored
echo "ok"
