#!/usr/bin/env bash
# The Debian package: ./dev package builds it; its files are the three programs, the PDF writer
# they load, the gzipped man pages, the copyright and changelog under /usr; lintian finds no
# error and no warning in it; it depends on run-time libraries only; unpacked into a temporary
# folder, its quillmate starts in a terminal (tmux), shows the title screen and the list, prints
# the file under the cursor into a PDF with the writer from its own library directory, and
# quits with Esc, Y.
set -euo pipefail
cd "$(dirname "$0")/../.."
fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$(./dev package | tail -n 1)
[ -f "$deb" ] || fail "./dev package made no package ($deb)"
echo "package: $deb"

files=$(dpkg-deb -c "$deb" | awk '{ print $6 }')  # a link's name, not its target
for f in ./usr/bin/quillmate ./usr/bin/quillmate-dosprint ./usr/bin/quillmate-prn2pdf \
         ./usr/share/man/man1/quillmate.1.gz ./usr/share/man/man1/quillmate-dosprint.1.gz \
         ./usr/share/man/man1/quillmate-prn2pdf.1.gz ./usr/share/doc/quillmate/copyright \
         ./usr/share/doc/quillmate/changelog.gz; do
    grep -qx -- "$f" <<<"$files" || fail "the package lacks $f"
done
grep -Eq '^\./usr/lib/[a-z0-9_]+-[a-z0-9_-]+/quillmate/quillmate-pdf\.so$' <<<"$files" ||
    fail "the package lacks the PDF writer in /usr/lib/<triplet>/quillmate"
stray=$(grep -v -e '^\./$' -e '^\./usr/' <<<"$files" || true)
[ -z "$stray" ] || fail "files outside /usr: $stray"
grep -q -e '/include/' -e '\.a$' -e 'test' <<<"$files" && fail "build or test files in the package"

[ "$(dpkg-deb -f "$deb" Package)" = quillmate ] || fail "the package is not named quillmate"

# lintian, Debian's own package check: any error or warning fails (its notes are shown).
command -v lintian >/dev/null || fail "lintian is needed (scripts/setup.sh package)"
lint_ok=yes
lint=$(lintian --fail-on error,warning "$deb" 2>&1) || lint_ok=no
lint=$(grep -v 'running with root privileges' <<<"$lint" || true)
[ -z "$lint" ] || echo "$lint"
[ $lint_ok = yes ] || fail "lintian found errors or warnings in the package (above)"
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
# Esc once the program waits for a key: earlier it would be type-ahead, which the list drops
pid=$(pgrep -f "^$tmp/root/usr/bin/quillmate" | head -1)
[ -n "$pid" ] || fail "the program is not running"
# Waiting is blocked in ppoll (271 on x86-64, 73 on arm64) with no time limit: not a pause.
waiting() {
    local nr limit
    read -r nr _ _ limit _ <"/proc/$1/syscall" 2>/dev/null || return 1
    [ "$limit" = 0x0 ] && { [ "$nr" = 271 ] || [ "$nr" = 73 ]; }
}
for ((i = 0; i < 500; i++)); do waiting "$pid" && break; sleep 0.01; done
waiting "$pid" || fail "the program did not come to wait for a key"
tmux -L "$sock" send-keys -t qm p
wait_for '\[P\]rint ' || fail "p did not open the print menu"
tmux -L "$sock" send-keys -t qm p
for ((i = 0; i < 100; i++)); do screen | sed -n 7p | grep -q '[═─]' && break; sleep 0.05; done
screen | sed -n 7p | grep -q '[═─]' || fail "no box to confirm the file name"
tmux -L "$sock" send-keys -t qm Enter
for ((i = 0; i < 500; i++)); do waiting "$pid" && break; sleep 0.01; done
tmux -L "$sock" send-keys -t qm Escape
wait_for 'Quit Quillmate\?' || fail "Esc did not open the quit dialog"
tmux -L "$sock" send-keys -t qm y
wait_for '^QM_EXIT=0$' || fail "Y did not end the program with exit code 0"
pdf=$(tmux -L "$sock" capture-pane -p -J -t qm | grep -o 'printed output went to .*\.pdf ([0-9]* bytes)$' |
  sed 's/^printed output went to //; s/ ([0-9]* bytes)$//' | tail -1)
{ [ -n "$pdf" ] && [ -s "$pdf" ]; } || fail "the job made no PDF: $(tmux -L "$sock" capture-pane -p -J -t qm)"
echo "ok: the unpacked package's quillmate started, showed its title screen, printed into $(basename "$pdf") and quit"
