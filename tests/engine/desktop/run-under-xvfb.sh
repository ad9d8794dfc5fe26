#!/usr/bin/env bash
# Runs a command on a virtual display with Mesa's software OpenGL; exits 77 (skipped) where the
# virtual display is not installed.
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: xvfb-run is missing (scripts/install-deps.sh installs xvfb and xauth)"
  exit 77
fi
# Under the sanitizer build the system libraries' leaks at exit are not ours to report.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-system.supp}
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
