"""End-to-end test bed: the real Velmor.exe as a service under Wine.

Run with /usr/bin/python3 -m pytest tests/e2e. The windows preset's ctest
runs each file (and each scenario set apart in tests/e2e/CMakeLists.txt) in a
pytest of its own, several at once: a session shares no prefix, display,
folder or port with another. The build outputs come from the environment
that CTest passes (VELMOR_EXE, VELMOR_WTSAPI_STUB, VELMOR_SVCCONFIG,
VELMOR_MSGBOX, VELMOR_HOLDOPEN), or else from build/windows. VELMOR_E2E_KEEP=1 keeps the session's folder for a look.

Fixtures
--------
wine (session)      A fresh Wine prefix with a persistent wineserver and an Xvfb
                    display, reused by every test; ended with wineserver -k.
                    .run(program, *args), .popen(...), .sc(*args),
                    .svcconfig("config"|"status") -> dict,
                    .svcconfig("control", "VelmorSvc", code) -> dict,
                    .win_path(linux_path), .env, .root (session folder),
                    .prefix, .restart_server().
                    The server stays up on purpose: a fresh wineserver makes
                    services.exe start every installed automatic service.
velmor (test)       A test folder with a copy of Velmor.exe and the recording
                    wtsapi32.dll. .dir (pathlib.Path), .win_dir,
                    .run(*switches), .install(*switches), .uninstall(*switches),
                    .installed(), .start(), .stop(), .status(), .pid(),
                    .write_config(text) (Velmor.cfg), .write_file(name, data),
                    .log() -> [LogLine], .wait_for_log(function=, message=,
                    timeout=, start=), .messages() -> [UserMessage].
                    At the end the service is stopped and uninstalled, and
                    every line of Velmor.log is checked against the log layout.
nginx (test)        nginx on a free loopback port serving .root (a folder);
                    .url(path), .access_log() -> [str], .port.
hanging_server (test)  A loopback TCP server that accepts and never answers;
                    .url(path), .port, .connections (count so far).
misbehaving_server (test)  A loopback HTTP server whose answers break the
                    rules, one way per path (tests/e2e/misbehaving_server.py):
                    .url(path), .requests(mode), .sent(mode).

prefix_processes(prefix) lists the Linux processes of a prefix (pid, cmdline).
parse_log_line(bytes) and read_log(path) check the log layout
"%10ld.%010ld %ld(%ld) %s(%ld):%s %s" CR LF and raise AssertionError on any
line that does not fit.
"""

import os
import pathlib
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time
from collections import namedtuple

import pytest

from misbehaving_server import MisbehavingServer

REPO = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("VELMOR_BUILD_DIR", REPO / "build" / "windows"))
VELMOR_EXE = pathlib.Path(os.environ.get("VELMOR_EXE", BUILD / "service" / "Velmor.exe"))
WTSAPI_STUB = pathlib.Path(os.environ.get("VELMOR_WTSAPI_STUB", BUILD / "tests" / "e2e" / "wtsapi32.dll"))
SVCCONFIG = pathlib.Path(os.environ.get("VELMOR_SVCCONFIG", BUILD / "tests" / "e2e" / "svcconfig.exe"))
MSGBOX = pathlib.Path(os.environ.get("VELMOR_MSGBOX", BUILD / "tests" / "e2e" / "msgbox.exe"))
HOLDOPEN = pathlib.Path(os.environ.get("VELMOR_HOLDOPEN", BUILD / "tests" / "e2e" / "holdopen.exe"))
NGINX_FIXTURE = REPO / "tests" / "support" / "nginx-fixture.sh"

SERVICE = "VelmorSvc"
STOPPED, START_PENDING, STOP_PENDING, RUNNING = 1, 2, 3, 4
ERROR_SERVICE_DOES_NOT_EXIST = 1060

# ---------------------------------------------------------------- the log --

LogLine = namedtuple("LogLine", "seconds ticks pid tid file line function message raw")

_LOG_LINE = re.compile(
    rb"(?P<seconds> *-?\d+)\.(?P<ticks>-\d{9}|\d{10}) (?P<pid>\d+)\((?P<tid>\d+)\) "
    rb"(?P<file>[^\s()\\/]+)\((?P<line>-?\d+)\):(?P<function>[^ \r\n]+) (?P<message>[^\r\n]*)"
)


