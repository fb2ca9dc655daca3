#!/usr/bin/env bash
# The title screen in its glyphs and colours, the list frame after a key, Esc then Y quits with
# exit code 0, and the terminal is back to normal afterwards.
source "$(dirname "$0")/common.bash" "$1"

qm_shell
qm_start --no-mouse
wait_for 'Press a key' 5 || fail "no title screen"
[ "$(pane_flag alternate_on)" = 1 ] || fail "not on the alternate screen"
[ "$(pane_flag cursor_flag)" = 0 ] || fail "hardware cursor shown on the title screen"
screen | grep -q '░░▓▓' || fail "code page 437 shades B0h/B2h not drawn as ░ and ▓"

# Colours in the 16-colour form: the PC's blue (1) is ANSI 4 and cyan (3) ANSI 6, so the
# title's white-on-blue and blue-on-cyan cells prove the red/blue order is swapped.
colours=$(screen_colours)
grep -Eq $'\e\\[(97;44|97m\e\\[44)m░' <<<"$colours" || fail "no bright white on blue"
grep -Eq $'\e\\[(34;46|34m\e\\[46)m▓' <<<"$colours" || fail "no blue on cyan"
grep -q $'\e\\[38;2' <<<"$colours" && fail "24-bit colours without COLORTERM"

qm_tmux send-keys -t qm Enter
# shellcheck disable=SC1003  # a regex's escaped backslash, meant as written
wait_for 'PATH:C:\\' 5 || fail "no list frame after a key"
row 0 | grep -q '^╔ QUILLMATE' || fail "frame not at the top-left"
row 24 | grep -q 'Pmode: I ' || fail "no status line on row 24"

press Escape 'Quit Quillmate\?' || fail "Esc did not open the quit dialog"
qm_tmux send-keys -t qm y
wait_for '^QM_EXIT=0$' 5 || fail "Y did not end the program with exit code 0"
screen | grep -q 'QUILLMATE' && fail "the program's screen stayed on the terminal"
check_restored
echo "ok"
