#!/usr/bin/env bash
# A run with C: as the whole host and no AUTOEXEC.BAT in its root keeps its settings in the
# user's configuration directory (created), writes nothing into the working directory, and
# starts in the working directory's DOS path, aliases included.
source "$(dirname "$0")/common.bash" "$1"

if host_has_autoexec; then
  echo "skipped: this host has its own /AUTOEXEC.BAT"
  exit "$QM_SKIP"
fi
work=$QM_DRIVE/"Long name"
mkdir -p "$work"
echo text > "$work/notes.txt"
qm_shell
qm_tmux send-keys -t qm -l "cd '$work'"
qm_tmux send-keys -t qm Enter
qm_run
wait_for 'Press a key' 5 || fail "no title screen"
qm_tmux send-keys -t qm Space
# shellcheck disable=SC1003  # a regex's escaped backslash, meant as written
wait_for 'PATH:C:\\' 5 || fail "no list after a key"
row 0 | grep -q 'LONGNA~1' || fail "the start directory is not the working directory's DOS path"
screen | grep -q 'NOTES.TXT' || fail "the working directory's file is not listed"
qm_quit

data=$QM_TMP/home/.config/quillmate/quil5.dat
[ -f "$data" ] || fail "no settings in ~/.config/quillmate"
[ "$(stat -c %s "$data")" = 198 ] || fail "the data file is not 198 bytes"
[ "$(ls -A "$work")" = notes.txt ] || fail "the run wrote into the working directory: $(ls -A "$work")"
check_restored
echo "ok"
