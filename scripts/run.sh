#!/usr/bin/env bash
# Installs what is missing, builds Korpel and starts it; arguments go to the
# program (for instance examples/demo.prg).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "$root/build/ui/korpel" "$@"
