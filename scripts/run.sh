#!/usr/bin/env bash
# Sets up the machine, builds the game with its sample data and runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
cd "$root/build/bin"
exec ./vantgame "$@"
