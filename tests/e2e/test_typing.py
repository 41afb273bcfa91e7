"""Keys typed into another application reach it unchanged while Quillo's
keyboard hook is installed."""

import unittest

from quillo_e2e import QuilloTestCase


class TypingThroughTheHook(QuilloTestCase):
    def test_typed_keys_reach_the_target_unchanged(self):
        quillo = self.start_quillo()
        target = self.start_target()
        text = "Hello, World! 42 (tabs\tand lines)\nsecond line; the end."
        target.type(text)
        target.wait_for_text(text)
        # Each character arrived once, in order: nothing swallowed or doubled.
        target.wait_for_typed_chars(text)
        self.assertIsNone(quillo.poll(), "Quillo.exe ended while the keys were typed")


if __name__ == "__main__":
    unittest.main()
