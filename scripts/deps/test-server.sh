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
if ! command -v npm >/dev/null; then
  # Debian's nodejs comes without npm; nodesource's carries its own and conflicts with Debian's npm.
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends npm >/dev/null
fi
(cd "$dir" && npm ci --no-audit --no-fund --silent >/dev/null)
