"""The next word before its first letter, choosing by number and the number
of suggestions, end to end: the real program with the real en.bin and
en_ctx.bin, keys typed into the target with xdotool, the target's text read
back and the popup's rectangle read by popup_probe.exe."""

import os
import subprocess
import time
import unicodedata
import unittest

from quillo_e2e import QuilloTestCase
from test_completion import read_word_list, suggestions

POPUP_READ_TIME = 0.2  # the default PopupReadTime, in seconds


class Prediction(QuilloTestCase):
    @classmethod
    def setUpClass(cls):
        dist = os.environ.get("QL_DIST_DIR")
        cls.words = read_word_list(os.path.join(dist, "en.bin")) if dist else {}

    def artefact(self, name):
        folder = os.path.abspath(os.path.join(self.harness.bin, os.pardir, "e2e-artefacts"))
        os.makedirs(folder, exist_ok=True)
        return os.path.join(folder, name)

    def screenshot(self, name):
        path = self.artefact(name)
        subprocess.run(["import", "-window", "root", path], stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        print("screenshot kept at %s" % path)

    def popup_windows(self):
        return self.harness.x_search("^SmartPopup$")

    def wait_for_popup(self):
        """Waits for the popup on the screen, then past the read guard."""
        self.harness.wait_until(self.popup_windows, "the popup to appear")
        seen = time.monotonic()
        self.harness.wait_until(lambda: time.monotonic() > seen + POPUP_READ_TIME + 0.3, "the read guard to pass")

    def popup_height(self):
        """The popup window's height in pixels, once it is shown."""
        def height():
            fields = self.popup_probe().get("popup", "none").split()
            if len(fields) != 7 or fields[0] != "1":
                return None
            return int(fields[4]) - int(fields[2])
        return self.harness.wait_until(height, "the popup's rectangle")

    def test_after_united_and_the_pause_tab_types_states_and_a_blank(self):
        self.start_quillo({"PredictNextWord": 1, "NumberKeysSelect": 1})
        target = self.start_target()
        target.type("united ")
        target.wait_for_text("united ")
        self.wait_for_popup()
        self.screenshot("next-word-popup.png")
        target.key("Tab")
        target.wait_for_text("united states ")
        # The Tab itself never reached the target.
        self.assertEqual(target.typed_chars(), "united states ")

    def test_with_number_keys_two_accepts_the_second_suggestion(self):
        second = suggestions(self.words, "tea", 2)[1]
        self.start_quillo({"NumberKeysSelect": 1})
        target = self.start_target()
        target.type("tea")
        self.wait_for_popup()
        target.key("2")
        target.wait_for_text(second)
        self.assertNotIn("2", target.text())

    def test_five_suggestions_make_five_rows(self):
        # Prefixes of the list with exactly one, exactly three and at least
        # five words: the popup grows by one row height per item.
        # Matching ignores case and diacritics, and so does the count.
        def base(word):
            return "".join(c for c in unicodedata.normalize("NFD", word.lower()) if not unicodedata.combining(c))
        counts = {}
        for word in self.words:
            counts[base(word)[:3]] = counts.get(base(word)[:3], 0) + 1
        def prefix_with(count):
            return min(p for p, n in counts.items() if n == count and len(p) == 3 and p.isascii() and p.isalpha())
        one, three, many = prefix_with(1), prefix_with(3), "con"
        self.assertGreaterEqual(counts[many], 5)
        # Space passes on: it ends each word without accepting.
        self.start_quillo({"SuggestionCount": 5, "SpaceSelect": 0})
        target = self.start_target()
        heights = {}
        typed = ""
        for rows, prefix in ((5, many), (1, one), (3, three)):
            if typed:
                target.type_here(prefix)
            else:
                target.type(prefix)
            typed += prefix
            target.wait_for_text(typed)
            self.wait_for_popup()
            heights[rows] = self.popup_height()
            if rows == 5:
                self.screenshot("five-suggestions.png")
            target.key("space")
            typed += " "
            target.wait_for_text(typed)
            self.harness.wait_until(lambda: not self.popup_windows(), "the popup to go")
        two_rows = heights[3] - heights[1]
        self.assertGreater(two_rows, 0, heights)
        self.assertEqual(heights[5] - heights[3], two_rows, heights)


if __name__ == "__main__":
    unittest.main()
