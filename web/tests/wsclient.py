"""A small WebSocket client over a plain socket, for the tests and the load
client: it can send what a browser would and what a browser never would
(text frames, oversized and fragmented messages, a dropped connection)."""

import base64
import os
import socket
import struct

OP_CONT, OP_TEXT, OP_BINARY, OP_CLOSE, OP_PING, OP_PONG = 0, 1, 2, 8, 9, 10


class Closed(Exception):
    """The server closed the WebSocket; `code` is its close code (None if none)."""

    def __init__(self, code, reason=b""):
        super().__init__(f"closed with {code} {reason!r}")
        self.code = code
        self.reason = reason


class WsClient:
    def __init__(self, port, host="127.0.0.1", origin=None, source=None, timeout=10,
                 headers=(), path="/session"):
        self.sock = socket.create_connection((host, port), timeout=timeout,
                                             source_address=(source, 0) if source else None)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.buffer = b""
        self.closing = False
        self.wire_bytes = 0  # bytes received after the handshake, frame headers included
        self.opcode = None  # of the last message recv() returned
        origin = origin if origin is not None else f"http://{host}:{port}"
        key = base64.b64encode(os.urandom(16)).decode()
        lines = [f"GET {path} HTTP/1.1", f"Host: {host}:{port}", "Upgrade: websocket",
                 "Connection: Upgrade", f"Sec-WebSocket-Key: {key}", "Sec-WebSocket-Version: 13"]
        if origin:
            lines.append(f"Origin: {origin}")
        lines += list(headers)
        self.sock.sendall(("\r\n".join(lines) + "\r\n\r\n").encode())
        while b"\r\n\r\n" not in self.buffer:
            chunk = self.sock.recv(4096)
            if not chunk:
                break
            self.buffer += chunk
        head, _, self.buffer = self.buffer.partition(b"\r\n\r\n")
        self.status = int(head.split(b" ", 2)[1]) if head else 0

    # --- sending ---
    def frame(self, opcode, payload=b"", fin=True, mask=True):
        header = bytes([(0x80 if fin else 0) | opcode])
        n = len(payload)
        bit = 0x80 if mask else 0
        if n < 126:
            header += bytes([bit | n])
        elif n < 65536:
            header += bytes([bit | 126]) + struct.pack(">H", n)
        else:
            header += bytes([bit | 127]) + struct.pack(">Q", n)
        if mask:
            key = os.urandom(4)
            payload = bytes(b ^ key[i % 4] for i, b in enumerate(payload))
            header += key
        self.sock.sendall(header + payload)

    def send(self, data):
        self.frame(OP_BINARY, data.encode() if isinstance(data, str) else data)

    def close(self, code=1000):
        """Closes as a browser does: a close frame, the server's reply, then
        the connection."""
        try:
            self.frame(OP_CLOSE, struct.pack(">H", code))
            self.closing = True
            while True:
                self.recv()
        except (Closed, OSError):
            pass
        self.sock.close()

    def drop(self):
        self.sock.close()

    # --- receiving ---
    def _need(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise Closed(None)
            self.wire_bytes += len(chunk)
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def read_frame(self):
        b0, b1 = self._need(2)
        n = b1 & 0x7F
        if n == 126:
            n = struct.unpack(">H", self._need(2))[0]
        elif n == 127:
            n = struct.unpack(">Q", self._need(8))[0]
        return b0 & 0x0F, self._need(n)

    def recv(self):
        """The next data message's bytes (its opcode in `opcode`); raises
        Closed at a close frame."""
        while True:
            opcode, payload = self.read_frame()
            if opcode == OP_PING:
                self.frame(OP_PONG, payload)
            elif opcode == OP_CLOSE:
                code = struct.unpack(">H", payload[:2])[0] if len(payload) >= 2 else None
                if not self.closing:  # answer the server's close, then hang up
                    try:
                        self.frame(OP_CLOSE, payload[:2])
                    except OSError:
                        pass
                self.sock.close()
                raise Closed(code, payload[2:])
            elif opcode in (OP_BINARY, OP_TEXT, OP_CONT):
                self.opcode = opcode
                return payload
