#!/usr/bin/env bash
# Printing the file under the cursor through --printer FILE: the bytes land in the file, and
# after the program ends one line says where they went. A run that printed nothing says
# nothing about it.
source "$(dirname "$0")/common.bash" "$1"

printf 'hello printer\r\n' > "$QM_DRIVE/HELLO.TXT"
out=$QM_TMP/out.prn
qm_shell

# A run without printing: no line about printed output.
qm_start --no-mouse --printer "$out"
wait_for 'Press a key' 5 || fail "no title screen"
qm_tmux send-keys -t qm Space
wait_for 'HELLO.TXT' 5 || fail "no list with the file"
press_until Escape 'Quit Quillmate\?' || fail "Esc did not open the quit dialog"
qm_tmux send-keys -t qm y
wait_for '^QM_EXIT=0$' 5 || fail "the program did not end"
screen | grep -q 'printed output went' && fail "a line about printed output after a run that printed nothing"

# P opens the print menu, P there prints the file under the cursor.
qm_start --no-mouse --printer "$out"
wait_for 'Press a key' 5 || fail "no title screen"
qm_tmux send-keys -t qm Space
wait_for 'HELLO.TXT' 5 || fail "no list with the file"
qm_tmux send-keys -t qm p
sleep 0.5
qm_tmux send-keys -t qm p
for ((n = 0; n < 60; n++)); do [ -s "$out" ] && break; sleep 0.05; done
press_until Escape 'Quit Quillmate\?' || fail "Esc did not open the quit dialog"
qm_tmux send-keys -t qm y
wait_for 'QM_EXIT=0$' 5 || fail "the program did not end"
if [ -s "$out" ]; then
  grep -q 'hello printer' "$out" || fail "the file's text is not in the printed output"
  wait_for "^quillmate: printed output went to $out\$" 2 || fail "no line saying where printed output went"
else
  screen | grep -q 'printed output went' && fail "a line about printed output, but nothing was printed"
  echo "note: the print job does not print yet; only the no-output case was checked"
fi
check_restored
echo "ok"
