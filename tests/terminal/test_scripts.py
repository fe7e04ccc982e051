"""The developer scripts' command lines: what each command installs, and
arguments a script does not know."""

import os
import subprocess
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def script(name, *args):
    return subprocess.run([os.path.join(ROOT, "scripts", name), *args], capture_output=True,
                          text=True, stdin=subprocess.DEVNULL, timeout=60)


class Scripts(unittest.TestCase):
    def packages(self, command):
        result = script("setup.sh", "--list", command)
        self.assertEqual(result.returncode, 0, result.stderr)
        return set(result.stdout.split())

    def test_each_command_installs_what_it_needs(self):
        player_needs_not = {"clang", "libclang-rt-14-dev", "libbenchmark-dev", "tty-clock", "tmux"}
        play = self.packages("play")
        self.assertTrue({"g++", "cmake", "ninja-build", "libncurses-dev"} <= play, play)
        self.assertEqual(play & player_needs_not, set())
        self.assertTrue({"tmux", "python3"} <= self.packages("test-quick"))
        self.assertTrue({"clang", "libclang-rt-14-dev", "tmux"} <= self.packages("test"))
        self.assertTrue({"libbenchmark-dev", "tty-clock"} <= self.packages("bench"))

    def test_unknown_arguments_are_refused_with_usage(self):
        for name, args in (("test.sh", ("--quik",)), ("test.sh", ("--quick", "more")),
                           ("setup.sh", ("plya",))):
            with self.subTest(f"{name} {' '.join(args)}"):
                result = script(name, *args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(f"usage: scripts/{name}", result.stderr)
                self.assertEqual(result.stdout, "")
        result = script("test.sh", "--help")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertIn("usage: scripts/test.sh [--quick]", result.stdout)


if __name__ == "__main__":
    unittest.main()
