#!/usr/bin/env python3
"""The difficulty ramp as the bot meets it: runs `culprit-dash simulate` for several seeds (in
parallel), then prints the share of attempts won at each level (one-based) and per band of levels.
A lost level is played again, so every attempt counts once at the level it was played at.

    scripts/winrate.py                         # 8 seeds x 120 levels, build/release
    scripts/winrate.py --seeds 8 --levels 120 --binary build/release/culprit-dash [--per-level]
"""
import argparse
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
BANDS = [(1, 4), (5, 7), (8, 10), (11, 14), (15, 17), (18, 20), (21, 30), (31, None)]
COARSE = [(1, 4), (5, 10), (11, 20), (11, None), (21, None)]


def run(binary, seed, levels):
    out = subprocess.run([binary, "simulate", "--levels", str(levels), "--seed", str(seed), "--json", "--no-wall"],
                         check=True, capture_output=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines() if line and '"summary"' not in line]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seeds", type=int, default=8)
    ap.add_argument("--levels", type=int, default=120)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "culprit-dash"))
    ap.add_argument("--per-level", action="store_true", help="also one row per level up to 30")
    a = ap.parse_args()
    with ThreadPoolExecutor(max_workers=min(a.seeds, 6)) as pool:
        runs = list(pool.map(lambda s: run(a.binary, s, a.levels), range(1, a.seeds + 1)))
    tried, won = {}, {}
    for reports in runs:
        for r in reports:
            lv = r["level"] + 1
            tried[lv] = tried.get(lv, 0) + 1
            won[lv] = won.get(lv, 0) + (r["outcome"] == "won")
    if not tried:
        print("no level was played")
        return 1

    def rate(lo, hi):
        ls = [lv for lv in tried if lv >= lo and (hi is None or lv <= hi)]
        t = sum(tried[lv] for lv in ls)
        w = sum(won[lv] for lv in ls)
        return t, w

    print("%d seeds x %d levels" % (a.seeds, a.levels))
    for bands in (BANDS, COARSE):
        print("| levels | attempts | won | win rate |")
        print("|---|---|---|---|")
        for lo, hi in bands:
            t, w = rate(lo, hi)
            if t:
                name = "%d-%d" % (lo, hi) if hi else "%d+" % lo
                print("| %s | %d | %d | %.0f %% |" % (name, t, w, 100.0 * w / t))
        print()
    if a.per_level:
        print("| level | attempts | won | win rate |")
        print("|---|---|---|---|")
        for lv in sorted(tried):
            if lv > 30:
                break
            print("| %d | %d | %d | %.0f %% |" % (lv, tried[lv], won[lv], 100.0 * won[lv] / tried[lv]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
