#!/usr/bin/env bash
# The terminal closes while a job prints on the virtual printer: the kernel's SIGHUP and the
# shell's passing it on arrive together, and the run ends as on one SIGHUP: the job is cut
# cleanly into a whole PDF of the pages printed so far beside its .prn, nothing hidden is
# left, and the settings file is as it was. First the two signals sent back to back (the exit
# status and the terminal can be seen), then the terminal really closed under the shell.
source "$(dirname "$0")/common.bash" "$1"

yes 'a long line of text to print, and more of it, to the very end of the line' |
  head -c 30000000 | sed 's/$/\r/' > "$QM_DRIVE/LONG.TXT"
pdf_dir=$QM_TMP/printouts
mkdir -p "$pdf_dir"
settings() { find "$QM_TMP" -iname 'quil5.*' -exec cksum {} + 2>/dev/null | sort; }

start_job() {
  qm_start --no-mouse --printer "pdf:$pdf_dir"
  qm_past_title 'LONG\.TXT'
  press p '\[P\]rint' || fail "P did not open the print menu"
  qm_tmux send-keys -t qm p
  wait_for 'LONG\.TXT' 5 || fail "no confirmation box"
  qm_tmux send-keys -t qm Enter
  wait_for 'Printing\.\. Press \[Esc\] to abort' 5 || fail "no progress window"
}

# The job cut into a whole PDF, beside its .prn, with nothing else in the folder.
check_printouts() {
  local pdfs prns
  pdfs=$(find "$pdf_dir" -name 'job-*.pdf' | wc -l)
  prns=$(find "$pdf_dir" -name 'job-*.prn' | wc -l)
  { [ "$pdfs" = 1 ] && [ "$prns" = 1 ]; } || fail "$1: $pdfs PDFs and $prns .prn files: $(ls -A "$pdf_dir")"
  [ "$(find "$pdf_dir" -mindepth 1 -maxdepth 1 -printf x | wc -c)" = 2 ] || fail "$1: more left in the folder: $(ls -A "$pdf_dir")"
  pdfinfo "$pdf_dir"/job-*.pdf >/dev/null 2>&1 || fail "$1: the PDF is not whole"
  rm -f "$pdf_dir"/*
}

qm_shell
before=$(settings)
start_job
pid=$(qm_pid)
kill -HUP "$pid"; kill -HUP "$pid"
wait_for '^QM_EXIT=' 10 || fail "two SIGHUPs together did not end the program"
wait_for '^QM_EXIT=129$' 1 || fail "the exit status is not that of one SIGHUP"
check_restored
check_printouts "two SIGHUPs together"
[ "$(settings)" = "$before" ] || fail "the settings file changed"

# The real thing: the terminal goes away under the shell and the program.
qm_tmux send-keys -t qm clear Enter
start_job
pid=$(qm_pid)
qm_tmux kill-server
for ((i = 0; i < 200; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && fail "the program still runs after its terminal closed"
check_printouts "the terminal closed"
[ "$(settings)" = "$before" ] || fail "the settings file changed"
echo "ok"
