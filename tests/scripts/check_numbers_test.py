#!/usr/bin/env python3
"""Tests of scripts/check-numbers on small trees written for each case."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-numbers")

MESSAGES = "namespace WindowMessage {\ninline constexpr unsigned int CommitEntry = 0x808;\n}\n"
STANDARD = "constexpr CommandId ID_FILE_SAVE = 0xE103;\n"
COMMANDS = ("// ---- Return\n\ninline constexpr std::uint16_t GoBack = 32861;\n"
            "// The page's Continue.\ninline constexpr std::uint16_t Continue = 110;\n")
MENUS = {"menus": [{"id": 1, "items": [{"text": "&File", "items": [{"id": 57603, "text": "&Save"}]},
                                       {"id": 32861, "text": "Go &Back"}]}],
         "accelerators": [{"id": 2, "keys": [{"key": "Alt+Left", "command": 32861}]}]}


SHARED_IDS = "namespace Html::SharedPageIds {\ninline constexpr int kJQueryScript = 1811;\n}\n"
SHARED_LIST = ('add_page_resources(DIR ${PROJECT_SOURCE_DIR}/resources/pages IDS SharedPageIds.h ENTRIES\n'
               '  "#23|kJQueryScript|text/javascript|jquery.js"\n)\n')
DIALOG_IDS = "namespace PageIds {\ninline constexpr int kPage = 2801;\n}\n"
DIALOG_LIST = 'add_page_resources(IDS PageResourceIds.h ENTRIES\n  "#23|kPage|text/html|page.htm"\n)\n'


def run(source="", commands=COMMANDS, menus=None, extra=None):
    """The checker over a tree holding one source file (and `extra` files): exit code and output."""
    with tempfile.TemporaryDirectory() as root:
        files = {
            "foundation/constants/WindowMessages.h": MESSAGES,
            "foundation/constants/CommandIds.h": commands,
            "platform/ui/StandardIds.h": STANDARD,
            "app/View.cpp": source,
            "resources/menus/Menus.json": json.dumps(MENUS if menus is None else menus),
            "html/browser/SharedPageIds.h": SHARED_IDS,
            "html/browser/CMakeLists.txt": SHARED_LIST,
            "dialog/PageResourceIds.h": DIALOG_IDS,
            "dialog/CMakeLists.txt": DIALOG_LIST,
        }
        files.update(extra or {})
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as handle:
                handle.write(text)
        result = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr


class MessageNumbers(unittest.TestCase):
    def test_where_a_number_stands_for_a_message(self):
        cases = {
            "send": ("view->SendMessage(0x808, 0, 1);", 1),
            "post to the frame": ("a.PostFrameMessage(0x84F);", 1),
            "message map": (".ON_MESSAGE(0x80B, &View::OnModule)", 1),
            "window procedure's case": ("    case 0x81E: return 0;", 1),
            "comparison": ("if (message == 0x80A) return 0;", 1),
            "received by a test's window": ("EXPECT_TRUE(frame->Received(0x80A));", 1),
            "the name": ("view->SendMessage(WindowMessage::CommitEntry, 0, 1);", 0),
            "a comment": ("// sends 0x808 to the view", 0),
            "a number that is no message": ("const unsigned flag = 0x800;", 0),
            "a window's own name": ("    static constexpr unsigned int kShowAttachmentMessage = 0x81B;", 1),
            "a macro": ("#define WM_DOCMGR_SHOWATTACHMENT 0x81B", 1),
            "an enumerator": ("    ShowAttachmentMessage = 0x81B,", 1),
            "a flag of the same size": ("inline constexpr std::uint32_t NoPrefix = 0x800;", 0),
        }
        for name, (line, expected) in cases.items():
            with self.subTest(name):
                code, output = run(line + "\n")
                self.assertEqual(code, expected, output)
                if expected:
                    self.assertIn("app/View.cpp:1: the message number", output)


class CommandIds(unittest.TestCase):
    def test_the_tables_and_the_header(self):
        self.assertEqual(run()[0], 0, run()[1])

    def test_an_id_of_a_menu_that_no_header_names_fails(self):
        menus = {"menus": [{"id": 1, "items": [{"id": 4242, "text": "&New thing"}]}]}
        code, output = run(menus=menus)
        self.assertEqual(code, 1)
        self.assertIn("resources/menus/Menus.json: the command id 4242 is named neither", output)

    def test_an_accelerator_command_counts_as_an_id_of_the_tables(self):
        menus = {"menus": [], "accelerators": [{"id": 2, "keys": [{"key": "F9", "command": 4243}]}]}
        self.assertIn("the command id 4243", run(menus=menus)[1])

    def test_an_id_in_no_table_needs_a_note(self):
        commands = COMMANDS + "\ninline constexpr std::uint16_t Orphan = 4244;\n"
        code, output = run(commands=commands)
        self.assertEqual(code, 1)
        self.assertIn("Orphan (4244) is in no menu or accelerator table and has no note", output)

    def test_a_section_line_is_no_note(self):
        commands = "// ---- Staff\n\ninline constexpr std::uint16_t Hidden = 4245;\n" + COMMANDS
        self.assertIn("Hidden (4245)", run(commands=commands)[1])


class PageResources(unittest.TestCase):
    def test_where_a_number_stands_for_a_named_page_resource(self):
        cases = {
            "loaded by its number": ("page.LoadFromResource(2801);", 1),
            "a script element": ("page.InsertScriptResource(1811);", 1),
            "an address made": ("src = Html::NumberedResourceUrl(1811);", 1),
            "a helper named for scripts": ("head += script(1811);", 1),
            "the resource asked for by text": ('Html::FindProgramResource("#23", "#2801");', 1),
            "a constant named for it": ("constexpr int kJQueryResource = 1811;", 1),
            "a list of scripts over lines": ("constexpr int kScripts[] = {kOwn,\n    1811};", 1),
            "a loop over scripts": ("for (int script : {kOwn, 2801}) page.InsertScriptResource(script);", 1),
            "a pair with its file name": ('const Sheet sheets[] = {{2801, "page.htm"}};', 1),
            "an address in a string": ('const char* tree = "res://QUORIN/%2323/%231811";', 1),
            "the name": ("page.InsertScriptResource(Html::SharedPageIds::kJQueryScript);", 0),
            "a number no resource has": ("page.LoadFromResource(4242);", 0),
            "a comment": ("// loads 1811 before the page script", 0),
            "the same number as a size": ("window.resize(1811, 900);", 0),
            "a constant named for something else": ("constexpr int kWidth = 1811;", 0),
        }
        for name, (source, expected) in cases.items():
            with self.subTest(name):
                code, output = run(source + "\n")
                self.assertEqual(code, expected, output)
                if expected:
                    self.assertIn("the page resource", output)
                    self.assertIn("is written out; use its name from", output)

    def test_the_naming_header_itself_passes(self):
        self.assertEqual(run()[0], 0, run()[1])

    def test_a_test_may_spell_an_address_as_its_expected_text(self):
        for name, (source, expected) in {
            "expected address": ('EXPECT_EQ(url, "res://QUORIN/%2323/%231811");', 0),
            "loaded by its number": ("page.LoadFromResource(2801);", 1),
        }.items():
            with self.subTest(name):
                code, output = run(extra={"tests/dialog/Page_test.cpp": source + "\n"})
                self.assertEqual(code, expected, output)

    def test_a_list_row_by_its_number_fails(self):
        listing = DIALOG_LIST.replace('"#23|kPage', '"#23|#2802|text/html|other.htm"\n  "#23|kPage')
        code, output = run(extra={"dialog/CMakeLists.txt": listing})
        self.assertEqual(code, 1)
        self.assertIn("dialog/CMakeLists.txt:1: the page resource #2802 is listed by its number", output)

    def test_a_number_named_in_two_headers_fails(self):
        ids = DIALOG_IDS.replace("}", "inline constexpr int kJQuery = 1811;\n}")
        code, output = run(extra={"dialog/PageResourceIds.h": ids})
        self.assertEqual(code, 1)
        self.assertIn("the page resource 1811 is named here and in", output)

    def test_a_dialog_header_names_only_its_listed_numbers(self):
        header = "struct Dlg {\n    static constexpr int kPage = 2901;\n    static constexpr int kClosed = 1149;\n};\n"
        listing = 'add_page_resources(IDS Dlg.h ENTRIES\n  "#23|kPage|text/html|page.htm"\n)\n'
        extra = {"other/Dlg.h": header, "other/CMakeLists.txt": listing}
        for name, (source, expected) in {
            "its page": ("page.LoadFromResource(2901);", 1),
            "a dialog result of the same header": ("EndDialog(1149); LoadFromResource(kPage);", 0),
        }.items():
            with self.subTest(name):
                code, output = run(source + "\n", extra=extra)
                self.assertEqual(code, expected, output)


if __name__ == "__main__":
    unittest.main()
