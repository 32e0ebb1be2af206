#!/usr/bin/env python3
"""Tests of scripts/check-link-deps on small built trees of C archives."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-link-deps")
CC = os.environ.get("CC", "cc")


def target(name, kind, folder, link=(), interface=()):
    return {"name": name, "type": kind, "dir": folder, "sources": [],
            "link": list(link), "interface": list(interface)}


class Tree:
    """A build folder: archives and programs from C snippets, and a manifest."""

    def __init__(self, root):
        self.root = root
        self.targets = []

    def library(self, name, code, link=(), interface=None):
        folder = os.path.join(self.root, name)
        os.makedirs(folder, exist_ok=True)
        obj = os.path.join(folder, name + ".o")
        self._compile(code, obj)
        subprocess.run(["ar", "rcs", os.path.join(folder, "lib%s.a" % name), obj], check=True)
        self.targets.append(target(name, "STATIC_LIBRARY", name, link,
                                   link if interface is None else interface))

    def program(self, name, code, link=()):
        folder = os.path.join(self.root, name, "CMakeFiles", name + ".dir")
        os.makedirs(folder, exist_ok=True)
        self._compile(code, os.path.join(folder, "main.c.o"))
        self.targets.append(target(name, "EXECUTABLE", name, link))

    def unbuilt(self, name):
        self.targets.append(target(name, "STATIC_LIBRARY", name))

    def _compile(self, code, obj):
        source = obj[:-2] + ".c"
        with open(source, "w", encoding="utf-8") as f:
            f.write(code)
        subprocess.run([CC, "-c", source, "-o", obj], check=True)

    def check(self):
        manifest = os.path.join(self.root, "tax-targets.json")
        with open(manifest, "w", encoding="utf-8") as f:
            json.dump({"root": self.root, "targets": self.targets}, f)
        result = subprocess.run([sys.executable, SCRIPT, manifest], capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr


LOW = "int low_value(void) { return 1; }\n"
MIDDLE = "int low_value(void);\nint middle_value(void) { return low_value() + 1; }\n"
MAIN = "int middle_value(void);\nint main(void) { return middle_value(); }\n"


class CheckLinkDepsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.tree = Tree(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def test_library_using_an_undeclared_library_fails(self):
        # The program links both, so the program's own link would succeed in
        # the right order; the library's missing declaration is the fault.
        self.tree.library("low", LOW)
        self.tree.library("middle", MIDDLE)
        self.tree.program("prog", MAIN, link=["middle", "low"])
        code, out = self.tree.check()
        self.assertEqual(code, 1, out)
        self.assertIn("middle (middle) uses low_value, defined in low, which it does not link", out)
        self.assertNotIn("prog", out)

    def test_declared_dependencies_pass(self):
        self.tree.library("low", LOW)
        self.tree.library("middle", MIDDLE, link=["low"])
        self.tree.program("prog", MAIN, link=["middle"])
        code, out = self.tree.check()
        self.assertEqual(code, 0, out)
        self.assertIn("link dependencies hold for 3 targets", out)

    def test_private_dependency_of_a_static_library_is_passed_on(self):
        self.tree.library("low", LOW)
        self.tree.library("middle", MIDDLE, link=["low"], interface=["$<LINK_ONLY:low>"])
        self.tree.program("prog", MAIN, link=["middle"])
        code, out = self.tree.check()
        self.assertEqual(code, 0, out)

    def test_program_using_a_library_it_does_not_link_fails(self):
        self.tree.library("low", LOW)
        self.tree.library("middle", MIDDLE, link=["low"])
        self.tree.program("prog", MAIN, link=["low"])
        code, out = self.tree.check()
        self.assertEqual(code, 1, out)
        self.assertIn("prog (prog) uses middle_value, defined in middle", out)

    def test_unbuilt_targets_are_named_not_checked(self):
        self.tree.library("low", LOW)
        self.tree.unbuilt("later")
        code, out = self.tree.check()
        self.assertEqual(code, 0, out)
        self.assertIn("not built, not checked: later", out)


if __name__ == "__main__":
    unittest.main()
