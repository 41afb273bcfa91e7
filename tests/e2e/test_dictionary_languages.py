"""The dictionary languages of the real program: German, French and Italian
complete words from their own lists (German in the words' written case),
the menu's German stays chosen across a restart, and a missing German list
is reported once while English serves."""

import os
import time
import unittest

from quillo_e2e import PATIENCE, POLL, QuilloTestCase, Timeout, read_properties

IDOK = 1
IDM_DICT_GERMAN = 20180
POPUP_READ_TIME = 0.2  # the default PopupReadTime, in seconds


class DictionaryLanguageCase(QuilloTestCase):
    def accept_first(self, target, typed, expected):
        """Types the letters, waits until the popup has been open longer than
        its read guard, accepts with Space and waits for the target's text."""
        target.type(typed)
        self.harness.wait_until(lambda: self.harness.x_search("^SmartPopup$"), "the popup for %r" % typed)
        seen = time.monotonic()
        self.harness.wait_until(lambda: time.monotonic() > seen + POPUP_READ_TIME + 0.3, "the read guard to pass")
        target.key("space")
        target.wait_for_text(expected)


class Languages(DictionaryLanguageCase):
    def test_german_offers_words_in_their_written_case_for_small_letters_and_without_the_umlaut(self):
        self.start_quillo({"Language": 7})
        target = self.start_target()
        self.accept_first(target, "zei", "Zeit ")
        self.accept_first(target, "stra", "Zeit Stra\u00dfe ")
        self.accept_first(target, "mad", "Zeit Stra\u00dfe M\u00e4dchen ")

    def test_french_completes_from_the_french_list(self):
        self.start_quillo({"Language": 12})
        target = self.start_target()
        self.accept_first(target, "aujou", "aujourd'hui ")

    def test_italian_completes_from_the_italian_list_with_its_accent(self):
        self.start_quillo({"Language": 16})
        target = self.start_target()
        self.accept_first(target, "perc", "perch\u00e9 ")

    def test_the_menus_german_serves_at_once_and_stays_chosen_after_a_restart(self):
        quillo = self.start_quillo({"Language": 9})
        self.harness.control("command", IDM_DICT_GERMAN, check=True)
        target = self.start_target()
        self.accept_first(target, "woh", "wohl ")
        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end after WM_CLOSE"), 0)
        self.assertEqual(read_properties(self.program.config)[0].get("Language"), 7)

        # Started again on the settings it saved, not on a fixture.
        quillo = self.harness.launch(self.program.exe, name="Quillo")
        self.wait_for_main_window(quillo)
        target.focus()
        self.accept_first(target, "woh", "wohl wohl ")


class MissingList(DictionaryLanguageCase):
    def titles(self):
        rc, output = self.harness.control("windows")
        return [line.split("\t", 2)[2] for line in output.splitlines() if line.count("\t") >= 2]

    def test_a_missing_german_list_is_reported_once_and_english_serves(self):
        os.remove(self.program.file("de.bin"))
        quillo = self.start_quillo({"Language": 7}, wait=False)
        deadline = time.monotonic() + PATIENCE
        while "Quillo!" not in self.titles():
            if quillo.poll() is not None:
                self.fail("Quillo.exe ended with %d without telling the user" % quillo.returncode)
            if time.monotonic() > deadline:
                raise Timeout("no box titled 'Quillo!'")
            time.sleep(POLL)
        self.assertEqual(self.harness.control("dialog-button", IDOK, IDOK)[0], 0)
        self.wait_for_main_window(quillo)
        self.assertNotIn("Quillo!", self.titles(), "the user was told more than once")
        target = self.start_target()
        self.accept_first(target, "bec", "because ")
        self.assertIsNone(quillo.poll())


if __name__ == "__main__":
    unittest.main()
