#!/usr/bin/env bash
# A newcomer prints with the settings as they come, in a fresh terminal with no printer
# attached: P, P and Enter print the file under the cursor on the virtual printer, and after
# the program ends its last line names the PDF, whose page shows the header and the text.
source "$(dirname "$0")/common.bash" "$1"

{
  for i in $(seq 1 70); do printf 'Line %d of the report\r\n' "$i"; done
} > "$QM_DRIVE/REPORT.TXT"
# Loaded: whether the running program has the PDF writer's libraries in memory.
loaded() {
  local maps
  maps=$(cat "/proc/$(qm_program_pid)/maps") || fail "the program's memory map cannot be read"
  grep -qE '/(quillmate-pdf\.so|libfontconfig\.so)' <<<"$maps"
}
# Prints REPORT.TXT with the settings as they come and quits; the PDF writer is loaded only
# once the job is printed, when the writer is there ($1: yes or no).
print_report() {
  qm_start --no-mouse
  qm_past_title 'REPORT\.TXT'
  ! loaded || fail "the PDF writer is loaded before anything is printed"
  press p '\[P\]rint ' || fail "p did not open the print menu"
  qm_tmux send-keys -t qm p
  # The box that asks to confirm the name is framed around the name, over the empty row below it.
  for ((n = 0; n < 60; n++)); do row 6 | grep -q '[═─]' && break; sleep 0.05; done
  row 6 | grep -q '[═─]' || fail "no box to confirm the file name"
  qm_tmux send-keys -t qm Enter
  press Escape 'Quit Quillmate\?' || fail "Esc did not open the quit dialog"
  if [ "$1" = yes ]; then loaded || fail "the PDF writer was not loaded for the job"; fi
  qm_tmux send-keys -t qm y
  wait_for '^QM_EXIT=0$' 10 || fail "the program did not end"
}
qm_shell
print_report yes

# Joined rows: a row filled to its last column joins the next, so the line is found anywhere.
pdf=$(qm_tmux capture-pane -p -J -t qm | grep -o 'quillmate: printed output went to .*\.pdf ([0-9]* bytes)$' |
  sed 's/^quillmate: printed output went to //; s/ ([0-9]* bytes)$//' | tail -1)
[ -n "$pdf" ] || fail "the last line does not name a PDF"
case $pdf in "${XDG_DATA_HOME:-$QM_TMP/home/.local/share}"/quillmate/job-*.pdf) ;;
  *) fail "the PDF is not in the data directory: $pdf" ;; esac
[ -f "$pdf" ] || fail "no PDF at $pdf"
[ -f "${pdf%.pdf}.prn" ] || fail "no .prn beside the PDF"
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
# 70 lines with the header: 55 on the first page, the rest on the second.
[ "$pages" = 2 ] || fail "the PDF has ${pages:-no} pages, not 2"
text=$(pdftotext -layout "$pdf" -)
grep -q 'REPORT\.TXT' <<<"$text" || fail "the header does not name the file"
grep -q 'Line 1 of the report' <<<"$text" || fail "the first line is not printed"
grep -q 'Line 70 of the report' <<<"$text" || fail "the last line is not printed"
check_restored

# On a host without the printer's fonts (fontconfig finds none) the same job still renders,
# in the Courier every PDF viewer has, with the same text.
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' > "$QM_TMP/nofonts.conf"
FONTCONFIG_FILE=$QM_TMP/nofonts.conf "$(dirname "$QM_BIN")/quillmate-prn2pdf" "${pdf%.pdf}.prn" \
  "$QM_TMP/nofonts.pdf" >/dev/null || fail "no PDF rendered without fonts"
pdffonts "$QM_TMP/nofonts.pdf" | grep -q '^Courier ' || fail "without fonts the PDF does not name Courier"
pdftotext -layout "$QM_TMP/nofonts.pdf" - | grep -q 'Line 70 of the report' ||
  fail "without fonts the text is not there"

# A copy of the program without the PDF writer beside it or in its library directory, or with
# a file there that is no such module, prints the job all the same; the job's bytes are kept,
# and the last lines say why no PDF came.
mkdir "$QM_TMP/alone"
cp "$QM_BIN" "$QM_TMP/alone/quillmate"
QM_BIN=$QM_TMP/alone/quillmate
for writer in missing broken; do
  [ $writer = broken ] && echo "not a module" > "$QM_TMP/alone/quillmate-pdf.so"
  rm "$QM_TMP/pid"
  find "$QM_DRIVE" -maxdepth 1 -iname 'quil5.dat' -delete  # the cursor on REPORT.TXT again
  qm_tmux send-keys -t qm clear Enter
  print_report no
  said=$(qm_tmux capture-pane -p -J -t qm)
  case $writer in
    missing) why='the PDF writer quillmate-pdf\.so is missing: it is neither beside the program' ;;
    broken) why="the PDF writer $QM_TMP/alone/quillmate-pdf\.so could not be loaded \(.+\)" ;;
  esac
  grep -Eq "the PDF of the job REPORT\.TXT could not be written \($why" <<<"$said" ||
    fail "the last lines do not say why no PDF came ($writer writer)"
  prn=$(grep -o '; its bytes are in .*\.prn' <<<"$said" | sed 's/^; its bytes are in //' | tail -1)
  # The same bytes as the first job's but for the header's line of the current date and time,
  # which moves on when the runs stand either side of a minute.
  { [ -n "$prn" ] && cmp -s <(LC_ALL=C sed '/Current date:/d' "$prn") \
      <(LC_ALL=C sed '/Current date:/d' "${pdf%.pdf}.prn"); } || fail "the job's bytes are not kept as they were printed"
  [ ! -e "${prn%.prn}.pdf" ] || fail "a PDF was made without the writer"
done
echo "ok"
