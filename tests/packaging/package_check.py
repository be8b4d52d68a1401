#!/usr/bin/env python3
"""Builds the Debian packages of a built tree and checks them as Debian does.

CPack makes the packages into a temporary folder; each is unpacked with
dpkg-deb -x and must hold its programs, systemd unit, desktop entry, icons,
manuals and documents where Debian puts them. The programs inside must run
and name the version the packages carry; the server must start from its
unit's command line with the shipped configuration and stop on SIGTERM.
lintian must report no error, desktop-file-validate must accept the desktop
entry and systemd-analyze verify the unit (when systemd-analyze is
installed; it is, with the systemd package of scripts/deps.sh).

Usage: package_check.py BUILD_DIR VERSION. Prints every check and every
tool's output; exits 1 when a check failed.
"""

import os
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# Debian 12 reads units from both; /usr/lib is where new packages put them.
UNIT_FOLDERS = ("usr/lib/systemd/system", "lib/systemd/system")
UNIT = "ravel-appserver.service"
DESKTOP_ENTRY = "usr/share/applications/ravel-b2b.desktop"
SAMPLE_CONFIG = "etc/ravel/appserver.conf"


def doc(package, name):
    return (f"usr/share/doc/{package}/{name}",)


def manual(program):
    return (f"usr/share/man/man1/{program}.1.gz",)


# What each package holds: (package, kind, description, acceptable paths).
LAYOUT = [
    ("ravel-b2b", "program", "the client", ("usr/bin/ravel-b2b",)),
    ("ravel-b2b", "manual", "ravel-b2b(1)", manual("ravel-b2b")),
    ("ravel-b2b", "file", "the desktop entry", (DESKTOP_ENTRY,)),
    ("ravel-appserver", "program", "the server", ("usr/bin/ravel-appserver",)),
    ("ravel-appserver", "manual", "ravel-appserver(1)", manual("ravel-appserver")),
    ("ravel-appserver", "file", "the systemd unit", tuple(f"{d}/{UNIT}" for d in UNIT_FOLDERS)),
    ("ravel-appserver", "file", "the sample configuration", (SAMPLE_CONFIG,)),
    ("ravel-appserver", "file", "the server's guide", doc("ravel-appserver", "server.md")),
    ("ravel-call", "program", "the caller", ("usr/bin/ravel-call",)),
    ("ravel-call", "manual", "ravel-call(1)", manual("ravel-call")),
] + [
    ("ravel-b2b", "icon", f"the {s}x{s} icon", (f"usr/share/icons/hicolor/{s}x{s}/apps/ravel-b2b.png",))
    for s in ICON_SIZES
] + [
    (p, "file", f"{p}'s {name}", doc(p, name))
    for p in ("ravel-b2b", "ravel-appserver", "ravel-call")
    for name in ("copyright", "changelog.gz")
]

# Dependencies each package must declare: dpkg-shlibdeps' (libc6, Qt) and
# those no binary shows.
DEPENDS = {
    "ravel-b2b": ("libc6", "libqt6core6", "libqt6widgets6"),
    "ravel-appserver": ("libc6", "libqt6core6", "libqt6sql6-sqlite", "fonts-dejavu-core", "adduser"),
    "ravel-call": ("libc6", "libqt6core6"),
}

# The package's conffiles (dpkg keeps an administrator's changes to them).
CONFFILES = {"ravel-appserver": ("/" + SAMPLE_CONFIG,)}


class Checks:
    def __init__(self):
        self.failures = []

    def expect(self, ok, what, detail=""):
        print(("ok    " if ok else "FAIL  ") + what + (f": {detail}" if detail and not ok else ""))
        if not ok:
            self.failures.append(what + (f": {detail}" if detail else ""))
        return ok


def run(args, timeout=300, **kwargs):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          timeout=timeout, **kwargs)


def show(title, output):
    print(f"---- {title}")
    print(output.rstrip() or "(no output)")
    print("----")


def control_field(deb, field):
    return run(["dpkg-deb", "-f", deb, field]).stdout.strip()


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def check_file(checks, root, kind, what, path):
    full = os.path.join(root, path)
    if kind == "program":
        with open(full, "rb") as f:
            elf = f.read(4) == b"\x7fELF"
        checks.expect(elf and os.access(full, os.X_OK), f"{what} is an executable ELF file", path)
    elif kind == "manual":
        text = run(["zcat", full]).stdout
        name = os.path.basename(path).split(".")[0]
        checks.expect(re.search(rf'^\.TH "?{re.escape(name)}"? "?1"?', text, re.M | re.I) is not None,
                      f"{what} is a gzipped section 1 manual", path)
        checks.expect(".SH DESCRIPTION" in text or ".SH OPTIONS" in text,
                      f"{what} describes the options", path)
    elif kind == "icon":
        size = int(re.search(r"/(\d+)x\1/", path).group(1))
        checks.expect(png_size(full) == (size, size), f"{what} is a {size}x{size} PNG", f"{png_size(full)}")
    else:
        checks.expect(os.path.getsize(full) > 0, f"{what} is not empty", path)


