#!/usr/bin/env bash
# SIGTERM while a large file is being copied and while it is being moved: the program ends
# with 143, the source is never lost, and no file is left under the target's name that is
# not a whole copy, nor any half-written file beside it.
source "$(dirname "$0")/common.bash" "$1"

mkdir -p "$QM_DRIVE/OUT"
head -c $((256 << 20)) /dev/urandom > "$QM_DRIVE/BIG.BIN"
sum=$(md5sum < "$QM_DRIVE/BIG.BIN")
qm_shell

# whole PATH: the file is there and holds the original bytes.
whole() { [ -f "$1" ] && [ "$(md5sum < "$1")" = "$sum" ]; }

for op in c m; do
  qm_tmux send-keys -t qm -l 'clear'
  qm_tmux send-keys -t qm Enter
  qm_start
  qm_past_title 'BIG\.BIN'
  qm_tmux send-keys -t qm Right
  sleep 0.1
  qm_tmux send-keys -t qm Space
  sleep 0.2
  qm_tmux send-keys -t qm f
  wait_for '\[C\]opy' 3 || fail "no File menu"
  qm_tmux send-keys -t qm $op
  wait_for 'Enter path to (copy|move files) to:' 3 || fail "no path prompt"
  qm_tmux send-keys -t qm -l '\OUT'
  qm_tmux send-keys -t qm Enter
  # The signal as soon as the copy has begun: its file being written shows in OUT.
  caught=0
  for ((i = 0; i < 2000; i++)); do
    if [ -n "$(ls -A "$QM_DRIVE/OUT")" ]; then kill -TERM "$(qm_pid)"; caught=1; break; fi
    sleep 0.002
  done
  [ $caught = 1 ] || fail "$op: the copy never began"
  wait_for '^QM_EXIT=143$' 10 || fail "$op: the program did not end on SIGTERM"
  check_restored
  # Nothing but whole files: no half-written one beside the target.
  extra=$(find "$QM_DRIVE/OUT" -mindepth 1 -maxdepth 1 ! -name BIG.BIN -printf '%f\n')
  [ -z "$extra" ] || fail "$op: left beside the target: $extra"
  [ ! -e "$QM_DRIVE/OUT/BIG.BIN" ] || whole "$QM_DRIVE/OUT/BIG.BIN" || fail "$op: a target that is not whole"
  if [ $op = c ]; then
    whole "$QM_DRIVE/BIG.BIN" || fail "copy: the source changed"
    rm -f "$QM_DRIVE/OUT/BIG.BIN"
  else
    whole "$QM_DRIVE/BIG.BIN" || whole "$QM_DRIVE/OUT/BIG.BIN" || fail "move: no whole copy is left"
    [ -e "$QM_DRIVE/BIG.BIN" ] && [ -e "$QM_DRIVE/OUT/BIG.BIN" ] && ! whole "$QM_DRIVE/BIG.BIN" && fail "move: the source was damaged"
  fi
  qm_tmux send-keys -t qm -l 'echo QM_EXIT_SEEN'
  qm_tmux send-keys -t qm Enter
  wait_for '^QM_EXIT_SEEN$' 3 || fail "no shell after $op"
done
echo "ok"
