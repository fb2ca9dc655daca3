#!/usr/bin/env bash
# A newcomer copies two marked files into another directory, moves a third there, deletes a
# fourth through the File menu and a fifth with Alt-D, each with the program's own messages.
source "$(dirname "$0")/common.bash" "$1"

mkdir -p "$QM_DRIVE/OUT"
for f in A B C D E; do echo "file $f" > "$QM_DRIVE/$f.TXT"; done
qm_shell
qm_start
qm_past_title 'E\.TXT'
# The list: OUT, A.TXT ... E.TXT from row 5, column 1 on.
row 5 | grep -q 'OUT.*A\.TXT.*B\.TXT.*C\.TXT.*D\.TXT.*E\.TXT' || fail "the list is not in the expected order"

# wait_file TEST...: polls until `test TEST...` holds.
mark_cell 1
mark_cell 2
qm_tmux send-keys -t qm f
wait_for '\[C\]opy   mark files' 3 || fail "f did not open the File menu"
qm_tmux send-keys -t qm c
wait_for 'Enter path to copy to:' 3 || fail "no copy prompt"
qm_tmux send-keys -t qm -l '\OUT'
qm_tmux send-keys -t qm Enter
wait_file -f "$QM_DRIVE/OUT/B.TXT" || fail "B.TXT was not copied"
[ "$(cat "$QM_DRIVE/OUT/A.TXT")" = "file A" ] || fail "A.TXT was not copied whole"
[ -f "$QM_DRIVE/A.TXT" ] || fail "the copy took the source away"

# Copied again: the overwrite question, answered No.
mark_cell 1
qm_tmux send-keys -t qm f
wait_for '\[C\]opy' 3 || fail "no File menu"
qm_tmux send-keys -t qm c
wait_for 'Enter path to copy to:' 3 || fail "no copy prompt"
# shellcheck disable=SC1003  # a DOS path's backslash, meant as written
qm_tmux send-keys -t qm -l 'c:\out\'
qm_tmux send-keys -t qm Enter
wait_for 'File Exist!  Overwrite\? \(y/n\)' 3 || fail "no overwrite question"
row 2 | grep -Fq 'Copying to: c:\out\A.TXT' || fail "no progress line"
qm_tmux send-keys -t qm n
wait_for 'E\.TXT' 3 || fail "the list did not come back"
screen | grep -q 'Overwrite' && fail "the question stayed"

mark_cell 1  # A.TXT kept its mark after the No: Space takes it off
mark_cell 3
qm_tmux send-keys -t qm f
wait_for '\[M\]ove' 3 || fail "no File menu"
qm_tmux send-keys -t qm m
wait_for 'Enter path to move files to:' 3 || fail "no move prompt"
qm_tmux send-keys -t qm -l 'OUT'
qm_tmux send-keys -t qm Enter
wait_file -f "$QM_DRIVE/OUT/C.TXT" || fail "C.TXT was not moved"
wait_file ! -e "$QM_DRIVE/C.TXT" || fail "the move left its source"
wait_for 'D\.TXT' 3 || fail "no list after the move"
screen | grep -q 'C\.TXT' && fail "the list was not read again after the move"

# The list now holds OUT, A, B, D, E: D.TXT is the fourth cell after OUT.
mark_cell 3
qm_tmux send-keys -t qm f
wait_for '\[D\]elete mark files' 3 || fail "no File menu"
qm_tmux send-keys -t qm d
wait_for 'DELETE ALL OF THE MARK FILES !!!   \(y/n\)' 3 || fail "no delete question"
qm_tmux send-keys -t qm y
wait_file ! -e "$QM_DRIVE/D.TXT" || fail "D.TXT was not deleted"
wait_for 'E\.TXT' 3 || fail "no list after the delete"
wait_for '^[^D]*E\.TXT' 3 || fail "the list still shows D.TXT"

# Alt-D on E.TXT, now the fourth cell after OUT.
qm_tmux send-keys -t qm Home
for i in 1 2 3; do qm_tmux send-keys -t qm Right; sleep 0.05; done
sleep 0.1
qm_tmux send-keys -t qm M-d
wait_for 'DELETE this FILE\?  \(y/n\) .*E\.TXT' 3 || fail "no Alt-D question"
qm_tmux send-keys -t qm y
wait_file ! -e "$QM_DRIVE/E.TXT" || fail "Alt-D did not delete E.TXT"
sleep 0.2
row 5 | grep -q 'E\.TXT' || fail "the deleted entry left the list at once"

qm_quit
check_restored
echo "ok"
