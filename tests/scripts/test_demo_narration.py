"""The demo tells the service's log in a player's words: real log lines of a
demo run become plain sentences, the lines a player need not follow are left
out, and a line no rule knows is shown by its message, without the code's
names."""

import pathlib
import re
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts" / "demo"))

from narration import Narration  # noqa: E402

PROGRAM = r"Z:\tmp\velmor-demo\program"
GAME = r"Z:\tmp\velmor-demo\game"
URL = "http://127.0.0.1:41931/eu/files/"


def log_line(place: str, function: str, message: str) -> str:
    """A line as Velmor.log holds it: time, process(thread), source place, function, message."""
    return f"1799009383.0003414406 308(336) {place}:{function} {message}"


CASES = [
    # what, source place, function, message, the sentence told (None: left out)
    ("a constructor's place", "Downloader.cpp(17)", "TDownloader::TDownloader", "", None),
    ("a destructor's place", "Downloader.cpp(53)", "~TDownloader::TDownloader", "", None),
    ("the service registered", "Velmor.cpp(47)", "WinMain", f'Start: "{PROGRAM}\\Velmor.exe" /INSTALL /SILENT',
     "Velmor.exe registers the Velmor service with Windows"),
    ("the service removed", "Velmor.cpp(47)", "WinMain", f'Start: "{PROGRAM}\\Velmor.exe" /UNINSTALL /SILENT',
     "Velmor.exe removes the Velmor service from Windows"),
    ("the service started", "Velmor.cpp(47)", "WinMain", f'Start: "{PROGRAM}\\Velmor.exe"',
     "Windows starts the Velmor service"),
    ("the registration's end", "Velmor.cpp(59)", "WinMain", f'End: "{PROGRAM}\\Velmor.exe" /INSTALL /SILENT', None),
    ("the service's end", "Velmor.cpp(59)", "WinMain", f'End: "{PROGRAM}\\Velmor.exe"', "The Velmor service has ended"),
    ("the application's start", "Velmor.cpp(49)", "WinMain", "Application->Initialize()", None),
    ("a control code", "TVelmorSvc.cpp(47)", "ServiceController", "1", None),
    ("a service setting Windows did not keep", "TVelmorSvc.cpp(232)", "TVelmorSvc::ServiceAfterInstall",
     "ChangeServiceConfig2(SERVICE_CONFIG_DELAYED_AUTO_START_INFO)=124",
     "Windows did not keep the service's delayed start; the service runs without it (Wine's service manager "
     "keeps neither a delayed start nor a restart after a failure)"),
    ("the program folder open to others", "TVelmorSvc.cpp(39)", "TVelmorSvc::ServiceStart",
     f"Accounts that are not administrators can change {PROGRAM} (S-1-5-21-0-0-0-1000); {PROGRAM}\\Velmor.exe "
     "(S-1-5-21-0-0-0-1000): they can act with the system's rights through Velmor",
     "Velmor notes in its log that accounts other than administrators can change its own folder and files, so they "
     "could act with the system's rights through it (under Wine anyone can change any file)"),
    ("the wait for a check in progress", "ServThread.cpp(69)", "TServThread::Execute", "Sleeping 4294967 seconds", None),
    ("a wait of seconds", "ServThread.cpp(69)", "TServThread::Execute", "Sleeping 50 seconds",
     "Velmor waits 50 seconds until the next check"),
    ("a wait of minutes", "ServThread.cpp(69)", "TServThread::Execute", "Sleeping 900 seconds",
     "Velmor waits 15 minutes until the next check"),
    ("a wait of hours", "ServThread.cpp(69)", "TServThread::Execute", "Sleeping 43200 seconds",
     "Velmor waits 12 hours until the next check"),
    ("the game due", "DownloadManager.cpp(74)", "TDownloadManager::Execute", "Demo Game",
     "Demo Game is due for its check"),
    ("the manager's fault, as it is", "DownloadManager.cpp(51)", "TDownloadManager::Execute",
     "XmlException=Missing element: path", "XmlException=Missing element: path"),
    ("the check", "Downloader.cpp(27)", "TDownloader::Execute", "Checking for patches for Demo Game",
     "Velmor asks the patch server whether Demo Game has a new patch"),
    ("an unchanged feed", "Downloader.cpp(88)", "TDownloader::getValidPatches",
     "The feed of Demo Game is unchanged, using the kept copy",
     "The patch server says the list of patches for Demo Game has not changed since the last check, so Velmor "
     "uses the copy it kept"),
    ("a step patch", "Downloader.cpp(118)", "TDownloader::Execute", f"Downloading new patch: {URL}demo_0.10_0.9_client.pkg",
     "Velmor downloads demo_0.10_0.9_client.pkg, a step patch from version 0.9 to 0.10"),
    ("a full patch", "Downloader.cpp(118)", "TDownloader::Execute", f"Downloading new patch: {URL}demo_0.12_client.pkg",
     "Velmor downloads demo_0.12_client.pkg, a full patch to version 0.12 (no step patch starts at the installed "
     "version)"),
    ("a resumed download", "Downloader.cpp(110)", "TDownloader::Execute", f"Continuing download: {URL}demo_0.11_0.10_client.pkg",
     "Velmor goes on downloading demo_0.11_0.10_client.pkg where it stopped, a step patch from version 0.10 to 0.11"),
    ("a launcher others can change", "Downloader.cpp(213)", "TDownloader::ReportChangeableLauncher",
     f"{GAME}\\DemoLauncher.exe can be changed by accounts that are not administrators (S-1-5-21-0-0-0-1000), and "
     "the game's launcher runs with the service's rights",
     "Accounts other than administrators can change the game's launcher, its folders or the patch (under Wine "
     "anyone can change any file); the game allows its launcher the system's rights all the same, so Velmor starts "
     "it with them"),
    ("the launcher's start", "Downloader.cpp(126)", "TDownloader::ApplyPatches", f"Starting {GAME}\\DemoLauncher.exe",
     "Velmor starts the game's launcher, DemoLauncher.exe, to apply the patch"),
    ("the player's message box says it", "Downloader.cpp(157)", "TDownloader::ApplyPatches",
     "Starting to patch Demo Game", None),
    ("the launcher's line echoed", "Downloader.cpp(323)", "TDownloader::IsPatchingDone",
     ">2027-01-03 20:49:43 Applying demo_0.10_0.9_client.pkg<", None),
    ("the end marker", "Downloader.cpp(326)", "TDownloader::IsPatchingDone", "2027-01-03 20:49:43 Update complete",
     "Velmor reads in the launcher's log that patching has ended: \"2027-01-03 20:49:43 Update complete\""),
    ("the close request", "Downloader.cpp(50)", "TDownloader::ApplyPatches",
     "DemoLauncher.exe has stopped working. Asking it to shutdown gracefully.", "Velmor asks DemoLauncher.exe to close"),
    ("the window closed", "WinWrappers.cpp(21)", "CloseAllWindowsCallback", "Closing dwWinPid=340",
     "Velmor sends the launcher's window a close request"),
    ("the service stops", "ServThread.cpp(79)", "TServThread::Execute", "Shutting down gracefully",
     "The Velmor service stops"),
    ("a line no rule knows", "Downloader.cpp(60)", "TDownloader::Execute",
     f"Could not download {URL}: Answer too large: more than 2097152 bytes",
     f"Could not download {URL}: Answer too large: more than 2097152 bytes"),
]


