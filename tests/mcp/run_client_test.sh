#!/usr/bin/env bash
# Drives korpel-mcp with the official MCP TypeScript SDK's client.
#
#   run_client_test.sh SOURCE_DIR WORK_DIR KORPEL_MCP
#
# Installs the SDK as package-lock.json pins it (npm ci checks every
# package's hash; no install script runs) into WORK_DIR, once, and runs
# client_test.mjs there. Exit status 77, a skip, when node or npm is missing
# or the SDK cannot be installed (no network): never a pass.
set -uo pipefail
source_dir=$1 work=$2 server=$3
here="$source_dir/tests/mcp"

for tool in node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/install-deps.sh installs nodejs and npm)"
    exit 77
  fi
done

mkdir -p "$work"
if ! cmp -s "$here/package-lock.json" "$work/package-lock.json" || [[ ! -d "$work/node_modules/@modelcontextprotocol/sdk" ]]; then
  cp "$here/package.json" "$here/package-lock.json" "$work/"
  if ! (cd "$work" && timeout 300 npm ci --no-audit --no-fund --ignore-scripts --loglevel=error); then
    echo "skipped: npm could not install @modelcontextprotocol/sdk into $work"
    rm -f "$work/package-lock.json"
    exit 77
  fi
fi
# ES modules find their packages beside them, so the test runs from there.
cp "$here/client_test.mjs" "$work/"
cd "$work" && KORPEL_MCP="$server" KORPEL_EXAMPLES_DIR="$source_dir/examples" \
  timeout 120 node --test --test-reporter=spec client_test.mjs
