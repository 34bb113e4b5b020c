"""A minimal RFB client (RFC 6143, protocol 3.8, security type None) that
only sends input: pointer and key events. It asks for no screen updates, so
the server has nothing to send after the handshake."""

import socket
import struct

KEY_UP = 0xFF52
KEY_DOWN = 0xFF54
KEY_CONTROL = 0xFFE3
LEFT_BUTTON = 1

_SECURITY_NONE = 1
_KEY_EVENT = 4
_POINTER_EVENT = 5


class RfbError(Exception):
    """The server broke off or refused the handshake."""


class RfbClient:
    def __init__(self, host, port, timeout=10):
        self.sock = socket.create_connection((host, port), timeout=timeout)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.buttons = 0
        self.position = (0, 0)
        try:
            self._handshake()
        except BaseException:
            self.close()
            raise

    def _recv(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise RfbError("the server closed the connection during the handshake")
            data += chunk
        return data

    def _reason(self):
        (length,) = struct.unpack(">I", self._recv(4))
        return self._recv(length).decode("utf-8", "replace")

    def _handshake(self):
        version = self._recv(12)
        if not version.startswith(b"RFB 003."):
            raise RfbError("not an RFB server: %r" % version)
        self.sock.sendall(b"RFB 003.008\n")
        (count,) = struct.unpack("B", self._recv(1))
        if count == 0:
            raise RfbError("the server refused: %s" % self._reason())
        types = self._recv(count)
        if _SECURITY_NONE not in types:
            raise RfbError("the server asks for authentication (types %s)" % list(types))
        self.sock.sendall(struct.pack("B", _SECURITY_NONE))
        (result,) = struct.unpack(">I", self._recv(4))
        if result != 0:
            raise RfbError("security handshake failed: %s" % self._reason())
        self.sock.sendall(struct.pack("B", 1))  # shared
        self.width, self.height = struct.unpack(">HH", self._recv(4))
        self._recv(16)  # pixel format
        self.name = self._reason()

    def close(self):
        if self.sock:
            self.sock.close()
            self.sock = None

    def pointer(self, x, y, buttons=None):
        """Moves the pointer to x, y (screen pixels) with the given button
        mask; without one the buttons held stay held."""
        if buttons is not None:
            self.buttons = buttons
        self.position = (x, y)
        self.sock.sendall(struct.pack(">BBHH", _POINTER_EVENT, self.buttons, x, y))

    def press(self, mask=LEFT_BUTTON):
        self.pointer(*self.position, buttons=self.buttons | mask)

    def release(self, mask=LEFT_BUTTON):
        self.pointer(*self.position, buttons=self.buttons & ~mask)

    def keysym(self, keysym, down):
        self.sock.sendall(struct.pack(">BBxxI", _KEY_EVENT, 1 if down else 0, keysym))

    def key(self, keysym):
        self.keysym(keysym, True)
        self.keysym(keysym, False)
