#!/usr/bin/env bash
# The README's first use: `./dev run --help` prints the usage alone, and the scratch example,
# pasted as it stands into a shell in the checkout (this source tree), starts Quillmate without
# a beep (its settings folder was found), prints its two files as the README says (mark both, P, P) into a PDF, and leaves
# nothing in the listed directory. ./dev builds in the directory of the binary under test,
# where everything is built already.
source "$(dirname "$0")/common.bash" "$1"

src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(dirname "$QM_BIN")
[ -f "$build/CMakeCache.txt" ] || fail "$build is not the build directory of the binary"

# ./dev run --help, from elsewhere: the usage text and nothing else, on either stream.
(cd "$QM_TMP" && QM_BUILD_DIR=$build "$src/dev" run --help >"$QM_TMP/help.out" 2>"$QM_TMP/help.err") ||
  fail "./dev run --help failed: $(cat "$QM_TMP/help.err")"
"$QM_BIN" --help >"$QM_TMP/usage"
cmp -s "$QM_TMP/usage" "$QM_TMP/help.out" || fail "./dev run --help printed more than the usage: $(cat "$QM_TMP/help.out")"
[ ! -s "$QM_TMP/help.err" ] || fail "./dev run --help wrote to stderr: $(cat "$QM_TMP/help.err")"

if host_has_autoexec; then
  echo "skipped the example: this host has its own /AUTOEXEC.BAT"
  exit "$QM_SKIP"
fi
# The block after the README's marker line, as it stands.
example=$(awk '/tests\/e2e\/readmeExample.sh runs the block below/ { found = 1; next }
               found && /^```sh$/ { inside = 1; next }
               inside && /^```$/ { exit }
               inside { print }' "$src/README.md")
[ -n "$example" ] || fail "no example block in the README"
grep -Eq 'dev"? run' <<<"$example" || fail "the example does not start Quillmate: $example"

qm_shell
qm_tmux send-keys -t qm -l "export QM_BUILD_DIR='$build'; cd '$src'"
qm_tmux send-keys -t qm Enter
while IFS= read -r line; do
  qm_tmux send-keys -t qm -l "$line"
  qm_tmux send-keys -t qm Enter
done <<<"$example"
wait_for 'Press a key' 30 || fail "no title screen"
qm_tmux send-keys -t qm Space
wait_for 'PATH:C:\\.*QM-TRY' 5 || fail "the list is not of ~/qm-try"
screen | grep -q 'LETTER.TXT' || fail "the example's file is not listed"
screen | grep -q 'MENU.TXT' || fail "the example's second file is not listed"
[ "$(pane_flag window_bell_flag)" = 0 ] || fail "the program beeped at start"
# Both files marked (Right past . ROOT and .., Space, Right, Space), then P and P print them.
marks() { screen | sed -n '6,24p' | grep -o '[◄←]' | wc -l; }  # in the list's rows
for step in Right Right Space Right Space; do
  before=$(screen_colours)
  qm_tmux send-keys -t qm "$step"
  changed_from "$before" screen_colours || fail "$step did not change the list"
done
[ "$(marks)" = 2 ] || fail "the two files are not marked"
press p '\[P\]rint ' || fail "p did not open the print menu"
qm_tmux send-keys -t qm p
for ((n = 0; n < 100; n++)); do [ "$(marks)" = 0 ] && break; sleep 0.05; done
[ "$(marks)" = 0 ] || fail "the job did not print the marked files"
# --version names the version the title bar shows.
shown=$("$QM_BIN" --version | sed -n 's/^quillmate [0-9][0-9.]* (the screen shows version \(V[0-9.]*\))$/\1/p')
[ -n "$shown" ] || fail "--version does not name the screen's version: $("$QM_BIN" --version)"
row 0 | grep -q "QUILLMATE $shown" || fail "the title bar does not show $shown: $(row 0)"
press Escape 'Quit Quillmate\?' || fail "Esc did not open the quit dialog"
qm_tmux send-keys -t qm y
wait_for 'qm\$ *$' 5 || fail "the program did not end"
qm_tmux send-keys -t qm -l 'echo QM_EXIT=$?'
qm_tmux send-keys -t qm Enter
wait_for '^QM_EXIT=0$' 5 || fail "the program did not end with status 0"

# shellcheck disable=SC2012  # the names are the test's own 8.3 names
[ "$(cd "$QM_TMP/home/qm-try" && ls -A | tr '\n' ' ')" = "LETTER.TXT MENU.TXT " ] ||
  fail "the run left files in the listed directory: $(ls -A "$QM_TMP/home/qm-try")"
[ -f "$QM_TMP/home/.config/quillmate/quil5.dat" ] || fail "no settings in ~/.config/quillmate"
# One PDF holds the job, with both files' text (their ASCII parts, whatever the printer makes of
# line ends and UTF-8).
pdfs=("$QM_TMP/home/qm-printed"/*.pdf)
{ [ ${#pdfs[@]} = 1 ] && [ -f "${pdfs[0]}" ]; } || fail "not one PDF in ~/qm-printed: $(ls -A "$QM_TMP/home/qm-printed")"
text=$(pdftotext -layout "${pdfs[0]}" -)
grep -q 'Dear printer,' <<<"$text" || fail "the letter is not in the PDF: $text"
grep -q 'Caf' <<<"$text" || fail "MENU.TXT is not in the PDF: $text"
check_restored
echo "ok"
