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
if [ -x "$here/idleCpu.sh" ]; then
    "$here/idleCpu.sh" "$binary"
else
    printf '%-44s skipped: %s\n' "CPU while the list waits, 10 s" "bench/idleCpu.sh is not there yet"
fi
