"""The service program as the service control manager and the configurator see
it: installing and removing itself, serving, stopping, and its first cycle."""

import re
import shutil
import subprocess
import time

import pytest

from conftest import HOLDOPEN, MSGBOX, RUNNING, STOPPED, read_log, wait_until
from patching_bed import PatchingBed
from sample_game import SampleGame, write_service_files

MB_OK_SYSTEMMODAL_TOPMOST = 0x41000


def functions_and_messages(lines):
    return [(entry.function, entry.message) for entry in lines]


@pytest.mark.parametrize("install, uninstall", [
    (("/INSTALL", "/SILENT"), ("/UNINSTALL", "/SILENT")),
    (("/install", "/silent"), ("/uninstall", "/silent")),
    (("-INSTALL", "-SILENT"), ("-UNINSTALL", "-SILENT")),
    (("-Install", "/sIlEnT"), ("/Uninstall", "-silent")),
])
def test_silent_install_and_uninstall_in_every_switch_form(velmor, install, uninstall):
    # A box would keep the program waiting for a click: ending on its own
    # within the time-out is the proof that none was shown.
    velmor.install(*install)
    assert velmor.state() == STOPPED

    command_line = f'"{velmor.win_dir}\\Velmor.exe" {" ".join(install)}'
    assert functions_and_messages(velmor.log()) == [
        ("WinMain", "Start: " + command_line),
        ("WinMain", "Application->Initialize()"),
        ("TVelmorSvc::TVelmorSvc", ""),
        ("TVelmorSvc::ServiceAfterInstall", ""),
        # Wine's service manager has no delayed start.
        ("TVelmorSvc::ServiceAfterInstall", "ChangeServiceConfig2(SERVICE_CONFIG_DELAYED_AUTO_START_INFO)=124"),
        ("WinMain", "End: " + command_line),
    ]
    assert [entry.file for entry in velmor.log()] == [
        "Velmor.cpp", "Velmor.cpp", "TVelmorSvc.cpp", "TVelmorSvc.cpp", "TVelmorSvc.cpp", "Velmor.cpp"]
    assert len({entry.pid for entry in velmor.log()}) == 1

    assert velmor.uninstall(*uninstall).returncode == 0
    assert not velmor.installed()
    assert velmor.messages() == []


def test_registration_has_every_setting(velmor, wine):
    velmor.install()
    config = wine.svcconfig("config")
    assert config == {
        "type": 0x10,  # own process, not interactive
        "start": 2,  # automatic
        "errorcontrol": 1,  # normal
        "binary": f'"{velmor.win_dir}\\Velmor.exe"',
        "group": "",
        "tag": 0,
        "dependencies": "",
        "account": "LocalSystem",
        "display": "Velmor",
        "description": "Keeps Quorvane games updated while you sleep",
        # Wine's service manager keeps neither the delayed start (refused
        # with ERROR_INVALID_LEVEL, as the install log shows) nor the failure
        # actions (accepted, never read back); what the service sets is
        # checked in tests/service/win/ServiceRecoveryTest.cpp. On Windows:
        # delayed=1, failurereset=86400,
        # failureactions=restart:60000,restart:60000,none:0.
        "delayed": "unreadable 124",
        "failureactions": "unreadable 124",
    }


def test_install_wins_over_uninstall(velmor):
    velmor.install("/UNINSTALL", "/INSTALL", "/SILENT")
    assert velmor.installed()


def test_second_silent_install_fails_quietly_and_keeps_the_service(velmor):
    velmor.install()
    result = velmor.run("/INSTALL", "/SILENT")
    assert result.returncode == 0
    assert velmor.installed()
    assert velmor.log()[-1].message.startswith("End: ")


def box(wine, velmor, *switches):
    """Runs Velmor.exe without /SILENT, presses OK on its box, and returns the
    box's text."""
    program = velmor.wine.popen(velmor.exe, *switches, cwd=velmor.dir)
    try:
        found = wine.run(MSGBOX, "Velmor", 20000, timeout=30)
        assert found.returncode == 0, "no message box titled Velmor appeared"
        assert program.wait(20) == 0
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    return found.stdout.decode("latin-1").replace("\r", "").removeprefix("text=").strip()


