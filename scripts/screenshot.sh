#!/usr/bin/env bash
# The list screen of a real run as a PNG: Quillmate runs in tmux at 80x25 on a small drive of
# sample files, the screen is captured with its colours (tmux capture-pane -e) and drawn cell
# by cell in DejaVu Sans Mono by scripts/ansiToPng.py.
#   scripts/screenshot.sh path/to/quillmate out.png     (./dev screenshot installs what it needs)
set -euo pipefail
bin=$(realpath "${1:?usage: scripts/screenshot.sh path/to/quillmate out.png}")
out=${2:?usage: scripts/screenshot.sh path/to/quillmate out.png}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
sock=qmshot$$
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# A drive C: with an AUTOEXEC.BAT naming the settings folder, and a folder of letters and notes.
drive=$work/drive
mkdir -p "$drive/QUIL" "$drive/LETTERS/OLD" "$drive/LETTERS/DRAFTS"
printf 'SET QUILDATA=C:\\QUIL\r\n' > "$drive/AUTOEXEC.BAT"
i=0
for name in AUNT.TXT BANK.TXT CLUB.TXT DENTIST.TXT GARAGE.TXT INSURE.TXT LANDLORD.TXT \
            LIBRARY.TXT MINUTES.DOC NOTES.TXT PENSION.TXT README.TXT SCHOOL.TXT TAXES.TXT \
            THANKS.TXT TODO.TXT; do
  i=$((i + 1))
  seq -f "Line %g of a letter, as the printer will show it." $((i * 7)) > "$drive/LETTERS/$name"
  touch -d "2024-0$((i % 9 + 1))-1$((i % 9)) 10:$((i + 10)):00" "$drive/LETTERS/$name"
done
touch "$drive/LETTERS/TODO.TXT" "$drive/LETTERS/NOTES.TXT"   # written today: the today mark

wait_for() {  # wait_for REGEX: up to 5 seconds
  for ((n = 0; n < 100; n++)); do
    tmux -L "$sock" capture-pane -p -t shot | grep -Eq -- "$1" && return 0
    sleep 0.05
  done
  echo "screenshot: the screen never showed $1" >&2
  exit 1
}
tmux -L "$sock" -f /dev/null new-session -d -s shot -x 80 -y 25 -c "$drive/LETTERS" \
  "env HOME=$work COLORTERM=truecolor '$bin' --drive 'C=$drive' --printer '$work/printed.prn' --no-mouse"
tmux -L "$sock" set-option -t shot status off >/dev/null
wait_for 'Press a key'
tmux -L "$sock" send-keys -t shot Space
wait_for 'PATH:C:\\LETTERS'
# Two files marked (CLUB.TXT, GARAGE.TXT), the cursor on a third.
for key in Down Space Right Right Space Right; do
  tmux -L "$sock" send-keys -t shot "$key"
  sleep 0.2   # keys typed ahead are dropped by the program: one at a time
done
tmux -L "$sock" capture-pane -p -e -t shot > "$work/screen.ansi"
tmux -L "$sock" send-keys -t shot Escape
sleep 0.3
tmux -L "$sock" send-keys -t shot y
/usr/bin/python3 "$here/ansiToPng.py" "$work/screen.ansi" "$out"
echo "screenshot: $out"
