"""Messages of the real program in the user-interface language: the boxes
about a damaged learned word list, a custom-words line without a comma and a
full dictionary, and the tray tip. Every expected text is read from the
language pack by its id and filled in as the program fills it, so a message
that stays English, loses a placeholder or names the wrong line fails."""

import os
import struct
import time
import unittest

from quillo_e2e import PATIENCE, POLL, QuilloTestCase, Timeout, windows_path
from test_dictionary import ENTRY_BYTES, WORD_LIST_VERSION, read_word_list, write_custom_words
from test_shell import CAPTION, IDM_TOGGLE_ENABLED, ShellTestCase

IDOK = 1
MESSAGE_TEXT = 0xFFFF  # the static that holds a message box's text
ENGLISH_DICTIONARY = 9
DICTIONARY_CAPACITY = 100000
ADD_WORD_COMMAND = 20108
WORD_FIELD = 1050

GUI_ROMANIAN = 0
GUI_GERMAN = 3
GUI_FRENCH = 4

EDITION = 10001
ONE_WORD_DID_NOT_FIT = 10080
WORDS_DID_NOT_FIT = 10081  # how many
LEARNED_LIST_KEPT_ASIDE = 10221  # the path, then the copy's
DICTIONARY_FULL = 10224
COULD_NOT_INSERT_CAPTION = 10225
COMMA_NOT_FOUND = 10228  # the line number
INVALID_FORMAT_CAPTION = 10230
DISABLED_TIP = 10233  # the caption
ENABLED_TIP = 10234  # the caption, then the dictionary's code

PACKS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "lang")


def pack_texts(code):
    """The texts of data/lang/ql_lang_<code>.txt by id."""
    with open(os.path.join(PACKS, "ql_lang_%s.txt" % code), "rb") as f:
        lines = f.read().decode("utf-8-sig").replace("\r\n", "\n").split("\n")
    texts, current, body = {}, None, []
    for line in lines:
        if line == "-" * 32:
            if current is not None:
                texts[current] = "\n".join(body)
            current, body = None, []
        elif current is None and line.startswith("ID:"):
            current = int(line[3:])
        elif current is not None:
            body.append(line)
    return texts


def fill(template, *values):
    """The template's %s placeholders replaced in order, as the program does."""
    parts = template.split("%s")
    if len(parts) != len(values) + 1:
        raise AssertionError("%r does not take %d values" % (template, len(values)))
    return "".join(p + v for p, v in zip(parts, list(values) + [""]))


def write_word_list(path, entries):
    """A word-list file of [(word, frequency)], given in list order."""
    with open(path, "wb") as f:
        f.write(struct.pack("<Ii", WORD_LIST_VERSION, len(entries)))
        for word, frequency in entries:
            text = word.encode("utf-16-le")
            f.write(struct.pack("<i", frequency) + text + b"\0" * (ENTRY_BYTES - 4 - len(text)))


def filler_words(count):
    """count distinct words of "zz" and four letters, in list order; each
    sorts after every word of en.bin."""
    words = []
    for n in range(count):
        letters = ""
        for _ in range(4):
            letters = chr(ord("a") + n % 26) + letters
            n //= 26
        words.append("zz" + letters)
    return words


