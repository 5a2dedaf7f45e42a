"""The folder the Windows ZIP unpacks to, laid out by the install rules: the three programs, text
files with CR LF line ends, and the read-me's example commands, which run as pasted in that folder
under wine, a second time too (an output in the folder a wildcard reads would be refused then)."""
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

BUILD = os.environ["TERVALA_WINDOWS_BUILD_DIR"]
LAUNCHER = shlex.split(os.environ["TERVALA_LAUNCHER"])
ENVIRONMENT = dict(os.environ, SOURCE_DATE_EPOCH="1800000000")


class zip_folder(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="tervala_zip_")
        cls.folder = os.path.join(cls.root, "Tervala")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.folder], check=True,
                       capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root)

    def test_programs_and_cr_lf_text(self):
        for program in ("tervala.exe", "tervala-report.exe", "tervala-to-fftab.exe"):
            self.assertTrue(os.path.isfile(os.path.join(self.folder, program)), program)
        texts = ["README.txt", "LICENSE.txt"]
        for folder, _, files in os.walk(os.path.join(self.folder, "examples")):
            texts += [os.path.relpath(os.path.join(folder, f), self.folder) for f in files]
        self.assertGreaterEqual(len(texts), 7, texts)
        for name in texts:
            with self.subTest(name=name), open(os.path.join(self.folder, name), "rb") as f:
                data = f.read()
                self.assertGreater(data.count(b"\r\n"), 0)
                self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), "a line ends in LF alone")

    def test_read_me_commands_run_twice_as_pasted(self):
        with open(os.path.join(self.folder, "README.txt"), encoding="utf-8") as f:
            readme = f.read()
        self.assertIn("tervala-to-fftab", readme)
        commands = re.findall(r"^    (tervala-report .*?)\r?$", readme, re.M)
        self.assertGreaterEqual(len(commands), 4, commands)
        for command in commands:
            words = command.split()
            output = None
            if ">" in words:
                output = words[words.index(">") + 1]
                words = words[:words.index(">")]
            for attempt in (1, 2):
                with self.subTest(command=command, attempt=attempt):
                    run = subprocess.run(
                        [*LAUNCHER, os.path.join(self.folder, words[0] + ".exe"), *words[1:]],
                        cwd=self.folder, capture_output=True, timeout=300, env=ENVIRONMENT)
                    self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
                    if output:
                        with open(os.path.join(self.folder, output), "wb") as f:
                            f.write(run.stdout)

    def test_converter_writes_a_table_the_report_reads(self):
        run = subprocess.run([*LAUNCHER, os.path.join(self.folder, "tervala-to-fftab.exe"),
                              "examples\\horizon.txt", "converted.txt"], cwd=self.folder,
                             capture_output=True, timeout=300, env=ENVIRONMENT)
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
        report = [*LAUNCHER, os.path.join(self.folder, "tervala-report.exe"), "--sky", "10",
                  "--earth", "290", "--csv"]
        rows = [subprocess.run([*report, name], cwd=self.folder, capture_output=True, timeout=300,
                               env=ENVIRONMENT, check=True).stdout.splitlines()[1:]
                for name in ("examples\\horizon.txt", "converted.txt")]
        self.assertTrue(rows[0])
        self.assertEqual([r.split(b",")[1:] for r in rows[0]], [r.split(b",")[1:] for r in rows[1]])


if __name__ == "__main__":
    unittest.main()
