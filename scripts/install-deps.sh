#!/usr/bin/env bash
# Installs the Debian packages needed to build and test the plug-in, and fetches JUCE 8.0.6 from Debian 13's
# source package into a folder outside the repository. Safe to run repeatedly; once JUCE is unpacked and
# the packages are installed it needs no network.
#
# JUCE lands in $TOLLYVANDREL_DEPS_DIR (default ~/.cache/tollyvandrel)/juce-8.0.6; the build finds it there
# through scripts/juce-dir.sh.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

packages=(
  cmake g++ make pkg-config ninja-build ccache dpkg-dev
  libfreetype-dev libfontconfig1-dev
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxrender-dev
  libasound2-dev libpng-dev libjpeg-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  clang libclang-rt-14-dev
  python3
)

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

juce_version=8.0.6
juce_source_version=8.0.6+ds-2
juce_dir="$(bash "$here/juce-dir.sh")"

juce_tree_version() {
  # The version JUCE's own top-level CMake project declares.
  sed -n 's/^project(JUCE VERSION \([0-9.]*\).*/\1/p' "$1/CMakeLists.txt" 2>/dev/null | head -n 1
}

if [ "$(juce_tree_version "$juce_dir")" = "$juce_version" ] && [ -f "$juce_dir/.unpacked" ]; then
  exit 0
fi

# Debian 12 has no JUCE 8: fetch Debian 13's source package with a private apt configuration that names
# the archive the machine's own apt sources use, so a local mirror is kept and the machine's apt setup is
# left as it is.
mirror=""
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  mirror=$(awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; exit } }' "$f")
  [ -n "$mirror" ] && break
done
if [ -z "$mirror" ]; then
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    mirror=$(awk '$1 ~ /^deb(-src)?$/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { if ($i !~ /security/) print $i; break } }' "$f" | head -n 1)
    [ -n "$mirror" ] && break
  done
fi
if [ -z "$mirror" ]; then
  echo "install-deps: no Debian archive found in the machine's apt sources" >&2
  exit 1
fi

deps_root="$(dirname "$juce_dir")"
apt_root="$deps_root/apt"
work="$deps_root/juce-fetch"
rm -rf "$apt_root" "$work"
mkdir -p "$apt_root/lists/partial" "$apt_root/cache/archives/partial" "$work"

keyring=/usr/share/keyrings/debian-archive-keyring.gpg
printf 'deb-src [signed-by=%s] %s trixie main\n' "$keyring" "$mirror" > "$apt_root/sources.list"

apt_private=(
  -o "Dir::Etc::sourcelist=$apt_root/sources.list"
  -o "Dir::Etc::sourceparts=-"
  -o "Dir::State::Lists=$apt_root/lists"
  -o "Dir::Cache=$apt_root/cache"
  -o "APT::Get::List-Cleanup=0"
)
apt-get "${apt_private[@]}" -qq update
(cd "$work" && apt-get "${apt_private[@]}" -qq source --download-only "juce=$juce_source_version")

# apt checked the files against the archive's signed index; dpkg-source unpacks them and applies
# Debian's patches (which link the system's zlib, libpng and libjpeg).
dsc=$(ls "$work"/juce_*.dsc | head -n 1)
(cd "$work" && dpkg-source -q -x "$(basename "$dsc")" tree)

got=$(juce_tree_version "$work/tree")
if [ "$got" != "$juce_version" ]; then
  echo "install-deps: expected JUCE $juce_version, the source package holds '${got:-nothing}'" >&2
  exit 1
fi

rm -rf "$juce_dir"
mv "$work/tree" "$juce_dir"
touch "$juce_dir/.unpacked"
rm -rf "$work" "$apt_root"
echo "JUCE $juce_version unpacked in $juce_dir"
