"""A publisher's own project (tests/fixtures/publisher) brands a Windows client from the product's
sources with the MinGW-w64 toolchain, from scratch (the build makes its own host tools), and signs
it with a throw-away certificate made here: the client is one signed GUI program that still reads
its links; the NSIS installer is signed, installs silently under Wine per machine and per user,
puts the client, its Start-menu entry and desktop shortcut and its entry in the system's list of
programs in place, the installed client starts, and the silent uninstaller removes all of it. A
missing certificate or a broken configuration fails the build, naming the file. Given a WebView2
bootstrapper (a stand-in of ours), the installer runs it only where no runtime is registered; a
missing bootstrapper fails the configure, naming the file. The configuration's webEngine decides
what the installer holds and does about the runtime.

Arguments: the product's source folder. Environment: WINE (Wine's 64-bit loader). Builds in a
scratch folder of its own (several minutes).
"""
import lzma
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

REPO = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))

from commands import run  # noqa: E402
import desktop  # noqa: E402
from desktop import click, find_window, find_windows, launch, wait_for, window_geometry  # noqa: E402

FIXTURE = os.path.join(REPO, "tests", "fixtures", "publisher")
TOOLCHAIN = os.path.join(REPO, "cmake", "toolchains", "mingw-w64-x86_64.cmake")
WINE = os.environ.get("WINE", "/usr/lib/wine/wine64")
JOBS = str(os.cpu_count() or 2)
SITE = desktop.DEMO_SITE
LOGIN_PAGE = f"{SITE}/client/login.shtml"
LINKS = f"{LOGIN_PAGE}|{SITE}/service.htm"
TITLE = "Starfall Online"
INSTALLER = "starfall-2.3.1-win64.exe"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\starfall"
# Where the WebView2 runtime registers its version ("pv"), as the registry's own paths: per machine
# it is the 32-bit view (WOW6432Node), never the 64-bit one.
WEBVIEW2_CLIENT = r"Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
PER_MACHINE = rf"HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node\{WEBVIEW2_CLIENT}"
PER_MACHINE_64_BIT_VIEW = rf"HKEY_LOCAL_MACHINE\SOFTWARE\{WEBVIEW2_CLIENT}"
PER_USER = rf"HKEY_CURRENT_USER\SOFTWARE\{WEBVIEW2_CLIENT}"
RUNTIME_VERSION = "120.0.2210.91"  # what the stand-in registers, as the real bootstrapper would
STANDIN = os.path.join(REPO, "tests", "shipping", "WebView2BootstrapperStandIn.cpp")
# What the installer tells a player without the runtime, as the client's engine has it.
RECOMMENDED = "This game recommends the Microsoft Edge WebView2 Runtime for the full game experience."
BUILT_IN = "The game still starts with its built-in engine."
NEEDED = "This game needs the Microsoft Edge WebView2 Runtime to start."
NEEDED_CHINESE = "本游戏需要 Microsoft Edge WebView2 运行时才能启动。"
WILL_NOT_START = "The game will not start until the WebView2 Runtime is installed."
DOWNLOAD_PAGE = "Open Microsoft's download page now?"
# What Windows itself ships: the client needs no DLL beside it.
SYSTEM_DLLS = {"advapi32", "comctl32", "comdlg32", "gdi32", "kernel32", "msimg32", "msvcrt",
               "ole32", "oleaut32", "shell32", "shlwapi", "urlmon", "user32", "uxtheme", "version",
               "windowscodecs", "ws2_32"}
CLOSE = (845, 149)  # the login window's close mark


