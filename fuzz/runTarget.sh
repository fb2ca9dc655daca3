#!/bin/sh
# Runs one fuzz target for QM_FUZZ_SECONDS (default 20) on its corpus and seeds.
#   runTarget.sh BINARY CORPUS_DIR SEED_DIR MAX_LEN [LIBFUZZER_OPTION]...
set -eu
binary=$1 corpus=$2 seeds=$3 maxLen=$4
shift 4
mkdir -p "$corpus"
# Fontconfig's configuration and caches (the virtual printer finds its fonts through it) are
# kept for the life of the process, and built anew when it looks at its fonts again.
LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/.." && pwd)/tests/sanitizers/lsan.supp}
export LSAN_OPTIONS
exec "$binary" -max_total_time="${QM_FUZZ_SECONDS:-20}" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$maxLen" -print_final_stats=1 "$@" "$corpus" "$seeds"
