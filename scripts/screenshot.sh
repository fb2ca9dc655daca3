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
source "$here/pictureRun.bash" screenshot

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

run_in "$drive/LETTERS" \
  "env HOME=$work COLORTERM=truecolor '$bin' --drive 'C=$drive' --printer '$work/printed.prn' --no-mouse"
wait_for 'Press a key'
keys Space
wait_for 'PATH:C:\\LETTERS'
# Two files marked (CLUB.TXT, GARAGE.TXT), the cursor on a third.
for key in Down Space Right Right Space Right; do
  keys "$key"
  sleep 0.2   # keys typed ahead are dropped by the program: one at a time
done
screen -e > "$work/screen.ansi"
keys Escape
sleep 0.3
keys y
/usr/bin/python3 "$here/ansiToPng.py" "$work/screen.ansi" "$out"
echo "screenshot: $out"
