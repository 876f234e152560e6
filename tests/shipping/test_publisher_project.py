"""A publisher's own project (tests/fixtures/publisher) brands a client from the product's sources:
it builds without the product's tests and demo, installs stripped with its links, makes a Debian
package that installs (as root), runs from its menu entry's command on a virtual desktop and goes
again; broken configurations, skins and links fail its build, naming the file, and site addresses
whose host readers read apart fail it naming the address.

Arguments: the product's source folder. Builds in a scratch folder of its own (several minutes).
"""
import os
import re
import shlex
import shutil
import sys
import tempfile
import unittest

REPO = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))

from commands import run  # noqa: E402
import desktop  # noqa: E402
from desktop import click, find_window, launch, wait_for, window_geometry  # noqa: E402

FIXTURE = os.path.join(REPO, "tests", "fixtures", "publisher")
JOBS = str(os.cpu_count() or 2)
SITE = desktop.DEMO_SITE
LOGIN_PAGE = f"{SITE}/client/login.shtml"
LINKS = f"{LOGIN_PAGE}|{SITE}/service.htm"


class PublisherProject(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="microclient-publisher-")
        cls.addClassCleanup(shutil.rmtree, cls.scratch, True)
        cls.build = os.path.join(cls.scratch, "build")
        configured = cls.configure()
        if configured.returncode != 0:
            raise AssertionError(f"configuring the publisher's project failed:\n{configured.stderr}")
        run("cmake", "--build", cls.build, "-j", JOBS)

    @classmethod
    def configure(cls, **settings):
        """Configures the fixture; settings override its cache entries (all reset otherwise)."""
        values = {"STARFALL_CONFIG": "branding/config.xml",
                  "STARFALL_SKIN": os.path.join(REPO, "skin"),
                  "STARFALL_SITE": SITE,
                  "STARFALL_LINKS": LINKS, **settings}
        return run("cmake", "-S", FIXTURE, "-B", cls.build, "-G", "Ninja",
                   "-DCMAKE_BUILD_TYPE=Release", f"-DMICROCLIENT_SOURCE={REPO}",
                   *[f"-D{name}={value}" for name, value in values.items()], check=False)

    def test_the_product_brings_only_what_a_client_needs(self):
        targets = run("cmake", "--build", self.build, "--target", "help").stdout
        for wanted in ("microclient-pack", "microclient-skinpack"):
            self.assertRegex(targets, rf"(?m)^{re.escape(wanted)}:", wanted)
        for unwanted in ("unit-tests", "microclient-artwork", "bench-startup", "check-layering"):
            self.assertNotRegex(targets, rf"(?m)^{re.escape(unwanted)}:", unwanted)
        product = os.path.join(self.build, "microclient")
        self.assertFalse(os.path.exists(os.path.join(product, "tests")), "no tests configured")
        self.assertFalse(os.path.exists(os.path.join(product, "microclient")), "no demo client")
        version = run(os.path.join(self.build, "starfall"), "--version").stdout
        self.assertEqual(version, "starfall 2.3.1\n")
        self.assertIn("usage: starfall", run(os.path.join(self.build, "starfall"), "--help").stdout)

    def test_installed_stripped_with_its_links_and_its_desktop_files(self):
        prefix = os.path.join(self.scratch, "prefix")
        run("cmake", "--install", self.build, "--prefix", prefix, "--strip")
        exe = os.path.join(prefix, "bin", "starfall")
        self.assertNotIn(".symtab", run("readelf", "-S", exe).stdout, "stripped")
        shown = run(os.path.join(self.build, "microclient", "tools", "microclient-pack"),
                    "links", "show", exe).stdout
        self.assertIn(f'"{LOGIN_PAGE}"', shown, "the links survive")
        entry = os.path.join(prefix, "share", "applications", "starfall.desktop")
        run("desktop-file-validate", entry)
        with open(entry, encoding="utf-8") as f:
            text = f.read()
        for line in ("Name=Starfall Online", "Exec=starfall", "Icon=starfall",
                     "StartupWMClass=starfall", "Categories=Game;",
                     "Comment=Starfall Online, the browser game, in a window of its own"):
            self.assertIn(line + "\n", text)
        metainfo = os.path.join(prefix, "share", "metainfo", "starfall.metainfo.xml")
        checked = run("appstreamcli", "validate", "--no-net", "--no-color", metainfo, check=False)
        self.assertNotRegex(checked.stdout, r"(?m)^E:", checked.stdout)
        self.assertTrue(os.path.isfile(os.path.join(
            prefix, "share", "icons", "hicolor", "48x48", "apps", "starfall.png")))
        profile = os.path.join(prefix, "etc", "apparmor.d", "starfall")
        with open(profile, encoding="utf-8") as f:
            rules = f.read()
        self.assertIn(f"profile starfall {exe} flags=(unconfined)", rules)
        self.assertIn("userns,", rules)
        self.check_profile(profile)

    def check_profile(self, profile):
        """apparmor_parser reads the profile where it can: AppArmor 4 knows user namespaces; older
        ones (Debian 12 has 3.0) read it without that rule, against their own ABI."""
        parser = shutil.which("apparmor_parser")
        if not parser:
            self.skipTest("no apparmor_parser here")
        with open(profile, encoding="utf-8") as f:
            rules = f.read()
        if not os.path.exists("/etc/apparmor.d/abi/4.0"):
            rules = rules.replace("abi <abi/4.0>,", "abi <abi/3.0>,").replace("  userns,\n", "")
        older = os.path.join(self.scratch, "profile-for-this-parser")
        with open(older, "w", encoding="utf-8") as f:
            f.write(rules)
        run(parser, "--skip-kernel-load", "--skip-cache", "--quiet", older)

    def test_a_debian_package_that_installs_runs_and_goes(self):
        run("cpack", "-G", "DEB", cwd=self.build)
        packages = [name for name in os.listdir(self.build) if name.endswith(".deb")]
        self.assertEqual(packages, ["starfall_2.3.1_amd64.deb"])
        package = os.path.join(self.build, packages[0])
        fields = run("dpkg-deb", "-f", package, "Package", "Depends", "Maintainer",
                     "Description", "Section").stdout
        self.assertIn("Package: starfall", fields)
        self.assertIn("Maintainer: Starfall Games <packages@starfall.example>", fields)
        self.assertIn("Starfall Online, the browser game", fields)
        depends = re.search(r"(?m)^Depends: (.*)$", fields).group(1)
        for needed in ("libqt6webenginecore6 ", "libqt6webenginecore6-bin", "libqt6webengine6-data",
                       "xdg-utils", "libqt6widgets6"):
            self.assertIn(needed, depends + " ")
        contents = run("dpkg-deb", "-c", package).stdout
        for path in ("./usr/bin/starfall", "./usr/share/applications/starfall.desktop",
                     "./usr/share/icons/hicolor/48x48/apps/starfall.png",
                     "./usr/share/metainfo/starfall.metainfo.xml", "./etc/apparmor.d/starfall"):
            self.assertIn(path, contents)
        if os.geteuid() != 0:
            self.skipTest("installing the package needs root")
        self.addCleanup(run, "apt-get", "purge", "-y", "-qq", "starfall", check=False)
        run("apt-get", "install", "-y", "-qq", "--no-install-recommends", package,
            env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        self.assertEqual(run("/usr/bin/starfall", "--version").stdout, "starfall 2.3.1\n")
        with open("/usr/share/applications/starfall.desktop", encoding="utf-8") as f:
            command = re.search(r"(?m)^Exec=(.*)$", f.read()).group(1)
        with desktop.VirtualDesktop(), desktop.DemoSite(desktop.DEMO_SITE_PORT) as site:
            app = launch(*shlex.split(command))
            self.addCleanup(app.stop)
            login = find_window("^wd$", timeout=30)
            wm_class = run("xprop", "-id", str(login), "WM_CLASS").stdout
            self.assertIn('"starfall", "starfall"', wm_class)
            wait_for(lambda: any(r.path.startswith("/client/login.shtml") for r in site.requests()),
                     30, what="the login page of the installed client")
            box = window_geometry(login)
            click(*box.point(845, 149))  # the close hot spot
            self.assertEqual(app.wait(20), 0, app.stderr())
        run("apt-get", "purge", "-y", "-qq", "starfall")
        for path in ("/usr/bin/starfall", "/usr/share/applications/starfall.desktop",
                     "/etc/apparmor.d/starfall"):
            self.assertFalse(os.path.exists(path), f"{path} is gone")

    def test_mistakes_fail_the_build_naming_the_file(self):
        self.addCleanup(self.configure)
        broken = os.path.join(FIXTURE, "broken")
        skin = os.path.join(self.scratch, "skin-without-a-layout")
        shutil.copytree(os.path.join(REPO, "skin"), skin)
        os.remove(os.path.join(skin, "loginWebWnd.xml"))
        cases = [
            ({"STARFALL_CONFIG": os.path.join(broken, "unparsable.xml")},
             "unparsable.xml:4: end tag"),
            ({"STARFALL_CONFIG": os.path.join(broken, "no-client-name.xml")},
             "no-client-name.xml: no clientName element"),
            ({"STARFALL_SKIN": skin}, "loginWebWnd.xml: missing"),
        ]
        for settings, complaint in cases:
            with self.subTest(complaint):
                self.assertEqual(self.configure(**settings).returncode, 0)
                built = run("cmake", "--build", self.build, "--target", "starfall", check=False)
                self.assertNotEqual(built.returncode, 0, "the build fails")
                self.assertIn(complaint, built.stdout + built.stderr)
        # A site address whose host readers read apart: the build names the address and the host.
        port = desktop.DEMO_SITE_PORT
        for site, complaint in (
                (f"http://0x7f.1:{port}",
                 f'(SITE_HOME) "http://0x7f.1:{port}/" is refused: its host "0x7f.1" is read as '
                 '"127.0.0.1"'),
                (f"http://127.0.0.+1:{port}",
                 f'(SITE_PAY) "http://127.0.0.+1:{port}/pay.htm" is refused: its host '
                 '"127.0.0.+1" is a name')):
            with self.subTest(site):
                self.assertEqual(self.configure(STARFALL_SITE=site).returncode, 0)
                built = run("cmake", "--build", self.build, "--target", "starfall", check=False)
                self.assertNotEqual(built.returncode, 0, "the build fails")
                self.assertIn(complaint, built.stdout + built.stderr)
        for links, complaint in ((LOGIN_PAGE, "gives no login entry"),
                                 ("||", "gives no login entry"),
                                 ("login.shtml|service.htm", "is not an http or https address")):
            with self.subTest(links):
                configured = self.configure(STARFALL_LINKS=links)
                self.assertNotEqual(configured.returncode, 0, "configuring fails")
                self.assertIn(complaint, " ".join(configured.stderr.split()))  # CMake wraps lines
                self.assertIn("CMakeLists.txt", configured.stderr, "the call is named")


if __name__ == "__main__":
    desktop.main()
