#!/usr/bin/env bash
# Sets up, builds, prepares a working folder and starts the program in it.
# The working folder is ./work beside the project unless HOLTER_WORK_DIR says
# otherwise; settings the program wrote there before are kept. A test file
# given as an argument is taken from the folder the script is started in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Everything that can be refused is checked before the build. File arguments
# are made absolute here: the program starts in the working folder.
args=()
for arg in "$@"; do
  if [[ $arg == -* ]]; then
    args+=("$arg")
  elif [[ -d $arg ]]; then
    echo "run: $arg is a folder, not a test file (.hol)" >&2
    exit 1
  elif [[ ! -e $arg ]]; then
    echo "run: there is no test file $arg (looked in $PWD)" >&2
    exit 1
  elif [[ ! -r $arg ]]; then
    echo "run: the test file $arg cannot be read: permission denied" >&2
    exit 1
  elif [[ $arg == /* ]]; then
    args+=("$arg")
  else
    args+=("$PWD/$arg")
  fi
done

work=${HOLTER_WORK_DIR:-$root/work}
[[ $work == /* ]] || work=$PWD/$work
if ! mkdir -p "$work/bitmaps" 2>/dev/null || [[ ! -w $work || ! -w $work/bitmaps ]]; then
  echo "run: the working folder $work cannot be written; make it writable or name another in HOLTER_WORK_DIR" >&2
  exit 1
fi

source "$root/scripts/jobs.sh"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The program, its working folder's files and the tools: the tests and
# benchmarks are built by scripts/test.sh.
cmake --build "$root/build" --target holter_run -j"$jobs"

run=$root/build/run
files=("$root"/resources/*.cfg "$run/Ondrima.bmp")
[[ -f $run/DemoECG3.dat ]] && files+=("$run/DemoECG3.dat")
if ! error=$(cp "${files[@]}" "$work/" 2>&1 && cp "$run"/bitmaps/*.bmp "$work/bitmaps/" 2>&1); then
  echo "run: the program's files cannot be copied into the working folder $work: ${error##*: }" >&2
  exit 1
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
exec "$root/build/src/app/holter" "${args[@]}"
