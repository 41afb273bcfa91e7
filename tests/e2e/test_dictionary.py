"""The dictionary of the real program: the learned word list is written at
the end of the session and at exit when learning is on, holding the whole
list with the user's custom words applied, and never without learning."""

import os
import struct
import time
import unittest

from quillo_e2e import PATIENCE, POLL, QuilloTestCase, Timeout, properties_bytes, windows_path, write_config

IDOK = 1
IDM_DICT_ROMANIAN = 20103

WORD_LIST_VERSION = 258
ENTRY_BYTES = 104


def read_word_list(path):
    """Parses a word-list file strictly; returns [(word, frequency)] in file order."""
    with open(path, "rb") as f:
        data = f.read()
    version, count = struct.unpack_from("<Ii", data, 0)
    if version != WORD_LIST_VERSION:
        raise AssertionError("%s has version %d" % (path, version))
    if count < 0 or len(data) != 8 + ENTRY_BYTES * count:
        raise AssertionError("%s: %d bytes do not hold %d entries" % (path, len(data), count))
    out = []
    for i in range(count):
        base = 8 + ENTRY_BYTES * i
        (frequency,) = struct.unpack_from("<i", data, base)
        word = data[base + 4:base + ENTRY_BYTES].decode("utf-16-le").split("\0", 1)[0]
        out.append((word, frequency))
    return out


def write_custom_words(path, lines):
    with open(path, "wb") as f:
        f.write(("\ufeff" + "".join(l + "\r\n" for l in lines)).encode("utf-16-le"))


class LearnedList(QuilloTestCase):
    def test_end_of_session_with_learning_writes_the_whole_list_with_custom_words(self):
        base = read_word_list(self.program.file("en.bin"))
        best_qui = max(f for w, f in base if w.startswith("qui"))
        write_custom_words(self.program.file("custom_words.txt"), ["Quillo,3"])
        quillo = self.start_quillo({"LearnModeOn": 1, "Language": 9})
        learned = self.program.file("en_cst.bin")
        self.assertFalse(os.path.exists(learned), "the learned list exists before anything was saved")

        self.harness.control("end-session", check=True)
        self.assertTrue(os.path.exists(learned), "WM_ENDSESSION did not write en_cst.bin")
        saved = read_word_list(learned)
        self.assertEqual(saved, sorted(base + [("quillo", best_qui + 20)], key=lambda e: e[0].encode("utf-16-be")))
        self.assertIsNone(quillo.poll(), "the program ended on WM_ENDSESSION by itself")
        # The exit saves once more, replacing the file just written.
        os.utime(learned, (0, 0))
        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end after WM_CLOSE"), 0)
        self.assertNotEqual(os.stat(learned).st_mtime, 0, "the exit did not save the learned list")
        self.assertEqual(read_word_list(learned), saved)
        self.assertEqual([f for f in os.listdir(self.program.path) if f.endswith(".tmp")], [])

    def test_without_learning_no_list_is_written(self):
        quillo = self.start_quillo({"LearnModeOn": 0, "Language": 24})
        self.harness.control("end-session", check=True)
        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end after WM_CLOSE"), 0)
        self.assertEqual(sorted(f for f in os.listdir(self.program.path) if f.endswith("_cst.bin")), [])
        # The custom words file was created with its header on the first load.
        with open(self.program.file("custom_words.txt"), "rb") as f:
            self.assertEqual(f.read(2), b"\xff\xfe")

    def test_exit_with_learning_writes_the_romanian_learned_list(self):
        quillo = self.start_quillo({"LearnModeOn": 1, "Language": 24})
        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end after WM_CLOSE"), 0)
        saved = read_word_list(self.program.file("ro_cst.bin"))
        self.assertEqual(saved, read_word_list(self.program.file("ro.bin")))
        self.assertIn("\u0219i", dict(saved))
        self.assertFalse(os.path.exists(self.program.file("en_cst.bin")))


class LanguageSwitch(QuilloTestCase):
    def test_switching_language_with_learning_saves_the_old_list_first(self):
        base = read_word_list(self.program.file("en.bin"))
        quillo = self.start_quillo({"LearnModeOn": 1, "Language": 9})
        english = self.program.file("en_cst.bin")
        self.harness.control("command", IDM_DICT_ROMANIAN, check=True)
        self.harness.wait_until(lambda: os.path.exists(english), "en_cst.bin to be written at the switch")
        self.assertEqual(read_word_list(english), base)
        self.assertFalse(os.path.exists(self.program.file("ro_cst.bin")))
        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end after WM_CLOSE"), 0)
        self.assertEqual(read_word_list(self.program.file("ro_cst.bin")), read_word_list(self.program.file("ro.bin")))


