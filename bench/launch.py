#!/usr/bin/env python3
"""Times later launches of one or more game executables, interleaved, and prints their medians.

    bench/launch.py build/app/game [OTHER_GAME ...] [--runs 20] [--cores 2,3,4,5] [--sets 1]

Each executable gets a data folder of its own, launched once first (the first launch builds the
city's navigation mesh and saves it); then every set runs each executable --runs times in one
random order, each run `GAME --scene Game --seconds 0.1 --data DIR --report-start` pinned with
taskset. Per executable it prints the medians and quartiles of
  frame:   milliseconds from the program's start to the end of the game scene's first frame
           (the executable's own report; the dynamic loader's work before its start is not in it),
  spawn:   milliseconds from this script starting the process to that frame end (exec and loader
           included),
  process: the whole process's wall time (the frame, five more frames, the teardown, the exit),
  peak:    the process's peak resident memory, MiB.
"""
import argparse, os, random, re, shutil, subprocess, sys, tempfile, time

FRAME = re.compile(r"first game frame: ([0-9.]+) ms after start, at ([0-9.]+) s monotonic")


def launch(game, data, cores):
    command = ["taskset", "-c", cores, game, "--scene", "Game", "--seconds", "0.1", "--data", data, "--report-start"]
    started = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    ended = time.monotonic()
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{game} exited with {process.returncode}")
    m = FRAME.search(out)
    if not m:
        sys.exit(f"{game} did not report its first game frame (an executable without --report-start?)")
    return {"frame": float(m.group(1)), "spawn": (float(m.group(2)) - started) * 1e3, "process": (ended - started) * 1e3,
            "peak": usage.ru_maxrss / 1024}


def quartiles(values):
    v = sorted(values)
    at = lambda q: v[min(len(v) - 1, int(q * len(v)))]
    return at(0.5), at(0.25), at(0.75)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("games", nargs="+")
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("--sets", type=int, default=1)
    ap.add_argument("--cores", default="2,3,4,5")
    a = ap.parse_args()
    root = tempfile.mkdtemp(prefix="launch-bench-")
    try:
        data = {g: os.path.join(root, str(i)) for i, g in enumerate(a.games)}
        for g in a.games:
            first = launch(g, data[g], a.cores)
            print(f"{g}: first launch {first['frame']:.0f} ms to the first game frame, peak {first['peak']:.0f} MiB")
        for s in range(a.sets):
            order = [g for g in a.games for _ in range(a.runs)]
            random.shuffle(order)
            runs = {g: [] for g in a.games}
            for g in order:
                runs[g].append(launch(g, data[g], a.cores))
            print(f"set {s + 1}: {a.runs} later launches each, interleaved (median [quartiles])")
            for g in a.games:
                cells = []
                for key, unit in (("frame", "ms"), ("spawn", "ms"), ("process", "ms"), ("peak", "MiB")):
                    mid, lo, hi = quartiles([r[key] for r in runs[g]])
                    cells.append(f"{key} {mid:.1f} [{lo:.1f}-{hi:.1f}] {unit}")
                print(f"  {g}: " + ", ".join(cells))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
