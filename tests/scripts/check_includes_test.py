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
    """The checker as a program over a checked-in tree: exit code and output."""
    order = os.path.join(DATA, "folder-order.txt")
    result = subprocess.run([sys.executable, SCRIPT, "--order", order, manifest], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def load_checker():
    loader = importlib.machinery.SourceFileLoader("check_includes", SCRIPT)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


CHECKER = load_checker()


def run_in_process(*args):
    """The checker's main with these arguments, without starting a process per case."""
    output = io.StringIO()
    argv = sys.argv
    sys.argv = ["check-includes", *args]
    try:
        with contextlib.redirect_stdout(output), contextlib.redirect_stderr(output):
            code = CHECKER.main()
    finally:
        sys.argv = argv
    return code, output.getvalue()


def target(name, folder, sources=(), link=(), interface=None, kind="STATIC_LIBRARY"):
    return {"name": name, "type": kind, "dir": folder, "sources": list(sources),
            "link": list(link), "interface": list(link if interface is None else interface)}


def write_tree(root, files, targets):
    """The files and a manifest of the targets in root; the manifest's path."""
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as f:
            f.write(text)
    manifest = os.path.join(root, "tax-targets.json")
    with open(manifest, "w", encoding="utf-8") as f:
        json.dump({"root": ".", "targets": targets}, f)
    return manifest


def reported(output):
    """The problem lines, without the closing summary."""
    return [line for line in output.splitlines() if not line.startswith("check-includes:")]


class Fixtures(unittest.TestCase):
    """The two checked-in trees: lower/ and upper/, upper linking lower and
    later in the folder order."""

    def test_lower_including_upper_fails_naming_file_line_header_targets_and_folders(self):
        code, output = run(os.path.join(DATA, "upward", "tax-targets.json"))
        self.assertEqual(1, code, output)
        self.assertIn('lower/Lower.cpp:5: target fixture_lower includes "upper/Upper.h" of target '
                      "fixture_upper, which it does not depend on", output)
        self.assertIn('lower/Lower.cpp:5: folder lower includes "upper/Upper.h" of folder upper, '
                      "which is higher in the folder order (lower < upper)", output)
        self.assertIn("2 problem(s)", output)
        self.assertIn("the folders from lowest to highest: lower < upper", output)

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
                manifest = write_tree(root, files, targets)
                actual_code, output = run_in_process("--targets-only", manifest)
                self.assertEqual((code, lines), (actual_code, reported(output)), output)

    def test_unreadable_manifest(self):
        with tempfile.TemporaryDirectory() as root:
            code, output = run_in_process(os.path.join(root, "missing.json"))
        self.assertEqual(2, code)
        self.assertIn("cannot read", output)


class FolderOrder(unittest.TestCase):
    """One tree per case with its folder order (lowest first): files, targets,
    the exit code and the lines expected. The targets link what is included
    unless the case is about them, so only the order can fail."""

    UP = ' of folder upper, which is higher in the folder order (lower < upper)'
    # lower/ links upper/, so the targets allow what the order forbids.
    LINKED_UP = [target("lower", "lower", ["lower/L.cpp"], link=["upper"]),
                 target("upper", "upper", ["upper/U.cpp"])]
    CASES = {
        "a higher folder including a lower one": (
            {"upper/U.cpp": '#include "lower/L.h"\n', "lower/L.h": "", "lower/L.cpp": ""},
            [target("upper", "upper", ["upper/U.cpp"], link=["lower"]),
             target("lower", "lower", ["lower/L.cpp"])],
            ["lower", "upper"], 0, []),
        "a lower folder including a higher one its target links": (
            {"lower/L.cpp": '\n#include "upper/U.h"\n', "upper/U.h": "", "upper/U.cpp": ""},
            LINKED_UP,
            ["lower", "upper"], 1, ['lower/L.cpp:2: folder lower includes "upper/U.h"' + UP]),
        "a lower folder's header including a higher one": (
            {"lower/L.h": '#include "upper/U.h"\n', "lower/L.cpp": '#include "lower/L.h"\n',
             "upper/U.h": "", "upper/U.cpp": ""},
            LINKED_UP,
            ["lower", "upper"], 1, ['lower/L.h:1: folder lower includes "upper/U.h"' + UP]),
        "a relative include climbing into a higher folder": (
            {"lower/L.cpp": '#include "../upper/U.h"\n', "upper/U.h": "", "upper/U.cpp": ""},
            LINKED_UP,
            ["lower", "upper"], 1, ['lower/L.cpp:1: folder lower includes "../upper/U.h"' + UP]),
        "the folders between the two are named": (
            {"a/A.cpp": '#include "c/C.h"\n', "b/B.cpp": "", "c/C.h": "", "c/C.cpp": ""},
            [target("a", "a", ["a/A.cpp"], link=["c"]), target("b", "b", ["b/B.cpp"]),
             target("c", "c", ["c/C.cpp"])],
            ["a", "b", "c"], 1,
            ['a/A.cpp:1: folder a includes "c/C.h" of folder c, which is higher in the folder order (a < b < c)']),
        "sub-folders of one folder, either way": (
            {"m/x/X.cpp": '#include "m/y/Y.h"\n', "m/y/Y.h": "", "m/y/Y.cpp": '#include "m/x/X.h"\n',
             "m/x/X.h": ""},
            [target("x", "m/x", ["m/x/X.cpp"], link=["y"]), target("y", "m/y", ["m/y/Y.cpp"], link=["x"])],
            ["m"], 0, []),
        "tests above the program's folders": (
            {"tests/T.cpp": '#include "lower/L.h"\n', "lower/L.h": "", "lower/L.cpp": ""},
            [target("t", "tests", ["tests/T.cpp"], link=["lower"], kind="EXECUTABLE"),
             target("lower", "lower", ["lower/L.cpp"])],
            ["lower", "tests"], 0, []),
        "a program folder including a test's fake": (
            {"lower/L.cpp": '#include "tests/Fake.h"\n', "tests/Fake.h": "", "tests/T.cpp": ""},
            [target("lower", "lower", ["lower/L.cpp"], link=["t"]),
             target("t", "tests", ["tests/T.cpp"])],
            ["lower", "tests"], 1,
            ['lower/L.cpp:1: folder lower includes "tests/Fake.h" of folder tests, which is higher in the '
             "folder order (lower < tests)"]),
        "a folder with sources missing from the order": (
            {"lower/L.cpp": "", "extra/E.cpp": '#include "lower/L.h"\n', "lower/L.h": "",
             "Loose.cpp": ""},
            [target("lower", "lower", ["lower/L.cpp"]), target("extra", "extra", ["extra/E.cpp"], link=["lower"]),
             target("loose", ".", ["Loose.cpp"])],
            ["lower"], 1,
            ["the repository's root: holds sources but has no place in the folder order",
             "extra/: holds sources but has no place in the folder order"]),
        "a folder in the order without sources": (
            {"lower/L.cpp": "", "gone/README.md": ""},
            [target("lower", "lower", ["lower/L.cpp"])],
            ["lower", "gone"], 1, ["gone/: in the folder order but holds no sources"]),
    }

    def test_cases(self):
        for name, (files, targets, order, code, lines) in self.CASES.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                manifest = write_tree(root, files, targets)
                order_file = os.path.join(root, "folder-order.txt")
                with open(order_file, "w", encoding="utf-8") as f:
                    f.write("# lowest first\n" + "".join(f"{folder}  what it holds\n" for folder in order))
                actual_code, output = run_in_process("--order", order_file, manifest)
                self.assertEqual((code, lines), (actual_code, reported(output)), output)

    def test_summary_states_the_whole_order_and_its_file(self):
        files = {"lower/L.cpp": '#include "upper/U.h"\n', "upper/U.h": "", "upper/U.cpp": "", "top/T.cpp": ""}
        targets = [target("lower", "lower", ["lower/L.cpp"], link=["upper"]),
                   target("upper", "upper", ["upper/U.cpp"]), target("top", "top", ["top/T.cpp"])]
        with tempfile.TemporaryDirectory() as root:
            manifest = write_tree(root, files, targets)
            order_file = os.path.join(root, "order.txt")
            with open(order_file, "w", encoding="utf-8") as f:
                f.write("lower  the base\nupper  above it\ntop  above all\n")
            code, output = run_in_process("--order", order_file, manifest)
        self.assertEqual(1, code, output)
        self.assertIn("check-includes: 1 problem(s)", output)
        self.assertIn("the folders from lowest to highest: lower < upper < top (order.txt)", output)

    def test_unusable_order_files(self):
        cases = {
            "a folder listed twice": ("lower  the base\nupper  above\nlower  again\n",
                                      "order.txt:3: folder lower is listed twice"),
            "a folder without its note": ("lower  the base\nupper\n",
                                          "order.txt:2: folder upper has no note of what it holds"),
        }
        for name, (text, message) in cases.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                manifest = write_tree(root, {"lower/L.cpp": ""}, [target("lower", "lower", ["lower/L.cpp"])])
                order_file = os.path.join(root, "order.txt")
                with open(order_file, "w", encoding="utf-8") as f:
                    f.write(text)
                code, output = run_in_process("--order", order_file, manifest)
                self.assertEqual(2, code, output)
                self.assertIn(message, output)
        with tempfile.TemporaryDirectory() as root:
            manifest = write_tree(root, {"lower/L.cpp": ""}, [target("lower", "lower", ["lower/L.cpp"])])
            code, output = run_in_process("--order", os.path.join(root, "missing.txt"), manifest)
        self.assertEqual(2, code, output)
        self.assertIn("cannot read the folder order", output)


class SecondLevelOrder(unittest.TestCase):
    """One tree per case under one top-level folder "m" with its second-level
    order (lowest first): files, the exit code and the lines expected. The
    targets link both ways, so only the second-level order can fail."""

    TARGETS = [target("x", "m/x", ["m/x/X.cpp"], link=["y"]), target("y", "m/y", ["m/y/Y.cpp"], link=["x"])]
    UP = ' of folder m/y, which is higher in the second-level order (m/x < m/y)'
    CASES = {
        "a higher second-level folder including a lower one": (
            {"m/y/Y.cpp": '#include "m/x/X.h"\n', "m/x/X.h": "", "m/x/X.cpp": ""}, ["m/x", "m/y"], 0, []),
        "a lower one including a higher one": (
            {"m/x/X.cpp": '\n#include "m/y/Y.h"\n', "m/y/Y.h": "", "m/y/Y.cpp": ""}, ["m/x", "m/y"], 1,
            ['m/x/X.cpp:2: folder m/x includes "m/y/Y.h"' + UP]),
        "a two-way pair: the lower side is named": (
            {"m/x/X.cpp": '#include "m/y/Y.h"\n', "m/x/X.h": "", "m/y/Y.h": "",
             "m/y/Y.cpp": '#include "m/x/X.h"\n'}, ["m/x", "m/y"], 1,
            ['m/x/X.cpp:1: folder m/x includes "m/y/Y.h"' + UP]),
        "a third level belongs to its second-level folder": (
            {"m/x/deep/D.cpp": '#include "m/y/Y.h"\n', "m/y/Y.h": "", "m/y/Y.cpp": "", "m/x/X.cpp": ""},
            ["m/x", "m/y"], 1, ['m/x/deep/D.cpp:1: folder m/x includes "m/y/Y.h"' + UP]),
        "a file right in the top-level folder has no rank": (
            {"m/Main.cpp": '#include "m/y/Y.h"\n', "m/y/Y.h": "", "m/y/Y.cpp": '#include "m/Main.h"\n',
             "m/Main.h": "", "m/x/X.cpp": ""}, ["m/x", "m/y"], 0, []),
        "a second-level folder missing from the order": (
            {"m/x/X.cpp": "", "m/y/Y.cpp": ""}, ["m/x"], 1,
            ["m/y/: holds sources but has no place in the second-level order"]),
        "a line without sources": (
            {"m/x/X.cpp": "", "m/y/Y.cpp": ""}, ["m/x", "m/y", "m/gone"], 1,
            ["m/gone/: in the second-level order but holds no sources"]),
    }

    def test_cases(self):
        for name, (files, order, code, lines) in self.CASES.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                targets = list(self.TARGETS)
                if "m/x/deep/D.cpp" in files:
                    targets.append(target("deep", "m/x/deep", ["m/x/deep/D.cpp"], link=["y"]))
                if "m/Main.cpp" in files:
                    targets[1] = target("y", "m/y", ["m/y/Y.cpp"], link=["x", "main"])
                    targets.append(target("main", "m", ["m/Main.cpp"], link=["y"]))
                manifest = write_tree(root, files, targets)
                order_file = os.path.join(root, "folder-order.txt")
                with open(order_file, "w", encoding="utf-8") as f:
                    f.write("m  the one folder\n")
                sub_file = os.path.join(root, "subfolder-order.txt")
                with open(sub_file, "w", encoding="utf-8") as f:
                    f.write("# lowest first\n" + "".join(f"{folder}\n" for folder in order))
                actual_code, output = run_in_process("--order", order_file, "--sub-order", sub_file, manifest)
                self.assertEqual((code, lines), (actual_code, reported(output)), output)

    def test_unusable_second_level_orders(self):
        cases = {"a folder listed twice": ("m/x\nm/y\nm/x\n", "subfolder-order.txt:3: folder m/x is listed twice"),
                 "a top-level folder": ("m\n", "subfolder-order.txt:1: m is not a second-level folder")}
        for name, (text, message) in cases.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                manifest = write_tree(root, {"m/x/X.cpp": ""}, [target("x", "m/x", ["m/x/X.cpp"])])
                order_file = os.path.join(root, "folder-order.txt")
                with open(order_file, "w", encoding="utf-8") as f:
                    f.write("m  the one folder\n")
                sub_file = os.path.join(root, "subfolder-order.txt")
                with open(sub_file, "w", encoding="utf-8") as f:
                    f.write(text)
                code, output = run_in_process("--order", order_file, "--sub-order", sub_file, manifest)
                self.assertEqual(2, code, output)
                self.assertIn(message, output)


if __name__ == "__main__":
    unittest.main()
