"""The commands a person types, as a newcomer meets them: help and versions,
a drill or LOBBY started in the wrong place, and the launcher `drill` with its
per-user folder, another courseware, and the ways it can fail to start."""

import os
import re
import shutil
import subprocess
import unittest

from harness import COURSEWARE, EDITIONS as DRILLS, PROGRAMS, TerminalTest, is_content_file

LAUNCHER = os.environ.get("LAUNCHER", "")
DRILLKIT = os.environ.get("DRILLKIT", "")
MENU_BAR = " Verbal Skill Building: Main Menu "
HOW_TO_START = "run drill, or LOBBY in a folder of content files"


def content_names():
    return sorted(name for name in os.listdir(COURSEWARE) if is_content_file(name))


def run(command, env=None):
    """Runs `command` without a terminal: no TERM, standard input empty."""
    base = {k: v for k, v in os.environ.items() if k != "TERM" and not k.startswith("XDG_")}
    return subprocess.run(command, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                          env={**base, **(env or {})}, timeout=20)


class HelpAndVersion(unittest.TestCase):
    def commands(self):
        commands = {**PROGRAMS, "drill": LAUNCHER, "drillkit": DRILLKIT}
        missing = [name for name, path in commands.items() if not os.access(path, os.X_OK)]
        if missing:
            self.skipTest(f"commands not given: {missing}")
        return commands

    def test_help_and_version_need_no_terminal(self):
        versions = set()
        for name, path in self.commands().items():
            with self.subTest(name):
                help_run = run([path, "--help"])
                self.assertEqual((help_run.returncode, help_run.stderr), (0, ""))
                self.assertRegex(help_run.stdout, rf"^usage: {name}")
                self.assertEqual(run([path, "-h"]).stdout, help_run.stdout)
                version_run = run([path, "--version"])
                self.assertEqual((version_run.returncode, version_run.stderr), (0, ""))
                found = re.fullmatch(rf"{name} \(verbal drills\) ([0-9]+\.[0-9]+\.[0-9]+)\n",
                                     version_run.stdout)
                self.assertIsNotNone(found, version_run.stdout)
                versions.add(found.group(1))
        self.assertEqual(len(versions), 1, f"one version for all commands: {versions}")

    def test_unknown_arguments_are_refused(self):
        for name, path in self.commands().items():
            if name == "drillkit" or name in DRILLS:
                continue  # drillkit's commands have their own tests; the drills ignore arguments
            with self.subTest(name):
                result = run([path, "--frobnicate"])
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertIn(f"Try '{name} --help'.", result.stderr)


