#!/usr/bin/env bash
# Runs a command in an X server of its own (Xvfb) with a window manager, as a
# desktop session would, and prints how long it took. Exit 77 (skipped) when
# the server or the window manager is not installed (scripts/setup.sh does it),
# but under CI (CI=true) that fails.
set -u
for tool in Xvfb openbox xdotool xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "under-x: $tool is not installed; scripts/setup.sh installs it"
    case "${CI:-}" in [Tt][Rr][Uu][Ee] | 1) exit 1 ;; esac
    exit 77
  fi
done
started=$(date +%s%N)
scratch=$(mktemp -d)
server=
manager=
finish() {
  stop_desktop
  rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 143' INT TERM

# The server picks a free display and writes its number on fd 3; the window
# manager is up once it announces its desktops on the root window (the
# windows' stacking and activation the tests check need it). A desktop that
# does not come up is told, with what its server and manager said, and
# started afresh, twice at most.
stop_desktop() {
  [[ -n $manager ]] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
  [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  manager=
  server=
}
start_desktop() {
  : >"$scratch/display"
  Xvfb -displayfd 3 -screen 0 "${HOLTER_X_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$scratch/display" \
    >"$scratch/server.log" 2>&1 &
  server=$!
  for _ in $(seq 100); do
    [[ -s $scratch/display ]] && break
    sleep 0.05
  done
  if [[ ! -s $scratch/display ]]; then
    echo "under-x: the X server did not start" >&2
    return 1
  fi
  export DISPLAY=:$(tr -d '\n' <"$scratch/display")
  HOME=$scratch openbox --sm-disable >"$scratch/manager.log" 2>&1 &
  manager=$!
  for _ in $(seq 600); do
    xdotool get_num_desktops >/dev/null 2>&1 && return 0
    kill -0 "$manager" 2>/dev/null || break
    sleep 0.05
  done
  echo "under-x: the window manager did not start on display $DISPLAY" >&2
  return 1
}
for attempt in 1 2 3; do
  start_desktop && break
  for log in server manager; do
    [[ -s $scratch/$log.log ]] && { echo "under-x: the $log said:"; cat "$scratch/$log.log"; } >&2
  done
  stop_desktop
  [[ $attempt -eq 3 ]] && exit 1
done

# Ended here, before ctest's own time limit, so that the server goes with it.
QT_QPA_PLATFORM=xcb timeout -k 10 "${HOLTER_X_TIMEOUT:-780}" "$@"
rc=$?
if [[ $rc -ne 0 ]]; then
  kill -0 "$manager" 2>/dev/null || echo "under-x: the window manager had ended" >&2
  for log in server manager; do
    [[ -s $scratch/$log.log ]] && { echo "under-x: the $log said:"; tail -20 "$scratch/$log.log"; } >&2
  done
fi
elapsed=$((($(date +%s%N) - started) / 1000000))
printf 'under-x: %s took %d.%03d s in all\n' "$(basename "$1")" $((elapsed / 1000)) $((elapsed % 1000))
exit $rc