def parse_log_line(raw):
    """One line of Velmor.log without its CR LF; AssertionError when it does not fit."""
    match = _LOG_LINE.fullmatch(raw)
    assert match, f"log line out of layout: {raw!r}"
    assert len(match["seconds"]) == 10, f"time field not 10 wide: {raw!r}"
    for field in ("pid", "tid", "line"):
        digits = match[field].lstrip(b"-")
        assert digits == b"0" or not digits.startswith(b"0"), f"{field} with leading zero: {raw!r}"
    return LogLine(
        seconds=int(match["seconds"]),
        ticks=int(match["ticks"]),
        pid=int(match["pid"]),
        tid=int(match["tid"]),
        file=match["file"].decode("latin-1"),
        line=int(match["line"]),
        function=match["function"].decode("latin-1"),
        message=match["message"].decode("latin-1"),
        raw=raw,
    )


def read_log(path, not_before=None):
    """Every line of a log file, parsed. The file must end with CR LF; with
    not_before (Unix seconds) each line's time must lie between it and now."""
    path = pathlib.Path(path)
    if not path.exists():
        return []
    data = path.read_bytes()
    if not data:
        return []
    assert data.endswith(b"\r\n"), f"log does not end with CR LF: {data[-80:]!r}"
    lines = [parse_log_line(raw) for raw in data[:-2].split(b"\r\n")]
    if not_before is not None:
        now = time.time()
        for entry in lines:
            assert not_before - 2 <= entry.seconds <= now + 2, f"log time out of range: {entry.raw!r}"
    return lines


UserMessage = namedtuple("UserMessage", "title text style wait")


def _unescape(text):
    return re.sub(r"\\(.)", lambda m: {"t": "\t", "r": "\r", "n": "\n"}.get(m[1], m[1]), text)


def read_messages(path):
    """The messages recorded by the test wtsapi32.dll next to a program."""
    path = pathlib.Path(path)
    if not path.exists():
        return []
    messages = []
    for line in path.read_bytes().decode("latin-1").split("\n"):
        if line:
            title, text, style, wait = line.split("\t")
            messages.append(UserMessage(_unescape(title), _unescape(text), int(style), wait == "1"))
    return messages


