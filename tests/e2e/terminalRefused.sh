#!/usr/bin/env bash
# A terminal that cannot place the cursor is refused before anything is sent to it: one line
# on the terminal, exit status 1, and the screen, its modes and the line discipline as they were.
source "$(dirname "$0")/common.bash" "$1"

mkdir "$QM_TMP/bin" && ln -s "$QM_BIN" "$QM_TMP/bin/quillmate"
qm_shell
for term in dumb unset; do
  qm_tmux send-keys -t qm -l "clear; stty -g > ../before; echo marker-$term"
  qm_tmux send-keys -t qm Enter
  wait_for "^marker-$term\$" 5 || fail "no marker line"
  case $term in
    dumb) run="TERM=dumb ../bin/quillmate"
          message="quillmate: TERM=dumb names a terminal that cannot place the cursor" ;;
    unset) run="env -u TERM ../bin/quillmate"
           message="quillmate: TERM is not set; set it to the terminal's type, such as xterm" ;;
  esac
  qm_tmux send-keys -t qm -l "$run; echo QM_EXIT=\$?"
  qm_tmux send-keys -t qm Enter
  wait_for '^QM_EXIT=' 5 || fail "TERM=$term: the program did not end"
  # Nothing cleared or drawn: the marker, the command, the message alone on its line, the status.
  [ "$(row 0)" = "marker-$term" ] || fail "TERM=$term: the screen was cleared"
  [ "$(row 1)" = "qm\$ $run; echo QM_EXIT=\$?" ] || fail "TERM=$term: the command line changed"
  [ "$(row 2)" = "$message" ] || fail "TERM=$term: not the message: $(row 2)"
  [ "$(row 3)" = "QM_EXIT=1" ] || fail "TERM=$term: exit status is not 1, or more was printed"
  qm_tmux send-keys -t qm -l "stty -g > ../after"
  qm_tmux send-keys -t qm Enter
  for ((i = 0; i < 40; i++)); do [ -s "$QM_TMP/after" ] && break; sleep 0.05; done
  cmp -s "$QM_TMP/before" "$QM_TMP/after" || fail "TERM=$term: the terminal modes changed"
  rm -f "$QM_TMP/after"
  check_restored
done
echo "ok"
