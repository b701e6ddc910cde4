"""Runs a checker script of scripts/ on a small source tree of a test's making."""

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
