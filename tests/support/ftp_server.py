# A local FTP server for the tests (Debian's pyftpdlib): binds 127.0.0.1 on a free port and
# prints the port. Users: "station" (home ROOT/station) and "slow" (home ROOT/slow, uploads
# throttled to about 20 KB/s) and "norename" (home ROOT/norename, no renaming), all with the
# password "s3cret". A wrong password answers at once. With a certificate and its key after ROOT
# the server speaks explicit TLS only (AUTH TLS on the control connection, protected data
# connections), through pyOpenSSL.
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

root = sys.argv[1]
authorizer = DummyAuthorizer()
authorizer.add_user("station", "s3cret", root + "/station", perm="elradfmwMT")
authorizer.add_user("slow", "s3cret", root + "/slow", perm="elradfmwMT")
authorizer.add_user("norename", "s3cret", root + "/norename", perm="elradmwMT")


class PerUserThrottle(ThrottledDTPHandler):
    def __init__(self, sock, cmd_channel):
        # Set before the handler sizes its buffers from them.
        slow = cmd_channel.username == "slow"
        self.read_limit = 20 * 1024 if slow else 0
        self.write_limit = 20 * 1024 if slow else 0
        super().__init__(sock, cmd_channel)


if len(sys.argv) > 3:
    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

    # curl begins a data connection's handshake before it sends STOR; pyftpdlib's own handler
    # closes a data connection that speaks first, so it reads while the handshake runs.
    class HandshakingDTP(TLS_DTPHandler):
        def readable(self):
            return self._ssl_accepting or super().readable()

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
