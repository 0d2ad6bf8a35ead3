#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Korpel need.
# Asks apt only for what is missing; uses sudo when not run as root.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqscintilla2-qt6-dev libgl-dev
  libpng-dev
  # the project file's SHA-256
  nettle-dev
  # JSON: korpel-list --json and korpel-mcp
  nlohmann-json3-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fontconfig fonts-dejavu-core
  hyperfine time python3
  # the HTML page's checks: a WHATWG HTML5 parser
  python3-html5lib
  # fuzzing
  clang libclang-rt-14-dev
  # assemblers the round trips check against
  cc65
  acme
  64tass
  dasm
  # disk images for the image readers' tests
  cc1541
  # a SID player, to check the tunes the SID reader's tests build
  sidplayfp
  # screenshots of the window under a virtual X server
  xvfb xauth xdotool imagemagick
  # desktop integration checks
  desktop-file-utils libxml2-utils shared-mime-info
  # korpel-mcp's test drives it with the MCP SDK's client; --json's checks
  # its documents against the schema
  nodejs python3-jsonschema
)
# Debian's npm, unless the nodejs installed brings its own.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "install-deps: these packages are missing and neither root nor sudo is at hand: ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
