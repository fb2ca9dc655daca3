#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a higher layer. The layers and their folders
# are src/layers.txt, from the bottom (the subsystems too are layers, one above the other); the
# virtual printer's PDF writer in dotmatrix/pdf is reached only through dotmatrix/pdfWriter.h. The build holds the same order with a view of src/ per layer; this check
# names every offending line at once and covers headers that no source includes. A subsystem's
# headers besides its interface (src/interfaces.txt) stay inside its folder.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A rank=()
level=0
while read -r layer folders; do
    case $layer in ''|'#'*) continue ;; esac
    for folder in ${folders:-$layer}; do rank[$folder]=$level; done
    level=$((level + 1))
done < src/layers.txt
status=0
while IFS= read -r file; do
    folder=${file#src/}; folder=${folder%%/*}
    own=${rank[$folder]:-}
    if [ -z "$own" ]; then
        echo "$file: src/$folder is in no layer (add it to src/layers.txt)"
        status=1
        continue
    fi
    while IFS=: read -r line target; do
        if [ -n "${rank[$target]:-}" ] && [ "${rank[$target]}" -gt "$own" ]; then
            echo "$file:$line: includes $target/, a higher layer than $folder/"
            status=1
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' "$file" |
             sed -E 's/^([0-9]+):[^"]*"([a-z]+)\/.*/\1:\2/' || true)
done < <(find src -name '*.cpp' -o -name '*.h' | sort)
# A subsystem is used from outside its folder only through its interface headers.
declare -A interface=() subsystem=()
known=()
while read -r folder headers; do
    case $folder in ''|'#'*) continue ;; esac
    subsystem[$folder]=1
    for header in $headers; do interface[$folder/$header]=1; known+=("$folder/$header"); done
done < src/interfaces.txt
for header in "${known[@]}"; do
    if [ ! -f "src/$header" ]; then
        echo "src/interfaces.txt: src/$header does not exist"
        status=1
    fi
done
while IFS=: read -r file line header; do
    folder=${file#src/}; folder=${folder%%/*}
    target=${header%%/*}
    if [ -z "${subsystem[$target]:-}" ] || [ "$target" = "$folder" ] ||
       [ -n "${interface[$header]:-}" ]; then
        continue
    fi
    echo "$file:$line: includes $header, which is not $target/'s interface (src/interfaces.txt)"
    status=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' src --include='*.cpp' --include='*.h' |
         sed -E 's/^([^:]+):([0-9]+):[^"]*"([^"]+)".*/\1:\2:\3/' || true)
# The PDF writer (src/dotmatrix/pdf) is a module quillmate loads on its first PDF: everything
# else reaches it through dotmatrix/pdfWriter.h alone.
while IFS= read -r hit; do
    echo "${hit%%:#*}: includes the PDF writer's own header (use dotmatrix/pdfWriter.h)"
    status=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"dotmatrix/pdf/' src | grep -v '^src/dotmatrix/pdf/' || true)
[ $status -eq 0 ] &&
    echo "layers: every include goes to the same or a lower layer, to a subsystem through its interface"
exit $status
