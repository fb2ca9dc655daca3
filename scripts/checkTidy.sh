#!/usr/bin/env bash
# Fails when clang-tidy (.clang-tidy) finds anything in the project's C++ sources, and names each
# finding once, with the exceptions of scripts/tidyExceptions.txt left out.
#   scripts/checkTidy.sh          every source: the programs, tests, benchmarks and fuzz targets
#   scripts/checkTidy.sh FILE...  only these sources (a header is checked through its sources)
# It configures a build directory of its own (build-tidy, or QM_TIDY_BUILD_DIR) with clang and
# every part switched on, for its compile_commands.json. Nothing needs building first: the build
# generates no source or header (the layers' views of src/ are made when cmake configures).
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in clang-tidy clang++ cmake python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "checkTidy: $tool is not installed (scripts/setup.sh lint installs it)" >&2
        exit 1
    fi
done
dir=${QM_TIDY_BUILD_DIR:-build-tidy}
mkdir -p "$dir"
if ! CXX=clang++ cmake -S . -B "$dir" -DQM_TESTS=ON -DQM_BENCH=ON -DQM_FUZZ=ON >"$dir/tidy-configure.log" 2>&1; then
    cat "$dir/tidy-configure.log" >&2
    echo "checkTidy: configuring $dir failed (output above)" >&2
    exit 1
fi
whole=yes
if [ $# -gt 0 ]; then
    whole=no
    files=()
    for f in "$@"; do files+=("$(realpath "$f")"); done
else
    # The tests first: they take the longest (gtest's macros give the analyser much to walk).
    mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$dir/compile_commands.json" |
                         sort -u | awk -v tests="$PWD/tests/" '
                             index($0, tests) == 1 { print; next }
                             { rest[++n] = $0 }
                             END { for (i = 1; i <= n; ++i) print rest[i] }')
fi
jobs=$(nproc 2>/dev/null || echo 2)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# One log per source, and clang-tidy's exit status beside it.
# shellcheck disable=SC2016  # the inner shell expands these
printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 1 sh -c '
    log=$1/$(printf "%s" "$3" | tr / _)
    { printf "%s\n" "$3"; clang-tidy -p "$2" --quiet "$3" 2>&1; } >"$log.log"
    echo $? >"$log.rc"' sh "$logs" "$dir"

python3 - "$logs" "$PWD" "$dir" scripts/tidyExceptions.txt "$whole" "${#files[@]}" <<'PY'
import glob, os, re, sys
logs, root, build, exceptionsFile, whole, count = sys.argv[1:]
views = os.path.join(root, build, "layerViews") + "/"

def shown(path):  # a path as the checkout names it
    if path.startswith(views):
        path = "src/" + path[len(views):].split("/", 1)[1]
    return path[len(root) + 1:] if path.startswith(root + "/") else path

diagnostic = re.compile(r"^(?:(/[^:]+):(\d+):(\d+): )?(error|warning): (.*) \[([^\]]+)\]$")
note = re.compile(r"^(/[^:]+):(\d+):(\d+): note: (.*)$")
findings = {}    # (file, line, column, message, check) -> its notes
failed = []
for log in sorted(glob.glob(os.path.join(logs, "*.log"))):
    lines = open(log, errors="replace").read().split("\n")
    source = shown(lines[0])
    current, found = None, False
    for line in lines[1:]:
        m = diagnostic.match(line)
        if m:
            path, row, col, _, message, check = m.groups()
            check = check.replace(",-warnings-as-errors", "")
            current = (shown(path) if path else source, int(row or 0), int(col or 0), message, check)
            findings.setdefault(current, [])
            found = True
            continue
        m = note.match(line)
        if m and current and len(findings[current]) < 3:
            text = f"{shown(m.group(1))}:{m.group(2)}: note: {m.group(4)}"
            if text not in findings[current]: findings[current].append(text)
    if not found and open(log[:-4] + ".rc").read().strip() != "0":
        failed.append((source, "\n".join(lines[1:])))

exceptions = []
for line in open(exceptionsFile):
    words = line.split("#", 1)[0].split()
    if words: exceptions.append((words[0], words[1], words[2], line.strip()))
used = set()
def excepted(f):
    for e in exceptions:
        if f[0] == e[0] and f[4] == e[1] and f"'{e[2]}'" in f[3]:
            used.add(e)
            return True
    return False

left = sorted(f for f in findings if not excepted(f))
for f in left:
    print(f"{f[0]}:{f[1]}:{f[2]}: {f[3]} [{f[4]}]")
    for n in findings[f]: print("    " + n)
for source, text in failed:
    print(f"checkTidy: clang-tidy failed on {source}:\n{text}")
stale = [e for e in exceptions if e not in used] if whole == "yes" else []
for e in stale:
    print(f"checkTidy: {exceptionsFile} names a finding there is no longer; drop it: {e[3]}")
if left or failed or stale:
    print(f"checkTidy: {len(left)} findings in {count} sources (.clang-tidy); a line's exception is a "
          "NOLINT(check) with its reason on it", file=sys.stderr)
    sys.exit(1)
print(f"tidy: clang-tidy finds nothing in {count} sources ({len(used)} exceptions stand, {exceptionsFile})")
PY