class WrongPlace(TerminalTest):
    def test_lobby_refuses_a_content_file_it_cannot_open_before_writing_switch(self):
        self.add_content_files()
        os.remove(os.path.join(self.work, "VRB2A3"))
        os.mkdir(os.path.join(self.work, "VRB2A3"))  # there, but no file the drill can read
        self.start(PROGRAMS["LOBBY"])
        self.wait_text(1, 20, MENU_BAR)
        self.type("a")
        self.assertEqual(self.exit_status(), 1)
        self.assertIn("cannot start Vocabulary: missing VRB2A3.", self.stderr())
        self.assertFalse(os.path.exists(os.path.join(self.work, "SWITCH")))

    def test_lobby_refuses_a_folder_with_no_complete_section(self):
        def here():
            return (f"LOBBY: {os.path.realpath(self.work)}: holds the content files of no section "
                    f"of the drills. Start the drills with drill, or with LOBBY in a folder of "
                    f"content files.\n")
        visitor = ("LOBBY: the courseware: has the content files of no section of the drills. "
                   "Please tell whoever runs this server.\n")

        # A web session is marked by a non-empty DRILL_WEB_SESSION; an empty one is no mark.
        for prelude, said in (("", here), ("export DRILL_WEB_SESSION=", here),
                              ("export DRILL_WEB_SESSION=1", lambda: visitor)):
            with self.subTest(prelude):
                self.fresh_session()
                self.start(PROGRAMS["LOBBY"], prelude=prelude)
                self.assertEqual(self.exit_status(), 1)
                self.assert_tty_restored()
                self.assertEqual(self.stderr(), said())

    def test_drill_started_by_hand_says_how_to_start(self):
        for name, args in (("DRILLA", ()), ("DRILLB", ("--verbose",))):
            with self.subTest(name):
                self.fresh_session()
                self.start(PROGRAMS[name], args=args)
                self.assertEqual(self.exit_status(), 1)
                self.assert_tty_restored()
                self.assertEqual(
                    self.stderr(),
                    f"{name}: SWITCH: cannot open: No such file or directory. The drills are "
                    f"started from their menu: {HOW_TO_START}.\n")

    def test_lobby_starts_no_section_whose_files_are_missing(self):
        if not COURSEWARE:
            self.skipTest("no courseware given")
        for name in content_names():  # DRILLA's files only
            if "2A" in name:
                shutil.copy(os.path.join(COURSEWARE, name), self.work)
        self.start(PROGRAMS["LOBBY"])
        self.wait_text(1, 20, MENU_BAR)
        self.type("c")
        self.assertEqual(self.exit_status(), 1)
        self.assert_tty_restored()
        self.assertEqual(
            self.stderr(),
            f"LOBBY: {os.path.realpath(self.work)}: cannot start Analogy: missing SK2B1, SK2B2, "
            "SK2B3, SK2B4, SK2B5, SK2B6, SK2B7, MESS2B10. Start the drills with drill, or with "
            "LOBBY in a folder of content files.\n")
        self.assertFalse(os.path.exists(os.path.join(self.work, "SWITCH")))


