#!/usr/bin/env python3
"""Tests of scripts/check-file-circles on small trees written for each case."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-file-circles")


def run(files, *arguments):
    """The checker over a tree of the given files (name: the headers it includes)."""
    with tempfile.TemporaryDirectory() as root:
        for name, includes in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as handle:
                handle.write("".join(f'#include "{include}"\n' for include in includes))
        result = subprocess.run([sys.executable, SCRIPT, "--root", root, *arguments],
                                capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr


class Circles(unittest.TestCase):
    def test_pairs_and_circles(self):
        ring = {f"app/core/R{i}.cpp": [f"app/core/R{(i + 1) % 4}.h"] for i in range(4)}
        ring.update({f"app/core/R{i}.h": [] for i in range(4)})
        cases = {
            "one way is no pair": ({"app/core/A.cpp": ["app/core/B.h"], "app/core/B.h": []}, 0),
            "a source and its header are one file": (
                {"app/core/A.cpp": ["app/core/A.h", "app/core/B.h"], "app/core/A.h": [], "app/core/B.h": []}, 0),
            "a two-way pair in the folder": (
                {"app/core/A.cpp": ["app/core/B.h"], "app/core/A.h": [],
                 "app/core/B.cpp": ["app/core/A.h"], "app/core/B.h": []}, 1),
            "a two-way pair reached through the headers": (
                {"app/core/A.h": ["app/core/B.h"], "app/core/B.h": ["app/core/A.h"]}, 1),
            "a two-way pair in another folder": (
                {"print/A.cpp": ["print/B.h"], "print/A.h": [], "print/B.cpp": ["print/A.h"], "print/B.h": []}, 0),
            "a circle of four over the limit of three": (ring, 1),
            "tests are left out": (
                {"app/core/A.cpp": ["app/core/B.h"], "app/core/A.h": [], "app/core/B.h": [],
                 "tests/app/B_test.cpp": ["app/core/A.h"]}, 0),
        }
        for name, (files, expected) in cases.items():
            with self.subTest(name):
                code, output = run(files, "--no-pairs", "app/core", "--max-circle", "3")
                self.assertEqual(code, expected, output)

    def test_a_failure_names_the_files(self):
        code, output = run({"app/core/A.cpp": ["app/core/B.h"], "app/core/A.h": [],
                            "app/core/B.cpp": ["app/core/A.h"], "app/core/B.h": []}, "--no-pairs", "app/core")
        self.assertEqual(code, 1)
        self.assertIn("two-way pair: app/core/A <-> app/core/B", output)
        self.assertIn("2 files, 1 two-way pairs, 1 circles, the largest of 2", output)


if __name__ == "__main__":
    unittest.main()
