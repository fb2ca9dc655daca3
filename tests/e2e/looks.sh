#!/usr/bin/env bash
# The two other looks: exact CGA colours as 24-bit values when COLORTERM says the terminal has
# them, and the monochrome display's underline, intense and reverse video with --mono.
source "$(dirname "$0")/common.bash" "$1"

mkdir "$QM_DRIVE/ADIR"  # under the cursor: the information line shows DIRECTORY in reverse
echo text > "$QM_DRIVE/B.TXT"
qm_shell
qm_tmux send-keys -t qm -l 'export COLORTERM=truecolor'
qm_tmux send-keys -t qm Enter
qm_start --no-mouse
wait_for 'Press a key' 5 || fail "no title screen"
colours=$(screen_colours)
# Title cells: bright white on blue, blue on cyan, in the CGA palette's exact values.
grep -q $'\e\\[38;2;255;255;255m\e\\[48;2;0;0;170m' <<<"$colours" ||
  grep -q $'\e\\[38;2;255;255;255;48;2;0;0;170m' <<<"$colours" || fail "no 24-bit white on blue"
grep -q '48;2;0;170;170m' <<<"$colours" || fail "no 24-bit cyan background"
grep -Eq $'\e\\[(3[0-7]|4[0-7]|9[0-7])m' <<<"$colours" && fail "16-colour codes with COLORTERM=truecolor"
kill -TERM "$(qm_pid)"
wait_for '^QM_EXIT=143$' 5 || fail "the program did not end on SIGTERM"

qm_tmux send-keys -t qm -l 'unset COLORTERM; clear'
qm_tmux send-keys -t qm Enter
wait_gone 'QM_EXIT' 3 || fail "the screen was not cleared"
qm_start --no-mouse --mono
wait_for 'Press a key' 5 || fail "no title screen with --mono"
qm_tmux send-keys -t qm Space
wait_for 'Pmode: I ' 5 || fail "no list with --mono"
colours=$(screen_colours)
grep -q $'\e\\[4m' <<<"$colours" || fail "nothing underlined on the monochrome display"
grep -Eq $'\e\\[(47|30;47)m' <<<"$colours" || fail "no reverse video on the monochrome display"
grep -Eq $'\e\\[97m' <<<"$colours" || fail "nothing intense on the monochrome display"
grep -Eq $'\e\\[(3[1-6]|4[1-6]|9[1-6])m' <<<"$colours" && fail "colours on the monochrome display"
qm_quit
[ -f "$QM_DRIVE/quil5.mon" ] || fail "no monochrome data file quil5.mon in the start directory"
[ -f "$QM_DRIVE/quil5.dat" ] && fail "the colour data file written by a monochrome run"
check_restored
echo "ok"
