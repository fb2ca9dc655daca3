#!/usr/bin/env bash
# Fails when shellcheck finds anything in the project's shell scripts (its settings and the
# reasons for what it leaves out are in .shellcheckrc; a single line's exception sits on it).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v shellcheck >/dev/null; then
    echo "checkScripts: shellcheck is not installed (scripts/setup.sh lint installs it)" >&2
    exit 1
fi
mapfile -t scripts < <(find scripts tests/e2e tests/package bench -name '*.sh' -o -name '*.bash' | sort)
shellcheck -x dev .ci/run "${scripts[@]}"
echo "scripts: shellcheck finds nothing in ${#scripts[@]} scripts, dev and .ci/run"
