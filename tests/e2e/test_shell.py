"""The shell of the real program seen from the desktop: the notification-area
icon with its tip and menu, and the diagnostic window while the user types."""

import os
import shutil
import subprocess
import time
import unittest

from quillo_e2e import QuilloTestCase, read_properties

IDM_TOGGLE_ENABLED = 20101
IDM_DICT_ROMANIAN = 20103
IDM_SETTINGS = 20104
IDOK = 1
FOLLOW_CURSOR = 1006  # on the settings dialog's Appearance page
PROCESS_NAMES = 1010  # on its Filters page
SHOW_ON_CTRL_SPACE = 1002
CAPTION = "Quillo! - 1.38.002 ["


def differing_pixels(a, b):
    return sum(1 for i in range(0, min(len(a), len(b)), 3) if a[i:i + 3] != b[i:i + 3])


def grab(x, y, width, height, keep=None):
    """The screen's pixels in a rectangle, as raw RGB bytes; keep saves the
    whole screen as a PNG too."""
    shot = subprocess.run(["import", "-window", "root", "png:-"], stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=60, check=True).stdout
    if keep:
        with open(keep, "wb") as f:
            f.write(shot)
    return subprocess.run(["convert", "png:-", "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage", "rgb:-"],
                          input=shot, capture_output=True, timeout=60, check=True).stdout