class Launcher(TerminalTest):
    """The launcher in an installed layout of its own: PREFIX/bin holds it and
    the programs, PREFIX/share/drill/courseware the content files."""

    def setUp(self):
        super().setUp()
        if not (os.access(LAUNCHER, os.X_OK) and os.access(DRILLKIT, os.X_OK) and COURSEWARE):
            self.skipTest("launcher, drillkit or courseware not given")

    def install(self):
        prefix = os.path.join(self.work, "prefix")
        os.makedirs(os.path.join(prefix, "bin"))
        shutil.copy2(LAUNCHER, os.path.join(prefix, "bin", "drill"))
        for name, path in (*PROGRAMS.items(), ("drillkit", DRILLKIT)):
            os.symlink(path, os.path.join(prefix, "bin", name))
        self.installed = os.path.join(prefix, "share", "drill", "courseware")
        self.copy_courseware(self.installed)
        self.home = os.path.join(self.work, "home")
        os.makedirs(self.home)
        return os.path.join(prefix, "bin", "drill")

    def copy_courseware(self, folder):
        os.makedirs(folder, exist_ok=True)
        for name in content_names():
            shutil.copy2(os.path.join(COURSEWARE, name), folder)

    def start_launcher(self, *args, **options):
        """Starts the launcher of install() in the pane; `options` go to start()."""
        self.start(os.path.join(self.work, "prefix", "bin", "drill"), args=args,
                   prelude=f"export HOME={self.home}\nunset XDG_STATE_HOME XDG_DATA_HOME",
                   **options)

    def links(self, folder):
        return {name: os.readlink(os.path.join(folder, name))
                for name in os.listdir(folder) if os.path.islink(os.path.join(folder, name))}

    def test_folder_is_under_the_state_home_and_moves_from_the_old_place(self):
        self.install()
        old = os.path.join(self.home, ".local", "share", "drill")
        os.makedirs(old)
        with open(os.path.join(old, "notes"), "w") as notes:
            notes.write("mine\n")
        self.start_launcher()
        self.wait_text(1, 20, MENU_BAR)
        folder = os.path.join(self.home, ".local", "state", "drill")
        self.assertFalse(os.path.exists(old))
        with open(os.path.join(folder, "notes")) as notes:
            self.assertEqual(notes.read(), "mine\n")
        self.assertEqual(sorted(self.links(folder)), content_names())
        self.type("a")
        self.wait_until(lambda: os.path.exists(os.path.join(folder, "SWITCH")), "SWITCH")

    def test_other_courseware_is_checked_then_played_without_touching_the_installed(self):
        self.install()
        other = os.path.join(self.work, "teacher")
        self.copy_courseware(other)
        with open(os.path.join(other, "SK2B12"), "wb") as damaged:
            damaged.write(b"only a stem\r\n")
        result = run([os.path.join(self.work, "prefix", "bin", "drill"), "--courseware", other],
                     env={"HOME": self.home})
        self.assertEqual(result.returncode, 1)
        self.assertIn(f"drill: {other} cannot be played", result.stderr)
        self.assertIn(f"{os.path.realpath(other)}/SK2B12:", result.stderr)

        self.copy_courseware(other)
        before = {name: os.stat(os.path.join(other, name)).st_mtime_ns for name in os.listdir(other)}
        self.start_launcher("--courseware", other)
        self.wait_text(1, 20, MENU_BAR)
        folder = os.path.join(self.home, ".local", "state", "drill")
        self.assertEqual(self.links(folder),
                         {name: os.path.join(other, name) for name in content_names()})
        self.type("c")
        self.wait_until(lambda: os.path.exists(os.path.join(folder, "SWITCH")), "SWITCH")
        after = {name: os.stat(os.path.join(other, name)).st_mtime_ns for name in os.listdir(other)}
        self.assertEqual(after, before, "nothing written in the other courseware")
        self.assertEqual(sorted(os.listdir(self.installed)), content_names())
        # The next plain start links the installed courseware again (LOBBY then
        # refuses to run without a terminal, after the links are made).
        run([os.path.join(self.work, "prefix", "bin", "drill")], env={"HOME": self.home})
        self.assertEqual(self.links(folder),
                         {name: os.path.join(self.installed, name) for name in content_names()})
        # Naming the installed courseware itself is a plain start: nothing filled in, no count.
        result = run([os.path.join(self.work, "prefix", "bin", "drill"), "--courseware",
                      self.installed], env={"HOME": self.home})
        self.assertEqual(result.stdout, "")
        self.assertEqual(self.links(folder),
                         {name: os.path.join(self.installed, name) for name in content_names()})

    def test_quiet_silences_lobby_and_the_drill_it_starts(self):
        # DRILL_SOUND=page would put every tone in the output; --quiet wins.
        self.install()
        self.start_launcher("--quiet", env={"DRILL_SOUND": "page"}, record=True)
        self.wait_text(1, 20, MENU_BAR)
        self.type("z")  # refused: LOBBY's click
        self.type("c")
        self.wait_text(1, 20, " Verbal Skill Building: Analogy ")
        self.type("a")  # the group's first message page
        self.keys("Escape")
        self.wait_text(24, 16, "Quit to main menu [Y/N]?")
        self.type("z")  # refused: DRILLB's click
        self.type("y")
        self.wait_text(1, 20, MENU_BAR)
        # LOBBY again: what came before it is all in the recording.
        self.wait_until(lambda: self.output().count(MENU_BAR.encode()) == 2, "the recording")
        self.assertNotIn(b"\x1b]7707;", self.output())
        self.assertNotIn(b"\x07", self.output())

    def test_partial_courseware_is_filled_in_from_the_installed_one(self):
        self.install()
        other = os.path.join(self.work, "teacher")
        os.makedirs(other)
        shutil.copy2(os.path.join(COURSEWARE, "VRB2A1"), other)
        for stray in ("VRB2A1.txt", "SWITCH", "notes.md"):  # sources and the like are not played
            with open(os.path.join(other, stray), "w") as file:
                file.write("not content\n")
        result = run([os.path.join(self.work, "prefix", "bin", "drill"), "--courseware", other],
                     env={"HOME": self.home})
        self.assertEqual(result.returncode, 1)  # LOBBY: not a terminal, after the links are made
        total = len(content_names())
        self.assertEqual(result.stdout, f"drill: 1 content files from {other}, {total - 1} from "
                                        "the installed courseware\n")
        folder = os.path.join(self.home, ".local", "state", "drill")
        expected = {name: os.path.join(self.installed, name) for name in content_names()}
        expected["VRB2A1"] = os.path.join(os.path.realpath(other), "VRB2A1")
        self.assertEqual(self.links(folder), expected)

        # Without an installed courseware to fill in from, the folder is played
        # as it is, and LOBBY refuses it when no section is complete.
        shutil.rmtree(self.installed)
        self.start_launcher("--courseware", other)
        self.assertEqual(self.exit_status(), 1)
        self.assertIn("holds the content files of no section of the drills", self.stderr())

    def test_the_per_user_folder_keeps_the_users_files_and_renews_the_links(self):
        drill = self.install()
        folder = os.path.join(self.home, ".local", "state", "drill")
        os.makedirs(folder)
        elsewhere = os.path.join(self.work, "elsewhere")
        self.copy_courseware(elsewhere)
        os.symlink(os.path.join(elsewhere, "VRB2A1"), os.path.join(folder, "VRB2A1"))  # another's
        os.symlink(os.path.join(self.work, "gone", "SK2B1"), os.path.join(folder, "SK2B1"))  # dangling
        with open(os.path.join(elsewhere, "VRB2A99"), "w") as extra:  # no file of the installed
            extra.write("another courseware's own\n")
        os.symlink(os.path.join(elsewhere, "VRB2A99"), os.path.join(folder, "VRB2A99"))
        with open(os.path.join(folder, "VRB2A2"), "w") as own:  # the user's own file
            own.write("mine\n")
        # A folder at the old place stays where it is once the new one exists.
        old = os.path.join(self.home, ".local", "share", "drill")
        os.makedirs(old)
        with open(os.path.join(old, "notes"), "w") as notes:
            notes.write("old\n")

        run([drill], env={"HOME": self.home})  # LOBBY then refuses: not a terminal
        links = self.links(folder)
        self.assertEqual(links["VRB2A1"], os.path.join(self.installed, "VRB2A1"))
        self.assertEqual(links["SK2B1"], os.path.join(self.installed, "SK2B1"))
        self.assertNotIn("VRB2A2", links)
        self.assertNotIn("VRB2A99", links)  # the launcher's link to another courseware goes
        with open(os.path.join(folder, "VRB2A2")) as own:
            self.assertEqual(own.read(), "mine\n")
        self.assertTrue(os.path.exists(os.path.join(old, "notes")))
        self.assertFalse(os.path.exists(os.path.join(folder, "notes")))

    def test_refusals_of_the_launcher(self):
        drill = self.install()
        a_file = os.path.join(self.work, "a-file")
        open(a_file, "w").close()
        for name, args, status, line in (
            ("a file for a folder", ("--courseware", a_file), 1, f"drill: {a_file}: not a folder"),
            ("no folder given", ("--courseware",), 2, "drill: --courseware needs a folder"),
        ):
            with self.subTest(name):
                result = run([drill, *args], env={"HOME": self.home})
                self.assertEqual(result.returncode, status)
                self.assertEqual(result.stderr.splitlines()[0], line)
        os.remove(os.path.join(self.work, "prefix", "bin", "LOBBY"))
        result = run([drill], env={"HOME": self.home})
        self.assertEqual((result.returncode, result.stderr),
                         (1, f"drill: LOBBY is not installed in "
                             f"{os.path.realpath(os.path.join(self.work, 'prefix', 'bin'))}\n"))

    def test_lobby_takes_the_launchers_place(self):
        self.install()
        self.start_launcher()
        self.wait_text(1, 20, MENU_BAR)
        # The same process, now LOBBY: the launcher exec'd it, it did not wait on it.
        self.assertEqual(os.path.basename(os.readlink(f"/proc/{self.pid()}/exe")), "LOBBY")

    def test_no_place_for_the_folder_is_one_line(self):
        drill = self.install()
        blocker = os.path.join(self.work, "a-file")
        open(blocker, "w").close()
        missing = os.path.join(self.work, "absent")
        for name, env, args, line in (
            ("HOME unset", {"HOME": ""}, (),
             "drill: HOME is not set, so there is no place for the drill folder "
             "(set HOME or XDG_STATE_HOME)"),
            ("folder cannot be made", {"XDG_STATE_HOME": blocker}, (),
             f"drill: cannot make the drill folder {blocker}/drill: Not a directory"),
            ("no such courseware", {"HOME": self.home}, ("--courseware", missing),
             f"drill: {missing}: no such folder"),
        ):
            with self.subTest(name):
                command = [drill, *args]
                if env.get("HOME") == "":
                    command = ["env", "-u", "HOME", "-u", "XDG_STATE_HOME", *command]
                    env = {}
                result = run(command, env=env)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (1, "", line + "\n"))


