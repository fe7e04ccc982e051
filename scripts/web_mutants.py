#!/usr/bin/env python3
"""Hand-made faults in drill-web's server, one at a time: each is applied to
the source, drill-web and web_tests are rebuilt, web_tests and the protocol
suite run, and the source is put back. Prints, for each fault, whether the
suites catch it (a test fails) or not.

  scripts/web_mutants.py [--build build] [--old-tests DIR] [NAME...]

--old-tests DIR runs a second protocol suite from DIR too (an earlier copy of
web/tests), so one run gives the score before and after new tests. The work
tree must have no changes in web/server (each fault is undone with the file's
text as it was read).
"""

import argparse
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# name, file in web/server, text, replacement
FAULTS = [
    ("descriptors-inherited", "child.cc", "  syscall(SYS_close_range, 3U, ~0U, 0U);\n", ""),
    ("flow-control-kept", "child.cc",
     "    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);\n", ""),
    ("switch-not-unlinked", "child.cc", '  unlink((folder + "/SWITCH").c_str());\n', ""),
    ("folder-unknown-until-started", "child.cc",
     "  fs::path folder(name.data());\n  child.folder = folder;\n",
     "  fs::path folder(name.data());\n"),
    ("work-root-not-kept", "child.cc",
     "  if (!keepWorkFolder(plan.workRoot, error)) return false;\n", ""),
    ("no-sound-to-page", "child.cc", '"DRILL_SOUND=page",', ""),
    ("sighup-not-graceful", "server.cc", "  impl_->ending.add(SIGHUP, ignored);\n", ""),
    ("status-once-only", "server.cc",
     '        std::to_string(connections_.count()) + " page connections");\n    watchStatus();\n',
     '        std::to_string(connections_.count()) + " page connections");\n'),
    ("page-connections-uncapped", "server.cc",
     "if (!peerError && connections_.open(network, proxy)) {",
     "if (!peerError && (connections_.open(network, proxy) || true)) {"),
    ("group-not-killed-at-reap", "server.cc",
     "      pid_t pid = info.si_pid;\n      killpg(pid, SIGKILL);\n",
     "      pid_t pid = info.si_pid;\n"),
    ("shutdown-waits-the-grace", "server.cc",
     "  if (stopping_ && sessions_.empty()) finishShutdown();\n", ""),
    ("connection-place-kept", "admission.cc", "  if (open_ > 0) --open_;\n", ""),
    ("network-cap-off-by-one", "admission.cc", "if (count >= perNetwork_) {",
     "if (count > perNetwork_) {"),
    ("any-peer-a-proxy", "admission.cc",
     "if (parse(proxy, trusted) && trusted == from) return true;",
     "if (parse(proxy, trusted)) return true;"),
    ("refusal-lingers", "refusal.cc",
     "        beast::get_lowest_layer(self->ws).socket().close(ignored);\n", ""),
    ("head-with-body", "http_connection.cc",
     "head ? std::string() : found->second.body", "found->second.body"),
    ("malformed-dropped", "http_connection.cc",
     'if (ec) return reply(http::status::bad_request, "text/plain", "Bad request.\\n", false);',
     "if (ec) return close();"),
    ("no-hang-up", "session.cc",
     "    beast::error_code ignored;\n    pty_.close(ignored);\n", ""),
    ("no-kill-after-grace", "session.cc",
     "      if (!ec && self && !self->reaped_) killpg(self->child_.pid, SIGKILL);\n", ""),
    ("stop-tells-no-code", "session.cc",
     'end({kClosedStopping, "server stopping", "server stopped"});',
     'end({0, "", "server stopped"});'),
    ("user-not-dropped", "main.cc", " || setuid(as.uid) != 0", ""),
    ("missing-user-is-usage", "main.cc",
     "!resolveUser(options.user, runAs, message)) return failure(message);",
     "!resolveUser(options.user, runAs, message)) return usage(message);"),
    ("work-root-not-handed-over", "main.cc",
     "    if (chown(path.c_str(), as.uid, as.gid) != 0) {",
     "    if (false) {"),
    ("others-folders-removed", "work_folder.cc",
     " ||\n        info.st_uid != geteuid()) {", ") {"),
    ("reused-pid-trusted", "work_folder.cc",
     "if (same && isDrillWeb(static_cast<pid_t>(pid))) continue;", "if (same) continue;"),
    ("remade-without-owner", "work_folder.cc", "  return writeOwner(root, error);\n}",
     "  return true;\n}"),
]


def run(cmd, env=None, cwd=None, timeout=600):
    try:
        done = subprocess.run(cmd, cwd=cwd or ROOT, env=env, capture_output=True, text=True,
                              timeout=timeout)
        return done.returncode, done.stdout + done.stderr
    except subprocess.TimeoutExpired:
        return "timeout", ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--old-tests", help="an earlier web/tests to score too")
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    env = dict(os.environ, DRILL_WEB=os.path.join(build, "bin", "drill-web"),
               COURSEWARE=os.path.join(build, "courseware"), PYTHONDONTWRITEBYTECODE="1")
    suites = {"now": os.path.join(ROOT, "web", "tests")}
    if args.old_tests:
        suites["before"] = os.path.abspath(args.old_tests)
    caught = {name: 0 for name in suites}
    faults = [f for f in FAULTS if not args.names or f[0] in args.names]
    for name, file, text, replacement in faults:
        path = os.path.join(ROOT, "web", "server", file)
        with open(path) as f:
            source = f.read()
        if source.count(text) != 1:
            print(f"{name}: not applied (its text is not in {file} once)", flush=True)
            continue
        started = time.monotonic()
        try:
            with open(path, "w") as f:
                f.write(source.replace(text, replacement))
            status, out = run(["ninja", "-C", build, "-j8", "drill-web", "web_tests"])
            if status != 0:
                print(f"{name}: does not build\n{out[-2000:]}", flush=True)
                continue
            unit, _ = run([os.path.join(build, "bin", "web_tests")], env=env)
            # The suites at once: each has its own servers, ports and folders.
            procs = {s: subprocess.Popen([sys.executable, "test_protocol.py"], cwd=d, env=env,
                                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                         text=True) for s, d in suites.items()}
            verdicts = []
            for suite, proc in procs.items():
                try:
                    out, _ = proc.communicate(timeout=600)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    out, _ = proc.communicate()
                failed = unit != 0 or proc.returncode != 0
                caught[suite] += failed
                which = [line.split(" (")[0] for line in out.splitlines()
                         if line.startswith(("FAIL:", "ERROR:"))]
                verdicts.append(f"{suite}: {'caught' if failed else 'survived'}"
                                + (" (web_tests)" if unit != 0 else "")
                                + (f" {', '.join(which)}" if which else ""))
            print(f"{name} [{file}, {time.monotonic() - started:.0f} s]: " + "; ".join(verdicts),
                  flush=True)
        finally:
            with open(path, "w") as f:
                f.write(source)
    run(["ninja", "-C", build, "-j8", "drill-web", "web_tests"])
    for suite, n in caught.items():
        print(f"{suite}: {n} of {len(faults)} caught")


if __name__ == "__main__":
    main()
