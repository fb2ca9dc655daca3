#!/usr/bin/env bash
# The top of a typical printout as a PNG: Quillmate runs in tmux on a small drive, prints a
# letter as a Linux user has it (lines ended by LF alone, a few UTF-8 characters) with the
# settings as they come (framed header, pica) on the virtual printer, and the first page of the
# PDF it wrote is drawn by pdftoppm.
#   scripts/printout.sh path/to/quillmate out.png      (./dev printout installs what it needs)
set -euo pipefail
bin=$(realpath "${1:?usage: scripts/printout.sh path/to/quillmate out.png}")
out=${2:?usage: scripts/printout.sh path/to/quillmate out.png}
work=$(mktemp -d)
source "$(dirname "$0")/pictureRun.bash" printout

drive=$work/drive
mkdir -p "$drive/QUIL" "$drive/LETTERS" "$work/printed"
printf 'SET QUILDATA=C:\\QUIL\r\n' > "$drive/AUTOEXEC.BAT"
{
  printf 'Dear members of the garden club,\n\n'
  printf 'The autumn meeting is on the first Thursday of October, at seven in the\n'
  printf 'evening, in the back room of the library \u2014 the Caf\u00e9 Rose is closed.\n'
  printf 'On the agenda:\n\n'
  printf '    1.  The accounts of the summer f\u00eate\n'
  printf '    2.  Seeds for next spring: what to order, and from whom\n'
  printf '    3.  The new tool shed \u2192 see the plan on the back\n\n'
  printf '    Item           Spent    Budget\n'
  printf '    Tables         \u20ac42.00    \u20ac50.00\n'
  printf '    Posters        \u20ac18.50    \u20ac20.00\n'
  printf '    Lemonade       \u20ac31.75    \u20ac30.00\n\n'
  printf 'With kind regards,\n\nMargaret Hill, secretary\n'
} > "$drive/LETTERS/CLUB.TXT"
touch -d "2026-09-14 18:30:00" "$drive/LETTERS/CLUB.TXT"

run_in "$drive/LETTERS" "env HOME=$work '$bin' --drive 'C=$drive' --printer 'pdf:$work/printed' --no-mouse; sleep 30"
wait_for 'Press a key'
keys Space
wait_for 'CLUB\.TXT'
# The list begins with . and ..: two steps right to the letter (the list drops keys typed
# while it is busy, so one at a time).
for _ in 1 2; do
  keys Right
  sleep 0.3
done
keys p
wait_for '\[P\]rint '
keys p
# The box that asks to confirm the file name is framed around it, over the empty row below.
for ((n = 0; n < 100; n++)); do
  screen | sed -n 7p | grep -q '[═─]' && break
  sleep 0.05
done
keys Enter
for ((n = 0; n < 100; n++)); do
  ls "$work/printed"/*.pdf >/dev/null 2>&1 && break
  sleep 0.1
done
pdf=$(find "$work/printed" -maxdepth 1 -name '*.pdf' 2>/dev/null | sort | head -1)
[ -n "$pdf" ] || { echo "printout: no PDF was printed" >&2; exit 1; }
# The top third of the first page at 100 dpi.
pdftoppm -png -singlefile -r 100 -x 0 -y 0 -W 850 -H 400 "$pdf" "$work/page"
mv "$work/page.png" "$out"
echo "printout: $out"
