"""The installer and the portable zip: what they hold, and the silent
install, the installed program and the silent uninstall under Wine."""

import glob
import os
import re
import shutil
import struct
import subprocess
import time
import unittest
import zipfile

from quillo_e2e import PATIENCE, QuilloTestCase
from test_completion import read_word_list, suggestions

VERSION = "1.38.002"
PROGRAM_FILES = {"Quillo.exe", "tapwatch.dll", "en.bin", "en_ctx.bin", "en_lm.bin", "ro.bin", "ro_ctx.bin", "de.bin",
                 "fr.bin", "it.bin", "wordlist_credits.txt",
                 "ql_lang_ro.txt", "ql_lang_en.txt", "ql_lang_it.txt", "ql_lang_de.txt", "ql_lang_fr.txt"}
UNINSTALLER = "uninstall.exe"

SETTINGS_KEY = r"HKCU\Software\Brenvik\Quillo[Free]"
BRENVIK_KEY = r"HKCU\Software\Brenvik"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillo"

IDOK = 1
IDCANCEL = 2
IDYES = 6
IDNO = 7
WELCOME_THANKS = 1019
ABOUT_BUILD = 1021
IDM_ABOUT = 104
IDM_START_WITH_WINDOWS = 20107
# The keys meant for the popup wait until it has been open longer than its
# default read time (0.2 s).
POPUP_READ_GUARD = 0.5

# Wine turns every shortcut into a desktop entry in the real home folder
# unless its menu builder is off.
WINE_OVERRIDES = "mscoree,mshtml=;winemenubuilder.exe=d"


def _wine_env():
    env = dict(os.environ)
    env["WINEDLLOVERRIDES"] = WINE_OVERRIDES
    return env


def _run(args, timeout=60):
    r = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout, env=_wine_env())
    return r.returncode, r.stdout.decode("utf-8", errors="replace")


def reg_query(key):
    """The values of a registry key as {name: (type, data)}, None when the key is missing."""
    rc, out = _run(["wine", "reg", "query", key])
    if rc != 0:
        return None
    values = {}
    for line in out.splitlines():
        m = re.match(r"^    (.*?)    (REG_\w+)    ?(.*)$", line)
        if m:
            values[m.group(1)] = (m.group(2), m.group(3))
    return values


def reg_text(key, name):
    values = reg_query(key) or {}
    kind, data = values.get(name, (None, None))
    return data if kind == "REG_SZ" else None


def reg_set(key, name, data):
    rc, out = _run(["wine", "reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", data, "/f"])
    if rc != 0:
        raise AssertionError("reg add %s %s failed: %s" % (key, name, out))


def unix_path(path):
    rc, out = _run(["winepath", "-u", path])
    if rc != 0 or not out.strip():
        raise AssertionError("winepath cannot map %r" % path)
    return out.strip()


def version_resource(path):
    """The fixed file version and the English strings of a binary's version resource."""
    with open(path, "rb") as f:
        data = f.read()
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        raise AssertionError("%s has no version resource" % path)
    _, _, ms, ls, pms, pls = struct.unpack_from("<IIIIII", data, at)
    strings = {}
    for name in ("CompanyName", "ProductName", "FileVersion", "ProductVersion", "OriginalFilename"):
        key = (name + "\0").encode("utf-16-le")
        i = data.find(key, at)
        if i < 0:
            continue
        i += len(key)
        i += (-i) % 4  # the value starts on a 32-bit boundary
        end = i
        while data[end:end + 2] != b"\0\0":
            end += 2
        strings[name] = data[i:end].decode("utf-16-le")
    return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF), (pms >> 16, pms & 0xFFFF, pls >> 16, pls & 0xFFFF), strings


def _file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


