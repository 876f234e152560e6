"""Wine for the Windows client's tests: a prefix set up once, and programs run in it."""
import os
import subprocess

# Tools run in the prefix (wineboot, reg) are done well within this.
TOOL_TIMEOUT = 300


class WinePrefix:
    """A Wine prefix and the loader that runs programs in it."""

    def __init__(self, path, loader):
        self.path = path
        self.loader = loader

    def environment(self):
        return {"WINEPREFIX": self.path, "WINELOADER": self.loader, "WINEDEBUG": "-all",
                # No installers of Wine's .NET and HTML engines: the client needs neither.
                "WINEDLLOVERRIDES": "mscoree=;mshtml="}

    def run(self, *args, check=True):
        env = dict(os.environ, **self.environment())
        return subprocess.run([self.loader, *args], env=env, check=check, capture_output=True,
                              text=True, timeout=TOOL_TIMEOUT)

    def prepare(self, marker, settings=()):
        """Made once per marker: a font that has Chinese glyphs linked behind the system's dialog
        fonts (the message boxes' texts are Chinese), then each (reg add arguments) of settings.
        A prefix of an older test, without this marker, is set up again."""
        ready = os.path.join(self.path, marker)
        if os.path.exists(ready):
            return
        self.run("wineboot", "--init")
        for font in ("Tahoma", "Microsoft Sans Serif"):
            self.run("reg", "add",
                     r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink",
                     "/v", font, "/t", "REG_MULTI_SZ", "/d", "wqy-zenhei.ttc,WenQuanYi Zen Hei",
                     "/f")
        for setting in settings:
            self.run("reg", "add", *setting, "/f")
        subprocess.run(["wineserver", "-w"], env=dict(os.environ, **self.environment()),
                       timeout=TOOL_TIMEOUT)
        with open(ready, "w"):
            pass
