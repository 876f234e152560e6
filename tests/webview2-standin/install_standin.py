#!/usr/bin/env python3
"""Installs the stand-in WebView2 runtime into a Wine prefix, in either of the ways the client
finds a real one:

  install_standin.py runtime --dll DLL --prefix PREFIX [--wine WINE] [--arch x64|x86]
                             [--version 120.0.2210.91] [--hive HKLM|HKCU] [--view 32|64]
      as the installed runtime: the DLL copied to
      C:\\standin\\EdgeWebView\\Application\\<version>\\EBWebView\\<arch>\\EmbeddedBrowserWebView.dll
      in the prefix, and the EdgeUpdate value EBWebView naming that version folder written with
      `wine reg add` (in the 32-bit registry view unless told otherwise, as the real installer
      writes it). Prints the version folder.

  install_standin.py loader --dll DLL --beside EXE
      as the publisher's loader: the DLL copied beside the client as WebView2Loader.dll.

  install_standin.py remove --prefix PREFIX [--wine WINE] [--hive HKLM|HKCU] [--view 32|64]
      the registry value and the installed files taken away again.

WINE defaults to $WINE, else `wine`. Used as a module, install_runtime() and install_loader() do
the same.
"""
import argparse
import os
import shutil
import subprocess
import sys

RUNTIME_KEY = r"SOFTWARE\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
RUNTIME_VALUE = "EBWebView"
RUNTIME_ROOT = r"C:\standin\EdgeWebView\Application"
DLL_NAME = "EmbeddedBrowserWebView.dll"
LOADER_NAME = "WebView2Loader.dll"
DEFAULT_VERSION = "120.0.2210.91"
# The client takes a runtime from this build (the version's third number) on.
LOWEST_BUILD = 1150
# Booting a new prefix takes a while; a stuck one must not hang the tests for ever.
WINE_TIMEOUT_S = 300


class InstallError(Exception):
    pass


def check_version(version):
    parts = version.split(".")
    if len(parts) != 4 or not all(part.isdigit() for part in parts):
        raise InstallError(f"version {version!r} is not four numbers joined by dots")
    if int(parts[2]) < LOWEST_BUILD:
        raise InstallError(f"version {version}: the client needs build {LOWEST_BUILD} or later")


def in_prefix(prefix, windows_path):
    """The Unix path of a C: path inside the prefix."""
    if not windows_path.lower().startswith("c:\\"):
        raise InstallError(f"{windows_path} is not on drive C:")
    return os.path.join(prefix, "drive_c", *windows_path[3:].split("\\"))


def run_wine(wine, prefix, *args, check=True):
    env = dict(os.environ, WINEPREFIX=os.path.abspath(prefix), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree=;mshtml=")
    try:
        done = subprocess.run([wine, *args], env=env, capture_output=True, text=True,
                              timeout=WINE_TIMEOUT_S)
    except (OSError, subprocess.TimeoutExpired) as error:
        raise InstallError(f"{wine} {' '.join(args)}: {error}") from error
    if check and done.returncode != 0:
        raise InstallError(f"{wine} {' '.join(args)} exited {done.returncode}: "
                           f"{done.stderr.strip() or done.stdout.strip()}")
    return done


def registry_key(hive):
    return f"{hive}\\{RUNTIME_KEY}"


def install_runtime(dll, prefix, wine="wine", arch="x64", version=DEFAULT_VERSION, hive="HKLM",
                    view="32"):
    """Copies the DLL into the prefix as the installed runtime and names its version folder in
    the registry; returns the version folder (a C: path)."""
    check_version(version)
    if not os.path.isfile(dll):
        raise InstallError(f"{dll}: no such file")
    version_folder = f"{RUNTIME_ROOT}\\{version}"
    target = in_prefix(prefix, f"{version_folder}\\EBWebView\\{arch}\\{DLL_NAME}")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copyfile(dll, target)
    run_wine(wine, prefix, "reg", "add", registry_key(hive), "/v", RUNTIME_VALUE, "/t", "REG_SZ",
             "/d", version_folder, "/f", f"/reg:{view}")
    return version_folder


def install_loader(dll, beside):
    """Copies the DLL beside the executable as its WebView2Loader.dll; returns the copy's path."""
    if not os.path.isfile(dll):
        raise InstallError(f"{dll}: no such file")
    folder = os.path.dirname(os.path.abspath(beside))
    if not os.path.isdir(folder):
        raise InstallError(f"{folder}: no such folder")
    target = os.path.join(folder, LOADER_NAME)
    shutil.copyfile(dll, target)
    return target


def remove(prefix, wine="wine", hive="HKLM", view="32"):
    run_wine(wine, prefix, "reg", "delete", registry_key(hive), "/v", RUNTIME_VALUE, "/f",
             f"/reg:{view}", check=False)
    shutil.rmtree(in_prefix(prefix, RUNTIME_ROOT), ignore_errors=True)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    actions = parser.add_subparsers(dest="action", required=True)
    runtime = actions.add_parser("runtime", help="install as the installed runtime")
    loader = actions.add_parser("loader", help="copy beside an executable as WebView2Loader.dll")
    removal = actions.add_parser("remove", help="take the installed runtime away")
    for action in (runtime, removal):
        action.add_argument("--prefix", required=True)
        action.add_argument("--wine", default=os.environ.get("WINE", "wine"))
        action.add_argument("--hive", choices=("HKLM", "HKCU"), default="HKLM")
        action.add_argument("--view", choices=("32", "64"), default="32")
    runtime.add_argument("--dll", required=True)
    runtime.add_argument("--arch", choices=("x64", "x86"), default="x64")
    runtime.add_argument("--version", default=DEFAULT_VERSION)
    loader.add_argument("--dll", required=True)
    loader.add_argument("--beside", required=True, help="the client's executable")
    args = parser.parse_args(argv)
    try:
        if args.action == "runtime":
            print(install_runtime(args.dll, args.prefix, args.wine, args.arch, args.version,
                                  args.hive, args.view))
        elif args.action == "loader":
            print(install_loader(args.dll, args.beside))
        else:
            remove(args.prefix, args.wine, args.hive, args.view)
    except InstallError as error:
        print(f"install_standin.py {args.action}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
