"""tervala-report fed hostile input and a hostile machine: every case must end (none may hang),
inside 1 GiB of address space, with its own exit code and message, while the good tables around
it still get their reports from several workers. Short of memory or of threads, a closed
standard output, a signal while an output is written and output names that lead elsewhere each
fail alone."""
import json
import os
import re
import resource
import shutil
import signal
import stat
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

try:
    import h5py
except ImportError:  # the nf2ff cases need it to write their files
    h5py = None

REPORT = os.environ["TERVALA_REPORT"]
GEN = os.environ["TERVALA_FFTAB_GEN"]
TO_FFTAB = os.environ["TERVALA_TO_FFTAB"]
DATA = os.environ["TERVALA_TEST_DATA_DIR"]
SIGNAL_AT_FSYNC = os.environ["TERVALA_SIGNAL_AT_FSYNC_LIB"]
FAIL_ALLOCATION = os.environ["TERVALA_FAIL_ALLOCATION_LIB"]
ADDRESS_SPACE = 1 << 30
SVG = "{http://www.w3.org/2000/svg}"
OUT_OF_MEMORY = "not enough memory to report this table"


def limited():
    resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE, ADDRESS_SPACE))


def run_limited(*args, address_space=ADDRESS_SPACE, processes=None, stdout=subprocess.PIPE,
                env=None, umask=None):
    """Exit code, standard output and standard error of a run under the given limits. A limit
    of processes binds only a user other than root: the run is then nobody's."""
    command = [REPORT, *args]
    if processes is not None and os.geteuid() == 0:
        command = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", *command]

    def limits():
        resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))
        if processes is not None:
            resource.setrlimit(resource.RLIMIT_NPROC, (processes, processes))
        if umask is not None:
            os.umask(umask)

    # The standard input is a pipe.
    p = subprocess.run(command, input=b"", stdout=stdout, stderr=subprocess.PIPE,
                       timeout=HANG_SECONDS, preexec_fn=limits, env=env)
    return p.returncode, (p.stdout or b"").decode(errors="replace"), p.stderr.decode(
        errors="replace")


def plotted(name):
    """The tables of a plot's G/T panel, in order."""
    root = ET.parse(name).getroot()
    return [l.get("data-table") for l in root.findall(f".//{SVG}polyline[@class='g_over_t']")]


def reported(out):
    return [l[7:] for l in out.splitlines() if l.startswith("FFTab: ")]


# A hang (a FIFO waiting for a writer, /dev/zero read for ever) never ends; every case ends in a
# fraction of a second on an idle machine. The limit leaves room for a CI machine whose cores are
# busy with other tests while two 255 MiB files are read.
HANG_SECONDS = 30


def run(*args, stdout=subprocess.PIPE):
    """Exit code, standard output and standard error; a hang fails the test."""
    p = subprocess.run([REPORT, *args], stdout=stdout, stderr=subprocess.PIPE,
                       timeout=HANG_SECONDS, preexec_fn=limited)
    return p.returncode, (p.stdout or b"").decode(errors="replace"), p.stderr.decode(
        errors="replace")


def read(name):
    with open(name, "rb") as f:
        return f.read()


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


def sparse(name, size):
    with open(name, "wb") as f:
        f.truncate(size)


def replaced_line(source, target, number, edit):
    """Copies `source` to `target` with line `number` (from 1) passed through `edit`."""
    lines = read(source).split(b"\n")
    lines[number - 1] = edit(lines[number - 1])
    write(target, b"\n".join(lines))


def first_pattern_line(nec_output):
    """The line number of the first data line of the nec2c radiation pattern."""
    lines = read(nec_output).split(b"\n")
    heading = next(k for k, l in enumerate(lines) if b"RADIATION PATTERNS" in l)
    return heading + 6


