#!/usr/bin/env bash
# Installs the Debian packages needed to build and test the plug-in, and fetches JUCE 8.0.6 from Debian 13's
# source package into a folder outside the repository, with Debian's patches and then the project's own
# (scripts/juce-patches/) applied. Safe to run repeatedly; once JUCE is unpacked and the packages are
# installed it needs no network, and a changed set of project patches unpacks the kept source package again.
#
# JUCE lands in $TOLLYVANDREL_DEPS_DIR (default ~/.cache/tollyvandrel)/juce-8.0.6; the build finds it there
# through scripts/juce-dir.sh. The source package's files stay in juce-source/ beside it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

packages=(
  cmake g++ make pkg-config ninja-build ccache dpkg-dev patch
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

# The tree's marker records the project patches it carries: a changed set means unpacking again.
patches=("$here"/juce-patches/*.patch)
[ -e "${patches[0]}" ] || patches=()
patch_sum=$(for p in "${patches[@]}"; do printf '%s ' "${p##*/}"; sha256sum < "$p"; done | sha256sum | cut -d ' ' -f 1)
marker="juce $juce_source_version, project patches $patch_sum"

if [ "$(juce_tree_version "$juce_dir")" = "$juce_version" ] && [ "$(cat "$juce_dir/.unpacked" 2>/dev/null)" = "$marker" ]; then
  exit 0
fi

deps_root="$(dirname "$juce_dir")"
source_dir="$deps_root/juce-source"
dsc="$source_dir/juce_$juce_source_version.dsc"

have_source() {
  # The .dsc and every file it lists (dpkg-source checks their checksums when it unpacks).
  [ -f "$dsc" ] || return 1
  local f
  for f in $(awk '/^Checksums-Sha256:/ { listed = 1; next } /^[^ ]/ { listed = 0 } listed { print $3 }' "$dsc"); do
    [ -f "$source_dir/$f" ] || return 1
  done
}

fetch_source() {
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

  apt_root="$deps_root/apt"
  fetch="$deps_root/juce-fetch"
  rm -rf "$apt_root" "$fetch"
  mkdir -p "$apt_root/lists/partial" "$apt_root/cache/archives/partial" "$fetch"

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
  (cd "$fetch" && apt-get "${apt_private[@]}" -qq source --download-only "juce=$juce_source_version")

  # apt checked the files against the archive's signed index; they are kept so that unpacking again needs
  # no network.
  rm -rf "$source_dir"
  mv "$fetch" "$source_dir"
  rm -rf "$apt_root"
}

have_source || fetch_source

# dpkg-source unpacks the source package and applies Debian's patches (which link the system's zlib,
# libpng and libjpeg); then come the project's own mends of the framework.
work="$deps_root/juce-unpack"
rm -rf "$work"
mkdir -p "$work"
dpkg-source -q -x "$dsc" "$work/tree"

for p in "${patches[@]}"; do
  if ! patch -d "$work/tree" -p1 -s --batch --forward --no-backup-if-mismatch -r - < "$p"; then
    echo "install-deps: $(basename "$p") does not apply to JUCE $juce_source_version" >&2
    exit 1
  fi
done

got=$(juce_tree_version "$work/tree")
if [ "$got" != "$juce_version" ]; then
  echo "install-deps: expected JUCE $juce_version, the source package holds '${got:-nothing}'" >&2
  exit 1
fi

rm -rf "$juce_dir"
mv "$work/tree" "$juce_dir"
printf '%s\n' "$marker" > "$juce_dir/.unpacked"
rm -rf "$work"
echo "JUCE $juce_version unpacked in $juce_dir with ${#patches[@]} project patches"
