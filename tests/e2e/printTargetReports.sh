#!/usr/bin/env bash
# What the last lines after a run say about the printer, on the built programs: a job to
# pdf: cut short by SIGTERM names its PDF, says it was cut and at which page, and the PDF's
# document information says so too; quillmate-dosprint printing into '|true' (a command that
# reads nothing) says that the bytes reached no printer and why; a target refused at start
# (a data directory for the default printer that cannot be made among them) says so in one
# line before the screen opens.
source "$(dirname "$0")/common.bash" "$1"

yes 'a long line of text to print, and more of it, to the very end of the line' |
  head -c 30000000 | sed 's/$/\r/' > "$QM_DRIVE/LONG.TXT"
mkdir -p "$QM_TMP/pdf"
qm_shell

# P P Enter on the only file of the list, the file named.
print_file() {
  wait_for 'Press a key' 5 || fail "no title screen"
  qm_tmux send-keys -t qm Space
  wait_for "$1" 5 || fail "no list with $1"
  qm_tmux send-keys -t qm Home
  press p '\[P\]rint' || fail "P did not open the print menu"
  qm_tmux send-keys -t qm p
  for ((n = 0; n < 60; n++)); do row 6 | grep -q '[═─]' && break; sleep 0.05; done
  row 6 | grep -q '[═─]' || fail "no box to confirm the file name"
  qm_tmux send-keys -t qm Enter
}

# A job cut short by SIGTERM.
qm_start --no-mouse --printer "pdf:$QM_TMP/pdf"
print_file LONG
wait_for 'Printing\.\. ' 5 || fail "no progress window"
wait_for 'PAGE # : 0[0-9]*[1-9][0-9]' 10 || fail "the job did not reach its second page"
kill -TERM "$(qm_pid)"
wait_for '^QM_EXIT=143$' 10 || fail "SIGTERM did not end the program"
pdf=$(ls "$QM_TMP"/pdf/job-*.pdf 2>/dev/null)
[ -f "$pdf" ] || fail "no PDF of the cut job"
qm_tmux capture-pane -p -J -t qm | grep -qF "quillmate: $pdf was cut short at page " ||
  fail "the last lines do not say that $pdf was cut short"
pdfinfo "$pdf" | grep -q '^Subject: *Cut short at page [0-9]*: the program was ended' ||
  fail "the PDF's document information does not say it was cut"
check_restored

# The DOS printer build into a command that reads nothing: nothing on the screen (its printer
# device learns nothing), and the last lines say what became of the bytes.
rm "$QM_DRIVE/LONG.TXT"
printf 'a short file\r\n' > "$QM_DRIVE/SHORT.TXT"
qm_tmux send-keys -t qm clear Enter
QM_BIN=$(dirname "$QM_BIN")/quillmate-dosprint qm_start --no-mouse --printer "'|true'"
print_file SHORT
qm_quit
grep -Eq "^quillmate-dosprint: printed output \([0-9]+ bytes\) reached no printer$" <<<"$said" ||
  fail "the last line does not say that the output reached no printer"
grep -q "^quillmate-dosprint: the printer command '|true' failed: .*it ended without reading [0-9]* bytes$" <<<"$said" ||
  fail "the last lines do not say why"
grep -q 'printed output went to' <<<"$said" && fail "a line says the output went somewhere"

# The same into a FIFO nobody reads: the port takes nothing, and the last lines say so.
mkfifo "$QM_TMP/nobody.fifo"
qm_tmux send-keys -t qm clear Enter
QM_BIN=$(dirname "$QM_BIN")/quillmate-dosprint qm_start --no-mouse --printer "$QM_TMP/nobody.fifo"
print_file SHORT
qm_quit
grep -q "^quillmate-dosprint: no printed output reached the printer$" <<<"$said" ||
  fail "the last line does not say that nothing reached the printer"
grep -q "^quillmate-dosprint: the printer $QM_TMP/nobody.fifo failed: it could not be opened: No such device or address$" <<<"$said" ||
  fail "the last lines do not say why nothing reached the FIFO"