def write_nf2ff(name, edit=None):
    """openEMS nf2ff results of an isotropic antenna on a 10-degree grid (/Mesh/theta and
    /Mesh/phi in radians, the attributes Frequency and Prad of /nf2ff, the fields phi by theta);
    `edit(f)` then changes the open file."""
    thetas = [k * 10 for k in range(19)]
    phis = [k * 10 for k in range(36)]
    with h5py.File(name, "w") as f:
        f["Mesh/theta"] = [t * 3.141592653589793 / 180 for t in thetas]
        f["Mesh/phi"] = [p * 3.141592653589793 / 180 for p in phis]
        for component, value in (("E_theta", 1.0), ("E_phi", 0.0)):
            for part in ("real", "imag"):
                f["nf2ff/%s/FD/f0_%s" % (component, part)] = [
                    [value if part == "real" else 0.0] * len(thetas)] * len(phis)
        f["nf2ff"].attrs["Frequency"] = [146e6]
        f["nf2ff"].attrs["Prad"] = [1e-3]
        if edit is not None:
            edit(f)


def nf2ff_read(name):
    """Whether this build reads HDF5 files (a build without libhdf5 says it does not)."""
    p = subprocess.run([REPORT, "--sky", "1", "--earth", "1", name], capture_output=True)
    return "without libhdf5" not in p.stderr.decode()


def replaced(path, make):
    """An edit of an nf2ff file: the dataset at `path` made anew by make(f, path)."""
    def edit(f):
        del f[path]
        make(f, path)
    return edit


def virtual(f, path):
    layout = h5py.VirtualLayout(shape=(19,), dtype="f8")
    layout[:] = h5py.VirtualSource("good.h5", "Mesh/theta", shape=(19,))
    f.create_virtual_dataset(path, layout)


