#!/usr/bin/env bash
# With the default drives the settings folder is always reachable: under a home directory far
# too deep for a DOS path the settings still land in ~/.config/quillmate, and where the folder
# cannot be made (~/.config is a file) one line after the run says so; neither run beeps or
# writes into the listed directory.
source "$(dirname "$0")/common.bash" "$1"

if host_has_autoexec; then
  echo "skipped: this host has its own /AUTOEXEC.BAT"
  exit "$QM_SKIP"
fi
deep=$QM_TMP/home
for i in 1 2 3 4 5 6 7 8; do deep+="/a rather long folder name $i"; done
blocked=$QM_TMP/blocked
mkdir -p "$deep" "$blocked" "$QM_TMP/tmp"
echo "in the way" > "$blocked/.config"
work=$QM_DRIVE/work
mkdir -p "$work"
echo text > "$work/notes.txt"

qm_shell
qm_tmux send-keys -t qm -l "cd '$work'; export TMPDIR='$QM_TMP/tmp'"
qm_tmux send-keys -t qm Enter

run_and_quit() {  # run_and_quit HOME
  qm_tmux send-keys -t qm -l "clear; export HOME='$1'"
  qm_tmux send-keys -t qm Enter
  qm_run
  wait_for 'Press a key' 5 || fail "no title screen"
  qm_tmux send-keys -t qm Space
  # shellcheck disable=SC1003  # a regex's escaped backslash, meant as written
  wait_for 'PATH:C:\\' 5 || fail "no list"
  qm_quit
  [ "$(pane_flag window_bell_flag)" = 0 ] || fail "HOME=$1: the run beeped"
  [ "$(ls -A "$work")" = notes.txt ] || fail "HOME=$1: the run wrote into the listed directory: $(ls -A "$work")"
}

run_and_quit "$deep"
[ "$(stat -c %s "$deep/.config/quillmate/quil5.dat" 2>/dev/null)" = 198 ] ||
  fail "no settings in the deep home's ~/.config/quillmate"
screen | grep -q 'settings' && fail "a notice although the folder was there"

run_and_quit "$blocked"
notice="quillmate: the settings folder $blocked/.config/quillmate cannot be made (Not a directory): changed settings were not kept"
[ "$(screen | tr -d '\n' | grep -o "quillmate: the settings folder" | wc -l)" = 1 ] ||
  fail "the notice is not said exactly once"
screen | tr -d '\n' | grep -qF "$notice" || fail "not the notice: $(screen)"
[ -z "$(ls -A "$QM_TMP/tmp")" ] || fail "the stand-in folder was left: $(ls -A "$QM_TMP/tmp")"
check_restored
echo "ok"
