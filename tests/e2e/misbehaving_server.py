"""An HTTP server on loopback that answers the way hostile or broken servers
do, chosen by the first segment of the request's path:

    /chunked/...     200, chunked, cut off inside a chunk
    /close/...       200 without Content-Length, ended by closing (any length)
    /toomany/...     206 "bytes 1000-1999/2000" with Content-Length 5000 and
                     5000 bytes (the answer to "bytes=1000-")
    /toomany-unsized/...  the same 206 without Content-Length, ended by closing
    /overflow/...    206 "bytes 0-9223372036854775807/*", some bytes, closed
    /endless/...     200 text/xml that streams "<a/>" until the client leaves
    /silent/...      reads the request and never answers
    /drip/...        200 with Content-Length 1 MiB, one byte every 20 s
    /huge/...        200 announcing 2^50 bytes, then 1 MiB of them, closed
    /busy/...        503 with "Retry-After: 3600"

Any other path is answered as the default mode says (silent unless given).
Every request is recorded with its headers, and every mode counts the body
bytes it sent, so a scenario can tell how much a client took before it left.
Standard library only; each connection has its own thread, and close() ends
them all.
"""
from __future__ import annotations

import socket
import threading
from dataclasses import dataclass, field

MODES = ("chunked", "close", "toomany", "toomany-unsized", "overflow", "endless", "silent", "drip", "huge", "busy")
HUGE_LENGTH = 1 << 50
BUSY_SECONDS = 3600
ENDLESS_CAP = 32 << 20  # the endless body ends here even if a client reads on
DRIP_SECONDS = 20.0
DRIP_LIMIT = 64  # bytes dripped at most, about 20 minutes
HEAD_LIMIT = 64 << 10


@dataclass
class Request:
    mode: str
    method: str
    path: str
    headers: dict[str, str] = field(default_factory=dict)  # names in lower case


def _body(size: int, seed: int = 0) -> bytes:
    return bytes((i * 31 + seed) & 0xFF for i in range(size))


