#!/usr/bin/env bash
# SIGTERM and SIGHUP while the list waits for a key: the program ends, every terminal mode it
# switched on is off again, and the data file is left exactly as it was (settings are written
# only by a regular exit), even after a setting was changed in place.
source "$(dirname "$0")/faultCommon.bash"

for sig in TERM HUP; do
    rm -rf "$work/c" "$work/status" "$work/stty.after" "$work/pid"
    tm kill-server 2>/dev/null || true
    mkdir -p "$work/c/DATA"
    printf 'SET QUILDATA=C:\\DATA\r\n' >"$work/c/AUTOEXEC.BAT"
    # The built-in settings with other colours: a file the program takes as it stands.
    cp "$(dirname "$0")/../../fuzz/seeds/dataFile/defaults" "$work/c/DATA/quil5.dat"
    printf '\x17\x17' | dd of="$work/c/DATA/quil5.dat" conv=notrunc status=none
    echo "text" >"$work/c/FILE.TXT"
    before=$(cksum <"$work/c/DATA/quil5.dat")

    start_quillmate "$work/c"
    wait_for "Press a key"
    keys Space
    wait_for "FILE.TXT"
    keys M-s   # Alt-S: the sound toggle, a setting changed in place
    sleep 0.3
    kill "-$sig" "$(cat "$work/pid")"
    wait_for "QUILLMATE-ENDED"
    check_terminal_restored
    [ "$(cksum <"$work/c/DATA/quil5.dat")" = "$before" ] || fail "SIG$sig changed the data file"
    [ ! -e "$work/c/quil5.dat" ] || fail "SIG$sig wrote a data file into the start directory"
    echo "SIG$sig: ended with status $(cat "$work/status"), terminal restored, data file kept"
done
echo "ok"