# cups: with an lp that never returns (CUPS clients of the test's own on PATH): the job's end
# does not wait for it, the list takes keys, and SIGTERM ends the program at once, saying that
# the job was not taken and where its bytes are; no lp is left behind.
mkdir -p "$QM_TMP/bin"
rm -f "$QM_DRIVE"/[Qq][Uu][Ii][Ll]5.*
# shellcheck disable=SC2016  # the stub's own $1
printf '#!/bin/sh\n[ "$1" = -r ] && echo "scheduler is running" || echo "printer q is idle."\n' > "$QM_TMP/bin/lpstat"
printf '#!/bin/sh\necho "copies=1 media=na_letter_8.5x11in"\n' > "$QM_TMP/bin/lpoptions"
printf '#!/bin/sh\necho $$ > %s/lp.pid\nexec sleep 1000\n' "$QM_TMP" > "$QM_TMP/bin/lp"
chmod +x "$QM_TMP/bin/lpstat" "$QM_TMP/bin/lpoptions" "$QM_TMP/bin/lp"
qm_tmux send-keys -t qm clear Enter
qm_tmux send-keys -t qm -l "export PATH=$QM_TMP/bin:\$PATH"
qm_tmux send-keys -t qm Enter
qm_start --no-mouse --printer cups:q
print_file SHORT
for ((n = 0; n < 100; n++)); do [ -s "$QM_TMP/lp.pid" ] && break; sleep 0.05; done
[ -s "$QM_TMP/lp.pid" ] || fail "lp was not started at the job's end"
press p '\[P\]rint' || fail "the program does not take keys while lp runs"
kill -TERM "$(qm_pid)"
wait_for '^QM_EXIT=143$' 2 || fail "SIGTERM did not end the program at once"
said=$(qm_tmux capture-pane -p -J -t qm)
grep -q "^quillmate: CUPS queue q did not take the job SHORT.TXT (lp had not finished when the program ended, and was stopped); its bytes are kept in /.*/job-[0-9-]*\.prn$" <<<"$said" ||
  fail "the last lines do not say what became of the job"
kill -0 "$(cat "$QM_TMP/lp.pid")" 2>/dev/null && fail "lp was left running"
qm_tmux send-keys -t qm -l "export PATH='$PATH'"
qm_tmux send-keys -t qm Enter

# Refused at start: a pdf: setting that does not exist.
qm_tmux send-keys -t qm clear Enter
qm_start --no-mouse --printer "pdf:$QM_TMP/pdf,paper=a3"
wait_for '^QM_EXIT=2$' 5 || fail "a wrong setting did not end the program at start"
screen | grep -q "^quillmate: --printer: pdf: paper=a3 is not fanfold, letter or a4$" ||
  fail "no one line about the setting"
# And a CUPS scheduler that is not there.
qm_tmux send-keys -t qm clear Enter
qm_tmux send-keys -t qm -l "export CUPS_SERVER=$QM_TMP/no-such.sock"
qm_tmux send-keys -t qm Enter
qm_start --no-mouse --printer cups:office
wait_for '^QM_EXIT=1$' 5 || fail "a CUPS queue that cannot be reached did not end the program at start"
[ "$(screen | grep -c '^quillmate: --printer: cups: ')" = 1 ] || fail "no one line about the CUPS queue"
# The default printer, the virtual one, with a data directory that cannot be made (below a
# regular file): refused at the start in one line, status 1, before the screen opens; the same
# for pdf: named without a directory.
printf 'x' > "$QM_TMP/file"
for printer in "" "--printer pdf:,paper=a4"; do
  qm_tmux send-keys -t qm clear Enter
  # The command is typed once the shell has cleared the screen and prompts again, so its echo
  # starts a line of its own.
  for ((n = 0; n < 100; n++)); do [ "$(screen | sed '/^ *$/d')" = 'qm$' ] && break; sleep 0.05; done
  [ "$(screen | sed '/^ *$/d')" = 'qm$' ] || fail "the shell did not clear the screen"
  qm_tmux send-keys -t qm -l "XDG_DATA_HOME=$QM_TMP/file/data $QM_BIN --drive C=$QM_DRIVE --no-mouse $printer; echo QM_EXIT=\$?"
  qm_tmux send-keys -t qm Enter
  wait_for '^QM_EXIT=' 5 || fail "printer '$printer': the program did not end at the start"
  if [ -n "$printer" ]; then which="--printer: " hint=""; else which="" hint="; name a printer with --printer"; fi
  # The command, the one line, the status, nothing else.
  said=$(qm_tmux capture-pane -p -J -t qm | sed -n '/^qm\$ XDG_DATA_HOME=/,$p' | sed '/^$/d; /^qm\$ *$/d')
  expected="quillmate: ${which}the printouts' directory $QM_TMP/file/data/quillmate cannot be made: Not a directory$hint"
  [ "$(sed -n '2,$p' <<<"$said")" = "$expected"$'\n'"QM_EXIT=1" ] ||
    fail "printer '$printer': not the one line and status 1: $said"
  check_restored
done

echo "ok"