def test_without_silent_a_box_reports_success_and_failure(velmor, wine):
    assert "was installed" in box(wine, velmor, "/INSTALL")
    assert velmor.installed()
    assert "could not be installed" in box(wine, velmor, "-install")
    assert "was removed" in box(wine, velmor, "/UNINSTALL")
    assert not velmor.installed()
    assert "could not be removed" in box(wine, velmor, "/uninstall")
    # The boxes are the framework's own, not the player's messages.
    assert velmor.messages() == []


def test_first_cycle_without_configuration_then_stop_during_the_sleep(velmor):
    velmor.install()
    velmor.start()
    sleeping = velmor.wait_for_log("TServThread::Execute", r"^Sleeping ")
    assert sleeping.message == "Sleeping 3600 seconds"
    assert sleeping.file == "ServThread.cpp"

    served = velmor.log()
    start = max(i for i, entry in enumerate(served) if entry.message.startswith("Start: "))
    assert functions_and_messages(served[start:])[:5] == [
        ("WinMain", f'Start: "{velmor.win_dir}\\Velmor.exe"'),
        ("WinMain", "Application->Initialize()"),
        ("TVelmorSvc::TVelmorSvc", ""),
        ("TVelmorSvc::GetServiceController", ""),
        ("TVelmorSvc::ServiceStart", ""),
    ]
    # Wine's files belong to the user's own account, no administrator's: the
    # service says so once as it starts (there is no Velmor.cfg to name); and
    # no signed feed was accepted before.
    started = [e.message for e in served[start:] if e.function == "TVelmorSvc::ServiceStart" and e.message]
    assert started == [
        f"Accounts that are not administrators can change {velmor.win_dir} (S-1-5-21-0-0-0-1000); "
        f"{velmor.win_dir}\\Velmor.exe (S-1-5-21-0-0-0-1000): they can act with the system's rights through Velmor",
        f"{velmor.win_dir}\\Velmor.sequences does not exist yet: no signed feed has been accepted before: every "
        "game's signed feed starts a sequence afresh"]
    no_games = velmor.wait_for_log("TServThread::Execute", r"No valid games")
    assert no_games.message == "No valid games - Won't start DownloadManager"
    assert velmor.messages() == [("Velmor - No valid games", "No valid games", MB_OK_SYSTEMMODAL_TOPMOST, False)]

    before_stop = len(velmor.log())
    velmor.stop()
    after = velmor.log()[before_stop:]
    pairs = functions_and_messages(after)
    assert pairs[0] == ("ServiceController", "1")
    assert pairs.index(("TVelmorSvc::ServiceStop", "")) < pairs.index(
        ("TServThread::Execute", "Shutting down gracefully"))
    assert pairs[-1] == ("WinMain", f'End: "{velmor.win_dir}\\Velmor.exe"')
    # From the stop request to the end of the process, by the service's own clock.
    assert after[-1].ticks - after[0].ticks < 1000
    assert {entry.pid for entry in after} == {served[start].pid}


def test_interrogate_is_logged_and_leaves_the_service_running(velmor, wine):
    velmor.install()
    velmor.start()
    velmor.wait_for_log("TServThread::Execute", r"^Sleeping ")
    answer = wine.svcconfig("control", "VelmorSvc", 4)
    assert answer["state"] == RUNNING
    velmor.wait_for_log("ServiceController", r"^4$")
    assert velmor.state() == RUNNING


def test_a_second_start_while_running_leaves_the_one_service_serving(velmor, wine):
    velmor.install()
    velmor.start()
    velmor.wait_for_log("TServThread::Execute", r"^Sleeping ")
    pid = velmor.pid()
    assert wine.sc("start", "VelmorSvc").returncode != 0, "a running service was started again"
    assert velmor.state() == RUNNING
    assert velmor.pid() == pid

    # Once the process has ended its log is complete: no other process served,
    # and the one that did was started once and stopped once.
    first = next(i for i, entry in enumerate(velmor.log()) if entry.pid == pid)
    velmor.stop()
    command_line = f'"{velmor.win_dir}\\Velmor.exe"'
    velmor.wait_for_log("WinMain", "^End: ", start=first)
    served = [entry for entry in velmor.log() if entry.pid == pid]
    assert [entry.message for entry in velmor.log() if entry.message == "Start: " + command_line] == [
        "Start: " + command_line]
    pairs = functions_and_messages(served)
    assert pairs[0] == ("WinMain", "Start: " + command_line)
    assert pairs[-1] == ("WinMain", "End: " + command_line)
    for place in ("TVelmorSvc::ServiceStart", "TVelmorSvc::ServiceStop"):
        assert pairs.count((place, "")) == 1, place
    assert pairs.count(("TServThread::Execute", "Shutting down gracefully")) == 1
    assert not any(function == "ServiceHost::RunHandlers" for function, _ in pairs)


