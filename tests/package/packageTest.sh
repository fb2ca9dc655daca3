#!/usr/bin/env bash
# The Debian package: ./dev package builds it; its files are the three programs and the man
# pages under /usr; it depends on run-time libraries only; unpacked into a temporary folder,
# its quillmate starts in a terminal (tmux), shows the title screen and the list, and quits
# with Esc, Y.
set -euo pipefail
cd "$(dirname "$0")/../.."
fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$(./dev package | tail -n 1)
[ -f "$deb" ] || fail "./dev package made no package ($deb)"
echo "package: $deb"

files=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
for f in ./usr/bin/quillmate ./usr/bin/quillmate-dosprint ./usr/bin/quillmate-prn2pdf \
         ./usr/share/man/man1/quillmate.1 ./usr/share/man/man1/quillmate-dosprint.1 \
         ./usr/share/man/man1/quillmate-prn2pdf.1; do
    grep -qx -- "$f" <<<"$files" || fail "the package lacks $f"
done
stray=$(grep -v -e '^\./$' -e '^\./usr/' <<<"$files" || true)
[ -z "$stray" ] || fail "files outside /usr: $stray"
grep -q -e '/include/' -e '\.a$' -e 'test' <<<"$files" && fail "build or test files in the package"

[ "$(dpkg-deb -f "$deb" Package)" = quillmate ] || fail "the package is not named quillmate"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libfontconfig1 libfreetype6 libharfbuzz-subset0 libdeflate0 libtinfo6; do
    grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib"
done
grep -Eq -- '-dev\b|gtest|cmake|clang|build-essential' <<<"$depends" && fail "a build dependency in Depends"

# The unpacked program in a terminal, as a user starts it.
command -v tmux >/dev/null || fail "tmux is needed for the run (scripts/setup.sh package)"
tmp=$(mktemp -d)
sock=qmpkg$$
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/root"
mkdir -p "$tmp/home" "$tmp/drive"
echo "a file" >"$tmp/drive/readme.txt"
tmux -L "$sock" -f /dev/null new-session -d -s qm -x 80 -y 25 -c "$tmp/drive" \
    "env HOME=$tmp/home $tmp/root/usr/bin/quillmate --drive C=$tmp/drive; echo QM_EXIT=\$?; sleep 30"
screen() { tmux -L "$sock" capture-pane -p -t qm; }
wait_for() {  # wait_for REGEX: up to 5 s
    for ((i = 0; i < 100; i++)); do screen | grep -Eq -- "$1" && return 0; sleep 0.05; done
    screen >&2
    return 1
}
wait_for 'Press a key' || fail "no title screen"
tmux -L "$sock" send-keys -t qm Enter
wait_for 'README\.TXT' || fail "no list after a key"
for ((try = 0; try < 5; try++)); do
    tmux -L "$sock" send-keys -t qm Escape
    screen | grep -q 'Quit Quillmate?' && break
    sleep 0.2
    screen | grep -q 'Quit Quillmate?' && break
done
wait_for 'Quit Quillmate\?' || fail "Esc did not open the quit dialog"
tmux -L "$sock" send-keys -t qm y
wait_for '^QM_EXIT=0$' || fail "Y did not end the program with exit code 0"
echo "ok: the unpacked package's quillmate started, showed its title screen and quit"
