#!/usr/bin/env bash
# Keys that reach the program in one burst (a paste the terminal does not mark, a tool typing
# for the user) are all taken by a prompt, in order, beyond the keyboard buffer's fifteen; on
# the list the same burst acts once, as any keys typed ahead do.
source "$(dirname "$0")/common.bash" "$1"

deep='ALPHA\BRAVO\CHARLIE\DELTA\ECHO\FOXTROT\GOLF'
mkdir -p "$QM_DRIVE/${deep//\\//}"
for f in ONE TWO THREE; do echo "$f" > "$QM_DRIVE/$f.TXT"; done
# 78 letters (the prompt holds 70), as many deletes, the path and Enter: 200 keys.
burst=$(printf 'x%.0s' $(seq 78))$(printf '\x7f%.0s' $(seq 78))$deep$'\r'
[ ${#burst} = 200 ] || fail "the burst is ${#burst} keys, not 200"
there=$(printf 'PATH:C:\\%s' "$deep" | sed 's/\\/\\\\/g')  # the path bar, as a regex

qm_shell
qm_start --no-mouse
qm_past_title 'Pmode: I '
before=$(screen_colours)
qm_tmux send-keys -t qm End  # the last name is a file: D and D then ask for a path
changed_from "$before" screen_colours || fail "End did not move the cursor"
qm_tmux send-keys -t qm d
wait_for 'Enter|Dir' 3
qm_tmux send-keys -t qm d
wait_for 'Enter new path:' 3 || fail "no path prompt"

send_bytes "$burst"
wait_for "$there" 5 || fail "the burst did not arrive whole: $(row 0)"
screen | grep -q 'Enter letter of Drive' && fail "keys of the burst acted on the list"

# On the list the first key (x: the Drive menu) acts, and the rest is dropped with it.
send_bytes "$burst"
wait_for 'Enter letter of Drive' 3 || fail "the burst's first key did not open the Drive menu"
qm_tmux send-keys -t qm Escape
wait_gone 'Enter letter of Drive' 3 || fail "Esc did not close the Drive menu"
# Alt-I hides the information line: a key typed after the burst, so whatever was left of the
# burst would have acted before it.
before=$(row 1)
qm_tmux send-keys -t qm M-i
changed_from "$before" row 1 || fail "Alt-I after the burst was not taken"
screen | grep -Eq 'Enter letter of Drive|Enter new path:' && fail "more of the burst acted: a menu opened again"
row 0 | grep -Eq "$there" || fail "the list left the directory: $(row 0)"

qm_quit
check_restored
echo "ok"
