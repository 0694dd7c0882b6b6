#!/usr/bin/env python3
"""Writes each level's winning input script by playing the level along its planned route.

The toy changes lane right after it passes a row of gates, so each move is timed from the trace
of a run that follows the route up to that row. Run from the repository root with the game built:
python3 tests/e2e/levels/make_scripts.py build/<folder>/app/rungway [level_03.json ...]
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.environ.get("RW_CONTENT", "content")
sys.path.insert(0, HERE)
from make_levels import LANE, PLANS  # noqa: E402

PX_PER_UNIT = 45.0  # one world unit of steering per 45 reference pixels of drag at 60 frames/s
Y = 1500


def px(x):
    return int(round(540 + x * PX_PER_UNIT))


def run(binary, scene, lines, frames=None):
    with tempfile.TemporaryDirectory() as d:
        script = os.path.join(d, "s.jsonl")
        trace = os.path.join(d, "t.jsonl")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
        stop = ["--frames", str(frames)] if frames else ["--until", "ended"]
        subprocess.run([binary, "--headless", "--content", CONTENT, "--scene", scene, "--seed", "1",
                        *stop, "--input", script, "--trace", trace,
                        "--save-dir", os.path.join(d, "save")],
                       check=True, env=env, stdout=subprocess.DEVNULL)
        with open(trace) as f:
            return [json.loads(l) for l in f if l.strip()]


def script_for(binary, file, plan):
    scene = "scenes/" + file
    route = plan["route"]
    lines = ['{"t":0.2,"press":"startBtn"}', '{"t":0.4,"pointer":"down","x":540,"y":%d}' % Y]
    if route[0] != 0.0:
        lines.append('{"t":0.5,"pointer":"move","x":%d,"y":%d}' % (px(route[0]), Y))
    for row in range(1, len(route)):
        if route[row] == route[row - 1]:
            continue
        trace = run(binary, scene, lines)
        doors = [e for e in trace if e["event"] == "door"]
        if len(doors) < row:
            raise SystemExit("%s: the route passed only %d rows of gates before row %d (%s at z %.1f)"
                             % (file, len(doors), row + 1, trace[-1]["state"], trace[-1]["z"]))
        # Clear of the row (a slow toy takes longer) before the move.
        row_z = sorted({g[1] for g in plan["gates"]})[row - 1]
        t = doors[row - 1]["t"] + 0.2
        while run(binary, scene, lines, frames=int(t * 60) + 1)[-1]["z"] < row_z + 2.5:
            t += 0.1
        lines.append('{"t":%.3f,"pointer":"move","x":%d,"y":%d}' % (t, px(route[row]), Y))
    end = run(binary, scene, lines)[-1]
    return lines, end


def main():
    binary = sys.argv[1]
    only = sys.argv[2:]
    for file, plan in PLANS.items():
        if only and file not in only:
            continue
        lines, end = script_for(binary, file, plan)
        out = os.path.join(HERE, file.replace(".json", ".jsonl"))
        with open(out, "w") as f:
            f.write("# %s: the winning route, one lane change after each row of gates.\n" % plan["name"])
            f.write("\n".join(lines) + "\n")
        print(file, end["state"], "t=%.1f" % end["t"], "price=%g" % end["totalPrice"],
              "rung=%d" % end["level"])


if __name__ == "__main__":
    main()
