#!/usr/bin/env bash
# Plays one playtest script from a fresh data folder (a first start): headless with `game`, or in
# the window on a virtual display with `game_window` (skipped, exit 77, where xvfb-run is missing).
#   run-play.sh headless|window EXECUTABLE SCRIPT DATA_DIR SHOTS_DIR
set -u
mode=$1 exe=$2 script=$3 data=$4 shots=$5
rm -rf "$data"
mkdir -p "$shots"
if [ "$mode" = window ]; then
  exec "$(dirname "$0")/../engine/desktop/run-under-xvfb.sh" "$exe" --no-audio --width 960 --height 540 \
    --play "$script" --data "$data" --shots "$shots"
fi
exec "$exe" --play "$script" --data "$data"
