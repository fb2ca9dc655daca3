# Shared by the end-to-end scripts: the built binary in a shell in a private tmux server at
# 80x25, with a temporary directory as drive C: and the working directory.
#   source "$(dirname "$0")/common.bash" "$1"
# Without tmux each script fails: the tests need it (scripts/setup.sh test installs it). A
# script that cannot run here ends with `exit "$QM_SKIP"`, which ctest reports as skipped.

set -u
# shellcheck disable=SC2034  # read by the scripts that source this file
QM_SKIP=77  # SKIP_RETURN_CODE of the e2e tests (tests/CMakeLists.txt)
QM_BIN=${1:?usage: $0 path/to/quillmate}
if ! command -v tmux >/dev/null 2>&1; then
  echo "FAIL: tmux is not installed (scripts/setup.sh test installs it)"
  exit 1
fi
case $QM_BIN in /*) ;; *) QM_BIN=$PWD/$QM_BIN ;; esac

QM_SOCK=qm$$
QM_TMP=$(mktemp -d)
QM_DRIVE=$QM_TMP/drive
mkdir -p "$QM_DRIVE"
qm_cleanup() {
  local pid
  pid=$(cat "$QM_TMP/pid" 2>/dev/null)
  tmux -L "$QM_SOCK" kill-server 2>/dev/null
  # A program left running (a failed test) ends on the hang-up; let it finish first.
  if [ -n "$pid" ]; then
    for ((i = 0; i < 40; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$pid" 2>/dev/null
  fi
  rm -rf "$QM_TMP"
}
trap qm_cleanup EXIT

qm_tmux() { tmux -L "$QM_SOCK" "$@"; }

fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  qm_tmux capture-pane -p -t qm 2>/dev/null
  exit 1
}

# A plain shell in an 80x25 window; its prompt is "qm$ ".
qm_shell() {
  qm_tmux -f /dev/null new-session -d -s qm -x 80 -y 25 -c "$QM_DRIVE" \
    "env -u COLORTERM HOME=$QM_TMP/home HISTFILE=/dev/null PS1='qm\$ ' bash --norc --noprofile -i" ||
    fail "tmux did not start"
  qm_tmux set-option -t qm status off >/dev/null
  mkdir -p "$QM_TMP/home"
  wait_for 'qm\$' 5 || fail "no shell prompt"
}

# Starts Quillmate from the shell with extra options; its PID lands in $QM_TMP/pid and the
# shell prints "QM_EXIT=<code>" when it ends.
qm_start() { qm_run --drive "C=$QM_DRIVE" "$@"; }
# The same with only the options given (C: is then the whole host).
qm_run() {
  qm_tmux send-keys -t qm -l \
    "sh -c 'echo \$\$ > $QM_TMP/pid; exec \"\$0\" \"\$@\"' $QM_BIN $*; echo QM_EXIT=\$?"
  qm_tmux send-keys -t qm Enter
}

# True when the host's root holds an AUTOEXEC.BAT in any case: a run with C: as the whole host
# reads it.
host_has_autoexec() { [ -n "$(find / -maxdepth 1 -iname autoexec.bat -print -quit 2>/dev/null)" ]; }
qm_pid() { cat "$QM_TMP/pid" 2>/dev/null; }
# The running program's PID: the one qm_start noted, else the program among the pane's
# descendants (a run started another way, such as through ./dev run).
qm_program_pid() {
  local pid queue
  pid=$(qm_pid)
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then echo "$pid"; return; fi
  queue=$(qm_tmux display-message -p -t qm '#{pane_pid}' 2>/dev/null)
  while [ -n "$queue" ]; do
    # shellcheck disable=SC2086  # the queue is split into its PIDs on purpose
    set -- $queue
    pid=$1; shift; queue=$*
    case $(cat "/proc/$pid/comm" 2>/dev/null) in quillmate*) echo "$pid"; return ;; esac
    queue="$queue $(pgrep -P "$pid" | tr '\n' ' ')"
    queue=${queue# }
  done
}

screen() { qm_tmux capture-pane -p -t qm; }
screen_colours() { qm_tmux capture-pane -p -e -t qm; }
row() { screen | sed -n "$(($1 + 1))p"; }  # row 0..24

# wait_for REGEX [SECONDS]: polls the screen until a line matches.
wait_for() {
  local pattern=$1 limit=${2:-5} i
  for ((i = 0; i < limit * 20; i++)); do
    screen | grep -Eq -- "$pattern" && return 0
    sleep 0.05
  done
  return 1
}

# wait_gone REGEX [SECONDS]: polls the screen until no line matches.
wait_gone() {
  local pattern=$1 limit=${2:-5} i
  for ((i = 0; i < limit * 20; i++)); do
    screen | grep -Eq -- "$pattern" || return 0
    sleep 0.05
  done
  return 1
}

# wait_file TEST-ARGS... [5 s]: polls until `test TEST-ARGS...` holds (a file the program writes).
wait_file() {
  local i
  for ((i = 0; i < 100; i++)); do test "$@" && return 0; sleep 0.05; done
  return 1
}

# changed_from BEFORE COMMAND...: polls until the output of COMMAND is no longer BEFORE.
changed_from() {
  local before=$1 i
  shift
  for ((i = 0; i < 60; i++)); do
    [ "$("$@")" != "$before" ] && return 0
    sleep 0.05
  done
  return 1
}

# waiting PID: the program sleeps in its wait for input: blocked in ppoll (271 on x86-64, 73 on
# arm64) with no time limit. A pause, a lone Esc's delay or a blocked write have one, or are
# other calls.
waiting() {
  local nr limit
  read -r nr _ _ limit _ <"/proc/$1/syscall" 2>/dev/null || return 1
  [ "$limit" = 0x0 ] && { [ "$nr" = 271 ] || [ "$nr" = 73 ]; }
}
# wait_waiting [SECONDS]: until the program waits for input, so that a key sent now is read by
# the screen on show, not dropped as type-ahead by a screen still on its way.
wait_waiting() {
  local pid limit=${1:-5} i
  for ((i = 0; i < limit * 100; i++)); do
    pid=$(qm_program_pid)
    [ -n "$pid" ] && waiting "$pid" && return 0
    sleep 0.01
  done
  return 1
}
# press_key KEY...: each key once the program waits for it.
press_key() {
  local k
  for k in "$@"; do
    wait_waiting || fail "the program did not come to wait for a key before $k"
    qm_tmux send-keys -t qm "$k"
  done
}
# press KEY REGEX: KEY once, when the program waits for it; then the screen must match.
press() {
  press_key "$1"
  wait_for "$2" 5
}

# qm_past_title PATTERN: the title screen, a key once it waits, then a screen matching PATTERN.
qm_past_title() {
  wait_for 'Press a key' 5 || fail "no title screen"
  press_key Space
  wait_for "$1" 5 || fail "no list showing $1 after the title"
}
# qm_quit [STATUS]: Esc, then Y in the quit dialog; the program must end with STATUS (0). The
# screen afterwards, its lines joined where the terminal wrapped them, is left in $said.
qm_quit() {
  press Escape 'Quit Quillmate\?' || fail "Esc did not open the quit dialog"
  press_key y
  wait_for "^QM_EXIT=${1:-0}\$" 10 || fail "the program did not end with status ${1:-0}"
  # shellcheck disable=SC2034 # read by the scripts that call it
  said=$(qm_tmux capture-pane -p -J -t qm)
}

# send_bytes STRING: the bytes as if the terminal had sent them.
# shellcheck disable=SC2046  # od's hex bytes go to send-keys -H one word each
send_bytes() { qm_tmux send-keys -t qm -H $(printf '%s' "$1" | od -An -tx1); }
# click COL ROW [BUTTON [HOLD]]: press and release on a cell (0-based), SGR reports; button 0
# is the left one (the default), 2 the right one; held HOLD seconds (0.1), 0 for a quick tap
# (a held button repeats on the viewer's bar).
click() {
  local button=${3:-0} hold=${4:-0.1} cell="$(($1 + 1));$(($2 + 1))"
  send_bytes $'\e[<'"$button;$cell"'M'
  [ "$hold" = 0 ] || sleep "$hold"
  send_bytes $'\e[<'"$button;$cell"'m'
}

pane_flag() { qm_tmux display-message -p -t qm "#{$1}"; }

# mark_cell N: marks the list cell N steps right of the first.
mark_cell() {
  local i
  press_key Home
  for ((i = 0; i < $1; i++)); do press_key Right; done
  press_key Space
  wait_waiting || fail "the program did not come back to the list after marking"
}

# The terminal is back in its normal state: main screen, no mouse reports, cursor shown,
# and the line discipline echoes and edits lines again.
check_restored() {
  [ "$(pane_flag alternate_on)" = 0 ] || fail "still on the alternate screen"
  [ "$(pane_flag mouse_any_flag)" = 0 ] || fail "mouse reports still on"
  [ "$(pane_flag cursor_flag)" = 1 ] || fail "cursor still hidden"
  [ "$(pane_flag wrap_flag)" = 1 ] || fail "autowrap still off"
  # shellcheck disable=SC2016  # typed into the pane's shell, which expands it
  qm_tmux send-keys -t qm -l 'echo STTY: $(stty -a | tr " ;" "\n\n" | grep -x -e echo -e icanon -e -echo -e -icanon)'
  qm_tmux send-keys -t qm Enter
  wait_for '^STTY: icanon echo$' 5 || fail "terminal not back in line mode (stty)"
  # shellcheck disable=SC2016  # typed into the pane's shell, which expands it
  qm_tmux send-keys -t qm -l 'echo typed-$((6*7))'
  qm_tmux send-keys -t qm Enter
  wait_for '^typed-42$' 5 || fail "the shell does not take typed lines"
}
