# Shared by the end-to-end scripts: the built binary in a shell in a private tmux server at
# 80x25, with a temporary directory as drive C: and the working directory.
#   source "$(dirname "$0")/common.bash" "$1"
# Without tmux each script fails: the tests need it (scripts/setup.sh test installs it). A
# script that cannot run here ends with `exit "$QM_SKIP"`, which ctest reports as skipped.

set -u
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

qm_pid() { cat "$QM_TMP/pid" 2>/dev/null; }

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

# press_until KEY REGEX: sends KEY until the screen matches (the program drops keys typed
# while it is still busy with the previous one, as the PC program did).
press_until() {
  local key=$1 pattern=$2 tries
  for ((tries = 0; tries < 5; tries++)); do
    qm_tmux send-keys -t qm "$key"
    wait_for "$pattern" 1 && return 0
  done
  return 1
}

# send_bytes STRING: the bytes as if the terminal had sent them.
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

# The terminal is back in its normal state: main screen, no mouse reports, cursor shown,
# and the line discipline echoes and edits lines again.
check_restored() {
  [ "$(pane_flag alternate_on)" = 0 ] || fail "still on the alternate screen"
  [ "$(pane_flag mouse_any_flag)" = 0 ] || fail "mouse reports still on"
  [ "$(pane_flag cursor_flag)" = 1 ] || fail "cursor still hidden"
  [ "$(pane_flag wrap_flag)" = 1 ] || fail "autowrap still off"
  qm_tmux send-keys -t qm -l 'echo STTY: $(stty -a | tr " ;" "\n\n" | grep -x -e echo -e icanon -e -echo -e -icanon)'
  qm_tmux send-keys -t qm Enter
  wait_for '^STTY: icanon echo$' 5 || fail "terminal not back in line mode (stty)"
  qm_tmux send-keys -t qm -l 'echo typed-$((6*7))'
  qm_tmux send-keys -t qm Enter
  wait_for '^typed-42$' 5 || fail "the shell does not take typed lines"
}
