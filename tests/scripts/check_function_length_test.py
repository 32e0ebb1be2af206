#!/usr/bin/env python3
"""Tests of scripts/check-function-length on small git trees written for each case."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-function-length")
LIMIT = 5


def body(lines):
    """A function body of exactly `lines` lines, braces included."""
    return "{\n" + "".join(f"    step({i});\n" for i in range(lines - 2)) + "}\n"


def run(files, kept=None):
    """The checker (limit 5) over a git tree of the given files: exit code and output."""
    with tempfile.TemporaryDirectory() as root:
        if kept is not None:
            files = dict(files, **{"scripts/function-length-kept.txt": kept})
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, name)) or root, exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as handle:
                handle.write(text)
        subprocess.run(["git", "init", "-q", root], check=True)
        subprocess.run(["git", "-C", root, "add", "-A"], check=True)
        result = subprocess.run([sys.executable, SCRIPT, "--root", root, "--limit", str(LIMIT)],
                                capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr


class Lengths(unittest.TestCase):
    def test_what_counts_as_one_function(self):
        cases = {
            "a free function at the limit": ("void Run()\n" + body(5), 0),
            "a free function over it": ("void Run()\n" + body(6), 1),
            "a member defined outside its class": ("void Page::Build(int a) const\n" + body(6), 1),
            "a member defined in its class": ("class Page {\n    int Build()\n" + body(6) + "};\n", 1),
            "inside namespaces": ("namespace a {\nnamespace {\nvoid Run()\n" + body(6) + "}\n}\n", 1),
            "a constructor with braced initialisers": ("Page::Page() : a_{1}, b_(2)\n" + body(6), 1),
            "a lambda counts with its function": (
                "void Run()\n{\n    auto f = [] {\n        return 1;\n    };\n    f();\n}\n", 1),
            "braces in comments and texts": (
                "void Run()\n{\n    // }}}\n    const char* t = \"}}\";\n    char c = '}';\n}\n"
                "void Next()\n" + body(5), 0),
            "a raw string with braces": ("void Run()\n{\n    auto t = R\"x(}\n}\n)x\";\n}\n", 0),
            "a table of values is no function": ("const int table[] = {\n" + "    1,\n" * 10 + "};\n", 0),
            "control blocks belong to their function": (
                "void Run()\n{\n    if (a) {\n        b();\n        c();\n    }\n}\n", 1),
        }
        for name, (source, expected) in cases.items():
            with self.subTest(name):
                code, output = run({"app/Page.cpp": source})
                self.assertEqual(code, expected, output)

    def test_a_failure_names_the_file_line_and_function(self):
        code, output = run({"app/Page.cpp": "\nvoid Page::Build()\n" + body(7)})
        self.assertEqual(code, 1)
        self.assertIn("app/Page.cpp:3: Page::Build: 7 lines", output)

    def test_tests_fuzz_targets_and_generated_data_are_not_read(self):
        long_one = "void Run()\n" + body(9)
        for path in ("tests/app/Page_test.cpp", "fuzz/PageFuzz.cpp", "taxmodules/gen/data/Forms.cpp"):
            with self.subTest(path):
                code, output = run({path: long_one})
                self.assertEqual(code, 0, output)


class KeptList(unittest.TestCase):
    def test_the_kept_list_stays_true(self):
        long_one = {"app/Page.cpp": "void Run()\n" + body(9)}
        short_one = {"app/Page.cpp": "void Run()\n" + body(3)}
        cases = {
            "kept with a reason": (long_one, "app/Page.cpp\tRun\tthe reason\n", 0),
            "kept but within the limit": (short_one, "app/Page.cpp\tRun\tthe reason\n", 1),
            "kept without a reason": (long_one, "app/Page.cpp\tRun\t\n", 1),
            "another function kept": (long_one, "app/Page.cpp\tWalk\tthe reason\n", 1),
            "comments and blank lines": (short_one, "# path, function, reason\n\n", 0),
        }
        for name, (files, kept, expected) in cases.items():
            with self.subTest(name):
                code, output = run(files, kept)
                self.assertEqual(code, expected, output)


if __name__ == "__main__":
    unittest.main()
