"""The layer check's rules on a small tree of its own: what it lets through and what it refuses,
each refusal naming the file and line. The real tree is checked by the build itself."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "check_layers.py")

LAYERS = """platform platform
core core platform
report_model report/model core platform
report_render report/render report_model core
"""

# (file, the header it includes, the words of the refusal or None when it passes)
CASES = [
    ("report/render/plot.cpp", "report/model/result.h", None),
    ("report/render/plot.cpp", "core/flags.h", None),  # reached through report_model
    ("core/flags.cpp", "report/model/result.h", "core does not link report/model"),
    ("report/model/result.h", "report/render/plot.h", "report/model does not link report/render"),
    ("report/model/result.cpp", "../render/plot.h", "name the header from its layer's folder"),
    ("report/model/result.cpp", "result.h", "name the header from its layer's folder"),
    ("core/flags.h", "platform/x11/window_glut.h", "a platform edge outside the platform"),
    ("platform/posix/clock.cpp", "platform/x11/window_glut.h", None),
    ("report/cli/main.cpp", "platform/x11/window_glut.h", None),
    ("report/cli/main.cpp", "report/render/plot.h", None),
]


def run_check(tree):
    layers = os.path.join(tree, "layers.txt")
    with open(layers, "w", encoding="utf-8") as f:
        f.write(LAYERS)
    return subprocess.run([sys.executable, CHECK, tree, layers], capture_output=True, text=True)


class LayerCheck(unittest.TestCase):
    def test_rules(self):
        for path, header, refusal in CASES:
            with self.subTest(path=path, header=header), tempfile.TemporaryDirectory() as tree:
                for folder in ("platform/x11", "core", "report/model", "report/render",
                               "report/cli"):
                    os.makedirs(os.path.join(tree, folder))
                full = os.path.join(tree, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(f'// a file\n#include <vector>\n#include "{header}"\n')
                done = run_check(tree)
                if refusal is None:
                    self.assertEqual(done.returncode, 0, done.stderr)
                else:
                    self.assertEqual(done.returncode, 1)
                    self.assertIn(f'{path}:3: #include "{header}"', done.stderr)
                    self.assertIn(refusal, done.stderr)


if __name__ == "__main__":
    unittest.main()
