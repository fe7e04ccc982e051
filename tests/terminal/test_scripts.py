"""The developer scripts' command lines: what each command installs, and
arguments a script does not know."""

import os
import shutil
import subprocess
import tempfile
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



class InstallOfNothingBuilt(unittest.TestCase):
    """An install from a build folder that was configured but never built:
    each part not built is left out with one line, the rest lands, and the
    uninstall takes back what landed and the folders the install made."""

    def test_parts_not_built_are_left_out_and_the_rest_taken_back(self):
        cmake = os.environ.get("CMAKE") or shutil.which("cmake")
        if not cmake:
            self.skipTest("no cmake")
        work = tempfile.mkdtemp(prefix="drill-install-")
        self.addCleanup(shutil.rmtree, work, True)
        build, prefix = os.path.join(work, "build"), os.path.join(work, "prefix")
        configured = subprocess.run([cmake, "-S", ROOT, "-B", build, "-G", "Ninja"],
                                    capture_output=True, text=True, timeout=120)
        self.assertEqual(configured.returncode, 0, configured.stderr)
        installed = subprocess.run([cmake, "--install", build, "--prefix", prefix, "--component",
                                    "drill"], capture_output=True, text=True, timeout=60)
        self.assertEqual(installed.returncode, 0, installed.stderr)
        for part in ("DRILLA", "DRILLB", "LOBBY", "drillkit", "courseware"):
            self.assertIn(f"-- {part}: not built, so not installed; scripts/build.sh {part} "
                          f"builds it\n", installed.stdout)
        for part in ("drill", "drill.1"):  # the launcher and its page are made by the build too
            self.assertIn(f"-- {part}: not built, so not installed; scripts/build.sh "
                          f"drill_editions_list builds it\n", installed.stdout)
        self.assertTrue(os.path.isdir(os.path.join(prefix, "share", "drill", "sources")))
        self.assertTrue(os.path.exists(os.path.join(prefix, "share", "man", "man1", "drillkit.1")))
        self.assertFalse(os.path.exists(os.path.join(prefix, "bin", "DRILLA")))

        removed = subprocess.run(
            [cmake, f"-DMANIFEST={build}/install_manifest_drill.txt",
             f"-DFOLDERS={build}/install_folders_drill.txt",
             "-P", os.path.join(ROOT, "tools", "cmake", "uninstall.cmake")],
            capture_output=True, text=True, timeout=60, env={**os.environ, "HOME": work})
        self.assertEqual(removed.returncode, 0, removed.stderr)
        self.assertFalse(os.path.exists(prefix), "the prefix was the install's own")


if __name__ == "__main__":
    unittest.main()
