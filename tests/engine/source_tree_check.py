"""Runs a checker script of scripts/ on a small source tree of a test's making,
and the cases every such checker's tests share."""

import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")


def run_on_tree(script, clean, changes):
    """Writes the files of `clean` with `changes` over them (path -> text) into a
    fresh folder, runs scripts/`script` on it; answers its exit status and
    standard error."""
    files = dict(clean)
    files.update(changes)
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as out:
                out.write(text)
        done = subprocess.run([sys.executable, os.path.join(SCRIPTS, script), root], capture_output=True, text=True)
    return done.returncode, done.stderr


class SourceTreeChecks:
    """Mixed into a unittest.TestCase with SCRIPT (the checker's name in
    scripts/) and CLEAN (a tree it passes)."""

    SCRIPT = None
    CLEAN = {}

    def run_check(self, changes):
        return run_on_tree(self.SCRIPT, self.CLEAN, changes)

    def test_clean_tree_passes(self):
        self.assertEqual(self.run_check({}), (0, ""))

    def assert_each_fails(self, cases):
        """Each (title, changes, message): the check exits 1 and says the message."""
        for title, changes, message in cases:
            with self.subTest(title):
                status, errors = self.run_check(changes)
                self.assertEqual(status, 1)
                self.assertIn(message, errors)
