#!/usr/bin/env bash
# Fails when a tracked C++ file does not follow .clang-format; with --fix, formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests tools bench -name '*.cpp' -o -name '*.h')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# The files that differ from their formatted text, checked on every core.
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
  xargs -0 -n 16 -P "$(nproc)" bash -c 'for f; do clang-format "$f" | cmp -s - "$f" || echo "$f"; done' check |
  sort)
if [[ ${#bad[@]} -gt 0 ]]; then
  echo "format: these files do not follow .clang-format (bash scripts/check-format.sh --fix):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
