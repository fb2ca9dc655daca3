#!/usr/bin/env bash
# The messages printed before the screen name host paths with their control characters
# written out (\e, \n, \x..), so a hostile directory name cannot act on the terminal.
set -u
QM_BIN=${1:?usage: $0 path/to/quillmate}
case $QM_BIN in /*) ;; *) QM_BIN=$PWD/$QM_BIN ;; esac
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

evil=$'evil\e[2J\e]0;title\a\nline'
shown='evil\e[2J\e]0;title\x07\nline'

# A drive that does not exist, given on the command line.
out=$("$QM_BIN" --drive "D=$tmp/$evil" 2>&1 </dev/null)
[ $? -eq 2 ] || fail "a missing drive directory did not end with exit code 2: $out"
case $out in *$'\e'* | *$'\a'*) fail "a control character reached the terminal: $(printf '%q' "$out")" ;; esac
[ "$(printf '%s\n' "$out" | wc -l)" -eq 2 ] || fail "the name's newline broke the message: $out"
grep -qF -- "$shown" <<<"$out" || fail "the name is not shown written out: $out"

# A working directory on no drive: the message names it.
mkdir -p "$tmp/$evil" "$tmp/other"
out=$(cd "$tmp/$evil" && "$QM_BIN" --drive "C=$tmp/other" 2>&1 </dev/null)
[ $? -eq 1 ] || fail "a working directory on no drive did not end with exit code 1: $out"
case $out in *$'\e'* | *$'\a'*) fail "a control character reached the terminal: $(printf '%q' "$out")" ;; esac
grep -qF -- "$shown" <<<"$out" || fail "the working directory is not shown written out: $out"
echo "ok"
