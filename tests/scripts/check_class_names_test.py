#!/usr/bin/env python3
"""Tests of scripts/check-class-names on small documents and git trees written for each case."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-class-names")
CODE = "class CPageDlg : public QDialog {};\nstruct FormRow { int a; };\nnamespace StatusText {}\n"


def run(document, code=CODE, kept=""):
    """The checker over one document and a git tree of one header: exit code and output.
    The document also names one class the code has, so there is always a name to read."""
    document += "\n`CPageDlg::Show`\n"
    with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as docs:
        files = {"app/Page.h": code, "scripts/class-names-kept.txt": kept}
        for name, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as handle:
                handle.write(text)
        with open(os.path.join(docs, "part.md"), "w", encoding="utf-8") as handle:
            handle.write(document)
        subprocess.run(["git", "init", "-q", root], check=True)
        subprocess.run(["git", "-C", root, "add", "-A"], check=True)
        result = subprocess.run([sys.executable, SCRIPT, "--root", root, docs], capture_output=True, text=True)
        return result.returncode, result.stdout, result.stderr


class Names(unittest.TestCase):
    def test_which_backticked_names_are_classes(self):
        cases = {
            "before a scope": ("`CPageDlg::OnInitDialog` runs", 0),
            "a missing one before a scope": ("`CListPage::OnInitDialog` runs", 1),
            "the framework's class shape": ("the dialog `CMissingDlg` shows", 1),
            "said to derive": ("`FormTable` derives from `CObject`", 1),
            "called a class": ("`RowWriter`: a stateless class with two writes", 1),
            "its base given": ("`SheetPage` (base `QWidget`) holds", 1),
            "its browser derived": ("`PageBrowser` (its browser, derived from `CTaxBrowser`) posts", 1),
            "an importer described": ("`GiftImporter`: the donation-service importer, constructed", 1),
            "a map described": ("`PageStore` (one for the program): a map from names to pages", 1),
            "a record kind": ("| 1 | record (`LayoutRow` kind) | 26 |", 1),
            "a struct and a namespace count": ("`FormRow::a` and `StatusText::Of`", 0),
            "a function is no class": ("`RowWriter`: the writer enciphers the value", 0),
            "a verb starts a function": ("`CreateStore`: the online store (with mode 2)", 0),
            "capitals are field ids": ("`CDFIELD::X` and `CTB_Call`", 0),
        }
        for name, (document, expected) in cases.items():
            with self.subTest(name):
                code, output, errors = run(document)
                self.assertEqual(code, expected, output + errors)

    def test_a_missing_name_is_listed_with_its_document(self):
        code, output, _ = run("the dialog `CMissingDlg` shows")
        self.assertEqual(code, 1)
        self.assertEqual(output, "CMissingDlg\tpart.md\n")


class KeptList(unittest.TestCase):
    def test_the_kept_list_stays_true(self):
        cases = {
            "kept with a reason": ("CMissingDlg\tthe toolkit's QDialog\n", 0),
            "kept without a reason": ("CMissingDlg\t\n", 1),
            "kept but present in the code": ("CMissingDlg\tthe toolkit's QDialog\nCPageDlg\tplain\n", 1),
            "comments": ("# reasons\nCMissingDlg\tthe toolkit's QDialog\n", 0),
        }
        for name, (kept, expected) in cases.items():
            with self.subTest(name):
                code, output, errors = run("the dialog `CMissingDlg` shows", kept=kept)
                self.assertEqual(code, expected, output + errors)

    def test_no_documents_skips(self):
        result = subprocess.run([sys.executable, SCRIPT, os.path.join(HERE, "no-such-folder")],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 77, result.stderr)


if __name__ == "__main__":
    unittest.main()
