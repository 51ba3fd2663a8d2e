#!/usr/bin/env bash
# Installs what is needed, builds Tandrell and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${BUILD_DIR:-$root/build}"
BUILD_DIR="$build" "$root/scripts/build.sh"
exec "$build/app/tandrell" "$@"
