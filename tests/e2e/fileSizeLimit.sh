#!/usr/bin/env bash
# Under a file-size limit smaller than the data file the save at the exit cannot be written
# whole: the program still ends with the terminal restored, one line after the run says the
# settings were not saved and why, the exit status is 3, and the old data file stays as it
# was, with nothing left beside it.
source "$(dirname "$0")/common.bash" "$1"

if ! command -v prlimit >/dev/null 2>&1; then
  echo "skipped: prlimit is not installed"
  exit "$QM_SKIP"
fi
# The defaults with another normal colour (1Eh) and a mouse scroll speed of 50 (32h).
old=$QM_DRIVE/quil5.dat
{
  printf '\x1e\x1e\x31\x1f\x6e\x09\x00\x01\x00*.*'
  head -c 65 /dev/zero
  printf '\x07\x00\x00\x00\x00+++++|-++++#\x00\x00\x00'
  printf '\x1b\x40'; printf '\xff%.0s' {1..9}
  printf '\x1b\x43\x42'; printf '\xff%.0s' {1..9}
  printf '\x1b\x4e\x06'; printf '\xff%.0s' {1..9}
  printf '\x1b\x4f'; printf '\xff%.0s' {1..9}
  printf '\x1b\x50'; printf '\xff%.0s' {1..9}
  printf '\x1b\x0f'; printf '\xff%.0s' {1..9}
  printf '\x1b\x6e'; printf '\xff%.0s' {1..9}
  printf '\x1b\x40'; printf '\xff%.0s' {1..10}
  printf '\x42\x00\x01\x00\x00\x01\x00\x00\x32\x00'
} > "$old"
[ "$(stat -c %s "$old")" = 198 ] || fail "the fixture is not 198 bytes"
cp "$old" "$QM_TMP/before"

# A run that switches the sound off (Alt-S), so that the block differs from the file at the
# exit, and leaves with exit status `$2`; `$1` goes in front of the program.
run_and_quit() {
  qm_tmux send-keys -t qm -l "clear; $1 $QM_BIN --drive C=$QM_DRIVE; echo QM_EXIT=\$?"
  qm_tmux send-keys -t qm Enter
  qm_past_title 'Pmode: I '
  qm_tmux send-keys -t qm M-s
  press Escape 'Quit Quillmate\?' || fail "Esc did not open the quit dialog"
  qm_tmux send-keys -t qm y
  wait_for '^QM_EXIT=' 5 || fail "the program did not end"
  wait_for "^QM_EXIT=$2\$" 1 || fail "the program did not end with exit code $2 (killed by the limit?)"
}

qm_shell
run_and_quit "prlimit --fsize=100" 3
line="quillmate: the settings were not saved: $old could not be written whole: the disk is full, or the file would pass a size limit"
qm_tmux capture-pane -p -J -t qm | grep -qxF "$line" || fail "not the line: $line"
cmp -s "$old" "$QM_TMP/before" || fail "the data file changed: $(od -An -tx1 "$old" | head -3)"
[ "$(ls -A "$QM_DRIVE")" = quil5.dat ] || fail "files left beside the data file: $(ls -A "$QM_DRIVE")"
check_restored
# Without the limit the same run saves its change.
run_and_quit "" 0
[ "$(od -An -tx1 -j96 -N1 "$old" | tr -d ' ')" = 01 ] || fail "the run without a limit saved no change"
echo "ok"
