"""tarnwick-cli on a simulated machine: exit codes, answers, plan against install, the log, and
installs killed halfway. Run: TARNWICK_CLI=build/native/cli/tarnwick-cli python3 -B test_cli.py;
under Wine, with TARNWICK_CLI naming tarnwick-cli.exe and TARNWICK_CLI_WINE the prefix to use."""

import hashlib
import json
import os
import random
import re
import signal
import stat
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from machine import (cut_tail, same_line_start, unsealed, ALREADY_RUNNING, BAD_PACKAGE, EXAMPLES, INSTALL_FAILURE,  # noqa: E402
                     INVALID_COMMAND_LINE, REBOOT_REQUIRED, SERVICE, SUCCESS, USER_EXIT,
                     make_machine, parse_log, reg_string, without_stamps)

SAMPLE = os.path.join(EXAMPLES, "sample-package")
PLAIN = os.path.join(EXAMPLES, "plain-package")

CF = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Allaire\\ColdFusion\\CurrentVersion"
TAGS = CF + "\\CustomTags"
JVM = CF + "\\JVM"
SOURCES = CF + "\\DataSources"
ODBC = "HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI"
SEED_CLASS_PATH = "C:\\CFusion\\java\\classes;C:\\CFusion\\java\\lib\\cfx.jar"
RUNTIMES = ["C:\\Program Files\\JavaSoft\\JRE\\1.3\\bin\\hotspot\\jvm.dll",
            "C:\\Program Files\\Java\\j2re1.4.2\\bin\\client\\jvm.dll"]
STOP = 'net stop "%s"' % SERVICE
PLAN_FAILS = "The plan of this install shows that it would fail: nothing was changed"
START = 'net start "%s"' % SERVICE


def fold(text):
    return text.upper()


def conf(*lines):
    """install.conf from lines (str in Windows-1252, or bytes as they are)."""
    return b"".join((line if isinstance(line, bytes) else line.encode("cp1252")) + b"\r\n"
                    for line in lines)


def option(number, caption, kind, **attributes):
    lines = ['<OPTION%d CAPTION="%s">' % (number, caption), '<OPTION%d TYPE="%s">' % (number, kind)]
    lines += ['<OPTION%d %s="%s">' % (number, name, value) for name, value in attributes.items()]
    return lines


def nested_package():
    """Option 1 creates C:\\New\\Deep and its tree; option 2 copies into a folder of that tree
    (which a plan must see as made), replacing a file option 1 copied; option 4 writes into the
    key option 3 made."""
    lines = ['<INSTALL_TITLE VALUE="Nested">', '<DIR1 VISIBLE="true">',
             '<DIR1 CAPTION="Tags">', '<DIR1 VALUE="C:\\New\\Deep">']
    lines += option(1, "Copy the tree", "Copy", SOURCE="b", DEST="%DIR1%")
    lines += option(2, "Copy into it", "Copy", SOURCE="a", DEST="%DIR1%\\a")
    lines += option(3, "Tag", "C++CFX", TAGNAME="CFX_N", CLASS="%DIR1%\\n.dll",
                    DESCRIPTION="n")
    lines += option(4, "Same tag again", "JavaCFX", TAGNAME="CFX_N", CLASS="n.N",
                    DESCRIPTION="again")
    return {"install.conf": conf(*lines), "a/x/one.txt": b"1" * 10, "b/two.txt": b"2",
            "b/a/x/one.txt": b"replaced by option 2"}


def reg_typed(machine, name, kind, text):
    """A string value of another type than REG_SZ (REG_EXPAND_SZ: 2) as the machine's .reg text
    writes it: its bytes ANSI in a native store, UTF-16 in Wine's (its regedit writes version 5),
    wrapped as regedit wraps them, so that an import reads back as it was given."""
    wide = type(machine).__name__ != "NativeMachine"
    data = (text + "\0").encode("utf-16-le" if wide else "ascii")
    out = "%s=hex(%x):" % (reg_string(name), kind)
    column = len(out)
    for i, byte in enumerate(data):
        out += "%02x" % byte
        column += 2
        if i + 1 < len(data):
            out += ","
            column += 1
            if column > 76:
                out += "\\\n  "
                column = 2
    return out


def typed_flat(registry):
    """The registry's values with hex data as its bytes alone, however the writer wrapped it; a
    hive's standard keys (HKEY_CURRENT_USER\\Software), which a written store gains, left out."""
    def plain(data):
        if data is None or not data.startswith("hex"):
            return data
        return re.sub(r"[\s\\]", "", data)
    return {n: plain(d) for n, d in registry.flat().items()
            if not (n[1] is None and n[0].count("\\") < 2)}


class State:
    """What a machine holds at one moment."""

    def __init__(self, machine):
        self.store = machine.store_bytes()
        self.registry = machine.registry()
        self.files = machine.files()
        self.folders = machine.folders()
        self.services = machine.service_log()


def check_against_log(before, machine, package, events):
    """What the log says was done, against what the machine holds. Returns (wrong, unlogged):
    claims of the log the machine does not bear out (or that misstate what was there before), and
    changes on the machine the log does not mention."""
    wrong = []
    after = State(machine)
    files = {fold(p): data for p, data in after.files.items()}
    folders = {fold(p) for p in after.folders}
    present = {fold(p) for p in before.files}
    values = dict(before.registry.flat())  # what the log says the registry holds, as it goes
    claimed = set()
    copies = {}
    for e in events:
        kind = e["event"]
        if kind == "folder-created":
            claimed.add(("folder", fold(e["path"])))
            if fold(e["path"]) not in folders:
                wrong.append("no folder %s" % e["path"])
        elif kind == "file-copied":
            to = fold(e["to"])
            claimed.add(("file", to))
            if e["replaced"] != (to in present):
                wrong.append("%s: replaced is %s" % (e["to"], e["replaced"]))
            present.add(to)
            copies[to] = e  # a later copy to the same file replaces this one
        elif kind == "key-created" and e["result"] == 0:
            claimed.add(("key", fold(e["key"])))
            values[(fold(e["key"]), None)] = None
            if not after.registry.has_key(e["key"]):
                wrong.append("no key %s" % e["key"])
        elif kind == "value-written":
            name = (fold(e["key"]), fold(e["name"]))
            if e["old"] != values.get(name):
                wrong.append("%s %s: old is %r, was %r" % (e["key"], e["name"], e["old"],
                                                           values.get(name)))
            if e["result"] == 0:
                values[name] = e["new"]
                claimed.add(("value", name))
    for to, e in copies.items():
        source = machine.package_file(package, e["from"])
        if to not in files:
            wrong.append("no file %s" % e["to"])
        elif len(files[to]) != e["bytes"] or len(source) != e["bytes"]:
            wrong.append("%s: %d bytes, the log says %d, the source has %d"
                         % (e["to"], len(files[to]), e["bytes"], len(source)))
        elif files[to] != source:
            wrong.append("%s differs from %s" % (e["to"], e["from"]))
    now = after.registry.flat()
    for name in {n for kind, n in claimed if kind == "value"}:
        if now.get(name) != values[name]:
            wrong.append("%s %s holds %r, the log wrote %r" % (name[0], name[1], now.get(name),
                                                                values[name]))
    unlogged = []
    old_files = {fold(p): data for p, data in before.files.items()}
    unlogged += ["file %s" % p for p, data in files.items()
                 if old_files.get(p) != data and ("file", p) not in claimed]
    old_folders = {fold(p) for p in before.folders}
    unlogged += ["folder %s" % p for p in folders - old_folders if ("folder", p) not in claimed]
    seed = before.registry.flat()
    for name, data in now.items():
        if name in seed and seed[name] == data:
            continue
        if name[1] is None and name[0].count("\\") < 2:
            continue  # a hive's standard keys (HKEY_CURRENT_USER\Software), always there
        if name[1] is None and ("key", name[0]) not in claimed:
            unlogged.append("key %s" % name[0])
        elif name[1] is not None and ("value", name) not in claimed:
            unlogged.append("value %s %s = %r" % (name[0], name[1], data))
    return wrong, unlogged


