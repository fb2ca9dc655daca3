# Shared by the scripts that make pictures of a real run (screenshot.sh, printout.sh):
# Quillmate in a private tmux server at 80x25, ended and cleaned up when the script exits.
#   work=$(mktemp -d); source "$(dirname "$0")/pictureRun.bash" NAME
# then: run_in DIR COMMAND; keys KEY...; screen [capture-pane options]; wait_for REGEX.
picture_name=${1:?usage: source pictureRun.bash NAME}
sock=qm$picture_name$$
# shellcheck disable=SC2154  # work is the calling script's directory (see above)
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; [ -n "${QM_KEEP:-}" ] || rm -rf "$work"' EXIT

run_in() {  # run_in DIR COMMAND: the command in an 80x25 window, working directory DIR
  tmux -L "$sock" -f /dev/null new-session -d -s run -x 80 -y 25 -c "$1" "$2"
  tmux -L "$sock" set-option -t run status off >/dev/null
}
keys() { tmux -L "$sock" send-keys -t run "$@"; }
screen() { tmux -L "$sock" capture-pane -p -t run "$@"; }
wait_for() {  # wait_for REGEX: up to 5 seconds
  for ((n = 0; n < 100; n++)); do
    screen | grep -Eq -- "$1" && return 0
    sleep 0.05
  done
  echo "$picture_name: the screen never showed $1" >&2
  exit 1
}
