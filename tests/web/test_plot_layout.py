"""The plots of the README's example runs laid out by a real browser: no two text elements
overlap (their boxes as Chromium renders them), so every label can be read."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from headless_chromium import Browser  # noqa: E402

REPORT = os.environ["TERVALA_REPORT"]
EXAMPLES = os.environ["TERVALA_EXAMPLES_DIR"]
DATA = os.environ["TERVALA_TEST_DATA_DIR"]

# The boxes of every text element, and the pairs that share more than a hair of area.
OVERLAPS = """(() => {
  const boxes = [...document.querySelectorAll('text')].map(t => [t.textContent,
      t.getBoundingClientRect()]).filter(([, r]) => r.width > 0 && r.height > 0);
  const found = [];
  for (let i = 0; i < boxes.length; ++i)
    for (let j = i + 1; j < boxes.length; ++j) {
      const [a, r] = boxes[i], [b, s] = boxes[j];
      const w = Math.min(r.right, s.right) - Math.max(r.left, s.left);
      const h = Math.min(r.bottom, s.bottom) - Math.max(r.top, s.top);
      if (w > 0.5 && h > 0.5) found.push(a + ' / ' + b);
    }
  return {count: boxes.length, found};
})()"""


class plot_layout(unittest.TestCase):
    def test_no_two_labels_of_the_readme_plots_overlap(self):
        examples = lambda *names: [os.path.join(EXAMPLES, n) for n in names]  # noqa: E731
        with tempfile.TemporaryDirectory(prefix="tervala_plot_layout_") as folder:
            sweep = os.path.join(folder, "dipole_sweep.out")
            subprocess.run(["nec2c", "-i", os.path.join(DATA, "nec", "dipole_sweep.nec"),
                            "-o", sweep], check=True, capture_output=True)
            runs = {
                "compare.svg": ["--sky", "10", "--earth", "290",
                                *examples("zenith.txt", "horizon.txt")],
                "system.svg": ["--sky-table", *examples("sky/sky_cold_microwave.txt"),
                               "--earth", "290", "--lna-nf", "0.4", "--lna-gain", "30",
                               "--line-loss", "0.5", "--rx-nf", "6", *examples("zenith.txt")],
                "sweep.svg": ["--sky", "10", "--earth", "290", sweep],
            }
            with Browser() as browser:
                for plot, args in runs.items():
                    with self.subTest(plot=plot):
                        path = os.path.join(folder, plot)
                        subprocess.run([REPORT, *args, "--plot", path], check=True,
                                       stdout=subprocess.DEVNULL)
                        browser.navigate("file://" + path)
                        browser.wait_for("document.readyState === 'complete' && "
                                         "document.querySelectorAll('text').length > 0")
                        result = browser.evaluate(OVERLAPS)
                        self.assertGreater(result["count"], 50)
                        self.assertEqual(result["found"], [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