def test_program_at_a_drive_root_logs_beside_itself(velmor, wine):
    drive_c = wine.prefix / "drive_c"
    program = drive_c / "Velmor.exe"
    shutil.copy2(velmor.exe, program)
    try:
        # Not installed: the removal fails, silently, but the run is logged.
        result = wine.run(r"C:\Velmor.exe", "/UNINSTALL", "/SILENT", cwd=velmor.dir, timeout=30)
        assert result.returncode == 0
        lines = read_log(drive_c / "Velmor.log")
        command_line = lines[0].message.removeprefix("Start: ")
        assert re.fullmatch(r'"?C:\\Velmor\.exe"? /UNINSTALL /SILENT', command_line)
        assert [entry.message for entry in lines] == [
            "Start: " + command_line, "Application->Initialize()", "", "End: " + command_line]
        assert not (velmor.dir / "Velmor.log").exists()
    finally:
        program.unlink()
        (drive_c / "Velmor.log").unlink(missing_ok=True)


def test_started_outside_the_service_control_manager_logs_the_failure(velmor):
    result = velmor.run(timeout=30)
    assert result.returncode == 0
    messages = [entry.message for entry in velmor.log()]
    assert messages[-2].startswith("StartServiceCtrlDispatcher=")
    assert messages[-1].startswith("End: ")
    assert velmor.messages()[-1].text == messages[-2]


def test_log_checker_rejects_lines_out_of_layout(tmp_path):
    good = b"1797315247.0000510047 260(264) Velmor.cpp(43):WinMain Start: x\r\n"
    path = tmp_path / "Velmor.log"
    path.write_bytes(good)
    assert read_log(path)[0].message == "Start: x"
    for bad in (
        b"1797315247.510047 260(264) Velmor.cpp(43):WinMain x\r\n",  # ticks not 10 digits
        b"1797315247.0000510047 260(264) Velmor.cpp(43):WinMain x\n",  # LF only
        b"1797315247.0000510047 260(264) Velmor.cpp(43):WinMain\r\n",  # no blank before the message
        b"1797315247.0000510047 260(264) dir\\Velmor.cpp(43):WinMain x\r\n",  # directory in the file
        b" 179731524.0000510047 0260(264) Velmor.cpp(43):WinMain x\r\n",  # pid with a leading zero
    ):
        path.write_bytes(good + bad)
        with pytest.raises(AssertionError):
            read_log(path)



def test_games_whose_update_runs_cannot_be_built_are_passed_over(velmor):
    # Both game folders lack the launcher's configuration file.
    first = SampleGame(velmor.dir / "games" / "First", name="First Game", launcher="FirstLauncher")
    second = SampleGame(velmor.dir / "games" / "Second", name="Second Game", launcher="SecondLauncher")
    for game in (first, second):
        game.updates_dir.mkdir(parents=True)
    write_service_files(velmor.dir, [(first, "http://127.0.0.1:9/a/", 120), (second, "http://127.0.0.1:9/b/", 30)])
    velmor.install()
    velmor.start()
    # The worker's wait on the manager logs a sleep too; the cycle's is after "Work done".
    done = velmor.wait_for_log("TDownloadManager::Execute", r"^Work done$")
    sleeping = velmor.wait_for_log("TServThread::Execute", r"^Sleeping ", start=velmor.log().index(done))

    pass_lines = [(e.function, e.message) for e in velmor.log() if e.file == "DownloadManager.cpp"]
    names = [i for i, (_, message) in enumerate(pass_lines) if message in ("First Game", "Second Game")]
    assert [pass_lines[i][1] for i in names] == ["First Game", "Second Game"]
    for i in names:
        assert pass_lines[i + 1][1].startswith("XmlException="), pass_lines
    assert pass_lines.index(("TDownloadManager::Execute", "Work done")) > names[-1]
    # The next check is the second game's, one interval of 30 minutes on.
    seconds = int(re.fullmatch(r"Sleeping (\d+) seconds", sleeping.message)[1])
    assert 1790 <= seconds <= 1800
    assert velmor.state() == RUNNING
    assert not any(e.file == "Downloader.cpp" and e.message.startswith("Checking for patches")
                   for e in velmor.log())


