#!/usr/bin/env bash
# Sets everything up, builds, and lists the units of the bundled demo project.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default
cmake --build --preset default
build/bin/tarnwick units --refresh examples/demo/DEMO.DPR
