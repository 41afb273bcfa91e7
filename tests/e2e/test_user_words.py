"""The user's words end to end: Shift+Delete on the popup blocks the
highlighted word for good, written to en_blocked.txt beside the program; the
words window (command 20200) lists a learned word, finds it through its
search box and blocks it."""

import os
import struct
import subprocess
import time
import unittest

from quillo_e2e import QuilloTestCase
from test_completion import read_word_list, suggestions

POPUP_READ_TIME = 0.2  # the default PopupReadTime, in seconds
IDM_MANAGE_WORDS = 20200
IDC_WORDS_SEARCH = 1090
IDC_WORDS_BLOCK = 10179
IDCANCEL = 2
GERMAN = 3  # the pack's place in the interface languages


def write_word_list(path, entries):
    entries = sorted(entries, key=lambda e: e[0].encode("utf-16-be"))
    with open(path, "wb") as f:
        f.write(struct.pack("<Ii", 258, len(entries)))
        for word, frequency in entries:
            f.write(struct.pack("<i", frequency) + word.ljust(50, "\0").encode("utf-16-le"))


def read_blocked(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:2] == b"\xff\xfe", "%s has no byte-order mark" % path
    lines = data[2:].decode("utf-16-le").split("\r\n")
    return [l for l in lines if l and not l.startswith(";")]


class BlockedWords(QuilloTestCase):
    @classmethod
    def setUpClass(cls):
        dist = os.environ.get("QL_DIST_DIR")
        cls.words = read_word_list(os.path.join(dist, "en.bin")) if dist else {}

    def popup_windows(self):
        return self.harness.x_search("^SmartPopup$")

    def wait_for_popup(self):
        self.harness.wait_until(self.popup_windows, "the popup to appear")
        seen = time.monotonic()
        self.harness.wait_until(lambda: time.monotonic() > seen + POPUP_READ_TIME + 0.3, "the read guard to pass")

    def test_shift_delete_blocks_the_first_word_at_once_and_for_good(self):
        first, second = suggestions(self.words, "tea", 2)
        quillo = self.start_quillo({"Language": 9, "LearnModeOn": 0})
        target = self.start_target()
        target.type("tea")
        self.wait_for_popup()
        target.key("shift+Delete")
        # The popup stays, its first item now the next word: Space takes it.
        self.wait_for_popup()
        target.key("space")
        target.wait_for_text(second + " ")
        blocked = self.program.file("en_blocked.txt")
        self.harness.wait_until(lambda: os.path.exists(blocked), "en_blocked.txt to be written")
        self.assertEqual(read_blocked(blocked), [first])

        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end after WM_CLOSE"), 0)
        self.start_quillo({"Language": 9, "LearnModeOn": 0})
        target.type("tea")
        self.wait_for_popup()
        target.key("space")
        target.wait_for_text(second + " " + second + " ")
        self.assertEqual(read_blocked(blocked), [first])
        self.assertEqual([f for f in os.listdir(self.program.path) if f.endswith(".tmp")], [])


class WordsWindow(QuilloTestCase):
    def artefact_folder(self):
        folder = os.path.join(self.harness.bin, os.pardir, "e2e-artefacts")
        os.makedirs(folder, exist_ok=True)
        return os.path.abspath(folder)

    def screenshot(self, name):
        path = os.path.join(self.artefact_folder(), name)
        subprocess.run(["import", "-window", "root", path], stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        print("words window screenshot kept at %s" % path)

    def open_window(self, title_regex):
        self.harness.control("command", str(IDM_MANAGE_WORDS), check=True)
        return self.harness.wait_until(lambda: self.harness.x_search(title_regex), "the words window")

    def test_lists_a_learned_word_finds_it_by_search_and_blocks_it(self):
        base = read_word_list(self.program.file("en.bin"))
        # Learned: a word the base list lacks, and one that rose.
        self.assertNotIn("quillox", base)
        learned = dict(base)
        learned["quillox"] = 7
        learned["tea"] = base["tea"] + 40
        write_word_list(self.program.file("en_cst.bin"), learned.items())
        quillo = self.start_quillo({"Language": 9, "LearnModeOn": 1})
        self.open_window("^Manage Words$")
        self.screenshot("words-window-en.png")
        self.harness.control("dialog-text", str(IDC_WORDS_SEARCH), "QUILLO", check=True)
        self.harness.control("dialog-button", str(IDC_WORDS_SEARCH), str(IDC_WORDS_BLOCK), check=True)
        blocked = self.program.file("en_blocked.txt")
        self.harness.wait_until(lambda: os.path.exists(blocked) and read_blocked(blocked) == ["quillox"],
                                "en_blocked.txt to hold the word found by the search")
        self.harness.control("dialog-button", str(IDC_WORDS_SEARCH), str(IDCANCEL), check=True)
        self.harness.wait_until(lambda: not self.harness.x_search("^Manage Words$"), "the words window to close")
        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end after WM_CLOSE"), 0)
        # Blocked, not removed: the learned copy still holds it.
        self.assertEqual(read_word_list(self.program.file("en_cst.bin"))["quillox"], 7)

    def test_the_window_in_german(self):
        self.start_quillo({"Language": 9, "LearnModeOn": 0, "GuiLanguage": GERMAN})
        self.open_window("^W.*rter verwalten$")
        self.screenshot("words-window-de.png")
        self.harness.control("dialog-button", str(IDC_WORDS_SEARCH), str(IDCANCEL), check=True)


if __name__ == "__main__":
    unittest.main()
