#!/usr/bin/env bash
# Runs every benchmark against its peer and prints one table (./dev bench builds first).
#   bench/run.sh BUILD_DIR [--files N]
set -euo pipefail
build=$(cd "${1:?usage: bench/run.sh BUILD_DIR [--files N]}" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
binary=$build/quillmate

echo "Quillmate benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, build $build"
echo "ratio = ours / peer's, every peer measured in this same run"
echo
"$build/bench/quillmate_listbench" --header "$@"
"$build/bench/quillmate_ptybench" "$binary" "$@"
"$build/bench/quillmate_viewerbench"
"$build/bench/quillmate_printbench"
"$build/bench/quillmate_renderbench" "$build"
if [ -x "$here/idleCpu.sh" ]; then
    # Its line: "idle CPU over 10 s: X% of a core (goal < 1%)"; shown in the table's columns.
    line=$("$here/idleCpu.sh" "$binary" || true)
    percent=$(sed -n 's/^idle CPU over [0-9]* s: \([0-9.]*\)% of a core.*/\1/p' <<<"$line")
    if [ -n "$percent" ]; then
        verdict=$(awk -v p="$percent" 'BEGIN { print (p < 1 ? "met" : "MISSED") }')
        printf '%-44s %9s %-3s  %-34s %9s %-3s %8s  %-16s %s\n' "CPU while the list waits, 10 s" \
            "$percent" "%" "none: waiting costs nothing" "0" "%" "-" "< 1 %" "$verdict"
    else
        printf '%-44s %s\n' "CPU while the list waits, 10 s" "${line:-not measured}"
    fi
else
    printf '%-44s skipped: %s\n' "CPU while the list waits, 10 s" "bench/idleCpu.sh is not there yet"
fi
