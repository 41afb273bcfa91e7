"""Where Quillo keeps out of the way, seen from outside: a password edit gets
no popup and its keys arrive as typed while the edit beside it gets
completions; the watchdog's marker never reaches the application that has
the focus; the diagnostic window shows the hook's own time."""

import os
import shutil
import time
import unittest

from test_shell import ShellTestCase, grab

MARKER_VK = 0x97
MARKER_EXTRA_INFO = "514C5744"
SHOW_ON_CTRL_SPACE = 1002


class Safety(ShellTestCase):
    def popup_on_screen(self):
        return self.harness.x_search("^SmartPopup$")

    def stays_away(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.assertFalse(self.popup_on_screen(), "the popup appeared")
            time.sleep(0.2)

    def test_a_password_edit_gets_nothing_and_the_marker_never_reaches_the_focus(self):
        self.start_quillo({"PopupWaitTime": 200})
        target = self.start_target(password=True)
        target.focus_password()
        target.type_here("tea")
        self.harness.wait_until(lambda: target.password_text() == "tea",
                                lambda: "the password edit to hold 'tea' (it holds %r)" % target.password_text())
        self.stays_away(2.0)
        target.key("space")
        self.harness.wait_until(lambda: target.password_text() == "tea ",
                                lambda: "Space to type a blank (the password edit holds %r)" % target.password_text())
        self.assertEqual(target.text(), "")

        # The edit beside it: completions as usual.
        target.type("bec")
        target.wait_for_text("bec")
        self.harness.wait_until(self.popup_on_screen, "the popup in the normal edit")

        # The marker with the target in front is swallowed; the same key
        # without the marker's extra info is not.
        self.assertEqual(self.harness.control("key-up", "%x" % MARKER_VK, MARKER_EXTRA_INFO)[0], 0)
        self.assertEqual(self.harness.control("key-up", "%x" % MARKER_VK, "0")[0], 0)
        releases = lambda: [e for e in target.key_log() if e[0] == "up" and e[1] == MARKER_VK]
        self.harness.wait_until(releases, "the plain key release to reach the target")
        self.assertEqual(len(releases()), 1, "the marker reached the target")
        self.assertEqual(target.text(), "bec")
        self.assertEqual(target.password_text(), "tea ")

    def test_the_diagnostic_window_shows_the_hooks_time(self):
        self.start_quillo({"ShowDiagnosticWindow": 1, "ShowCondition": SHOW_ON_CTRL_SPACE})
        self.harness.wait_until(lambda: (lambda c: c if c and c[4] == "visible" else None)(self.main_client()),
                                "the diagnostic window to be visible")
        # Beside the target (100, 100, 600 x 400) and tall enough for every line.
        self.assertEqual(self.probe("main-move", 720, 60, 540, 900)[0], 0)
        client = self.harness.wait_until(
            lambda: (lambda c: c if c and c[0] >= 720 and c[3] > 700 else None)(self.main_client()),
            "the diagnostic window to move and grow")
        target = self.start_target()
        target.type("hel")
        target.wait_for_text("hel")
        # The hook's three lines come right above the closing hint.
        shot = os.path.join(self.workdir, "hook_time.png")
        lines = self.harness.wait_until(
            lambda: (lambda l: l if len(l) >= 5 and l[-4] > 220 else None)(self.line_extents(client, shot)),
            lambda: "a hook-time line with figures (lines reach %r px)" % self.line_extents(client))
        self.assertGreater(lines[-3], 60, "no line of slow key events")
        self.assertGreater(lines[-2], 60, "no re-install line")
        artifacts = os.path.join(self.harness.bin, "..", "e2e-artifacts")
        os.makedirs(artifacts, exist_ok=True)
        shutil.copy(shot, os.path.join(artifacts, "diagnostic_hook_time.png"))

    def main_client(self):
        rc, lines = self.probe("main-client")
        if rc != 0 or not lines:
            return None
        x, y, width, height, state = lines[0].split()
        return int(x), int(y), int(width), int(height), state

    def line_extents(self, client, keep=None):
        """How far right each line of the report reaches, top to bottom: the
        rows with ink, taken apart where a row without ink lies between."""
        x, y, width, height, _ = client
        pixels = grab(x, y, width, height, keep)
        background = pixels[-3:]
        extents = []
        in_line = False
        for row in range(height):
            right = 0
            for col in range(width):
                i = (row * width + col) * 3
                if pixels[i:i + 3] != background:
                    right = col
            if right > 0:
                if not in_line:
                    extents.append(0)
                    in_line = True
                extents[-1] = max(extents[-1], right)
            else:
                in_line = False
        return extents

if __name__ == "__main__":
    unittest.main()
