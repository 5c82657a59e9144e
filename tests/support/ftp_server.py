# A local FTP server for the tests (Debian's pyftpdlib): binds 127.0.0.1 on a free port and
# prints the port. Users, all with the password "s3cret", each with a home ROOT/<user>:
#   "station"   a plain account;
#   "slow"      uploads throttled to about 20 KB/s (plain FTP only);
#   "norename"  may not rename;
#   "short"     keeps only the first 64 KiB of each upload and still answers 226 Transfer
#               complete (a server that loses the tail of a file);
#   "late"      (TLS only) a data connection finishes its handshake only once the upload has begun,
#               and a moment later: the server's last handshake messages (TLS 1.3 session
#               tickets) reach a client that has already sent the whole file, as happens when the
#               server is busy.
# A wrong password answers at once. With a certificate and its key after ROOT the server speaks
# explicit TLS only (AUTH TLS on the control connection, protected data connections), through
# pyOpenSSL.
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

root = sys.argv[1]
authorizer = DummyAuthorizer()
for user in ("station", "slow", "short", "late"):
    authorizer.add_user(user, "s3cret", root + "/" + user, perm="elradfmwMT")
authorizer.add_user("norename", "s3cret", root + "/norename", perm="elradmwMT")

SHORT_KEEP = 64 * 1024


class LosesTheTail:
    """For "short": what comes after the first SHORT_KEEP bytes is read and dropped."""

    def enable_receiving(self, type, cmd):
        super().enable_receiving(type, cmd)
        if self.cmd_channel.username != "short":
            return
        inner = self._data_wrapper
        kept = [0]

        def keep_head(chunk):
            if inner is not None:
                chunk = inner(chunk)
            room = max(0, SHORT_KEEP - kept[0])
            kept[0] += min(room, len(chunk))
            return chunk[:room]

        self._data_wrapper = keep_head


class PerUserThrottle(LosesTheTail, ThrottledDTPHandler):
    def __init__(self, sock, cmd_channel):
        # Set before the handler sizes its buffers from them.
        slow = cmd_channel.username == "slow"
        self.read_limit = 20 * 1024 if slow else 0
        self.write_limit = 20 * 1024 if slow else 0
        super().__init__(sock, cmd_channel)


if len(sys.argv) > 3:
    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

    import ctypes

    from OpenSSL.SSL import _ffi

    # pyOpenSSL offers no call for a session ticket sent at a time of the server's choosing;
    # the process's own libssl (the one pyOpenSSL runs on) does.
    libssl = ctypes.CDLL("libssl.so.3")
    for name in ("SSL_set_num_tickets", "SSL_new_session_ticket", "SSL_do_handshake"):
        getattr(libssl, name).restype = ctypes.c_int
        getattr(libssl, name).argtypes = [ctypes.c_void_p] + (
            [ctypes.c_size_t] if name == "SSL_set_num_tickets" else [])

    def ssl_pointer(connection):
        return int(_ffi.cast("uintptr_t", connection._ssl))

    # curl begins a data connection's handshake before it sends STOR; pyftpdlib's own handler
    # closes a data connection that speaks first, so it reads while the handshake runs.
    class HandshakingDTP(LosesTheTail, TLS_DTPHandler):
        _ticket_due = False

        def readable(self):
            return self._ssl_accepting or super().readable()

        def secure_connection(self, ssl_context):
            super().secure_connection(ssl_context)
            if self.cmd_channel.username == "late" and self._ssl_accepting:
                # No session ticket with the handshake: one goes once the upload has begun.
                libssl.SSL_set_num_tickets(ssl_pointer(self.socket), 0)
                self._ticket_due = True

        def handle_read_event(self):
            if self._ticket_due and self.file_obj is not None and not self._ssl_accepting:
                # "late": the whole server stands still, as a busy one would, while the client
                # sends; then the session ticket a busy server sends late goes out.
                self._ticket_due = False
                time.sleep(0.7)
                libssl.SSL_new_session_ticket(ssl_pointer(self.socket))
                libssl.SSL_do_handshake(ssl_pointer(self.socket))
            super().handle_read_event()

    # The transfers are protected, not throttled.
    class Handler(TLS_FTPHandler):
        authorizer = authorizer
        dtp_handler = HandshakingDTP
        auth_failed_timeout = 0
        certfile = sys.argv[2]
        keyfile = sys.argv[3]
        tls_control_required = True
        tls_data_required = True
else:

    class Handler(FTPHandler):
        authorizer = authorizer
        dtp_handler = PerUserThrottle
        auth_failed_timeout = 0


server = FTPServer(("127.0.0.1", 0), Handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