class StartUpMessages(QuilloTestCase):
    """One start for each language shows both messages. The boxes are what
    the test waits for, so it polls by itself instead of through the harness,
    which fails on a box titled Invalid Format."""

    def read_box(self):
        """(handle, caption, text) of the message box shown, or None."""
        rc, output = self.harness.control("dialog-read", MESSAGE_TEXT)
        if rc != 0:
            return None
        # Wine's console writes each line end as CR LF.
        head, _, text = output.replace("\r\n", "\n").partition("\n")
        handle, _, caption = head.partition("\t")
        return handle, caption, text

    def collect_boxes(self, quillo, count, patience=PATIENCE):
        """The (caption, text) of the next count message boxes, each answered
        with OK, within patience seconds for each."""
        boxes, last = [], None
        deadline = time.monotonic() + patience * count
        while len(boxes) < count:
            box = self.read_box()
            if box is not None and box[0] != last:
                last = box[0]
                boxes.append(box[1:])
                self.assertEqual(self.harness.control("dialog-button", MESSAGE_TEXT, IDOK)[0], 0)
                continue
            if quillo.poll() is not None:
                self.fail("Quillo.exe ended with %d after the boxes %r" % (quillo.returncode, boxes))
            if time.monotonic() > deadline:
                raise Timeout("%d of %d message boxes came: %r" % (len(boxes), count, boxes))
            time.sleep(POLL)
        return boxes

    def test_damaged_learned_list_and_line_without_comma_in_german_and_romanian(self):
        for code, gui in (("de", GUI_GERMAN), ("ro", GUI_ROMANIAN)):
            with self.subTest(language=code):
                texts = pack_texts(code)
                learned = self.program.file("en_cst.bin")
                for name in os.listdir(self.program.path):
                    if name.startswith("en_cst.bin"):
                        os.remove(self.program.file(name))
                with open(learned, "wb") as f:
                    f.write(b"not a word list" * 40)
                # Line 4 lacks its comma; the lines before it are good.
                write_custom_words(self.program.file("custom_words.txt"),
                                   [";my words", "Quillo,3", "zyxwv,2", "broken"])

                quillo = self.start_quillo({"LearnModeOn": 1, "Language": ENGLISH_DICTIONARY, "GuiLanguage": gui},
                                           wait=False)
                try:
                    self.check_start_up_messages(quillo, texts, learned)
                finally:
                    # A failed language leaves no instance to refuse the next start.
                    if quillo.poll() is None:
                        quillo.kill()

    def check_start_up_messages(self, quillo, texts, learned):
        boxes = self.collect_boxes(quillo, 2)
        self.wait_for_main_window(quillo)
        self.assertIsNone(self.read_box(), "a third message box")
        expected = [
            ("Quillo!", fill(texts[LEARNED_LIST_KEPT_ASIDE], windows_path(learned), windows_path(learned + ".damaged"))),
            (texts[INVALID_FORMAT_CAPTION], fill(texts[COMMA_NOT_FOUND], "4")),
        ]
        self.assertEqual(sorted(boxes), sorted(expected))
        self.assertTrue(os.path.exists(learned + ".damaged"), "the damaged list was not kept aside")
        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end after WM_CLOSE"), 0)

    def test_full_dictionary_in_german_and_romanian(self):
        # A learned list one word short of the capacity; custom_words.txt
        # brings one word that fits and one or two that do not. The word
        # added through the dialog then meets the full list.
        base = read_word_list(self.program.file("en.bin"))
        self.assertTrue(all(w < "zz" for w, _ in base), "en.bin has words after the filler's")
        listed = base + [(w, 1) for w in filler_words(DICTIONARY_CAPACITY - 1 - len(base))]
        for code, gui, over in (("de", GUI_GERMAN, 1), ("ro", GUI_ROMANIAN, 2)):
            with self.subTest(language=code):
                texts = pack_texts(code)
                learned = self.program.file("en_cst.bin")
                write_word_list(learned, listed)
                custom = ["zzzquill" + chr(ord("a") + i) for i in range(1 + over)]
                write_custom_words(self.program.file("custom_words.txt"), [";my words"] + [w + ",2" for w in custom])

                quillo = self.start_quillo({"LearnModeOn": 1, "Language": ENGLISH_DICTIONARY, "GuiLanguage": gui},
                                           wait=False)
                try:
                    did_not_fit = texts[ONE_WORD_DID_NOT_FIT] if over == 1 else fill(texts[WORDS_DID_NOT_FIT], str(over))
                    # Wine's start and a list of 10 MB read on a loaded machine.
                    self.assertEqual(self.collect_boxes(quillo, 1, 2 * PATIENCE), [("Quillo!", did_not_fit)])
                    self.wait_for_main_window(quillo)
                    self.assertIsNone(self.read_box(), "a second message box at start-up")
                    self.check_word_added_to_a_full_list(quillo, texts)
                finally:
                    if quillo.poll() is None:
                        quillo.kill()
                # Saved at exit: the list as loaded, with the one custom word that fitted.
                words = [w for w, _ in read_word_list(learned)]
                self.assertEqual(len(words), DICTIONARY_CAPACITY)
                self.assertEqual(words[-1], custom[0])
                self.assertNotIn("quillofull", words)

    def check_word_added_to_a_full_list(self, quillo, texts):
        self.harness.control("command", ADD_WORD_COMMAND, check=True)
        self.harness.wait_until(lambda: self.harness.control("dialog-text", WORD_FIELD, "quillofull")[0] == 0,
                                "the add-word dialog")
        self.harness.control("dialog-button", WORD_FIELD, IDOK, check=True)
        self.assertEqual(self.collect_boxes(quillo, 1), [(texts[COULD_NOT_INSERT_CAPTION], texts[DICTIONARY_FULL])])
        # The word is still kept in the file, for a list that has room.
        custom_words = self.program.file("custom_words.txt")

        def file_text():
            with open(custom_words, "rb") as f:
                return f.read().decode("utf-16-le", errors="replace")
        self.harness.wait_until(lambda: file_text().endswith("quillofull,2\r\n"),
                                lambda: "custom_words.txt to end with the added word (it ends %r)" % file_text()[-40:])
        self.assertIsNone(self.read_box(), "a second message box for the added word")
        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end after WM_CLOSE"), 0)


class FrenchTrayTip(ShellTestCase):
    def test_disabled_and_enabled_tips_come_from_the_french_pack(self):
        texts = pack_texts("fr")
        caption = "%s%s]" % (CAPTION, texts[EDITION])
        quillo = self.start_quillo({"GuiLanguage": GUI_FRENCH, "ApplicationEnabled": 0,
                                    "Language": ENGLISH_DICTIONARY})
        disabled = fill(texts[DISABLED_TIP], caption)
        self.harness.wait_until(lambda: self.our_tip() == disabled,
                                lambda: "the tip %r (it is %r)" % (disabled, self.our_tip()))
        self.harness.control("command", IDM_TOGGLE_ENABLED, check=True)
        enabled = fill(texts[ENABLED_TIP], caption, "EN")
        self.harness.wait_until(lambda: self.our_tip() == enabled,
                                lambda: "the tip %r (it is %r)" % (enabled, self.our_tip()))
        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end"), 0)


if __name__ == "__main__":
    unittest.main()
