#!/usr/bin/env bash
# Runs every benchmark against its peer and prints one table (./dev bench builds first), then
# how many rows missed their goal.
#   bench/run.sh BUILD_DIR [--files N] [--million]
# --files sets the size of the large directory of the list rows (default 100,000); --million
# adds the first page of a directory of 1,000,000 names (making it takes a minute or two).
set -euo pipefail
build=$(cd "${1:?usage: bench/run.sh BUILD_DIR [--files N] [--million]}" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
binary=$build/quillmate

report=$(mktemp)
trap 'rm -f "$report"' EXIT
{
echo "Quillmate benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, build $build"
echo "ratio = ours / peer's, every peer measured in this same run"
echo
"$build/bench/quillmate_listbench" --header "$@"
"$build/bench/quillmate_ptybench" "$binary" "$@"
"$build/bench/quillmate_viewerbench"
"$build/bench/quillmate_printbench" --binary "$binary"
"$build/bench/quillmate_copybench"
"$build/bench/quillmate_renderbench" "$build"
if [ -x "$here/idleCpu.sh" ]; then
    # Its lines: "waiting at SCREEN over 10 s: W wake-ups a second, C% of a core"; each gives
    # two rows of the table, against a program that costs nothing while it waits.
    "$here/idleCpu.sh" "$binary" | while IFS= read -r line; do
        where=$(sed -n 's/^waiting at \(.*\) over [0-9]* s: .*/\1/p' <<<"$line")
        wakes=$(sed -n 's/.*: \([0-9.]*\) wake-ups a second.*/\1/p' <<<"$line")
        percent=$(sed -n 's/.*, \([0-9.]*\)% of a core.*/\1/p' <<<"$line")
        if [ -z "$where" ] || [ -z "$wakes" ] || [ -z "$percent" ]; then
            printf '%-44s %s\n' "Waiting for a key, 10 s" "${line:-not measured}"
            continue
        fi
        verdict=$(awk -v p="$wakes" 'BEGIN { print (p < 1 ? "met" : "MISSED") }')
        printf '%-44s %9s %-3s  %-34s %9s %-3s %8s  %-16s %s\n' "Wake-ups, waiting at $where, 10 s" \
            "$wakes" "/s" "none: waiting costs nothing" "0" "/s" "-" "< 1 /s" "$verdict"
        verdict=$(awk -v p="$percent" 'BEGIN { print (p < 0.05 ? "met" : "MISSED") }')
        printf '%-44s %9s %-3s  %-34s %9s %-3s %8s  %-16s %s\n' "CPU, waiting at $where, 10 s" \
            "$percent" "%" "none: waiting costs nothing" "0" "%" "-" "< 0.05 %" "$verdict"
    done
else
    printf '%-44s skipped: %s\n' "Waiting for a key, 10 s" "bench/idleCpu.sh is not there yet"
fi
} | tee "$report"
echo
missed=$(grep -c 'MISSED' "$report" || true)
echo "$missed of $(grep -cE ' (met|MISSED)' "$report" || true) rows with a goal missed it"
