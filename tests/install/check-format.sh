#!/usr/bin/env bash
# The sources as clang-format leaves them: any change it would make fails (make format makes it).
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v clang-format >/dev/null ||
    { echo "check-format: clang-format is missing (scripts/install-deps.sh test installs it)" >&2; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find src tests bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null)
fi
clang-format --dry-run --Werror "${files[@]}"
echo "formatting: ${#files[@]} files as clang-format leaves them"
