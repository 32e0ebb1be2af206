#!/usr/bin/env python3
"""Tests of scripts/check-import-marks on small trees written for each case."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-import-marks")


def run(files, *arguments):
    """The checker over a tree of the given files (name: text)."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "imports"), exist_ok=True)
        for name, text in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as handle:
                handle.write(text)
        result = subprocess.run([sys.executable, SCRIPT, "--root", root, *arguments],
                                capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr


class ImportMarks(unittest.TestCase):
    def test_what_counts_as_marking_a_field(self):
        write = "CalcModule::WriteImportedValue(*field, CalcModule::ImportedValue::Text(value));\n"
        cases = {
            "the write routine": (write, 0),
            "FormLocator's setters": ('copy.SetText("Wages", 0, "1");\n', 0),
            "a copy's own mark": ("copy->SetFlags(CalcModule::CopyFlag::Changed, 1);\n", 0),
            "a field marked itself": ("field->SetFlags(CalcModule::FieldFlag::UserEntry, 1);\n", 1),
            "without the namespace": ("field->SetFlags(FieldFlag::Imported, 1);\n", 1),
            "a call spread over two lines": ("field->SetFlags(\n    CalcModule::FieldFlag::Entered, 1);\n", 1),
            "the marks without the routine": ("CalcModule::SetImportMark(*field, mark);\n", 1),
            "in a comment": ("// field->SetFlags(FieldFlag::UserEntry, 1) is the routine's\n", 0),
            "in a block comment": ("/* field->SetFlags(\n FieldFlag::UserEntry, 1); */\n", 0),
            "in a text": ('Log("SetFlags(FieldFlag::UserEntry)");\n', 0),
        }
        for name, (text, expected) in cases.items():
            with self.subTest(name):
                code, output = run({"imports/k1/K1Transfer.cpp": text})
                self.assertEqual(code, expected, output)

    def test_a_failure_names_the_file_and_line(self):
        code, output = run({"imports/csv/Import.cpp": "int a;\n\nf->SetFlags(FieldFlag::Entered, 0);\n",
                            "modules/interface/ImportedValue.h": "f.SetFlags(FieldFlag::Entered, 1);\n"})
        self.assertEqual(code, 1)
        self.assertIn("imports/csv/Import.cpp:3: marks a field itself", output)
        self.assertNotIn("modules/interface/ImportedValue.h:", output, "only the import folders are read")
        self.assertIn("1 problem(s)", output)

    def test_a_missing_folder_is_an_error(self):
        code, output = run({}, "nosuch")
        self.assertEqual(code, 2)
        self.assertIn("no folder nosuch", output)


if __name__ == "__main__":
    unittest.main()
