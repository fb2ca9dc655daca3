#!/usr/bin/env bash
# Fails when a C++ file of the project is not laid out as .clang-format says, and names the files.
#   scripts/checkFormat.sh            check every .cpp and .h under src, tests, bench, fuzz and apps
#   scripts/checkFormat.sh --diff     the same, showing what would change
#   scripts/checkFormat.sh --fix      format them in place
#   ... [FILE...]                     only these files
set -euo pipefail
cd "$(dirname "$0")/.."
mode='check'
case "${1:-}" in
    --fix) mode='fix'; shift ;;
    --diff) mode='diff'; shift ;;
    -*) echo "usage: scripts/checkFormat.sh [--fix|--diff] [FILE...]" >&2; exit 2 ;;
esac
if ! command -v clang-format >/dev/null; then
    echo "checkFormat: clang-format is not installed (scripts/setup.sh lint installs it)" >&2
    exit 1
fi
if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(find src tests bench fuzz apps \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
jobs=$(nproc 2>/dev/null || echo 2)

# Each of the given files whose formatted text differs from what it holds, one name a line.
unformatted() {
    # shellcheck disable=SC2016  # $f and $@ belong to the inner shell
    printf '%s\0' "$@" | xargs -0 -P "$jobs" -n 16 sh -c '
        for f in "$@"; do clang-format "$f" | cmp -s - "$f" || echo "$f"; done' sh | sort
}

if [ $mode = fix ]; then
    # A second pass can still move what the first one moved (a table's rows packed into
    # columns, then their comments aligned), so it runs until nothing changes.
    todo=("${files[@]}")
    for _ in 1 2 3 4; do
        printf '%s\0' "${todo[@]}" | xargs -0 -P "$jobs" -n 16 clang-format -i
        mapfile -t todo < <(unformatted "${todo[@]}")
        [ ${#todo[@]} -gt 0 ] || break
    done
    if [ ${#todo[@]} -gt 0 ]; then
        echo "checkFormat: clang-format does not settle on: ${todo[*]}" >&2
        exit 1
    fi
    echo "format: ${#files[@]} files laid out as .clang-format says"
    exit 0
fi

unformatted=$(unformatted "${files[@]}")
if [ -z "$unformatted" ]; then
    echo "format: ${#files[@]} files as .clang-format lays them out"
    exit 0
fi
if [ $mode = diff ]; then
    while read -r f; do clang-format "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" - || true; done \
        <<<"$unformatted"
fi
echo "checkFormat: not laid out as .clang-format says ($(clang-format --version | sed 's/.*version //')):" >&2
while read -r f; do echo "  $f"; done <<<"$unformatted" >&2
echo "checkFormat: scripts/checkFormat.sh --diff shows the changes, --fix makes them" >&2
exit 1
