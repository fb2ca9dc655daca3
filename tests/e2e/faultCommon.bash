# Shared by the fault scripts tests/e2e/fault*.sh (sourced; its name keeps it out of the tests).
# Runs Quillmate in a private tmux server at 80x25, inside a shell that records the terminal
# settings before and after it and the program's exit status.
set -euo pipefail

binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/qmfault-XXXXXX")
# The server's socket lives in the work directory and goes with it.
tm() { tmux -S "$work/tmux.sock" "$@"; }
cleanup() {
    tm kill-server 2>/dev/null || true
    chmod -R u+rwx "$work" 2>/dev/null || true
    rm -rf "$work"
}
[ -n "${QM_FAULT_KEEP:-}" ] || trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- screen ---" >&2
    screen >&2 2>/dev/null || true
    exit 1
}

# start_quillmate DIR [ROOT]: the program on drive C: = ROOT (default DIR), started in DIR.
start_quillmate() {
    local dir=$1 root=${2:-$1}
    cat >"$work/run.sh" <<SCRIPT
cd "$dir"
stty -g >"$work/stty.before"
sh -c 'echo \$\$ >"$work/pid"; exec "$binary" --drive "C=$root" --no-mouse'
echo \$? >"$work/status"
stty -g >"$work/stty.after"
echo QUILLMATE-ENDED
exec sleep 600
SCRIPT
    echo "set -g status off" >"$work/tmux.conf"
    tm -f "$work/tmux.conf" new-session -d -x 80 -y 25 -s fault "sh $work/run.sh"
}

screen() { tm capture-pane -p -t fault; }

# wait_for TEXT [SECONDS]
wait_for() {
    local text=$1 limit=${2:-10} i
    for ((i = 0; i < limit * 20; i++)); do
        [[ $(screen) == *"$text"* ]] && return 0
        sleep 0.05
    done
    fail "\"$text\" did not show within $limit s"
}

# wait_gone TEXT [SECONDS]
wait_gone() {
    local text=$1 limit=${2:-10} i
    for ((i = 0; i < limit * 20; i++)); do
        [[ $(screen) == *"$text"* ]] || return 0
        sleep 0.05
    done
    fail "\"$text\" still shows after $limit s"
}

keys() { tm send-keys -t fault "$@"; }

# Every mode the console switches on is off again in the pane.
check_terminal_restored() {
    local flags
    flags=$(tm display-message -p -t fault \
        '#{alternate_on} #{mouse_any_flag} #{mouse_button_flag} #{mouse_standard_flag} #{mouse_sgr_flag} #{keypad_flag} #{keypad_cursor_flag} #{cursor_flag}')
    [ "$flags" = "0 0 0 0 0 0 0 1" ] ||
        fail "terminal modes left on (alternate mouse-any mouse-button mouse-std mouse-sgr keypad keypad-cursor cursor): $flags"
    cmp -s "$work/stty.before" "$work/stty.after" ||
        fail "terminal settings differ: $(cat "$work/stty.before") / $(cat "$work/stty.after")"
}
