#!/usr/bin/env bash
# A printer command that stops reading for a while: the job shows the printer off line after a
# second, and Y with the restart page goes on with the same run of the command, which gets the
# rest once it reads again: one job, one run.
source "$(dirname "$0")/common.bash" "$1"

yes 'a line of text for a command that reads late, and some more of it' | head -n 4000 |
  sed 's/$/\r/' > "$QM_DRIVE/LONG.TXT"
cat > "$QM_TMP/late" <<SCRIPT
#!/bin/sh
echo \$\$ >> "$QM_TMP/runs"
while [ ! -e "$QM_TMP/go" ]; do sleep 0.05; done
cat > "$QM_TMP/out"
SCRIPT
chmod +x "$QM_TMP/late"
qm_shell
qm_start --no-mouse --printer "'|$QM_TMP/late'"
qm_past_title 'LONG\.TXT'
press p '\[P\]rint' || fail "P did not open the print menu"
qm_tmux send-keys -t qm h
wait_for 'Header: OFF' 5 || fail "H did not switch the header off"
qm_tmux send-keys -t qm p
for ((n = 0; n < 60; n++)); do row 6 | grep -q '[═─]' && break; sleep 0.05; done
qm_tmux send-keys -t qm Enter
wait_for 'OFF Line!     Continue\?  \(y/n\)' 5 || fail "a command that reads nothing does not show the printer off line"
touch "$QM_TMP/go"
qm_tmux send-keys -t qm y
wait_for 'Page number to start at:' 5 || fail "no restart page question"
qm_tmux send-keys -t qm Enter
wait_for 'Make sure printer is ready' 5 || fail "no request to set the paper"
sleep 1.2  # the port tries a failed printer again after a second's pause
qm_tmux send-keys -t qm Space
# The reprint runs to its end, or the printer is off line again.
for ((n = 0; n < 100; n++)); do screen | grep -q 'OFF Line!' && break; screen | grep -q 'Printing' || break; sleep 0.05; done
screen | grep -q 'OFF Line!' && fail "the printer is off line again"
qm_quit
[ "$(wc -l < "$QM_TMP/runs")" = 1 ] || fail "$(wc -l < "$QM_TMP/runs") runs of the command for one job"
tail -c 2 "$QM_TMP/out" | od -An -tx1 | grep -q '1b 40' || fail "the run did not get the End code"
check_restored
echo "ok"
