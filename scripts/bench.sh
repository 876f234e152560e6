#!/usr/bin/env bash
# Benchmarks: the launcher side by side with a bare Qt WebEngine window, a bare WebKitGTK window
# and a plain raster window on the demo site (its game page replaced by PixiJS's sprite
# benchmark), plus the kit's Google Benchmark figures. Prints everything and writes
# docs/benchmarks.md with its plot docs/images/benchmarks.svg. Also our own heap over the soak,
# apart from the web engine (bench-heap-soak).
#
# usage: scripts/bench.sh [RUNS]   (RUNS of each program, 5 unless given)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/bench.sh [RUNS]" >&2; exit 2; }

scripts/install-deps.sh --bench
# PixiJS's browser build, for the benchmarks' game page: fetched once from the npm registry. The
# legacy build, since it draws on a 2D canvas where the engine offers no WebGL (Xvfb).
pixi_name=pixi.js-legacy
pixi_version=7.4.2
pixi_folder=build/bench-npm/$pixi_name-$pixi_version
pixi=$pixi_folder/dist/pixi-legacy.min.js
if [ ! -f "$pixi" ]; then
  mkdir -p "$pixi_folder"
  (cd build/bench-npm && npm pack --silent "$pixi_name@$pixi_version" >/dev/null &&
    tar xzf "$pixi_name-$pixi_version.tgz" -C "$pixi_name-$pixi_version" --strip-components=1)
fi

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

echo "== kit: zip archive =="
build/release/bench/bench-kit --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
echo "== skin: load, layout and first frames =="
QT_QPA_PLATFORM=offscreen build/release/bench/bench-skin --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out=build/bench-skin.json \
  --benchmark_out_format=json
echo "== our own heap over the soak =="
QT_QPA_PLATFORM=offscreen build/release/bench/bench-heap-soak | tee build/heap-soak.txt
echo "== side by side on the demo site =="
python3 bench/compare.py --launcher build/release/microclient \
  --qt build/release/bench/bench-bare-webengine --webkit build/release/bench/bench-bare-webkitgtk \
  --window build/release/bench/bench-bare-window --pixi "$pixi" \
  --runs "$runs" --skin-json build/bench-skin.json --heap-soak build/heap-soak.txt \
  --markdown docs/benchmarks.md --plot docs/images/benchmarks.svg
echo "Written: docs/benchmarks.md, docs/images/benchmarks.svg"