def wait_until(predicate, timeout, interval=0.05, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


# --------------------------------------------------------------- the prefix --


def prefix_processes(prefix):
    """Linux pids of the processes that run in a Wine prefix, found by the
    WINEPREFIX in their environment; zombies are left alone."""
    needle = b"WINEPREFIX=" + os.fsencode(prefix) + b"\0"
    found = []
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit() or int(entry.name) == os.getpid():
            continue
        try:
            if needle not in (entry / "environ").read_bytes() + b"\0":
                continue
            state = (entry / "stat").read_text().rsplit(")", 1)[1].split()[0]
            if state != "Z":
                found.append((int(entry.name), (entry / "cmdline").read_bytes()))
        except OSError:
            continue
    return found


class Wine:
    def __init__(self, root):
        self.root = root
        self.prefix = root / "prefix"
        self.started = time.time()
        self._xvfb = None
        self.env = dict(os.environ)
        self.env.update(WINEPREFIX=str(self.prefix), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        self.env.pop("WINELOADERNOEXEC", None)

    def boot(self):
        self._start_xvfb()
        subprocess.run(["wineboot", "-i"], env=self.env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300)
        subprocess.run(["wineserver", "-w"], env=self.env, check=True, timeout=300)
        self.start_server()
        # The recording wtsapi32.dll beside a program wins over Wine's own.
        self.run("reg", "add", r"HKCU\Software\Wine\DllOverrides", "/v", "wtsapi32", "/t", "REG_SZ",
                 "/d", "native,builtin", "/f", check=True)

    def start_server(self):
        # A persistent server keeps services.exe up between tests; a fresh one
        # would start every automatic service again on its own.
        subprocess.run(["wineserver", "-p"], env=self.env, check=True, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def restart_server(self):
        self.kill_all()
        self.start_server()

    def kill_all(self):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60)
        for pid, _ in prefix_processes(self.prefix):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", "1024x768x24"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            display = pipe.readline().strip()
        assert display, "Xvfb did not start"
        self.env["DISPLAY"] = ":" + display

    def close(self):
        self.kill_all()
        if self._xvfb:
            self._xvfb.terminate()
            self._xvfb.wait(10)

    @staticmethod
    def win_path(path):
        return "Z:" + str(pathlib.Path(path).resolve()).replace("/", "\\")

    def popen(self, program, *args, cwd=None, **kwargs):
        return subprocess.Popen(["wine", str(program), *map(str, args)], env=self.env, cwd=cwd,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, **kwargs)

    def run(self, program, *args, cwd=None, timeout=60, check=False):
        # Output goes through files, not pipes: a Wine system process that a
        # program starts inherits them and would keep a pipe open forever.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            process = subprocess.run(["wine", str(program), *map(str, args)], env=self.env, cwd=cwd,
                                     stdin=subprocess.DEVNULL, stdout=out, stderr=err, timeout=timeout)
            out.seek(0)
            err.seek(0)
            result = subprocess.CompletedProcess(process.args, process.returncode, out.read(), err.read())
        if check:
            assert result.returncode == 0, f"{program} {args} failed: {result.stdout!r} {result.stderr!r}"
        return result

    def sc(self, *args, timeout=60):
        return self.run("sc", *args, timeout=timeout)

    def svcconfig(self, command, name=SERVICE, *args):
        """Fields that the helper program read from the service control manager."""
        result = self.run(SVCCONFIG, command, name, *args)
        fields = {}
        for line in result.stdout.decode("latin-1").splitlines():
            key, _, value = line.partition("=")
            fields[key] = value.rstrip("\r")
        for key, value in fields.items():
            if key not in ("binary", "group", "dependencies", "account", "display", "description", "error",
                           "failureactions", "delayed"):
                fields[key] = int(value)
        return fields


@pytest.fixture(scope="session")
def wine():
    for program in (VELMOR_EXE, WTSAPI_STUB, SVCCONFIG, MSGBOX, HOLDOPEN):
        if not program.exists():
            pytest.exit(f"build output missing: {program} (build the windows preset first)", returncode=2)
    # Private to the user, as a checkout in root's home is: nginx's workers
    # run as that user (tests/support/nginx-fixture.sh).
    root = pathlib.Path(tempfile.mkdtemp(prefix="velmor-e2e-"))
    session = Wine(root)
    try:
        session.boot()
        yield session
    finally:
        session.close()
        if not os.environ.get("VELMOR_E2E_KEEP"):
            shutil.rmtree(root, ignore_errors=True)


# -------------------------------------------------------------- the service --


class Velmor:
    def __init__(self, wine, directory):
        self.wine = wine
        self.dir = directory
        self.win_dir = wine.win_path(directory)
        self.exe = directory / "Velmor.exe"
        self.log_path = directory / "Velmor.log"
        self.messages_path = directory / "UserMessages.txt"
        shutil.copy2(VELMOR_EXE, self.exe)
        shutil.copy2(WTSAPI_STUB, directory / "wtsapi32.dll")

    # -- command line
    def run(self, *switches, timeout=30):
        return self.wine.run(self.exe, *switches, cwd=self.dir, timeout=timeout)

    def install(self, *switches):
        result = self.run(*(switches or ("/INSTALL", "/SILENT")))
        assert result.returncode == 0
        return result

    def uninstall(self, *switches):
        return self.run(*(switches or ("/UNINSTALL", "/SILENT")))

    # -- service control manager
    def status(self):
        """The service manager's fields for the service; without "state" when
        it is not installed. A query that fails otherwise (Wine's service
        manager busy under the parallel sessions' load) is asked again."""
        for _ in range(10):
            fields = self.wine.svcconfig("status")
            if "state" in fields or fields.get("error", "").endswith(f" {ERROR_SERVICE_DOES_NOT_EXIST}"):
                break
            time.sleep(0.1)
        return fields

    def installed(self):
        return "state" in self.status()

    def state(self):
        return self.status().get("state")

    def pid(self):
        return self.status().get("pid")

    def start(self, timeout=30):
        self.wine.sc("start", SERVICE)
        wait_until(lambda: self.state() == RUNNING, timeout, 0.1, "the service to run")

    def stop(self, timeout=30):
        """Asks the service to stop and returns the seconds until it reported stopped."""
        began = time.monotonic()
        self.wine.sc("stop", SERVICE)
        try:
            wait_until(lambda: self.state() in (STOPPED, None), timeout, 0.05, "the service to stop")
        except AssertionError as timed_out:
            # Tells a stop the program never finished from one the service
            # manager missed.
            running = "still runs" if self._processes() else "has ended"
            raise AssertionError(f"{timed_out}; status {self.status()}; the program {running}") from None
        return time.monotonic() - began

    # -- files
    def write_file(self, name, data):
        path = self.dir / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data.encode("latin-1") if isinstance(data, str) else data)
        return path

    def write_config(self, text):
        return self.write_file("Velmor.cfg", text)

    def log(self):
        return read_log(self.log_path, not_before=self.wine.started)

    def wait_for_log(self, function=None, message=None, timeout=30, start=0):
        """The first log line from index start on whose function equals
        function and whose message matches the regular expression message."""
        pattern = re.compile(message) if message is not None else None

        def find():
            for entry in self.log()[start:]:
                if (function is None or entry.function == function) and (
                        pattern is None or pattern.search(entry.message)):
                    return entry
            return None

        return wait_until(find, timeout, 0.05, f"log line {function} {message!r}")

    def messages(self):
        return read_messages(self.messages_path)

    # -- cleaning up after a test
    def _processes(self):
        """Linux pids of the prefix's processes started from this folder."""
        marker = os.fsencode(self.win_dir.split("\\")[-1])
        return [pid for pid, cmdline in prefix_processes(self.wine.prefix) if marker in cmdline]

    def _kill_processes(self):
        for pid in self._processes():
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass

    def cleanup(self):
        status = self.status()
        if status.get("state") not in (None, STOPPED):
            try:
                self.stop(timeout=30)
            except AssertionError:
                # A hung service: end it, and give services.exe a fresh start,
                # since it may go on reporting a dead service as running.
                self._kill_processes()
                self.wine.restart_server()
        if self.installed():
            self.uninstall()
        if self.installed():
            self.wine.restart_server()
            self.uninstall()
        assert not self.installed(), "the service could not be removed after the test"


