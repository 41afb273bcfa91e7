"""The language packs in the real program: the Welcome dialog on the first run
only, the About box in the user-interface language, and a missing pack ending
the program."""

import os
import time
import unittest

from quillo_e2e import PATIENCE, POLL, QuilloTestCase, Timeout, read_properties

IDOK = 1
WELCOME_THANKS = 1019
ABOUT_BUILD = 1021
IDM_ABOUT = 104
GERMAN = 3


class Packs(QuilloTestCase):
    def titles(self):
        """The titles of the visible top-level windows."""
        rc, output = self.harness.control("windows")
        return [line.split("\t", 2)[2] for line in output.splitlines() if line.count("\t") >= 2]

    def wait_for_title(self, title):
        self.harness.wait_until(lambda: title in self.titles(), "a window titled %r" % title)

    def wait_for_no_title(self, title):
        self.harness.wait_until(lambda: title not in self.titles(), "the window %r to close" % title)

    def test_welcome_on_the_first_run_only_and_about_in_the_chosen_language(self):
        h = self.harness
        quillo = self.start_quillo({"FirstTimeRun": 1}, wait=False)
        self.wait_for_title("Welcome!")
        self.assertTrue(self.main_window_exists(), "the Welcome dialog came before the main window")
        h.control("dialog-button", WELCOME_THANKS, IDOK, check=True)
        self.wait_for_no_title("Welcome!")
        h.control("close", check=True)
        self.assertEqual(h.wait_for_exit(quillo, "Quillo.exe to end"), 0)
        ints, _ = read_properties(self.program.config)
        self.assertEqual(ints.get("FirstTimeRun"), 0)

        # The next start keeps the saved settings: no Welcome. The About box
        # answering command 104 shows that start-up went past that point.
        again = h.launch(self.program.exe, name="Quillo-again")
        self.wait_for_main_window(again)
        h.control("command", IDM_ABOUT, check=True)
        self.wait_for_title("About Quillo! - 1.38.002 [Free Edition]")
        self.assertNotIn("Welcome!", self.titles())
        h.control("dialog-button", ABOUT_BUILD, IDOK, check=True)
        self.wait_for_no_title("About Quillo! - 1.38.002 [Free Edition]")
        h.control("close", check=True)
        self.assertEqual(h.wait_for_exit(again, "the second run to end"), 0)

    def test_about_box_in_german(self):
        quillo = self.start_quillo({"GuiLanguage": GERMAN})
        self.harness.control("command", IDM_ABOUT, check=True)
        title = "\u00dcber Quillo! - 1.38.002 [Kostenlose Edition]"
        self.wait_for_title(title)
        self.harness.control("dialog-button", ABOUT_BUILD, IDOK, check=True)
        self.wait_for_no_title(title)
        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end"), 0)

    def test_a_missing_pack_ends_the_program_with_4312(self):
        os.remove(self.program.file("ql_lang_fr.txt"))
        quillo = self.start_quillo(wait=False)
        # The fatal box is what this test waits for, so it polls by itself
        # instead of through the harness, which fails on such a box.
        deadline = time.monotonic() + PATIENCE
        while "Fatal Error" not in self.titles():
            if quillo.poll() is not None:
                self.fail("Quillo.exe ended with %d without its message" % quillo.returncode)
            if time.monotonic() > deadline:
                raise Timeout("no Fatal Error box")
            time.sleep(POLL)
        self.assertFalse(self.main_window_exists(), "the main window exists before the packs are loaded")
        self.assertEqual(self.harness.control("dialog-button", IDOK, IDOK)[0], 0)
        deadline = time.monotonic() + PATIENCE
        while quillo.poll() is None:
            if time.monotonic() > deadline:
                raise Timeout("Quillo.exe did not end after the message")
            time.sleep(POLL)
        self.assertEqual(quillo.returncode, 4312)


if __name__ == "__main__":
    unittest.main()
