#!/usr/bin/env bash
# shellcheck disable=SC2034  # each purpose's list below is read by its name (declare -n)
# Installs the Debian packages that one or more purposes need, and nothing else:
#   scripts/setup.sh PURPOSE...              install what is missing (apt-get update first)
#   scripts/setup.sh --installed PURPOSE...  exit 0 when everything is there already
# Purposes: build (the two programs), test, bench, fuzz, screenshot, package, lint (the checks
# of ./dev lint). Installing runs apt-get as root, or through sudo for any other user. Safe to
# run again: it installs only what is missing.
set -euo pipefail

# One list per purpose; every purpose but build names in `needs` the purposes whose packages it
# also needs (build at least).
# The virtual printer writes its PDFs in a draft face (DejaVu Sans Mono) and a letter-quality
# one (FreeMono), found with fontconfig, measured with FreeType, cut down to the characters
# printed by HarfBuzz and packed by libdeflate; the tests read its PDFs with poppler, check them
# with qpdf and hand jobs to a private CUPS; one end-to-end test types Alt keys into a real xterm
# on a virtual X server. The checks of the code read the layout from clang-format, the names,
# sizes and warnings from clang-tidy (over a clang configuration of every part, tests included)
# and the scripts from shellcheck.
build=(build-essential cmake pkg-config libncurses-dev libfontconfig-dev libfreetype-dev
       libharfbuzz-dev libdeflate-dev fonts-dejavu-core fonts-freefont-ttf)
test=(libgtest-dev libgmock-dev tmux poppler-utils qpdf cups cups-client xterm xvfb xdotool)
bench=(time procps enscript ghostscript)  # ghostscript: ps2pdf, the PDF size row's peer
fuzz=(clang)          # and the sanitizer runtime that matches it: fuzzRuntime below
screenshot=(tmux python3-pil fonts-dejavu-core)
package=(dpkg-dev file tmux lintian)  # dpkg-shlibdeps and file find the package's run-time
                                      # libraries; lintian checks the package as Debian does
lint=(clang-format clang-tidy shellcheck)
declare -A needs=([test]=build [bench]="build test" [fuzz]=build [screenshot]=build [package]=build
                  [lint]="build test fuzz")

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
# shellcheck disable=SC2143  # grep -q could close the pipe early, which pipefail counts as failing
available() { [ -n "$(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: *//p' | grep -v '(none)')" ]; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "setup: installing packages needs root: run this as root, or install sudo" >&2
    exit 1
  fi
}

log=$(mktemp)
trap 'rm -f "$log"' EXIT
quietly() {  # the command's output only when it fails
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "setup: failed: $*" >&2
    exit 1
  fi
}

updated=no
install_missing() {  # install_missing PACKAGE...: the missing ones, after one apt-get update
  local missing=() p
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "setup: installing ${missing[*]} (apt-get$([ "$(id -u)" -eq 0 ] || echo " through sudo"))" >&2
  [ "$(id -u)" -eq 0 ] || sudo -v  # asks for the password here, where it can be seen
  if [ $updated = no ]; then
    quietly as_root apt-get update -qq
    updated=yes
  fi
  quietly as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

# clang links libFuzzer and the sanitizers from its runtime package, whose name changed across
# releases: none of its own (it came with clang), libclang-rt-N-dev for clang N, and on newer
# releases also the generic libclang-rt-dev. Take the first that the archive has.
fuzzer_links() {
  local dir
  dir=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$dir/t.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$dir/t.cpp" -o "$dir/t" >/dev/null 2>&1
  local rc=$?
  rm -rf "$dir"
  return $rc
}
fuzzRuntime() {
  fuzzer_links && return 0
  local major p
  major=$(clang++ -dumpversion | cut -d. -f1)
  [ $updated = yes ] || { quietly as_root apt-get update -qq; updated=yes; }
  for p in "libclang-rt-$major-dev" libclang-rt-dev; do
    if available "$p"; then
      install_missing "$p"
      fuzzer_links && return 0
    fi
  done
  echo "setup: clang $major cannot link libFuzzer and no runtime package for it was found" >&2
  exit 1
}

only_check=no
if [ "${1:-}" = --installed ]; then only_check=yes; shift; fi
[ $# -gt 0 ] || set -- build

wanted=()
for purpose in "$@"; do
  # Every purpose but build names its needs, so `needs` knows them all.
  if [ "$purpose" != build ] && [ -z "${needs[$purpose]+set}" ]; then
    echo "setup: unknown purpose '$purpose' (build ${!needs[*]})" >&2; exit 2
  fi
  for p in ${needs[$purpose]:-} "$purpose"; do
    declare -n list=$p
    wanted+=("${list[@]}")
    unset -n list
  done
done

if [ $only_check = yes ]; then
  for p in "${wanted[@]}"; do installed "$p" || exit 1; done
  exit 0
fi
install_missing "${wanted[@]}"
for purpose in "$@"; do [ "$purpose" != fuzz ] || fuzzRuntime; done
