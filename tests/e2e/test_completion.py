"""Completion and expansion in another application, end to end: the real
program with the real en.bin, keys typed into the target with xdotool, and
the target's text read back. Every wait polls; the popup is found as the
visible X window titled "SmartPopup", and the keys meant for it are pressed
only once it has been open longer than the read guard."""

import os
import struct
import subprocess
import time
import unittest

from quillo_e2e import QuilloTestCase, properties_bytes

IDM_EXIT = 105
POPUP_READ_TIME = 0.2  # the default PopupReadTime, in seconds
WORD_RECORD = 104      # frequency (4 bytes) and 50 UTF-16 units


def read_word_list(path):
    """The entries of a word-list file as a dict word -> frequency."""
    with open(path, "rb") as f:
        data = f.read()
    _version, count = struct.unpack_from("<II", data, 0)
    words = {}
    for i in range(count):
        base = 8 + WORD_RECORD * i
        frequency = struct.unpack_from("<i", data, base)[0]
        word = data[base + 4:base + WORD_RECORD].decode("utf-16-le").split("\0", 1)[0]
        words[word] = frequency
    return words


def suggestions(words, prefix, n=3):
    """What the popup offers for prefix: the most frequent words beginning
    with it. Only used for prefixes whose first n frequencies differ."""
    ranked = sorted(((f, w) for w, f in words.items() if w.startswith(prefix)), key=lambda e: -e[0])
    frequencies = [f for f, _ in ranked[:n + 1]]
    assert len(set(frequencies)) == len(frequencies), "ties for %r: %r" % (prefix, ranked[:n + 1])
    return [w for _, w in ranked[:n]]


