"""The popup at carets that GetGUIThreadInfo does not report: a target of
our own whose caret exists only as an Active Accessibility object (also
answering with garbage or an absurd rectangle), Wine's own WordPad and
Notepad, the popup following the caret after each letter, and the popup at
144 DPI. Positions come from popup_probe.exe and from the caret target's
own report of where its caret is."""

import os
import subprocess
import time
import unittest

from quillo_e2e import QuilloTestCase, windows_path

CARET_TARGET_TITLE = "Quillo caret target"
WORDPAD = r"C:\Program Files\Windows NT\Accessories\wordpad.exe"
# A call into a stub of Wine's must end the process, not start the debugger.
os.environ["WINEDLLOVERRIDES"] = os.environ.get("WINEDLLOVERRIDES", "mscoree,mshtml=") + ";winedbg.exe=d"


class CaretTarget:
    def __init__(self, case, window, report_path):
        self.case = case
        self.window = window
        self.report_path = report_path

    def report(self):
        try:
            with open(self.report_path, "r", encoding="utf-8") as f:
                lines = f.read().split("\n")
        except FileNotFoundError:
            return None
        if len(lines) < 3 or not lines[2].strip():
            return None
        return lines[0], [int(v) for v in lines[1].split()], [int(v) for v in lines[2].split()]

    def focus(self):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=30)
        subprocess.run(["xdotool", "mousemove", "--window", self.window, "300", "200", "click", "1"],
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=30)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "60", "--", text], stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=60)

    def wait_for_text(self, text):
        self.case.harness.wait_until(lambda: (self.report() or ("",))[0] == text,
                                     lambda: "the caret target to hold %r (%r)" % (text, self.report()))


