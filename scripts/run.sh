#!/usr/bin/env bash
# Sets up, builds, prepares a working folder and starts the program in it.
# The working folder is ./work beside the project unless HOLTER_WORK_DIR says
# otherwise; settings the program wrote there before are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

work=${HOLTER_WORK_DIR:-$root/work}
mkdir -p "$work/bitmaps"
cp resources/*.cfg "$work/"
cp build/run/Ondrima.bmp "$work/"
cp build/run/bitmaps/*.bmp "$work/bitmaps/"
if [[ -f build/run/DemoECG3.dat ]]; then
  cp build/run/DemoECG3.dat "$work/"
fi
echo "run: working folder $work"

# Message boxes and panels place themselves on the screen, which Wayland does
# not allow: use X (XWayland on a Wayland desktop) when there is a display.
if [[ -z "${QT_QPA_PLATFORM:-}" && -n "${DISPLAY:-}" ]]; then
  export QT_QPA_PLATFORM=xcb
fi
if [[ -z "${QT_QPA_PLATFORM:-}" && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run: no display found (DISPLAY is not set); start it from a desktop session" >&2
  exit 1
fi
cd "$work"
exec "$root/build/src/app/holter" "$@"
