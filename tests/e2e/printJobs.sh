#!/usr/bin/env bash
# Printing's other ways in a terminal: the file under the cursor redirected into an ASCII file
# in each print mode (byte for byte), the preview's page counts for the three modes, and a
# long print job stopped with Esc and its dialog.
source "$(dirname "$0")/common.bash" "$1"

# A text line and nine empty lines, thirty times: 300 lines, 60 once thinned, 30 without
# blank lines.
for ((i = 0; i < 30; i++)); do printf 'line %d\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n' "$i"; done > "$QM_DRIVE/A.TXT"
out=$QM_TMP/out.prn
qm_shell
qm_start --no-mouse --printer "$out"
qm_past_title 'A\.TXT'

# Redirect in each mode: F1, F2, F3 in the list choose it; R, R asks for the output name.
expected() {  # MODE: what that mode keeps of A.TXT
  local i blanks
  case $1 in 1) blanks=9 ;; 2) blanks=1 ;; 3) blanks=0 ;; esac
  for ((i = 0; i < 30; i++)); do
    printf 'line %d\r\n' "$i"
    for ((b = 0; b < blanks; b++)); do printf '\r\n'; done
  done
}
for mode in 1 2 3; do
  qm_tmux send-keys -t qm "F$mode"
  wait_for "Pmode: $(printf 'I%.0s' $(seq $mode)) " 5 || fail "F$mode did not set print mode $mode"
  press r 'edirect to an ASCII file' || fail "R did not open the Redirect menu"
  qm_tmux send-keys -t qm r
  wait_for 'Enter Filename to Redirect: A\.TXT > to:' 5 || fail "no name dialog (mode $mode)"
  qm_tmux send-keys -t qm -l "OUT$mode.TXT"
  qm_tmux send-keys -t qm Enter
  wait_file -f "$QM_DRIVE/OUT$mode.TXT" || fail "OUT$mode.TXT was not written (mode $mode)"
  wait_for 'A\.TXT' 5 || fail "no list after the redirect (mode $mode)"
  sleep 0.3
  cmp -s <(expected $mode) "$QM_DRIVE/OUT$mode.TXT" || fail "OUT$mode.TXT is not what mode $mode keeps"
done

# The preview: Alt-P on A.TXT counts the pages of each mode (with the header's five lines).
press Home 'A\.TXT' || fail "Home"
qm_tmux send-keys -t qm M-p
wait_for 'In print mode' 5 || fail "Alt-P showed no preview"
wait_for '1     .                  6 page\(s\)\.' 5 || fail "mode 1 does not count 6 pages"
wait_for '2     .                  2 page\(s\)\.' 5 || fail "mode 2 does not count 2 pages"
wait_for '3     .                  1 page\(s\)\.' 5 || fail "mode 3 does not count 1 page"
qm_tmux send-keys -t qm Space
for ((n = 0; n < 40; n++)); do screen | grep -q 'In print mode' || break; sleep 0.05; done
screen | grep -q 'In print mode' && fail "a key did not close the preview"

qm_quit
check_restored

# A long job stopped with Esc: the dialog, then Esc again ends the job with the End code. The
# printer is a command that takes the bytes 64 KiB at a time with a pause between, so the job
# is still running when Esc comes, however fast the program prints.
yes 'a long line of text to print, and more of it, to the very end of the line' |
  head -c 30000000 | sed 's/$/\r/' > "$QM_DRIVE/LONG.TXT"
size=$(stat -c %s "$QM_DRIVE/LONG.TXT")
slow=$QM_TMP/slow.prn
qm_tmux send-keys -t qm -l clear
qm_tmux send-keys -t qm Enter
qm_start --no-mouse --printer "'|split -b 65536 --filter=\"cat >> $slow; sleep 0.05\"'"
wait_for 'Press a key' 5 || fail "no title screen the second time"
qm_tmux send-keys -t qm Space
wait_for 'LONG\.TXT' 5 || fail "no LONG.TXT in the list"
press_key Home
press_key Right
wait_for '║LONG\.TXT +FILE SIZE' 5 || fail "the cursor did not reach LONG.TXT"
press p '\[P\]rint' || fail "P did not open the print menu"
press_key p
wait_for '║LONG\.TXT    ║|LONG\.TXT' 5 || fail "no confirmation box"
press_key Enter
wait_for 'Printing\.\. Press \[Esc\] to abort' 5 || fail "no progress window"
qm_tmux send-keys -t qm Escape
wait_for '\[Esc\] Abort ALL  \[T\]his file or  \[C\]ontinue' 10 || fail "Esc did not open the dialog"
# The dialog empties the keyboard after a short pause, so that a repeating Esc does not answer
# it: the answer goes once the dialog waits for it.
press_key Escape
for ((n = 0; n < 20; n++)); do screen | grep -q 'Abort ALL' || break; sleep 0.05; done
screen | grep -q 'Abort ALL' && fail "Esc did not answer the dialog"
wait_waiting || fail "the program did not come back to the list after the job"
screen | grep -q 'Printing\.\.' && fail "the job goes on after Esc, Esc"

qm_quit
printed=$(stat -c %s "$slow")
[ "$printed" -lt "$size" ] || fail "the whole file was printed although the job was stopped"
[ "$(tail -c 3 "$slow" | od -An -tx1 | tr -d ' \n')" = "0c1b40" ] ||
  fail "the stopped job does not end with a form feed and the End code"
# The line is longer than the window: read it with the window's lines joined.
screen | tr -d '\n' | grep -Fq "quillmate: printed output went to |split -b 65536 --filter=\"cat >> $slow; sleep 0.05\" ($printed bytes)" ||
  fail "no line saying where printed output went"
check_restored
echo "ok"
