"""Times two commands against each other in pairs, each run as its own
process, and prints the median, lowest and highest of the pairs' ratios.

Each pair runs both commands once, in an order drawn at random, so that
neither always meets the cache or the scheduler the other left. A command's
time is its process's CPU time, user and system, as the kernel counts it
until the process ends (wait4): from the fork through exec, loading and the
work to the exit, without the time this script spends starting it or the
time the process waits for a CPU on a busy machine. The median ratio of
wall-clock times, from the spawn to the end of the wait, comes last. A
command that fails
ends the benchmark: a ratio against a process that died means nothing.

usage: pairs.py LABEL PAIRS -- COMMAND... -- PEER_COMMAND...
"""

import os
import random
import statistics
import sys
import time


def run(command):
    """The CPU time and the wall-clock time in microseconds of one run of
    command."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        pid = os.posix_spawnp(
            command[0],
            command,
            os.environ,
            file_actions=[
                (os.POSIX_SPAWN_DUP2, null.fileno(), 1),
                (os.POSIX_SPAWN_DUP2, null.fileno(), 2),
            ],
        )
    _, status, usage = os.wait4(pid, 0)
    wall = (time.perf_counter() - start) * 1e6
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} exits {os.waitstatus_to_exitcode(status)}")
    return (usage.ru_utime + usage.ru_stime) * 1e6, wall


def main():
    label, pairs = sys.argv[1], int(sys.argv[2])
    rest = sys.argv[3:]
    if rest[:1] != ["--"] or "--" not in rest[1:]:
        sys.exit(__doc__)
    split = rest.index("--", 1)
    command, peer = rest[1:split], rest[split + 1 :]

    for _ in range(5):  # the files into the page cache, the programs into memory
        run(command)
        run(peer)
    ratios, wall_ratios, times, peer_times = [], [], [], []
    for _ in range(pairs):
        if random.random() < 0.5:
            (cpu, wall), (peer_cpu, peer_wall) = run(command), run(peer)
        else:
            (peer_cpu, peer_wall), (cpu, wall) = run(peer), run(command)
        times.append(cpu)
        peer_times.append(peer_cpu)
        ratios.append(cpu / peer_cpu)
        wall_ratios.append(wall / peer_wall)
    print(
        f"| {label} | {statistics.median(ratios):.2f} | {min(ratios):.2f} | {max(ratios):.2f} "
        f"| {statistics.median(times):.0f} | {statistics.median(peer_times):.0f} "
        f"| {statistics.median(wall_ratios):.2f} |"
    )


main()
