#!/usr/bin/env python3
"""tools/exe-sizes.sh, which CI's reproducible build fails by: its verdicts and exit codes at the
limits, on programs of made-up sizes (sparse files) in a build folder of their own."""
import os
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "exe-sizes.sh")
WIZARD_LIMIT = 300 * 1024
CLI_LIMIT = 400 * 1024


class ExeSizesTests(unittest.TestCase):
    def run_sizes(self, wizard, cli):
        """Runs the script on a build folder holding programs of these sizes (None: missing)."""
        with tempfile.TemporaryDirectory() as build:
            for name, size in (("shell/tarnwick.exe", wizard), ("cli/tarnwick-cli.exe", cli)):
                os.makedirs(os.path.join(build, os.path.dirname(name)), exist_ok=True)
                if size is not None:
                    with open(os.path.join(build, name), "wb") as program:
                        program.truncate(size)
            return subprocess.run(["bash", SCRIPT, build], capture_output=True, text=True)

    def test_at_the_limits_both_are_within(self):
        done = self.run_sizes(WIZARD_LIMIT, CLI_LIMIT)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(done.stdout.count(": within"), 2, done.stdout)

    def test_one_byte_over_fails_and_names_the_program(self):
        for wizard, cli, over in ((WIZARD_LIMIT + 1, 1, "tarnwick.exe"), (1, CLI_LIMIT + 1, "tarnwick-cli.exe")):
            with self.subTest(over=over):
                done = self.run_sizes(wizard, cli)
                self.assertEqual(done.returncode, 1, done.stdout)
                lines = [line for line in done.stdout.splitlines() if line.endswith("OVER")]
                self.assertEqual(len(lines), 1, done.stdout)
                self.assertTrue(lines[0].startswith(over + " "), done.stdout)

    def test_a_missing_program_fails_apart_from_one_over(self):
        self.assertEqual(self.run_sizes(None, 1).returncode, 2)
        # Missing wins over too big: nothing was checked of the missing one.
        self.assertEqual(self.run_sizes(WIZARD_LIMIT + 1, None).returncode, 2)


if __name__ == "__main__":
    unittest.main()
