#!/usr/bin/env bash
# A newcomer copies, then moves, two marked files onto a real disk of 16 KiB (a tmpfs) that
# holds an 8,192-byte file already: the first fits, the second (10,000 bytes) does not. The
# first is copied, the second leaves nothing on the disk and keeps its source, and back in the
# list the disk-full notice waits for a key. Mounting takes root (or a user namespace); where
# it cannot be had the script is skipped, unless QM_SMALL_DISKS=required (CI).
source "$(dirname "$0")/common.bash" "$1"

SMALL=$QM_TMP/small
mkdir -p "$SMALL"
if ! mount -t tmpfs -o size=16k,mode=0755 quillmate-test "$SMALL" 2>/dev/null; then
  [ "${QM_SMALL_DISKS:-}" = required ] && fail "no small disk: mounting a tmpfs takes root"
  echo "skipped: mounting a tmpfs takes root"
  exit 0
fi
trap 'umount -l "$SMALL"; qm_cleanup' EXIT

head -c 8192 /dev/zero > "$SMALL/HELD.BIN"
head -c 4000 /dev/urandom > "$QM_TMP/A.ref"
cp "$QM_TMP/A.ref" "$QM_DRIVE/A.BIN"
head -c 10000 /dev/urandom > "$QM_DRIVE/B.BIN"
qm_shell

for op in c m; do
  qm_start --drive "D=$SMALL"
  qm_past_title 'B\.BIN'
  row 5 | grep -q 'A\.BIN.*B\.BIN' || fail "the list is not in the expected order"
  mark_cell 0
  mark_cell 1
  qm_tmux send-keys -t qm f
  wait_for '\[C\]opy' 3 || fail "no File menu"
  qm_tmux send-keys -t qm $op
  wait_for 'Enter path to (copy to|move files to):' 3 || fail "no path prompt"
  # shellcheck disable=SC1003  # a DOS path's backslash, meant as written
  qm_tmux send-keys -t qm -l 'D:\'
  qm_tmux send-keys -t qm Enter
  wait_for 'DISK FULL! Save not complete\.' 5 || fail "$op: no disk-full notice"
  cmp -s "$QM_TMP/A.ref" "$SMALL/A.BIN" || fail "$op: A.BIN was not copied whole"
  [ -e "$SMALL/B.BIN" ] && fail "$op: a part of B.BIN stayed on the disk"
  [ "$(find "$SMALL" -mindepth 1 -maxdepth 1 -printf x | wc -c)" = 2 ] || fail "$op: something was left beside the files: $(ls -A "$SMALL")"
  [ "$(stat -c %s "$QM_DRIVE/B.BIN")" = 10000 ] || fail "$op: the source of B.BIN was lost"
  if [ $op = m ]; then [ -e "$QM_DRIVE/A.BIN" ] && fail "the move left the source of A.BIN"; fi
  # The menu bar under the notice comes back once a key took it away.
  qm_tmux send-keys -t qm Space
  wait_for 'View.*Print.*File' 5 || fail "$op: the notice stayed"
  qm_quit
  qm_tmux send-keys -t qm -l 'clear'
  qm_tmux send-keys -t qm Enter
  changed_from "$(screen)" screen >/dev/null
  rm -f "$SMALL/A.BIN"
  cp "$QM_TMP/A.ref" "$QM_DRIVE/A.BIN"
done
echo "ok"
