"""The benchmarks' world under Wine: a fresh prefix with nginx and a
misbehaving server beside it, and what the Linux side sees of a Wine
program (its process, CPU time and memory, read from /proc)."""

import contextlib
import os
import pathlib
import shutil
import tempfile
from types import SimpleNamespace

from conftest import Nginx, Wine, prefix_processes, wait_until
from misbehaving_server import MisbehavingServer


@contextlib.contextmanager
def bench_world(prefix):
    """A booted Wine prefix in a new folder (.root, .wine), nginx serving
    .nginx.root and a misbehaving server (.server); all ended afterwards."""
    root = pathlib.Path(tempfile.mkdtemp(prefix=prefix))
    root.chmod(0o755)
    wine = Wine(root)
    server = MisbehavingServer()
    (root / "nginx").mkdir()
    nginx = Nginx(root / "nginx")
    try:
        nginx.start()
        wine.boot()
        yield SimpleNamespace(root=root, wine=wine, nginx=nginx, server=server)
    finally:
        nginx.stop()
        server.close()
        wine.close()
        shutil.rmtree(root, ignore_errors=True)


def linux_pid(wine, program):
    marker = os.fsencode(program)

    def find():
        for pid, cmdline in prefix_processes(wine.prefix):
            if cmdline.split(b"\0")[0].endswith(marker):
                return pid
        return None

    return wait_until(find, 30, 0.05, f"the process {program}")


def cpu_ms(pid):
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])  # utime + stime of every thread
    return ticks * 1000 / os.sysconf("SC_CLK_TCK")


def peak_mib(pid):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    raise AssertionError("no VmHWM")


def rss_split_mib(pid):
    """Resident memory now, split into mapped files (Wine's DLLs, locale
    tables) and anonymous memory (heaps, stacks)."""
    files = anonymous = 0
    name = ""
    for line in pathlib.Path(f"/proc/{pid}/smaps").read_text().splitlines():
        head = line.split()
        if "-" in head[0] and not head[0].endswith(":"):
            name = head[5] if len(head) > 5 else ""
        elif head[0] == "Rss:":
            if name.startswith("/"):
                files += int(head[1])
            else:
                anonymous += int(head[1])
    return files / 1024, anonymous / 1024
