#!/usr/bin/env bash
# Rebuilds tests/data/saved-component-state.bin: the component state that the plug-in built at commit
# 5101e08 (the last build on JUCE 7.0.5, Debian 12's juce-modules-source) gives a VST3 host for a
# non-default configuration (see SaveHostState.cpp). The hosting test loads it into today's bundle.
#
# Installs juce-modules-source for the build if it is missing and afterwards removes exactly the packages
# that this installed, so that nothing else ever builds against Debian 12's JUCE. Needs root (or sudo) and
# the Debian archive.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
commit=5101e08
output="$repo/tests/data/saved-component-state.bin"
jobs=${JOBS:-3}

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"

work="$(mktemp -d /tmp/tollyvandrel-fixture.XXXXXX)"
installed=()

installed_packages() { dpkg-query -W -f='${Package} ${Status}\n' | awk '$NF == "installed" { print $1 }' | sort; }

cleanup() {
  if [ ${#installed[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get remove -y -qq "${installed[@]}"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if ! dpkg-query -W -f='${Status}' juce-modules-source 2>/dev/null | grep -q 'install ok installed'; then
  installed_packages > "$work/before"
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends juce-modules-source
  installed_packages > "$work/after"
  mapfile -t installed < <(comm -13 "$work/before" "$work/after")
fi

mkdir -p "$work/src"
git -C "$repo" archive "$commit" | tar -x -C "$work/src"
cp "$here/SaveHostState.cpp" "$work/src/SaveHostState.cpp"
cat >> "$work/src/CMakeLists.txt" <<'CMAKE'

juce_add_console_app(SaveHostState PRODUCT_NAME "SaveHostState")
target_sources(SaveHostState PRIVATE SaveHostState.cpp)
target_compile_definitions(SaveHostState PRIVATE
    ${TOLLYVANDREL_JUCE_DEFINITIONS} JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_VST=0 JUCE_PLUGINHOST_LADSPA=0)
target_link_libraries(SaveHostState PRIVATE juce::juce_audio_processors juce::juce_recommended_config_flags)
CMAKE

cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTOLLYVANDREL_BUILD_TESTS=OFF -DTOLLYVANDREL_BUILD_BENCHMARKS=OFF
cmake --build "$work/build" --target Tollyvandrel_VST3 SaveHostState --parallel "$jobs"

mkdir -p "$(dirname "$output")"
"$work/build/SaveHostState_artefacts/Release/SaveHostState" \
    "$work/build/Tollyvandrel_artefacts/Release/VST3/Tollyvandrel.vst3" "$output"