def test_stop_while_an_update_run_waits_on_a_server_that_never_answers(velmor, hanging_server):
    bed = PatchingBed(velmor, nginx=None)
    bed.add_game(client_ver="0.9", url=hanging_server.url("eu/"))
    bed.run()
    velmor.wait_for_log("TDownloader::Execute", r"^Checking for patches for Demo Game$")
    wait_until(lambda: hanging_server.connections > 0, 30, what="the feed request")
    time.sleep(1)  # the request is now waiting for an answer that never comes

    before = len(velmor.log())
    velmor.stop()
    after = [(e.function, e.message) for e in velmor.log()[before:]]
    assert after[0] == ("ServiceController", "1")
    order = [after.index(line) for line in (
        ("TVelmorSvc::ServiceStop", ""),
        ("TDownloadManager::Execute", "Work done"),
        ("~TDownloadManager::TDownloadManager", ""),
        ("TServThread::Execute", "Shutting down gracefully"),
    )]
    assert order == sorted(order)
    assert after[-1][0] == "WinMain" and after[-1][1].startswith("End: ")
    lines = velmor.log()[before:]
    assert lines[-1].ticks - lines[0].ticks < 2000
    assert velmor.state() == STOPPED


def test_a_full_log_moves_whole_to_velmor_log_1_as_the_service_starts(velmor):
    velmor.install()
    # Valid lines of this session, past the 10 MiB at which the log moves on.
    line = (f"{int(time.time()):10d}.0000000001 7(8) Velmor.cpp(43):WinMain "
            + "an earlier run " * 8 + "\r\n").encode()
    full = line * ((10 * (1 << 20)) // len(line) + 1)
    velmor.log_path.write_bytes(full)
    assert len(read_log(velmor.log_path)) == len(full) // len(line)
    older = velmor.dir / "Velmor.log.1"
    older.write_bytes(b"the log before that\r\n")

    velmor.start()
    velmor.wait_for_log("TServThread::Execute", r"^Sleeping ")
    assert older.read_bytes() == full
    # The new log begins with the first line the service wrote.
    assert functions_and_messages(velmor.log())[:5] == [
        ("WinMain", f'Start: "{velmor.win_dir}\\Velmor.exe"'),
        ("WinMain", "Application->Initialize()"),
        ("TVelmorSvc::TVelmorSvc", ""),
        ("TVelmorSvc::GetServiceController", ""),
        ("TVelmorSvc::ServiceStart", ""),
    ]


def test_a_full_log_that_a_reader_holds_open_is_copied_to_velmor_log_1_and_emptied(velmor, wine):
    velmor.install()
    line = (f"{int(time.time()):10d}.0000000001 7(8) Velmor.cpp(43):WinMain "
            + "an earlier run " * 8 + "\r\n").encode()
    full = line * ((10 * (1 << 20)) // len(line) + 1)
    velmor.log_path.write_bytes(full)
    older = velmor.dir / "Velmor.log.1"
    older.write_bytes(b"the log before that\r\n")
    # Any user may read the log, and a reader that does not share deletion
    # keeps it from being moved.
    said = velmor.dir / "holdopen.out"
    with open(said, "wb") as out:
        holder = subprocess.Popen(["wine", str(HOLDOPEN), wine.win_path(velmor.log_path), "120"],
                                  env=wine.env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL)
    try:
        wait_until(lambda: said.read_bytes().startswith(b"held"), 30, what="the reader holding the log")

        velmor.start()
        velmor.wait_for_log("TServThread::Execute", r"^Sleeping ")
        assert holder.poll() is None, "the reader let go before the switch"
        assert older.read_bytes() == full
        assert functions_and_messages(velmor.log())[0] == ("WinMain", f'Start: "{velmor.win_dir}\\Velmor.exe"')
        assert velmor.log_path.stat().st_size < (1 << 20)
    finally:
        holder.kill()
        holder.wait(10)
