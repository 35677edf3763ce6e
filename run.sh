#!/usr/bin/env bash
# Builds Galvista and starts it, on a Debian 12 machine that has nothing more than bash and apt:
# installs what building and running need first (asking for sudo when not run as root).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh run
make --no-print-directory build
# Without a display the program says so in one line and exits with status 1.
exec build/src/galvista "$@"
