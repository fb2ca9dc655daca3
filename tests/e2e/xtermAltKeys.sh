#!/usr/bin/env bash
# In a real xterm (under a virtual X server), whose Alt sends the key with its eighth bit set
# as it comes: while Quillmate runs, Alt-C arrives as ESC and C and opens the colour setup;
# after the program ends, xterm sends Alt-C its own way again. What xterm shows is read from
# its log of everything the program wrote; keys are typed through the X server.
source "$(dirname "$0")/common.bash" "$1"
for tool in xterm Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 0; }
done

exec 3>"$QM_TMP/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
trap 'kill $xvfb 2>/dev/null; qm_cleanup' EXIT
for ((i = 0; i < 100; i++)); do [ -s "$QM_TMP/display" ] && break; sleep 0.05; done
DISPLAY=:$(cat "$QM_TMP/display")
export DISPLAY
[ "$DISPLAY" != : ] || fail "the X server did not start"

echo "a file" > "$QM_DRIVE/A.TXT"
mkdir -p "$QM_TMP/home"
log=$QM_TMP/xterm.log
# After the program: the terminal raw, the next two bytes it sends written down.
cat > "$QM_TMP/run.sh" <<RUN
cd "$QM_DRIVE" || exit 1
HOME="$QM_TMP/home" "$QM_BIN" --drive "C=$QM_DRIVE" --no-mouse
echo "QM_EXIT=\$?"
stty raw -echo
echo "PROBE READY"
dd bs=1 count=2 2>/dev/null | od -An -tx1 | tr -d ' \n' > "$QM_TMP/after"
RUN
LANG=C.UTF-8 xterm -u8 -geometry 80x25 -l -lf "$log" -e bash "$QM_TMP/run.sh" 2>/dev/null &

in_log() {  # in_log TEXT [SECONDS]: waits until xterm has been sent TEXT
  local i
  for ((i = 0; i < ${2:-5} * 20; i++)); do grep -qF -- "$1" "$log" 2>/dev/null && return 0; sleep 0.05; done
  return 1
}
in_log 'Press a key' 10 || fail "no title screen in xterm"
window=$(xdotool search --sync --class xterm | head -1)
xdotool windowfocus --sync "$window" || fail "xterm took no focus"
xdotool key space
in_log 'Pmode:' 5 || fail "no list after a key"
xdotool key alt+c
in_log '[Esc] to return' 5 || fail "Alt-C did not open the colour setup in xterm"
xdotool key Escape
for ((try = 0; try < 5; try++)); do
  in_log 'Quit Quillmate?' 1 && break
  xdotool key Escape
done
in_log 'Quit Quillmate?' 1 || fail "Esc did not open the quit dialog"
xdotool key y
in_log 'QM_EXIT=0' 5 || fail "the program did not end with status 0"
in_log 'PROBE READY' 5 || fail "the probe after the program did not start"
xdotool key alt+c
for ((i = 0; i < 100; i++)); do [ -s "$QM_TMP/after" ] && break; sleep 0.05; done
# ã in UTF-8: xterm's own Alt-C, back as it was before the program asked for ESC.
[ "$(cat "$QM_TMP/after")" = c3a3 ] || fail "after the program Alt-C gives $(cat "$QM_TMP/after"), not xterm's own c3a3"
echo "ok"
