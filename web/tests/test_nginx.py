"""Two drill-web servers on loopback behind a real nginx, configured as
docs/web.md shows: new sessions go to either server, and a resume goes to the
server its token names, whichever that is."""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from test_protocol import COURSEWARE, MENU, Session
from webserver import DRILL_WEB, WebServer, wait_until

NGINX = os.environ.get("NGINX") or shutil.which("nginx") or (
    "/usr/sbin/nginx" if os.access("/usr/sbin/nginx", os.X_OK) else None)

CONFIG = """
daemon off;
master_process off;
pid {tmp}/nginx.pid;
error_log {tmp}/error.log warn;
events {{ worker_connections 256; }}
http {{
    access_log off;
    client_body_temp_path {tmp}/body;
    proxy_temp_path {tmp}/proxy;
    fastcgi_temp_path {tmp}/fastcgi;
    uwsgi_temp_path {tmp}/uwsgi;
    scgi_temp_path {tmp}/scgi;

    map $http_upgrade $connection_upgrade {{
        default upgrade;
        ''      close;
    }}
    # A resume goes to the machine its token names; anything else to any.
    map $arg_resume $drills_for_session {{
        ~^alpha\\.  drills_alpha;
        ~^beta\\.   drills_beta;
        default    drills;
    }}
    upstream drills       {{ server 127.0.0.1:{alpha}; server 127.0.0.1:{beta}; }}
    upstream drills_alpha {{ server 127.0.0.1:{alpha}; }}
    upstream drills_beta  {{ server 127.0.0.1:{beta}; }}

    server {{
        listen 127.0.0.1:{port};
        location = /session {{
            proxy_pass http://$drills_for_session;
            proxy_http_version 1.1;
            proxy_set_header Upgrade $http_upgrade;
            proxy_set_header Connection $connection_upgrade;
            proxy_set_header Host $host;
            proxy_set_header X-Real-IP $remote_addr;
            proxy_read_timeout 1h;
            proxy_send_timeout 1h;
            proxy_buffering off;
        }}
        location / {{
            proxy_pass http://drills;
            proxy_set_header Host $host;
            proxy_set_header X-Real-IP $remote_addr;
        }}
    }}
}}
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Port:
    def __init__(self, port):
        self.port = port


@unittest.skipUnless(os.path.isfile(DRILL_WEB) and os.path.isdir(COURSEWARE),
                     "drill-web or the built courseware is missing (DRILL_WEB, COURSEWARE)")
class BehindNginx(unittest.TestCase):
    def setUp(self):
        self.port = free_port()
        origin = f"http://127.0.0.1:{self.port}"
        self.servers = {}
        for name in ("alpha", "beta"):
            server = WebServer("--name", name, "--trusted-proxy", "127.0.0.1",
                               "--allow-origin", origin)
            self.addCleanup(server.stop)
            self.servers[name] = server
        self.tmp = tempfile.mkdtemp(prefix="drill-web-nginx.")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        conf = os.path.join(self.tmp, "nginx.conf")
        with open(conf, "w") as f:
            f.write(CONFIG.format(tmp=self.tmp, port=self.port, alpha=self.servers["alpha"].port,
                                  beta=self.servers["beta"].port))
        self.nginx = subprocess.Popen([NGINX, "-p", self.tmp, "-c", conf],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.addCleanup(self.stop_nginx)

        def listening():
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return True
            except OSError:
                if self.nginx.poll() is not None:
                    raise AssertionError("nginx did not start: " + self.nginx.stderr.read().decode())
                return False
        wait_until(listening, 10, "nginx to listen")

    def stop_nginx(self):
        self.nginx.terminate()
        try:
            self.nginx.wait(5)
        except subprocess.TimeoutExpired:
            self.nginx.kill()
            self.nginx.wait()
        self.nginx.stderr.close()

    def session(self, path="/session"):
        s = Session(Port(self.port), path=path)
        self.addCleanup(s.ws.sock.close)
        self.assertEqual(s.ws.status, 101)
        s.until(MENU)
        return s

    def test_new_sessions_go_anywhere_and_a_resume_to_its_own_server(self):
        sessions = [self.session() for _ in range(4)]
        machines = [s.token.split(".")[0] for s in sessions]
        self.assertEqual(sorted(set(machines)), ["alpha", "beta"], machines)
        # The servers see the client's address from the proxy.
        for server in self.servers.values():
            self.assertIn("from 127.0.0.1 started", server.log())

        for s, machine in zip(sessions, machines):
            with self.subTest(machine=machine):
                server = self.servers[machine]
                pids = set(server.children())
                s.ws.drop()
                back = self.session(f"/session?resume={s.token}")
                self.assertEqual(back.control[0].get("resumed"), True, back.control)
                self.assertEqual(back.token.split(".")[0], machine)
                self.assertEqual(set(server.children()), pids)
                back.ws.close()
        for name, server in self.servers.items():
            self.assertEqual(server.log().count(" resumed\n"), machines.count(name), name)


if __name__ == "__main__":
    # Missing nginx is a failure that says so, never a silent skip.
    if not NGINX:
        print("the nginx test cannot run: nginx is not installed "
              "(scripts/setup.sh test-quick installs Debian's nginx)", file=sys.stderr)
        sys.exit(1)
    unittest.main(verbosity=2)