class Packages(unittest.TestCase):
    def setUp(self):
        self.dist = os.environ.get("QL_DIST_DIR")
        if not self.dist:
            raise unittest.SkipTest("QL_DIST_DIR is not set: run this through tests/wine/run-tier.sh e2e")

    def test_both_binaries_carry_the_product_version(self):
        for name, original in (("Quillo.exe", "Quillo.exe"), ("tapwatch.dll", "tapwatch.dll")):
            with self.subTest(binary=name):
                file_version, product_version, strings = version_resource(os.path.join(self.dist, name))
                self.assertEqual(file_version, (1, 38, 2, 0))
                self.assertEqual(product_version, (1, 38, 2, 0))
                self.assertEqual(strings.get("ProductName"), "Quillo!")
                self.assertEqual(strings.get("CompanyName"), "Brenvik")
                self.assertEqual(strings.get("FileVersion"), VERSION)
                self.assertEqual(strings.get("ProductVersion"), VERSION)
                self.assertEqual(strings.get("OriginalFilename"), original)

    def test_the_portable_zip_holds_the_program_folder_and_nothing_else(self):
        path = os.environ.get("QL_PORTABLE_ZIP")
        self.assertTrue(path and os.path.isfile(path), "no portable zip at %r" % path)
        with zipfile.ZipFile(path) as z:
            files = {i.filename: i for i in z.infolist() if not i.is_dir()}
            self.assertEqual(set(files), {"Quillo/" + n for n in PROGRAM_FILES})
            for name in PROGRAM_FILES:
                self.assertEqual(z.read("Quillo/" + name), _file_bytes(os.path.join(self.dist, name)),
                                 "%s in the zip differs from dist/" % name)


