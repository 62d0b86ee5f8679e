#!/usr/bin/env python3
"""Writes each layer's type list: the one function per layer that registers its component types and
static operations, called once at start. Run from the repository root after adding a
TONVIA_COMPONENT or TONVIA_STATICS line to a library file; `--check` (run by the tests) fails when
a list is out of date and says which."""
import pathlib
import re
import sys

# target folder(s), list file stem, C++ function (namespace::name), the lists below it that it
# runs first (header stem, function)
ENGINE = ("engine/modules/EngineModules", "engine::EngineModules::registerTypes")
SDK = ("sdk/core/SdkTypes", "sdk::registerSdkTypes")
KORVEX = ("korvex/KorvexTypes", "KorvexUtils::registerKorvexTypes")
LAYERS = [
    (["engine/core"], "engine/core/CoreTypes", "engine::registerCoreTypes", []),
    (["engine/anim"], "engine/anim/AnimTypes", "engine::registerAnimTypes", []),
    (["engine/audio"], "engine/audio/AudioTypes", "engine::registerAudioTypes", []),
    (["engine/physics"], "engine/physics/PhysicsTypes", "engine::registerPhysicsTypes", []),
    (["engine/ui"], "engine/ui/UiTypes", "engine::registerUiTypes", []),
    (["engine/render"], "engine/render/RenderTypes", "engine::registerRenderTypes", []),
    (["sdk/ads", "sdk/analytics", "sdk/consent", "sdk/core", "sdk/review", "sdk/share", "sdk/telemetry"],
     "sdk/core/SdkTypes", "sdk::registerSdkTypes", [ENGINE]),
    (["sdk/desktop"], "sdk/desktop/DesktopTypes", "sdk::registerDesktopTypes", [SDK]),
    (["sdk/testing"], "sdk/testing/TestDoubleTypes", "sdk::registerTestDoubleTypes", [SDK]),
    (["korvex"], "korvex/KorvexTypes", "KorvexUtils::registerKorvexTypes", [SDK]),
    (["game"], "game/GameTypes", "registerGameTypes", [KORVEX]),
]

MARK = re.compile(r"^\s*TONVIA_(COMPONENT|STATICS)\(([A-Za-z_][A-Za-z_0-9]*)")
NS_OPEN = re.compile(r"^namespace ([A-Za-z_][A-Za-z_0-9:]*) \{")
NS_CLOSE = re.compile(r"^\}  // namespace ([A-Za-z_][A-Za-z_0-9:]*)\s*$")


def entries(dirs, own):
    out = []
    for d in dirs:
        for f in sorted(pathlib.Path(d).rglob("*.cpp")):
            if str(f.with_suffix("")) == own:
                continue
            ns = []
            for line in f.read_text().splitlines():
                if m := NS_OPEN.match(line):
                    ns.append(m.group(1))
                elif NS_CLOSE.match(line) and ns:
                    ns.pop()
                elif m := MARK.match(line):
                    fn = ("tonviaRegister_" if m.group(1) == "COMPONENT" else "tonviaStatics_") + m.group(2)
                    out.append(("::".join(ns), fn, str(f)))
    return out


def render(stem, qualified, items, below):
    ns, _, name = qualified.rpartition("::")
    header = pathlib.Path(stem).name
    h = ["#pragma once", "", "// Written by tools/dev/type_lists.py: run it after adding a type.", ""]
    h += ([f"namespace {ns} {{", f"void {name}();", f"}}  // namespace {ns}"] if ns else [f"void {name}();"])
    c = [f'#include "{stem}.h"', ""] + [f'#include "{b}.h"' for b, _ in below] + ([""] if below else []) + [ "// Written by tools/dev/type_lists.py from the TONVIA_COMPONENT and TONVIA_STATICS",
         "// lines of this layer's files: a type is known to scenes once its layer's list has run.", ""]
    by_ns = {}
    for n, fn, _ in items:
        by_ns.setdefault(n, []).append(fn)
    for n in sorted(by_ns):
        decls = [f"void {fn}();" for fn in by_ns[n]]
        c += ([f"namespace {n} {{"] + decls + [f"}}  // namespace {n}"] if n else decls)
    c.append("")
    body = [f"    ::{f}();" for _, f in below]
    body += [f"    {('::' + n + '::') if n else '::'}{fn}();" for n, fn, _ in items]
    fn_open = f"void {name}() {{"
    guard = ["    static bool done = false;", "    if (done) return;", "    done = true;"]
    c += ([f"namespace {ns} {{", ""] if ns else []) + [fn_open] + guard + body + ["}"]
    if ns:
        c += ["", f"}}  // namespace {ns}"]
    return "\n".join(h) + "\n", "\n".join(c) + "\n"


def main():
    check = "--check" in sys.argv
    stale = []
    for dirs, stem, qualified, below in LAYERS:
        h, c = render(stem, qualified, entries(dirs, stem), below)
        for path, text in ((stem + ".h", h), (stem + ".cpp", c)):
            p = pathlib.Path(path)
            if p.exists() and p.read_text() == text:
                continue
            if check:
                stale.append(path)
            else:
                p.write_text(text)
    if stale:
        print("type lists out of date (run python3 tools/dev/type_lists.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
