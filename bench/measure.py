"""Measures declmine side by side with the floor (wc -l, cat) and its peers; see bench/run."""

import datetime
import os
import re
import statistics
import subprocess
import sys
import time

MODE, WORK = sys.argv[1], sys.argv[2]
SMOKE = MODE == "--smoke"
BUILD = os.path.join(WORK, "build")
DECLMINE = os.path.join(BUILD, "declmine")
GENERATE = os.path.join(BUILD, "bench", "generate")
RUNS = 1 if SMOKE else 20
MB = 1e6
report = []


def say(line=""):
    print(line, flush=True)
    report.append(line)


def generate(path, shape, n):
    # Made again whenever the generator is newer than what it made.
    if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(GENERATE):
        with open(path + ".part", "wb") as out:
            subprocess.run([GENERATE, shape, str(n)], stdout=out, check=True)
        os.rename(path + ".part", path)
    return path


def run_once(argv, input_path=None):
    """Wall time in seconds and peak resident size in KiB of one run, output thrown away."""
    stdin = open(input_path, "rb") if input_path else subprocess.DEVNULL
    start = time.perf_counter()
    process = subprocess.Popen(argv, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    if input_path:
        stdin.close()
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"bench: {' '.join(argv)} failed")
    return elapsed, usage.ru_maxrss


def have(command):
    return subprocess.run(["sh", "-c", f"command -v {command}"], capture_output=True).returncode == 0


def commands_for(path):
    commands = [
        ("wc -l", ["wc", "-l", path], None),
        ("cat > /dev/null", ["cat", path], None),
        ("declmine", [DECLMINE, path], None),
        ("declmine -s -n", [DECLMINE, "-s", "-n", path], None),
        ("declmine --convert", [DECLMINE, "--convert", path], None),
        ("declmine -D NDEBUG", [DECLMINE, "-D", "NDEBUG", path], None),
    ]
    if not SMOKE:
        if have("ctags"):
            commands.append(("ctags --c-kinds=f -o -", ["ctags", "--c-kinds=f", "-o", "-", path], None))
        else:
            say("ctags: not installed (Debian package universal-ctags); left out")
    return commands


def callgrind(argv, path, out_file="/dev/null"):
    """Instructions per input byte of a run over the whole of `path`, as callgrind counts them
    (this machine's performance counters are not open to perf)."""
    if SMOKE or not have("valgrind"):
        return None
    with open(path, "rb") as stdin:
        done = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file}"] + argv,
                              stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    for line in done.stderr.splitlines():
        if "Collected :" in line:
            return int(line.split()[-1]) / os.path.getsize(path)
    return None


PROFILE = os.path.join(WORK, "callgrind.out")


def profile():
    """Where declmine's instructions went in the default run that callgrind counted last: the
    functions that take the most, as callgrind_annotate lists them (inlined code counts to its
    caller)."""
    if SMOKE or not have("callgrind_annotate") or not os.path.exists(PROFILE):
        return
    listing = subprocess.run(["callgrind_annotate", "--inclusive=no", PROFILE],
                             capture_output=True, text=True).stdout.splitlines()
    os.remove(PROFILE)
    say("Where the instructions go (callgrind, whole input, default options):")
    say()
    say("| share | function |")
    say("|---:|---|")
    shown = 0
    for line in listing:
        row = re.match(r"\s*[\d,]+\s+\(\s*([\d.]+%)\)\s+(.*)", line)
        if not row or "PROGRAM" in line:
            continue
        # "FILE:NAME(PARAMETERS) [OBJECT]" to NAME, with the build of the scans it ran in.
        name = row.group(2).split(" [")[0].replace("(anonymous namespace)::", "")
        name = re.sub(r"^[^:]*:(?=[^:])", "", name, count=1).split("(")[0]
        say(f"| {row.group(1)} | `{name}` |")
        shown += 1
        if shown == 10:
            break
    say()


def compare(title, path):
    size = os.path.getsize(path)
    commands = commands_for(path)
    times = {name: [] for name, _, _ in commands}
    for _ in range(RUNS):  # interleaved, so that a change in the machine's load hits all alike
        for name, argv, stdin in commands:
            times[name].append(run_once(argv, stdin)[0])
    floor = statistics.median(times["wc -l"])
    floor_min = min(times["wc -l"])
    ours = statistics.median(times["declmine"])
    say(f"### {title} ({size / MB:.1f} MB, {RUNS} runs each)")
    say()
    say("| command | min ms | median ms | MB/s (median) | × wc -l (median) | × wc -l (min) | × declmine (median) "
        "| instructions/byte |")
    say("|---|---:|---:|---:|---:|---:|---:|---:|")
    for name, argv, _ in commands:
        t = times[name]
        median = statistics.median(t)
        counted = not name.startswith(("ctags", "cat"))
        per_byte = callgrind(argv[:-1], path, PROFILE if name == "declmine" else "/dev/null") if counted else None
        per_byte = f"{per_byte:.2f}" if per_byte is not None else "–"
        say(f"| `{name}` | {min(t) * 1e3:.1f} | {median * 1e3:.1f} | {size / MB / median:.0f} | "
            f"{median / floor:.2f} | {min(t) / floor_min:.2f} | {median / ours:.2f} | {per_byte} |")
    say()
    profile()


