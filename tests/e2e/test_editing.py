"""What the editing dialogs change takes effect at once in the running
program: a pattern added in the expander's configurator expands, and a word
added in the add-word dialog is offered."""

import os
import unittest

from quillo_e2e import QuilloTestCase, read_properties

ADD_WORD_COMMAND = 20108
CONFIGURE_EXPANDER_COMMAND = 20119
IDOK = 1
# Controls that tell the dialogs apart.
PATTERN_LIST = 1063
ADD_PATTERN = 1018
PATTERN_FIELD = 1064
EXPANSION_FIELD = 1065
WORD_FIELD = 1050
CONFIGURATOR_TITLE = "Configure Expander"


class EditingDialogs(QuilloTestCase):
    def control_succeeds(self, *args):
        return lambda: self.harness.control(*args)[0] == 0

    def visible_windows(self):
        return self.harness.control("windows")[1]

    def popup_visible(self):
        return "BVK.SmartPopupWindow" in self.visible_windows()

    def file_text(self, name):
        try:
            with open(self.program.file(name), "rb") as f:
                return f.read().decode("utf-16-le", errors="replace")
        except FileNotFoundError:
            return ""

    def test_pattern_added_in_the_configurator_expands_at_once(self):
        self.start_quillo()
        wait = self.harness.wait_until
        self.harness.control("command", CONFIGURE_EXPANDER_COMMAND, check=True)
        wait(self.control_succeeds("dialog-button", PATTERN_LIST, ADD_PATTERN), "the configurator")
        wait(self.control_succeeds("dialog-text", PATTERN_FIELD, "brb"), "the pattern dialog")
        self.harness.control("dialog-text", EXPANSION_FIELD, "be right back", check=True)
        self.harness.control("dialog-button", PATTERN_FIELD, IDOK, check=True)

        expand_bin = self.program.file("expand.bin")
        wait(lambda: os.path.exists(expand_bin) and os.path.getsize(expand_bin) == 12 + 1000,
             "expand.bin with one pattern")
        self.assertEqual(read_properties(expand_bin), ({}, {"brb": "be right back"}))
        wait(self.control_succeeds("dialog-button", PATTERN_LIST, IDOK), "the configurator to take Close")
        # Keys typed while Wine still withdraws the dialogs' X windows are
        # lost: wait until X no longer shows any of them.
        for title in (CONFIGURATOR_TITLE, "Add New Pattern"):
            wait(lambda: not self.harness.x_search("^%s$" % title.replace(".", "\\.")), "%r to close" % title)

        target = self.start_target()
        target.type("brb")
        target.wait_for_text("brb")
        target.key("ctrl+space")
        target.wait_for_text("be right back")

    def test_word_added_in_the_add_word_dialog_is_offered_at_once(self):
        # The popup takes Space as soon as it shows.
        self.start_quillo(ints={"PopupReadTime": 0})
        self.harness.control("command", ADD_WORD_COMMAND, check=True)
        self.harness.wait_until(self.control_succeeds("dialog-text", WORD_FIELD, "Zyxwv"), "the add-word dialog")
        self.harness.control("dialog-button", WORD_FIELD, IDOK, check=True)
        self.harness.wait_until(lambda: self.file_text("custom_words.txt").endswith("zyxwv,2\r\n"),
                                lambda: "custom_words.txt to end with the new word (it ends %r)"
                                % self.file_text("custom_words.txt")[-40:])
        self.harness.wait_until(lambda: not self.harness.x_search("^Type in the new word\\.\\.\\.$"),
                                "the add-word dialog to close")

        target = self.start_target()
        target.type("zyx")
        self.harness.wait_until(self.popup_visible, "the popup offering the new word")
        target.key("space")
        target.wait_for_text("zyxwv ")


if __name__ == "__main__":
    unittest.main()
