#!/usr/bin/env bash
# Paints the editor's artwork again: builds tools/artwork and rewrites resources/images/*.png and
# resources/figures/*.svg. scripts/make-artwork.sh [--preview <folder>] also writes previews of the face
# with every control placed on it, at full and half size.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build-artwork}
jobs=${JOBS:-3}

bash scripts/configure.sh "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTOLLYVANDREL_BUILD_ARTWORK_TOOL=ON \
  -DTOLLYVANDREL_BUILD_TESTS=OFF -DTOLLYVANDREL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" --target TollyvandrelArtwork --parallel "$jobs"

"$build_dir/tools/artwork/TollyvandrelArtwork_artefacts/Release/TollyvandrelArtwork" "$PWD" "$@"
echo "Wrote resources/images/*.png and resources/figures/*.svg"
