"""docs/PYTHON.md as a user pastes it: its Python blocks run in order in one interpreter, in a
fresh folder (nec2c sweep, receiving system, the plot, the optimisation, the Dask cluster of two
worker processes against a plain loop). Each block asserts what it shows."""
import os
import re
import shutil
import tempfile
import unittest


def python_blocks(path):
    with open(path, encoding="utf-8") as f:
        return re.findall(r"^```python\n(.*?)^```", f.read(), re.S | re.M)


class tutorial(unittest.TestCase):
    def test_every_block_runs_in_order(self):
        blocks = python_blocks(os.path.join(os.environ["TERVALA_DOCS_DIR"], "PYTHON.md"))
        self.assertGreaterEqual(len(blocks), 5)
        folder = tempfile.mkdtemp(prefix="tervala_tutorial_")
        here = os.getcwd()
        os.chdir(folder)
        try:
            namespace = {"__name__": "__main__"}
            for k, block in enumerate(blocks):
                with self.subTest(block=k + 1, first_line=block.splitlines()[0]):
                    exec(compile(block, "PYTHON.md block %d" % (k + 1), "exec"), namespace)
            self.assertTrue(os.path.getsize("g_over_t.png") > 0)
        finally:
            os.chdir(here)
            shutil.rmtree(folder)


if __name__ == "__main__":
    unittest.main()
