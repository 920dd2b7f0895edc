#!/usr/bin/env bash
# Checks the direction of every #include "..." under src/: a file includes only its own layer
# and lower ones, siblings of one layer never include each other, and a file outside a ui/
# folder never includes one inside (mainwindow/ is all windows: it counts as ui/ throughout). Prints each offending line and exits non-zero.
#   scripts/check-layers.sh [source folder, default src]
# Layers, lowest first; the folders of one entry are siblings. A new feature folder goes into
# the features' entry.
LAYERS=(
  "db"
  "app"
  "dialogs grid"
  "tree"
  "commands"
  "windows/data windows/sql windows/structure windows/reports designer transfer users compare routines"
  "mainwindow"
)
set -euo pipefail
cd "$(dirname "$0")/.."
SRC=${1:-src}
layers=$(printf '%s\n' "${LAYERS[@]}")

find "$SRC" -type f \( -name '*.h' -o -name '*.cpp' \) | sort | while IFS= read -r file; do
  grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || echo "$file:0:"
done | awk -v src="$SRC/" -v layers="$layers" '
  BEGIN {
    n = split(layers, entries, "\n")
    for (i = 1; i <= n; i++) { m = split(entries[i], fs, " "); for (j = 1; j <= m; j++) rank[fs[j]] = i }
  }
  # The layer folder of a folder path: its longest listed prefix ("" when none).
  function folder_of(dir,    f, best) {
    best = ""
    for (f in rank) if ((dir == f || index(dir, f "/") == 1) && length(f) > length(best)) best = f
    return best
  }
  function is_ui(dir) { return index("/" dir "/", "/ui/") > 0 || dir == "mainwindow" || index(dir, "mainwindow/") == 1 }
  function dirname(p) { if (p !~ /\//) return "."; sub(/\/[^\/]*$/, "", p); return p }
  function norm(p,    parts, out, k, c, i) {  # resolves "." and ".." in a relative path
    c = split(p, parts, "/"); k = 0
    for (i = 1; i <= c; i++) {
      if (parts[i] == "." || parts[i] == "") continue
      if (parts[i] == ".." && k > 0) { k--; continue }
      out[++k] = parts[i]
    }
    p = ""; for (i = 1; i <= k; i++) p = p (i > 1 ? "/" : "") out[i]
    return p
  }
  function report(file, line, msg) { print file ":" line ": " msg; bad = 1 }
  {
    file = $0; sub(/:[0-9]+:.*/, "", file)
    rest = substr($0, length(file) + 2); lineno = rest; sub(/:.*/, "", lineno)
    rel = substr(file, length(src) + 1); dir = dirname(rel)
    own = folder_of(dir)
    if (!(file in seen)) {
      seen[file] = 1
      if (dir == ".") { report(file, 1, "sources belong in a layer folder"); skip[file] = 1 }
      else if (own == "") { report(file, 1, "folder " dir " is not a layer: add it to scripts/check-layers.sh"); skip[file] = 1 }
    }
    if (lineno == 0 || (file in skip)) next
    inc = rest; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
    if (inc ~ /^\./) incdir = norm(dir "/" dirname(inc))
    else if (inc !~ /\//) incdir = dir
    else incdir = dirname(inc)
    target = folder_of(incdir)
    if (target == "") report(file, lineno, "includes " inc " from outside the layers")
    else if (rank[target] > rank[own]) report(file, lineno, "includes " inc " from the higher layer " target)
    else if (rank[target] == rank[own] && target != own) report(file, lineno, "includes " inc " from its sibling " target)
    else if (!is_ui(dir) && is_ui(incdir)) report(file, lineno, "is outside ui/ but includes " inc)
  }
  END {
    if (bad) {
      print "Includes against the direction of the layers (db < app < dialogs, grid < tree < commands < features < mainwindow)." > "/dev/stderr"
      exit 1
    }
  }'