class ShellTestCase(QuilloTestCase):
    def probe(self, *args):
        """Runs e2e_shell_probe.exe; returns (exit status, output lines)."""
        out_path = os.path.join(self.workdir, "probe.out")
        with open(out_path, "wb") as out:
            rc = subprocess.call(["wine", os.path.join(self.harness.bin, "e2e_shell_probe.exe")] + [str(a) for a in args],
                                 stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, timeout=60)
        with open(out_path, "rb") as f:
            lines = f.read().decode("utf-8", errors="replace").replace("\r", "").splitlines()
        return rc, lines

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=30).stdout

    def tray_window(self):
        return self.harness.wait_until(lambda: self.harness.x_search("^Wine System Tray$"),
                                       "the Wine System Tray window")[0]

    def tray_area(self, tray):
        """x, y, width, height of the tray window on the screen."""
        geometry = self.xdotool("getwindowgeometry", "--shell", tray)
        values = dict(line.split("=", 1) for line in geometry.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def steady_grab(self, area):
        """The pixels of area once two grabs a moment apart agree: the tray
        paints a changed icon a little after it has taken it."""
        def steady():
            first = grab(*area)
            time.sleep(0.3)
            return first if grab(*area) == first else None
        return self.harness.wait_until(steady, "the tray to finish painting")

    def our_tip(self):
        rc, lines = self.probe("tips")
        tips = [line for line in lines if line.startswith(CAPTION)]
        return tips[0] if len(tips) == 1 else None

    def wait_for_tip(self, ending):
        return self.harness.wait_until(
            lambda: (self.our_tip() or "").endswith(ending) and self.our_tip(),
            "a tray tip ending in %r (it is %r)" % (ending, self.our_tip()))

    def open_menu(self, tray, button):
        self.xdotool("mousemove", "--window", tray, 10, 10, "click", button)

        def menu():
            rc, lines = self.probe("menu")
            return tuple(int(v) for v in lines[0].split()) if rc == 0 and lines else None
        return self.harness.wait_until(menu, "the Application Menu after a click with button %s" % button)

    def close_menu(self):
        self.xdotool("key", "Escape")
        self.harness.wait_until(lambda: self.probe("menu")[0] == 1, "the menu to close")


class TrayIcon(ShellTestCase):
    def test_left_and_right_button_open_the_same_menu(self):
        self.start_quillo()
        tray = self.tray_window()
        rc, lines = self.probe("main-client")
        self.assertEqual((rc, lines[0].split()[-1]), (0, "hidden"), "the main window shows without being asked to")
        seen = []
        for button in (1, 3):
            x, y, width, height = self.open_menu(tray, button)
            # Twenty entries, eight of them separators.
            self.assertGreater(height, 12 * 14, "the menu is too short to hold its items")
            seen.append(((x, y, width, height), grab(x, y, width, height)))
            self.close_menu()
        self.assertEqual(seen[0][0], seen[1][0])
        self.assertTrue(seen[0][1] == seen[1][1], "the two menus look different")

    def test_tip_names_the_dictionary_and_switching_off_changes_tip_and_icon(self):
        quillo = self.start_quillo()
        tray = self.tray_window()
        self.assertEqual(self.wait_for_tip(" [Lang: EN]"), "Quillo! - 1.38.002 [Free Edition] [Lang: EN]")
        area = self.tray_area(tray)
        enabled_icon = self.steady_grab(area)

        # The first item switches the program off.
        x, y, width, height = self.open_menu(tray, 1)
        self.xdotool("mousemove", x + width // 2, y + 10, "click", 1)
        self.assertEqual(self.wait_for_tip(" - is DISABLED! "), "Quillo! - 1.38.002 [Free Edition] - is DISABLED! ")
        # The 16 x 16 icon: the disabled one differs in most of its pixels.
        self.harness.wait_until(lambda: differing_pixels(self.steady_grab(area), enabled_icon) > 100,
                                "the tray icon to change")

        # On again, and the other dictionary: the tip follows every change.
        self.harness.control("command", IDM_TOGGLE_ENABLED, check=True)
        self.wait_for_tip(" [Lang: EN]")
        # Wine's tray blends the new icon over the old one, so the transparent
        # corners keep a trace of the disabled icon.
        self.harness.wait_until(lambda: differing_pixels(self.steady_grab(area), enabled_icon) < 30,
                                "the enabled icon again")
        self.harness.control("command", IDM_DICT_ROMANIAN, check=True)
        self.wait_for_tip(" [Lang: RO]")

        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end"), 0)
        ints, _ = read_properties(self.program.config)
        self.assertEqual(ints.get("ApplicationEnabled"), 1)
        self.assertEqual(ints.get("Language"), 24)
        self.assertEqual(self.harness.x_search("^Wine System Tray$"), [], "the icon outlived the program")


class SettingsDialog(ShellTestCase):
    def test_opened_from_the_menu_every_page_control_is_found_by_id_and_ok_stores(self):
        quillo = self.start_quillo({"FollowCursor": 1})
        self.harness.control("command", IDM_SETTINGS, check=True)
        # Neither page shows when the dialog opens; their controls are found
        # by id all the same, as a test or an accessibility tool finds them.
        self.harness.wait_until(lambda: self.harness.control("dialog-text", PROCESS_NAMES, "e2e-typed.exe")[0] == 0,
                                "the settings dialog")
        self.harness.control("dialog-button", FOLLOW_CURSOR, IDOK, check=True)
        def settings_open():
            listing = self.harness.control("windows", check=True)[1]
            return any(line.endswith(" - Settings") for line in listing.replace("\r", "").splitlines())
        self.harness.wait_until(lambda: not settings_open(), "the settings dialog to close")
        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end"), 0)
        ints, texts = read_properties(self.program.config)
        self.assertEqual(texts.get("ProcessNames"), "e2e-typed.exe")
        self.assertEqual(ints.get("FollowCursor"), 1)


class DiagnosticWindow(ShellTestCase):
    def main_client(self):
        rc, lines = self.probe("main-client")
        if rc != 0 or not lines:
            return None
        x, y, width, height, state = lines[0].split()
        return int(x), int(y), int(width), int(height), state

    def word_line_extent(self, client, keep=None):
        """How far to the right the report's second line ("Current Buffer:
        <...> ", drawn at y = 30) reaches, in pixels of the client area."""
        x, y, width, _, _ = client
        band = grab(x, y + 30, width, 14, keep)
        background = band[-3:]
        right = 0
        for row in range(14):
            for col in range(width):
                i = (row * width + col) * 3
                if band[i:i + 3] != background and col > right:
                    right = col
        return right

    def test_visible_window_reports_the_word_being_typed(self):
        # No popup: Space then only ends the word.
        quillo = self.start_quillo({"ShowDiagnosticWindow": 1, "ShowCondition": SHOW_ON_CTRL_SPACE})
        client = self.harness.wait_until(lambda: (lambda c: c if c and c[4] == "visible" else None)(self.main_client()),
                                         "the diagnostic window to be visible")
        # Out of the target's way (it opens at 100, 100 with 600 x 400).
        self.assertEqual(self.probe("main-move", 760, 520)[0], 0)
        client = self.harness.wait_until(lambda: (lambda c: c if c and c[0] >= 760 else None)(self.main_client()),
                                         "the diagnostic window to move")
        empty = self.word_line_extent(client)
        self.assertGreater(empty, 60, "no \"Current Buffer\" line is drawn")

        target = self.start_target()
        target.type("hel")
        target.wait_for_text("hel")
        shot = os.path.join(self.workdir, "diagnostic_window.png")
        typed = self.harness.wait_until(
            lambda: (lambda right: right if right >= empty + 12 else None)(self.word_line_extent(client, shot)),
            "the report to show the three letters typed")
        artifacts = os.path.join(self.harness.bin, "..", "e2e-artifacts")
        os.makedirs(artifacts, exist_ok=True)
        shutil.copy(shot, os.path.join(artifacts, "diagnostic_window.png"))

        # Typing clicks into the target first, and a click anywhere ends the
        # word: the report then shows the two new letters only.
        target.type("lo")
        target.wait_for_text("hello")
        self.harness.wait_until(lambda: empty < self.word_line_extent(client) < typed,
                                "the report to show the two letters typed after the click")
        target.type(" ")
        target.wait_for_text("hello ")
        self.harness.wait_until(lambda: self.word_line_extent(client) == empty,
                                "the report to show an empty word after the blank")
        self.assertIsNone(quillo.poll())


if __name__ == "__main__":
    unittest.main()
