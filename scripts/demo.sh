#!/usr/bin/env bash
# Installs what is missing, builds the launcher and runs it against the bundled demo site.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

launcher=build/release/microclient
echo "Built $launcher; its links:"
build/release/tools/microclient-pack links show "$launcher"
# Until the login window exists the launcher only reads its configuration and ends.
"$launcher"
echo "The launcher ran and ended with exit code $?; its windows arrive with the login window."