class BrokenLists(QuilloTestCase):
    """Message boxes are what these tests wait for, so they poll by
    themselves instead of through the harness, which fails on such a box."""

    def titles(self):
        rc, output = self.harness.control("windows")
        return [line.split("\t", 2)[2] for line in output.splitlines() if line.count("\t") >= 2]

    def wait_for_box(self, quillo, title):
        deadline = time.monotonic() + PATIENCE
        while title not in self.titles():
            if quillo.poll() is not None:
                self.fail("Quillo.exe ended with %d without a box titled %r" % (quillo.returncode, title))
            if time.monotonic() > deadline:
                raise Timeout("no box titled %r" % title)
            time.sleep(POLL)
        self.assertEqual(self.harness.control("dialog-button", IDOK, IDOK)[0], 0)

    def test_a_missing_base_list_ends_the_program_with_102(self):
        os.remove(self.program.file("ro.bin"))
        quillo = self.start_quillo({"Language": 24}, wait=False)
        self.wait_for_box(quillo, "Fatal Error")
        deadline = time.monotonic() + PATIENCE
        while quillo.poll() is None:
            if time.monotonic() > deadline:
                raise Timeout("Quillo.exe did not end after the message")
            time.sleep(POLL)
        self.assertEqual(quillo.returncode, 102)

    def test_a_damaged_learned_list_is_kept_aside_and_the_base_list_used(self):
        learned = self.program.file("en_cst.bin")
        with open(self.program.file("en.bin"), "rb") as f:
            damaged = f.read()[:5000]  # ends in the middle of an entry
        with open(learned, "wb") as f:
            f.write(damaged)
        quillo = self.start_quillo({"LearnModeOn": 1}, wait=False)
        self.wait_for_box(quillo, "Quillo!")
        self.wait_for_main_window(quillo)
        with open(learned + ".damaged", "rb") as f:
            self.assertEqual(f.read(), damaged)
        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end after WM_CLOSE"), 0)
        self.assertEqual(read_word_list(learned), read_word_list(self.program.file("en.bin")))

    def test_a_zero_filled_learned_list_is_set_aside_and_the_base_list_completes(self):
        # What a torn write leaves: the size of a real learned copy, all zeros.
        learned = self.program.file("en_cst.bin")
        base = read_word_list(self.program.file("en.bin"))
        zeros = bytes(os.path.getsize(self.program.file("en.bin")))
        with open(learned, "wb") as f:
            f.write(zeros)
        quillo = self.start_quillo({"LearnModeOn": 1}, wait=False)
        self.wait_for_box(quillo, "Quillo!")
        self.wait_for_main_window(quillo)
        self.assertNotIn("Quillo!", self.titles(), "the user was told more than once")
        with open(learned + ".damaged", "rb") as f:
            self.assertEqual(f.read(), zeros)

        ranked = sorted(((f, w) for w, f in base if w.startswith("tea")), key=lambda e: -e[0])
        self.assertGreater(ranked[0][0], ranked[1][0], "the first suggestion for tea must be unique")
        first = ranked[0][1]
        target = self.start_target()
        target.type("tea")
        self.harness.wait_until(lambda: self.harness.x_search("^SmartPopup$"), "the popup to appear")
        seen = time.monotonic()
        self.harness.wait_until(lambda: time.monotonic() > seen + 0.5, "the read guard to pass")
        target.key("space")
        target.wait_for_text(first + " ")

        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end after WM_CLOSE"), 0)
        # A good learned copy: the base list, with the accepted word one up.
        expected = [(w, f + 1 if w == first else f) for w, f in base]
        self.assertEqual(read_word_list(learned), expected)

    def test_custom_words_held_open_by_another_program_stay_unchanged(self):
        custom = self.program.file("custom_words.txt")
        write_custom_words(custom, [";my words", "Quillo,3", "zyxwv,2"])
        with open(custom, "rb") as f:
            before = f.read()
        # Without any sharing; then sharing writing only, where a rewrite
        # would succeed and wipe the words.
        for n, sharing in enumerate([[], ["share-write"]]):
            ready = os.path.join(self.workdir, "held-%d.ready" % n)
            release = os.path.join(self.workdir, "held-%d.release" % n)
            holder = self.harness.wine(os.path.join(self.harness.bin, "e2e_control.exe"),
                                       ["hold-file", windows_path(custom), windows_path(ready),
                                        windows_path(release)] + sharing, name="holder")
            self.harness.wait_until(lambda: os.path.exists(ready), "the file to be held")
            quillo = self.start_quillo(wait=False)
            self.wait_for_box(quillo, "Quillo!")
            self.wait_for_main_window(quillo)
            self.assertNotIn("Quillo!", self.titles(), "the user was told more than once")
            open(release, "w").close()
            self.harness.wait_for_exit(holder, "the holder to let the file go")
            self.harness.control("close", check=True)
            self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end after WM_CLOSE"), 0)
            with open(custom, "rb") as f:
                self.assertEqual(f.read(), before, sharing)

    def hold(self, path, name):
        """Another program opens path without any sharing; returns the
        holder and the file whose creation lets it go."""
        ready = os.path.join(self.workdir, name + ".ready")
        release = os.path.join(self.workdir, name + ".release")
        holder = self.harness.wine(os.path.join(self.harness.bin, "e2e_control.exe"),
                                   ["hold-file", windows_path(path), windows_path(ready), windows_path(release)],
                                   name=name)
        self.harness.wait_until(lambda: os.path.exists(ready), "%s to be held" % path)
        return holder, release

    def test_settings_and_patterns_held_by_another_program_are_told_and_left_unchanged(self):
        config = self.program.file("config.dat")
        patterns = self.program.file("expand.bin")
        write_config(config, {"ShowCondition": 1004, "TabSelect": 1})
        with open(patterns, "wb") as f:
            f.write(properties_bytes({}, {"brb": "be right back"}))
        before = {}
        for path in (config, patterns):
            with open(path, "rb") as f:
                before[path] = f.read()
        holders = [self.hold(config, "config-holder"), self.hold(patterns, "patterns-holder")]
        quillo = self.harness.launch(self.program.exe, name="Quillo")
        # One box for each file, and no welcome as on a first run.
        self.wait_for_box(quillo, "Quillo!")
        self.wait_for_box(quillo, "Quillo!")
        self.wait_for_main_window(quillo)
        self.assertNotIn("Quillo!", self.titles(), "the user was told more than once")
        self.assertNotIn("Welcome!", self.titles())
        for holder, release in holders:
            open(release, "w").close()
            self.harness.wait_for_exit(holder, "the holder to let the file go")
        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end after WM_CLOSE"), 0)
        for path in (config, patterns):
            with open(path, "rb") as f:
                self.assertEqual(f.read(), before[path], path)

if __name__ == "__main__":
    unittest.main()
