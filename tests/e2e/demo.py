"""A short demonstration of the main job, for ./run without a display: the
real program and the target window under the caller's Wine prefix and
display, a sentence typed into the target with completions accepted from the
popup, a screenshot of the popup, and the target's text printed. Everything
it starts is stopped before it returns.

    QL_DIST_DIR=dist QL_E2E_BIN=build/windows/bin WINEPREFIX=... DISPLAY=... \\
        python3 tests/e2e/demo.py <screenshot.png>
"""

import os
import subprocess
import sys
import time

from quillo_e2e import QuilloTestCase

POPUP_READ_TIME = 0.2


class Demo(QuilloTestCase):
    screenshot = None

    def popup_visible(self):
        return self.harness.x_search("^SmartPopup$")

    def accept(self, target, letters, keys=("space",), shoot=False):
        """Types letters, waits for the popup and past its read guard, then
        presses the accepting keys."""
        for letter in letters:
            target.key(letter)
        self.harness.wait_until(self.popup_visible, "the popup for %r" % letters)
        seen = time.monotonic()
        if shoot:
            subprocess.run(["import", "-window", "root", self.screenshot], stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=60)
        self.harness.wait_until(lambda: time.monotonic() > seen + POPUP_READ_TIME + 0.3, "the read guard")
        target.key(*keys)
        self.harness.wait_until(lambda: not self.popup_visible(), "the popup to go")

    def run_demo(self):
        self.start_quillo()
        target = self.start_target()
        print("   typing into the target window; completions accepted from the popup:")
        target.type("We need ")
        self.accept(target, "informa")             # Space: "information "
        self.accept(target, "bec", shoot=True)     # Space: "because "
        self.accept(target, "somet")               # Space: "something "
        target.key("w", "i", "l", "l", "space")
        self.accept(target, "bec", ("Down", "Return"))  # the second suggestion: "become"
        target.key("space", "c", "l", "e", "a", "r", "period")
        expected = "We need information because something will become clear."
        target.wait_for_text(expected)
        return target.text()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    Demo.screenshot = os.path.abspath(sys.argv[1])
    demo = Demo("run_demo")
    demo.setUp()
    try:
        text = demo.run_demo()
    except Exception as error:  # the demo reports and still cleans up
        print("   the demo failed: %s" % error)
        return 1
    finally:
        demo.doCleanups()
    print("   the target holds: %r" % text)
    print("   popup screenshot: %s" % Demo.screenshot)
    return 0


if __name__ == "__main__":
    sys.exit(main())
