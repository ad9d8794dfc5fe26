#!/usr/bin/env python3
"""Counts the work of each timed case under callgrind and prints each pair's ratios.

    bench/counts.py build/bench/physics_bench [--filter REGEX] [--jobs 4]

Wall-clock ratios on a shared machine move by 0.1-0.3 between runs; instruction counts and
simulated cache misses do not. Each case runs alone in its own process (a fresh heap, so no
case inherits another's fragmentation), and only the work inside the benchmark's `Timed()`
wrapper is collected. Printed per timed iteration: instructions (Ir), last-level cache misses
(reads and writes), and an estimate of cycles (Ir + 10 * first-level misses + 100 * last-level
misses; the last-level cache simulated at --ll), each as layer / raw with its ratio. Cases pair by name as in bench/ratios.py.
"""
import argparse, concurrent.futures, json, os, re, subprocess, sys, tempfile

from ratios import PAIRS


def cases(binary, pattern):
    out = subprocess.run([binary, "--benchmark_list_tests"], check=True, capture_output=True, text=True).stdout
    return [c for c in out.split() if re.search(pattern, c)]


def count(binary, case, ll):
    with tempfile.TemporaryDirectory() as d:
        prof = os.path.join(d, "callgrind.out")
        js = os.path.join(d, "result.json")
        subprocess.run(["valgrind", "--tool=callgrind", "--cache-sim=yes", f"--callgrind-out-file={prof}",
                        "--toggle-collect=*Timed*", f"--LL={ll}", binary, f"--benchmark_filter=^{re.escape(case)}$",
                        "--benchmark_min_time=0.01", f"--benchmark_out={js}", "--benchmark_out_format=json"],
                       check=True, capture_output=True, text=True)
        iterations = json.load(open(js))["benchmarks"][0]["iterations"]
        events = totals = None
        for line in open(prof):
            if line.startswith("events:"):
                events = line.split()[1:]
            elif line.startswith("summary:") or line.startswith("totals:"):
                totals = [int(x) for x in line.split()[1:]]
        e = dict(zip(events, totals))
        l1 = e.get("I1mr", 0) + e.get("D1mr", 0) + e.get("D1mw", 0)
        ll = e.get("ILmr", 0) + e.get("DLmr", 0) + e.get("DLmw", 0)
        per = lambda v: v / iterations
        return {"Ir": per(e["Ir"]), "LLmiss": per(ll), "cycles": per(e["Ir"] + 10 * l1 + 100 * ll)}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--filter", default=".")
    ap.add_argument("--jobs", type=int, default=4)
    # One core's share of a shared last-level cache, about what a phone's core sees: with the
    # whole 32 MiB of this machine's cache simulated, nothing of 8,000 bodies ever misses.
    ap.add_argument("--ll", default="4194304,16,64", help="simulated last-level cache: size,ways,line")
    a = ap.parse_args()
    names = cases(a.binary, a.filter)
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        rows = dict(zip(names, pool.map(lambda c: count(a.binary, c, a.ll), names)))
    for name, r in rows.items():
        for case, base in PAIRS:
            if case in name and name.replace(case, base) in rows:
                b = rows[name.replace(case, base)]
                cols = "  ".join(f"{k} {r[k]:.4g} / {b[k]:.4g} = {r[k] / b[k]:.2f}" for k in ("Ir", "LLmiss", "cycles"))
                print(f"{name:36s} {cols}")


if __name__ == "__main__":
    sys.exit(main())
