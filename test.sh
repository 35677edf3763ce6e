#!/usr/bin/env bash
# Builds Galvista and passes its tests, on a Debian 12 machine that has nothing more than bash and
# apt: installs what building and testing need first (asking for sudo when not run as root).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh test
exec make --no-print-directory test
