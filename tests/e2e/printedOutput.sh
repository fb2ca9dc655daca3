#!/usr/bin/env bash
# A newcomer prints: two files marked with Space, P and P print them through --printer FILE;
# the file holds each one's framed header with its name and its text, in list order; after
# the program ends one line says where the output went. A run that printed nothing says
# nothing about it.
source "$(dirname "$0")/common.bash" "$1"

printf 'hello printer\r\n' > "$QM_DRIVE/HELLO.TXT"
printf 'second file\r\n' > "$QM_DRIVE/WORLD.TXT"
out=$QM_TMP/out.prn
qm_shell

# A run without printing: no line about printed output, no output file.
qm_start --no-mouse --printer "$out"
qm_past_title 'HELLO.TXT'
qm_quit
screen | grep -q 'printed output went' && fail "a line about printed output after a run that printed nothing"
[ -s "$out" ] && fail "printed output although nothing was printed"

# Mark both files, print them. (The first run left its settings file beside them.)
rm -f "$QM_DRIVE"/[Qq][Uu][Ii][Ll]5.*
qm_tmux send-keys -t qm clear Enter
qm_start --no-mouse --printer "$out"
qm_past_title 'HELLO.TXT'
# Space marks the entry under the cursor; the list drops keys typed while it is busy, so
# each key waits for the row to change.
send_and_wait() { local before; before=$(row 5); qm_tmux send-keys -t qm "$1"; changed_from "$before" row 5; }
send_and_wait Space || fail "Space did not mark HELLO.TXT"
qm_tmux send-keys -t qm Right
sleep 0.2
send_and_wait Space || fail "Space did not mark WORLD.TXT"
press p '\[P\]rint' || fail "P did not open the print menu"
qm_tmux send-keys -t qm p
for ((n = 0; n < 100; n++)); do grep -q 'second file' "$out" 2>/dev/null && break; sleep 0.05; done
grep -q 'second file' "$out" || fail "the second file's text is not in the printed output"
qm_quit
wait_for "^quillmate: printed output went to $out [(]$(stat -c %s "$out") bytes[)]\$" 2 || fail "no line saying where printed output went"

text=$(tr -d '\r\f' < "$out" | LC_ALL=C tr -c '[:print:]\n' '.')
grep -q 'Filename:     . HELLO.TXT' <<<"$text" || fail "no header naming HELLO.TXT"
grep -q 'Filename:     . WORLD.TXT' <<<"$text" || fail "no header naming WORLD.TXT"
grep -q 'Current date: ' <<<"$text" || fail "no date line in the header"
grep -q '^hello printer$' <<<"$text" || fail "HELLO.TXT's text is not printed"
grep -q '^second file$' <<<"$text" || fail "WORLD.TXT's text is not printed"
first=$(grep -n 'hello printer' <<<"$text" | head -1 | cut -d: -f1)
second=$(grep -n 'WORLD.TXT' <<<"$text" | head -1 | cut -d: -f1)
[ "$first" -lt "$second" ] || fail "the files are not printed in list order"
check_restored
echo "ok"