class Completion(QuilloTestCase):
    @classmethod
    def setUpClass(cls):
        dist = os.environ.get("QL_DIST_DIR")
        cls.words = read_word_list(os.path.join(dist, "en.bin")) if dist else {}

    def artefact_folder(self):
        folder = os.path.join(self.harness.bin, os.pardir, "e2e-artefacts")
        os.makedirs(folder, exist_ok=True)
        return os.path.abspath(folder)

    def popup_windows(self):
        return self.harness.x_search("^SmartPopup$")

    def wait_for_popup(self, screenshot=None):
        """Waits for the popup to be on the screen, then until it has been
        open longer than the read guard (by the clock, polled)."""
        self.harness.wait_until(self.popup_windows, "the popup to appear")
        seen = time.monotonic()
        if screenshot:
            path = os.path.join(self.artefact_folder(), screenshot)
            subprocess.run(["import", "-window", "root", path], stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=60)
            print("popup screenshot kept at %s" % path)
        self.harness.wait_until(lambda: time.monotonic() > seen + POPUP_READ_TIME + 0.3, "the read guard to pass")

    def wait_for_popup_gone(self):
        self.harness.wait_until(lambda: not self.popup_windows(), "the popup to go")

    def start(self, ints=None):
        quillo = self.start_quillo(ints)
        target = self.start_target()
        return quillo, target

    def test_space_accepts_the_first_suggestion_and_adds_one_blank(self):
        self.assertEqual(suggestions(self.words, "bec")[0], "because")
        quillo, target = self.start()
        target.type("bec")
        self.wait_for_popup(screenshot="completion-popup.png")
        target.key("space")
        target.wait_for_text("because ")
        self.wait_for_popup_gone()
        # The typed letters and the blank came through the program; the
        # user's Space did not reach the target.
        self.assertEqual(target.typed_chars(), "because ")
        self.assertIsNone(quillo.poll())

    def test_down_then_enter_accepts_the_second_suggestion_without_a_line_break(self):
        second = suggestions(self.words, "bec")[1]
        _, target = self.start()
        target.type("bec")
        self.wait_for_popup()
        target.key("Down", "Return")
        target.wait_for_text(second)
        self.wait_for_popup_gone()
        self.assertNotIn("\n", target.text())

    def test_escape_keeps_the_word_so_the_next_letter_continues_it(self):
        self.assertEqual(suggestions(self.words, "beca")[0], "because")
        _, target = self.start()
        target.type("bec")
        self.wait_for_popup()
        target.key("Escape")
        self.wait_for_popup_gone()
        target.key("a")  # no click: that would end the word
        self.wait_for_popup()
        target.key("space")
        target.wait_for_text("because ")

    def test_a_click_into_the_target_ends_the_word(self):
        first = suggestions(self.words, "ate")[0]
        self.assertEqual(suggestions(self.words, "whate")[0], "whatever")
        _, target = self.start()
        target.type("wh")
        # A real click into the edit control, away from the one that gave it
        # the focus (the same spot again would be a double click, which
        # selects the word).
        subprocess.run(["xdotool", "mousemove", "--window", target.window, "420", "260", "click", "1"],
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        target.key("a", "t", "e")
        self.wait_for_popup()
        target.key("space")
        target.wait_for_text("wh" + first + " ")
        self.assertNotEqual(target.text(), "whatever ")

    def test_backspace_right_after_an_accept_takes_it_back(self):
        self.assertEqual(suggestions(self.words, "tea", 1), ["team"])
        _, target = self.start()
        target.type("tea")
        self.wait_for_popup()
        target.key("space")
        target.wait_for_text("team ")
        # The Backspace is swallowed: the accept's letters go, the blank that
        # Space stood for comes back; a further Backspace is an ordinary one.
        target.key("BackSpace")
        target.wait_for_text("tea ")
        target.key("BackSpace")
        target.wait_for_text("tea")

    def test_suggest_by_context_offers_the_word_that_follows_the_previous_one(self):
        # By frequency alone "sta" offers "stay" first; after "united" the
        # language model puts "states" first.
        self.assertNotEqual(suggestions(self.words, "sta", 1), ["states"])
        self.assertIn("states", self.words)
        _, target = self.start({"SuggestByContext": 1})
        # In one go: typing again would click into the target first, and a
        # click forgets the previous word.
        target.type("united sta")
        self.wait_for_popup()
        target.key("space")
        target.wait_for_text("united states ")

    def test_tab_reaches_the_target_when_it_does_not_accept(self):
        _, target = self.start({"TabSelect": 0})
        target.type("bec")
        self.wait_for_popup()
        target.key("Tab")
        target.wait_for_text("bec\t")
        self.wait_for_popup_gone()

    def test_ctrl_enter_with_a_completion_showing_reaches_the_target_untouched(self):
        _, target = self.start()
        target.type("bec")
        self.wait_for_popup()
        target.key("ctrl+Return", "x")
        # The marker x shows that every key before it has been handled.
        self.harness.wait_until(lambda: target.typed_chars().endswith("x"), "the marker to arrive")
        log = target.key_log()
        downs = [e for e in log if e[0] in ("down", "up") and e[1] in (0x0D, 0x11)]
        enter = next(i for i, e in enumerate(downs) if e[:2] == ("down", 0x0D))
        # The target saw Ctrl go down and stay down until its Enter.
        self.assertEqual(downs[enter - 1][:2], ("down", 0x11), downs)
        # None of the completion's letters were typed: the word stays as typed.
        typed = target.typed_chars()
        self.assertTrue(typed.startswith("bec"), typed)
        self.assertNotIn("ause", typed)
        self.wait_for_popup_gone()

    def write_patterns(self, patterns):
        with open(self.program.file("expand.bin"), "wb") as f:
            f.write(properties_bytes(texts=patterns))

    def test_left_ctrl_space_expands_a_stored_pattern_in_its_place(self):
        self.write_patterns({"brb": "be right back", "sig": "Best\r\nJo"})
        _, target = self.start()
        target.type("brb")
        target.key("ctrl+space")
        target.wait_for_text("be right back")
        # A line break stored as CR LF is one Enter in the target.
        target.key("Return", "s", "i", "g", "ctrl+space")
        target.wait_for_text("be right back\nBest\nJo")

    def test_right_ctrl_space_does_not_expand(self):
        self.write_patterns({"brb": "be right back"})
        _, target = self.start()
        target.type("brb")
        target.key("Control_R+space", "x")
        # The right Ctrl ended the word: no Backspaces, no expansion; the
        # marker x shows that every key before it has been handled.
        self.harness.wait_until(lambda: (target.text() or "").endswith("x"), "the marker to arrive")
        self.assertTrue(target.text().startswith("brb"), target.text())
        self.assertNotIn("right", target.text())

    def test_learning_raises_an_accepted_words_frequency_in_the_learned_copy(self):
        before = self.words["because"]
        quillo, target = self.start({"LearnModeOn": 1})
        for typed in ("because ", "because because "):
            target.type("bec")
            self.wait_for_popup()
            target.key("space")
            target.wait_for_text(typed)
            self.wait_for_popup_gone()
        learned = self.program.file("en_cst.bin")
        self.assertFalse(os.path.exists(learned), "the learned copy is written only when the program ends")
        self.harness.control("command", IDM_EXIT, check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end"), 0)
        self.assertEqual(read_word_list(learned)["because"], before + 2)


if __name__ == "__main__":
    unittest.main()
