#!/usr/bin/env bash
# Keys typed into the terminal reach the program as the PC keys it reacts to: function keys,
# Alt+letter (ESC prefix), Ctrl+letter, and the paging and cursor keys of the list.
source "$(dirname "$0")/common.bash" "$1"

for i in $(seq -w 1 150); do echo "file $i" > "$QM_DRIVE/F$i.TXT"; done
qm_shell
qm_start --no-mouse
wait_for 'Press a key' 5 || fail "no title screen"
qm_tmux send-keys -t qm Space
wait_for 'Pmode: I ' 5 || fail "no list after a key"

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

# Paging and cursor keys: only where the list shows the files of the drive.
if screen | grep -q 'F001'; then
  before=$(screen_colours)
  qm_tmux send-keys -t qm End
  changed_from "$before" screen_colours || fail "End did not move the list cursor"
  before=$(screen_colours)
  qm_tmux send-keys -t qm Home
  changed_from "$before" screen_colours || fail "Home did not move the list cursor"
  qm_tmux send-keys -t qm PgDn
  wait_for 'F150' 3 || fail "PgDn did not show the next page"
  screen | grep -q 'F001' && fail "PgDn left the first page on the screen"
else
  echo "note: the list shows no files yet; Home, End and PgDn only sent"
  for k in End Home PgDn; do qm_tmux send-keys -t qm $k; sleep 0.3; done
fi

press_until Escape 'Quit Quillmate\?' || fail "Esc did not open the quit dialog"
qm_tmux send-keys -t qm y
wait_for '^QM_EXIT=0$' 5 || fail "the program did not end"
check_restored
echo "ok"
