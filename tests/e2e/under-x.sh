#!/usr/bin/env bash
# Runs a command in an X server of its own (Xvfb) with a window manager, as a
# desktop session would, and prints how long it took. Exit 77 (skipped) when
# the server or the window manager is not installed (scripts/setup.sh does it),
# but under CI (CI=true) that fails.
set -u
for tool in Xvfb openbox xdotool xprop xmessage; do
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
probe=
finish() {
  stop_desktop
  rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 143' INT TERM

# The server picks a free display and writes its number on fd 3; the window
# manager is up once it frames windows (the windows' stacking and activation
# the tests check need it). A desktop that does not come up is told, with what
# its server and manager said, and started afresh, twice at most.
stop_desktop() {
  stop_probe
  [[ -n $manager ]] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
  [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  manager=
  server=
}
stop_probe() {
  [[ -n $probe ]] && kill "$probe" 2>/dev/null && wait "$probe" 2>/dev/null
  probe=
}
# The manager announces its desktops before its start is over, and a window
# mapped in that time may never be shown (under load the program's first
# window was not, and the test hung): a probe window is mapped, again every
# few seconds, until the manager lists it among its clients.
manager_frames_windows() {
  for attempt in $(seq 600); do
    if ((attempt % 80 == 1)); then
      stop_probe
      xmessage -geometry +0+0 under-x >/dev/null 2>&1 &
      probe=$!
    fi
    xprop -root -notype _NET_CLIENT_LIST 2>/dev/null | grep -q '0x' && stop_probe && return 0
    kill -0 "$manager" 2>/dev/null || break
    sleep 0.05
  done
  stop_probe
  return 1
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
    if xdotool get_num_desktops >/dev/null 2>&1; then
      manager_frames_windows && return 0
      break
    fi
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
# A home of its own, as on a fresh machine: what the toolkit keeps of its file
# dialogs (folders, sizes) neither comes from nor goes to the user's.
HOME=$scratch QT_QPA_PLATFORM=xcb timeout -k 10 "${HOLTER_X_TIMEOUT:-780}" "$@"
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
