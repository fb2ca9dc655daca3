#!/usr/bin/env bash
# Ending signals from outside (SIGTERM, SIGINT, SIGHUP, SIGUSR1 ... every one that can be
# caught) end the program with 128 + the signal, a crash (SIGSEGV) kills it as it would, and
# either way the terminal comes back in its normal state. SIGPIPE and SIGXFSZ end nothing.
# Ctrl-C typed at the keyboard is a key and ends nothing. Mouse reporting, switched on here, is
# switched off again. SIGTSTP gives the terminal back until the program continues. Started in
# the background (under timeout), it stops, and the timeout's SIGTERM still ends it.
source "$(dirname "$0")/common.bash" "$1"

qm_shell
for sig in TERM INT HUP USR1 USR2 ALRM XCPU VTALRM PROF SEGV; do
  rm -f "$QM_TMP/pid"
  qm_start
  wait_for 'Press a key' 5 || fail "no title screen"
  [ "$(pane_flag mouse_any_flag)" = 1 ] || fail "mouse reports with motion not switched on"
  if [ $sig = TERM ]; then
    kill -PIPE "$(qm_pid)"
    kill -XFSZ "$(qm_pid)"
    qm_tmux send-keys -t qm C-c
    qm_tmux send-keys -t qm C-z
    qm_tmux send-keys -t qm C-s
    sleep 0.5
    screen | grep -q 'QM_EXIT' && fail "SIGPIPE, SIGXFSZ or a typed Ctrl-C, Ctrl-Z or Ctrl-S ended the program"
    [ "$(pane_flag alternate_on)" = 1 ] || fail "a typed control key left the program's screen"
  fi
  pid=$(qm_pid)
  [ -n "$pid" ] || fail "no process id"
  kill -$sig "$pid"
  code=$((128 + $(kill -l $sig)))
  wait_for "^QM_EXIT=$code\$" 5 || fail "SIG$sig did not end the program with $code"
  check_restored
  # A clean screen, so the next round's checks do not match this round's lines.
  qm_tmux send-keys -t qm -l 'clear'
  qm_tmux send-keys -t qm Enter
  for ((n = 0; n < 60; n++)); do screen | grep -q 'STTY' || break; sleep 0.05; done
  qm_tmux clear-history -t qm
done
# Stopped from outside, the shell gets a normal terminal; continued with fg, the program draws
# its screen again and goes on.
rm -f "$QM_TMP/pid"
qm_start --no-mouse
wait_for 'Press a key' 5 || fail "no title screen"
kill -TSTP "$(qm_pid)"
wait_for 'Stopped' 5 || fail "SIGTSTP did not stop the program"
check_restored
qm_tmux send-keys -t qm -l 'clear; fg'
qm_tmux send-keys -t qm Enter
wait_for 'Press a key' 5 || fail "the screen was not drawn again after fg"
[ "$(pane_flag alternate_on)" = 1 ] || fail "not back on the alternate screen after fg"
qm_tmux send-keys -t qm Space
wait_for 'Pmode: I ' 5 || fail "no keys after fg"
press Escape 'Quit Quillmate\?' || fail "Esc did not open the quit dialog"
qm_tmux send-keys -t qm y
for ((n = 0; n < 100; n++)); do kill -0 "$(qm_pid)" 2>/dev/null || break; sleep 0.05; done
kill -0 "$(qm_pid)" 2>/dev/null && fail "the program did not end after fg"
check_restored
# Under timeout the program runs in a process group of its own, in the background: it stops as
# it reaches for the terminal, and the timeout's SIGTERM (and SIGCONT) still end it.
qm_tmux send-keys -t qm -l "clear; timeout 1 $QM_BIN --drive C=$QM_DRIVE; echo QM_EXIT=\$?"
qm_tmux send-keys -t qm Enter
wait_for '^QM_EXIT=124$' 10 || fail "the program stopped in the background did not end on SIGTERM"
check_restored
echo "ok"
