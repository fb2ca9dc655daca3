#!/usr/bin/env bash
# A printer command that never ends and never reads ('|exec sleep 1000'): the job does not
# freeze the screen, and at quit the program waits for it a bounded time, saying so, then
# tells it to stop and says that too, and what became of the bytes; nothing is left running.
source "$(dirname "$0")/common.bash" "$1"

printf 'a short file\r\n' > "$QM_DRIVE/SHORT.TXT"
qm_shell
qm_start --no-mouse --printer "'|echo \$\$ > $QM_TMP/command.pid; exec sleep 1000'"
qm_past_title 'SHORT\.TXT'
press p '\[P\]rint' || fail "P did not open the print menu"
qm_tmux send-keys -t qm p
for ((n = 0; n < 60; n++)); do row 6 | grep -q '[═─]' && break; sleep 0.05; done
qm_tmux send-keys -t qm Enter
press Escape 'Quit Quillmate\?' || fail "the list does not take keys after the job"
qm_tmux send-keys -t qm y
wait_for "^quillmate: waiting up to 5 s for the printer command" 3 ||
  fail "no line saying what the program waits for"
wait_for '^QM_EXIT=0$' 10 || fail "the program did not end after its bounded wait"
said=$(qm_tmux capture-pane -p -J -t qm)
grep -q "^quillmate: waiting up to 5 s for the printer command '|echo .*; exec sleep 1000' to finish$" <<<"$said" ||
  fail "the line does not name the command"
grep -q "^quillmate: the printer command '.*' did not finish and was told to stop$" <<<"$said" ||
  fail "no line saying that the command was told to stop"
grep -Eq "^quillmate: printed output \([0-9]+ bytes\) reached no printer$" <<<"$said" ||
  fail "the last lines do not say that the bytes reached no printer"
kill -0 "$(cat "$QM_TMP/command.pid")" 2>/dev/null && fail "the command was left running"
check_restored
echo "ok"
