#!/usr/bin/env bash
# SIGTERM and SIGHUP in the middle of a print job and of a redirect: the program ends with the
# terminal restored, the settings file as it was, the input untouched, and the printed output
# and the redirected file each a prefix of what the whole run would have written (the
# redirected file may be missing: a file is put in place only once written whole).
source "$(dirname "$0")/common.bash" "$1"

yes 'a long line of text to print, and more of it, to the very end of the line' |
  head -c 30000000 | sed 's/$/\r/' > "$QM_DRIVE/LONG.TXT"
input_sum=$(cksum < "$QM_DRIVE/LONG.TXT")
out=$QM_TMP/out.prn
settings() { find "$QM_TMP" -iname 'quil5.*' -exec cksum {} + 2>/dev/null | sort; }
# The default start codes, pica chosen.
start_codes() { printf '\033@\033CB\033N\006\033P'; }
is_prefix() {  # FILE EXPECTED-COMMAND...: FILE's bytes are the first bytes of the command's
  local file=$1 n
  shift
  n=$(stat -c %s "$file")
  cmp -s -n "$n" "$file" <("$@")
}
qm_shell

for sig in TERM HUP; do
  # A print job with the header switched off in the print menu.
  rm -f "$out" "$QM_DRIVE/OUT.TXT"
  qm_tmux send-keys -t qm clear Enter
  # The printer takes the bytes 64 KiB at a time with a pause between, so the job is still
  # running when the signal comes, however fast the program prints.
  qm_start --no-mouse --printer "'|split -b 65536 --filter=\"cat >> $out; sleep 0.05\"'"
  qm_past_title 'LONG\.TXT'
  before=$(settings)
  press p '\[P\]rint' || fail "P did not open the print menu"
  qm_tmux send-keys -t qm h
  wait_for 'Header: OFF' 5 || fail "H did not switch the header off"
  qm_tmux send-keys -t qm p
  wait_for 'LONG\.TXT' 5 || fail "no confirmation box"
  qm_tmux send-keys -t qm Enter
  wait_for 'Printing\.\. Press \[Esc\] to abort' 5 || fail "no progress window"
  # The signal comes once the first bytes are out.
  for ((n = 0; n < 500; n++)); do [ -s "$out" ] && break; sleep 0.01; done
  kill "-$sig" "$(qm_pid)"
  wait_for '^QM_EXIT=' 5 || fail "SIG$sig did not end the program while printing"
  check_restored
  [ "$(settings)" = "$before" ] || fail "SIG$sig while printing changed the settings file"
  [ "$(cksum < "$QM_DRIVE/LONG.TXT")" = "$input_sum" ] || fail "the input changed"
  [ -s "$out" ] || fail "nothing was printed before SIG$sig"
  is_prefix "$out" sh -c "$(declare -f start_codes); start_codes; cat '$QM_DRIVE/LONG.TXT'" ||
    fail "the printed output is not a prefix of the printout (SIG$sig)"

  # A redirect of the same file in print mode 1.
  qm_tmux send-keys -t qm clear Enter
  qm_start --no-mouse --printer "$out"
  qm_past_title 'LONG\.TXT'
  before=$(settings)
  press r 'edirect to an ASCII file' || fail "R did not open the Redirect menu"
  qm_tmux send-keys -t qm r
  wait_for 'Enter Filename to Redirect: LONG\.TXT > to:' 5 || fail "no name dialog"
  qm_tmux send-keys -t qm -l OUT.TXT
  qm_tmux send-keys -t qm Enter
  kill "-$sig" "$(qm_pid)"
  wait_for '^QM_EXIT=' 5 || fail "SIG$sig did not end the program while redirecting"
  check_restored
  [ "$(settings)" = "$before" ] || fail "SIG$sig while redirecting changed the settings file"
  [ "$(cksum < "$QM_DRIVE/LONG.TXT")" = "$input_sum" ] || fail "the input changed"
  if [ -e "$QM_DRIVE/OUT.TXT" ]; then
    is_prefix "$QM_DRIVE/OUT.TXT" cat "$QM_DRIVE/LONG.TXT" ||
      fail "the redirected file is not a prefix of the output (SIG$sig)"
  fi
  # shellcheck disable=SC2010  # the drive holds the 8.3 names the test made; ls leaves out the dot files
  ls "$QM_DRIVE" | grep -vxE 'LONG\.TXT|OUT\.TXT|[Qq][Uu][Ii][Ll]5\..*' && fail "a stray file after SIG$sig"
  echo "SIG$sig: printing and redirecting ended cleanly"
done
echo "ok"
