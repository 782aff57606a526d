"""The service's log lines told in a player's words, for the demo.

The log is written for whoever mends the service: each line names the source
place and the function, and some lines only mark a place or say how long a
thread waits. The demo shows what the service does, so each line that a
player would follow becomes a plain sentence with its clock time, and the
others are left out. A line that no rule knows is shown by its message alone.
"""
from __future__ import annotations

import re
import time
from typing import Callable, Optional

LOG_LINE = re.compile(r"^\s*(-?\d+)\.\d+ \d+\(\d+\) [^(]*\(-?\d+\):(\S*) ?(.*)$")
# The worker also logs its wait while a check runs, which has no end; the
# longest wait between two checks is 12 hours.
LONGEST_WAIT_SECONDS = 12 * 3600
SETTINGS = {"DELAYED_AUTO_START_INFO": "delayed start", "FAILURE_ACTIONS": "restart after a failure",
            "DESCRIPTION": "description"}
CHANGEABLE_BY_OTHERS = (
    "Accounts other than administrators can change the game's launcher, its folders or the patch "
    "(under Wine anyone can change any file); the game allows its launcher the system's rights "
    "all the same, so Velmor starts it with them"
)


def file_name(url: str) -> str:
    return url.rsplit("/", 1)[-1]


def patch_kind(url: str) -> str:
    """What a patch's file name says it does: `prefix_to_from_client...` is a
    step, `prefix_to_client...` a full patch."""
    fields = file_name(url).split("_client", 1)[0].split("_")
    if len(fields) >= 3:
        return f"a step patch from version {fields[2]} to {fields[1]}"
    target = fields[1] if len(fields) > 1 else "?"
    return f"a full patch to version {target} (no step patch starts at the installed version)"


def duration(seconds: int) -> str:
    if seconds < 120:
        return f"{seconds} seconds"
    if seconds < 2 * 3600:
        return f"{round(seconds / 60)} minutes"
    return f"{round(seconds / 3600)} hours"


def start_words(arguments: str) -> Optional[str]:
    if "/INSTALL" in arguments:
        return "Velmor.exe registers the Velmor service with Windows"
    if "/UNINSTALL" in arguments:
        return "Velmor.exe removes the Velmor service from Windows"
    return "Windows starts the Velmor service"


def end_words(arguments: str) -> Optional[str]:
    return None if arguments.strip() else "The Velmor service has ended"


def wait_words(seconds: str) -> Optional[str]:
    wait = int(seconds)
    return None if wait > LONGEST_WAIT_SECONDS else f"Velmor waits {duration(wait)} until the next check"


