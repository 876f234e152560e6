#!/usr/bin/env python3
"""The launcher's reading of addresses against a WHATWG URL parser's (Node's URL class, the rules the
engines follow), over a generated table of hostile addresses: every address is read by both, and
they must agree on whether it is an address, its scheme, its host and its port. The one difference
allowed: a host the portable reading refuses because it holds a code point that reading does not
map (it refuses such names rather than guess; see kit/address/DomainToAscii.h).

Usage: test_address_reading.py <read-addresses program> [node]
"""
import itertools
import random
import subprocess
import sys
import urllib.parse

SCHEMES = ["http", "HTTP", "https", "hTtPs", "ws", "wss", "ftp", "file", "mailto", "data",
           "javascript", "about", "x-foo", "mcx-test", "a+b.c-d", "1http", "ht tp", ""]
SEPARATORS = ["//", "/", "", "\\\\", "/\\", "///", "\\/", " //", "/\t/", "/\n/", "////"]
USERINFO = ["", "user@", "user:pw@", "pub.example@", "@", "a@b@", "pub.example\\@", ":@",
            "u%40x@"]
HOSTS = [
    # names, case, dots
    "pub.example", "PUB.Example", "pub.example.", "pub.example..", ".pub.example", "a..b",
    "localhost", "LOCALHOST", "localhost.", "", " ", ".", "..", "a.b.c.d.e", "-pub-.example",
    # IPv4 in every spelling, and names that only look like one
    "127.0.0.1", "127.0.0.+1", "127.+1", "0x7f.+1", "127.0.0.+0x1", "0x7f.0.0.1", "0x7F000001",
    "2130706433", "017700000001", "127.1", "127.0.1", "0177.0.0.1", "127.0.0.1.", "127.0.0.1..",
    "256.0.0.1", "1.2.3.256", "1.2.3.4.5", "0x", "1.0x", "09.1", "08", "0x1g", "4294967295",
    "4294967296", "1.16777215", "1.16777216", "1.2.65535", "1.2.65536", "0.0.0.0", "0", "1",
    "1.", "0x.0x.0", "1.2.3.", "..1", "1..2", "%31%32%37.0.0.1", "127%2E0%2E0%2E1",
    "\uff11\uff12\uff17.\uff10.\uff10.\uff11", "0x\uff17f.1", "1.2.3.4a", "a.1", "1.a", "a.0x1",
    "0X7F.1", "00000000000000000000000000127.1", "0x00000000000000000007f.1", "99999999999999999999",
    # IPv6
    "[::1]", "[::]", "[1:2:3:4:5:6:7:8]", "[1:2:3:4:5:6:7:8:9]", "[::ffff:127.0.0.1]",
    "[::127.0.0.1]", "[0:0:0:0:0:0:0:1]", "[1::2::3]", "[1:0:0:2:0:0:0:3]", "[::1", "::1",
    "[g::1]", "[::1.2.3]", "[::01.2.3.4]", "[1:2:3:4:5:6:1.2.3.4]", "[1:2:3:4:5:6:7:1.2.3.4]",
    "[FFFF::ABCD]", "[0001:0:0:0:0:0:0:0]", "[::1]x", "x[::1]", "[:1]", "[1:]", "[1:2:3:4:5:6:7::]",
    "[::1%25eth0]", "[]",
    # internationalised names, their ASCII forms and broken ones
    "b\u00fccher.com", "B\u00dcCHER.com", "xn--bcher-kva.com", "XN--BCHER-KVA.COM", "xn--",
    "xn--a", "xn--abc-", "xn--zz", "xn--mnchen-3ya.example", "m\u00fcnchen.example",
    "M\u00dcNCHEN.example", "xn--abc", "xn--ab-", "xn--xn--bcher-kva-", "xn--bcher-kva.xn--",
    "\u6e38\u620f.\u4e2d\u56fd", "\u6e38\u620f.example", "\uac8c\uc784.example",
    "\u0438\u0433\u0440\u0430.\u0440\u0444", "\u0418\u0413\u0420\u0410.\u0420\u0424",
    "\u03c0\u03b1\u03b9\u03c7\u03bd\u03af\u03b4\u03b9.gr", "\u03a0\u0391\u0399\u03a7\u039d\u038a\u0394\u0399.gr",
    "fa\u00df.de", "FASS.de", "stra\u00dfe.de", "\u0131.example", "\u0130.example",
    "\u01c6.example", "\ufb03.example", "\u2460.example", "\u2167.example", "a\u0301.example",
    "\u00e1.example", "\u0301a.example", "\u0627.example", "abc\u200d.example", "xn--ls8h.la",
    "\U0001f4a9.la", "a\u00adb.example", "a\u200bb.example", "a\ufeffb.example",
    "%E6%B8%B8%E6%88%8F.example", "%C3%BC.example", "%c3%bc.example", "%FF.example", "%C3.example",
    "\u0101\u0100.example", "\u0178.example", "\u017f.example", "\u013f.example",
    # full-width forms and the other full stops
    "\uff50\uff55\uff42.example", "pub\u3002example", "pub\uff0eexample", "pub\uff61example",
    "PUB\u3002EXAMPLE", "\uff30\uff35\uff22.example",
    # what ends a host early or is refused in one
    "evil.example\uff0f.pub.example", "evil.example%2F.pub.example", "evil.example%2f.pub.example",
    "evil%2Eexample", "evil.example .pub.example", "evil.example%20.pub.example",
    "evil.example\0.pub.example", "evil.example%00.pub.example", "pub%41.example", "%70ub.example",
    "pub.ex%61mple", "pub.example%", "pub.example%zz", "pub.example%25", "pub.example%2",
    "evil.example\\.pub.example", "evil.example#.pub.example", "evil.example?.pub.example",
    "evil.example\uff03.pub.example", "evil.example\uff1f.pub.example", "evil.example\uff3c.pub.example",
    "evil.example\uff20pub.example", "evil.example\uff1a80",
] + ["a" + c + "b" for c in "<>^|{}\"`_!$+,;='()*~%&\x7f\x01\x1f[]"]
PORTS = ["", ":", ":80", ":443", ":0080", ":65535", ":65536", ":99999999999", ":8a", ":-1",
         ": 80", ":47810", ":21", "::80", ":\uff18\uff10"]