def installer_script_and_data(installer):
    """An NSIS installer's script (its instructions and strings, UTF-16 in a Unicode installer)
    and the data it carries, uncompressed. After the stub comes the first header, at a 512-byte
    boundary: flags, 0xDEADBEEF, "NullsoftInst", the script's length, the length of everything
    from the first header to the CRC that ends it; then one LZMA stream (SetCompressor /SOLID
    lzma) of the script and the files, each after its 4-byte length."""
    with open(installer, "rb") as f:
        image = f.read()
    first_header, length_field, crc_size = struct.Struct("<II12sII"), struct.Struct("<I"), 4
    start = image.find(b"\xef\xbe\xad\xdeNullsoftInst") - 4
    if start < 0 or start % 512:
        raise AssertionError(f"{installer}: no NSIS first header")
    _, _, _, script_length, length = first_header.unpack_from(image, start)
    stream = image[start + first_header.size:start + length - crc_size]
    # LZMA's 5 bytes of properties: lc, lp and pb in one byte, then the dictionary's size.
    properties, dictionary = stream[0], length_field.unpack_from(stream, 1)[0]
    filters = [{"id": lzma.FILTER_LZMA1, "dict_size": dictionary, "lc": properties % 9,
                "lp": properties // 9 % 5, "pb": properties // 45}]
    unpacked = lzma.LZMADecompressor(lzma.FORMAT_RAW, filters=filters).decompress(stream[5:])
    script = length_field.size
    if len(unpacked) < script or length_field.unpack_from(unpacked)[0] != script_length:
        raise AssertionError(f"{installer}: the stream does not start with the script")
    return unpacked[script:script + script_length], unpacked[script + script_length:]


class WindowsPublisherProject(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for program in ("x86_64-w64-mingw32-g++-posix", "makensis", "osslsigncode", "openssl",
                        WINE):
            if not shutil.which(program):
                raise AssertionError(f"{program} is missing: run scripts/install-deps.sh")
        cls.scratch = tempfile.mkdtemp(prefix="microclient-publisher-windows-")
        cls.addClassCleanup(shutil.rmtree, cls.scratch, True)
        cls.build = os.path.join(cls.scratch, "build")
        cls.make_certificate()
        cls.rebuild()
        cls.client = os.path.join(cls.build, "starfall.exe")
        cls.pack = os.path.join(cls.build, "host-tools", "tools", "microclient-pack")
        cls.prepare_wine()

    @classmethod
    def make_certificate(cls):
        """A throw-away code-signing certificate with a password, as a publisher's PKCS#12 file."""
        cls.certificate = os.path.join(cls.scratch, "publisher.pem")
        key = os.path.join(cls.scratch, "publisher.key")
        cls.password = os.path.join(cls.scratch, "password.txt")
        with open(cls.password, "w", encoding="ascii") as f:
            f.write("a throw-away secret\n")
        run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
            "-subj", "/CN=Starfall Games (test)", "-addext", "extendedKeyUsage=codeSigning",
            "-keyout", key, "-out", cls.certificate)
        cls.pkcs12 = os.path.join(cls.scratch, "publisher.p12")
        run("openssl", "pkcs12", "-export", "-inkey", key, "-in", cls.certificate,
            "-out", cls.pkcs12, "-passout", f"file:{cls.password}")

    @classmethod
    def configure(cls, **settings):
        """Configures the fixture for 64-bit Windows, signing; settings override cache entries."""
        values = {"STARFALL_CONFIG": "branding/config.xml",
                  "STARFALL_WEBVIEW2_BOOTSTRAPPER": "",
                  "STARFALL_SKIN": os.path.join(REPO, "skin"),
                  "STARFALL_SITE": SITE,
                  "STARFALL_LINKS": LINKS,
                  "MICROCLIENT_SIGN": "ON",
                  "MICROCLIENT_SIGN_CERTIFICATE": cls.pkcs12,
                  "MICROCLIENT_SIGN_PASSWORD_FILE": cls.password, **settings}
        return run("cmake", "-S", FIXTURE, "-B", cls.build, "-G", "Ninja",
                   f"-DCMAKE_TOOLCHAIN_FILE={TOOLCHAIN}", "-DCMAKE_BUILD_TYPE=MinSizeRel",
                   f"-DMICROCLIENT_SOURCE={REPO}",
                   *[f"-D{name}={value}" for name, value in values.items()], check=False)

    @classmethod
    def rebuild(cls):
        """The fixture as the other tests expect it, whatever a test changed."""
        configured = cls.configure()
        if configured.returncode != 0:
            raise AssertionError(f"configuring the publisher's project failed:\n{configured.stderr}")
        run("cmake", "--build", cls.build, "-j", JOBS)

    @classmethod
    def prepare_wine(cls):
        """A Wine prefix of the test's own; the user's folders (Desktop) live in its scratch home,
        and Wine makes no menu entries on this machine for the shortcuts."""
        cls.home = os.path.join(cls.scratch, "home")
        os.makedirs(os.path.join(cls.home, "Desktop"))
        cls.wine_env = dict(os.environ, HOME=cls.home, WINEPREFIX=os.path.join(cls.scratch, "wine"),
                            WINELOADER=WINE, WINEDEBUG="-all",
                            WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d",
                            XDG_CONFIG_HOME=os.path.join(cls.home, ".config"),
                            XDG_DATA_HOME=os.path.join(cls.home, ".local", "share"))
        cls.wine("wineboot", "--init")
        cls.addClassCleanup(subprocess.run, ["wineserver", "-k"], env=cls.wine_env, check=False)

    @classmethod
    def wine(cls, *args, check=True, env=None):
        result = subprocess.run([WINE, *args], env=dict(cls.wine_env, **(env or {})),
                                capture_output=True, text=True, errors="replace", timeout=300)
        if check and result.returncode != 0:
            raise AssertionError(f"wine {shlex.join(args)} failed ({result.returncode}):\n"
                                 f"{result.stdout[-2000:]}\n{result.stderr[-2000:]}")
        return result

    def unix_path(self, windows_path):
        path = self.wine("winepath", "-u", windows_path).stdout.strip()
        self.assertTrue(path, f"Wine names no place for {windows_path}")
        return path

    def registry(self, hive):
        """The values of the client's key in the system's list of programs, or None."""
        result = self.wine("reg", "query", rf"{hive}\{UNINSTALL_KEY}", check=False)
        if result.returncode != 0:
            return None
        return dict(re.findall(r"(?m)^\s+(\w+)\s+REG_\w+\s+(.*?)\s*$", result.stdout))

    def uninstall_quietly(self, values, folder):
        """Runs what the system's list of programs runs to uninstall quietly (values: the client's
        key there). The uninstaller copies itself away and returns at once; it is done when the
        folder (a Unix path) is gone."""
        program, arguments = re.fullmatch(r'"([^"]+)" (.*)', values["QuietUninstallString"]).groups()
        self.wine(program, *arguments.split())
        wait_for(lambda: not os.path.exists(folder), 60, interval=0.5,
                 what=f"the uninstaller to remove {folder}")

    def verify_signature(self, path):
        verified = run("osslsigncode", "verify", "-CAfile", self.certificate, "-in", path,
                       check=False)
        self.assertIn("Signature verification: ok", verified.stdout, verified.stdout + verified.stderr)

    def test_the_client_is_one_signed_program_that_reads_its_links(self):
        headers = run("x86_64-w64-mingw32-objdump", "-p", self.client).stdout
        self.assertRegex(headers, r"Subsystem\s+0*2\s+\(Windows GUI\)")
        dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)\.dll", headers, re.I)}
        self.assertEqual(dlls - SYSTEM_DLLS, set(), "only DLLs that Windows ships")
        with open(self.client, "rb") as f:
            image = f.read()
        for text in ("2.3.1.0", TITLE, "starfall.exe"):
            self.assertIn(text.encode("utf-16-le"), image, f"version block: {text}")
        self.verify_signature(self.client)
        shown = run(self.pack, "links", "show", self.client).stdout
        self.assertIn('"text": "' + LINKS + '"', shown, "the links read through the signature")
        # Changing the links would break the signature: refused, the file as it was.
        refused = run(self.pack, "links", "set", self.client, "https://other.example/|x",
                      check=False)
        self.assertEqual(refused.returncode, 1)
        self.assertIn("is signed", refused.stderr)
        self.assertIn("sign it again", refused.stderr)
        with open(self.client, "rb") as f:
            self.assertEqual(f.read(), image)

    def test_the_installer_installs_runs_and_uninstalls_per_machine_and_per_user(self):
        run("cpack", "-G", "NSIS", cwd=self.build)
        installers = sorted(name for name in os.listdir(self.build) if name.endswith("-win64.exe"))
        self.assertEqual(installers, [INSTALLER])
        installer = os.path.join(self.build, INSTALLER)
        # file(1) words it differently from one release to the next.
        self.assertRegex(run("file", installer).stdout, r"PE32\+ executable.*\(GUI\).*x86-64")
        self.verify_signature(installer)
        cases = [
            ("AllUsers", "HKLM", r"C:\Program Files\Starfall Online",
             r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs", r"C:\users\Public\Desktop"),
            ("CurrentUser", "HKCU", r"%LOCALAPPDATA%\Programs\Starfall Online",
             r"%APPDATA%\Microsoft\Windows\Start Menu\Programs", r"%USERPROFILE%\Desktop"),
        ]
        for mode, hive, folder, menu, desk in cases:
            with self.subTest(mode):
                self.install_run_uninstall(installer, mode, hive, folder, menu, desk)

    def expand(self, windows_path):
        """The path with its %VARIABLES% as Wine's Windows sets them."""
        return re.sub(r"%(\w+)%", lambda variable: self.wine(
            "cmd", "/c", "echo", variable.group(0)).stdout.strip(), windows_path)

    def install_run_uninstall(self, installer, mode, hive, folder, menu, desk):
        folder, menu, desk = (self.expand(path) for path in (folder, menu, desk))
        placed = {
            "client": rf"{folder}\starfall.exe",
            "uninstaller": rf"{folder}\uninstall.exe",
            "Start-menu entry": rf"{menu}\{TITLE}.lnk",
            "desktop shortcut": rf"{desk}\{TITLE}.lnk",
        }
        self.wine(installer, "/S", f"/{mode}")
        # Wine names no place for a folder that does not exist yet.
        placed = {what: self.unix_path(path) for what, path in placed.items()}
        for what, path in placed.items():
            self.assertTrue(os.path.isfile(path), f"{what} at {path}")
        with open(placed["client"], "rb") as installed, open(self.client, "rb") as built:
            self.assertEqual(installed.read(), built.read(), "installed as built: signed, links")
        self.verify_signature(placed["uninstaller"])
        values = self.registry(hive)
        self.assertIsNotNone(values, f"{hive}\\{UNINSTALL_KEY}")
        self.assertEqual(values["DisplayName"], TITLE)
        self.assertEqual(values["DisplayVersion"], "2.3.1")
        self.assertEqual(values["InstallLocation"], folder)
        self.assertEqual(values["DisplayIcon"], f'"{folder}\\starfall.exe",0')
        self.assertEqual(values["QuietUninstallString"], f'"{folder}\\uninstall.exe" /S /{mode}')
        other = "HKCU" if hive == "HKLM" else "HKLM"
        self.assertIsNone(self.registry(other), "registered in one place only")

        self.start_installed_client(rf"{folder}\starfall.exe")

        self.uninstall_quietly(values, os.path.dirname(placed["client"]))
        for what, path in placed.items():
            self.assertFalse(os.path.exists(path), f"{what} removed")
        self.assertIsNone(self.registry(hive), "the entry in the list of programs removed")

    def start_installed_client(self, exe):
        """Starts the installed client as its shortcut does; its login window shows and its close
        mark ends it. (Wine shows no page: the login page itself is not looked at here.)"""
        with desktop.VirtualDesktop():
            app = launch(WINE, exe, env={key: self.wine_env[key] for key in (
                "HOME", "WINEPREFIX", "WINELOADER", "WINEDEBUG", "WINEDLLOVERRIDES")})
            try:
                login = window_geometry(find_window("^wd$", timeout=60))
                self.assertEqual((login.width, login.height), (997, 595))
                time.sleep(1)
                click(*login.point(*CLOSE))
                self.assertEqual(app.wait(20), 0, app.stderr())
                self.assertEqual(find_windows("^wd$"), [])
            finally:
                app.stop()

    def standin_bootstrapper(self):
        bootstrapper = os.path.join(self.scratch, "MicrosoftEdgeWebview2Setup.exe")
        run("x86_64-w64-mingw32-g++-posix", "-std=c++20", "-O2", "-s", "-static", "-o",
            bootstrapper, STANDIN)
        return bootstrapper

    def installer_with_bootstrapper(self):
        """The fixture's installer built with the stand-in bootstrapper (only the package changes:
        nothing is built again)."""
        bootstrapper = self.standin_bootstrapper()
        configured = self.configure(STARFALL_WEBVIEW2_BOOTSTRAPPER=bootstrapper)
        self.assertEqual(configured.returncode, 0, configured.stderr)
        run("cpack", "-G", "NSIS", cwd=self.build)
        return os.path.join(self.build, INSTALLER)

    def register_webview2(self, registered):
        """Leaves exactly these registrations of the runtime (place: version), in one import."""
        lines = ["Windows Registry Editor Version 5.00", ""]
        for place in (PER_MACHINE, PER_MACHINE_64_BIT_VIEW, PER_USER):
            lines += [f"[-{place}]", ""]
        for place, version in registered.items():
            lines += [f"[{place}]", f'"pv"="{version}"', ""]
        path = os.path.join(self.scratch, "webview2.reg")
        with open(path, "w", encoding="ascii", newline="\r\n") as f:
            f.write("\n".join(lines))
        # Wine's Z: drive is the machine's root.
        self.wine("regedit", "/s", "Z:" + path.replace("/", "\\"))

    def registered_webview2(self, place):
        result = self.wine("reg", "query", place, "/v", "pv", check=False)
        found = re.search(r"(?m)^\s+pv\s+REG_SZ\s+(.*?)\s*$", result.stdout)
        return found.group(1) if result.returncode == 0 and found else None

    def forget_webview2(self):
        self.register_webview2({})

    def bootstrapper_runs(self, installer, **standin):
        """Installs silently per machine and returns the bootstrapper's runs, each its arguments.
        The installer succeeds whatever the bootstrapper does."""
        log = os.path.join(self.scratch, "bootstrapper-runs.txt")
        if os.path.exists(log):
            os.remove(log)
        self.wine(installer, "/S", "/AllUsers", env={"MICROCLIENT_STANDIN_LOG": log, **standin})
        if not os.path.exists(log):
            return []
        with open(log, encoding="ascii") as f:
            return f.read().splitlines()

    def test_the_installer_runs_the_webview2_bootstrapper_only_where_no_runtime_is_registered(self):
        self.addCleanup(self.rebuild)
        self.addCleanup(self.forget_webview2)
        installer = self.installer_with_bootstrapper()
        ran = ["/silent /install"]
        cases = [
            ("registered per machine", {PER_MACHINE: RUNTIME_VERSION}, []),
            ("registered per user", {PER_USER: RUNTIME_VERSION}, []),
            ("per user, 0.0.0.0 per machine",
             {PER_MACHINE: "0.0.0.0", PER_USER: RUNTIME_VERSION}, []),
            # The 64-bit installer reads the 32-bit view, where the runtime registers.
            ("only in the 64-bit view", {PER_MACHINE_64_BIT_VIEW: RUNTIME_VERSION}, ran),
            ("version 0.0.0.0", {PER_MACHINE: "0.0.0.0"}, ran),
            ("an empty version", {PER_USER: ""}, ran),
        ]
        for what, registered, runs in cases:
            with self.subTest(what):
                self.register_webview2(registered)
                self.assertEqual(self.bootstrapper_runs(installer), runs)

        with self.subTest("a bootstrapper that fails"):
            self.forget_webview2()
            client = self.unix_path(r"C:\Program Files\Starfall Online\starfall.exe")
            os.remove(client)
            self.assertEqual(self.bootstrapper_runs(
                installer, MICROCLIENT_STANDIN_EXIT_CODE="1603"), ran)
            self.assertTrue(os.path.isfile(client), "installed all the same")

        with self.subTest("nothing registered, then installed again"):
            self.forget_webview2()
            self.assertEqual(self.bootstrapper_runs(installer), ran)
            self.assertEqual(self.registered_webview2(PER_MACHINE), RUNTIME_VERSION)
            self.assertEqual(self.bootstrapper_runs(installer), [], "the runtime is there now")

        # The runtime is shared with other programs: the uninstaller leaves it.
        self.uninstall_quietly(self.registry("HKLM"),
                               self.unix_path(r"C:\Program Files\Starfall Online"))
        self.assertEqual(self.registered_webview2(PER_MACHINE), RUNTIME_VERSION)

    def test_the_installer_follows_the_clients_web_engine(self):
        """The configuration's webEngine, read by the build, decides what the installer says and
        does where no runtime is registered (the stand-in bootstrapper given each time): auto
        recommends the runtime and says the game starts without it, webview2 says the game needs
        it and will not start without it; both carry and run the bootstrapper, and install whole
        when it fails. webbrowser has no word of WebView2, carries no bootstrapper, runs nothing,
        and its build says the bootstrapper is unused."""
        self.addCleanup(self.rebuild)
        self.addCleanup(self.forget_webview2)
        bootstrapper = self.standin_bootstrapper()
        with open(bootstrapper, "rb") as f:
            standin = f.read()
        unused = f"WEBVIEW2_BOOTSTRAPPER {bootstrapper} is unused"
        ran = ["/silent /install"]
        cases = [
            # webEngine (None: none given) | WEB_ENGINE | the script's texts | texts it lacks | runs
            (None, "auto", [RECOMMENDED, BUILT_IN], [NEEDED, WILL_NOT_START], ran),
            ("WebView2", "webview2", [NEEDED, NEEDED_CHINESE, WILL_NOT_START, DOWNLOAD_PAGE],
             [RECOMMENDED, BUILT_IN], ran),
            ("webbrowser", "webbrowser", [], ["WebView2"], []),
        ]
        for value, engine, texts, absent, runs in cases:
            with self.subTest(engine):
                config = os.path.join(FIXTURE, "branding", "config.xml")
                if value is not None:
                    with open(config, encoding="utf-8-sig") as f:
                        document = f.read()
                    config = os.path.join(self.scratch, f"config-{engine}.xml")
                    with open(config, "w", encoding="utf-8") as f:
                        f.write(document.replace(
                            "</microClient>", f'<webEngine value="{value}"/>\n</microClient>'))
                configured = self.configure(STARFALL_CONFIG=config,
                                            STARFALL_WEBVIEW2_BOOTSTRAPPER=bootstrapper)
                self.assertEqual(configured.returncode, 0, configured.stderr)
                built = run("cmake", "--build", self.build, "-j", JOBS)
                said = " ".join((built.stdout + built.stderr).split())  # CMake wraps lines
                if engine == "webbrowser":
                    self.assertIn(unused, said)
                else:
                    self.assertNotIn(unused, said)
                with open(os.path.join(self.build, "starfall-generated", "WebEngine.nsh"),
                          encoding="utf-8") as f:
                    self.assertIn(f'\n!define WEB_ENGINE "{engine}"\n', f.read())

                run("cpack", "-G", "NSIS", cwd=self.build)
                installer = os.path.join(self.build, INSTALLER)
                script, data = installer_script_and_data(installer)
                for text in texts:
                    self.assertIn(text.encode("utf-16-le"), script, text)
                for text in absent:
                    self.assertNotIn(text.encode("utf-16-le"), script, text)
                self.assertEqual(standin in data, runs == ran, "the bootstrapper carried")

                self.forget_webview2()
                self.assertEqual(self.bootstrapper_runs(installer), runs)
                client = self.unix_path(r"C:\Program Files\Starfall Online\starfall.exe")
                os.remove(client)
                self.forget_webview2()
                self.assertEqual(self.bootstrapper_runs(
                    installer, MICROCLIENT_STANDIN_EXIT_CODE="1603"), runs)
                self.assertTrue(os.path.isfile(client), "installed whatever the bootstrapper did")

        # The other tests find nothing installed.
        self.uninstall_quietly(self.registry("HKLM"),
                               self.unix_path(r"C:\Program Files\Starfall Online"))

    def test_a_missing_webview2_bootstrapper_fails_the_configure_naming_it(self):
        self.addCleanup(self.rebuild)
        missing = os.path.join(self.scratch, "no-such-MicrosoftEdgeWebview2Setup.exe")
        cases = [
            (missing, f"the WebView2 bootstrapper {missing} does not exist"),
            (self.scratch, f"the WebView2 bootstrapper {self.scratch} is a folder"),
        ]
        for bootstrapper, complaint in cases:
            with self.subTest(complaint):
                configured = self.configure(STARFALL_WEBVIEW2_BOOTSTRAPPER=bootstrapper)
                self.assertNotEqual(configured.returncode, 0, "the configure fails")
                self.assertIn(complaint, " ".join(configured.stderr.split()))  # CMake wraps lines

    def test_mistakes_fail_the_build_naming_the_file(self):
        self.addCleanup(self.rebuild)
        missing = os.path.join(self.scratch, "no-such-certificate.p12")
        wrong_password = os.path.join(self.scratch, "wrong-password.txt")
        with open(wrong_password, "w", encoding="ascii") as f:
            f.write("not the secret\n")
        cases = [
            ({"MICROCLIENT_SIGN_CERTIFICATE": missing},
             f"the certificate {missing} does not exist"),
            ({"MICROCLIENT_SIGN_CERTIFICATE": ""}, "no certificate: set MICROCLIENT_SIGN_CERTIFICATE"),
            ({"MICROCLIENT_SIGN_PASSWORD_FILE": wrong_password}, "starfall.exe with " + self.pkcs12),
            ({"STARFALL_CONFIG": os.path.join(FIXTURE, "broken", "unparsable.xml")},
             "unparsable.xml:4: end tag"),
        ]
        for settings, complaint in cases:
            with self.subTest(complaint):
                self.assertEqual(self.configure(**settings).returncode, 0)
                built = run("cmake", "--build", self.build, "--target", "starfall", check=False)
                self.assertNotEqual(built.returncode, 0, "the build fails")
                output = " ".join((built.stdout + built.stderr).split())  # CMake wraps lines
                self.assertIn(complaint, output)
                self.assertNotIn("a throw-away secret", output, "the password is never shown")


if __name__ == "__main__":
    desktop.main()