Words = Callable[..., Optional[str]]
# (function, or None for any; the message's pattern; its words): the first
# rule whose function and whole message match tells the line. A rule whose
# words are None leaves the line out.
RULES: list[tuple[Optional[str], str, Optional[Words]]] = [
    # Constructors, destructors and handlers record only their place.
    (None, r"", None),
    ("WinMain", r"Application->Initialize\(\)", None),
    ("WinMain", r'Start: "[^"]*"(?P<arguments>.*)', start_words),
    ("WinMain", r'End: "[^"]*"(?P<arguments>.*)', end_words),
    ("ServiceController", r".*", None),
    ("TVelmorSvc::ServiceAfterInstall", r"ChangeServiceConfig2\(SERVICE_CONFIG_(?P<setting>\w+)\)=\d+",
     lambda setting: f"Windows did not keep the service's {SETTINGS.get(setting, setting)}; "
                     "the service runs without it (Wine's service manager keeps neither a delayed start "
                     "nor a restart after a failure)"),
    (None, r"Accounts that are not administrators can change .*: they can act with the system's rights through Velmor",
     lambda: "Velmor notes in its log that accounts other than administrators can change its own folder and files, "
             "so they could act with the system's rights through it (under Wine anyone can change any file)"),
    (None, r".*Velmor\.sequences does not exist yet: .*",
     lambda: "Velmor has accepted no signed feed from the publisher before"),
    ("TServThread::Execute", r"Sleeping (?P<seconds>\d+) seconds", wait_words),
    ("TServThread::Execute", r"Shutting down gracefully", lambda: "The Velmor service stops"),
    (None, r"Asked to check every game now", lambda: "Velmor is asked to check every game now"),
    ("TDownloadManager::Execute", r"Work done", lambda: "Velmor has checked every game that was due"),
    ("TDownloadManager::Execute", r"No games\.\.\.", lambda: "There is no game to check"),
    # The manager's other lines are faults, told as they are; its plain line is a game's name.
    ("TDownloadManager::Execute", r"(?P<fault>(XmlException=|Recovered |No luck ).*)", lambda fault: fault),
    ("TDownloadManager::Execute", r"(?P<game>.+)", lambda game: f"{game} is due for its check"),
    (None, r"Checking for patches for (?P<game>.+)", lambda game: f"Velmor asks the patch server whether {game} has a new patch"),
    (None, r"The feed of (?P<game>.+) is unchanged, using the kept copy",
     lambda game: f"The patch server says the list of patches for {game} has not changed since the last check, "
                  "so Velmor uses the copy it kept"),
    (None, r"Downloading new patch: (?P<url>\S+)",
     lambda url: f"Velmor downloads {file_name(url)}, {patch_kind(url)}"),
    (None, r"Continuing download: (?P<url>\S+)",
     lambda url: f"Velmor goes on downloading {file_name(url)} where it stopped, {patch_kind(url)}"),
    (None, r".* (can be changed by|lets) accounts that are not administrators .*, "
           r"and the game's launcher runs with the service's rights", lambda: CHANGEABLE_BY_OTHERS),
    # The player's message box says these.
    (None, r"Starting to patch .+", None),
    (None, r"The patching of .+ is done\. You can now start playing\.", None),
    ("TDownloader::ApplyPatches", r"Starting (?:.*\\)?(?P<launcher>[^\\]+)",
     lambda launcher: f"Velmor starts the game's launcher, {launcher}, to apply the patch"),
    # The launcher's lines, shown by the demo as the launcher writes them.
    ("TDownloader::IsPatchingDone", r">.*<", None),
    ("TDownloader::IsPatchingDone", r"(?P<text>\d{4}-.*)",
     lambda text: f"Velmor reads in the launcher's log that patching has ended: \"{text}\""),
    (None, r"(?P<launcher>\S+) has stopped working\. Asking it to shutdown gracefully\.",
     lambda launcher: f"Velmor asks {launcher} to close"),
    ("CloseAllWindowsCallback", r"Closing dwWinPid=\d+", lambda: "Velmor sends the launcher's window a close request"),
    (None, r"(?P<launcher>\S+) has terminated", lambda launcher: f"{launcher} has closed"),
]
COMPILED = [(function, re.compile(pattern), words) for function, pattern, words in RULES]


class Narration:
    """Tells the service's log line by line; a sentence that repeats the one
    told before it is not told again (the launcher's files and folders each
    get a line of their own in the log)."""

    def __init__(self) -> None:
        self.last: Optional[str] = None

    def tell(self, line: str) -> Optional[str]:
        """The line's clock time and plain sentence, or None to leave it out."""
        match = LOG_LINE.match(line)
        if not match:
            return line
        seconds, function, message = match.groups()
        sentence = self.words(function, message.rstrip())
        if sentence is None or sentence == self.last:
            return None
        self.last = sentence
        return f"{time.strftime('%H:%M:%S', time.localtime(int(seconds)))} {sentence}"

    @staticmethod
    def words(function: str, message: str) -> Optional[str]:
        for rule_function, pattern, words in COMPILED:
            if rule_function not in (None, function):
                continue
            found = pattern.fullmatch(message)
            if found:
                return words(**found.groupdict()) if words else None
        return message