class MisbehavingServer:
    def __init__(self, default_mode: str = "silent"):
        assert default_mode in MODES
        self.default_mode = default_mode
        self._listener = socket.socket()
        self._listener.bind(("127.0.0.1", 0))
        self._listener.listen(32)
        self.port = self._listener.getsockname()[1]
        self._lock = threading.Lock()
        self._stopping = threading.Event()
        self._connections: list[socket.socket] = []
        self._threads: list[threading.Thread] = []
        self._requests: list[Request] = []
        self._sent: dict[str, int] = {}
        self._accept_thread = threading.Thread(target=self._accept, daemon=True)
        self._accept_thread.start()

    def url(self, path: str = "") -> str:
        return f"http://127.0.0.1:{self.port}/{path.lstrip('/')}"

    @property
    def connections(self) -> int:
        with self._lock:
            return len(self._connections)

    def requests(self, mode: str | None = None) -> list[Request]:
        with self._lock:
            return [r for r in self._requests if mode is None or r.mode == mode]

    def sent(self, mode: str) -> int:
        """Body bytes sent so far by every answer of a mode."""
        with self._lock:
            return self._sent.get(mode, 0)

    def close(self) -> None:
        self._stopping.set()
        try:
            self._listener.shutdown(socket.SHUT_RDWR)  # wakes the blocked accept
        except OSError:
            pass
        self._listener.close()
        with self._lock:
            connections = list(self._connections)
            threads = list(self._threads)
        for connection in connections:
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            connection.close()
        self._accept_thread.join(5)
        for thread in threads:
            thread.join(5)

    # -- serving
    def _accept(self) -> None:
        while True:
            try:
                connection, _ = self._listener.accept()
            except OSError:
                return
            thread = threading.Thread(target=self._serve, args=(connection,), daemon=True)
            with self._lock:
                self._connections.append(connection)
                self._threads.append(thread)
            thread.start()

    def _serve(self, connection: socket.socket) -> None:
        try:
            request = self._read_request(connection)
            if request is None:
                return
            with self._lock:
                self._requests.append(request)
            getattr(self, "_answer_" + request.mode.replace("-", "_"))(connection, request)
        except OSError:
            pass  # the client left, or close() ended the connection
        finally:
            # Closing ends a body that has no length of its own.
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            connection.close()

    def _read_request(self, connection: socket.socket) -> Request | None:
        connection.settimeout(30)
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = connection.recv(4096)
            if not chunk or len(data) > HEAD_LIMIT:
                return None
            data += chunk
        lines = data.split(b"\r\n\r\n", 1)[0].decode("latin-1").split("\r\n")
        method, path = lines[0].split(" ")[:2]
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        segment = path.lstrip("/").split("/", 1)[0]
        return Request(segment if segment in MODES else self.default_mode, method, path, headers)

    def _send(self, connection: socket.socket, mode: str, data: bytes, body: bool = True) -> None:
        connection.sendall(data)
        if body:
            with self._lock:
                self._sent[mode] = self._sent.get(mode, 0) + len(data)

    @staticmethod
    def _head(status: str, *headers: str) -> bytes:
        return ("HTTP/1.1 " + status + "\r\n" + "".join(h + "\r\n" for h in headers) + "\r\n").encode()

    def _answer_chunked(self, connection, request):
        self._send(connection, request.mode, self._head("200 OK", "Transfer-Encoding: chunked"), body=False)
        for index in range(3):
            self._send(connection, request.mode, b"1000\r\n" + _body(4096, index) + b"\r\n")
        self._send(connection, request.mode, b"1000\r\n" + _body(100, 3))  # 100 of 4096

    def _answer_close(self, connection, request):
        self._send(connection, request.mode, self._head("200 OK", "Connection: close"), body=False)
        self._send(connection, request.mode, _body(10000))

    def _answer_toomany(self, connection, request, length=True):
        headers = ["Content-Range: bytes 1000-1999/2000", "Connection: close"]
        if length:
            headers.append("Content-Length: 5000")
        self._send(connection, request.mode, self._head("206 Partial Content", *headers), body=False)
        self._send(connection, request.mode, _body(5000))

    def _answer_toomany_unsized(self, connection, request):
        self._answer_toomany(connection, request, length=False)

    def _answer_overflow(self, connection, request):
        self._send(connection, request.mode, self._head(
            "206 Partial Content", "Content-Range: bytes 0-9223372036854775807/*", "Connection: close"), body=False)
        self._send(connection, request.mode, _body(4096))

    def _answer_endless(self, connection, request):
        self._send(connection, request.mode, self._head(
            "200 OK", "Content-Type: text/xml; charset=utf-8", "Connection: close"), body=False)
        self._send(connection, request.mode, b'<?xml version="1.0"?><rss><channel>')
        block = b"<a/>" * (16 << 10)
        while not self._stopping.is_set() and self.sent(request.mode) < ENDLESS_CAP:
            self._send(connection, request.mode, block)

    def _answer_silent(self, connection, request):
        self._stopping.wait()

    def _answer_drip(self, connection, request):
        self._send(connection, request.mode, self._head("200 OK", "Content-Length: 1048576"), body=False)
        for index in range(DRIP_LIMIT):
            self._send(connection, request.mode, _body(1, index))
            if self._stopping.wait(DRIP_SECONDS):
                return

    def _answer_huge(self, connection, request):
        self._send(connection, request.mode, self._head(
            "200 OK", f"Content-Length: {HUGE_LENGTH}", "Connection: close"), body=False)
        for index in range(16):
            self._send(connection, request.mode, _body(64 << 10, index))

    def _answer_busy(self, connection, request):
        self._send(connection, request.mode, self._head(
            "503 Service Unavailable", f"Retry-After: {BUSY_SECONDS}", "Content-Length: 0", "Connection: close"),
            body=False)
