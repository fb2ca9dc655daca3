#!/usr/bin/env bash
# The README's first use: `./dev run --help` prints the usage alone, and the scratch example,
# pasted as it stands into a shell in another directory, starts Quillmate without a beep and
# leaves nothing in the listed directory. The example's checkout, ~/quillmate, is this source
# tree linked into the test's home; ./dev builds in the directory of the binary under test,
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

if ls / | grep -qix 'autoexec.bat'; then
  echo "skipped the example: this host has its own /AUTOEXEC.BAT"
  exit "$QM_SKIP"
fi
# The block after the README's marker line, as it stands.
example=$(awk '/tests\/e2e\/readmeExample.sh runs the block below/ { found = 1; next }
               found && /^```sh$/ { inside = 1; next }
               inside && /^```$/ { exit }
               inside { print }' "$src/README.md")
[ -n "$example" ] || fail "no example block in the README"
grep -q 'dev run' <<<"$example" || fail "the example does not start Quillmate: $example"

qm_shell
mkdir -p "$QM_TMP/home"
ln -s "$src" "$QM_TMP/home/quillmate"
qm_tmux send-keys -t qm -l "export QM_BUILD_DIR='$build'"
qm_tmux send-keys -t qm Enter
while IFS= read -r line; do
  qm_tmux send-keys -t qm -l "$line"
  qm_tmux send-keys -t qm Enter
done <<<"$example"
wait_for 'Press a key' 30 || fail "no title screen"
qm_tmux send-keys -t qm Space
wait_for 'PATH:C:\\.*QM-TRY' 5 || fail "the list is not of ~/qm-try"
screen | grep -q 'LETTER.TXT' || fail "the example's file is not listed"
# --version names the version the title bar shows.
shown=$("$QM_BIN" --version | sed -n 's/^quillmate [0-9][0-9.]* (the screen shows version \(V[0-9.]*\))$/\1/p')
[ -n "$shown" ] || fail "--version does not name the screen's version: $("$QM_BIN" --version)"
row 0 | grep -q "QUILLMATE $shown" || fail "the title bar does not show $shown: $(row 0)"
press_until Escape 'Quit Quillmate\?' || fail "Esc did not open the quit dialog"
qm_tmux send-keys -t qm y
wait_for 'qm\$ *$' 5 || fail "the program did not end"
qm_tmux send-keys -t qm -l 'echo QM_EXIT=$?'
qm_tmux send-keys -t qm Enter
wait_for '^QM_EXIT=0$' 5 || fail "the program did not end with status 0"

[ "$(pane_flag window_bell_flag)" = 0 ] || fail "the run beeped"
[ "$(cd "$QM_TMP/home/qm-try" && ls -A | tr '\n' ' ')" = "LETTER.TXT TODO.TXT " ] ||
  fail "the run left files in the listed directory: $(ls -A "$QM_TMP/home/qm-try")"
[ -f "$QM_TMP/home/.config/quillmate/quil5.dat" ] || fail "no settings in ~/.config/quillmate"
check_restored
echo "ok"
