#!/usr/bin/env bash
# Renders the real editor at full size (1024 x 712) without a display and writes docs/editor.png, the
# README's picture. Run it again after any change to the editor, its looks or its artwork.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build}
jobs=${JOBS:-3}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  bash scripts/configure.sh "$build_dir" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir" --target TollyvandrelEditorSnapshot --parallel "$jobs"

mkdir -p docs
"$build_dir/tools/editor-snapshot/TollyvandrelEditorSnapshot" docs/editor.png
