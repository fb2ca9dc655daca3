#!/usr/bin/env bash
# A save that cannot be made is said: with a folder where the data file should be, and (as
# root) with the data file a link that another user planted in a shared folder, the program
# ends with one line saying why the settings were not saved and exit status 3, and nothing
# under the data file's name changes.
source "$(dirname "$0")/common.bash" "$1"

if host_has_autoexec; then
  echo "skipped: this host has its own /AUTOEXEC.BAT"
  exit 0
fi
home=$QM_TMP/home
folder=$home/.config/quillmate
mkdir -p "$folder/quil5.dat"

qm_shell
run_and_quit() {
  qm_tmux send-keys -t qm -l "clear; export HOME='$home'"
  qm_tmux send-keys -t qm Enter
  qm_run --no-mouse
  wait_for 'Press a key' 5 || fail "no title screen"
  qm_tmux send-keys -t qm Space
  # shellcheck disable=SC1003  # a regex's escaped backslash, meant as written
  wait_for 'PATH:C:\\' 5 || fail "no list"
  press Escape 'Quit Quillmate\?' || fail "Esc did not open the quit dialog"
  qm_tmux send-keys -t qm y
  wait_for '^QM_EXIT=' 5 || fail "the program did not end"
  wait_for '^QM_EXIT=3$' 1 || fail "the exit status is not 3"
}
said() {  # said REASON: the one line after the run
  local line="quillmate: the settings were not saved: $folder/quil5.dat $1"
  [ "$(qm_tmux capture-pane -p -J -t qm | grep -c '^quillmate: ')" = 1 ] || fail "not one line after the run"
  qm_tmux capture-pane -p -J -t qm | grep -qxF "$line" || fail "not the line: $line"
}

run_and_quit
said "is a folder"
{ [ -d "$folder/quil5.dat" ] && [ -z "$(ls -A "$folder/quil5.dat")" ]; } || fail "the folder changed"

if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
  rmdir "$folder/quil5.dat"
  chmod 1777 "$folder"
  echo "root's own" > "$QM_TMP/secret"
  ln -s "$QM_TMP/secret" "$folder/quil5.dat"
  chown -h nobody "$folder/quil5.dat"
  run_and_quit
  said "is a link that another user made in a folder that others may write"
  [ "$(cat "$QM_TMP/secret")" = "root's own" ] || fail "written through the planted link"
fi
echo "ok"
