#!/usr/bin/env bash
# Keys typed into the terminal reach the program as the PC keys it reacts to: function keys,
# Alt+letter (ESC prefix), Ctrl+letter, the paging and cursor keys of the list, the keypad's
# digits as the cursor keys (the list switches Num Lock off), and a paste of 1,000 characters
# into the Dir prompt, which takes the first 70.
source "$(dirname "$0")/common.bash" "$1"

for i in $(seq -w 1 150); do echo "file $i" > "$QM_DRIVE/F$i.TXT"; done
qm_shell
qm_start --no-mouse
qm_past_title 'Pmode: I '

# F2 and F3 pick print modes II and III, F1 mode I again.
qm_tmux send-keys -t qm F2
wait_for 'Pmode: II ' 3 || fail "F2 not taken"
qm_tmux send-keys -t qm F3
wait_for 'Pmode: III' 3 || fail "F3 not taken"
qm_tmux send-keys -t qm F1
wait_for 'Pmode: I ' 3 || fail "F1 not taken"

# Alt+B switches to the user's box characters and back.
qm_tmux send-keys -t qm M-b
wait_for 'User Defined Box Graphics' 3 || fail "Alt+B not taken"
qm_tmux send-keys -t qm M-b
wait_for 'IBM Box Graphics' 3 || fail "Alt+B (again) not taken"

# Alt+I hides the information line, Alt+I shows it again.
before=$(row 1)
qm_tmux send-keys -t qm M-i
changed_from "$before" row 1 || fail "Alt+I did not hide the information line"
row 1 | grep -q '[[:alnum:]]' && fail "Alt+I left text on the information line"
before=$(row 1)
qm_tmux send-keys -t qm M-i
changed_from "$before" row 1 || fail "Alt+I did not bring the information line back"

# Ctrl+N and Ctrl+F flip the line-number and filter indicators on row 24.
status() { screen_colours | sed -n 25p; }
before=$(status)
qm_tmux send-keys -t qm C-n
changed_from "$before" status || fail "Ctrl+N did not change the indicators"
before=$(status)
qm_tmux send-keys -t qm C-f
changed_from "$before" status || fail "Ctrl+F did not change the indicators"

# Paging and cursor keys.
screen | grep -q 'F001' || fail "the list does not show the drive's files"
before=$(screen_colours)
qm_tmux send-keys -t qm End
changed_from "$before" screen_colours || fail "End did not move the list cursor"
before=$(screen_colours)
qm_tmux send-keys -t qm Home
changed_from "$before" screen_colours || fail "Home did not move the list cursor"
# Keypad 6 and 4 (application keypad mode): Right and Left with Num Lock off.
before=$(screen_colours)
qm_tmux send-keys -t qm KP6
changed_from "$before" screen_colours || fail "keypad 6 did not move the list cursor"
qm_tmux send-keys -t qm KP4
for ((n = 0; n < 60; n++)); do [ "$(screen_colours)" = "$before" ] && break; sleep 0.05; done
[ "$(screen_colours)" = "$before" ] || fail "keypad 4 did not bring the cursor back to the first file"
qm_tmux send-keys -t qm PgDn
wait_for 'F150' 3 || fail "PgDn did not show the next page"
screen | grep -q 'F001' && fail "PgDn left the first page on the screen"

# A paste into the Dir prompt (on a file, D and D ask for a path): the first 70 characters of
# 1,000, none lost to the keyboard buffer's fifteen.
qm_tmux send-keys -t qm d
wait_for 'Enter|Dir' 3
qm_tmux send-keys -t qm d
wait_for 'Enter new path:' 3 || fail "no path prompt"
text=$(for ((i = 0; i < 40; i++)); do printf 'abcdefghijklmnopqrstuvwxy'; done)
[ ${#text} = 1000 ] || fail "the paste is not 1000 characters"
qm_tmux set-buffer -b qmpaste "$text"
qm_tmux paste-buffer -p -d -b qmpaste -t qm
want=${text:0:70}
wait_for "$want" 5 || fail "the prompt did not take the paste's first 70 characters: $(row 22)"
sleep 0.3
row 22 | grep -Eq -- "$want([^a-y]|\$)" || fail "the prompt shows more than 70 characters: $(row 22)"
screen | grep -q 'Enter new path:' || fail "the paste left the prompt"
qm_tmux send-keys -t qm Escape
wait_gone 'Enter new path:' 3 || fail "Esc did not leave the prompt"

qm_quit
check_restored
echo "ok"
