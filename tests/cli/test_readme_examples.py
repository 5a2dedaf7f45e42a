"""The README's example commands, pasted as they stand into a shell at the top of a tree that has
been built: they must all succeed; and every program the README names under build/ is one that
tools/start.sh builds. The commands are the indented lines between the README's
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
START_SH = os.path.join(SOURCE, "tools", "start.sh")
BLOCK = re.compile(r"<!-- example commands -->\n(.*?)<!-- end of example commands -->", re.S)


def example_commands(readme):
    """The commands of the marked blocks, a line ending in a backslash joined to the next."""
    commands = []
    for block in BLOCK.findall(readme):
        text = "\n".join(line[4:] for line in block.splitlines() if line.startswith("    "))
        commands += [c for c in text.replace("\\\n", " ").splitlines() if c.strip()]
    return commands


def named_programs(readme):
    """The build/ paths the README names that are programs: no extension, not a folder."""
    paths = set(re.findall(r"(?<![\w/.-])build/[\w/.-]*[\w]", readme))
    return sorted(p for p in paths if "." not in os.path.basename(p)
                  and not os.path.isdir(os.path.join(BUILD, p[len("build/"):])))


def built_by(target):
    """The programs (relative to the build) that building `target` links."""
    run = subprocess.run(["ninja", "-C", BUILD, "-t", "commands", target], capture_output=True,
                         text=True, check=True)
    return {os.path.normpath(os.path.relpath(p, BUILD) if os.path.isabs(p) else p)
            for p in re.findall(r" -o (\S+)", run.stdout)}


class quick_start(unittest.TestCase):
    def test_every_program_the_readme_names_is_built_by_the_quick_start(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            programs = named_programs(f.read())
        self.assertIn("build/tervala-to-fftab", programs)
        with open(START_SH, encoding="utf-8") as f:
            start = f.read()
        # The full start and the one without a display.
        targets = {"tervala_quick_start": programs,
                   "tervala_batch_tools": [p for p in programs if p != "build/tervala"]}
        for target, wanted in targets.items():
            self.assertIn(f"--target {target}", start)
            made = built_by(target)
            for program in wanted:
                with self.subTest(target=target, program=program):
                    path = os.path.join(BUILD, program[len("build/"):])
                    self.assertTrue(os.access(path, os.X_OK), f"{path} is not an executable")
                    self.assertIn(os.path.relpath(os.path.realpath(path), os.path.realpath(BUILD)),
                                  made)

    def test_no_program_link_at_the_top_of_the_build_dangles(self):
        # Links with an extension (man pages) are staged for the install rules.
        for entry in os.listdir(BUILD):
            path = os.path.join(BUILD, entry)
            if os.path.islink(path) and "." not in entry:
                self.assertTrue(os.path.exists(path), f"{entry} -> {os.readlink(path)}")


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
