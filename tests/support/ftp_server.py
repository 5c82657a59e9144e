# A local FTP server for the tests (Debian's pyftpdlib): binds 127.0.0.1 on a free port and
# prints the port. Users: "station" (home ROOT/station) and "slow" (home ROOT/slow, uploads
# throttled to about 20 KB/s) and "norename" (home ROOT/norename, no renaming), all with the
# password "s3cret". A wrong password answers at once.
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


class Handler(FTPHandler):
    authorizer = authorizer
    dtp_handler = PerUserThrottle
    auth_failed_timeout = 0


server = FTPServer(("127.0.0.1", 0), Handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
