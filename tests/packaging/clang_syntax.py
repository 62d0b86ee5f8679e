#!/usr/bin/env python3
"""Compiles every C++ file of a build's compile_commands.json with clang++ -fsyntax-only, in
parallel: the tree must build with both of Debian's compilers, and the tests build with GCC.
usage: clang_syntax.py [--with-tests] BUILD_DIR [CLANG]
The tests' own files (a third of the time, gtest's headers) are left out unless asked for."""
import concurrent.futures
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

argv = sys.argv[1:]
with_tests = "--with-tests" in argv
argv = [a for a in argv if a != "--with-tests"]
build = argv[0]
clang = argv[1] if len(argv) > 1 else "clang++"
source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
with open(os.path.join(build, "compile_commands.json")) as f:
    entries = json.load(f)


def keep(arg):
    # GCC-only flags and the precompiled header, which only GCC can read.
    return not (arg.startswith("-Wno-error=") or arg == "-Werror" or arg in ("-Wno-restrict", "-Wno-stringop-overflow",
                                                          "-Wno-stringop-overread", "-Wno-maybe-uninitialized"))


copies = {}
scratch = tempfile.mkdtemp(prefix="tonvia-clang-")


def pch_copy(path, defines):
    """Clang's own compiled copy of CMake's precompiled header (GCC's beside it is unreadable
    to clang): most of every file's time is the JSON library's parse."""
    key = (path, tuple(defines))
    if key not in copies:
        header = os.path.join(scratch, f"pch{len(copies)}.h")
        shutil.copyfile(path, header)
        copies[key] = header + ".pch"
        subprocess.run([clang, "-x", "c++-header", "-std=c++20", "-Wno-pragma-system-header-outside-header",
                        *defines, header, "-o", copies[key]], check=True)
    return copies[key]


def command(e):
    args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
    out, skip = [clang, "-fsyntax-only", "-Wno-unknown-warning-option"], False
    for i, a in enumerate(args[1:], 1):
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or not keep(a):
            continue
        if a == "-include" and args[i + 1].endswith("cmake_pch.hxx"):
            out += ["-include-pch", pch_copy(args[i + 1], [d for d in args if d == "-DNDEBUG"])]
            skip = True
            continue
        # Code is only parsed: optimisation and debug levels change nothing but the header's checks.
        if a.startswith("-O") or a.startswith("-g"):
            continue
        if a.startswith("-Winvalid-pch"):
            continue
        out.append(a)
    return out, e["directory"], e["file"]


seen, jobs = set(), []
for e in entries:
    if e["file"] in seen or not e["file"].endswith(".cpp"):
        continue
    if not with_tests and e["file"].startswith(os.path.join(source, "tests") + os.sep):
        continue
    seen.add(e["file"])
    jobs.append(command(e))


def run(job):
    cmd, cwd, name = job
    p = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
    return name, p.returncode, p.stderr


failed = 0
workers = int(os.environ.get("TONVIA_JOBS", os.cpu_count() or 2))
with concurrent.futures.ThreadPoolExecutor(workers) as pool:
    for name, rc, err in pool.map(run, jobs):
        if rc != 0:
            failed += 1
            sys.stderr.write(f"--- {name}\n{err}")
shutil.rmtree(scratch, ignore_errors=True)
print(f"clang: {len(jobs) - failed} of {len(jobs)} files compile")
sys.exit(1 if failed else 0)
