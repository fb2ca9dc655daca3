#!/usr/bin/env bash
# What Quillmate costs while it waits for a key: the built binary in a private tmux server at
# 80x25 on a temporary drive, 10 seconds untouched at the title screen, at the file list, with
# a menu open, in the viewer, on the default settings screen and in the quit dialog. CPU time from /proc/PID/task/*/schedstat (nanoseconds, every thread) and
# wake-ups from the context switches of every thread (/proc/PID/task/*/status).
#   bench/idleCpu.sh path/to/quillmate
# Prints one line per screen:
#   "waiting at SCREEN over 10 s: W wake-ups a second, C% of a core"
set -u
bin=${1:?usage: $0 path/to/quillmate}
case $bin in /*) ;; *) bin=$PWD/$bin ;; esac
seconds=${QM_IDLE_SECONDS:-10}
if ! command -v tmux >/dev/null 2>&1; then
  echo "waiting: not measured (tmux is not installed)"
  exit 0
fi
sock=qmidle$$
tmp=$(mktemp -d)
mkdir -p "$tmp/drive" "$tmp/home"
for i in $(seq -w 1 40); do echo "line $i" > "$tmp/drive/FILE$i.TXT"; done
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null
  sleep 0.2
  rm -rf "$tmp"
}
trap cleanup EXIT

tmux -L "$sock" -f /dev/null new-session -d -s idle -x 80 -y 25 -c "$tmp/drive" \
  "env HOME=$tmp/home sh -c 'echo \$\$ > $tmp/pid; exec \"\$0\" --drive C=$tmp/drive' $bin"
pane() { tmux -L "$sock" capture-pane -p -t idle 2>/dev/null; }
wait_for() {
  for ((i = 0; i < 100; i++)); do
    pane | grep -q -- "$1" && return 0
    sleep 0.05
  done
  return 1
}
changed_from() {
  for ((i = 0; i < 100; i++)); do
    [ "$(pane)" != "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# CPU nanoseconds and context switches of every thread of the process.
cpu_ns() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
switches() {
  cat /proc/"$pid"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { s += $2 } END { print s + 0 }'
}
measure() {  # measure NAME: the process untouched for $seconds seconds
  sleep 0.5  # the last drawing done
  local c0 w0 t0 c1 w1 t1
  c0=$(cpu_ns) w0=$(switches) t0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(cpu_ns) w1=$(switches) t1=$(date +%s.%N)
  awk -v c="$((c1 - c0))" -v w="$((w1 - w0))" -v a="$t0" -v b="$t1" -v s="$seconds" -v n="$1" \
    'BEGIN { printf "waiting at %s over %d s: %.2f wake-ups a second, %.4f%% of a core\n", n, s, w / (b - a), 100 * c / 1e9 / (b - a) }'
}

wait_for 'Press a key' || { echo "waiting: not measured (no title screen)"; exit 1; }
pid=$(cat "$tmp/pid")
[ -r "/proc/$pid/task" ] || { echo "waiting: not measured (no /proc)"; exit 1; }
measure "the title screen"
tmux -L "$sock" send-keys -t idle Space
wait_for 'PATH:' || { echo "waiting: not measured (no file list)"; exit 1; }
measure "the file list"
before=$(pane)
tmux -L "$sock" send-keys -t idle v  # the View menu
changed_from "$before" || { echo "waiting: not measured (no menu)"; exit 1; }
measure "a menu"
tmux -L "$sock" send-keys -t idle v  # its View item: the first file
wait_for 'END of FILE\|Page.Dn' || { echo "waiting: not measured (no viewer)"; exit 1; }
measure "the viewer"
tmux -L "$sock" send-keys -t idle Escape
wait_for 'PATH:' || { echo "waiting: not measured (no file list after the viewer)"; exit 1; }
before=$(pane)
tmux -L "$sock" send-keys -t idle s  # the Set menu
changed_from "$before" || { echo "waiting: not measured (no Set menu)"; exit 1; }
tmux -L "$sock" send-keys -t idle s  # its Settings item
wait_for 'DEFAULT SETTINGS' || { echo "waiting: not measured (no settings screen)"; exit 1; }
measure "the settings screen"
tmux -L "$sock" send-keys -t idle Escape  # the settings screen closes, the Set menu stays
sleep 0.2
tmux -L "$sock" send-keys -t idle Escape
sleep 0.2
tmux -L "$sock" send-keys -t idle q  # the quit dialog
wait_for 'Quit Quillmate' || { echo "waiting: not measured (no quit dialog)"; exit 1; }
measure "the quit dialog"
