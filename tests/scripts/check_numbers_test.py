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


def run(source="", commands=COMMANDS, menus=None):
    """The checker over a tree holding one source file: exit code and output."""
    with tempfile.TemporaryDirectory() as root:
        files = {
            "foundation/constants/WindowMessages.h": MESSAGES,
            "foundation/constants/CommandIds.h": commands,
            "platform/ui/StandardIds.h": STANDARD,
            "app/View.cpp": source,
            "resources/menus/Menus.json": json.dumps(MENUS if menus is None else menus),
        }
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


if __name__ == "__main__":
    unittest.main()