class TeachersPath(TerminalTest):
    """A teacher's path from an installed copy alone: copy the sources, edit one
    group, build it, check it, and play that group's file beside the installed
    courseware."""

    def setUp(self):
        super().setUp()
        self.build_dir = os.environ.get("BUILD_DIR", "")
        if not (self.build_dir and os.environ.get("CMAKE")):
            self.skipTest("no build folder to install")

    def test_copy_edit_build_check_play(self):
        prefix = os.path.join(self.work, "prefix")
        installed = subprocess.run(
            [os.environ["CMAKE"], "--install", self.build_dir, "--prefix", prefix,
             "--component", "drill"], capture_output=True, text=True, timeout=60)
        self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
        drillkit = os.path.join(prefix, "bin", "drillkit")
        mine = os.path.join(self.work, "mine")

        copied = run([drillkit, "init", mine])
        self.assertEqual(copied.returncode, 0, copied.stderr)
        sources = os.path.join(prefix, "share", "drill", "sources")
        self.assertRegex(copied.stdout, rf"^drillkit: copied \d+ sources \((?:\w+/ \d+, )*\w+/ \d+\) "
                                        rf"from {re.escape(sources)} into {re.escape(mine)}\n")

        group = os.path.join(mine, "drilla", "VRB2A3.txt")
        with open(group, encoding="utf-8") as f:
            text = f.read()
        text = re.sub(r"^stem: .*(\n[ \t]+.*)*", "stem: QUIDNUNC", text, count=1, flags=re.M)
        with open(group, "w", encoding="utf-8") as f:
            f.write(text)
        built = os.path.join(mine, "built")
        result = run([drillkit, "build", "-o", built, group])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.listdir(built), ["VRB2A3"])
        result = run([drillkit, "check", "--partial", built])
        self.assertEqual(result.returncode, 0, result.stderr)

        home = os.path.join(self.work, "home")
        os.makedirs(home)
        self.start(os.path.join(prefix, "bin", "drill"), args=("--courseware", built),
                   prelude=f"export HOME={home}\nunset XDG_STATE_HOME XDG_DATA_HOME")
        self.wait_text(1, 20, MENU_BAR)
        self.type("a")  # Vocabulary
        self.wait_until(lambda: "[C]" in "".join(self.screen()), "the group menu")
        self.type("c")  # group C: VRB2A3
        for _ in range(6):  # the directions pages, then question 1
            seen = []
            self.wait_until(lambda: seen.append(self.screen()) or "QUIDNUNC" in "".join(seen[-1])
                            or "Hit any key" in seen[-1][23], "a directions page or question 1")
            if "QUIDNUNC" in "".join(seen[-1]):
                break
            self.type(" ")
            self.wait_until(lambda: self.screen() != seen[-1], "the next screen")
        else:
            self.fail("question 1 of the edited group never showed")


if __name__ == "__main__":
    unittest.main()
