"""The suggestion popup seen from outside the program: when it appears, where
(at the caret of the application typed into, which keeps the foreground),
how opaque it ends up, that a mouse click anywhere takes it away or keeps it
from coming, and that excluded windows and processes never get it. The state
of the windows comes from popup_probe.exe, the popup's visibility on screen
from X."""

import os
import subprocess
import time
import unittest

from quillo_e2e import QuilloTestCase, windows_path

TARGET_TITLE = "Quillo e2e target"
LONG_WAIT_MS = 3000


class Popup(QuilloTestCase):
    def popup_on_screen(self):
        return self.harness.x_search("^SmartPopup$")

    def popup_fully_shown(self):
        fields = self.popup_probe().get("popup", "none").split()
        return len(fields) == 7 and fields[0] == "1" and fields[6] == "153"

    def stays_away(self, seconds):
        """Polls for the given time that the popup does not appear."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.assertFalse(self.popup_on_screen(), "the popup appeared")
            time.sleep(0.2)

    def stop_everything(self):
        """Ends the program and the target, and forgets the target's reports,
        so that the next round starts afresh."""
        self.harness.stop_all()
        for name in ("target-text.txt", "target-keys.txt"):
            try:
                os.remove(os.path.join(self.workdir, name))
            except FileNotFoundError:
                pass

    def click_into(self, target):
        # Another spot than the focusing click, so it is no double click.
        subprocess.run(["xdotool", "mousemove", "--window", target.window, "420", "260", "click", "1"],
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=30)

    def test_waits_then_opens_at_the_caret_without_taking_the_foreground(self):
        self.start_quillo({"PopupWaitTime": LONG_WAIT_MS})
        target = self.start_target()
        target.type("bec")
        typed = time.monotonic()
        target.wait_for_text("bec")
        self.assertFalse(self.popup_on_screen(), "the popup came before the wait was over")
        self.harness.wait_until(self.popup_on_screen, "the popup to appear")
        self.assertGreater(time.monotonic() - typed, LONG_WAIT_MS / 1000.0 - 0.5)
        self.harness.wait_until(self.popup_fully_shown, lambda: "full opacity (%r)" % self.popup_probe())

        state = self.popup_probe()
        self.assertEqual(state["foreground"], TARGET_TITLE)
        caret = state["caret"].split()
        popup = state["popup"].split()
        self.assertEqual(len(caret), 2, state)
        self.assertEqual(popup[1:3], caret, "the popup's top-left corner is the caret's bottom-left corner")
        shot = os.path.join(self.harness.bin, os.pardir, "e2e-artefacts", "popup-at-caret.png")
        os.makedirs(os.path.dirname(shot), exist_ok=True)
        subprocess.run(["import", "-window", "root", shot], stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=60)
        print("screenshot kept at %s" % os.path.abspath(shot))

        # The next letter updates the open popup at once, while the hook
        # still holds the key; once the target has taken the letter and moved
        # its caret, the follow-up lookup moves the popup there: no trailing.
        target.key("a")
        target.wait_for_text("beca")

        def at_new_caret():
            state = self.popup_probe()
            popup, caret = state["popup"].split(), state["caret"].split()
            return popup[0] == "1" and popup[1:3] == caret and caret != state_before["caret"].split()
        state_before = state
        self.harness.wait_until(at_new_caret, lambda: "the popup at the caret after the letter (%r)" % self.popup_probe())
        self.assertTrue(self.popup_on_screen())

    def test_a_click_hides_the_popup_and_a_click_during_the_wait_keeps_it_away(self):
        self.start_quillo({"PopupWaitTime": 300})
        target = self.start_target()
        target.type("bec")
        self.harness.wait_until(self.popup_on_screen, "the popup to appear")
        self.click_into(target)
        self.harness.wait_until(lambda: not self.popup_on_screen(), "the popup to go after the click")

        self.stop_everything()
        self.start_quillo({"PopupWaitTime": LONG_WAIT_MS})
        target = self.start_target()
        target.type("bec")
        self.click_into(target)
        target.wait_for_text("bec")
        self.stays_away(LONG_WAIT_MS / 1000.0 + 2)

    def test_a_window_brought_forward_by_a_program_ends_the_word(self):
        """Type "bec", let another program bring its window forward (no click),
        press Space there: an ordinary blank, not the rest of "because"."""
        self.start_quillo({"PopupWaitTime": 300})
        target = self.start_target()
        target.type("bec")
        target.wait_for_text("bec")
        self.harness.wait_until(self.popup_on_screen, "the popup to appear")

        other_path = os.path.join(self.workdir, "other-chars.txt")
        self.harness.wine(os.path.join(self.harness.bin, "e2e_control.exe"),
                          ["come-forward", "60", windows_path(other_path)], name="other")
        self.harness.wait_until(lambda: os.path.exists(other_path), "the other window to take the foreground")

        def read_other():
            with open(other_path, "rb") as f:
                return f.read().decode("utf-8")
        # The X focus follows Wine's foreground, so that the key reaches it;
        # no click, so only the change of foreground can end the word.
        other = self.harness.wait_until(lambda: self.harness.x_search("^Quillo e2e other$"), "the other X window")
        subprocess.run(["xdotool", "windowfocus", "--sync", other[0]], stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=30)
        target.key("space")
        self.harness.wait_until(lambda: read_other() != "", "the other window to receive the key")
        self.harness.wait_until(lambda: not self.popup_on_screen(), "the popup to go")
        time.sleep(1)  # room for letters that should not come
        self.assertEqual(read_other(), " ")
        self.assertEqual(target.text(), "bec")

    def test_excluded_windows_and_processes_get_no_popup(self):
        for ints, texts in (({"FilterWindows": 1}, {"WindowNames": "notepad;quillo e2e target;calc"}),
                            ({"FilterProcesses": 1}, {"ProcessNames": "winword.exe;E2E_TARGET.EXE"})):
            with self.subTest(ints=ints):
                ints = dict(ints, PopupWaitTime=200)
                self.start_quillo(ints, texts)
                target = self.start_target()
                target.type("bec")
                target.wait_for_text("bec")
                self.stays_away(2.5)
                self.stop_everything()


if __name__ == "__main__":
    unittest.main()