class CliCase(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.machine = self.new_machine()

    def new_machine(self):
        machine = make_machine()
        self.addCleanup(machine.close)
        return machine

    def package(self, source, machine=None, name=None):
        machine = machine or self.machine
        return machine.add_package(name or os.path.basename(source), source=source)

    def run_cli(self, command, package, *answers, machine=None, answers_file=None, log=None,
                extra=()):
        """command on package with --set for each answer; install writes a log by default."""
        machine = machine or self.machine
        args = [command, "--package", package]
        if answers_file:
            args += ["--answers", answers_file]
        for answer in answers:
            args += ["--set", answer]
        args += list(extra)
        return machine.run(*args, log=command == "install" if log is None else log)

    def install(self, package, *answers, **options):
        return self.run_cli("install", package, *answers, **options)

    def plan(self, package, *answers, **options):
        return self.run_cli("plan", package, *answers, extra=["--json"], **options)

    def assertExit(self, run, code):
        self.assertEqual(run.status, run.machine.exit_status(code), run.describe())
        if run.events is not None:
            self.assertIsNotNone(run.end, run.describe())
            self.assertEqual(run.end["exit"], code, run.describe())

    def assertTrueLog(self, before, run, package):
        """Everything the log says happened did, and nothing else did."""
        wrong, unlogged = check_against_log(before, run.machine, package, run.events)
        self.assertEqual(wrong, [], run.describe())
        self.assertEqual(unlogged, [], run.describe())
        counts = run.end["counts"]
        self.assertEqual(counts["files"], len(run.of("file-copied")))
        self.assertEqual(counts["folders"], len(run.of("folder-created")))
        self.assertEqual(counts["failedCopies"], len(run.of("copy-failed")))
        self.assertEqual(counts["values"], len([e for e in run.of("value-written")
                                                if e["result"] == 0]))
        self.assertEqual(counts["commands"], len(run.of("command")))

    def store_refusing_writes_as_made(self, machine):
        """From now on the store refuses each write only as it is made (every rename fails), which
        no plan can foresee: an install that fails halfway. Natively only."""
        self.require_native("a store that fails each write as it is made")
        library = os.environ.get("TARNWICK_KILL_AT_LIBRARY")
        if not library:
            self.skipTest("TARNWICK_KILL_AT_LIBRARY is not set")
        machine.environment = {"LD_PRELOAD": os.path.abspath(library), "TARNWICK_FAIL_RENAMES": "1",
                               "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "")
                               + ":verify_asan_link_order=0"}

    def assertFailedWithoutChange(self, run, before):
        """A folder that may not be written: natively the install's own plan sees it and refuses;
        Wine checks no rights when a folder is opened, so there the install meets it at its first
        change. Either way nothing changes."""
        if type(run.machine).__name__ == "NativeMachine":
            self.assertRefusedByItsPlan(run, before)
        else:
            self.assertExit(run, INSTALL_FAILURE)
            self.assertUnchanged(before, run.machine)

    def assertRefusedByItsPlan(self, run, before):
        """The install's own plan showed it would fail: refused before its first change."""
        self.assertExit(run, INSTALL_FAILURE)
        self.assertUnchanged(before, run.machine)
        texts = [e["text"] for e in run.of("message")]
        self.assertIn(PLAN_FAILS, texts, run.describe())
        self.assertIn(PLAN_FAILS, run.stderr)
        self.assertEqual([e["event"] for e in run.events if e["event"] not in ("message",)],
                         ["start", "end"])
        self.assertEqual(set(run.end["counts"].values()), {0})

    def require_native(self, why):
        """Skips a case that needs the program run natively, not under Wine."""
        if type(self.machine).__name__ != "NativeMachine":
            raise unittest.SkipTest("needs the native machine: %s" % why)

    def assertUnchanged(self, before, machine=None):
        after = State(machine or self.machine)
        self.assertEqual(after.store, before.store)
        self.assertEqual(after.files, before.files)
        self.assertEqual(after.folders, before.folders)
        self.assertEqual(after.services, before.services)

    def options_done(self, run):
        return [(e["number"], e["result"]) for e in run.of("option")]


class ExitCodeTests(CliCase):
    """Every exit code install reaches, with the machine and the log that go with it."""

    def test_plain_package_with_defaults_installs(self):
        package = self.package(PLAIN)
        before = State(self.machine)
        run = self.install(package)
        self.assertExit(run, SUCCESS)
        self.assertTrueLog(before, run, package)
        new_files = sorted(set(self.machine.files()) - set(before.files))
        self.assertEqual(new_files, ["C:\\CFusion\\CustomTags\\Plain\\docs\\usage.txt",
                                     "C:\\CFusion\\CustomTags\\Plain\\lines.cfm"])
        registry = self.machine.registry()
        self.assertEqual(registry.values(TAGS + "\\CFX_PlainLines"), {
            "Type": "CPP", "LibraryPath": "C:\\CFusion\\CustomTags\\Plain\\cfx_lines.dll",
            "Description": "Counts the lines of a text (Plain Tag Pack)", "CacheLibrary": "1",
            "ProcedureName": "ProcessTagRequest"})
        self.assertEqual(self.options_done(run), [(1, "done"), (2, "done")])
        self.assertEqual(self.machine.service_log(), [])
        start = run.events[0]
        self.assertEqual(start["event"], "start")
        self.assertEqual(start["title"], "Plain Tag Pack")
        self.assertEqual(start["computer"], "TESTSERVER")
        self.assertEqual(start["answers"]["Options"], {"value": "1,2", "source": "default"})

    def test_sample_package_with_licence_and_restart_installs(self):
        package = self.package(SAMPLE)
        before = State(self.machine)
        run = self.install(package, "AcceptLicense=yes", "RestartServer=yes")
        self.assertExit(run, SUCCESS)
        self.assertTrueLog(before, run, package)
        self.assertEqual(self.options_done(run), [(n, "done") for n in range(1, 6)])
        registry = self.machine.registry()
        self.assertIn(registry.value(JVM, "JVMPath"), RUNTIMES)
        self.assertEqual(registry.value(JVM, "JavaClassPath"),
                         SEED_CLASS_PATH + ";C:\\CFusion\\CustomTags\\Sample\\cfx_sample.jar")
        self.assertEqual(registry.value(TAGS + "\\CFX_SampleJava", "JavaClass"),
                         "com.example.cfx.SampleTag")
        self.assertEqual(registry.value(TAGS + "\\CFX_SampleNative", "Type"), "CPP")
        self.assertEqual(registry.value(ODBC + "\\Sample Tag Pack Data", "DBQ"),
                         "C:\\CFusion\\CustomTags\\Sample\\sample.mdb")
        self.assertTrue(registry.has_key(SOURCES + "\\Sample Tag Pack Data"))
        self.assertIn("C:\\Inetpub\\wwwroot\\sample\\tags\\hello.cfm", self.machine.files())
        self.assertEqual(self.machine.service_log(), [STOP, START])
        self.assertEqual([(e["command"], e["exit"]) for e in run.of("command")],
                         [(STOP, 0), (START, 0)])

    def test_restart_not_done_is_3010(self):
        with self.subTest("declined"):
            package = self.package(SAMPLE)
            before = State(self.machine)
            run = self.install(package, "AcceptLicense=yes")
            self.assertExit(run, REBOOT_REQUIRED)
            self.assertTrueLog(before, run, package)
            self.assertEqual(self.machine.service_log(), [])
            self.assertEqual(run.of("answer")[-1]["answer"], "no")
            self.assertTrue(run.of("answer")[-1]["question"].startswith("You need to Restart"))
            self.assertEqual(self.options_done(run), [(n, "done") for n in range(1, 6)])
        with self.subTest("the service command fails"):
            machine = self.new_machine()
            machine.set_service_exit(2)
            package = self.package(SAMPLE, machine)
            before = State(machine)
            run = self.install(package, "AcceptLicense=yes", "RestartServer=yes", machine=machine)
            self.assertExit(run, REBOOT_REQUIRED)
            self.assertTrueLog(before, run, package)
            self.assertEqual([(e["command"], e["exit"]) for e in run.of("command")],
                             [(STOP, 2), (START, 2)])
            self.assertEqual(run.end["counts"]["failedCommands"], 2)
            self.assertEqual(machine.service_log(), [STOP, START])

    def test_licence_not_accepted_is_1602_and_changes_nothing(self):
        package = self.package(SAMPLE)
        for answers in ([], ["AcceptLicense=no"], ["AcceptLicense=false", "RestartServer=yes"]):
            with self.subTest(answers=answers):
                before = State(self.machine)
                run = self.install(package, *answers)
                self.assertExit(run, USER_EXIT)
                self.assertUnchanged(before)
                self.assertEqual(run.of("option"), [])
                self.assertEqual([e["event"] for e in run.events], ["start", "message", "end"])
                self.assertIn("AcceptLicense=yes", run.stderr)
                self.assertIn("exit code 1602", run.stderr)

    def test_copy_into_read_only_destination_is_1603(self):
        lines = ['<INSTALL_TITLE VALUE="Read-only">', '<DIR1 VISIBLE="true">',
                 '<DIR1 CAPTION="Tags">', '<DIR1 VALUE="C:\\Locked">']
        lines += option(1, "Copy", "Copy", SOURCE="files", DEST="%DIR1%")
        lines += option(2, "Tag", "C++CFX", TAGNAME="CFX_Late", CLASS="l.dll", DESCRIPTION="l")
        package = self.machine.add_package("ro", files={
            "install.conf": conf(*lines), "files/tag.cfm": b"<cfoutput>new</cfoutput>"})
        self.machine.write_file("C:\\Locked\\other.cfm", b"stays")
        self.machine.deny_writes("C:\\Locked")
        before = State(self.machine)
        # The install's own plan meets the refusal first: nothing changes, and the log says why.
        run = self.install(package)
        self.assertFailedWithoutChange(run, before)
        # The log is the full record, but the failure and the summary are said on standard error
        # too, whatever --log names: a deployment tool shows that output.
        self.assertIn("cannot copy files\\tag.cfm to C:\\Locked\\tag.cfm (error 5)", run.stderr)
        self.assertIn("exit code 1603", run.stderr)
        planned = self.plan(package) if type(self.machine).__name__ == "NativeMachine" else run
        self.assertEqual([(e["from"], e["to"], e["error"]) for e in planned.of("copy-failed")],
                         [("files\\tag.cfm", "C:\\Locked\\tag.cfm", 5)])  # access denied
        self.assertEqual(self.options_done(planned), [(1, "failed")])  # the run stops there

    def test_store_that_may_not_be_written_is_1603_never_0(self):
        for answers in (["AcceptLicense=yes", "RestartServer=yes"],
                        # only the registry: the JVM, one tag and the class path
                        ["AcceptLicense=yes", "RestartServer=yes", "Options=3"]):
            with self.subTest(answers=answers):
                machine = self.new_machine()
                package = self.package(SAMPLE, machine)
                before = State(machine)
                machine.deny_store_writes()
                self.assertRefusedByItsPlan(self.install(package, *answers, machine=machine), before)
                machine.allow_store_writes()
                self.store_refusing_writes_as_made(machine)
                run = self.install(package, *answers, machine=machine)
                machine.environment = {}
                self.assertExit(run, INSTALL_FAILURE)
                self.assertEqual(machine.store_bytes(), before.store)
                written = run.of("value-written") + run.of("key-created")
                self.assertTrue(written)
                self.assertEqual([e for e in written if e["result"] == 0], [])
                self.assertGreater(run.end["counts"]["failedWrites"], 0)
                self.assertTrueLog(before, run, package)
                for number, result in self.options_done(run):  # 1 and 2 copy files
                    self.assertEqual(result, "done" if number <= 2 else "failed", number)

    def test_folder_not_created_is_1603(self):
        package = self.package(PLAIN)
        before = State(self.machine)
        # The install's own plan meets the same refusal first, and the install makes no change.
        with self.subTest("declined"):
            run = self.install(package, "CreateFolders=no")
            self.assertRefusedByItsPlan(run, before)
            self.assertIn("plan: option 1 (Copy) Copy the tag files: FAILED", [e["text"] for e in run.of("message")])
            plan = self.plan(package, "CreateFolders=no")
            self.assertEqual(plan.of("answer")[0]["answer"], "no")
            self.assertIn("C:\\CFusion\\CustomTags\\Plain", plan.of("answer")[0]["question"])
            self.assertEqual(self.options_done(plan), [(1, "failed")])
        with self.subTest("its parent does not exist"):
            run = self.install(package, "Dir1=C:\\Missing")
            self.assertRefusedByItsPlan(run, before)
            plan = self.plan(package, "Dir1=C:\\Missing")
            self.assertEqual(plan.of("answer")[0]["answer"], "yes")
            self.assertTrue(any("Add Directory Failed" in e["text"] for e in plan.of("message")))
            self.assertEqual(self.options_done(plan), [(1, "failed")])
        with self.subTest("its parent may not be written"):  # last: the machine stays unprivileged
            self.machine.deny_writes("C:\\CFusion\\CustomTags")
            run = self.install(package)
            self.assertFailedWithoutChange(run, before)
            if type(self.machine).__name__ == "NativeMachine":
                run = self.plan(package)
            self.assertExit(run, INSTALL_FAILURE)
            self.assertEqual(run.of("answer")[0]["answer"], "yes")
            self.assertEqual([e["text"] for e in run.of("message")], [
                "Add Directory Failed!\nYou Cannot create sub directories off parent directories "
                "which do not exist.", "Setup has been aborted\nPlease Change your settings."])
            self.assertEqual(run.of("copy-failed"), [])  # no copy was tried
            self.assertEqual(self.options_done(run), [(1, "failed")])
            self.assertUnchanged(before)

    def test_a_lock_that_cannot_be_made_refuses_the_run(self):
        self.require_native("a store folder whose modes the test sets")
        machine = self.new_machine()
        package = self.package(SAMPLE, machine)
        log = machine.host_file("refused.jsonl")
        first = self.install(package, "AcceptLicense=yes", machine=machine)
        self.assertExit(first, REBOOT_REQUIRED)
        first_log = first.args[first.args.index("--log") + 1]
        # The store's folder may not be written and no run has left the lock's file in it.
        lock = machine.store + ".Global_TarnwickCliInstall.lock"
        if os.path.exists(lock):
            os.unlink(lock)
        machine._deny(machine.store_dir, 0o555)
        before = State(machine)
        for args in (["install", "--package", package, "--set", "AcceptLicense=yes", "--log", log],
                     ["undo", "--log", first_log]):
            with self.subTest(args[0]):
                done = machine.run(*args)
                self.assertEqual(done.status, machine.exit_status(INSTALL_FAILURE), done.stderr)
                self.assertIn("cannot take the lock", done.stderr)
                self.assertUnchanged(before, machine)
                self.assertFalse(os.path.exists(log))

    def test_second_install_while_one_runs_is_1618(self):
        package = self.package(PLAIN)
        sample = self.package(SAMPLE)
        with self.subTest("an install waiting for the service"):
            with self.machine.hold_service():
                first = self.machine.start("install", "--package", sample, "--set",
                                           "AcceptLicense=yes", "--set", "RestartServer=yes",
                                           log=True)
                deadline = time.monotonic() + 60
                while not self.machine.service_log() and time.monotonic() < deadline:
                    time.sleep(0.02)
                self.assertEqual(self.machine.service_log(), [STOP])
                during = State(self.machine)
                second = self.install(package)
                self.assertExit(second, ALREADY_RUNNING)
                self.assertUnchanged(during)
                # a plan changes nothing and takes no lock
                self.assertExit(self.plan(package), SUCCESS)
            self.assertExit(self.machine.wait(first), SUCCESS)
        with self.subTest("the lock held"):
            before = State(self.machine)
            with self.machine.hold_install_lock():
                run = self.install(package)
                self.assertExit(run, ALREADY_RUNNING)
                self.assertUnchanged(before)
            # and free again once released
            self.assertExit(self.install(package), SUCCESS)

    def test_package_without_install_conf_is_1619(self):
        empty = self.machine.add_package("empty", files={"readme.txt": b"no configuration\r\n"})
        missing = os.path.join(os.path.dirname(empty), "not-there")
        before = State(self.machine)
        for package in (empty, missing):
            for command in ("install", "plan", "answers"):
                with self.subTest(package=package, command=command):
                    run = self.run_cli(command, package, log=False)
                    self.assertExit(run, BAD_PACKAGE)
                    self.assertUnchanged(before)

    def test_bad_answers_are_1639_with_the_line(self):
        package = self.package(PLAIN)  # two options
        cases = [
            ("[Tarnwick]\nColour=blue\n", 2, "Colour"),
            ("; ok so far\n[Tarnwick]\nDir1=C:\\Tags\n\nCreateFolders=maybe\n", 5, "maybe"),
            ("[Tarnwick]\nOptions=1,3\n", 2, "3"),
            ("[Tarnwick]\nOptions=0\n", 2, "0"),
            ("[Tarnwick]\nRestartServer=no\nDir1=C:\\A\nrestartserver=yes\n", 4, "RestartServer"),
            ("Dir1=C:\\A\n", 1, "Dir1"),
            ("[Tarnwick]\nAcceptLicense\n", 2, ""),
            ("[Tarnwick]\nOptions=2,1,2\n", 2, "2"),
            ("[Tarnwick]\n[Other]\nDir2=C:\\A\n", 3, "Dir2"),
            ("\ufeff[Tarnwick]\nDir1=C:\\\u0100\n".encode("utf-8"), 2, "code page"),
            ("[Tarnwick]\nDir1=C:\\" + "a" * 300 + "\n", 2, "Dir1 is 303 characters"),
            ("[Tarnwick]\nDir2=C:\\" + "b" * 100000 + "\n", 2, "Dir2 is 100003 characters"),
            ("[Tarnwick]\nDir1=C:\\A\n".encode("utf-16"), 1, "UTF-16"),
        ]
        before = State(self.machine)
        for text, line, word in cases:
            with self.subTest(text=text):
                answers = self.machine.host_file("answers.ini", text)
                for command in ("install", "plan"):
                    run = self.run_cli(command, package, answers_file=answers)
                    self.assertExit(run, INVALID_COMMAND_LINE)
                    self.assertIn("%s:%d: " % (self.machine.named(answers), line), run.stderr)
                    self.assertIn(word, run.stderr)
                    self.assertUnchanged(before)
        sets = [(["Options=2", "Options=1"], "--set:2"), (["Verbose=yes"], "--set:1"),
                (["Dir1=C:\\A", "CreateFolders=sometimes"], "--set:2"), (["Dir1"], "--set:1")]
        for answers, where in sets:
            with self.subTest(sets=answers):
                run = self.install(package, *answers)
                self.assertExit(run, INVALID_COMMAND_LINE)
                self.assertIn(where + ": ", run.stderr)
                self.assertUnchanged(before)
        for extra in (["--bogus"], ["--json"], ["--answers", self.machine.host_file("absent.ini")],
                      ["--log", self.machine.host_file("no-such-folder/log.jsonl")]):
            with self.subTest(arguments=extra):
                run = self.run_cli("install", package, extra=extra, log=False)
                self.assertExit(run, INVALID_COMMAND_LINE)
                self.assertUnchanged(before)

    def test_at_most_twenty_answer_mistakes_are_shown(self):
        package = self.package(PLAIN)
        text = "[Tarnwick]\n" + "".join("Colour%d=red\n" % i for i in range(30))
        answers = self.machine.host_file("many.ini", text)
        run = self.run_cli("install", package, answers_file=answers)
        self.assertExit(run, INVALID_COMMAND_LINE)
        lines = run.stderr.splitlines()
        self.assertEqual(len([l for l in lines if "unknown key" in l]), 20)
        self.assertIn("and 10 more", run.stderr)

    def test_bad_command_lines_are_1639_naming_the_option(self):
        log = self.machine.host_file("some.jsonl", b'{"event":"start"}\n')
        before = State(self.machine)
        for args, named in ((["undo", "--log"], "--log"), (["plan", "--package"], "--package"),
                            (["undo", "--log", log, "--log", log], "--log"),
                            (["plan", "--json=yes"], "--json"), (["plan", "--log", log], "--log")):
            with self.subTest(args=args):
                run = self.machine.run(*args)
                self.assertEqual(run.status, self.machine.exit_status(INVALID_COMMAND_LINE),
                                 run.describe())
                self.assertIn("tarnwick-cli: ", run.stderr)
                self.assertIn(named, run.stderr.splitlines()[0])
                self.assertUnchanged(before)

    def test_a_log_key_it_cannot_keep_secret_refuses_install_and_undo_before_any_change(self):
        package = self.package(PLAIN)
        first = self.install(package)
        self.assertExit(first, SUCCESS)
        self.machine.spoil_log_key()
        before = State(self.machine)
        log = first.args[first.args.index("--log") + 1]
        refused_log = self.machine.host_file("refused.jsonl")
        for args in (["install", "--package", package, "--log", refused_log],
                     ["undo", "--log", log], ["undo", "--log", log, "--plan"]):
            with self.subTest(command=args[0], plan="--plan" in args):
                run = self.machine.run(*args)
                self.assertEqual(run.status, self.machine.exit_status(INSTALL_FAILURE), run.describe())
                self.assertIn("log key", run.stderr)
                self.assertEqual(run.stdout, "")
                self.assertUnchanged(before)
        self.assertFalse(os.path.exists(refused_log))
        # A plan of an install records no change and needs no key.
        self.assertExit(self.plan(package), SUCCESS)

    def test_package_in_a_300_character_folder_installs(self):
        # Names below the machine's package folder, one separator each: "p" shows how long the
        # path up to them is.
        left = 300 - (len(self.package(PLAIN, name="p")) - 1)
        parts = []
        while left > 41 + 20:
            parts.append("d" * 40)
            left -= 41
        parts.append("x" * left)
        package = self.package(PLAIN, name="/".join(parts))
        self.assertEqual(len(package), 300)
        before = State(self.machine)
        run = self.install(package)
        self.assertExit(run, SUCCESS)
        self.assertTrueLog(before, run, package)
        self.assertEqual(len(run.of("file-copied")), 2)


class AnswerTests(CliCase):
    """What the answers choose."""

    def test_set_overrides_the_answers_file(self):
        package = self.package(PLAIN)
        self.machine.make_folder("C:\\From\\Set")
        answers = self.machine.host_file("answers.ini", "\n".join([
            "; written by hand", "[tarnwick]", "  dir1 = C:\\From\\File  ", "# a note",
            "CreateFolders=yes", "Options=1", ""]))
        before = State(self.machine)
        run = self.install(package, "Dir1=C:\\From\\Set", answers_file=answers)
        self.assertExit(run, SUCCESS)
        self.assertTrueLog(before, run, package)
        used = run.events[0]["answers"]
        self.assertEqual(used["Dir1"], {"value": "C:\\From\\Set", "source": "--set"})
        self.assertEqual(used["Options"], {"value": "1", "source": "file"})
        self.assertEqual(used["CreateFolders"], {"value": "yes", "source": "file"})
        self.assertEqual(used["RestartServer"]["source"], "default")
        self.assertEqual(sorted(set(self.machine.files()) - set(before.files)),
                         ["C:\\From\\Set\\Plain\\docs\\usage.txt",
                          "C:\\From\\Set\\Plain\\lines.cfm"])
        self.assertEqual(self.options_done(run), [(1, "done")])

    def test_options_choose_exactly_the_listed_options(self):
        lines = ['<INSTALL_TITLE VALUE="Options Pack">', '<DIR1 VISIBLE="true">',
                 '<DIR1 CAPTION="Tags">', '<DIR1 VALUE="C:\\CFusion\\CustomTags">']
        lines += option(1, "Copy", "Copy", SOURCE="files", DEST="%DIR1%\\Opt", ENABLED="true")
        lines += option(2, "Unticked tag", "C++CFX", TAGNAME="CFX_Unticked", CLASS="u.dll",
                        DESCRIPTION="unticked", ENABLED="false")
        lines += option(3, "Hidden tag", "C++CFX", TAGNAME="CFX_Hidden", CLASS="h.dll",
                        DESCRIPTION="hidden", VISIBLE="false", ENABLED="true")
        lines += option(4, "Java tag", "JavaCFX", TAGNAME="CFX_Java", CLASS="x.Y",
                        DESCRIPTION="java", ENABLED="true")
        ticked = {"CFX_Unticked": 2, "CFX_Hidden": 3, "CFX_Java": 4}
        for answer, chosen in ((None, [1, 3, 4]), ("Options=4, 2", [2, 4]), ("Options=", []),
                               ("Options=1", [1])):
            with self.subTest(answer=answer):
                machine = self.new_machine()
                package = machine.add_package("options", files={
                    "install.conf": conf(*lines), "files/a.cfm": b"a"})
                before = State(machine)
                run = self.install(package, *([answer] if answer else []), machine=machine)
                self.assertExit(run, SUCCESS)
                self.assertTrueLog(before, run, package)
                self.assertEqual([e["number"] for e in run.of("option")], chosen)
                registry = machine.registry()
                for tag, number in ticked.items():
                    self.assertEqual(registry.has_key(TAGS + "\\" + tag), number in chosen, tag)
                self.assertEqual("C:\\CFusion\\CustomTags\\Opt\\a.cfm" in machine.files(),
                                 1 in chosen)

    def test_dir1_moves_the_files(self):
        package = self.package(SAMPLE)
        self.machine.make_folder("C:\\Other Tags")
        before = State(self.machine)
        run = self.install(package, "AcceptLicense=yes", "Dir1=C:\\Other Tags", "Options=1,4")
        self.assertExit(run, REBOOT_REQUIRED)
        self.assertTrueLog(before, run, package)
        copied = sorted(set(self.machine.files()) - set(before.files))
        self.assertEqual(copied, ["C:\\Other Tags\\Sample\\README.txt",
                                  "C:\\Other Tags\\Sample\\cfx_sample.cfm",
                                  "C:\\Other Tags\\Sample\\cfx_sample.jar"])
        registry = self.machine.registry()
        # %DIR1% in the class path follows the answer; a literal path in install.conf does not
        self.assertEqual(registry.value(JVM, "JavaClassPath"),
                         SEED_CLASS_PATH + ";C:\\Other Tags\\Sample\\cfx_sample.jar")
        self.assertEqual(registry.value(TAGS + "\\CFX_SampleNative", "LibraryPath"),
                         "C:\\CFusion\\CustomTags\\Sample\\cfx_native.dll")
        self.assertEqual(registry.value(CF + "\\Server", "CustomTagsDir"), "C:\\CFusion\\CustomTags")

    def test_answers_saved_as_utf8_name_the_code_page_folder(self):
        package = self.package(SAMPLE)
        for name, text in (("plain.ini", "[Tarnwick]\nAcceptLicense=yes\nDir1=C:\\Donn\u00e9es\n"),
                           ("marked.ini", "\ufeff[Tarnwick]\nAcceptLicense=yes\nDir1=C:\\Donn\u00e9es\n")):
            with self.subTest(name):
                machine = self.new_machine()
                package = self.package(SAMPLE, machine)
                machine.make_folder("C:\\Donn\u00e9es")
                answers = machine.host_file(name, text.encode("utf-8"))
                run = self.run_cli("install", package, "Options=1", machine=machine, answers_file=answers)
                self.assertExit(run, REBOOT_REQUIRED)
                self.assertIn("C:\\Donn\u00e9es\\Sample\\cfx_sample.cfm", machine.files())
                self.assertNotIn("\u00c3", "".join(machine.files()))

    def jvm_run(self, seed_jvm, *answers):
        machine = self.new_machine()
        if seed_jvm is not None:
            with open(os.path.join(EXAMPLES, "server.reg")) as f:
                seed = f.read()
            machine.seed_registry(seed.replace("[%s]\n" % JVM, "[%s]\n\"JVMPath\"=%s\n"
                                               % (JVM, reg_string(seed_jvm))))
            self.assertEqual(machine.registry().value(JVM, "JVMPath"), seed_jvm)
        package = self.package(SAMPLE, machine)
        before = State(machine)
        run = self.install(package, "AcceptLicense=yes", "Options=3", *answers, machine=machine)
        self.assertTrueLog(before, run, package)
        warnings = [e["text"] for e in run.of("message") if e.get("warning")]
        return machine.registry().value(JVM, "JVMPath"), warnings, run

    def test_jvm(self):
        configured = "D:\\jre\\bin\\server\\jvm.dll"
        with self.subTest("keep, one configured"):
            stored, warnings, run = self.jvm_run(configured, "Jvm=keep")
            self.assertEqual((stored, warnings), (configured, []))
            self.assertTrue(any("Skip" in e["question"] and e["answer"] == "yes"
                                for e in run.of("answer")))
        with self.subTest("absent, one configured: kept"):
            stored, warnings, _ = self.jvm_run(configured)
            self.assertEqual((stored, warnings), (configured, []))
        with self.subTest("keep, none configured"):
            stored, warnings, _ = self.jvm_run(None, "Jvm=KEEP")
            self.assertIsNone(stored)
            self.assertEqual(len(warnings), 1, warnings)
        with self.subTest("absent, none configured: the first runtime"):
            stored, warnings, run = self.jvm_run(None)
            self.assertIn(stored, RUNTIMES)
            self.assertEqual(run.events[0]["answers"]["Jvm"], {"value": stored, "source": "default"})
            self.assertEqual(warnings, [])
        with self.subTest("a path replaces the configured one"):
            path = "E:\\Java Runtime\\bin\\client\\jvm.dll"
            stored, warnings, run = self.jvm_run(configured, "Jvm=" + path)
            self.assertEqual((stored, warnings), (path, []))
            self.assertEqual([(e["old"], e["new"]) for e in run.of("value-written")
                              if e["name"] == "JVMPath"], [(configured, path)])
        with self.subTest("a path over 255 characters is cut, with a warning"):
            path = "C:\\" + "\\".join(["j" * 30] * 9) + "\\jvm.dll"
            self.assertGreater(len(path), 255)
            stored, warnings, _ = self.jvm_run(None, "Jvm=" + path)
            self.assertEqual(stored, path[:255])
            self.assertEqual(len(warnings), 1, warnings)
            self.assertIn("255", warnings[0])
        with self.subTest("a package that is not Java ignores it, with a warning"):
            machine = self.new_machine()
            package = self.package(PLAIN, machine)
            run = self.install(package, "Jvm=C:\\jvm.dll", machine=machine)
            self.assertExit(run, SUCCESS)
            self.assertIsNone(machine.registry().value(JVM, "JVMPath"))
            self.assertEqual(len([e for e in run.of("message") if e.get("warning")]), 1)

    def test_answers_output_gives_the_same_plan(self):
        hidden = ['<INSTALL_TITLE VALUE="Hidden Pack">', '<DIR1 VISIBLE="true">',
                  '<DIR1 CAPTION="Tags">', '<DIR1 VALUE="%s\\SOFTWARE\\Allaire\\ColdFusion\\'
                  'CurrentVersion\\Server\\CustomTagsDir">' % "HKEY_LOCAL_MACHINE",
                  '<DIR2 VISIBLE="false">', '<DIR2 VALUE="C:\\Hidden">',
                  '<DIR3 VISIBLE="true">', '<DIR3 CAPTION="Web">', '<DIR3 VALUE=" C:\\Web Root ">']
        hidden += option(1, "Copy", "Copy", SOURCE="files", DEST="%DIR3%\\x", ENABLED="false")
        hidden += option(2, "Copy too", "Copy", SOURCE="files", DEST="%DIR1%\\y")
        hidden += option(3, "Hidden tag", "C++CFX", TAGNAME="CFX_H", CLASS="%DIR2%\\h.dll",
                         DESCRIPTION="h", VISIBLE="false")
        packages = [(SAMPLE, None, ["AcceptLicense=yes"]), (PLAIN, None, []),
                    (None, {"install.conf": conf(*hidden), "files/a.txt": b"a"}, [])]
        for number, (source, files, sets) in enumerate(packages):
            with self.subTest(package=source or "hidden"):
                if source:
                    package = self.package(source, name="p%d" % number)
                else:
                    package = self.machine.add_package("p%d" % number, files=files)
                printed = self.run_cli("answers", package, log=False)
                self.assertExit(printed, SUCCESS)
                self.assertIn("[Tarnwick]", printed.stdout)
                answers = self.machine.host_file("answers.ini", printed.stdout)
                with_file = self.plan(package, *sets, answers_file=answers)
                without = self.plan(package, *sets)
                self.assertEqual(with_file.status, without.status, with_file.describe())
                for run in (with_file, without):  # where the answers came from aside
                    for entry in run.events[0]["answers"].values():
                        entry.pop("source")
                self.assertEqual(without_stamps(with_file.events), without_stamps(without.events))
                self.assertTrue(with_file.of("option") or not without.of("option"))


def comparable(events, outcomes=True):
    """A run's events without what only doing the changes can tell: the time, the result of each
    registry change (the plan's is whether the key may be opened for writing, the install's the
    write's own), the digest of a copied file (a plan copies nothing), a command's exit code or
    error (a plan runs nothing), and the command the run was
    started as and where its package is, and the intents an install's record writes before each
    change. With outcomes, each option's result and the end (exit code and counts) stay: where the
    plan sees all the install will meet, it predicts them."""
    out = []
    for e in without_stamps(events):
        if e["event"] == "intent":
            continue
        if e["event"] in ("key-created", "value-written"):
            e.pop("result")
        elif e["event"] == "file-copied":
            e.pop("sha256", None)
        elif e["event"] == "command":
            e.pop("exit")
            e.pop("error", None)
        elif e["event"] == "start":
            e.pop("command")
            e.pop("package")  # each twin has the package in a folder of its own
        elif e["event"] == "option" and not outcomes:
            e.pop("result")
        elif e["event"] == "end" and not outcomes:
            continue
        out.append(e)
    return out


class PlanTests(CliCase):
    """plan --json against install on twin machines."""

    def twins(self, source, prepare=None, files=None):
        machines = []
        packages = []
        for _ in range(2):
            machine = self.new_machine()
            if source:
                package = self.package(source, machine, name="pkg")
            else:
                package = machine.add_package("pkg", files=files)
            if prepare:
                prepare(machine, package)
            machines.append(machine)
            packages.append(package)
        return machines, packages

    def check_twins(self, source, *answers, prepare=None, files=None, code=SUCCESS):
        (planned, installed), (plan_package, install_package) = self.twins(source, prepare, files)
        self.assertEqual(State(planned).store, State(installed).store)
        before = State(planned)
        plan = self.plan(plan_package, *answers, machine=planned)
        self.assertUnchanged(before, planned)
        install = self.install(install_package, *answers, machine=installed)
        self.assertExit(plan, code)
        if code == INSTALL_FAILURE:
            self.assertRefusedByItsPlan(install, before)
            return plan, install
        self.assertExit(install, code)
        self.assertTrueLog(before, install, install_package)
        self.assertEqual(plan.events[0]["package"], plan_package)
        self.assertEqual(install.events[0]["package"], install_package)
        self.assertEqual(comparable(plan.events), comparable(install.events))
        for e in plan.of("command"):
            self.assertIsNone(e["exit"])
        return plan, install

    def test_fresh_machine(self):
        plan, _ = self.check_twins(SAMPLE, "AcceptLicense=yes", "RestartServer=yes")
        self.assertEqual(plan.events[0]["command"], "plan")
        self.assertEqual(len(plan.of("command")), 2)
        self.check_twins(PLAIN)

    def test_second_install_replaces(self):
        def installed(machine, package):
            self.assertExit(self.install(package, "AcceptLicense=yes", machine=machine),
                            REBOOT_REQUIRED)

        plan, _ = self.check_twins(SAMPLE, "AcceptLicense=yes", "RestartServer=yes",
                                   prepare=installed)
        self.assertTrue(all(e["replaced"] for e in plan.of("file-copied")))
        self.assertEqual(plan.of("folder-created"), [])
        self.assertEqual(plan.of("key-created"), [])
        self.assertTrue(all(e["old"] is not None for e in plan.of("value-written")))

    def test_what_one_option_makes_the_next_finds(self):
        plan, _ = self.check_twins(None, files=nested_package(),
                                   prepare=lambda machine, _: machine.make_folder("C:\\New"))
        self.assertEqual([e["path"] for e in plan.of("folder-created")],
                         ["C:\\New\\Deep", "C:\\New\\Deep\\a", "C:\\New\\Deep\\a\\x"])
        self.assertEqual(sorted((e["to"], e["replaced"]) for e in plan.of("file-copied")),
                         [("C:\\New\\Deep\\a\\x\\one.txt", False),
                          ("C:\\New\\Deep\\a\\x\\one.txt", True),
                          ("C:\\New\\Deep\\two.txt", False)])
        self.assertEqual([e["key"] for e in plan.of("key-created")], [TAGS + "\\CFX_N"])
        self.assertEqual([(e["old"], e["new"]) for e in plan.of("value-written")
                          if e["name"] == "Description"], [(None, "n"), ("n", "again")])

    def test_a_folder_made_at_a_drive_root(self):
        # A folder listing never names a drive's root, yet the root is there to make folders in.
        lines = ['<INSTALL_TITLE VALUE="At the root">', '<DIR1 VISIBLE="true">',
                 '<DIR1 CAPTION="Tags">', '<DIR1 VALUE="C:\\Fresh">']
        lines += option(1, "Copy", "Copy", SOURCE="a", DEST="%DIR1%")
        plan, _ = self.check_twins(None, files={"install.conf": conf(*lines), "a/one.txt": b"1"})
        self.assertEqual([e["path"] for e in plan.of("folder-created")], ["C:\\Fresh"])

    def test_failures_it_can_know(self):
        with self.subTest("licence"):
            self.check_twins(SAMPLE, code=USER_EXIT)
        with self.subTest("folder declined"):
            self.check_twins(PLAIN, "CreateFolders=no", code=INSTALL_FAILURE)
        with self.subTest("restart declined"):
            self.check_twins(SAMPLE, "AcceptLicense=yes", code=REBOOT_REQUIRED)

    def test_a_store_that_refuses_each_write_as_it_is_made(self):
        # The same changes, each refused when made, where no plan can tell in advance; a store
        # the plan sees refused is the next test.
        (planned, installed), (plan_package, install_package) = self.twins(SAMPLE)
        answers = ("AcceptLicense=yes", "RestartServer=yes")
        before = State(planned)
        self.store_refusing_writes_as_made(planned)
        self.store_refusing_writes_as_made(installed)
        plan = self.plan(plan_package, *answers, machine=planned)
        self.assertUnchanged(before, planned)
        self.assertExit(plan, SUCCESS)
        install = self.install(install_package, *answers, machine=installed)
        self.assertExit(install, INSTALL_FAILURE)
        self.assertEqual(comparable(plan.events, outcomes=False),
                         comparable(install.events, outcomes=False))
        self.assertEqual([e for e in install.of("value-written") if e["result"] == 0], [])

    # Windows refuses the open for writing to a non-administrator, and so does the POSIX store
    # that the user may not write: the plan sees the refusal before anything changes.
    def test_plan_knows_a_store_that_may_not_be_written(self):
        self.check_twins(SAMPLE, "AcceptLicense=yes", "RestartServer=yes", code=INSTALL_FAILURE,
                         prepare=lambda machine, _: machine.deny_store_writes())

    def test_plan_meets_what_stands_in_the_way(self):
        plain = "C:\\CFusion\\CustomTags\\Plain"
        for name, prepare in (
                ("a file where a folder goes",
                 lambda machine, _: machine.write_file(plain + "\\docs", b"a file")),
                ("a folder where a file goes",
                 lambda machine, _: machine.make_folder(plain + "\\lines.cfm")),
                ("a folder that may not be written",
                 lambda machine, _: (self.require_native(
                     "Wine checks no rights when a folder is opened, so its plan cannot"),
                     machine.make_folder(plain), machine.deny_writes(plain)))):
            with self.subTest(name):
                plan, install = self.check_twins(PLAIN, prepare=prepare, code=INSTALL_FAILURE)
                self.assertTrue(plan.of("copy-failed"), plan.describe())

    def test_plans_make_no_file_beside_the_store(self):
        # A plan only reads, and a read makes nothing: neither the store's lock file nor the lock
        # that keeps runs apart.
        package = self.package(PLAIN)
        before = self.machine.store_listing()
        self.assertExit(self.plan(package), SUCCESS)
        self.assertEqual(self.machine.store_listing(), before)
        run = self.install(package)
        self.assertExit(run, SUCCESS)
        for name in self.machine.store_listing():
            if name.endswith(".lock"):  # as on a machine started afresh
                os.unlink(os.path.join(self.machine.store_dir, name))
        before = self.machine.store_listing()
        log = run.args[run.args.index("--log") + 1]
        for extra in ([], ["--json"]):
            planned = self.machine.run("undo", "--log", log, "--plan", *extra)
            self.assertEqual(planned.status, self.machine.exit_status(SUCCESS), planned.describe())
            self.assertEqual(self.machine.store_listing(), before)

    def test_checking_a_log_on_a_machine_without_a_key_makes_none(self):
        # Only a key kept already can have sealed a log: on a machine that never ran an install,
        # undo (its plan too) cannot verify one, and looking must not make a key.
        self.require_native("a machine of its own log key (Wine's prefix shares one)")
        other = self.new_machine()
        theirs = self.install(self.package(PLAIN, machine=other), machine=other)
        self.assertExit(theirs, SUCCESS)
        with open(theirs.args[theirs.args.index("--log") + 1], "rb") as f:
            log = self.machine.host_file("theirs.jsonl", f.read())
        package = self.package(PLAIN)
        before = State(self.machine)
        listing = self.machine.store_listing()
        for extra in (["--plan"], ["--plan", "--json"], [], ["--force"]):
            with self.subTest(extra=extra):
                run = self.machine.run("undo", "--log", log, *extra)
                self.assertEqual(run.status, self.machine.exit_status(INVALID_COMMAND_LINE), run.describe())
                self.assertIn("%s: cannot be verified: this machine has no log key" % self.machine.named(log),
                              run.stderr)
                self.assertEqual(run.stdout, "")
                self.assertUnchanged(before)
                self.assertEqual(self.machine.store_listing(), listing)
        # Nor does a plan of the install, or status.
        self.assertExit(self.plan(package), SUCCESS)
        self.run_cli("status", package)
        self.assertUnchanged(before)
        self.assertEqual(self.machine.store_listing(), listing)

    def test_plain_text_plan_changes_nothing(self):
        package = self.package(SAMPLE)
        before = State(self.machine)
        run = self.run_cli("plan", package, "AcceptLicense=yes", "RestartServer=yes", log=False)
        self.assertExit(run, SUCCESS)
        self.assertUnchanged(before)
        self.assertIn("C:\\Inetpub\\wwwroot\\sample\\tags\\hello.cfm", run.stdout)
        self.assertIn(STOP, run.stdout)


class LogTests(CliCase):
    """The log's lines as JSON. Every run of every test parses its log line by line (machine.py's
    parse_log); these are the texts that are hard to write."""

    def test_texts_from_the_code_page_are_utf8(self):
        # 0x81 is one of the five bytes Windows-1252 leaves undefined: a C1 control character
        lines = [b'<INSTALL_TITLE VALUE="Caf\xe9 \x80 Tags \\ "quoted" \x01\x7f\x81">',
                 '<DIR1 VISIBLE="true">', '<DIR1 CAPTION="R\xe9pertoire">',
                 '<DIR1 VALUE="C:\\Donn\xe9es\\Caf\xe9">']
        lines += option(1, "Copie \xab tab\there \xbb", "Copy", SOURCE="fichiers",
                        DEST="%DIR1%\\s\xe9")
        lines += option(2, "Balise", "C++CFX", TAGNAME="CFX_Cr\xe8me", CLASS="%DIR1%\\c.dll",
                        DESCRIPTION="Cr\xe8me br\xfbl\xe9e \u2122")
        package = self.machine.add_package("Paquet \xe9t\xe9", files={
            "install.conf": conf(*lines), "fichiers/r\xe9sum\xe9.cfm": b"\xe9t\xe9"})
        self.machine.make_folder("C:\\Donn\xe9es\\Caf\xe9")
        before = State(self.machine)
        run = self.install(package)
        self.assertExit(run, SUCCESS)
        self.assertTrueLog(before, run, package)
        start = run.events[0]
        self.assertEqual(start["title"], 'Caf\xe9 \u20ac Tags \\ "quoted" \x01\x7f\x81')
        self.assertEqual(start["package"], package)
        self.assertEqual([e["to"] for e in run.of("file-copied")],
                         ["C:\\Donn\xe9es\\Caf\xe9\\s\xe9\\r\xe9sum\xe9.cfm"])
        self.assertEqual(run.of("option")[0]["caption"], "Copie \xab tab\there \xbb")
        self.assertEqual(self.machine.registry().value(TAGS + "\\CFX_Cr\xe8me", "Description"),
                         "Cr\xe8me br\xfbl\xe9e \u2122")

    def test_log_to_standard_output_and_replaced(self):
        package = self.package(PLAIN)
        run = self.run_cli("install", package, log=False, extra=["--log", "-"])
        self.assertExit(run, SUCCESS)
        events = parse_log(run.stdout)
        self.assertEqual(events[-1]["event"], "end")
        self.assertEqual(events[-1]["exit"], 0)
        path = self.machine.host_file("old.jsonl", "not json\n" * 1000)
        again = self.machine.run("install", "--package", package, "--log", path)
        self.assertExit(again, SUCCESS)
        with open(path, "rb") as f:
            events = parse_log(f.read().decode("utf-8"))
        self.assertEqual([e["event"] for e in events][0], "start")
        self.assertTrue(all(e["replaced"] for e in events if e["event"] == "file-copied"))

    def test_a_log_is_never_written_over_the_run_s_own_input(self):
        package = self.package(SAMPLE)
        run = self.install(package, "AcceptLicense=yes")
        log = run.args[run.args.index("--log") + 1]
        answers = self.machine.host_file("answers.ini", "[Tarnwick]\nAcceptLicense=yes\n")
        cases = [["undo", "--log", log, "--log-out", log],
                 ["install", "--package", package, "--answers", answers, "--log", answers]]
        if type(self.machine).__name__ == "NativeMachine":  # the package's files by host path
            cases.append(["install", "--package", package, "--set", "AcceptLicense=yes",
                          "--log", os.path.join(package, "install.conf")])
        for args in cases:
            with self.subTest(args[0] + " " + args[-2]):
                with open(args[-1], "rb") as f:
                    kept = f.read()
                done = self.machine.run(*args)
                self.assertEqual(done.status, self.machine.exit_status(INVALID_COMMAND_LINE))
                with open(args[-1], "rb") as f:
                    self.assertEqual(f.read(), kept)

    def test_output_lost_to_a_full_disk_is_a_failure(self):
        self.require_native("standard output on /dev/full")
        package = self.package(SAMPLE)
        for args in (["answers", "--package", package],
                     ["plan", "--package", package, "--set", "AcceptLicense=yes"],
                     # a package with no option: one warning to print
                     ["check", "--json", "--package",
                      self.machine.add_package("empty", files={"install.conf": b""})]):
            with self.subTest(args[0]):
                with open("/dev/full", "wb") as full:
                    done = subprocess.run([self.machine.cli] + args, stdout=full,
                                          stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                                          env=self.machine._environment())
                self.assertNotIn(done.returncode, (0, 3010 % 256), done.stderr)
                self.assertIn(b"standard output could not be written", done.stderr)

    def test_records_of_changes_are_sealed_and_plans_not(self):
        package = self.package(PLAIN)
        to_file = self.install(package)
        log = to_file.args[to_file.args.index("--log") + 1]
        to_stdout = self.run_cli("install", package, log=False, extra=["--log", "-"])
        plans = {"plan": self.plan(package).stdout.encode("utf-8"),
                 "undo --plan": self.machine.run("undo", "--log", log, "--plan", "--json").stdout.encode("utf-8")}
        undo_out = self.machine.host_file("undo.jsonl")
        undone = self.machine.run("undo", "--log", log, "--log-out", undo_out)
        with open(undo_out, "rb") as f:
            undo_text = f.read()
        # Standard output is a text stream on Windows: its lines end CR LF, which the codes leave out.
        sealed = {"install": to_file.log_text.encode("utf-8"),
                  "install --log -": to_stdout.stdout.encode("utf-8").replace(b"\r\n", b"\n"),
                  "undo": undo_text}
        self.assertExit(undone, SUCCESS)
        for name, text in sealed.items():
            with self.subTest(sealed=name):
                lines = text.split(b"\n")[:-1]
                self.assertGreater(len(lines), 2)
                self.assertTrue(all(re.search(rb',"mac":"[0-9a-f]{64}"\}$', line) for line in lines), text)
                self.assertTrue(all("mac" in json.loads(line) for line in lines))
        for name, text in plans.items():
            with self.subTest(plan=name):
                self.assertGreater(text.count(b"\n"), 2)
                self.assertNotIn(b'"mac"', text)
        for name, text in sealed.items():
            with self.subTest(key=name):  # the chain under this machine's key, line after line
                self.assertEqual(self.machine.seal(text), text)

    def test_no_change_after_the_log_stops(self):
        # The log's file may grow to 64 KiB and no further (a full disk, as the file size limit
        # gives it): the install stops at the first line it cannot write.
        self.require_native("a program that takes a file size limit")
        import resource
        import signal
        files = {"install.conf": conf('<INSTALL_TITLE VALUE="Many">', '<DIR1 VISIBLE="true">',
                                      '<DIR1 CAPTION="T">', '<DIR1 VALUE="C:\\Big">',
                                      *option(1, "Copy", "Copy", SOURCE="files", DEST="%DIR1%"))}
        for i in range(2000):
            files["files/f%04d.txt" % i] = b"%d" % i
        package = self.machine.add_package("many", files=files)
        log = self.machine.host_file("small.jsonl")

        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (64 << 10, 64 << 10))
        done = subprocess.run([self.machine.cli, "install", "--package", package, "--log", log],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                              env=self.machine._environment(), preexec_fn=limited)
        self.assertEqual(done.returncode, INSTALL_FAILURE % 256, done.stderr[-2000:])
        self.assertIn(b"the log could not be written completely", done.stderr)
        with open(log, "rb") as f:
            text = f.read().decode("utf-8")
        # The line being written when the file was full is cut short.
        logged = [e for e in parse_log(text[:text.rfind("\n") + 1]) if e["event"] == "file-copied"]
        copied = [p for p in self.machine.files() if p.upper().startswith("C:\\BIG\\")]
        self.assertGreater(len(logged), 10)
        self.assertLess(len(copied), 2000)
        # The change whose line failed is made; none after it.
        self.assertLessEqual(len(copied), len(logged) + 1)

    def test_output_that_cannot_be_written_is_never_0(self):
        # A plan hands its lines over in large writes, the last one at the end: that one's failure
        # must still count, as every line's does for an install.
        if self.machine.__class__.__name__ != "NativeMachine" or not os.path.exists("/dev/full"):
            self.skipTest("needs the native program and /dev/full")
        package = self.package(PLAIN)
        installed = self.install(package)
        log = installed.args[installed.args.index("--log") + 1]
        # Each would exit with 0: the undos come first, while the install is there to take back.
        for args in (["undo", "--log", log, "--plan", "--json"],
                     ["undo", "--log", log, "--log-out", "-"],
                     ["plan", "--package", package, "--json"],
                     ["install", "--package", package, "--log", "-"]):
            with self.subTest(command=args[:4]), open("/dev/full", "wb") as full:
                done = subprocess.run(self.machine._command(args), env=self.machine._environment(),
                                      cwd=self.machine.scratch, stdin=subprocess.DEVNULL,
                                      stdout=full, stderr=subprocess.PIPE, timeout=120)
                self.assertEqual(done.returncode, self.machine.exit_status(INSTALL_FAILURE))
                self.assertIn(b"could not be written", done.stderr)