def hostile_nf2ff_files():
    """nf2ff files that would make libhdf5 read other files: (name, text of the message)."""
    write_nf2ff("good.h5")
    passwd = os.path.getsize("/etc/passwd")
    files = [
        ("fifo_link.h5", lambda f, p: f.__setitem__(p, h5py.ExternalLink("fifo", p)),
         "the HDF5 dataset /Mesh/theta is a link to another file"),
        ("other_file.h5", lambda f, p: f.__setitem__(p, h5py.ExternalLink("good.h5", p)),
         "the HDF5 dataset /Mesh/theta is a link to another file"),
        # A link inside the file to a group that is a link outside it.
        ("soft_link.h5", lambda f, p: (f.__setitem__("/away", h5py.ExternalLink("fifo", "/x")),
                                       f.__setitem__(p, h5py.SoftLink("/away/theta"))),
         "the HDF5 dataset /Mesh/theta leads through a link to another file (fifo, /x)"),
        ("raw_elsewhere.h5", lambda f, p: f.create_dataset(
            p, shape=(passwd // 8,), dtype="f8", external=[("/etc/passwd", 0, passwd // 8 * 8)]),
         "the HDF5 dataset /Mesh/theta keeps its values in files outside this one"),
        ("virtual.h5", virtual, "the HDF5 dataset /Mesh/theta is a virtual dataset"),
    ]
    for name, make, _ in files:
        write_nf2ff(name, replaced("Mesh/theta", make))
    return [(name, message) for name, _, message in files]


class hostile_input(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="tervala_report_hostile_")
        os.chdir(cls.folder)
        subprocess.run([GEN, "-o", "iso.txt", "--pattern", "isotropic"], check=True)
        subprocess.run([GEN, "-o", "zen.txt", "--pattern", "zenith", "--efficiency", "0.8"],
                       check=True)
        subprocess.run(["nec2c", "-i", os.path.join(DATA, "nec", "dipole.nec"), "-o", "d.out"],
                       check=True, capture_output=True)
        first = first_pattern_line("d.out")

        # Angles that are no whole degree in the middle of the pattern.
        def theta(text):
            return lambda line: text.rjust(8) + line[8:]
        for name, text in (("nan", b"nan"), ("inf", b"-inf"), ("huge", b"1e300"),
                           ("beyond", b"1e999")):
            replaced_line("d.out", name + ".out", first + 1000, theta(text))
        # A 100 MB line of words right after the pattern's last line: the pattern is whole.
        replaced_line("d.out", "long_line.out", first + 65341, lambda line: b"1 " * 50_000_000)
        # One gain so high that the integrals overflow.
        replaced_line("iso.txt", "huge_gain.txt", 20, lambda line: line[:25] + b"9999999999")
        # A far-field table whose header quotes nec2c's banner and pattern heading.
        lines = read("iso.txt").split(b"\n")
        lines[0] = b" Exported from NUMERICAL ELECTROMAGNETICS CODE (nec2c) output"
        lines[2] = b"                             ---------- RADIATION PATTERNS -----------"
        write("quotes_nec.txt", b"\n".join(lines))
        # A table named like a plot.
        shutil.copy("iso.txt", "table.svg")
        os.mkfifo("fifo")
        cls.nf2ff = []
        if h5py is not None:
            write_nf2ff("probe.h5")
            if nf2ff_read("probe.h5"):
                cls.nf2ff = hostile_nf2ff_files()
        sparse("gigabyte.txt", 1 << 30)
        sparse("near_cap_a.txt", 63 << 20)
        sparse("near_cap_b.txt", 63 << 20)
        # A table of 60 MB: columns past the gain are not read.
        write("padded.txt", b"\n".join(line + b" " * 900 if line else line
                                       for line in read("iso.txt").split(b"\n")))
        # Runs as another user read the tables here and write into "shared".
        os.chmod(cls.folder, 0o755)
        os.mkdir("shared")
        os.chmod("shared", 0o777)

    @classmethod
    def tearDownClass(cls):
        os.chdir("/")
        shutil.rmtree(cls.folder)

    def test_hostile_tables_fail_alone_and_in_time(self):
        cases = [  # (tables, exit code, text of the message)
            # Not a number: the pattern ends on that line, after 1000 directions.
            (["nan.out"], 4, "the radiation pattern gives 1000 of the 65341 directions"),
            (["inf.out"], 4, "the radiation pattern gives 1000 of the 65341 directions"),
            (["beyond.out"], 4, "the radiation pattern gives 1000 of the 65341 directions"),
            (["huge.out"], 5, "theta = 1e300"),
            (["/dev/zero"], 3, "not a regular file"),
            (["/dev/urandom"], 3, "not a regular file"),
            (["fifo"], 3, "not a regular file"),
            (["."], 3, "Is a directory"),
            (["gigabyte.txt"], 4, "too large for a far-field table (1073741824 bytes"),
            # One buffer of the file's length per worker, not a growing copy; NUL bytes are no
            # table's text.
            (["near_cap_a.txt", "near_cap_b.txt"], 4, "not a far-field table"),
            (["huge_gain.txt"], 6, "error 5 at line 471"),
            (["long_line.out"], 0, ""),
            (["quotes_nec.txt"], 0, ""),
            # nf2ff files that lead elsewhere (a FIFO, /etc/passwd, another nf2ff file): read
            # alone, while a good nf2ff file of the same run is still reported.
            *(([name], 4, message) for name, message in self.nf2ff),
        ]
        good = ["good.h5"] if self.nf2ff else []
        for bad, code, message in cases:
            with self.subTest(tables=bad):
                tables = ["iso.txt", *bad, *good, "zen.txt"]
                rc, out, err = run("--sky", "50", "--earth", "290", "--jobs", "2", *tables)
                self.assertEqual(rc, code, err)
                self.assertIn(message, err)
                shown = [l[7:] for l in out.splitlines() if l.startswith("FFTab: ")]
                self.assertEqual(shown, tables if code == 0 else ["iso.txt", *good, "zen.txt"])
                # No column left blank, no number that is not one.
                self.assertNotIn("nan", out.lower())
                self.assertNotIn("inf", out.lower())

    def test_the_converter_reads_an_nf2ff_file_alone(self):
        if not self.nf2ff:
            self.skipTest("no h5py, or this build reads no HDF5 files")
        for name, message in self.nf2ff:
            with self.subTest(file=name):
                p = subprocess.run([TO_FFTAB, name, "shared/out.txt"], capture_output=True,
                                   timeout=HANG_SECONDS)
                self.assertEqual(p.returncode, 4, p.stderr)
                self.assertIn(message, p.stderr.decode())
                self.assertFalse(os.path.exists("shared/out.txt"))

    def test_a_failing_small_allocation_inside_libhdf5_is_no_crash(self):
        # libhdf5 makes its state per thread that calls it (1848 bytes for the error stack) and
        # writes through the pointer unchecked; once its first thread has it, every later
        # allocation of that size fails.
        if not self.nf2ff:
            self.skipTest("no h5py, or this build reads no HDF5 files")
        env = dict(os.environ, LD_PRELOAD=FAIL_ALLOCATION, TERVALA_FAIL_ALLOCATION="1848")
        cases = [  # (workers, tables)
            ("1", ["good.h5", "iso.txt", "good.h5"]),
            ("2", ["good.h5", "good.h5", "iso.txt", "good.h5", "zen.txt", "good.h5"]),
        ]
        for jobs, tables in cases:
            with self.subTest(jobs=jobs, tables=len(tables)):
                rc, out, err = run_limited("--sky", "50", "--earth", "290", "--jobs", jobs,
                                           *tables, env=env)
                self.assertIn(rc, (0, 8), err)  # never a signal
                failed = [t for t in tables if f"tervala-report: {t}: {OUT_OF_MEMORY}" in err]
                self.assertEqual(len(reported(out)) + len(failed), len(tables), err)
                self.assertEqual(rc, 8 if failed else 0, err)

    def test_non_finite_results_are_failures_in_every_form(self):
        rc, csv_text, _ = run("--sky", "50", "--earth", "290", "--csv", "huge_gain.txt",
                              "iso.txt")
        self.assertEqual(rc, 6)
        self.assertNotIn("huge_gain.txt", csv_text)
        self.assertEqual(len(csv_text.splitlines()), 1 + 19)
        rc, json_text, _ = run("--sky", "50", "--earth", "290", "--json", "huge_gain.txt")
        self.assertEqual(rc, 6)
        self.assertNotIn("null", json_text)
        table = json.loads(json_text)["tables"][0]
        self.assertEqual((table["status"], table["exit_code"]), ("computation", 6))
        self.assertNotIn("rows", table)

    def test_a_far_field_table_quoting_the_nec2c_heading_is_a_table(self):
        rc, out, err = run("--sky", "50", "--earth", "290", "--json", "quotes_nec.txt",
                           "iso.txt")
        self.assertEqual(rc, 0, err)
        quoting, plain = json.loads(out)["tables"]
        self.assertFalse(quoting["nec2c_output"])
        self.assertEqual(quoting["rows"], plain["rows"])

    def test_a_refused_file_is_not_read_past_its_refusal(self):
        # A FEKO file refused at line 6, alone and with a 256 MiB tail: the tail costs at most
        # 1 MiB of reading, counted by the kernel (rchar) when the run has ended.
        head = (b"##File Type: Far field\n##File Format: 3\n#Frequency: 1e8\n"
                b"#No. of Theta Samples: 19\n#No. of Phi Samples: 37\n"
                b"#Coordinate System: Cartesian\n")
        write("refused.ffe", head)
        shutil.copy("refused.ffe", "refused_tail.ffe")
        with open("refused_tail.ffe", "r+b") as f:
            f.truncate(len(head) + (256 << 20))

        def bytes_read(table):
            p = subprocess.Popen([REPORT, "--sky", "50", "--earth", "290", "--jobs", "1", table],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                 preexec_fn=limited)
            err = p.stderr.read().decode()
            p.stderr.close()
            os.waitid(os.P_PID, p.pid, os.WEXITED | os.WNOWAIT)  # ended, not yet reaped
            with open("/proc/%d/io" % p.pid) as f:
                rchar = int(next(l for l in f if l.startswith("rchar:")).split()[1])
            p.wait(timeout=HANG_SECONDS)
            self.assertEqual(p.returncode, 4, err)
            self.assertIn("line 6: #Coordinate System", err)
            return rchar

        self.assertLessEqual(bytes_read("refused_tail.ffe") - bytes_read("refused.ffe"), 1 << 20)

    def test_an_output_never_replaces_an_input(self):
        cases = [  # (plot, tables, text of the message)
            ("table.svg", ["iso.txt", "table.svg"], "is one of the tables"),
            ("./sub/../table.svg", ["table.svg"], "is one of the tables"),
            (os.path.join(os.getcwd(), "table.svg"), ["table.svg"], "is one of the tables"),
            ("iso.txt", ["iso.txt"], "ending in .svg"),
            ("zen.txt", ["iso.txt"], "ending in .svg"),
            ("", ["iso.txt"], "ending in .svg"),
        ]
        os.makedirs("sub", exist_ok=True)
        for plot, tables, message in cases:
            with self.subTest(plot=plot):
                before = {t: read(t) for t in {*tables, "iso.txt", "zen.txt"}}
                rc, out, err = run("--sky", "50", "--earth", "290", "--plot", plot, *tables)
                self.assertEqual(rc, 2, err)
                self.assertIn(message, err)
                self.assertEqual(out, "")
                for t, data in before.items():
                    self.assertEqual(read(t), data, t)

    def test_a_full_standard_output_is_an_error(self):
        for form in ([], ["--csv"], ["--json"], ["--help"]):
            with self.subTest(form=form):
                with open("/dev/full", "wb") as full:
                    rc, _, err = run("--sky", "50", "--earth", "290", *form, "iso.txt",
                                     stdout=full)
                self.assertEqual(rc, 7)
                self.assertIn("cannot write the standard output", err)

    def least_address_space(self, *args):
        """The least address space (to 1 MiB) in which a run of args reports every table on one
        worker, the calling thread: what a run needs at the least."""
        fails, works = 1 << 20, ADDRESS_SPACE
        while works - fails > 1 << 20:
            middle = (fails + works) // 2
            rc, _, _ = run_limited("--sky", "50", "--earth", "290", "--jobs", "1", *args,
                                   address_space=middle)
            fails, works = (fails, middle) if rc == 0 else (middle, works)
        return works

    def test_short_of_memory_every_table_that_fits_is_reported(self):
        three = ["iso.txt", "zen.txt", "d.out"]
        twelve = three * 4
        least = self.least_address_space("--plot", "shared/least.svg", *three)
        cases = [  # (address space, options, tables, the tables that cannot get their memory)
            # ulimit -v 25000 on all cores, ulimit -v 300000 with 64 workers for 60 tables.
            (max(25000 << 10, least + (2 << 20)), [], three, []),
            (300000 << 10, ["--jobs", "64"], three * 20, []),
            # What one worker needs, 64 asked for.
            (least + (2 << 20), ["--jobs", "64"], twelve, []),
            # A 60 MB table needs more than the others get: it alone fails.
            (least + (24 << 20), ["--jobs", "64"], ["iso.txt", "padded.txt", "zen.txt"],
             ["padded.txt"]),
            (least + (24 << 20), ["--jobs", "1"], ["padded.txt", "iso.txt"], ["padded.txt"]),
        ]
        for space, options, tables, failing in cases:
            with self.subTest(address_space=space >> 10, options=options, tables=len(tables)):
                if os.path.exists("shared/p.svg"):
                    os.remove("shared/p.svg")
                rc, out, err = run_limited("--sky", "50", "--earth", "290", *options, "--plot",
                                           "shared/p.svg", *tables, address_space=space)
                self.assertGreaterEqual(rc, 0, err)  # not ended by a signal (an abort)
                good = [t for t in tables if t not in failing]
                self.assertEqual(reported(out), good, err)
                self.assertEqual(plotted("shared/p.svg"), good)
                for table in failing:
                    self.assertIn(f"tervala-report: {table}: {OUT_OF_MEMORY}\n", err)
                short = bool(failing) or "workers could not be started" in err
                self.assertEqual(rc, 8 if short else 0, err)

    def test_short_of_threads_the_run_goes_on_with_fewer_workers(self):
        tables = ["iso.txt", "zen.txt", "d.out"] * 2
        cases = [  # (processes of the user, workers asked for)
            (1, "8"),  # no thread at all: the calling thread reports every table
            (3, "8"),  # ulimit -u 3: two at most
            (1, "1"),  # one worker is the calling thread: nothing is missing
        ]
        for processes, jobs in cases:
            with self.subTest(processes=processes, jobs=jobs):
                if os.path.exists("shared/threads.svg"):
                    os.remove("shared/threads.svg")
                rc, out, err = run_limited("--sky", "50", "--earth", "290", "--jobs", jobs,
                                           "--plot", "shared/threads.svg", *tables,
                                           processes=processes)
                self.assertEqual(reported(out), tables, err)
                self.assertEqual(plotted("shared/threads.svg"), tables)
                # Never more workers than tables or cores.
                wanted = min(int(jobs), len(tables), os.cpu_count() or 1)
                if wanted == 1 or (processes > 1 and not err):
                    self.assertEqual((rc, err), (0, ""))
                else:
                    self.assertEqual(rc, 8, err)
                    self.assertRegex(err, r"^tervala-report: [1-%d] of %d workers could not be "
                                          r"started \(Resource temporarily unavailable\); the "
                                          r"run went on with fewer\n$" % (wanted, wanted))
        # Nor the thread that alone reads HDF5 files: those files go without, as without memory.
        if self.nf2ff and os.geteuid() == 0:
            tables = ["iso.txt", "good.h5", "zen.txt"]
            rc, out, err = run_limited("--sky", "50", "--earth", "290", "--jobs", "1", *tables,
                                       processes=1)
            self.assertEqual((rc, reported(out)), (8, ["iso.txt", "zen.txt"]), err)
            self.assertIn(f"tervala-report: good.h5: {OUT_OF_MEMORY}\n", err)

    def test_a_signal_while_an_output_is_written_leaves_no_temporary_file(self):
        outputs = [("--plot", "shared/kept.svg"), ("--html", "shared/kept.html")]
        rc, _, err = run_limited("--sky", "50", "--earth", "290", *outputs[0], *outputs[1],
                                 "iso.txt")
        self.assertEqual(rc, 0, err)
        before = {name: read(name) for _, name in outputs}
        for signal_number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            for option, name in outputs:
                with self.subTest(signal=signal_number.name, output=option):
                    env = dict(os.environ, LD_PRELOAD=SIGNAL_AT_FSYNC,
                               TERVALA_SIGNAL_AT_FSYNC=str(int(signal_number)))
                    rc, _, err = run_limited("--sky", "50", "--earth", "290", option, name,
                                             "zen.txt", env=env)
                    self.assertEqual(rc, -signal_number, err)
                    self.assertEqual([n for n in os.listdir("shared") if n.startswith(".")], [])
                    self.assertEqual(read(name), before[name])

    def test_a_closed_standard_output_is_an_output_error_and_the_plot_is_still_written(self):
        cases = [  # (tables, lines read before the reader goes)
            (["iso.txt", "zen.txt"], 0),
            (["iso.txt", "zen.txt", "d.out"] * 34, 1),  # | head -1 of 100 tables
        ]
        for tables, lines in cases:
            with self.subTest(tables=len(tables), lines=lines):
                if os.path.exists("shared/piped.svg"):
                    os.remove("shared/piped.svg")
                reader, writer = os.pipe()
                if lines == 0:
                    os.close(reader)
                p = subprocess.Popen([REPORT, "--sky", "50", "--earth", "290", "--plot",
                                      "shared/piped.svg", *tables], stdout=writer,
                                     stderr=subprocess.PIPE, preexec_fn=limited)
                os.close(writer)
                if lines:
                    with os.fdopen(reader, "rb") as f:
                        self.assertTrue(f.readline().startswith(b"FFTab: "))
                err = p.communicate(timeout=HANG_SECONDS)[1].decode()
                self.assertEqual(p.returncode, 7, err)
                self.assertEqual(err, "tervala-report: cannot write the standard output: "
                                      "Broken pipe\n")
                self.assertEqual(plotted("shared/piped.svg"), tables)

    def test_output_names_that_lead_elsewhere_are_followed_or_refused(self):
        os.mkdir("names")
        os.chdir("names")
        try:
            self.output_names()
        finally:
            os.chdir(self.folder)

    def output_names(self):
        shutil.copy("../iso.txt", "iso.txt")
        os.mkfifo("fifo")
        os.mkdir("folder")
        links = {"to_fifo.svg": "fifo", "loop.svg": "loop.svg", "to_folder.svg": "folder",
                 "to_pipe.svg": "/proc/self/fd/0", "to_stdout.svg": "/proc/self/fd/1",
                 "to_new.svg": "sub/../new.svg",
                 "to_one.html": "one.svg", "a.svg": "same.svg", "b.html": "same.svg"}
        os.mkdir("sub")
        for name, target in links.items():
            os.symlink(target, name)
        cases = [  # (options, exit code, text of the message)
            (["--plot", "to_fifo.svg"], 7, "cannot write the plot to_fifo.svg: not a regular file"),
            (["--plot", "loop.svg"], 7, "Too many levels of symbolic links"),
            (["--plot", "to_folder.svg"], 7, "cannot write the plot to_folder.svg: Is a directory"),
            (["--plot", "to_pipe.svg"], 7, "cannot write the plot to_pipe.svg: not a regular file"),
            (["--html", "to_pipe.svg.html"], 7, ""),  # made below: a link to a link to the pipe
            # Two names that reach one file through links, made or still to be made.
            (["--plot", "to_stdout.svg"], 2, "--plot to_stdout.svg is the standard output"),
            (["--plot", "one.svg", "--html", "to_one.html"], 2,
             "--html and --plot name the same file"),
            (["--plot", "a.svg", "--html", "b.html"], 2, "--html and --plot name the same file"),
        ]
        os.symlink("to_pipe.svg", "to_pipe.svg.html")
        for options, code, message in cases:
            with self.subTest(options=options):
                rc, out, err = run_limited("--sky", "50", "--earth", "290", *options, "iso.txt")
                self.assertEqual(rc, code, err)
                self.assertIn(message, err)
                self.assertTrue(stat.S_ISFIFO(os.stat("fifo").st_mode))
                for name, target in links.items():
                    self.assertEqual(os.readlink(name), target)
                self.assertEqual(sorted(n for n in os.listdir(".") if n.startswith(".")), [])
                self.assertFalse(os.path.exists("one.svg") or os.path.exists("same.svg"))
        # The standard output is no place for an output.
        with open("out.svg", "wb") as out:
            rc, _, err = run_limited("--sky", "50", "--earth", "290", "--plot", "out.svg",
                                     "iso.txt", stdout=out)
        self.assertEqual(rc, 2, err)
        self.assertIn("--plot out.svg is the standard output; it is not replaced", err)
        self.assertEqual(read("out.svg"), b"")
        # A link to a file still to be made makes it, with the permissions of the umask; the
        # link stays.
        for umask, mode in ((0o022, 0o644), (0o027, 0o640), (0o002, 0o664)):
            with self.subTest(umask=oct(umask)):
                for name in ("new.svg", "plain.svg"):
                    if os.path.exists(name):
                        os.remove(name)
                for plot in ("to_new.svg", "plain.svg"):
                    rc, _, err = run_limited("--sky", "50", "--earth", "290", "--plot", plot,
                                             "iso.txt", umask=umask)
                    self.assertEqual(rc, 0, err)
                self.assertEqual(os.readlink("to_new.svg"), "sub/../new.svg")
                self.assertEqual(plotted("new.svg"), ["iso.txt"])
                self.assertEqual(stat.S_IMODE(os.stat("new.svg").st_mode), mode)
                self.assertEqual(stat.S_IMODE(os.stat("plain.svg").st_mode), mode)


if __name__ == "__main__":
    unittest.main(verbosity=2)
