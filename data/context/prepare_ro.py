#!/usr/bin/env python3
"""Writes ro_train.txt and ro_heldout.txt (packed as ro_corpus.tar.xz):
Romanian running text from three Debian packages.

    prepare_ro.py MANPAGES_RO_DIR INSTALL_GUIDE_RO_DIR GIMP_HELP_RO_DIR OUT_DIR
    (cd OUT_DIR && tar cf - ro_train.txt ro_heldout.txt | xz -9 > ro_corpus.tar.xz)

The folders are those the packages install (usr/share/man/ro of manpages-ro,
usr/share/doc/installation-guide-amd64/ro of installation-guide-amd64,
usr/share/gimp/2.0/help/ro of gimp-help-ro), e.g. unpacked with dpkg-deb -x.
Each page becomes one text; paragraphs that are not Romanian (untranslated
English left in the help) are dropped; a sentence a line. Every third text
(by sorted name within each source) is held out for the keystroke-savings
simulation and never compiled into the table.
"""
import gzip
import html
import html.parser
import os
import re
import subprocess
import sys

RO = set("și în de la cu pe un o care este sunt se din pentru nu mai sau ca dacă acest această fi fișier fișierul "
         "fișiere poate să al ale lui între prin când fără după".split())
EN = set("the and of to is are for with this that you be it by on as or from can not which".split())


def romanian(paragraph):
    words = re.findall(r"\w+", paragraph.lower())
    if len(words) < 4:
        return False
    ro = sum(w in RO for w in words) + 2 * len(re.findall("[ăâîșțşţ]", paragraph.lower()))
    en = sum(w in EN for w in words)
    return ro > 2 * en and ro >= 2


def sentences(paragraph):
    paragraph = re.sub(r"\s+", " ", paragraph).strip()
    for s in re.split(r"(?<=[.!?])\s+(?=[A-ZĂÂÎȘȚŞŢ])", paragraph):
        s = s.strip()
        # Pages with a wrong encoding read "þ" and "º" for "ț" and "ș".
        if len(s.split()) >= 3 and not re.search("[þºã]", s):
            yield s.replace("ş", "ș").replace("ţ", "ț").replace("Ş", "Ș").replace("Ţ", "Ț")


class Paragraphs(html.parser.HTMLParser):
    BLOCKS = {"p", "li", "dd", "dt", "td", "th", "h1", "h2", "h3", "h4", "div", "title", "pre", "br", "tr"}
    SKIP = {"script", "style", "pre", "code", "tt"}

    def __init__(self):
        super().__init__()
        self.out, self.cur, self.skip = [], [], 0

    def flush(self):
        text = "".join(self.cur).strip()
        if text:
            self.out.append(text)
        self.cur = []

    def handle_starttag(self, tag, attrs):
        if tag in self.SKIP:
            self.skip += 1
        if tag in self.BLOCKS:
            self.flush()

    def handle_endtag(self, tag):
        if tag in self.SKIP and self.skip:
            self.skip -= 1
        if tag in self.BLOCKS:
            self.flush()

    def handle_data(self, data):
        if not self.skip:
            self.cur.append(data)


def html_text(path):
    p = Paragraphs()
    with open(path, encoding="utf-8", errors="replace") as f:
        p.feed(f.read())
    p.flush()
    return p.out


def man_text(path):
    with gzip.open(path, "rb") as f:
        source = f.read()
    out = subprocess.run(["groff", "-man", "-rHY=0", "-rLL=200n", "-Tutf8", "-P-cbou", "-Kutf8"], input=source, capture_output=True,
                         env=dict(os.environ, LANG="C.UTF-8")).stdout.decode("utf-8", "replace")
    paragraphs, cur = [], []
    for line in out.splitlines():
        if not line.strip():
            if cur:
                paragraphs.append(" ".join(cur))
            cur = []
        else:
            cur.append(line.strip())
    if cur:
        paragraphs.append(" ".join(cur))
    return paragraphs


def texts(root, suffixes, reader):
    names = sorted(os.path.join(d, f) for d, _, fs in os.walk(root) for f in fs if f.endswith(suffixes))
    for name in names:
        lines = [s for p in reader(name) if romanian(p) for s in sentences(html.unescape(p))]
        if lines:
            yield lines


def main():
    man, guide, gimp, out = sys.argv[1:5]
    train, held = [], []
    for source in (texts(man, (".gz",), man_text), texts(guide, (".html",), html_text),
                   texts(gimp, (".html",), html_text)):
        for i, lines in enumerate(source):
            (held if i % 3 == 2 else train).extend(lines)
    os.makedirs(out, exist_ok=True)
    for name, lines in (("ro_train.txt", train), ("ro_heldout.txt", held)):
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        print(name, len(lines), "lines", sum(len(l.split()) for l in lines), "words")


if __name__ == "__main__":
    main()
