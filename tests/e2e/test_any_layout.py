"""Every character on any layout, end to end. Wine's layout here is US
English, which has no key for ă â î ș ț, €, or an emoji: the program sends
them as Unicode characters, and words typed without their diacritics are
offered and accepted with their own letters."""

import time
import unittest

from quillo_e2e import QuilloTestCase, properties_bytes

POPUP_READ_TIME = 0.2  # the default PopupReadTime, in seconds
ROMANIAN = 24


class AnyLayout(QuilloTestCase):
    def wait_for_popup(self):
        """Until the popup is on the screen and open longer than the read guard."""
        self.harness.wait_until(lambda: self.harness.x_search("^SmartPopup$"), "the popup to appear")
        seen = time.monotonic()
        self.harness.wait_until(lambda: time.monotonic() > seen + POPUP_READ_TIME + 0.3, "the read guard to pass")

    def test_a_romanian_word_typed_without_diacritics_arrives_with_them(self):
        self.start_quillo({"Language": ROMANIAN})
        target = self.start_target()
        target.type("stiin")
        self.wait_for_popup()
        target.key("space")
        # The five typed letters were erased and the whole word typed.
        target.wait_for_text("știință ")
        # A capital typed with Shift stays a capital in the retyped word.
        target.key("S", "t", "i", "i", "n")
        self.wait_for_popup()
        target.key("space")
        target.wait_for_text("știință Știință ")
        self.harness.check_no_fatal_window()

    def test_an_expansion_arrives_exactly(self):
        expansion = "ăâîșț € 😀"
        with open(self.program.file("expand.bin"), "wb") as f:
            f.write(properties_bytes(texts={"emo": expansion}))
        self.start_quillo()
        target = self.start_target()
        target.type("emo")
        target.key("ctrl+space")
        target.wait_for_text(expansion)


if __name__ == "__main__":
    unittest.main()