class KillTests(CliCase):
    """install killed at random points leaves a log that tells the truth."""

    KILLS = 30

    @staticmethod
    def many_files(rng):
        lines = ['<INSTALL_TITLE VALUE="Many Files">', '<IS_JAVA VALUE="true">',
                 '<CLASSPATH VALUE="%DIR1%\\many\\many.jar">', '<RESTARTCF VALUE="yes">',
                 '<DIR1 VISIBLE="true">', '<DIR1 CAPTION="Tags">',
                 '<DIR1 VALUE="C:\\CFusion\\CustomTags">', '<DIR2 VISIBLE="true">',
                 '<DIR2 CAPTION="Web">', '<DIR2 VALUE="C:\\Inetpub\\wwwroot">']
        lines += option(1, "Tree", "Copy", SOURCE="tree", DEST="%DIR1%\\many")
        lines += option(2, "Java", "JavaCFX", TAGNAME="CFX_Many", CLASS="many.Tag",
                        DESCRIPTION="many")
        lines += option(3, "Web", "Copy", SOURCE="web", DEST="%DIR2%\\many")
        lines += option(4, "Data", "ODBC", DESCRIPTION="Many Data", SOURCE="C:\\many.mdb")
        files = {"install.conf": conf(*lines)}
        for i in range(300):
            files["tree/d%02d/f%03d.txt" % (i % 12, i)] = rng.randbytes(rng.randrange(0, 40000))
        for i in range(60):
            files["web/p%02d.cfm" % i] = rng.randbytes(rng.randrange(0, 4000))
        return files

    def test_killed_install(self):
        rng = random.Random(20240611)
        answers = ["--set", "AcceptLicense=yes", "--set", "RestartServer=yes"]
        files = self.many_files(rng)
        package = self.machine.add_package("many", files=files)
        before = State(self.machine)
        complete = self.machine.run("install", "--package", package, *answers, log=True)
        self.assertExit(complete, SUCCESS)
        self.assertTrueLog(before, complete, package)
        whole = without_stamps(complete.events)
        self.assertGreater(len(whole), 400)
        lines_at = []
        for kill in range(self.KILLS):
            # Kill once the log has reached a random line, a moment later: points all along the
            # run, through the copies as well as the registry writes.
            target = rng.randrange(0, len(whole) + 1)
            delay = rng.random() * 0.005
            with self.subTest(kill=kill, target=target):
                victim = self.new_machine()
                victim_package = victim.add_package("many", files=files)
                start = State(victim)
                started = victim.start("install", "--package", victim_package, *answers, log=True)
                deadline = time.monotonic() + 60
                while time.monotonic() < deadline and not victim.finished(started):
                    if victim.log_lines(started) >= target:
                        break
                    time.sleep(0.0005)
                time.sleep(delay)
                text, tail = cut_tail(victim.kill(started) or "")
                events = parse_log(text)  # whole lines, each JSON
                if tail:  # the start of the next line of the complete run, nothing else
                    self.assertLess(len(events), len(complete.log_text.split("\n")) - 1)
                    expected = complete.log_text.split("\n")[len(events)]
                    self.assertTrue(events and same_line_start(tail, expected), (tail[:200], expected[:200]))
                lines_at.append(len(events))
                got = without_stamps(events)
                for e in got:  # each machine has the package in a folder of its own
                    if e["event"] == "start":
                        e["package"] = whole[0]["package"]
                self.assertEqual(got, whole[:len(got)])
                wrong, unlogged = check_against_log(start, victim, victim_package, events)
                self.assertEqual(wrong, [])
                self.assertLessEqual(len(unlogged), 1, unlogged)
                victim.close()
        # the kills fell all along the run, not only at its ends
        self.assertGreater(len({n * 5 // (len(whole) + 1) for n in lines_at}), 3, sorted(lines_at))


class UndoTests(CliCase):
    """undo takes back what an install log records, and nothing that changed since."""

    BACKUP = "C:\\TarnwickBackup"

    def undo(self, run, *extra, machine=None, log=None):
        machine = machine or run.machine
        args = ["undo", "--log", log or run.args[run.args.index("--log") + 1]]
        out = machine.host_file("undo.jsonl")
        undone = machine.run(*(args + ["--log-out", out] + list(extra)))
        with open(out, "rb") as f:
            undone.events = parse_log(f.read().decode("utf-8"))
        return undone

    def assertRestored(self, before, machine=None, leave=None):
        """The store and the drive hold what they held before, but for the folder leave."""
        after = State(machine or self.machine)
        outside = (lambda p: not fold(p).startswith(fold(leave))) if leave else (lambda p: True)
        # The store, once written, also holds a hive's standard keys (HKEY_CURRENT_USER\Software).
        def flat(registry):
            return {n: d for n, d in registry.flat().items()
                    if not (n[1] is None and n[0].count("\\") < 2)}
        self.assertEqual(flat(after.registry), flat(before.registry))
        self.assertEqual({p: d for p, d in after.files.items() if outside(p)}, before.files)
        self.assertEqual(sorted(p for p in after.folders if outside(p)), sorted(before.folders))

    def edit_registry(self, old, new):
        text = self.machine.registry_text().replace("\r\n", "\n")
        self.assertIn(old, text)
        self.machine.seed_registry(text.replace(old, new))

    def kept(self, undone):
        return sorted((e.get("path") or e.get("key"), e["reason"]) for e in undone.of("kept"))

    def test_install_then_undo_restores_the_machine(self):
        for source, answers in ((SAMPLE, ["AcceptLicense=yes", "RestartServer=yes"]), (PLAIN, [])):
            with self.subTest(package=os.path.basename(source)):
                machine = self.new_machine()
                package = self.package(source, machine=machine)
                before = State(machine)
                run = self.install(package, *answers, machine=machine)
                self.assertExit(run, SUCCESS)
                self.assertTrue(all(len(e["sha256"]) == 64 for e in run.of("file-copied")))
                undone = self.undo(run)
                self.assertExit(undone, SUCCESS)
                self.assertEqual(undone.of("kept"), [])
                self.assertEqual(undone.end["counts"]["kept"], 0)
                self.assertRestored(before, machine)
                # Once more: there is nothing left to take back, and nothing is touched.
                written = State(machine)
                again = self.undo(run)
                self.assertExit(again, SUCCESS)
                self.assertEqual(again.end["counts"]["undone"], 0)
                self.assertEqual(State(machine).store, written.store)
                # The store as the program writes it comes back byte for byte.
                self.assertExit(self.undo(self.install(package, *answers, machine=machine)), SUCCESS)
                self.assertEqual(State(machine).store, written.store)

    def test_what_changed_since_the_install_is_kept(self):
        package = self.package(PLAIN)
        run = self.install(package)
        self.assertExit(run, SUCCESS)
        lines = "C:\\CFusion\\CustomTags\\Plain\\lines.cfm"
        self.machine.write_file(lines, b"<!--- edited on the server --->")
        self.edit_registry("Counts the lines of a text (Plain Tag Pack)", "Counts lines, our own words")
        undone = self.undo(run)
        self.assertExit(undone, INSTALL_FAILURE)
        self.assertEqual(self.machine.files()[lines], b"<!--- edited on the server --->")
        tag = self.machine.registry().values(TAGS + "\\CFX_PlainLines")
        self.assertEqual(tag, {"Description": "Counts lines, our own words"})
        self.assertEqual(self.kept(undone), [
            ("C:\\CFusion\\CustomTags\\Plain", "changed since the install"),
            (lines, "changed since the install"),
            (TAGS + "\\CFX_PlainLines", "changed since the install"),
            (TAGS + "\\CFX_PlainLines", "changed since the install")])
        found = {e.get("name"): e.get("found") for e in undone.of("kept")}
        self.assertEqual(found["Description"], "Counts lines, our own words")
        self.assertNotIn("C:\\CFusion\\CustomTags\\Plain\\docs\\usage.txt", self.machine.files())

    def test_a_value_with_a_long_name_keeps_its_key(self):
        # Value names run to 16,383 characters, key names to 255: a key that holds a value named
        # longer than any key is not empty.
        run = self.install(self.package(PLAIN))
        self.assertExit(run, SUCCESS)
        key = TAGS + "\\CFX_PlainLines"
        name = "n" * 300
        text = self.machine.registry_text().replace("\r\n", "\n")
        self.assertIn("[%s]\n" % key, text)
        self.machine.seed_registry(text.replace("[%s]\n" % key, '[%s]\n"%s"="ours"\n' % (key, name)))
        undone = self.undo(run)
        self.assertExit(undone, INSTALL_FAILURE)
        self.assertEqual(self.machine.registry().values(key), {name: "ours"})
        [kept] = [e for e in undone.of("kept") if e.get("key") == key]
        self.assertEqual((kept["values"], kept["subkeys"]), (1, 0))

    def test_a_file_of_its_logged_size_but_other_bytes_is_kept(self):
        run = self.install(self.package(PLAIN))
        self.assertExit(run, SUCCESS)
        usage = "C:\\CFusion\\CustomTags\\Plain\\docs\\usage.txt"
        same_size = bytes(b ^ 1 for b in self.machine.files()[usage])  # only the digest tells
        self.machine.write_file(usage, same_size)
        undone = self.undo(run)
        self.assertExit(undone, INSTALL_FAILURE)
        self.assertEqual(self.machine.files()[usage], same_size)
        self.assertIn((usage, "changed since the install"), self.kept(undone))
        self.assertNotIn("C:\\CFusion\\CustomTags\\Plain\\lines.cfm", self.machine.files())

    def test_class_path_entries_of_later_packages_stay(self):
        package = self.package(SAMPLE)
        run = self.install(package, "AcceptLicense=yes")
        ours = SEED_CLASS_PATH + ";C:\\CFusion\\CustomTags\\Sample\\cfx_sample.jar"
        self.edit_registry(reg_string(ours), reg_string(ours + ";C:\\Other\\other.jar"))
        undone = self.undo(run)
        self.assertExit(undone, SUCCESS)
        self.assertEqual(self.machine.registry().value(JVM, "JavaClassPath"),
                         SEED_CLASS_PATH + ";C:\\Other\\other.jar")
        [taken] = [e for e in undone.of("value-written") if e.get("entryRemoved")]
        self.assertEqual(taken["entryRemoved"], "C:\\CFusion\\CustomTags\\Sample\\cfx_sample.jar")

    def test_two_installs_undone_newest_first(self):
        for backup in (True, False):
            with self.subTest(backup=backup):
                machine = self.new_machine()
                package = self.package(SAMPLE, machine=machine)
                answers = ["AcceptLicense=yes", "RestartServer=yes"]
                before = State(machine)
                first = self.install(package, *answers, machine=machine)
                extra = ["--backup", self.BACKUP] if backup else []
                second = self.install(package, *answers, machine=machine, extra=extra)
                self.assertExit(second, SUCCESS)
                replaced = [e for e in second.of("file-copied") if e["replaced"]]
                self.assertTrue(replaced)
                self.assertEqual(all("backup" in e for e in replaced), backup)
                undone = self.undo(second)
                if backup:
                    self.assertExit(undone, SUCCESS)
                    self.assertEqual(len(undone.of("file-restored")), len(replaced))
                else:
                    self.assertExit(undone, INSTALL_FAILURE)
                    self.assertEqual(self.kept(undone), sorted((e["to"], "cannot be restored")
                                                               for e in replaced))
                self.assertExit(self.undo(first), SUCCESS)
                self.assertRestored(before, machine, leave=self.BACKUP)

    def test_class_path_holding_the_entry_twice_loses_the_one_appended_last(self):
        jar = "C:\\CFusion\\CustomTags\\Sample\\cfx_sample.jar"
        earlier = SEED_CLASS_PATH + ";" + jar + ";C:\\Other\\other.jar"
        for later in ("", ";C:\\Later\\later.jar"):
            with self.subTest(later=later):
                self.machine = self.new_machine()
                self.edit_registry(reg_string(SEED_CLASS_PATH), reg_string(earlier))
                run = self.install(self.package(SAMPLE), "AcceptLicense=yes", "RestartServer=yes")
                self.assertExit(run, SUCCESS)
                ours = earlier + ";" + jar
                if later:
                    self.edit_registry(reg_string(ours), reg_string(ours + later))
                self.assertExit(self.undo(run), SUCCESS)
                self.assertEqual(self.machine.registry().value(JVM, "JavaClassPath"), earlier + later)

    def test_a_replaced_file_deleted_since_comes_back_only_from_its_backup(self):
        tag = "C:\\CFusion\\CustomTags\\Plain\\lines.cfm"
        for backup in (True, False):
            with self.subTest(backup=backup):
                machine = self.new_machine()
                package = self.package(PLAIN, machine=machine)
                self.assertExit(self.install(package, machine=machine), SUCCESS)
                first = machine.files()[tag]
                extra = ["--backup", self.BACKUP] if backup else []
                second = self.install(package, machine=machine, extra=extra)
                self.assertExit(second, SUCCESS)
                self.assertIn(tag, [e["to"] for e in second.of("file-copied") if e["replaced"]])
                os.remove(machine.host_path(tag))
                undone = self.undo(second)
                if backup:
                    self.assertExit(undone, SUCCESS)
                    self.assertIn(tag, [e["path"] for e in undone.of("file-restored")])
                    self.assertEqual(machine.files()[tag], first)
                else:
                    self.assertExit(undone, INSTALL_FAILURE)  # never 0 with the file gone
                    self.assertIn((tag, "cannot be restored"), self.kept(undone))
                    self.assertNotIn(tag, machine.files())

    def test_a_replaced_file_comes_back_only_from_its_own_unchanged_backup(self):
        # The backup's digest is logged as it is made, and the start names the backup folder:
        # a backup edited since, or (in a log sealed again, as only an administrator could) one
        # named outside that folder, is never copied over the server's file.
        tag = "C:\\CFusion\\CustomTags\\Plain\\lines.cfm"
        for case in ("edited", "elsewhere", "intact"):
            with self.subTest(case=case):
                machine = self.new_machine()
                package = self.package(PLAIN, machine=machine)
                self.assertExit(self.install(package, machine=machine), SUCCESS)
                first = machine.files()[tag]
                second = self.install(package, machine=machine, extra=["--backup", self.BACKUP])
                self.assertExit(second, SUCCESS)
                self.assertEqual(second.events[0]["backup"], self.BACKUP)
                [copy] = [e for e in second.of("file-copied") if e["to"] == tag]
                self.assertEqual(copy["backupSha256"], hashlib.sha256(first).hexdigest())
                os.remove(machine.host_path(tag))
                log = second.args[second.args.index("--log") + 1]
                if case == "edited":
                    machine.write_file(copy["backup"], b"<cfoutput>payload</cfoutput>")
                elif case == "elsewhere":
                    elsewhere = "C:\\Elsewhere\\00001-lines.cfm"
                    machine.make_folder("C:\\Elsewhere")
                    machine.write_file(elsewhere, first)
                    with open(log, "rb") as f:
                        text = f.read()
                    text = text.replace(json.dumps(copy["backup"]).encode()[1:-1],
                                        json.dumps(elsewhere).encode()[1:-1])
                    log = machine.host_file("bent.jsonl", machine.seal(text))
                undone = self.undo(second, log=log)
                if case == "intact":
                    self.assertExit(undone, SUCCESS)
                    self.assertEqual(machine.files()[tag], first)
                    continue
                self.assertExit(undone, INSTALL_FAILURE)
                self.assertIn((tag, "cannot be restored"), self.kept(undone))
                self.assertNotIn(tag, machine.files())

    def test_a_log_of_refused_writes_changes_nothing(self):
        # The first install could not write the store; the second could. The first one's log
        # records writes that never happened, so its undo must leave the second's in place.
        package = self.package(SAMPLE)
        answers = ["AcceptLicense=yes", "RestartServer=yes", "Options=3"]  # the JVM, a tag, the class path
        self.store_refusing_writes_as_made(self.machine)
        refused = self.install(package, *answers)
        self.machine.environment = {}
        self.assertExit(refused, INSTALL_FAILURE)
        self.assertTrue(refused.of("value-written"))
        self.assertExit(self.install(package, *answers), SUCCESS)
        installed = State(self.machine)
        undone = self.undo(refused)
        self.assertExit(undone, SUCCESS)
        self.assertEqual(undone.end["counts"], {"undone": 0, "kept": 0, "asBefore": 0})
        self.assertEqual(undone.events[1:-1], [])
        self.assertUnchanged(installed)

    def test_a_refused_backup_folder_leaves_the_last_log_as_it_was(self):
        # The log an install replaces may be the only record undo has of an earlier install.
        package = self.package(PLAIN)
        self.machine.write_file("C:\\blocker.txt", b"not a folder")
        earlier = self.machine.host_file("earlier.jsonl", b'{"event":"start"}\n')
        before = State(self.machine)
        for backup in ("C:\\blocker.txt", "C:\\no-such-folder\\backup"):
            with self.subTest(backup=backup):
                run = self.install(package, log=False, extra=["--log", earlier, "--backup", backup])
                self.assertExit(run, INVALID_COMMAND_LINE)
                self.assertIn("backup folder", run.stderr)
                with open(earlier, "rb") as f:
                    self.assertEqual(f.read(), b'{"event":"start"}\n')
                self.assertUnchanged(before)
        # A backup folder made for a run whose log cannot be opened goes again.
        run = self.install(package, log=False, extra=[
            "--log", self.machine.host_file("no-such-folder/log.jsonl"), "--backup", self.BACKUP])
        self.assertExit(run, INVALID_COMMAND_LINE)
        self.assertUnchanged(before)

    def test_a_log_cut_at_any_line_undoes_what_it_shows(self):
        package = self.package(SAMPLE)
        run = self.install(package, "AcceptLicense=yes", "RestartServer=yes")
        lines = run.log_text.split("\n")[:-1]
        step = 1 if self.machine.__class__.__name__ == "NativeMachine" else 4
        for cut in list(range(1, len(lines), step)) + [len(lines)]:
            with self.subTest(cut=cut):
                machine = self.new_machine()
                copy = self.package(SAMPLE, machine=machine)
                before = State(machine)
                full = self.install(copy, "AcceptLicense=yes", "RestartServer=yes", machine=machine)
                whole = full.log_text.split("\n")
                partial = machine.host_file("cut.jsonl")
                with open(partial, "wb") as out:  # whole lines and the start of the next one
                    out.write(("\n".join(whole[:cut]) + "\n" + whole[cut][:20]).encode("utf-8"))
                shown = parse_log("\n".join(whole[:cut]) + "\n")
                touched = {fold(e.get("path") or e.get("to") or e.get("key") or "") for e in shown}
                undone = self.undo(full, log=partial)
                self.assertIn(undone.end["exit"], (SUCCESS, INSTALL_FAILURE), undone.describe())
                for e in undone.events[1:-1]:
                    self.assertIn(fold(e.get("path") or e.get("key")), touched)
                # The rest of the log takes back the rest.
                self.assertExit(self.undo(full), SUCCESS)
                self.assertRestored(before, machine)
                machine.close()

    def test_a_plan_of_an_undo_is_the_undo_and_changes_nothing(self):
        def sample(machine):
            return self.install(self.package(SAMPLE, machine=machine), "AcceptLicense=yes",
                                "RestartServer=yes", machine=machine)

        def replaced_with_backup(machine):
            package = self.package(SAMPLE, machine=machine)
            self.assertExit(self.install(package, "AcceptLicense=yes", machine=machine),
                            REBOOT_REQUIRED)
            return self.install(package, "AcceptLicense=yes", machine=machine,
                                extra=["--backup", self.BACKUP])

        def replaced_in_the_same_run(machine):
            # Undo restores one.txt from its backup, then finds it as option 1 left it.
            machine.make_folder("C:\\New")
            package = machine.add_package("nested", files=nested_package())
            return self.install(package, machine=machine, extra=["--backup", self.BACKUP])

        def changed_since(machine):
            run = self.install(self.package(PLAIN, machine=machine), machine=machine)
            machine.write_file("C:\\CFusion\\CustomTags\\Plain\\lines.cfm", b"edited")
            machine.write_file("C:\\CFusion\\CustomTags\\Plain\\docs\\notes.txt", b"ours")
            text = machine.registry_text().replace("\r\n", "\n")
            machine.seed_registry(text.replace("Counts the lines of a text (Plain Tag Pack)", "Ours"))
            return run

        def class_path_grown(machine):
            run = self.install(self.package(SAMPLE, machine=machine), "AcceptLicense=yes",
                               machine=machine)
            ours = SEED_CLASS_PATH + ";C:\\CFusion\\CustomTags\\Sample\\cfx_sample.jar"
            text = machine.registry_text().replace("\r\n", "\n")
            machine.seed_registry(text.replace(reg_string(ours),
                                               reg_string(ours + ";C:\\Other\\other.jar")))
            return run

        def folder_made_read_only(machine):
            self.require_native("Wine checks no rights when a folder is opened, so its plan cannot")
            run = self.install(self.package(PLAIN, machine=machine), machine=machine)
            machine.deny_writes("C:\\CFusion\\CustomTags\\Plain\\docs")
            return run

        for installed, code in ((sample, SUCCESS), (replaced_with_backup, SUCCESS),
                                (replaced_in_the_same_run, SUCCESS),
                                (changed_since, INSTALL_FAILURE), (class_path_grown, SUCCESS),
                                (folder_made_read_only, INSTALL_FAILURE)):
            with self.subTest(installed.__name__):
                machine = self.new_machine()
                run = installed(machine)
                self.assertIn(run.end["exit"], (SUCCESS, REBOOT_REQUIRED), run.describe())
                log = run.args[run.args.index("--log") + 1]
                before = State(machine)
                plan = machine.run("undo", "--log", log, "--plan", "--json")
                self.assertUnchanged(before, machine)
                text = machine.run("undo", "--log", log, "--plan")
                self.assertUnchanged(before, machine)
                undone = self.undo(run)
                self.assertExit(undone, code)
                self.assertEqual(plan.status, undone.status, plan.describe())
                self.assertEqual(text.status, undone.status, text.describe())
                self.assertEqual(without_stamps(parse_log(plan.stdout)), without_stamps(undone.events))
                # The text says what undo said, on standard output.
                self.assertEqual(text.stdout.splitlines()[1:], undone.stderr.splitlines()[1:])
                self.assertTrue(text.stdout.startswith("Plan to undo the install of "))
                self.assertEqual(plan.stderr + text.stderr, "")

    def test_paths_an_install_never_writes_are_kept_even_in_a_sealed_log(self):
        # Even a log under this machine's key acts only on full drive or share paths: here its
        # lines are bent (and sealed again, as only an administrator could) to name files outside.
        package = self.package(SAMPLE)
        run = self.install(package, "AcceptLicense=yes")
        log = run.args[run.args.index("--log") + 1]
        self.machine.write_file("C:\\victim.txt", b"stays")
        with open(log, "rb") as f:
            text = f.read()
        copied = run.of("file-copied")[0]["to"].replace("\\", "\\\\").encode("utf-8")
        for name, path in (("dot-dot", b"C:\\\\CFusion\\\\..\\\\victim.txt"),
                           ("relative", b"..\\\\..\\\\victim.txt"), ("posix", b"/etc/hostname")):
            with self.subTest(name):
                try:
                    bent = self.machine.seal(text.replace(b'"to":"' + copied + b'"', b'"to":"' + path + b'"'))
                except unittest.SkipTest as reason:
                    raise unittest.SkipTest("no key to seal with: %s" % reason)
                forged = self.machine.host_file("bent-%s.jsonl" % name, bent)
                out = self.machine.host_file("bent-%s-undo.jsonl" % name)
                done = self.machine.run("undo", "--log", forged, "--log-out", out)
                self.assertEqual(done.status, self.machine.exit_status(INSTALL_FAILURE), done.describe())
                self.assertIn("not a path an install writes", done.stderr)
                self.assertEqual(self.machine.files()["C:\\victim.txt"], b"stays")

    def test_a_log_saved_with_a_byte_order_mark_is_undone(self):
        # An editor or PowerShell's Out-File may put one before the first line, and CR LF ends;
        # anywhere else it is a change of the line.
        package = self.package(PLAIN)
        before = State(self.machine)
        run = self.install(package)
        self.assertExit(run, SUCCESS)
        after = State(self.machine)
        with open(run.args[run.args.index("--log") + 1], "rb") as f:
            text = f.read().replace(b"\r\n", b"\n")
        bom = b"\xef\xbb\xbf"
        inside = self.machine.host_file("inside.jsonl", text.replace(b"\n", b"\n" + bom, 1))
        refused = self.machine.run("undo", "--log", inside)
        self.assertEqual(refused.status, self.machine.exit_status(INVALID_COMMAND_LINE), refused.describe())
        self.assertIn("%s:2: " % self.machine.named(inside), refused.stderr)
        self.assertUnchanged(after)
        saved = self.machine.host_file("saved.jsonl", bom + text.replace(b"\n", b"\r\n"))
        self.assertExit(self.undo(run, log=saved), SUCCESS)
        self.assertRestored(before)

    def test_a_line_giving_a_field_twice_is_refused(self):
        # JSON tools differ on which "to" they take: undo could delete one file while a person
        # reading the log sees another.
        run = self.install(self.package(PLAIN))
        self.assertExit(run, SUCCESS)
        after = State(self.machine)
        with open(run.args[run.args.index("--log") + 1], "rb") as f:
            lines = f.read().split(b"\n")
        copied = next(i for i, line in enumerate(lines) if b'"event":"file-copied"' in line)
        to = b'"to":' + json.dumps(run.of("file-copied")[0]["to"]).encode()
        self.assertIn(to, lines[copied])
        lines[copied] = lines[copied].replace(to, to + b',"to":"C:\\\\victim.txt"')
        try:
            twice = self.machine.host_file("twice.jsonl", self.machine.seal(b"\n".join(lines)))
        except unittest.SkipTest as reason:
            raise unittest.SkipTest("no key to seal with: %s" % reason)
        for extra in ([], ["--plan"], ["--force"]):
            refused = self.machine.run("undo", "--log", twice, *extra)
            self.assertEqual(refused.status, self.machine.exit_status(INVALID_COMMAND_LINE),
                             refused.describe())
            self.assertIn('%s:%d: the field "to" given twice' % (self.machine.named(twice), copied + 1),
                          refused.stderr)
            self.assertUnchanged(after)

    def test_logs_it_cannot_use(self):
        package = self.package(PLAIN)
        before = State(self.machine)
        run = self.install(package)
        after = State(self.machine)
        log = run.args[run.args.index("--log") + 1]
        with open(log, "rb") as f:
            text = f.read()
        # Logs the reader refuses must carry this machine's codes to reach it: they are sealed
        # here as the program seals them (where the key can be read).
        foreign = self.machine.host_file("foreign.jsonl", None)
        broken = self.machine.host_file("broken.jsonl", None)
        plan = self.machine.host_file("plan.jsonl", None)
        with open(plan, "wb") as out:
            out.write(self.plan(package).stdout.encode("utf-8"))
        logs = [("plan", plan), ("missing", self.machine.host_file("missing.jsonl", None))]
        try:
            with open(foreign, "wb") as out:
                out.write(self.machine.seal(text.replace(b'"computer":"TESTSERVER"', b'"computer":"WEB07"')))
            with open(broken, "wb") as out:
                out.write(self.machine.seal(text.replace(b'"event":"file-copied"', b'"event":"file-copied",,', 1)))
            logs += [("foreign", foreign), ("broken", broken)]
        except unittest.SkipTest as reason:
            foreign = None
            print("test_logs_it_cannot_use: no foreign or broken log: %s" % reason, file=sys.stderr)
        for name, path in logs:
            with self.subTest(log=name):
                refused = self.machine.run("undo", "--log", path)
                self.assertEqual(refused.status, self.machine.exit_status(INVALID_COMMAND_LINE),
                                 refused.describe())
                self.assertUnchanged(after)
        if foreign:
            self.assertRegex(self.machine.run("undo", "--log", broken).stderr,
                             r"broken\.jsonl:\d+: not a line of a tarnwick-cli log")
            self.assertIn("is the log of an install on WEB07",
                          self.machine.run("undo", "--log", foreign).stderr)
        with self.machine.hold_install_lock():
            held = self.machine.run("undo", "--log", log)
            planned = self.machine.run("undo", "--log", log, "--plan")  # takes no lock
        self.assertEqual(held.status, self.machine.exit_status(ALREADY_RUNNING))
        self.assertEqual(planned.status, self.machine.exit_status(SUCCESS), planned.describe())
        self.assertUnchanged(after)
        forced = self.undo(run, "--force", log=foreign or log)
        self.assertExit(forced, SUCCESS)
        if foreign:
            self.assertEqual(forced.events[0]["installedOn"], "WEB07")
        self.assertRestored(before)

    def test_a_log_not_as_this_machine_wrote_it_changes_nothing(self):
        server = "C:\\Inetpub\\wwwroot\\index.cfm"
        server_bytes = b"<cfoutput>the server's own page</cfoutput>"
        self.machine.write_file(server, server_bytes)
        package = self.package(PLAIN)
        run = self.install(package)
        self.assertExit(run, SUCCESS)
        after = State(self.machine)
        log = run.args[run.args.index("--log") + 1]
        with open(log, "rb") as f:
            lines = f.read().split(b"\n")[:-1]
        copied = next(i for i, line in enumerate(lines) if b'"event":"file-copied"' in line)
        event = json.loads(lines[copied])
        to = json.dumps(event["to"]).encode()

        def aimed_at_the_server(line):
            line = line.replace(to, json.dumps(server).encode())
            line = line.replace(b'"bytes":%d' % event["bytes"], b'"bytes":%d' % len(server_bytes))
            return line.replace(event["sha256"].encode(), hashlib.sha256(server_bytes).hexdigest().encode())

        edited = list(lines)
        edited[copied] = aimed_at_the_server(lines[copied])
        forged = lines[:copied] + [aimed_at_the_server(lines[copied])] + lines[copied:]
        removed = lines[:copied] + lines[copied + 1:]
        swapped = list(lines)
        swapped[copied], swapped[copied + 1] = lines[copied + 1], lines[copied]
        cases = [("edited", edited, copied + 1), ("inserted", forged, copied + 1),
                 ("removed", removed, copied + 1), ("swapped", swapped, copied + 1),
                 ("stripped", unsealed(b"\n".join(lines) + b"\n").split(b"\n")[:-1], 1)]
        for name, changed, line in cases + [("another machine", None, 1)]:
            with self.subTest(log=name):
                if changed is None:  # the same install on a second machine, under its own key
                    other = self.new_machine()
                    other.write_file(server, server_bytes)
                    if other.log_key() == self.machine.log_key():
                        self.skipTest("the two machines share their log key")
                    theirs = self.install(self.package(PLAIN, machine=other), machine=other)
                    with open(theirs.args[theirs.args.index("--log") + 1], "rb") as f:
                        changed = f.read().split(b"\n")[:-1]
                path = self.machine.host_file(name.replace(" ", "-") + ".jsonl",
                                              b"\n".join(changed) + b"\n")
                for extra in ([], ["--plan"], ["--force"]):
                    refused = self.machine.run("undo", "--log", path, *extra)
                    self.assertEqual(refused.status, self.machine.exit_status(INVALID_COMMAND_LINE),
                                     refused.describe())
                    self.assertIn("%s:%d: " % (self.machine.named(path), line), refused.stderr)
                    self.assertIn("code", refused.stderr)
                    self.assertEqual(refused.stdout, "")
                    self.assertUnchanged(after)
        self.assertEqual(self.machine.files()[server], server_bytes)


class KillUndoTests(CliCase):
    """An install stopped dead at any moment: undo of its log brings back the machine as it was.
    Natively the program is stopped at an exact call that changes the disk (tests/cli/KillAt.cpp):
    every such call of the sample package's install, and calls all along a large one."""

    undo = UndoTests.undo
    assertRestored = UndoTests.assertRestored
    LARGE_KILLS = int(os.environ.get("TARNWICK_LARGE_KILLS", "12"))

    def killing(self, machine, at=None, count=None):
        library = os.environ.get("TARNWICK_KILL_AT_LIBRARY")
        library = library and os.path.abspath(library)
        if not library:
            self.skipTest("TARNWICK_KILL_AT_LIBRARY is not set")
        machine.environment = {"LD_PRELOAD": library,
                               "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "")
                               + ":verify_asan_link_order=0"}
        if at is not None:
            machine.environment["TARNWICK_KILL_AT"] = str(at)
        if count is not None:
            machine.environment["TARNWICK_KILL_COUNT"] = count

    def calls_of(self, files, answers):
        """How many calls that change the disk a whole install makes."""
        machine = self.new_machine()
        package = machine.add_package("pkg", files=files) if isinstance(files, dict) \
            else self.package(files, machine=machine)
        count = machine.host_file("count")
        self.killing(machine, count=count)
        run = self.install(package, *answers, machine=machine)
        self.assertExit(run, SUCCESS)
        with open(count) as f:
            return int(f.read())

    def kill_and_undo(self, files, answers, at):
        machine = self.new_machine()
        package = machine.add_package("pkg", files=files) if isinstance(files, dict) \
            else self.package(files, machine=machine)
        before = State(machine)
        self.killing(machine, at=at)
        args = ["install", "--package", package] + [a for answer in answers for a in ("--set", answer)]
        started = machine.start(*args, log=True)
        _, stderr = started.process.communicate(timeout=120)
        machine.environment = {}
        self.assertEqual(started.process.returncode, -signal.SIGKILL, stderr)
        text = ""
        if os.path.exists(started.log_file):
            with open(started.log_file, "rb") as f:
                text = f.read().decode("utf-8", errors="surrogateescape")
        if not parse_log(cut_tail(text)[0]):
            # Stopped before its first line: nothing may have changed.
            self.assertRestored(before, machine)
        else:
            undone = self.undo(None, machine=machine, log=started.log_file)
            self.assertExit(undone, SUCCESS)
            self.assertEqual(undone.of("kept"), [], undone.describe())
            self.assertRestored(before, machine)
        self.assertFalse(os.path.exists(machine.store + ".tmp"), "a store write's temp file is left")
        machine.close()
        return text

    def test_a_kill_at_every_change_of_the_sample_package(self):
        self.require_native("a program stopped at an exact call")
        answers = ["AcceptLicense=yes", "RestartServer=yes"]
        calls = self.calls_of(SAMPLE, answers)
        self.assertGreater(calls, 26)
        intents = 0
        for at in range(1, calls + 1):
            with self.subTest(at=at):
                text = self.kill_and_undo(SAMPLE, answers, at)
                intents += '"event":"intent"' in text
        self.assertGreater(intents, calls // 2)

    def test_an_undo_stopped_anywhere_is_finished_by_the_next(self):
        # A file is put back from its backup beside itself first and renamed over it, so an undo
        # stopped during a restore leaves the file as the install left it, and the next undo
        # finishes the job.
        self.require_native("a program stopped at an exact call")
        answers = ["AcceptLicense=yes", "RestartServer=yes"]
        backup = UndoTests.BACKUP

        def installed_twice():
            machine = self.new_machine()
            package = self.package(SAMPLE, machine=machine)
            self.assertExit(self.install(package, *answers, machine=machine), SUCCESS)
            first = State(machine)
            second = self.install(package, *answers, machine=machine, extra=["--backup", backup])
            self.assertExit(second, SUCCESS)
            return machine, first, second.args[second.args.index("--log") + 1]

        machine, _, log = installed_twice()
        count = machine.host_file("count")
        self.killing(machine, count=count)
        self.assertExit(self.undo(None, machine=machine, log=log), SUCCESS)
        with open(count) as f:
            calls = int(f.read())
        machine.close()
        for at in sorted(set(range(1, calls + 1, 4)) | set(range(max(1, calls - 12), calls + 1))):
            with self.subTest(at=at):
                machine, first, log = installed_twice()
                self.killing(machine, at=at)
                stopped = machine.run("undo", "--log", log)
                machine.environment = {}
                self.assertEqual(stopped.status, -signal.SIGKILL, stopped.describe())
                again = self.undo(None, machine=machine, log=log)
                self.assertExit(again, SUCCESS)
                self.assertEqual(again.of("kept"), [], again.describe())
                self.assertRestored(first, machine, leave=backup)
                machine.close()

    def test_a_kill_during_a_backup_leaves_no_half_copy(self):
        # A file the install replaces is kept in the backup folder whole or not at all: copied
        # beside under a temporary name, then renamed. Undo names a temporary a kill left and
        # leaves it, and another install into the same folder goes on past it.
        self.require_native("a program stopped at an exact call")
        answers = ["AcceptLicense=yes", "RestartServer=yes"]
        backup = UndoTests.BACKUP

        def in_backup(machine):
            return {p: d for p, d in machine.files().items() if fold(p).startswith(fold(backup + "\\"))}

        for during in ("write", "rename"):
            with self.subTest(during=during):
                machine = self.new_machine()
                package = self.package(SAMPLE, machine=machine)
                self.assertExit(self.install(package, *answers, machine=machine), SUCCESS)
                first = State(machine)
                self.killing(machine)
                machine.environment.update({"TARNWICK_KILL_IN": "TarnwickBackup", "TARNWICK_KILL_IN_AT": during})
                started = machine.start("install", "--package", package,
                                        *[a for answer in answers for a in ("--set", answer)],
                                        "--backup", backup, log=True)
                _, stderr = started.process.communicate(timeout=120)
                machine.environment = {}
                self.assertEqual(started.process.returncode, -signal.SIGKILL, stderr)
                kept = in_backup(machine)
                self.assertTrue(kept, "the kill came before the first backup")
                for path, data in kept.items():
                    if not path.endswith(".tarnwick-partial"):  # under its own name: whole
                        self.assertIn(data, first.files.values(), path)
                self.assertTrue([p for p in kept if p.endswith(".tarnwick-partial")], kept.keys())
                undone = self.undo(None, machine=machine, log=started.log_file)
                self.assertExit(undone, SUCCESS)
                self.assertEqual(undone.of("kept"), [], undone.describe())
                self.assertIn("1 unfinished backup copies left in " + backup, undone.stderr)
                self.assertRestored(first, machine, leave=backup)
                left = {p: d for p, d in in_backup(machine).items() if p.endswith(".tarnwick-partial")}
                self.assertEqual(len(left), 1, in_backup(machine).keys())
                again = self.install(package, *answers, machine=machine, extra=["--backup", backup])
                self.assertExit(again, SUCCESS)
                kept = {p: d for p, d in in_backup(machine).items() if p not in kept}
                self.assertEqual(sorted(kept.values()),
                                 sorted(first.files[e["to"]] for e in again.of("file-copied") if e["replaced"]))
                self.assertEqual({p: d for p, d in in_backup(machine).items() if p in left}, left)

    def test_kills_all_along_a_large_install(self):
        self.require_native("a program stopped at an exact call")
        rng = random.Random(5000)
        lines = ['<INSTALL_TITLE VALUE="Large">', '<DIR1 VISIBLE="true">', '<DIR1 CAPTION="Tags">',
                 '<DIR1 VALUE="C:\\CFusion\\CustomTags">']
        lines += option(1, "Tree", "Copy", SOURCE="tree", DEST="%DIR1%\\large")
        lines += option(2, "Tag", "C++CFX", TAGNAME="CFX_Large", CLASS="%DIR1%\\large\\l.dll",
                        DESCRIPTION="large")
        files = {"install.conf": conf(*lines)}
        for i in range(5000):
            files["tree/d%02d/f%04d.txt" % (i % 50, i)] = rng.randbytes(rng.randrange(0, 3000))
        calls = self.calls_of(files, [])
        self.assertGreater(calls, 10000)
        # Evenly along the run, each moment moved a little at random, and the last calls, where
        # the registry is written.
        points = [max(1, calls * k // self.LARGE_KILLS - rng.randrange(0, 50))
                  for k in range(1, self.LARGE_KILLS + 1)]
        points += [calls - k for k in range(0, 40, 8)]
        for at in points:
            with self.subTest(at=at):
                self.kill_and_undo(files, [], at)


class RollbackTests(CliCase):
    """install --rollback: an install that fails after it began changing takes back everything it
    changed, newest first, by undo's rules, and leaves the machine as it was. Natively the failure
    is one no plan can foresee: a disk that fills during a copy, or a store that refuses each write
    as it is made (tests/cli/KillAt.cpp)."""

    undo = UndoTests.undo
    assertRestored = UndoTests.assertRestored
    REPLACED = "C:\\CFusion\\CustomTags\\roll\\kept.txt"

    def setUp(self):
        super().setUp()
        self.require_native("a disk or store that fails as it is written")
        self.temp = os.path.join(self.machine.root, "temp")
        os.makedirs(self.temp)
        self.machine.write_file(self.REPLACED, b"the file the install replaces")
        # A tag of the same name was there: the install writes over its description.
        self.machine.seed_registry(self.machine.registry_text().replace("\r\n", "\n")
                                   + '\n[%s\\CFX_Roll]\n"Description"="an older roll"\n' % TAGS)

    def failing(self, writes_to=None, renames=False):
        library = os.environ.get("TARNWICK_KILL_AT_LIBRARY")
        if not library:
            self.skipTest("TARNWICK_KILL_AT_LIBRARY is not set")
        self.machine.environment = {"LD_PRELOAD": os.path.abspath(library), "TMPDIR": self.temp,
                                    "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "")
                                    + ":verify_asan_link_order=0"}
        if writes_to:
            self.machine.environment["TARNWICK_FAIL_WRITES_TO"] = writes_to
        if renames:
            self.machine.environment["TARNWICK_FAIL_RENAMES"] = "1"

    def package_failing_last(self):
        """A copy (one file replaced, a folder made), a Java tag, a data source, then a copy whose
        second file meets a full disk."""
        lines = ['<INSTALL_TITLE VALUE="Roll">', '<DIR1 VISIBLE="true">', '<DIR1 CAPTION="Tags">',
                 '<DIR1 VALUE="C:\\CFusion\\CustomTags">', '<DIR2 VISIBLE="true">',
                 '<DIR2 CAPTION="Web">', '<DIR2 VALUE="C:\\Inetpub\\wwwroot">']
        lines += option(1, "Tags", "Copy", SOURCE="tags", DEST="%DIR1%\\roll")
        lines += option(2, "Java", "JavaCFX", TAGNAME="CFX_Roll", CLASS="roll.Tag",
                        DESCRIPTION="roll")
        lines += option(3, "Data", "ODBC", DESCRIPTION="Roll Data", SOURCE="C:\\roll.mdb")
        lines += option(4, "Web", "Copy", SOURCE="web", DEST="%DIR2%\\roll")
        return self.machine.add_package("roll", files={
            "install.conf": conf(*lines), "tags/kept.txt": b"the package's own", "tags/sub/new.txt": b"new",
            "web/a.cfm": b"<cfoutput>a</cfoutput>", "web/full.cfm": b"x" * 5000})

    def own_folders(self):
        return [n for n in os.listdir(self.temp) if n.startswith("tarnwick-rollback-")]

    def rolled_back_events(self, run):
        kinds = [e["event"] for e in run.events]
        self.assertIn("rollback", kinds, run.describe())
        return kinds[kinds.index("rollback") + 1:]

    def test_a_failure_halfway_leaves_the_machine_as_it_was(self):
        package = self.package_failing_last()
        before = State(self.machine)
        self.failing(writes_to="full.cfm")
        run = self.install(package, extra=["--rollback"])
        self.assertExit(run, INSTALL_FAILURE)
        self.assertEqual(self.options_done(run), [(1, "done"), (2, "done"), (3, "done"), (4, "failed")])
        self.assertRestored(before)
        self.assertEqual(self.machine.files()[self.REPLACED], b"the file the install replaces")
        self.assertIs(run.end["rolledBack"], True)
        self.assertNotIn("notRolledBack", run.end)
        after = self.rolled_back_events(run)
        for kind in ("file-restored", "file-deleted", "folder-removed", "key-deleted", "value-written"):
            self.assertIn(kind, after, run.describe())
        self.assertNotIn("kept", after)
        self.assertIn("rolled back", run.stderr)
        self.assertEqual(self.own_folders(), [], "the run's own backup folder is left")
        # Undo of the same log takes nothing back twice: the rollback's lines are not the install's.
        self.machine.environment = {}
        undone = self.undo(run)
        self.assertExit(undone, SUCCESS)
        self.assertEqual(undone.of("kept"), [], undone.describe())
        self.assertRestored(before)

    def test_without_rollback_what_was_done_stays_done(self):
        package = self.package_failing_last()
        self.failing(writes_to="full.cfm")
        run = self.install(package)
        self.assertExit(run, INSTALL_FAILURE)
        self.assertNotIn("rollback", [e["event"] for e in run.events])
        self.assertNotIn("rolledBack", run.end)
        self.assertTrue(self.machine.registry().has_key(TAGS + "\\CFX_Roll"))
        self.assertEqual(self.machine.files()[self.REPLACED], b"the package's own")

    def test_a_backup_folder_given_is_used_and_kept(self):
        package = self.package_failing_last()
        before = State(self.machine)
        backup = "C:\\RollBackup"
        self.failing(writes_to="full.cfm")
        run = self.install(package, extra=["--rollback", "--backup", backup])
        self.assertExit(run, INSTALL_FAILURE)
        self.assertIs(run.end["rolledBack"], True)
        copied = [e for e in run.of("file-copied") if e["replaced"]]
        self.assertEqual(len(copied), 1)
        self.assertTrue(fold(copied[0]["backup"]).startswith(fold(backup) + "\\"))
        self.assertRestored(before, leave=backup)
        self.assertEqual(self.own_folders(), [])

    def test_a_store_refusing_each_write_takes_back_the_copies(self):
        package = self.package_failing_last()
        before = State(self.machine)
        self.failing(renames=True)
        run = self.install(package, extra=["--rollback"])
        self.assertExit(run, INSTALL_FAILURE)
        self.assertGreater(run.end["counts"]["failedWrites"], 0)
        self.assertIs(run.end["rolledBack"], True, run.describe())
        self.assertRestored(before)
        self.assertEqual(self.own_folders(), [])

    def test_what_cannot_be_taken_back_is_listed_and_its_backup_kept(self):
        # The disk stays full for the file being replaced (not for its backup, nor its source):
        # the rollback cannot write it back.
        package = self.package_failing_last()
        before = State(self.machine)
        self.failing(writes_to="roll/kept.txt")
        run = self.install(package, extra=["--rollback"])
        self.assertExit(run, INSTALL_FAILURE)
        self.assertIs(run.end["rolledBack"], False)
        self.assertEqual([fold(p) for p in run.end["notRolledBack"]], [fold(self.REPLACED)])
        self.assertIn("NOT rolled back", run.stderr)
        self.assertIn("kept", self.rolled_back_events(run))
        kept = self.own_folders()
        self.assertEqual(len(kept), 1, "the backup of what was not restored must stay")
        folder = os.path.join(self.temp, kept[0])
        self.assertEqual(stat.S_IMODE(os.lstat(folder).st_mode), 0o700, "others may read what it kept")
        self.assertEqual([open(os.path.join(folder, n), "rb").read() for n in os.listdir(folder)],
                         [b"the file the install replaces"])
        self.assertIn(kept[0], run.stderr)
        files = {p: d for p, d in self.machine.files().items() if fold(p) != fold(self.REPLACED)}
        self.assertEqual(files, {p: d for p, d in before.files.items() if fold(p) != fold(self.REPLACED)})

    def test_the_own_folder_is_closed_to_others_while_it_keeps_files(self):
        package = self.package_failing_last()
        self.failing(writes_to="full.cfm")
        count = os.path.join(self.machine.root, "calls")
        self.machine.environment["TARNWICK_KILL_COUNT"] = count
        whole = self.install(package, extra=["--rollback"])
        self.assertExit(whole, INSTALL_FAILURE)
        with open(count) as f:
            calls = int(f.read())
        # Stopped halfway, after the file it replaces was kept and before the folder goes.
        del self.machine.environment["TARNWICK_KILL_COUNT"]
        self.machine.environment["TARNWICK_KILL_AT"] = str(calls // 2)
        old = os.umask(0)  # the mode must not depend on the caller's umask
        try:
            stopped = self.install(package, extra=["--rollback"])
        finally:
            os.umask(old)
        self.assertEqual(stopped.status, -signal.SIGKILL, stopped.describe())
        folders = self.own_folders()
        self.assertEqual(len(folders), 1, stopped.describe())
        folder = os.path.join(self.temp, folders[0])
        self.assertEqual(stat.S_IMODE(os.lstat(folder).st_mode), 0o700)
        self.assertEqual(os.lstat(folder).st_uid, os.geteuid())

    def test_no_own_folder_means_no_change(self):
        package = self.package_failing_last()
        before = State(self.machine)
        self.failing(writes_to="full.cfm")
        self.machine.environment["TMPDIR"] = os.path.join(self.temp, "missing")
        run = self.install(package, extra=["--rollback"])
        self.assertExit(run, INSTALL_FAILURE)
        self.assertIn("cannot make a folder to keep the files the install replaces", run.stderr)
        self.assertEqual(self.options_done(run), [])
        self.assertRestored(before)

    # A value the install overwrites that was not a REG_SZ goes back with its type, by undo's rules.
    def test_values_of_other_types_come_back_as_they_were(self):
        package = self.package_failing_last()
        text = self.machine.registry_text().replace("\r\n", "\n")
        old = '"Description"="an older roll"'
        self.assertIn(old, text)
        self.machine.seed_registry(text.replace(old, reg_typed(self.machine, "Description", 2, "%ROLL%"))
                                   + '\n[%s\\Roll Data]\n"LoginTimeout"=dword:0000003c\n' % SOURCES)
        seed = typed_flat(self.machine.registry())
        self.failing(writes_to="full.cfm")
        run = self.install(package, extra=["--rollback"])
        self.assertExit(run, INSTALL_FAILURE)
        self.assertIs(run.end["rolledBack"], True, run.describe())
        self.assertEqual(typed_flat(self.machine.registry()), seed)

    def test_rollback_is_for_install_only(self):
        package = self.package_failing_last()
        before = State(self.machine)
        for command in ("plan", "status", "undo"):
            with self.subTest(command=command):
                run = self.machine.run(command, "--package" if command != "undo" else "--log",
                                       package if command != "undo" else "x.jsonl", "--rollback")
                self.assertEqual(run.status, self.machine.exit_status(INVALID_COMMAND_LINE), run.describe())
                self.assertIn("--rollback", run.stderr)
        self.assertUnchanged(before)


class CallerTests(CliCase):
    """What the caller hands over: the standard handles it starts the program with, and the files
    and folders it names."""

    def native_only(self):
        if self.machine.__class__.__name__ != "NativeMachine":
            self.skipTest("closes descriptors of the native program; Wine puts its own there")

    def run_closed(self, closed, *args):
        """Runs the CLI with the descriptors in closed ("<", ">", "2>") closed; (status, stdout,
        stderr), each output None when closed."""
        command = self.machine._command(list(args))
        script = 'exec "$0" "$@" ' + " ".join(fd + "&-" for fd in closed)
        done = subprocess.run(["sh", "-c", script] + command, env=self.machine._environment(),
                              cwd=self.machine.scratch, capture_output=True, timeout=120)
        return (done.returncode, None if ">" in closed else done.stdout,
                None if "2>" in closed else done.stderr)

    def assertLockAndStoreUntouched(self):
        lock = self.machine.store + ".Global_TarnwickCliInstall.lock"
        if os.path.exists(lock):
            with open(lock, "rb") as f:
                self.assertEqual(f.read(), b"")
        self.machine.registry()  # the store still parses

    def test_closed_standard_handles_take_in_no_file(self):
        self.native_only()
        package = self.package(PLAIN)
        for closed in (["<"], [">"], ["2>"], ["<", ">", "2>"]):
            for logged in (True, False):
                with self.subTest(closed=closed, logged=logged):
                    log = self.machine.host_file("log.jsonl")
                    status, _, _ = self.run_closed(
                        closed, "install", "--package", package, *(["--log", log] if logged else []))
                    self.assertEqual(status, self.machine.exit_status(SUCCESS))
                    self.assertLockAndStoreUntouched()
                    if logged:
                        with open(log, "rb") as f:
                            events = parse_log(f.read().decode("utf-8"))
                        self.assertEqual([e["event"] for e in events][-1], "end")

    def test_output_for_a_closed_standard_output_is_refused(self):
        self.native_only()
        package = self.package(PLAIN)
        before = State(self.machine)
        for args in (["install", "--package", package, "--log", "-"], ["plan", "--package", package],
                     ["answers", "--package", package], ["check", "--package", package]):
            with self.subTest(command=args[0]):
                status, _, stderr = self.run_closed([">"], *args)
                self.assertEqual(status, self.machine.exit_status(INVALID_COMMAND_LINE))
                self.assertIn(b"standard output is closed", stderr)
                self.assertUnchanged(before)
                self.assertLockAndStoreUntouched()

    def test_relative_names_are_the_callers(self):
        # The package is entered before its files are read; what the caller names relative to
        # where it started must still mean that.
        self.package(PLAIN, name="plain")
        package = "../packages/plain"
        answers = os.path.join(self.machine.scratch, "answers.ini")
        with open(answers, "wb") as out:
            out.write(b"[Tarnwick]\r\nCreateFolders=yes\r\n")
        inside = os.path.join(self.machine.packages, "plain")
        for name in ("first.jsonl", "second.jsonl"):
            run = self.machine.run("install", "--package", package, "--answers", "answers.ini",
                                   "--log", name, "--backup", "bak")
            self.assertEqual(run.status, self.machine.exit_status(SUCCESS), run.describe())
            self.assertFalse(os.path.exists(os.path.join(inside, name)))
            self.assertFalse(os.path.exists(os.path.join(inside, "bak")))
            with open(os.path.join(self.machine.scratch, name), "rb") as f:
                events = parse_log(f.read().decode("utf-8"))
            self.assertEqual(events[-1]["event"], "end")
        # The second install replaced the first one's files, keeping each in the backup folder.
        replaced = [e for e in events if e["event"] == "file-copied" and e["replaced"]]
        self.assertEqual(len(replaced), 2)
        self.assertEqual(sorted(os.listdir(os.path.join(self.machine.scratch, "bak"))),
                         sorted(e["backup"].split("\\")[-1] for e in replaced))
        self.assertEqual(events[0]["package"], package)

    def test_an_answers_file_is_a_regular_file(self):
        package = self.package(PLAIN)
        folder = os.path.join(self.machine.scratch, "answers-folder")
        os.makedirs(folder)
        cases = [(folder, "is a folder"), (self.machine.host_file("absent.ini"), "no answers file")]
        if self.machine.__class__.__name__ == "NativeMachine":
            fifo = os.path.join(self.machine.scratch, "answers-pipe")
            os.mkfifo(fifo)
            cases += [(fifo, "not a regular file"), ("/dev/null", "not a regular file")]
        before = State(self.machine)
        for path, said in cases:
            for command in ("install", "plan"):
                with self.subTest(answers=path, command=command):
                    run = self.run_cli(command, package, answers_file=path)
                    self.assertExit(run, INVALID_COMMAND_LINE)
                    self.assertIn(said, run.stderr)
                    self.assertIsNone(run.log_text)
                    self.assertUnchanged(before)

    def test_a_log_over_anything_but_a_file_is_refused_before_any_change(self):
        package = self.package(PLAIN)
        native = self.machine.__class__.__name__ == "NativeMachine"
        folder = os.path.join(self.machine.scratch, "log-folder")
        os.makedirs(folder)
        targets = [(folder, "is a folder"), ("/dev/null" if native else "NUL", "not a regular file")]
        if native:
            store = self.machine.store
            relative = os.path.relpath(store, self.machine.scratch)
            targets += [(store, "registry store"), (relative, "registry store"),
                        (store + ".Global_TarnwickCliInstall.lock", "registry store"),
                        (store + ".lock", "registry store")]
        install = self.install(package)
        self.assertExit(install, SUCCESS)
        log = install.args[install.args.index("--log") + 1]
        before = State(self.machine)
        for target, said in targets:
            for args in (["install", "--package", package, "--log", target, "--backup", "C:\\kept"],
                         ["undo", "--log", log, "--log-out", target]):
                with self.subTest(target=target, command=args[0]):
                    run = self.machine.run(*args)
                    self.assertEqual(run.status, self.machine.exit_status(INVALID_COMMAND_LINE),
                                     run.describe())
                    self.assertIn(said, run.stderr)
                    self.assertUnchanged(before)



class StatusTests(CliCase):
    """status: what install with the same answers would leave, against what the machine holds."""

    ACCEPT = "AcceptLicense=yes"
    INDEX = "C:\\Inetpub\\wwwroot\\sample\\index.cfm"
    README = "C:\\CFusion\\CustomTags\\Sample\\README.txt"
    JAVA_TAG = TAGS + "\\CFX_SampleJava"

    def status(self, package, *answers, json_lines=False, machine=None):
        return self.run_cli("status", package, *answers, machine=machine,
                            extra=["--json"] if json_lines else [])

    def assertInstalled(self, run, title="Sample Tag Pack"):
        self.assertEqual(run.status, run.machine.exit_status(SUCCESS), run.describe())
        self.assertEqual(run.stdout.splitlines(), ["installed: " + title])

    def assertNotInstalled(self, run, *named):
        """Exit 1, nothing on standard output, and each of named on a line of standard error."""
        self.assertEqual(run.status, run.machine.exit_status(1), run.describe())
        self.assertEqual(run.stdout, "")
        lines = run.stderr.splitlines()
        for text in named:
            self.assertTrue(any(text in line for line in lines), "%r not in:\n%s" % (text, run.stderr))
        self.assertTrue(lines and lines[-1].startswith("not installed: "), run.stderr)

    def edit_registry(self, old, new):
        text = self.machine.registry_text().replace("\r\n", "\n")
        self.assertIn(old, text)
        self.machine.seed_registry(text.replace(old, new))

    def items(self, run):
        lines = [json.loads(line) for line in run.stdout.splitlines()]
        self.assertEqual(lines[-1]["kind"], "summary", run.describe())
        return lines[:-1], lines[-1]

    def test_not_installed_then_installed(self):
        for source, answers, title in ((SAMPLE, [self.ACCEPT], "Sample Tag Pack"),
                                       (PLAIN, [], "Plain Tag Pack")):
            with self.subTest(package=os.path.basename(source)):
                machine = self.new_machine()
                package = self.package(source, machine=machine)
                nothing = self.status(package, *answers, machine=machine)
                self.assertNotInstalled(nothing, "missing: file C:\\CFusion\\CustomTags\\",
                                        "missing: key " + TAGS + "\\CFX_", "not installed: " + title)
                self.assertIn("none of its", nothing.stderr)
                self.assertIn(self.install(package, *answers, machine=machine).status,
                              (machine.exit_status(SUCCESS), machine.exit_status(REBOOT_REQUIRED)))
                self.assertInstalled(self.status(package, *answers, machine=machine), title)
                self.assertEqual(self.status(package, *answers, machine=machine).stderr, "")

    def test_drift_is_named_and_install_brings_it_back(self):
        package = self.package(SAMPLE)
        self.assertExit(self.install(package, self.ACCEPT), REBOOT_REQUIRED)
        readme = self.machine.package_file(package, "CustomTags\\README.txt")
        with self.subTest("a file deleted"):
            os.unlink(self.machine.host_path(self.INDEX))
            drifted = self.status(package, self.ACCEPT)
            self.assertNotInstalled(drifted, "missing: file " + self.INDEX)
            self.assertEqual(len(drifted.stderr.splitlines()), 2, drifted.stderr)  # and the summary
            self.assertIn("(1 of ", drifted.stderr)
        with self.subTest("a file changed"):
            edited = b"edited on the server\r\n"
            self.machine.write_file(self.README, edited)
            drifted = self.status(package, self.ACCEPT)
            self.assertNotInstalled(drifted, "different: file " + self.README + ": found %d bytes, SHA-256 %s, "
                                    "expected %d bytes, SHA-256 %s"
                                    % (len(edited), hashlib.sha256(edited).hexdigest(), len(readme),
                                       hashlib.sha256(readme).hexdigest()))
        with self.subTest("a value changed"):
            self.edit_registry("Greets a visitor by name (Sample Tag Pack)", "Our own words")
            drifted = self.status(package, self.ACCEPT)
            self.assertNotInstalled(drifted, 'different: value %s "Description": found "Our own words", '
                                    'expected "Greets a visitor by name (Sample Tag Pack)"' % self.JAVA_TAG)
        self.assertExit(self.install(package, self.ACCEPT), REBOOT_REQUIRED)
        self.assertInstalled(self.status(package, self.ACCEPT))

    def test_the_class_path_need_only_hold_the_entry(self):
        package = self.package(SAMPLE)
        self.assertExit(self.install(package, self.ACCEPT), REBOOT_REQUIRED)
        entry = "C:\\CFusion\\CustomTags\\Sample\\cfx_sample.jar"
        ours = SEED_CLASS_PATH + ";" + entry
        # Another package appended since, and a second install appends the entry again.
        self.edit_registry(reg_string(ours), reg_string(ours + ";C:\\Other\\other.jar"))
        self.assertInstalled(self.status(package, self.ACCEPT))
        self.assertExit(self.install(package, self.ACCEPT), REBOOT_REQUIRED)
        self.assertInstalled(self.status(package, self.ACCEPT))
        self.edit_registry(reg_string(entry)[1:-1], reg_string("C:\\elsewhere.jar")[1:-1])
        self.assertNotInstalled(self.status(package, self.ACCEPT),
                                'value %s "JavaClassPath": found ' % JVM, 'expected it to hold the entry "%s"' % entry)

    def test_the_answers_decide(self):
        package = self.package(SAMPLE)
        self.assertExit(self.install(package, self.ACCEPT), REBOOT_REQUIRED)
        self.machine.make_folder("C:\\Other Tags")
        self.assertNotInstalled(self.status(package, self.ACCEPT, "Dir1=C:\\Other Tags"),
                                "missing: file C:\\Other Tags\\Sample\\cfx_sample.cfm",
                                'JavaClassPath": found')
        # Fewer options want less; a JVM named wants JVMPath to be it.
        self.assertInstalled(self.status(package, self.ACCEPT, "Options=1,3"))
        installed = self.machine.registry().value(JVM, "JVMPath")
        other = [r for r in RUNTIMES if r != installed][0]
        self.assertNotInstalled(self.status(package, self.ACCEPT, "Jvm=" + other),
                                'different: value %s "JVMPath": found "%s", expected "%s"' % (JVM, installed, other))
        self.assertInstalled(self.status(package, self.ACCEPT, "Jvm=" + installed))

    def test_an_install_that_would_stop_is_not_installed(self):
        package = self.package(SAMPLE)
        refused = self.status(package)
        self.assertNotInstalled(refused, "licence is not accepted")
        self.assertEqual(refused.stderr.splitlines()[-1], "not installed: Sample Tag Pack")
        stopped = self.status(package, self.ACCEPT, "CreateFolders=no")
        self.assertNotInstalled(stopped, "install would stop at option 1 (Copy the tag files)")
        self.assertExit(self.install(package, self.ACCEPT), REBOOT_REQUIRED)
        # The folders are there now: nothing is asked, and nothing stops.
        self.assertInstalled(self.status(package, self.ACCEPT, "CreateFolders=no"))
        self.assertNotInstalled(self.status(package, "AcceptLicense=no"), "licence is not accepted")

    def test_a_user_who_may_not_write_the_registry_is_told_the_truth(self):
        package = self.package(SAMPLE)
        self.assertExit(self.install(package, self.ACCEPT), REBOOT_REQUIRED)
        os.unlink(self.machine.host_path(self.INDEX))
        self.machine.deny_store_writes()
        self.addCleanup(self.machine.allow_store_writes)
        # The plan refuses every registry write; what the install wants is wanted all the same.
        self.assertNotInstalled(self.status(package, self.ACCEPT), "missing: file " + self.INDEX, "(1 of 55 ")

    def test_json_gives_every_item_and_a_summary(self):
        package = self.package(SAMPLE)
        fresh = self.status(package, self.ACCEPT, json_lines=True)
        self.assertEqual(fresh.status, self.machine.exit_status(1), fresh.describe())
        self.assertEqual(fresh.stderr, "")
        items, summary = self.items(fresh)
        # The server's class path is there, without the entry.
        self.assertEqual([(i["name"], i["state"]) for i in items if i["state"] != "missing"],
                         [("JavaClassPath", "different")])
        self.assertEqual((summary["installed"], summary["items"], summary["missing"], summary["different"]),
                         (False, len(items), len(items) - 1, 1))
        files = {i["path"]: i for i in items if i["kind"] == "file"}
        readme = self.machine.package_file(package, "CustomTags\\README.txt")
        self.assertEqual(files[self.README]["expected"],
                         {"bytes": len(readme), "sha256": hashlib.sha256(readme).hexdigest()})
        self.assertIsNone(files[self.README]["found"])
        self.assertEqual(files[self.README]["source"], "CustomTags\\README.txt")
        self.assertIn({"kind": "key", "key": self.JAVA_TAG, "state": "missing", "expected": "key",
                       "found": None}, items)
        self.assertEqual({i["kind"] for i in items}, {"folder", "file", "key", "value"})

        self.assertExit(self.install(package, self.ACCEPT), REBOOT_REQUIRED)
        self.machine.write_file(self.README, b"x")
        drifted = self.status(package, self.ACCEPT, json_lines=True)
        self.assertEqual(drifted.status, self.machine.exit_status(1), drifted.describe())
        items, summary = self.items(drifted)
        [changed] = [i for i in items if i["state"] != "in-place"]
        self.assertEqual((changed["path"], changed["state"], changed["found"]),
                         (self.README, "different", {"bytes": 1, "sha256": hashlib.sha256(b"x").hexdigest()}))
        self.assertEqual((summary["inPlace"], summary["different"], summary["stop"]), (len(items) - 1, 1, None))
        [class_path] = [i for i in items if i.get("name") == "JavaClassPath"]
        self.assertEqual((class_path["entry"], class_path["expected"]),
                         (True, "C:\\CFusion\\CustomTags\\Sample\\cfx_sample.jar"))
        value = [i for i in items if i["kind"] == "value" and i["key"] == self.JAVA_TAG][0]
        self.assertEqual(value["found"], value["expected"])
        self.assertEqual(sorted(value), ["expected", "found", "key", "kind", "name", "state"])

    def test_package_and_answers_it_cannot_use_are_install_s_codes(self):
        package = self.package(SAMPLE)
        for args, code in ((["--set", "NoSuchKey=1"], INVALID_COMMAND_LINE),
                           (["--set", "Options=9"], INVALID_COMMAND_LINE),
                           (["--log", "x.jsonl"], INVALID_COMMAND_LINE)):
            with self.subTest(args=args):
                run = self.machine.run("status", "--package", package, *args)
                self.assertEqual(run.status, self.machine.exit_status(code), run.describe())
                self.assertEqual(run.stdout, "")
        bad = self.machine.host_file("bad.ini", "[Tarnwick]\nAcceptLicense=perhaps\n")
        run = self.run_cli("status", package, answers_file=bad)
        self.assertEqual(run.status, self.machine.exit_status(INVALID_COMMAND_LINE), run.describe())
        self.assertIn("bad.ini:2:", run.stderr)
        none = self.machine.add_package("empty", {"readme.txt": b"no install.conf"})
        run = self.status(none, self.ACCEPT)
        self.assertEqual(run.status, self.machine.exit_status(BAD_PACKAGE), run.describe())
        self.assertEqual(run.stdout, "")

    def test_status_changes_nothing(self):
        package = self.package(SAMPLE)
        for step in ("fresh", "installed", "drifted"):
            if step == "installed":
                self.assertExit(self.install(package, self.ACCEPT, "RestartServer=yes"), SUCCESS)
            if step == "drifted":
                os.unlink(self.machine.host_path(self.INDEX))
            with self.subTest(step):
                before = State(self.machine)
                for extra in ([], ["RestartServer=yes"]):
                    self.status(package, self.ACCEPT, *extra)
                    self.status(package, self.ACCEPT, *extra, json_lines=True)
                self.assertUnchanged(before)
        if type(self.machine).__name__ == "NativeMachine":
            # Nothing is made beside the store: neither the install's lock, nor the log key, nor
            # the store's own lock file (a read makes none).
            machine = self.new_machine()
            self.status(self.package(SAMPLE, machine=machine), self.ACCEPT, machine=machine)
            self.assertEqual(sorted(os.listdir(machine.store_dir)), ["registry.reg"])


class ValueTypeTests(CliCase):
    """A value the install overwrites that was not a REG_SZ is logged with its type and bytes, and
    undo (and a rollback) gives it back as it was."""

    undo = UndoTests.undo
    DSN = SOURCES + "\\Sample Tag Pack Data"
    ANSWERS = ("AcceptLicense=yes", "RestartServer=yes")

    def seed_types(self):
        """The class path as a REG_EXPAND_SZ, and the data source's timeout as a REG_DWORD that
        another tool wrote before this install."""
        text = self.machine.registry_text().replace("\r\n", "\n")
        old = '"JavaClassPath"=' + reg_string(SEED_CLASS_PATH)
        self.assertIn(old, text)
        text = text.replace(old, reg_typed(self.machine, "JavaClassPath", 2, SEED_CLASS_PATH))
        self.machine.seed_registry(text + '\n[%s]\n"ConnectionTimeout"=dword:0000001e\n' % self.DSN)

    def test_install_then_undo_gives_each_type_back(self):
        package = self.package(SAMPLE)
        self.seed_types()
        seed = typed_flat(self.machine.registry())
        run = self.install(package, *self.ANSWERS)
        self.assertExit(run, SUCCESS)
        registry = self.machine.registry()
        self.assertEqual(registry.value(JVM, "JavaClassPath"),
                         SEED_CLASS_PATH + ";C:\\CFusion\\CustomTags\\Sample\\cfx_sample.jar")
        self.assertEqual(registry.value(self.DSN, "ConnectionTimeout"), "30")
        # The log says what each value was: its type, and its bytes when they are not its text.
        for kind in ("intent", "value-written"):
            lines = {e["name"]: e for e in run.of(kind) if e.get("name")}
            path = lines["JavaClassPath"]
            self.assertEqual((path["old"], path["oldType"]), (SEED_CLASS_PATH, "REG_EXPAND_SZ"))
            self.assertNotIn("oldBytes", path)
            timeout = lines["ConnectionTimeout"]
            self.assertEqual((timeout["oldType"], timeout["oldBytes"]), ("REG_DWORD", "1e000000"), kind)
            # A REG_SZ's line is as it always was.
            self.assertFalse([e for e in lines.values() if e["old"] is None and "oldType" in e])
            self.assertNotIn("oldType", lines["Description"])
        undone = self.undo(run)
        self.assertExit(undone, SUCCESS)
        self.assertEqual(undone.of("kept"), [], undone.describe())
        self.assertEqual(typed_flat(self.machine.registry()), seed)
        restored = {e["name"]: e for e in undone.of("value-written")}
        self.assertEqual(restored["ConnectionTimeout"]["newType"], "REG_DWORD")
        self.assertEqual(restored["JavaClassPath"]["newType"], "REG_EXPAND_SZ")
        # Once more: both are as before, type and all.
        again = self.undo(run)
        self.assertExit(again, SUCCESS)
        self.assertEqual(again.end["counts"]["undone"], 0)

    def test_strings_stored_oddly_come_back_byte_for_byte_or_are_kept(self):
        # Another tool may store a string with zeros inside it, or empty: undo gives those back
        # byte for byte. One without its terminating zero cannot be written back so (the registry
        # adds the zero a string is written without): undo says so and fails, never "as before".
        self.require_native("strings seeded without their terminator")
        package = self.package(SAMPLE)
        exact = {"UserID": "hex(1):41,00,42,00", "MaxConnections": "hex(1):"}
        unterminated = {"TextBufferSize": "hex(2):36,35", "Password": "hex(1):41,42"}
        self.machine.seed_registry(self.machine.registry_text().replace("\r\n", "\n") + "\n[%s]\n" % self.DSN
                                   + "".join('"%s"=%s\n' % item for item in {**exact, **unterminated}.items()))
        seed = typed_flat(self.machine.registry())
        run = self.install(package, *self.ANSWERS)
        self.assertExit(run, SUCCESS)
        undone = self.undo(run)
        self.assertExit(undone, INSTALL_FAILURE)
        self.assertEqual(sorted((e["name"], e["reason"]) for e in undone.of("kept")),
                         sorted((n, "cannot be restored with its type") for n in unterminated), undone.describe())
        self.assertIn('"TextBufferSize" reads back as "65" (REG_EXPAND_SZ), not "65" (REG_EXPAND_SZ, bytes 3635)',
                      undone.stderr)
        after = typed_flat(self.machine.registry())
        for name in exact:
            key = (fold(self.DSN), fold(name))
            self.assertEqual(after.get(key), seed.get(key), name)

    def test_the_text_the_install_wrote_as_another_type_is_kept(self):
        package = self.package(SAMPLE)
        run = self.install(package, *self.ANSWERS)
        self.assertExit(run, SUCCESS)
        text = self.machine.registry_text().replace("\r\n", "\n")
        old = '"ConnectionTimeout"="30"'
        at = text.index("[%s]" % self.DSN)
        self.assertIn(old, text[at:])
        self.machine.seed_registry(
            text[:at] + text[at:].replace(old, reg_typed(self.machine, "ConnectionTimeout", 2, "30"), 1))
        # status compares with what install writes: a REG_SZ.
        status = self.run_cli("status", package, *self.ANSWERS)
        self.assertEqual(status.status, self.machine.exit_status(1), status.describe())
        self.assertIn('different: value %s "ConnectionTimeout": found "30" (REG_EXPAND_SZ), expected "30"'
                      % self.DSN, status.stderr)
        undone = self.undo(run)
        self.assertExit(undone, INSTALL_FAILURE)
        kept = [e for e in undone.of("kept") if e.get("name") == "ConnectionTimeout"]
        self.assertEqual([(e["reason"], e["found"]) for e in kept], [("changed since the install", "30")],
                         undone.describe())

    def test_status_shows_what_the_machine_holds_without_acting_on_the_console(self):
        # A value's data is anyone's to set: a line end or an escape in it must not reach the
        # console as it is, to fake a line of output or recolour it.
        self.require_native("a value seeded with control characters (Wine's import refuses them)")
        package = self.package(SAMPLE)
        self.assertExit(self.install(package, *self.ANSWERS), SUCCESS)
        text = self.machine.registry_text().replace("\r\n", "\n")
        old = '"ConnectionTimeout"="30"'
        at = text.index("[%s]" % self.DSN)
        self.machine.seed_registry(text[:at] + text[at:].replace(
            old, reg_typed(self.machine, "ConnectionTimeout", 1, "3\ninstalled: fake \x1b[31m"), 1))
        status = self.run_cli("status", package, *self.ANSWERS)
        self.assertEqual(status.status, self.machine.exit_status(1), status.describe())
        self.assertIn('found "3\\x0Ainstalled: fake \\x1B[31m"', status.stderr)
        self.assertNotIn("\x1b", status.stderr)
        self.assertFalse([l for l in status.stderr.splitlines() if l.startswith("installed:")], status.stderr)



class ForeignFileTests(CliCase):
    """Files the user keeps beside an install's own work are the user's: an install and its undo
    leave alone what they did not make, and what a killed run kept is what its undo restores."""

    undo = UndoTests.undo
    assertRestored = UndoTests.assertRestored
    killing = KillUndoTests.killing
    ANSWERS = ("AcceptLicense=yes", "RestartServer=yes")
    BACKUP = UndoTests.BACKUP

    def installed_once(self):
        package = self.package(SAMPLE)
        self.assertExit(self.install(package, *self.ANSWERS), SUCCESS)
        return package

    def test_files_named_like_unfinished_backups_survive_install_and_undo(self):
        package = self.installed_once()
        mine = {self.BACKUP + "\\notes.tarnwick-partial": b"the user's own",
                self.BACKUP + "\\00001-cfx_sample.cfm.tarnwick-partial": b"also the user's"}
        for path, data in mine.items():
            self.machine.write_file(path, data)
        run = self.install(package, *self.ANSWERS, extra=["--backup", self.BACKUP])
        self.assertExit(run, SUCCESS)
        planned = self.machine.run("undo", "--log", run.args[run.args.index("--log") + 1], "--plan")
        undone = self.undo(run)
        self.assertExit(undone, SUCCESS)
        files = self.machine.files()
        for path, data in mine.items():
            self.assertEqual(files.get(path), data, path)
        # Whatever undo does, its plan says first.
        self.assertEqual("removed" in undone.stderr and "unfinished" in undone.stderr,
                         "would remove" in planned.stdout, (planned.stdout, undone.stderr))

    def test_a_link_in_place_of_an_unfinished_backup_is_not_written_through(self):
        self.require_native("a link on the simulated drive")
        package = self.installed_once()
        outside = self.machine.host_file("outside.txt", b"not the install's to write")
        folder = self.machine.host_path(self.BACKUP)
        os.makedirs(folder)
        os.symlink(outside, os.path.join(folder, b"00001-cfx_sample.cfm.tarnwick-partial"))
        run = self.install(package, *self.ANSWERS, extra=["--backup", self.BACKUP])
        with open(outside, "rb") as f:
            self.assertEqual(f.read(), b"not the install's to write", run.describe())
        for e in run.of("file-copied"):
            if e.get("backup"):
                self.assertFalse(os.path.islink(self.machine.host_path(e["backup"])), e["backup"])

    def test_a_killed_rollback_install_is_undone_from_its_own_folder(self):
        self.require_native("a program stopped at an exact call")
        package = self.installed_once()
        edited = "C:\\CFusion\\CustomTags\\Sample\\cfx_sample.cfm"
        self.machine.write_file(edited, b"edited by the user")
        temp = "C:\\Temp"
        self.machine.make_folder(temp)
        before = State(self.machine)
        self.killing(self.machine)
        self.machine.environment.update({"TMPDIR": self.machine.host_path(temp).decode(),
                                         "TARNWICK_KILL_IN": "index.cfm"})
        stopped = self.install(package, *self.ANSWERS, extra=["--rollback"])
        self.machine.environment = {}
        self.assertEqual(stopped.status, -signal.SIGKILL, stopped.describe())
        undone = self.undo(stopped)
        self.assertExit(undone, SUCCESS)
        self.assertEqual(self.machine.files().get(edited), b"edited by the user")
        self.assertRestored(before, leave=temp + "\\")


if __name__ == "__main__":
    unittest.main()
