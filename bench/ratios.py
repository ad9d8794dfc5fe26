#!/usr/bin/env python3
"""Runs one benchmark binary pinned to a core and prints the ratio of each case to its baseline.

    bench/ratios.py build/bench/physics_bench [--core 3] [--reps 5] [--filter REGEX]

Cases pair by name: BM_<X>_Layer/<arg> with BM_<X>_Bullet/<arg>, BM_<X>Pool.../<arg> with
BM_<X>Copy.../<arg>, BM_Profile_<X> with BM_RawSqlite_<X> (see PAIRS). Repetitions run
interleaved in random order (--fresh: each in a process of its own); the ratio is taken from
the medians of CPU time (--time real: of wall time).
"""
import argparse, json, random, re, subprocess, sys

PAIRS = [("_Layer", "_Bullet"), ("PoolTakeAndReturn", "CopyAndDestroy"), ("TrafficDrivers", "TrafficWheelsOnly"), ("HeavyAmongCars", "CarsAlone"), ("_Profile_", "_RawSqlite_")]

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--core", default="3")
    ap.add_argument("--reps", type=int, default=5)
    ap.add_argument("--filter", default=".")
    ap.add_argument("--min-time", default="0.3")
    ap.add_argument("--time", choices=["cpu", "real"], default="cpu", help="which median the ratio is taken from")
    ap.add_argument("--fresh", action="store_true",
                    help="run every repetition of every case in a process of its own, in random order")
    a = ap.parse_args()
    rows = {}
    for name, runs in (Fresh(a) if a.fresh else Together(a)).items():
        # Manually timed cases time only the work under test: their figure is the real time.
        key = "real_time" if "manual_time" in name or a.time == "real" else "cpu_time"
        runs.sort(key=lambda b: b[key])
        b = runs[len(runs) // 2]
        rows[name] = (b[key], b["time_unit"], {k: v for k, v in b.items() if k not in KNOWN and isinstance(v, float)})
    for name, (t, unit, counters) in rows.items():
        for case, base in PAIRS:
            if case not in name:
                continue
            other = name.replace(case, base)
            if other in rows:
                bt, _, bc = rows[other]
                extra = " ".join(f"{k}={counters[k]:g}/{bc.get(k, float('nan')):g}" for k in sorted(counters))
                print(f"{name:48s} {t:12.1f} {unit}  vs {bt:12.1f}  ratio {t / bt:5.2f}  {extra}")
    # Cases that carry their own ratio (a counter named *_over_*).
    for name, (t, unit, counters) in rows.items():
        for k, v in counters.items():
            if "_over_" in k:
                print(f"{name:48s} {k} {v:.2f}")

def Run(a, filter, reps):
    out = subprocess.run(["taskset", "-c", a.core, a.binary, "--benchmark_format=json",
                          f"--benchmark_filter={filter}", f"--benchmark_repetitions={reps}",
                          "--benchmark_enable_random_interleaving=true", f"--benchmark_min_time={a.min_time}"],
                         check=True, capture_output=True, text=True).stdout
    return [b for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]


# Every repetition of every case, by case name.
def Together(a):
    runs = {}
    for b in Run(a, a.filter, a.reps):
        runs.setdefault(b["run_name"], []).append(b)
    return runs


# The same, each repetition in a new process: no case runs on a heap another case left behind.
def Fresh(a):
    names = [n for n in subprocess.run([a.binary, "--benchmark_list_tests", f"--benchmark_filter={a.filter}"],
                                       check=True, capture_output=True, text=True).stdout.split()]
    order = [n for n in names for _ in range(a.reps)]
    random.shuffle(order)
    runs = {}
    for n in order:
        for b in Run(a, "^" + re.escape(n) + "$", 1):
            runs.setdefault(b["run_name"], []).append(b)
    return runs


KNOWN = {"real_time", "cpu_time", "iterations", "repetitions", "repetition_index", "threads",
         "family_index", "per_family_instance_index", "items_per_second"}

if __name__ == "__main__":
    sys.exit(main())
