"""The setup program as a publisher's player meets it: a silent installation on
a clean machine, an upgrade over a running service, an upgrade of a copy in
another folder, an upgrade that cannot replace a program, the uninstaller,
and the same clicked through its pages."""

import contextlib
import os
import pathlib
import re
import shutil
import socket
import subprocess

import pytest

from conftest import BUILD, REPO, RUNNING, STOPPED, VELMOR_EXE, prefix_processes, read_log, wait_until
from configurator_bed import IDCANCEL, IDOK, MAIN_TITLE, VELMORCFG_EXE, Driver


def _setup_exe():
    if "VELMOR_SETUP_EXE" in os.environ:
        return pathlib.Path(os.environ["VELMOR_SETUP_EXE"])
    made = sorted((BUILD / "installer").glob("Velmor-*-setup.exe"))
    return made[-1] if made else BUILD / "installer" / "Velmor-setup.exe"


SETUP_EXE = _setup_exe()
HOLDOPEN = pathlib.Path(os.environ.get("VELMOR_HOLDOPEN", BUILD / "tests" / "e2e" / "holdopen.exe"))
INSTALL_WIN_DIR = r"C:\Program Files\Velmor"
ELSEWHERE_WIN_DIR = r"C:\Games\Velmor"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmor"
RUN_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Run"
EVENT_SOURCE_KEY = r"HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\Velmor"
TRAY_EXE = pathlib.Path(os.environ.get("VELMOR_TRAY_EXE", BUILD / "tray" / "Velmortray.exe"))
EVENTPROBE = pathlib.Path(os.environ.get("VELMOR_EVENTPROBE", BUILD / "tests" / "e2e" / "eventprobe.exe"))
SHORTCUT = "ProgramData/Microsoft/Windows/Start Menu/Programs/Velmor.lnk"
VERSION = re.search(r"project\(Velmor VERSION (\S+)", (REPO / "CMakeLists.txt").read_text())
SERVICE_CONFIG = ('<?xml version="1.0" encoding="UTF-8"?><velmor><velmorurl>http://127.0.0.1:9/software/Velmor/'
                  '</velmorurl><games/></velmor>')
GAME_DEFINITIONS = '<?xml version="1.0" encoding="UTF-8"?><velmorcfg><games/></velmorcfg>'


class Setup:
    """The setup program and what it leaves in the prefix."""

    def __init__(self, wine):
        self.wine = wine
        self.dir = wine.prefix / "drive_c" / "Program Files" / "Velmor"
        self.elsewhere = wine.prefix / "drive_c" / "Games" / "Velmor"
        self.shortcut = wine.prefix / "drive_c" / SHORTCUT

    def run(self, *switches, code=0):
        result = self.wine.run(SETUP_EXE, "/S", *switches, timeout=180)
        assert result.returncode == code, result
        return result

    def uninstall_entry(self):
        """The values under the uninstall key, or None without the key."""
        return self.registry_values(UNINSTALL_KEY)

    def registry_values(self, key):
        """The values under a key, or None without the key."""
        result = self.wine.run("reg", "query", key)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.decode("latin-1").splitlines():
            match = re.fullmatch(r"\s+(\S+)\s+(REG_SZ|REG_EXPAND_SZ|REG_DWORD)\s+(.*?)\s*", line)
            if match:
                name, kind, value = match.groups()
                values[name] = int(value, 16) if kind == "REG_DWORD" else value
        return values

    def uninstall(self):
        """Runs the entry's quiet uninstall command as Windows would. The
        uninstaller runs from a copy of itself in the temporary folder, told
        the installation folder with _?=, and the program started returns at
        once: wait for that copy to end."""
        command = self.uninstall_entry()["QuietUninstallString"]
        program, arguments = re.fullmatch(r'"([^"]+)"\s*(.*)', command).groups()
        assert self.wine.run(program, *arguments.split()).returncode == 0

        copy = ("_?=" + INSTALL_WIN_DIR).encode()

        def copy_ended():
            return not any(copy in cmdline.replace(b"\0", b" ") for _, cmdline in prefix_processes(self.wine.prefix))
        wait_until(copy_ended, 120, 0.2, "the uninstaller's copy to end")

    def install_service(self, folder=None):
        """What the configurator's Install does."""
        folder = folder or self.dir
        result = self.wine.run(folder / "Velmor.exe", "/INSTALL", "/SILENT", cwd=folder)
        assert result.returncode == 0

    def set_entry(self, name, value):
        self.wine.run("reg", "add", UNINSTALL_KEY, "/v", name, "/t", "REG_SZ", "/d", value, "/f", check=True)

    def put_older_program(self, folder, name):
        """Renamed over, as a running program file can be; returns its bytes."""
        data = (folder / name).read_bytes() + b"older"
        older = folder / (name + ".older")
        older.write_bytes(data)
        older.replace(folder / name)
        return data

    def service_log(self):
        return read_log(self.dir / "Velmor.log", not_before=self.wine.started)

    def settings(self):
        return (self.dir / "Velmorcfg.ini").read_bytes().decode("latin-1").replace("\r\n", "\n")

    def remove_leftovers(self):
        shutil.rmtree(self.dir, ignore_errors=True)
        shutil.rmtree(self.elsewhere.parent, ignore_errors=True)
        self.shortcut.unlink(missing_ok=True)
        self.wine.run("reg", "delete", UNINSTALL_KEY, "/f")
        self.wine.run("reg", "delete", RUN_KEY, "/v", "Velmortray", "/f")
        self.wine.run("reg", "delete", EVENT_SOURCE_KEY, "/f")


