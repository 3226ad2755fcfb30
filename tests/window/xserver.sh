#!/usr/bin/env bash
# The one X server the window tests of a build share (a ctest fixture).
#
#   xserver.sh start STATE   starts Xvfb on a display it finds free by itself and, once the
#                            server takes connections, writes "DISPLAY PID STARTTIME" to STATE
#   xserver.sh stop STATE    stops the server STATE names and removes STATE
#
# Nothing may outlive an aborted run: `start` first stops a server an earlier run of the same
# build left behind, and a watchdog stops the server once the ctest that started it has gone.
# A server is only ever stopped when its pid still has the start time recorded with it, so a
# reused pid is never hit. Xvfb picks the display itself (-displayfd), which cannot race with
# other servers starting on the machine at the same moment.
set -euo pipefail

command=${1:-}
state=${2:-}
if [ -z "$state" ] || { [ "$command" != start ] && [ "$command" != stop ] && [ "$command" != watch ]; }; then
  echo "usage: $0 start|stop STATE" >&2
  exit 2
fi

# The start time of a live process (a zombie, which init may take seconds to reap, counts as
# gone), or nothing.
start_time() { awk '$3 != "Z" {print $22}' "/proc/$1/stat" 2>/dev/null || true; }

# True while STATE names a running server: sets display, pid.
recorded() {
  display="" pid="" started=""
  [ -f "$state" ] && read -r display pid started <"$state" || return 1
  [ -n "$pid" ] && [ -n "$started" ] && [ "$(start_time "$pid")" = "$started" ]
}

stop() {
  if recorded; then
    kill "$pid" 2>/dev/null || true
    # Xvfb removes its lock and socket on the way out; wait for that so the display is free.
    for _ in $(seq 100); do
      [ "$(start_time "$pid")" = "$started" ] || break
      sleep 0.05
    done
    if [ "$(start_time "$pid")" = "$started" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  fi
  rm -f "$state"
}

case $command in
  stop)
    stop
    ;;

  start)
    stop
    mkdir -p "$(dirname "$state")"
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkfifo "$work/display"
    # Detached from the test's output pipes (ctest would wait for them) and session.
    setsid Xvfb -displayfd 3 -screen 0 2048x1280x24 -nolisten tcp -noreset \
      3>"$work/display" </dev/null >"$state.log" 2>&1 &
    xvfb=$!
    number=""
    read -r -t 60 number <"$work/display" || true
    if [ -z "$number" ]; then
      echo "Xvfb did not start:" >&2
      cat "$state.log" >&2
      kill "$xvfb" 2>/dev/null || true
      exit 1
    fi
    echo ":$number $xvfb $(start_time "$xvfb")" >"$state.new"
    mv "$state.new" "$state"
    # The ctest running this script is its parent.
    setsid "$0" watch "$state" "$PPID" </dev/null >/dev/null 2>&1 &
    echo "X server :$number (pid $xvfb)"
    ;;

  watch)
    owner=${3:?}
    recorded || exit 0
    mine="$pid $started"
    while kill -0 "$owner" 2>/dev/null && recorded && [ "$pid $started" = "$mine" ]; do sleep 1; done
    if recorded && [ "$pid $started" = "$mine" ]; then stop; fi
    ;;
esac