class InstallAndUninstall(QuilloTestCase):
    def setUp(self):
        super().setUp()
        self.installer = os.environ.get("QL_INSTALLER")
        if not self.installer:
            raise unittest.SkipTest("no installer was built (makensis missing)")
        self.folders = []
        self.addCleanup(self._remove_leftovers)
        self._remove_leftovers()

    def _remove_leftovers(self):
        """Whatever a failed test left in the shared prefix: later tests read
        the installer's language as their default interface language."""
        self.harness.stop_all()
        location = reg_text(UNINSTALL_KEY, "InstallLocation")
        if location:
            self.folders.append(unix_path(location))
        for key in (BRENVIK_KEY, UNINSTALL_KEY):
            _run(["wine", "reg", "delete", key, "/f"])
        _run(["wine", "reg", "delete", RUN_KEY, "/v", "Quillo!", "/f"])
        for folder in self.folders:
            shutil.rmtree(folder, ignore_errors=True)
        for link in self.shortcuts():
            os.remove(link)

    def shortcuts(self):
        pattern = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", "*", "AppData", "Roaming", "Microsoft",
                               "Windows", "Start Menu", "Programs", "Quillo!.lnk")
        return glob.glob(pattern)

    def install(self, *args):
        rc, out = _run(["wine", self.installer, "/S"] + list(args), timeout=180)
        self.assertEqual(rc, 0, "the silent install failed: %s" % out)
        location = reg_text(UNINSTALL_KEY, "InstallLocation")
        self.assertTrue(location, "the install wrote no InstallLocation")
        folder = unix_path(location)
        self.folders.append(folder)
        return location, folder

    def uninstall(self):
        """Runs the uninstaller as the list of installed programs does. It
        copies itself away and returns at once, so this waits for its last
        step, the removal of its own entry."""
        command = reg_text(UNINSTALL_KEY, "QuietUninstallString")
        m = re.match(r'^"([^"]+)" /S$', command or "")
        self.assertTrue(m, "QuietUninstallString is %r" % command)
        rc, out = _run(["wine", m.group(1), "/S"], timeout=120)
        self.assertEqual(rc, 0, "the uninstaller did not start: %s" % out)
        self.harness.wait_until(lambda: reg_query(UNINSTALL_KEY) is None, "the uninstaller to finish",
                                timeout=2 * PATIENCE)

    def launch_installed(self, location):
        """Starts the installed program by its own path, as the shortcut does."""
        return self.harness.launch(location + "\\Quillo.exe", name="installed")

    def titles(self):
        # NSIS ends its captions with a blank.
        rc, output = self.harness.control("windows")
        return [line.split("\t", 2)[2].strip() for line in output.splitlines() if line.count("\t") >= 2]

    def wait_for_title(self, title):
        self.harness.wait_until(lambda: title in self.titles(),
                                lambda: "a window titled %r (the windows: %r)" % (title, self.titles()))

    def wait_for_no_title(self, title):
        self.harness.wait_until(lambda: title not in self.titles(), "the window %r to close" % title)

    def test_install_run_in_the_chosen_language_and_uninstall_keeping_user_data(self):
        h = self.harness
        location, folder = self.install("/LANG=1031")

        self.assertTrue(location.lower().endswith(r"\appdata\local\programs\quillo"), location)
        self.assertEqual(set(os.listdir(folder)), PROGRAM_FILES | {UNINSTALLER})
        for name in PROGRAM_FILES:
            self.assertEqual(_file_bytes(os.path.join(folder, name)), _file_bytes(self.program.file(name)),
                             "the installed %s differs from dist/" % name)
        self.assertEqual(reg_text(SETTINGS_KEY, "Installer Language"), "1031")
        self.assertEqual(reg_text(RUN_KEY, "Quillo!"), '"%s\\Quillo.exe"' % location)
        entry = reg_query(UNINSTALL_KEY)
        self.assertEqual(entry.get("DisplayName"), ("REG_SZ", "Quillo!"))
        self.assertEqual(entry.get("DisplayVersion"), ("REG_SZ", VERSION))
        self.assertEqual(entry.get("Publisher"), ("REG_SZ", "Brenvik"))
        self.assertEqual(entry.get("UninstallString"), ("REG_SZ", '"%s\\%s"' % (location, UNINSTALLER)))
        self.assertEqual(entry.get("NoModify"), ("REG_DWORD", "0x1"))
        self.assertEqual(entry.get("NoRepair"), ("REG_DWORD", "0x1"))
        links = self.shortcuts()
        self.assertEqual(len(links), 1, "no Start menu shortcut")
        self.assertIn((location + "\\Quillo.exe").encode("utf-16-le"), _file_bytes(links[0]))

        # A first run with no settings yet greets the user in the language
        # chosen in the installer.
        quillo = self.launch_installed(location)
        self.wait_for_title("Willkommen!")
        h.control("dialog-button", WELCOME_THANKS, IDOK, check=True)
        self.wait_for_no_title("Willkommen!")
        self.wait_for_main_window(quillo)

        # The installed copy completes a word in another program, from the
        # dictionary of the installer's language.
        first = suggestions(read_word_list(os.path.join(folder, "de.bin")), "woh")[0]
        self.assertEqual(first, "wohl")
        target = self.start_target()
        target.type("woh")
        h.wait_until(lambda: h.x_search("^SmartPopup$"), "the popup to appear")
        shown = time.monotonic()
        h.wait_until(lambda: time.monotonic() > shown + POPUP_READ_GUARD, "the popup's read guard to pass")
        target.key("space")
        target.wait_for_text(first + " ")

        # The About box in the same language.
        h.control("command", IDM_ABOUT, check=True)
        about = "\u00dcber Quillo! - %s [Kostenlose Edition]" % VERSION
        self.wait_for_title(about)
        h.control("dialog-button", ABOUT_BUILD, IDOK, check=True)
        self.wait_for_no_title(about)

        # The program takes the installer's start-up entry for its own: its
        # menu command switches it off, and on again in the same form.
        run_value = '"%s\\Quillo.exe"' % location
        h.control("command", IDM_START_WITH_WINDOWS, check=True)
        h.wait_until(lambda: reg_text(RUN_KEY, "Quillo!") is None, "the program to remove the Run value")
        h.control("command", IDM_START_WITH_WINDOWS, check=True)
        h.wait_until(lambda: reg_text(RUN_KEY, "Quillo!") == run_value,
                     lambda: "the program to write the Run value %r (it is %r)"
                     % (run_value, reg_text(RUN_KEY, "Quillo!")))

        # The user's own files, as the program writes them beside itself.
        user_files = {"en_cst.bin": b"learned", "custom_words.txt": b"\xff\xfeq\x00", "expand.bin": b"patterns"}
        for name, data in user_files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)

        # Uninstalling while the program runs ends it the way its menu does,
        # so it saves its settings first.
        self.uninstall()
        self.assertEqual(h.wait_for_exit(quillo, "the running copy to end"), 0)
        self.assertEqual(set(os.listdir(folder)), set(user_files) | {"config.dat"})
        for name, data in user_files.items():
            self.assertEqual(_file_bytes(os.path.join(folder, name)), data, "%s was changed" % name)
        self.assertEqual(self.shortcuts(), [])
        self.assertIsNone(reg_text(RUN_KEY, "Quillo!"))
        self.assertIsNone(reg_query(SETTINGS_KEY))
        self.assertIsNone(reg_query(BRENVIK_KEY))

    def test_language_choice_and_what_the_uninstaller_leaves_alone(self):
        # (command-line language, remembered language, stored language)
        cases = [("/LANG=1048", None, "1048"), ("/LANG=1036", "1040", "1036"), (None, "1040", "1040"),
                 ("/LANG=9999", None, "1033"), ("/LANG=fr", None, "1033")]
        other_copy = r'"C:\Other\Quillo\Quillo.exe"'
        for given, remembered, stored in cases:
            with self.subTest(given=given, remembered=remembered):
                if remembered:
                    reg_set(SETTINGS_KEY, "Installer Language", remembered)
                location, folder = self.install(*([given] if given else []))
                self.assertEqual(reg_text(SETTINGS_KEY, "Installer Language"), stored)
                # Another copy's start-up entry and another product's key
                # under the same company are not the uninstaller's to remove.
                reg_set(RUN_KEY, "Quillo!", other_copy)
                reg_set(BRENVIK_KEY + r"\Other", "Kept", "1")
                self.uninstall()
                self.assertFalse(os.path.exists(folder), "the emptied program folder still holds %s"
                                 % (os.listdir(folder) if os.path.isdir(folder) else None))
                self.assertEqual(reg_text(RUN_KEY, "Quillo!"), other_copy)
                self.assertIsNone(reg_query(SETTINGS_KEY))
                self.assertEqual(reg_text(BRENVIK_KEY + r"\Other", "Kept"), "1")
                self._remove_leftovers()

    def click_when_shown(self, control, button, what):
        """Clicks a button of the visible dialog that holds control, once it is there."""
        self.harness.wait_until(lambda: self.harness.control("dialog-button", control, button)[0] == 0, what)

    def test_the_language_page_asks_and_cancelling_it_installs_nothing(self):
        h = self.harness
        setup = h.wine(self.installer, name="setup")
        self.wait_for_title("Installer Language")
        self.click_when_shown(IDOK, IDCANCEL, "the language page")
        # 2: ended by the script before anything was done.
        self.assertEqual(h.wait_for_exit(setup, "the installer to end"), 2)
        self.assertIsNone(reg_query(UNINSTALL_KEY))
        self.assertIsNone(reg_query(SETTINGS_KEY))
        self.assertIsNone(reg_text(RUN_KEY, "Quillo!"))

    def test_an_uninstall_that_asks_removes_the_users_files_when_told_to(self):
        location, folder = self.install("/LANG=1033")
        user_files = ["config.dat", "en_cst.bin", "ro_cst.bin", "de_cst.bin", "fr_cst.bin", "it_cst.bin",
                      "en_blocked.txt", "it_blocked.txt", "custom_words.txt", "expand.bin", "config.dat.tmp"]
        for name in user_files + ["notes.txt"]:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b"x")
        # Its copy that does the work inherits the standard streams: a log
        # file, not a pipe that would stay open.
        self.harness.wine(location + "\\" + UNINSTALLER, name="uninstall")
        self.click_when_shown(IDOK, IDOK, "the uninstaller's confirmation page")
        self.click_when_shown(IDNO, IDYES, "the question about the user's files")
        self.harness.wait_until(lambda: reg_query(UNINSTALL_KEY) is None, "the uninstaller to finish")
        self.wait_for_title("Quillo! Uninstall")
        self.click_when_shown(IDOK, IDOK, "the uninstaller's last page")
        self.wait_for_no_title("Quillo! Uninstall")
        # A file that is neither the program's nor the user's keeps the folder.
        self.assertEqual(os.listdir(folder), ["notes.txt"])


if __name__ == "__main__":
    unittest.main()