@pytest.fixture
def velmor(wine, request):
    name = re.sub(r"[^A-Za-z0-9_.-]", "_", request.node.name)[:40]
    directory = pathlib.Path(tempfile.mkdtemp(prefix=name + "-", dir=wine.root))
    service = Velmor(wine, directory)
    yield service
    service.cleanup()
    service.log()  # every line in the layout


# ------------------------------------------------------------------ servers --


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Nginx:
    def __init__(self, folder):
        self.state = folder / "nginx-state"
        self.root = folder / "www"
        self.root.mkdir()
        self.port = free_port()

    def start(self, extra_conf=None):
        args = ["bash", str(NGINX_FIXTURE), "start", str(self.state), str(self.port), str(self.root)]
        if extra_conf:
            args.append(str(extra_conf))
        subprocess.run(args, check=True, timeout=30)

    def stop(self):
        subprocess.run(["bash", str(NGINX_FIXTURE), "stop", str(self.state)], timeout=30)

    def restart(self, conf):
        """nginx again on its port, with conf inside its server block
        (extra locations, a TLS listener)."""
        extra = self.state.parent / "extra.conf"
        extra.write_text(conf)
        self.stop()
        self.start(extra_conf=extra)

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/{path.lstrip('/')}"

    def access_log(self):
        log = self.state / "access.log"
        return log.read_text(errors="replace").splitlines() if log.exists() else []


@pytest.fixture
def nginx(wine, request):
    name = re.sub(r"[^A-Za-z0-9_.-]", "_", request.node.name)[:40]
    server = Nginx(pathlib.Path(tempfile.mkdtemp(prefix="nginx-" + name + "-", dir=wine.root)))
    server.start()
    yield server
    server.stop()


@pytest.fixture
def misbehaving_server():
    server = MisbehavingServer()
    yield server
    server.close()


@pytest.fixture
def hanging_server(misbehaving_server):
    return misbehaving_server  # silent on every path it has no mode for