def peak_kib(argv, stdin=subprocess.DEVNULL):
    """Peak resident size of a run, as GNU time reports it (the program's own, after exec)."""
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdin=stdin,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    return int(done.stderr.split()[-1])


def memory():
    say("### Peak resident memory of declmine")
    say()
    if not os.path.exists("/usr/bin/time"):
        say("/usr/bin/time is missing (Debian package time): not measured")
        say()
        return
    say("| input | peak KiB |")
    say("|---|---:|")
    sizes = [1_000_000, 10_000_000] if SMOKE else [1_000_000, 100_000_000]
    for n in sizes:
        path = generate(os.path.join(WORK, f"corpus-{n}.c"), "corpus", n)
        say(f"| corpus, {n / MB:.0f} MB file | {min(peak_kib([DECLMINE, path]) for _ in range(3))} |")
    streamed = 10_000_000 if SMOKE else 1_000_000_000
    producer = subprocess.Popen([GENERATE, "corpus", str(streamed)], stdout=subprocess.PIPE)
    peak = peak_kib([DECLMINE], stdin=producer.stdout)
    producer.stdout.close()
    producer.wait()
    say(f"| corpus, {streamed / MB:.0f} MB through a pipe | {peak} |")
    say()


HOSTILE = [
    ("statement of N words, no \";\"", "statement", 100_000),
    ("N parameters", "parameters", 100_000),
    ("N old-style declarators", "declarators", 100_000),
    ("N nested \"(\"", "parentheses", 1_000_000),
    ("N nested \"{\"", "braces", 1_000_000),
    ("identifier of N bytes", "identifier", 1_000_000),
    ("literal of N bytes", "literal", 1_000_000),
    ("comment of N bytes", "comment", 1_000_000),
    ("N macro calls, each glued onto a definition", "glued", 1_000_000),
    ("N macro calls in a row, then a definition", "calls", 100_000),
    ("N prototypes ending in a macro, each before an old-style definition", "prototypes", 1_000_000),
]


def hostile():
    say("### Hostile shapes: N and 10 N")
    say()
    say("| shape | N | ms at N | ms at 10 N | factor | peak KiB at N | peak KiB at 10 N |")
    say("|---|---:|---:|---:|---:|---:|---:|")
    for title, shape, n in HOSTILE:
        if SMOKE:
            n //= 100
        found, peaks = [], []
        for size in (n, 10 * n):
            path = generate(os.path.join(WORK, f"{shape}-{size}.c"), shape, size)
            found.append(min(run_once([DECLMINE, path])[0] for _ in range(1 if SMOKE else 3)))
            peaks.append(str(peak_kib([DECLMINE, path])) if os.path.exists("/usr/bin/time") else "–")
        say(f"| {title} | {n:,} | {found[0] * 1e3:.1f} | {found[1] * 1e3:.1f} | {found[1] / found[0]:.1f} | "
            f"{peaks[0]} | {peaks[1]} |")
    say()


def main():
    started = datetime.datetime.now(datetime.timezone.utc)
    say(f"declmine benchmark, {started:%Y-%m-%d %H:%M} UTC, {os.cpu_count()} cores")
    say()
    if not SMOKE:
        sqlite = os.path.join(WORK, "sqlite3.c")
        if os.path.exists(sqlite):
            compare("sqlite3.c", sqlite)
        library = os.path.join(WORK, "glibc.c")
        if os.path.exists(library):
            compare("glibc 2.36, every .c file (from Debian's glibc-source)", library)
        tools = os.path.join(WORK, "binutils.c")
        if os.path.exists(tools):
            compare("binutils 2.40, every .c file (from Debian's binutils-source)", tools)
        compare("generated corpus", generate(os.path.join(WORK, "corpus-100000000.c"), "corpus", 100_000_000))
        compare("generated old-style code", generate(os.path.join(WORK, "oldstyle-20000000.c"), "oldstyle", 20_000_000))
    else:
        compare("generated corpus", generate(os.path.join(WORK, "corpus-1000000.c"), "corpus", 1_000_000))
        compare("generated old-style code", generate(os.path.join(WORK, "oldstyle-1000000.c"), "oldstyle", 1_000_000))
    memory()
    hostile()
    if not SMOKE:
        with open(os.path.join(os.path.dirname(__file__), "RESULTS.md"), "w") as out:
            out.write("# Benchmark results\n\nProduced by `bash bench/run`; the figures below are those of its last full\n"
                      "run. Times are wall-clock times of whole runs\n"
                      "(process start included), output to /dev/null.\n\n")
            out.write("\n".join(report) + "\n")


main()
