"""The user's words end to end: Shift+Delete on the popup blocks the
highlighted word for good, written to en_blocked.txt beside the program."""

import os
import time
import unittest

from quillo_e2e import QuilloTestCase
from test_completion import read_word_list, suggestions

POPUP_READ_TIME = 0.2  # the default PopupReadTime, in seconds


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


if __name__ == "__main__":
    unittest.main()