def check_layout(checks, roots):
    found = {}
    for package, kind, what, paths in LAYOUT:
        present = [p for p in paths if os.path.isfile(os.path.join(roots[package], p))]
        if checks.expect(bool(present), f"{package} holds {what}", " or ".join("/" + p for p in paths)):
            found[(package, what)] = present[0]
            check_file(checks, roots[package], kind, what, present[0])
    return found


def check_control(checks, debs, version, temp):
    architecture = run(["dpkg", "--print-architecture"]).stdout.strip()
    for package, deb in debs.items():
        checks.expect(control_field(deb, "Version") == version, f"{package} carries version {version}",
                      control_field(deb, "Version"))
        checks.expect(control_field(deb, "Architecture") == architecture,
                      f"{package} is built for {architecture}")
        depends = {re.split(r"[ (]", d.strip())[0] for d in control_field(deb, "Depends").split(",") if d.strip()}
        for needed in DEPENDS[package]:
            checks.expect(needed in depends, f"{package} depends on {needed}", ", ".join(sorted(depends)))
        control = os.path.join(temp, "control", package)
        os.makedirs(control)
        result = run(["dpkg-deb", "-e", deb, control])
        checks.expect(result.returncode == 0, f"dpkg-deb -e {package}", result.stdout)
        conffiles_path = os.path.join(control, "conffiles")
        conffiles = open(conffiles_path).read().split() if os.path.exists(conffiles_path) else []
        checks.expect(sorted(conffiles) == sorted(CONFFILES.get(package, ())),
                      f"{package}'s conffiles are {list(CONFFILES.get(package, ())) or 'none'}", str(conffiles))


def check_versions(checks, roots, version):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    for package, program in (("ravel-b2b", "ravel-b2b"), ("ravel-appserver", "ravel-appserver"),
                             ("ravel-call", "ravel-call")):
        path = os.path.join(roots[package], "usr/bin", program)
        if not os.access(path, os.X_OK):
            continue  # a failure of the layout already
        result = run([path, "--version"], timeout=60, env=env)
        checks.expect(result.returncode == 0 and version in result.stdout,
                      f"the packaged {program} --version names {version}", result.stdout.strip())


def unit_values(text, key):
    return [line.split("=", 1)[1].strip() for line in text.splitlines() if line.startswith(key + "=")]


