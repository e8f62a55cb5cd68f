#!/usr/bin/env bash
# Builds the page for the browser (the web preset) and measures it in the system's chromium
# beside its floor, a bare page that shows one 640×480 frame from a tiny WebAssembly module:
# size, time to the first frame, idle work at a wait, key → canvas. Prints a table.
#
#   bench/web_figures.sh
#
# IDLE_SECONDS (default 10) sets the idle measurement, RUNS (default 7) the page loads of each.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "building the web preset..." >&2
cmake --preset web > /dev/null
cmake --build --preset web --target tavo_web tavo_web_site > /dev/null
node_dir=$root/build/web-build/tests/web/node
cmake -DNPM="$(command -v npm)" -DSOURCE="$root/tests/web" -DTARGET="$node_dir" \
  -P tests/web/npm_ci.cmake > /dev/null

# The floor's module: no JavaScript of emscripten's, only the wasm file.
mkdir -p "$work/floor"
emcc -O2 --no-entry -o "$work/floor/floor.wasm" bench/web_floor.c
cp bench/web_floor.html "$work/floor/index.html"

node bench/web_figures.mjs --site "$root/build/web" --floor "$work/floor" --modules "$node_dir" \
  --idle "${IDLE_SECONDS:-10}" --runs "${RUNS:-7}"
