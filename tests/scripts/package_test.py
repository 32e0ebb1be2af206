#!/usr/bin/env python3
"""The Debian package made by `cpack -G DEB` from what the build made: its
control fields and files, then the program unpacked into a scratch root and
started from there with a fresh HOME, offscreen.

Environment: QUORIN_BUILD_DIR (the build folder), QUORIN_CPACK (cpack),
QUORIN_VERSION (the project's version)."""

import os
import re
import subprocess
import tempfile
import time
import unittest

BUILD = os.environ.get("QUORIN_BUILD_DIR", "")
CPACK = os.environ.get("QUORIN_CPACK", "cpack")
VERSION = os.environ.get("QUORIN_VERSION", "")
PROGRAM_DIR = "usr/lib/quorin"


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def run_whole(command, timeout, **options):
    """Runs a program in a session of its own and waits, within the same
    time, for what it started in the background (the desktop database
    refresh) to end too, so nothing writes into its folders afterwards."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               start_new_session=True, **options)
    deadline = time.monotonic() + timeout
    stdout, stderr = process.communicate(timeout=timeout)
    while time.monotonic() < deadline and session_members(process.pid):
        time.sleep(0.1)
    return subprocess.CompletedProcess(command, process.returncode, stdout, stderr)


def session_members(session):
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(os.path.join("/proc", entry, "stat")) as stat:
                # The fields after the command's closing parenthesis: state,
                # parent, group, session.
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[3]) == session:
            members.append(int(entry))
    return members


def as_user(command):
    """The command as a user runs an installed program: its folder is not
    theirs to write (a program that may write there keeps its returns
    there). Root may write anywhere, so as root it runs as nobody."""
    if os.geteuid() != 0:
        return command
    return ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"] + command


def read_only(root):
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            if not os.path.islink(path):
                os.chmod(path, os.stat(path).st_mode & 0o555)
        os.chmod(folder, 0o555)


def snapshot(root):
    """Every file and folder under root with its size and change time."""
    found = {}
    for folder, folders, files in os.walk(root):
        for name in folders + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            found[os.path.relpath(path, root)] = (info.st_size, info.st_mtime_ns)
    return found


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="quorin-package-")
        made = run([CPACK, "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                    "-B", os.path.join(cls.scratch.name, "out")])
        cls.cpack_output = made.stdout + made.stderr
        out = os.path.join(cls.scratch.name, "out")
        debs = [os.path.join(out, name) for name in os.listdir(out) if name.endswith(".deb")]
        cls.deb = debs[0] if made.returncode == 0 and len(debs) == 1 else None
        cls.root = os.path.join(cls.scratch.name, "root")
        if cls.deb:
            run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)
            read_only(cls.root)
            # The program's user reaches it (the scratch folder is private).
            os.chmod(cls.scratch.name, 0o755)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def setUp(self):
        self.assertIsNotNone(self.deb, "cpack made no single .deb:\n" + self.cpack_output)

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name], check=True).stdout.strip()

    def test_control_fields_name_the_program_and_the_libraries_it_needs(self):
        self.assertEqual("quorin16", self.field("Package"))
        self.assertEqual(VERSION, self.field("Version"))
        self.assertEqual("amd64", self.field("Architecture"))
        # Found from the shared libraries by dpkg-shlibdeps; libcurl, which the
        # program loads itself, named by the package.
        depends = self.field("Depends")
        for library in ("libc6", "libqt6widgets6", "libqt6webenginecore6", "libcurl4", "libssl3"):
            self.assertIn(library, depends)

    def test_the_program_modules_pages_and_desktop_files_are_packed(self):
        for name in ("quorin", "quorin-updater", "libquorin_webengine.so", "1040_FEDRULE.so", "1040_FEDPAGES.so",
                     "1040_FEDERAL.DAT", "1040PrepModuleInfo16.ini", "1120S_CARULE.so", "menus/MainMenus.json",
                     "help/ProgramTopics.dat"):
            self.assertTrue(os.path.isfile(os.path.join(self.root, PROGRAM_DIR, name)), name)
        self.assertEqual("../lib/quorin/quorin", os.readlink(os.path.join(self.root, "usr/bin/quorin")))
        with open(os.path.join(self.root, "usr/share/applications/quorin16.desktop")) as entry:
            self.assertIn('Exec="/usr/bin/quorin" %f\n', entry.read())
        for name in ("usr/share/mime/packages/quorin16.xml", "usr/share/icons/hicolor/scalable/apps/quorin16.svg"):
            self.assertTrue(os.path.isfile(os.path.join(self.root, name)), name)
        # Nothing of the build's own runs (returns, settings, logs).
        self.assertFalse(os.path.exists(os.path.join(self.root, PROGRAM_DIR, "Client Data")))

    def test_the_unpacked_program_runs_from_its_folder_and_writes_nothing_beside_itself(self):
        before = snapshot(self.root)
        program = os.path.join(self.root, "usr/bin/quorin")
        with tempfile.TemporaryDirectory(prefix="quorin-home-", ignore_cleanup_errors=True) as home:
            if os.geteuid() == 0:
                os.chown(home, 65534, 65534)
            environment = {"PATH": "/usr/bin:/bin", "HOME": home, "QT_QPA_PLATFORM": "offscreen",
                           "QTWEBENGINE_DISABLE_SANDBOX": "1"}
            # The practice's storage was chosen before: the first paint comes
            # without the storage choice page a first start shows.
            settings = os.path.join(home, ".config", "Quorin", "Quorin 2016")
            os.makedirs(settings, mode=0o700, exist_ok=True)
            with open(os.path.join(settings, "user.settings"), "w") as file:
                file.write("; Quorin settings 1\n[SETTINGS]\nPREPINITIALIZED=i:1\n")
            if os.geteuid() == 0:
                for folder, _, files in os.walk(os.path.join(home, ".config")):
                    os.chown(folder, 65534, 65534)
                    for name in files:
                        os.chown(os.path.join(folder, name), 65534, 65534)

            version = run(as_user([program, "--version"]), env=environment, cwd=home, timeout=60)
            self.assertEqual(0, version.returncode, version.stderr)
            self.assertEqual("Quorin 2016 " + VERSION + "\n", version.stdout)

            # The loader's report names every library the start-up loads: the
            # calculation modules come from the unpacked folder.
            environment["LD_DEBUG"] = "libs"
            started = run_whole(as_user([program, "--benchmark-first-paint"]), env=environment, cwd=home, timeout=180)
            said = "\n".join(line for line in started.stderr.splitlines() if not re.match(r"\s*\d+:", line))
            self.assertEqual(0, started.returncode, started.stdout + said[-4000:])
            self.assertIn("first-paint-ns=", started.stdout)
            loaded = [line.split("calling init: ", 1)[1] for line in started.stderr.splitlines()
                      if "calling init: " in line]
            folder = os.path.realpath(os.path.join(self.root, PROGRAM_DIR))
            own = [path for path in loaded if os.path.basename(path).endswith(("RULE.so", "PAGES.so"))]
            self.assertTrue(own, "no calculation module was loaded")
            for path in own:
                self.assertEqual(folder, os.path.dirname(os.path.realpath(path)), path)
            self.assertFalse([path for path in loaded if BUILD and path.startswith(BUILD)])
            # The returns' folder is the user's.
            self.assertTrue(os.path.isdir(os.path.join(home, "Documents/Quorin 2016/Client Data")))
        self.assertEqual(before, snapshot(self.root), "the program wrote beside itself")


if __name__ == "__main__":
    unittest.main()
