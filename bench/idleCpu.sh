#!/usr/bin/env bash
# CPU used by Quillmate while it waits at the file list: the built binary in a private tmux
# server at 80x25 on a temporary drive, 10 seconds untouched, utime + stime from /proc.
#   bench/idleCpu.sh path/to/quillmate
# Prints one line: "idle CPU over 10 s: X% of a core (goal < 1%)".
set -u
bin=${1:?usage: $0 path/to/quillmate}
case $bin in /*) ;; *) bin=$PWD/$bin ;; esac
seconds=10
if ! command -v tmux >/dev/null 2>&1; then
  echo "idle CPU over $seconds s: not measured (tmux is not installed)"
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
wait_for() {
  for ((i = 0; i < 100; i++)); do
    tmux -L "$sock" capture-pane -p -t idle 2>/dev/null | grep -q -- "$1" && return 0
    sleep 0.05
  done
  return 1
}
wait_for 'Press a key' || { echo "idle CPU over $seconds s: not measured (no title screen)"; exit 1; }
tmux -L "$sock" send-keys -t idle Space
wait_for 'PATH:' || { echo "idle CPU over $seconds s: not measured (no file list)"; exit 1; }
sleep 0.5
pid=$(cat "$tmp/pid")

ticks() {  # utime + stime of the process, in clock ticks (fields 14 and 15 of /proc/PID/stat)
  sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}'
}
hz=$(getconf CLK_TCK)
start=$(ticks)
t0=$(date +%s.%N)
sleep "$seconds"
end=$(ticks)
t1=$(date +%s.%N)
awk -v t="$((end - start))" -v hz="$hz" -v a="$t0" -v b="$t1" -v s="$seconds" \
  'BEGIN { printf "idle CPU over %d s: %.2f%% of a core (goal < 1%%)\n", s, 100 * t / hz / (b - a) }'
