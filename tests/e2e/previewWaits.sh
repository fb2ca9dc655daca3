#!/usr/bin/env bash
# The page-count preview on files whose chunks change nothing on screen: the counts run to
# their end without a key, and the one key pressed after them closes the window, from the
# list and from the print menu.
source "$(dirname "$0")/common.bash" "$1"

qm_shell
: > "$QM_DRIVE/A.TXT"
qm_start --no-mouse
qm_past_title 'A\.TXT'

# use CONTENT-COMMAND: A.TXT gets the command's output and the list is read again.
use() {
  "$@" > "$QM_DRIVE/A.TXT"
  local size
  size=$(stat -c %s "$QM_DRIVE/A.TXT")
  qm_tmux send-keys -t qm C-r
  wait_for "FILE SIZE: *0*$size " 5 || fail "the list does not show A.TXT at $size bytes"
}
# counts PAGES: the preview is open with PAGES in each mode; then one key closes it.
counts() {
  local mode n
  wait_for 'In print mode' 5 || fail "Alt-P showed no preview"
  for mode in 1 2 3; do
    wait_for "$mode     .  *$1 page\\(s\\)\\." 5 || fail "mode $mode does not count $1 pages"
  done
  # The last count's last chunks change nothing on screen: wait until the program waits.
  wait_waiting || fail "the program does not wait after the counts"
  qm_tmux send-keys -t qm x
  for ((n = 0; n < 40; n++)); do screen | grep -q 'In print mode' || return 0; sleep 0.05; done
  fail "one key after the counts did not close the preview ($1 pages)"
}

# 46,001 bytes: a thousand lines of 46 bytes fill the first chunk, one byte is the second.
lines46() { for ((i = 0; i < 1000; i++)); do printf '%044d\r\n' "$i"; done; printf x; }
use lines46
qm_tmux send-keys -t qm M-p
counts 17

# 28 lines of 80 characters and CR LF, with the header off (H in the print menu).
lines80() { for ((i = 0; i < 28; i++)); do printf '%080d\r\n' "$i"; done; }
use lines80
qm_tmux send-keys -t qm p
wait_for '\[H\]eader toggle  +OFF|\[H\]eader toggle  +ON' 5 || fail "P did not open the print menu"
qm_tmux send-keys -t qm h
wait_for '\[H\]eader toggle  +OFF' 5 || fail "H did not switch the header off"
qm_tmux send-keys -t qm M-p
counts 1
screen | grep -q '\[H\]eader toggle' || fail "the print menu did not stay open after the preview"
qm_tmux send-keys -t qm Escape
wait_gone '\[H\]eader toggle' 2 || fail "Esc did not close the print menu"
sleep 0.1
qm_tmux send-keys -t qm M-p
counts 1

# 552,000 bytes the filter drops: every count stays at 1 from its first chunk to its twelfth.
ones() { head -c 552000 /dev/zero | tr '\0' '\001'; }
use ones
qm_tmux send-keys -t qm M-p
counts 1

qm_tmux send-keys -t qm Escape
wait_for 'Quit Quillmate\?' 5 || fail "Esc did not open the quit dialog"
qm_tmux send-keys -t qm y
wait_for 'QM_EXIT=0' 5 || fail "the program did not end"
