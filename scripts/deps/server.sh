#!/usr/bin/env bash
# Installs the server tests' npm packages (ws, playwright-core) into
# tests/server/node_modules from the committed lock file. Silent and quick when
# they are already there and match the lock file.
set -euo pipefail
dir=$(cd "$(dirname "$0")/../../tests/server" && pwd)
lock="$dir/package-lock.json"
stamp="$dir/node_modules/.package-lock.json"
if [ -d "$dir/node_modules" ] && [ -f "$stamp" ] && [ ! "$lock" -nt "$stamp" ]; then
  exit 0
fi
command -v npm >/dev/null || { echo "server.sh: npm is missing (scripts/deps/server.apt lists it)" >&2; exit 1; }
(cd "$dir" && npm ci --no-audit --no-fund --silent >/dev/null)