@pytest.mark.parametrize("what, place, function, message, told", CASES, ids=[case[0] for case in CASES])
def test_each_line_is_told_in_plain_words_or_left_out(what, place, function, message, told):
    sentence = Narration().tell(log_line(place, function, message))
    if told is None:
        assert sentence is None
    else:
        assert re.fullmatch(r"\d\d:\d\d:\d\d (.*)", sentence).group(1) == told
        assert "::" not in sentence and "Sleeping" not in sentence


def test_a_sentence_is_told_once_while_it_repeats():
    changeable = [
        log_line("Downloader.cpp(213)", "TDownloader::ReportChangeableLauncher",
                 f"{folder} {kind} accounts that are not administrators (S-1-5-21-0-0-0-1000), and the game's "
                 "launcher runs with the service's rights")
        for folder, kind in ((f"{GAME}\\DemoLauncher.exe", "can be changed by"), (GAME, "can be changed by"),
                             (r"Z:\tmp", "lets"))
    ]
    start = log_line("Downloader.cpp(126)", "TDownloader::ApplyPatches", f"Starting {GAME}\\DemoLauncher.exe")
    narration = Narration()
    told = [narration.tell(line) for line in changeable + [start] + changeable[:1]]
    assert [sentence is not None for sentence in told] == [True, False, False, True, True]


def test_a_line_that_is_not_the_logs_is_shown_as_it_is():
    assert Narration().tell("Velmor.log.1 begins here") == "Velmor.log.1 begins here"