PATHS = ["", "/", "/x?client=1", "?q", "#f", "\\x", "/@evil.example/", "?@evil", "#@pub.example",
         " /x", "\\@evil.example/", "/a b", "?client=1 http://evil.example .pub.example/"]
MUTATIONS = list("/\\@:.?#[]%% \t\n\x00\u3002\uff0f\uff0e\uff20\u00fc\u00df\u0130AZ09xn-+") + [
    "%2F", "%2E", "%00", "%40", "xn--", "0x", "::", "http://", "//"]


def portable_differs_harmlessly(text, ours, theirs):
    """Ours refuses, theirs accepts, and the host is an internationalised name: written with code
    points above ASCII (also percent-encoded), or with an "xn--" label."""
    if ours != "fail" or theirs == "fail":
        return False
    decoded = urllib.parse.unquote(text, errors="replace")
    host = theirs.split("\t")[2]
    return any(ord(c) > 0x7F for c in decoded) or any(
        label.startswith("xn--") for label in host.split("."))


def generated():
    rng = random.Random(34)
    table = []
    core_schemes = ["http", "HTTPS", "ws", "file", "x-foo", "mailto"]
    for scheme, host in itertools.product(core_schemes, HOSTS):
        table.append(f"{scheme}://{host}/")
    for parts in itertools.product(["http", "x-foo"], SEPARATORS, USERINFO, ["pub.example", "127.0.0.+1", "[::1]", "b\u00fccher.com", ""], PORTS, PATHS):
        table.append(f"{parts[0]}:{parts[1]}{parts[2]}{parts[3]}{parts[4]}{parts[5]}")
    # the keyword hand-over's wrapped addresses and their cuts
    for host in HOSTS:
        wrapped = f"x-foo:client=1 http://{host}/game"
        table.append(wrapped)
        table.append(wrapped[wrapped.find("http://"):])
    for _ in range(60000):
        text = (rng.choice(SCHEMES) + ":" + rng.choice(SEPARATORS) + rng.choice(USERINFO) +
                rng.choice(HOSTS) + rng.choice(PORTS) + rng.choice(PATHS))
        for _ in range(rng.randrange(4)):
            at = rng.randrange(len(text) + 1)
            what = rng.randrange(3)
            if what == 0:
                text = text[:at] + rng.choice(MUTATIONS) + text[at:]
            elif what == 1:
                text = text[:at] + text[at + 1:]
            else:
                text = text[:at] + rng.choice(MUTATIONS) + text[at + 1:]
        table.append(text)
    # every code point of the planes' first blocks, alone and as a capital, inside a name
    for c in itertools.chain(range(0x80, 0x2000), range(0x2000, 0x3100), range(0xFF00, 0xFFF0),
                             range(0x4E00, 0xA000, 7), range(0xAC00, 0xD7B0, 5)):
        table.append(f"http://a{chr(c)}b.example/")
        table.append(f"https://xn--{chr(c)}.example/")
    return table


def run(command, table):
    payload = "".join(t.encode("utf-8").hex() + "\n" for t in table)
    result = subprocess.run(command, input=payload, capture_output=True, text=True, check=True)
    lines = result.stdout.splitlines()
    if len(lines) != len(table):
        sys.exit(f"{command[0]} answered {len(lines)} lines for {len(table)} addresses")
    return lines


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    node = sys.argv[2] if len(sys.argv) == 3 else "node"
    script = __file__.rsplit("/", 1)[0] + "/whatwg-reading.js"
    table = list(dict.fromkeys(generated()))
    ours = run([sys.argv[1]], table)
    theirs = run([node, script], table)
    harmless = 0
    wrong = []
    for text, mine, whatwg in zip(table, ours, theirs):
        if mine == whatwg:
            continue
        if portable_differs_harmlessly(text, mine, whatwg):
            harmless += 1
            continue
        wrong.append((text, mine, whatwg))
    print(f"{len(table)} addresses; {len(table) - harmless - len(wrong)} read alike; {harmless} "
          f"refused by the portable reading as names it does not map; {len(wrong)} read otherwise")
    for text, mine, whatwg in wrong[:60]:
        print(f"  {text!r}\n    portable: {mine!r}\n    WHATWG:   {whatwg!r}")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
