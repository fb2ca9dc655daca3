#!/usr/bin/env bash
# A newcomer in a terminal reaches the help screens (Help menu, Alt+A, Ctrl+A, F10) and the setup
# screens (Set menu: default settings, box characters, printer codes, colours; Ctrl+S, Ctrl+B,
# Ctrl+N), changes settings on each, leaves the codes editor and the colour setup by the right
# button too, quits, starts again and finds the changes in force.
source "$(dirname "$0")/common.bash" "$1"

gone() {  # gone REGEX: polls until no line matches
  local i
  for ((i = 0; i < 60; i++)); do screen | grep -Eq -- "$1" || return 0; sleep 0.05; done
  return 1
}
key() { press_key "$@"; }  # each key once the program waits for it
typed() { qm_tmux send-keys -t qm -l "$1"; }

echo text > "$QM_DRIVE/NOTES.TXT"
data=$QM_DRIVE/quil5.dat  # C: is not the whole host: the start directory
qm_shell
qm_start
wait_for 'Press a key' 5 || fail "no title screen"
key Space
wait_for 'Pmode: I ' 5 || fail "no list after a key"

# The Help menu by a click on the bar, then its four screens; a key takes each away.
click 63 3
wait_for '\[H\]elp screen' 5 || fail "a click on Help did not open the Help menu"
key h
wait_for 'Use the cursor keys to move to the file' 5 || fail "no main help screen"
key x
gone 'Use the cursor keys' || fail "a key did not close the main help screen"
for item in a:ALT-KEYS c:CTRL-KEYS m:MOUSE-KEYS; do
  key "${item%%:*}"
  wait_for "${item#*:}" 5 || fail "Help menu ${item%%:*} did not show ${item#*:}"
  key x
  gone "${item#*:}" || fail "a key did not close ${item#*:}"
  screen | grep -q '\[H\]elp screen' || fail "the Help menu is not back after ${item#*:}"
done
key Escape
gone '\[H\]elp screen' || fail "Esc did not close the Help menu"

# The key screens straight from the list; the mouse screen goes with a click.
key M-a
wait_for 'ALT-KEYS' 5 || fail "Alt+A did not show the Alt-key screen"
key x
gone 'ALT-KEYS' || fail "a key did not close the Alt-key screen"
key C-a
wait_for 'CTRL-KEYS' 5 || fail "Ctrl+A did not show the Ctrl-key screen"
key x
gone 'CTRL-KEYS' || fail "a key did not close the Ctrl-key screen"
key F10
wait_for 'MOUSE-KEYS' 5 || fail "F10 did not show the mouse screen"
click 40 16
gone 'MOUSE-KEYS' || fail "a click did not close the mouse screen"

# The Set menu's default settings: print mode, the copy date (with its caution), the box
# characters, a printer code and a colour.
key s
wait_for '\[S\]ettings' 5 || fail "S did not open the Set menu"
key s
wait_for 'DEFAULT SETTINGS' 5 || fail "no default settings screen"
key p
wait_for 'Pmode   \[  PM2 \]' 3 || fail "P did not step the print mode"
key n
wait_for 'CAUTION: unconventional setup' 3 || fail "no caution after N"
key x
gone 'CAUTION' || fail "a key did not take the caution away"
row 15 | grep -q 'New copy date ON' || fail "the copy date does not read ON"
key e
wait_for 'Change IBM Character' 3 || fail "E did not open the box character editor"
typed '='
key Enter
key Escape
gone 'Change IBM Character' || fail "Esc did not close the box character editor"
key s
wait_for 'PRESS HIGHLIGHTED LETTER' 3 || fail "S did not open the printer codes editor"
key p
wait_for 'Enter code #  1' 3 || fail "P did not open the pica code's entry window"
for code in 27 33; do typed "$code"; key Enter; done
key Enter
gone 'Enter code #' || fail "Enter on a blank field did not end the code"
key Escape
gone 'PRESS HIGHLIGHTED LETTER' || fail "Esc did not close the printer codes editor"
key s
wait_for 'PRESS HIGHLIGHTED LETTER' 3 || fail "S did not open the printer codes editor again"
click 30 12 2
gone 'PRESS HIGHLIGHTED LETTER' || fail "the right button did not close the printer codes editor"
key c
wait_for 'USE  FKEYS SHOWN AT BOTTOM' 3 || fail "C did not open the colour setup"
key F9
sleep 0.2
key Escape
gone 'USE  FKEYS' || fail "Esc did not close the colour setup"
key c
wait_for 'USE  FKEYS SHOWN AT BOTTOM' 3 || fail "C did not open the colour setup again"
click 40 12 2
gone 'USE  FKEYS' || fail "the right button did not close the colour setup"
screen | grep -q 'DEFAULT SETTINGS' || fail "the right click that left the colour setup left the settings too"
key Escape
gone 'DEFAULT SETTINGS' || fail "Esc did not leave the default settings"
gone '\[S\]ettings' || fail "the Set menu stayed open after the colour setup"

# The mouse scroll speed, the button exchange and line numbering.
key C-s
wait_for 'Enter mouse scroll speed \(0-100\)' 3 || fail "Ctrl+S did not ask for the speed"
typed 33
key Enter
gone 'Enter mouse scroll speed' || fail "the speed prompt stayed"
key C-b
wait_for 'MOUSE BUTTONS REVERSE' 3 || fail "Ctrl+B showed no message"
gone 'MOUSE BUTTONS' || fail "the button message stayed"
key C-n
wait_for 'Line numbering on:' 3 || fail "Ctrl+N showed no message"
gone 'Line numbering' || fail "the line numbering message stayed"

press Escape 'Quit Quillmate\?' || fail "Esc did not open the quit dialog"
key y
wait_for '^QM_EXIT=0$' 5 || fail "the program did not end"
[ "$(stat -c %s "$data" 2>/dev/null)" = 198 ] || fail "no 198-byte data file"
byte() { od -An -tu1 -j "$1" -N 1 "$data" | tr -d ' '; }
for pair in 0:23 1:23 7:2 82:61 143:27 144:33 145:255 194:1 195:1 196:33 197:1; do
  [ "$(byte "${pair%%:*}")" = "${pair#*:}" ] ||
    fail "data file byte ${pair%%:*} is $(byte "${pair%%:*}"), not ${pair#*:}"
done

# Again: the changes are in force.
qm_tmux send-keys -t qm -l "clear"
qm_tmux send-keys -t qm Enter  # to the shell
qm_start
wait_for 'Press a key' 5 || fail "no title screen the second time"
key Space
wait_for 'Pmode: II ' 5 || fail "the print mode did not survive the restart"
key C-s
wait_for 'Set at:  33' 3 || fail "the mouse speed did not survive the restart"
key Escape
gone 'Enter mouse scroll speed' || fail "Esc did not close the speed prompt"
key s
wait_for '\[S\]ettings' 5 || fail "S did not open the Set menu the second time"
key s
wait_for 'DEFAULT SETTINGS' 5 || fail "no default settings screen the second time"
row 15 | grep -q 'New copy date ON' || fail "the copy date did not survive the restart"
screen | grep -q 'CAUTION' && fail "the caution came again"
key Escape
key Escape
press Escape 'Quit Quillmate\?' || fail "Esc did not open the quit dialog"
key y
wait_for '^QM_EXIT=0$' 5 || fail "the program did not end the second time"
check_restored
echo "ok"