class CaretCase(QuilloTestCase):
    def popup(self):
        """(visible, left, top, right, bottom) of the popup window."""
        fields = self.popup_probe().get("popup", "none").split()
        return [int(v) for v in fields[:5]] if len(fields) == 7 else None

    def popup_visible(self):
        p = self.popup()
        return p is not None and p[0] == 1

    def wait_for_popup_at(self, x, y, what):
        def there():
            p = self.popup()
            return p is not None and p[0] == 1 and p[1] == x and p[2] == y
        self.harness.wait_until(there, lambda: "%s: the popup at %d,%d (it is at %r)" % (what, x, y, self.popup()))

    def start_caret_target(self, mode="normal"):
        report = os.path.join(self.workdir, "caret-target.txt")
        exe = os.path.join(self.harness.bin, "e2e_caret_target.exe")
        self.harness.wine(exe, [windows_path(report), mode], name="caret-target")
        windows = self.harness.wait_until(lambda: self.harness.x_search("^%s$" % CARET_TARGET_TITLE),
                                          "the caret target window")
        target = CaretTarget(self, windows[0], report)
        self.harness.wait_until(target.report, "the caret target's first report")
        return target

    def screenshot(self, name):
        shot = os.path.join(self.harness.bin, os.pardir, "e2e-artefacts", name)
        os.makedirs(os.path.dirname(shot), exist_ok=True)
        subprocess.run(["import", "-window", "root", shot], stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        print("screenshot kept at %s" % os.path.abspath(shot))


class AccessibleCaret(CaretCase):
    def test_the_popup_goes_to_the_caret_object_and_follows_it_after_each_letter(self):
        self.start_quillo({"PopupWaitTime": 300})
        target = self.start_caret_target()
        self.assertEqual(self.popup_probe()["caret"], "none", "the target has no system caret")
        target.focus()
        target.type("bec")
        target.wait_for_text("bec")
        left, top, right, bottom = target.report()[1]
        self.wait_for_popup_at(left, bottom, "after the wait")
        for letter, text in (("o", "beco"), ("m", "becom")):
            target.type(letter)
            target.wait_for_text(text)
            left, top, right, bottom = target.report()[1]
            self.wait_for_popup_at(left, bottom, "after %r" % letter)
        self.assertEqual(self.popup_probe()["foreground"], CARET_TARGET_TITLE)

    def test_garbage_and_absurd_answers_leave_the_popup_below_the_focus_window(self):
        for mode in ("garbage", "huge"):
            with self.subTest(mode=mode):
                quillo = self.start_quillo({"PopupWaitTime": 200})
                target = self.start_caret_target(mode)
                target.focus()
                target.type("bec")
                target.wait_for_text("bec")
                left, top, right, bottom = target.report()[2]
                # Below the focus window's bottom-left corner.
                self.wait_for_popup_at(left, bottom, "with a caret object that answers %s" % mode)
                self.assertIsNone(quillo.poll(), "Quillo is still running")
                self.harness.stop_all()
                self.harness.wait_until(lambda: not self.harness.x_search("^%s$" % CARET_TARGET_TITLE, visible=False),
                                        "the caret target to be gone")
                os.remove(target.report_path)


class WineApplications(CaretCase):
    def check_application(self, exe, title_regex, word, completed):
        # The application first: it takes a while to start, and keys typed
        # before it has its window would go nowhere.
        self.harness.wine(exe, [], name=os.path.basename(exe))
        windows = self.harness.wait_until(lambda: self.harness.x_search(title_regex), "the window %s" % title_regex)
        window = windows[0]
        self.start_quillo({"PopupWaitTime": 300})
        self.harness.wait_until(lambda: self.popup_probe().get("popup", "none") != "none", "the popup window to exist")
        subprocess.run(["xdotool", "windowfocus", "--sync", window], stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=30)
        subprocess.run(["xdotool", "mousemove", "--window", window, "200", "150", "click", "1"],
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        subprocess.run(["xdotool", "type", "--delay", "60", "--", word], stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=60)
        self.harness.wait_until(lambda: self.popup_probe().get("focus-text", "").strip() == word,
                                lambda: "the application to hold %r (%r)" % (word, self.popup_probe()))

        def at_caret():
            state = self.popup_probe()
            caret = state.get("caret", "none").split()
            popup = state.get("popup", "none").split()
            return len(caret) == 2 and len(popup) == 7 and popup[0] == "1" and popup[1:3] == caret
        self.harness.wait_until(at_caret, lambda: "the popup at the caret (%r)" % self.popup_probe())
        # Space accepts only once the popup has been open longer than its
        # read guard (0.2 s by default), counted from when it was seen.
        seen = time.monotonic()
        self.harness.wait_until(lambda: time.monotonic() > seen + 0.5, "the read guard to pass")
        subprocess.run(["xdotool", "key", "space"], stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        self.harness.wait_until(lambda: self.popup_probe().get("focus-text", "").rstrip() == completed,
                                lambda: "the completion %r (%r)" % (completed, self.popup_probe()))

    def test_wordpad(self):
        self.check_application(WORDPAD, "WordPad$", "bec", "because")

    def test_notepad(self):
        self.check_application("notepad.exe", "Notepad$", "bec", "because")


class HighDpi(CaretCase):
    def set_log_pixels(self, dpi):
        subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                        "/d", str(dpi), "/f"], stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        # Running programs keep the DPI they started with: a new server.
        subprocess.run(["wineserver", "-k"], stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        subprocess.run(["wineserver", "-w"], stdin=subprocess.DEVNULL, capture_output=True, timeout=60)

    def popup_at_caret(self):
        self.start_quillo({"PopupWaitTime": 200})
        target = self.start_caret_target()
        target.focus()
        target.type("bec")
        target.wait_for_text("bec")
        left, top, right, bottom = target.report()[1]
        self.wait_for_popup_at(left, bottom, "after the wait")
        return self.popup()

    def test_rows_grow_with_the_dpi_and_the_popup_stays_at_the_caret(self):
        at96 = self.popup_at_caret()
        self.harness.stop_all()
        self.addCleanup(self.set_log_pixels, 96)
        self.set_log_pixels(144)
        at144 = self.popup_at_caret()
        self.screenshot("popup-at-144-dpi.png")
        # Three rows with their gaps, margins and border: 3 (h + 1) + 16 at
        # 96 DPI, 3 (1.5 h + 2) + 26 at 144.
        height96 = at96[4] - at96[2]
        height144 = at144[4] - at144[2]
        row96 = (height96 - 16) / 3.0
        row144 = (height144 - 26) / 3.0
        self.assertAlmostEqual(row144 / row96, 1.5, delta=0.08, msg=(at96, at144))


if __name__ == "__main__":
    unittest.main()
