#!/usr/bin/env python3
"""Tests of scripts/check-includes on small trees with their own manifests."""

import contextlib
import importlib.machinery
import importlib.util
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-includes")
DATA = os.path.join(HERE, "data")


def run(manifest):
    """The checker as a program: exit code and output."""
    result = subprocess.run([sys.executable, SCRIPT, manifest], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def load_checker():
    loader = importlib.machinery.SourceFileLoader("check_includes", SCRIPT)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


CHECKER = load_checker()


def run_in_process(manifest):
    """The same as run(), without starting a process per case."""
    output = io.StringIO()
    argv = sys.argv
    sys.argv = ["check-includes", manifest]
    try:
        with contextlib.redirect_stdout(output), contextlib.redirect_stderr(output):
            code = CHECKER.main()
    finally:
        sys.argv = argv
    return code, output.getvalue()


def target(name, folder, sources=(), link=(), interface=None, kind="STATIC_LIBRARY"):
    return {"name": name, "type": kind, "dir": folder, "sources": list(sources),
            "link": list(link), "interface": list(link if interface is None else interface)}


class Fixtures(unittest.TestCase):
    """The two checked-in trees: lower/ and upper/, upper linking lower."""

    def test_lower_including_upper_fails_naming_file_line_header_and_targets(self):
        code, output = run(os.path.join(DATA, "upward", "tax-targets.json"))
        self.assertEqual(1, code, output)
        self.assertIn('lower/Lower.cpp:5: target fixture_lower includes "upper/Upper.h" of target '
                      "fixture_upper, which it does not depend on", output)
        self.assertIn("1 problem(s)", output)

    def test_upper_including_lower_passes(self):
        self.assertEqual((0, ""), run(os.path.join(DATA, "downward", "tax-targets.json")))


class Rules(unittest.TestCase):
    """One tree per case: files, targets, the exit code and the lines expected."""

    CASES = {
        "public dependency of a dependency": (
            {"a/A.cpp": '#include "c/C.h"\n', "b/B.cpp": "", "c/C.h": "", "c/C.cpp": ""},
            [target("a", "a", ["a/A.cpp"], link=["b"]),
             target("b", "b", ["b/B.cpp"], link=["c"]),
             target("c", "c", ["c/C.cpp"])],
            0, []),
        "private dependency of a dependency": (
            {"a/A.cpp": '#include "c/C.h"\n', "b/B.cpp": "", "c/C.h": "", "c/C.cpp": ""},
            [target("a", "a", ["a/A.cpp"], link=["b"]),
             target("b", "b", ["b/B.cpp"], link=["c"], interface=["$<LINK_ONLY:c>"]),
             target("c", "c", ["c/C.cpp"])],
            1, ['a/A.cpp:1: target a includes "c/C.h" of target c, which it does not depend on']),
        "own private dependency": (
            {"a/A.cpp": '#include "c/C.h"\n', "c/C.h": "", "c/C.cpp": ""},
            [target("a", "a", ["a/A.cpp"], link=["c", "::@(0x1)"], interface=["$<LINK_ONLY:c>"]),
             target("c", "c", ["c/C.cpp"])],
            0, []),
        "header of an INTERFACE library": (
            {"a/A.cpp": '#include "i/I.h"\n', "i/I.h": '#include "c/C.h"\n', "c/C.h": "", "c/C.cpp": ""},
            [target("a", "a", ["a/A.cpp"], link=["i"]),
             target("i", "i", interface=["c"], kind="INTERFACE_LIBRARY"),
             target("c", "c", ["c/C.cpp"])],
            0, []),
        "header's own include checked against its owner": (
            {"a/A.cpp": '#include "b/B.h"\n', "b/B.h": '\n#include "a/A.h"\n', "a/A.h": "", "b/B.cpp": ""},
            [target("a", "a", ["a/A.cpp"], link=["b"]),
             target("b", "b", ["b/B.cpp"])],
            1, ['b/B.h:2: target b includes "a/A.h" of target a, which it does not depend on']),
        "two targets in one folder: the header goes with its .cpp": (
            {"m/Text.h": "", "m/Text.cpp": "", "m/Files.h": "", "m/Files.cpp": '#include "m/Text.h"\n',
             "u/U.cpp": '#include "m/Files.h"\n'},
            [target("text", "m", ["m/Text.cpp"]),
             target("files", "m", ["m/Files.cpp"]),
             target("u", "u", ["u/U.cpp"], link=["text"])],
            1, ['m/Files.cpp:1: target files includes "m/Text.h" of target text, which it does not depend on',
                'u/U.cpp:1: target u includes "m/Files.h" of target files, which it does not depend on']),
        "a header listed in one target's sources": (
            {"t/Shared.h": "", "t/One.cpp": "", "t/Two.cpp": '#include "t/Shared.h"\n'},
            [target("one", "t", ["t/One.cpp", "t/Shared.h"], kind="EXECUTABLE"),
             target("two", "t", ["t/Two.cpp"], kind="EXECUTABLE")],
            1, ['t/Two.cpp:1: target two includes "t/Shared.h" of target one, which it does not depend on']),
        "a shared header of a folder's programs": (
            {"t/Support.h": '#include "c/C.h"\n', "t/One.cpp": '#include "t/Support.h"\n',
             "t/Two.cpp": '#include "t/Support.h"\n', "c/C.h": "", "c/C.cpp": ""},
            [target("one", "t", ["t/One.cpp"], link=["c"], kind="EXECUTABLE"),
             target("two", "t", ["t/Two.cpp"], kind="EXECUTABLE"),
             target("c", "c", ["c/C.cpp"])],
            0, []),
        "a source file compiled by several targets": (
            {"e/Exports.cpp": '#include "c/C.h"\n', "c/C.h": "", "c/C.cpp": ""},
            [target("with", "l", ["e/Exports.cpp"], link=["c"], kind="MODULE_LIBRARY"),
             target("without", "l", ["e/Exports.cpp"], kind="MODULE_LIBRARY"),
             target("c", "c", ["c/C.cpp"])],
            1, ['e/Exports.cpp:1: target without includes "c/C.h" of target c, which it does not depend on']),
        "system, generated and relative includes": (
            {"a/A.cpp": '#include <vector>\n#include "moc_A.cpp"\n#include "A.h"\n#include "a/A.h"\n',
             "a/A.h": ""},
            [target("a", "a", ["a/A.cpp"])],
            0, []),
        "a relative include of another folder": (
            {"a/A.cpp": '#include "../b/B.h"\n', "b/B.h": "", "b/B.cpp": ""},
            [target("a", "a", ["a/A.cpp"]), target("b", "b", ["b/B.cpp"])],
            1, ['a/A.cpp:1: target a includes "../b/B.h" of target b, which it does not depend on']),
        "a source file outside every target": (
            {"a/A.cpp": "", "a/Forgotten.cpp": ""},
            [target("a", "a", ["a/A.cpp"])],
            1, ["a/Forgotten.cpp: compiled by no target"]),
        "a header in a folder without a target": (
            {"a/A.cpp": "", "loose/Loose.h": ""},
            [target("a", "a", ["a/A.cpp"])],
            1, ["loose/Loose.h: no target owns this header (no target is declared in its folder)"]),
        "a nested tree with its own manifest is left alone": (
            {"a/A.cpp": "", "fixture/tax-targets.json": "{}", "fixture/x/Orphan.cpp": '#include "a/A.h"\n'},
            [target("a", "a", ["a/A.cpp"])],
            0, []),
    }

    def test_cases(self):
        for name, (files, targets, code, lines) in self.CASES.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in files.items():
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                        f.write(text)
                manifest = os.path.join(root, "tax-targets.json")
                with open(manifest, "w", encoding="utf-8") as f:
                    json.dump({"root": ".", "targets": targets}, f)
                actual_code, output = run_in_process(manifest)
                reported = [line for line in output.splitlines() if not line.startswith("check-includes:")]
                self.assertEqual((code, lines), (actual_code, reported), output)

    def test_unreadable_manifest(self):
        with tempfile.TemporaryDirectory() as root:
            code, output = run_in_process(os.path.join(root, "missing.json"))
        self.assertEqual(2, code)
        self.assertIn("cannot read", output)


if __name__ == "__main__":
    unittest.main()