@pytest.fixture
def setup(wine, velmor):
    """The setup program on a machine without Velmor. The velmor fixture is
    there for its service control and its clean-up: it stops and removes
    the service whichever program file it runs."""
    for program in (SETUP_EXE, HOLDOPEN, TRAY_EXE):
        if not program.exists():
            pytest.exit(f"build output missing: {program} (build the windows preset first)", returncode=2)
    program = Setup(wine)
    program.remove_leftovers()
    yield program
    program.remove_leftovers()


@contextlib.contextmanager
def held_open(wine, win_path):
    """A program of the prefix holds the file open as a running program holds
    its own: no writing, replacing or deleting until the block ends."""
    holder = subprocess.Popen(["wine", str(HOLDOPEN), win_path], env=wine.env,
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        assert holder.stdout.readline().strip() == b"held"
        yield
    finally:
        holder.stdin.close()
        holder.wait(30)


def publisher_keys(folder):
    """A publisher's private key and its public key, as docs/publishers.md makes
    them; returns their paths."""
    private, public = folder / "publisher-key.pem", folder / "publisher.pem"
    folder.mkdir(parents=True, exist_ok=True)
    subprocess.run(["openssl", "ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", private], check=True)
    subprocess.run(["openssl", "ec", "-in", private, "-pubout", "-out", public], check=True,
                   stderr=subprocess.DEVNULL)
    return private, public


EXIT_PUBLISHER_KEY_REFUSED = 7


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def settings_text(host, email):
    return f"[Velmorcfg]\nHost={host}\nSupportEmail={email}\n"


@pytest.mark.parametrize("switches, settings", [
    (("/HOST=patches.example.net:8080", "/EMAIL=help@example.net"),
     settings_text("patches.example.net:8080", "help@example.net")),
    ((), settings_text("updates.velmor.example", "support@velmor.example")),
    (("/EMAIL=help@example.net",), settings_text("updates.velmor.example", "help@example.net")),
])
def test_silent_install_on_a_clean_machine(setup, velmor, switches, settings):
    setup.run(*switches)

    assert (setup.dir / "Velmor.exe").read_bytes() == VELMOR_EXE.read_bytes()
    assert (setup.dir / "Velmorcfg.exe").read_bytes() == VELMORCFG_EXE.read_bytes()
    assert (setup.dir / "Velmortray.exe").read_bytes() == TRAY_EXE.read_bytes()
    assert (setup.dir / "Uninstall.exe").is_file()
    assert setup.settings() == settings
    # The notification-area program starts at every user's logon; the
    # service's events find their texts in its program.
    assert setup.registry_values(RUN_KEY)["Velmortray"] == f'"{INSTALL_WIN_DIR}\\Velmortray.exe"'
    assert setup.registry_values(EVENT_SOURCE_KEY) == {
        "EventMessageFile": INSTALL_WIN_DIR + r"\Velmor.exe", "TypesSupported": 7}

    shortcut = setup.shortcut.read_bytes()
    target = INSTALL_WIN_DIR + r"\Velmorcfg.exe"
    assert target.encode("utf-16-le") in shortcut or target.encode("latin-1") in shortcut

    entry = setup.uninstall_entry()
    uninstaller = f'"{INSTALL_WIN_DIR}\\Uninstall.exe"'
    size_kib = sum(path.stat().st_size for path in setup.dir.glob("*.exe")) // 1024
    assert {name: entry.get(name) for name in (
        "DisplayName", "Publisher", "DisplayVersion", "UninstallString", "QuietUninstallString")} == {
        "DisplayName": "Velmor",
        "Publisher": "Quorvane games",
        "DisplayVersion": VERSION[1],
        "UninstallString": uninstaller,
        "QuietUninstallString": uninstaller + " /S",
    }
    assert abs(entry["EstimatedSize"] - size_kib) <= 3

    # The setup program installs no service: the configurator does.
    assert not velmor.installed()


def test_a_setup_program_built_with_a_publishers_server_writes_it(setup, wine, tmp_path):
    """As the windows preset builds it with -DVELMOR_DEFINITIONS_HOST= and
    -DVELMOR_SUPPORT_EMAIL=, which reach makensis as these defines."""
    made = tmp_path / "Publisher-setup.exe"
    script = BUILD / "installer" / "Velmor.nsi"
    subprocess.run(["makensis", "-V2", "-WX", f"-DVELMOR_EXE={VELMOR_EXE}", f"-DVELMORCFG_EXE={VELMORCFG_EXE}",
                    f"-DVELMORTRAY_EXE={TRAY_EXE}", "-DDEFAULT_HOST=games.publisher.example:8443",
                    "-DDEFAULT_EMAIL=help@publisher.example", f"-DSETUP_EXE={made}", str(script)],
                   cwd=REPO / "installer", check=True, timeout=300)
    assert wine.run(made, "/S", timeout=180).returncode == 0
    assert setup.settings() == settings_text("games.publisher.example:8443", "help@publisher.example")
    # A switch still wins over the build's value.
    assert wine.run(made, "/S", "/HOST=mirror.publisher.example", timeout=180).returncode == 0
    assert setup.settings() == settings_text("mirror.publisher.example", "help@publisher.example")


def test_an_event_of_the_installed_source_is_written(setup, wine):
    """Wine keeps no event log: what it shows of an event is each string of
    an error on its eventlog debug channel. On Windows the Event Viewer shows
    the message of Velmor.exe's table that the registered source names."""
    setup.run()
    assert setup.registry_values(EVENT_SOURCE_KEY)["EventMessageFile"] == INSTALL_WIN_DIR + r"\Velmor.exe"
    env = dict(wine.env, WINEDEBUG="err+eventlog")
    shown = subprocess.run(["wine", str(EVENTPROBE), "error", "4", "Demo Game", "Patching failed",
                            "The launcher wrote an error"], env=env, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=60)
    assert shown.returncode == 0
    lines = [line for line in shown.stderr.decode("latin-1").splitlines() if ":eventlog:ReportEventW " in line]
    assert [line.split("ReportEventW ", 1)[1] for line in lines] == [
        'L"Demo Game"', 'L"Patching failed"', 'L"The launcher wrote an error"']


def test_upgrade_over_a_running_service_then_uninstall(setup, velmor, wine, tmp_path):
    private, public = publisher_keys(tmp_path / "keys")
    setup.run("/HOST=patches.example.net", "/EMAIL=help@example.net", "/PUBKEY=" + windows_path(public))
    assert (setup.dir / "publisher.pem").read_bytes() == public.read_bytes()
    setup.install_service()
    kept = {"Velmor.cfg": SERVICE_CONFIG.encode(), "Velmorcfg.cfg": GAME_DEFINITIONS.encode()}
    for name, data in kept.items():
        (setup.dir / name).write_bytes(data)
    velmor.start()
    first_pid = velmor.pid()
    for name in ("Velmor.exe", "Velmorcfg.exe"):
        setup.put_older_program(setup.dir, name)
    log_before = len(setup.service_log())

    setup.run()

    wait_until(lambda: velmor.state() == RUNNING, 30, 0.1, "the service to run again")
    assert velmor.pid() != first_pid
    assert (setup.dir / "Velmor.exe").read_bytes() == VELMOR_EXE.read_bytes()
    assert (setup.dir / "Velmorcfg.exe").read_bytes() == VELMORCFG_EXE.read_bytes()
    for name, data in kept.items():
        assert (setup.dir / name).read_bytes() == data
    assert setup.settings() == settings_text("patches.example.net", "help@example.net")
    # An upgrade that names no key keeps the installed one.
    assert (setup.dir / "publisher.pem").read_bytes() == public.read_bytes()
    # Stopped through its own stop handler, then started by the setup program.
    steps = [entry.function for entry in setup.service_log()[log_before:]]
    assert "TVelmorSvc::ServiceStop" in steps
    assert "TVelmorSvc::ServiceStart" in steps[steps.index("TVelmorSvc::ServiceStop"):]

    # A private key handed over by mistake is refused before anything changes.
    setup.run("/PUBKEY=" + windows_path(private), code=EXIT_PUBLISHER_KEY_REFUSED)
    assert (setup.dir / "publisher.pem").read_bytes() == public.read_bytes()

    # A switch given to an upgrade changes its own key only; a publisher.pem
    # beside the setup program replaces the installed key.
    beside = tmp_path / "newer"
    _, newer = publisher_keys(beside)
    shutil.copy(SETUP_EXE, beside / SETUP_EXE.name)
    assert wine.run(beside / SETUP_EXE.name, "/S", "/HOST=mirror.example.net", timeout=180).returncode == 0
    wait_until(lambda: velmor.state() == RUNNING, 30, 0.1, "the service to run again")
    assert setup.settings() == settings_text("mirror.example.net", "help@example.net")
    assert (setup.dir / "publisher.pem").read_bytes() == newer.read_bytes() != public.read_bytes()

    setup.uninstall()

    assert not velmor.installed()
    assert setup.uninstall_entry() is None
    assert not setup.shortcut.exists()
    assert "Velmortray" not in setup.registry_values(RUN_KEY)
    assert setup.registry_values(EVENT_SOURCE_KEY) is None
    assert sorted(path.name for path in setup.dir.iterdir()) == [
        "Velmor.cfg", "Velmor.log", "Velmorcfg.cfg", "Velmorcfg.ini"]
    for name, data in kept.items():
        assert (setup.dir / name).read_bytes() == data
    assert setup.service_log()[-1].message.startswith("End: ")


def test_upgrade_leaves_a_stopped_service_stopped(setup, velmor):
    setup.run()
    setup.install_service()

    setup.run()

    assert velmor.state() == STOPPED
    assert "TVelmorSvc::ServiceStart" not in [entry.function for entry in setup.service_log()]


@pytest.mark.parametrize("found_by", ["uninstall entry", "service"])
def test_upgrade_of_a_copy_installed_elsewhere_stays_in_its_folder(setup, velmor, wine, found_by):
    # A folder made under a drive's root lets every user change it. Wine
    # stores no access list: it turns the one set into mode bits, where
    # every user's write permission shows.
    setup.elsewhere.mkdir(parents=True)
    setup.elsewhere.chmod(0o777)
    setup.run("/D=" + ELSEWHERE_WIN_DIR)
    assert setup.elsewhere.stat().st_mode & 0o002 == 0
    assert not setup.dir.exists()

    if found_by == "service":
        setup.install_service(setup.elsewhere)
        velmor.start()
        first_pid = velmor.pid()
        wine.run("reg", "delete", UNINSTALL_KEY, "/f", check=True)
    setup.put_older_program(setup.elsewhere, "Velmor.exe")
    setup.elsewhere.chmod(0o777)

    setup.run()

    assert not setup.dir.exists()
    assert (setup.elsewhere / "Velmor.exe").read_bytes() == VELMOR_EXE.read_bytes()
    assert setup.elsewhere.stat().st_mode & 0o002 == 0
    assert setup.uninstall_entry()["InstallLocation"] == ELSEWHERE_WIN_DIR
    if found_by == "service":
        wait_until(lambda: velmor.state() == RUNNING, 30, 0.1, "the service to run again")
        assert velmor.pid() != first_pid


EXIT_FILE_NOT_REPLACED = 5


@pytest.mark.parametrize("obstacle", ["Velmor.exe held open", "a folder named Velmorcfg.exe"])
def test_an_upgrade_that_cannot_replace_a_program_fails_and_keeps_the_old_copy(setup, velmor, wine, obstacle):
    setup.run()
    setup.install_service()
    velmor.start()
    setup.set_entry("DisplayVersion", "0.1")
    older = setup.put_older_program(setup.dir, "Velmor.exe")
    held = obstacle == "Velmor.exe held open"
    if not held:
        (setup.dir / "Velmorcfg.exe").unlink()
        (setup.dir / "Velmorcfg.exe").mkdir()

    with held_open(wine, INSTALL_WIN_DIR + r"\Velmor.exe") if held else contextlib.nullcontext():
        setup.run(code=EXIT_FILE_NOT_REPLACED)

    assert setup.uninstall_entry()["DisplayVersion"] == "0.1"
    if held:
        assert (setup.dir / "Velmor.exe").read_bytes() == older
    assert not list(setup.dir.glob("*.new"))
    # The copy that was there keeps working.
    wait_until(lambda: velmor.state() == RUNNING, 30, 0.1, "the service to run again")


IDRETRY, IDNO = 4, 7
SETUP_TITLE = f"Velmor {VERSION[1]} Setup"
UNINSTALL_TITLE = f"Velmor {VERSION[1]} Uninstall"


class Wizard:
    """The setup program's pages and boxes, through the configurator tests'
    driver."""

    def __init__(self, wine):
        self.driver = Driver(wine)
        # The wizard's caption gains a blank on its last page.
        self._captions = {}

    def shows(self, title, text):
        def shown():
            for caption in (title, title + " "):
                if text in self.driver("message", caption):
                    self._captions[title] = caption
                    return True
            return False
        self.driver.wait(shown, 60, 0.2, f"{text!r} in {title!r}")

    def press(self, title, button):
        self.driver("press", self._captions[title], button)

    def answer(self, title, text, button):
        """Presses a box's button once it shows text. A box's caption never
        gains the blank; the page behind may list the same text among the
        steps done."""
        self.driver.wait(lambda: text in self.driver("message", title), 60, 0.2, f"a box {text!r} in {title!r}")
        self.driver("press", title, button)

    def close(self):
        self.driver.close()


def test_an_interactive_upgrade_that_cannot_replace_a_program_says_so_and_fails(setup, wine):
    setup.run()
    wizard = Wizard(wine)
    try:
        with held_open(wine, INSTALL_WIN_DIR + r"\Velmor.exe"):
            program = wine.popen(SETUP_EXE)
            wizard.shows(SETUP_TITLE, "Welcome to Velmor")
            wizard.press(SETUP_TITLE, IDOK)
            wizard.answer(SETUP_TITLE, INSTALL_WIN_DIR + r"\Velmor.exe cannot be replaced", IDOK)
            wizard.shows(SETUP_TITLE, "Installation Aborted")
            wizard.press(SETUP_TITLE, IDCANCEL)
            assert program.wait(60) == EXIT_FILE_NOT_REPLACED
    finally:
        wizard.close()


def test_interactive_install_upgrade_and_uninstall(setup, wine):
    wizard = Wizard(wine)
    driver, page_shows, press = wizard.driver, wizard.shows, wizard.press
    try:
        def close_configurator(window):
            driver("close", window)
            wait_until(lambda: not any(b"Velmorcfg.exe" in cmdline for _, cmdline in prefix_processes(wine.prefix)),
                       30, 0.2, "the configurator to end")

        def configurator_window():
            return driver.wait_for_window(MAIN_TITLE, 60, 0.2, "the configurator's main window")

        wine.popen(SETUP_EXE)
        page_shows(SETUP_TITLE, f"Setup will install Velmor {VERSION[1]}, which keeps your games up to date.")
        press(SETUP_TITLE, IDOK)
        page_shows(SETUP_TITLE, "Completing Velmor")
        press(SETUP_TITLE, IDOK)
        # The finish page starts the configurator; without the maker's server
        # it says so and opens.
        page_shows("Failed downloading game definitions", "Couldn't download game definitions")
        press("Failed downloading game definitions", IDCANCEL)
        main = configurator_window()
        assert setup.uninstall_entry()["DisplayName"] == "Velmor"

        # An open configurator holds its program: a silent upgrade ends
        # before it touches a file, and an interactive one asks to close it.
        installed = (setup.dir / "Velmor.exe").stat().st_ctime_ns
        assert wine.run(SETUP_EXE, "/S", timeout=180).returncode == 2
        assert (setup.dir / "Velmor.exe").stat().st_ctime_ns == installed
        wine.popen(SETUP_EXE)
        page_shows(SETUP_TITLE, "The Velmor configuration is open")
        close_configurator(main)
        press(SETUP_TITLE, IDRETRY)
        # The upgrade names the installed version and the new one.
        page_shows(SETUP_TITLE, f"Velmor {VERSION[1]} is installed in {INSTALL_WIN_DIR}. Setup will upgrade it "
                                f"to Velmor {VERSION[1]}")
        page_shows(SETUP_TITLE, "The Velmor service stops while its programs are replaced and then restarts.")
        press(SETUP_TITLE, IDOK)
        page_shows(SETUP_TITLE, "Completing Velmor")
        assert (setup.dir / "Velmor.exe").stat().st_ctime_ns != installed
        press(SETUP_TITLE, IDOK)
        page_shows("Failed downloading game definitions", "Couldn't download game definitions")
        press("Failed downloading game definitions", IDCANCEL)
        close_configurator(configurator_window())

        # Uninstalled from its entry, answering that nothing is kept.
        (setup.dir / "Velmor.cfg").write_bytes(SERVICE_CONFIG.encode())
        (setup.dir / "Velmor.state").write_bytes(b'<?xml version="1.0" encoding="UTF-8"?><velmorstate/>')
        wine.popen(setup.dir / "Uninstall.exe")
        page_shows(UNINSTALL_TITLE, "will be uninstalled from the following folder")
        press(UNINSTALL_TITLE, IDOK)
        page_shows(UNINSTALL_TITLE, "Keep Velmor's configuration and log")
        press(UNINSTALL_TITLE, IDNO)
        wait_until(lambda: not setup.dir.exists(), 60, 0.2, "the folder to go")
        page_shows(UNINSTALL_TITLE, "Uninstallation Complete")
        press(UNINSTALL_TITLE, IDOK)
        assert setup.uninstall_entry() is None
        assert not setup.shortcut.exists()
    finally:
        wizard.close()


EXIT_FOLDER_NOT_PROTECTED = 6


def test_everything_a_player_placed_in_the_folder_gets_the_folders_permissions(setup, wine):
    """Wine stores no access list, only mode bits: a file or folder that every
    user could change shows it by its world-write bit, which the folder's
    permissions take away. Who owns them, and the descriptors asked for, are
    checked natively."""
    setup.elsewhere.mkdir(parents=True)
    placed = [setup.elsewhere / "Velmorcfg.ini", setup.elsewhere / "publisher.pem",
              setup.elsewhere / "old" / "Velmor.exe"]
    (setup.elsewhere / "old").mkdir()
    for path in placed:
        path.write_text("placed by a player\n")
    for path in [setup.elsewhere, setup.elsewhere / "old", *placed]:
        path.chmod(0o777)

    setup.run("/D=" + ELSEWHERE_WIN_DIR)

    for path in [setup.elsewhere, setup.elsewhere / "old", *placed]:
        assert path.stat().st_mode & 0o002 == 0, path
    assert "PublisherKeyInstalled" not in setup.uninstall_entry()


def test_a_folder_whose_permissions_cannot_be_set_ends_with_code_6_and_no_program(setup, wine):
    """Under Wine, a Unix socket in the folder is a file that cannot be
    opened, so its permissions cannot be set: the failure an administrator
    meets on Windows with a file that even the ownership privileges cannot
    reach."""
    setup.elsewhere.mkdir(parents=True)
    (setup.elsewhere / "Velmorcfg.ini").write_text("[Velmorcfg]\nHost=placed.example\n")
    unreachable = socket.socket(socket.AF_UNIX)
    unreachable.bind(str(setup.elsewhere / "gone"))

    setup.run("/D=" + ELSEWHERE_WIN_DIR, code=EXIT_FOLDER_NOT_PROTECTED)

    assert sorted(p.name for p in setup.elsewhere.iterdir()) == ["Velmorcfg.ini", "gone"]
    assert (setup.elsewhere / "Velmorcfg.ini").read_text() == "[Velmorcfg]\nHost=placed.example\n"
    assert setup.uninstall_entry() is None


def test_a_link_in_the_folder_ends_with_code_6_and_nothing_behind_it_changed(setup, wine):
    """A player who made the folder can put a junction in it, to a folder the
    setup program must not touch: the folder's owner and permissions would
    follow it. Under Wine a Unix symlink to a folder is such a link, and the
    permissions show by the world-write bit."""
    outside = wine.prefix / "drive_c" / "Outside"
    (outside / "deeper").mkdir(parents=True)
    behind = [outside / "kept.txt", outside / "deeper" / "kept.txt"]
    for path in behind:
        path.write_text("not the setup program's\n")
    for path in [outside, outside / "deeper", *behind]:
        path.chmod(0o777)
    setup.elsewhere.mkdir(parents=True)
    (setup.elsewhere / "link").symlink_to(outside, target_is_directory=True)

    setup.run("/D=" + ELSEWHERE_WIN_DIR, code=EXIT_FOLDER_NOT_PROTECTED)

    for path in [outside, outside / "deeper", *behind]:
        assert path.stat().st_mode & 0o777 == 0o777, path
    assert sorted(p.name for p in setup.elsewhere.iterdir()) == ["link"]
    assert setup.uninstall_entry() is None
