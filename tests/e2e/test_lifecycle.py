"""Start-up and shutdown of the real program: one running copy, the end by
WM_CLOSE or the Exit command, and saving the settings when the session ends."""

import os
import unittest

from quillo_e2e import QuilloTestCase, QUIET_SETTINGS, read_properties

ALREADY_RUNNING_FIRST_LINE = 1020  # a control of the Already-running notice
IDOK = 1
IDM_EXIT = 105


class SingleInstance(QuilloTestCase):
    def test_second_copy_shows_the_notice_and_exits_1001_while_the_first_keeps_running(self):
        first = self.start_quillo()
        second = self.harness.launch(self.program.exe, name="second-Quillo")
        # Pressing the notice's button proves it is shown, whatever its texts.
        self.harness.wait_until(
            lambda: second.poll() is None
            and self.harness.control("dialog-button", ALREADY_RUNNING_FIRST_LINE, IDOK)[0] == 0,
            "the Already-running notice")
        self.assertEqual(self.harness.wait_for_exit(second, "the second copy to end"), 1001)
        self.assertIsNone(first.poll(), "the first copy ended too")
        self.assertTrue(self.main_window_exists())


class Shutdown(QuilloTestCase):
    # A folder name outside ASCII: every file is opened by its UTF-16 path.
    program_folder_name = "\u0218tefan \u00e9l\u00e8ve"

    def assert_settings_saved(self, expected_ints):
        ints, texts = read_properties(self.program.config)
        for key, value in expected_ints.items():
            self.assertEqual(ints.get(key), value, key)
        self.assertEqual(texts, {})
        return ints

    def test_wm_close_ends_the_program_with_0_and_saves_config_dat(self):
        settings = {"PopupWaitTime": 500, "LearnModeOn": 1}
        quillo = self.start_quillo(settings)
        os.remove(self.program.config)  # loaded already; what exists afterwards was saved
        self.harness.control("close", check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end after WM_CLOSE"), 0)
        self.assert_settings_saved(dict(QUIET_SETTINGS, **settings))

    def test_exit_command_ends_the_program_with_0(self):
        quillo = self.start_quillo()
        self.harness.control("command", IDM_EXIT, check=True)
        self.assertEqual(self.harness.wait_for_exit(quillo, "Quillo.exe to end after the Exit command"), 0)
        self.assertTrue(os.path.exists(self.program.config))

    def test_end_of_session_saves_config_dat_while_the_program_runs(self):
        settings = {"PopupFontSize": 4}
        quillo = self.start_quillo(settings)
        os.remove(self.program.config)
        self.harness.control("end-session", check=True)
        self.assertTrue(os.path.exists(self.program.config), "WM_ENDSESSION did not write config.dat")
        self.assert_settings_saved(dict(QUIET_SETTINGS, **settings))
        self.assertIsNone(quillo.poll(), "the program ended on WM_ENDSESSION by itself")


if __name__ == "__main__":
    unittest.main()
