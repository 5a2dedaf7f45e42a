"""The README's example commands, pasted as they stand into a shell at the top of a tree that has
been built: they must all succeed. The commands are the indented lines between the README's
<!-- example commands --> and <!-- end of example commands --> markers; they run in a temporary
copy of the tree (links to the sources, a build/ folder of links to the real build's files), so
what they write stays there."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.environ["TERVALA_BUILD_DIR"]
BLOCK = re.compile(r"<!-- example commands -->\n(.*?)<!-- end of example commands -->", re.S)


def example_commands(readme):
    """The commands of the marked blocks, a line ending in a backslash joined to the next."""
    commands = []
    for block in BLOCK.findall(readme):
        text = "\n".join(line[4:] for line in block.splitlines() if line.startswith("    "))
        commands += [c for c in text.replace("\\\n", " ").splitlines() if c.strip()]
    return commands


class readme_examples(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="tervala_readme_")
        self.addCleanup(shutil.rmtree, self.tree)
        for entry in os.listdir(SOURCE):
            if entry not in ("build", ".git"):
                os.symlink(os.path.join(SOURCE, entry), os.path.join(self.tree, entry))
        # A build/ of its own, so that a command writing into build/ leaves the real one alone.
        os.mkdir(os.path.join(self.tree, "build"))
        for entry in os.listdir(BUILD):
            os.symlink(os.path.join(BUILD, entry), os.path.join(self.tree, "build", entry))

    def test_every_example_command_succeeds_as_pasted(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            commands = example_commands(f.read())
        self.assertTrue(commands, "no example commands between the README's markers")
        for command in commands:
            with self.subTest(command=command):
                run = subprocess.run(["bash", "-euo", "pipefail", "-c", command], cwd=self.tree,
                                     capture_output=True, text=True, timeout=120)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stderr, "", "a clean example says nothing on stderr")


if __name__ == "__main__":
    unittest.main()