def check_unit(checks, root, unit_path, temp):
    text = open(os.path.join(root, unit_path)).read()
    exec_start = unit_values(text, "ExecStart")
    if not checks.expect(len(exec_start) == 1, "the unit has one ExecStart", str(exec_start)):
        return
    command = shlex.split(exec_start[0])
    program = os.path.join(root, command[0].lstrip("/"))
    checks.expect(os.access(program, os.X_OK), "the unit starts a program of its package", command[0])
    users = unit_values(text, "User")
    postinst = open(os.path.join(temp, "control", "ravel-appserver", "postinst")).read()
    checks.expect(len(users) == 1 and users[0] != "root" and re.search(rf"adduser .*\b{users[0]}\b", postinst),
                  "the unit runs as the system user that postinst creates", str(users))
    for key in ("StateDirectory", "Restart", "LimitNOFILE", "ProtectSystem", "ProtectHome", "NoNewPrivileges",
                "PrivateTmp"):
        checks.expect(bool(unit_values(text, key)), f"the unit sets {key}")

    # The unit's command line, its configuration taken from the package and
    # its database and port replaced by throwaway ones.
    arguments = [program] + [os.path.join(root, a.lstrip("/")) if a == "/" + SAMPLE_CONFIG else a
                             for a in command[1:]]
    arguments += ["--db", ":memory:", "--port", "0"]
    log_path = os.path.join(temp, "server.log")
    with open(log_path, "w") as log:
        server = subprocess.Popen(arguments, stdout=log, stderr=subprocess.STDOUT, cwd=temp,
                                  env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    try:
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and server.poll() is None \
                and "listening on" not in open(log_path).read():
            time.sleep(0.1)
        listening = "listening on" in open(log_path).read()
        checks.expect(listening, "the packaged server starts with the unit's command line and the shipped "
                      "configuration")
        if server.poll() is None:
            server.send_signal(signal.SIGTERM)
        code = server.wait(timeout=30)
        checks.expect(listening and code == 0 and "stopped" in open(log_path).read(),
                      "the server stops cleanly on SIGTERM", f"exit code {code}")
    finally:
        if server.poll() is None:
            server.kill()
            server.wait()
        show("server log", open(log_path).read())


def check_desktop_entry(checks, root):
    entry = os.path.join(root, DESKTOP_ENTRY)
    result = run(["desktop-file-validate", entry])
    show("desktop-file-validate", result.stdout)
    checks.expect(result.returncode == 0 and "error:" not in result.stdout,
                  "desktop-file-validate accepts the desktop entry")
    text = open(entry).read()
    exec_line = unit_values(text, "Exec")
    checks.expect(len(exec_line) == 1 and os.access(os.path.join(root, "usr/bin", shlex.split(exec_line[0])[0]),
                                                    os.X_OK),
                  "the desktop entry starts the packaged client", str(exec_line))
    icons = unit_values(text, "Icon")
    checks.expect(icons == ["ravel-b2b"], "the desktop entry names the themed icon", str(icons))
    categories = set(";".join(unit_values(text, "Categories")).split(";"))
    checks.expect({"Office", "Finance"} <= categories, "the desktop entry is in Office and Finance",
                  str(categories))


def check_lintian(checks, debs):
    result = run(["lintian", "--fail-on", "none", "--tag-display-limit", "0", "--display-info", *debs.values()], timeout=600)
    show("lintian", result.stdout)
    errors = [line for line in result.stdout.splitlines() if line.startswith("E: ")]
    checks.expect(result.returncode == 0 and not errors, "lintian reports no error",
                  f"{len(errors)} errors, exit code {result.returncode}")


def check_systemd_analyze(checks, root, unit_path, temp):
    analyze = shutil.which("systemd-analyze")
    if analyze is None:
        print("NOTE  systemd-analyze is not installed (package systemd): the unit is NOT verified by systemd; "
              "the other checks ran")
        return
    # A root with the package and the system's own targets, which the unit
    # reaches through its default dependencies; man finds the manual that
    # the unit's Documentation= names in the package.
    verify_root = os.path.join(temp, "verify-root")
    shutil.copytree(root, verify_root, symlinks=True)
    system_units = next((d for d in ("/usr/lib/systemd/system", "/lib/systemd/system") if os.path.isdir(d)), None)
    target = os.path.join(verify_root, UNIT_FOLDERS[0])
    os.makedirs(target, exist_ok=True)
    for name in os.listdir(system_units) if system_units else []:
        if name.endswith((".target", ".slice")) and not os.path.exists(os.path.join(target, name)):
            shutil.copy(os.path.join(system_units, name), target)
    env = dict(os.environ, MANPATH=os.path.join(verify_root, "usr/share/man"))
    result = run([analyze, "verify", "--root", verify_root, os.path.join(verify_root, unit_path)], env=env)
    show("systemd-analyze verify", result.stdout)
    if result.returncode != 0 and not os.path.isdir("/run/systemd/system"):
        print("NOTE  systemd is not running on this machine (a container?); systemd-analyze verify checks the "
              "unit offline, so the failure above is the unit's or the tool's own")
    checks.expect(result.returncode == 0 and not result.stdout.strip(), "systemd-analyze verify accepts the unit")


def main():
    build_dir, version = sys.argv[1], sys.argv[2]
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="ravel-packages-") as temp:
        out = os.path.join(temp, "out")
        result = run(["cpack", "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", out], timeout=600)
        show("cpack", result.stdout)
        if not checks.expect(result.returncode == 0, "cpack builds the packages"):
            return 1
        debs = {}
        for name in sorted(os.listdir(out)):
            if name.endswith(".deb"):
                debs[control_field(os.path.join(out, name), "Package")] = os.path.join(out, name)
        if not checks.expect(sorted(debs) == sorted(DEPENDS), "cpack makes the packages " + ", ".join(DEPENDS),
                             ", ".join(sorted(debs))):
            return 1
        roots = {}
        for package, deb in debs.items():
            roots[package] = os.path.join(temp, "root", package)
            os.makedirs(roots[package])
            result = run(["dpkg-deb", "-x", deb, roots[package]])
            checks.expect(result.returncode == 0, f"dpkg-deb -x {package}", result.stdout)

        found = check_layout(checks, roots)
        check_control(checks, debs, version, temp)
        check_versions(checks, roots, version)
        unit_path = found.get(("ravel-appserver", "the systemd unit"))
        if unit_path:
            check_unit(checks, roots["ravel-appserver"], unit_path, temp)
            check_systemd_analyze(checks, roots["ravel-appserver"], unit_path, temp)
        if ("ravel-b2b", "the desktop entry") in found:
            check_desktop_entry(checks, roots["ravel-b2b"])
        check_lintian(checks, debs)

    print(f"{len(checks.failures)} failed" + "".join(f"\n  {f}" for f in checks.failures))
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
