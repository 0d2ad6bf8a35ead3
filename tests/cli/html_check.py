#!/usr/bin/env python3
"""Checks korpel-list's HTML page against the listing it shows.

Usage: html_check.py PAGE LISTING

PAGE must parse without a single error by a WHATWG HTML5 parser (html5lib,
strict), need no other file (every link an anchor of its own, every picture
a data: URI), hold the listing's text exactly in its <pre> blocks, and give
every label of the listing an anchor, every name it uses a link, every C64
name a row of the names table, and every marked sprite or character a PNG
of the right size. Prints OK, or what is wrong, one line each.
"""

import base64
import re
import struct
import sys

import html5lib


def main(page_path, listing_path):
    data = open(page_path, 'rb').read()
    listing = open(listing_path, encoding='utf-8', errors='replace').read()
    errors = []

    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    try:
        doc = parser.parse(data)
    except html5lib.html5parser.ParseError as e:
        print('parse error:', e, parser.errors[:3])
        return 1

    ids = [e.get('id') for e in doc.iter() if e.get('id') is not None]
    if len(ids) != len(set(ids)):
        errors.append('ids repeat')
    idset = set(ids)

    links = [e for e in doc.iter('a') if e.get('href') is not None]
    for a in links:
        href = a.get('href')
        if not href.startswith('#'):
            errors.append('a link leaves the page: ' + href)
        elif href[1:] not in idset:
            errors.append('a link leads nowhere: ' + href)
    for e in doc.iter():
        src = e.get('src')
        if src is not None and not src.startswith('data:image/png;base64,'):
            errors.append('a file the page needs: ' + src)
        if e.tag in ('link', 'script'):
            errors.append('a <%s> element' % e.tag)

    style = ''.join(s.text or '' for s in doc.iter('style'))
    if '@media (prefers-color-scheme:dark)' not in style:
        errors.append('no dark scheme')
    if not any(n.get('class') == 'map' for n in doc.iter('nav')) and len(listing) > 200:
        errors.append('no program map')

    # The listing's text, exactly, in the <pre> blocks.
    shown = ''.join(''.join(pre.itertext()) for pre in doc.iter('pre'))
    if shown != listing:
        for n, (a, b) in enumerate(zip(shown.split('\n'), listing.split('\n'))):
            if a != b:
                errors.append('line %d is %r, the listing has %r' % (n + 1, a, b))
                break
        else:
            errors.append('the page holds %d characters, the listing %d' % (len(shown), len(listing)))

    # Every label an anchor; every name the code part of a line uses, a link.
    lines = listing.split('\n')
    labels = [m.group(1) for m in (re.match(r'^([A-Za-z_][A-Za-z0-9_]*):$', l) for l in lines) if m]
    equates = [m.group(1) for m in (re.match(r'^([A-Za-z_][A-Za-z0-9_]*) *= \$', l) for l in lines) if m]
    for name in labels:
        if name not in idset:
            errors.append('no anchor for the label ' + name)
    rows = {tr.get('id') for tr in doc.iter('tr') if tr.get('id')}
    for name in equates:
        if name not in rows:
            errors.append('no row of the names table for ' + name)
    names = set(labels) | set(equates)
    expected = 0
    for l in lines:
        if re.match(r'^[A-Za-z_][A-Za-z0-9_]*:$', l):
            continue
        code = l.split(';', 1)[0]
        expected += sum(1 for w in re.findall(r'[A-Za-z_][A-Za-z0-9_]*', code) if w in names)
    named_links = [a for a in links if a.get('href', '#')[1:] in names]
    if len(named_links) != expected:
        errors.append('%d links to names, the listing uses names %d times' % (len(named_links), expected))
    for a in named_links:
        if ''.join(a.itertext()) != a.get('href')[1:]:
            errors.append('a link reads %r but leads to %s' % (''.join(a.itertext()), a.get('href')))

    # A picture for every marked sprite and character, of its size.
    headings = [l for l in lines if re.match(r'^; (multicolour )?(sprite|character) \d+ at \$', l)]
    pictures = list(doc.iter('img'))
    if len(pictures) != len(headings):
        errors.append('%d pictures for %d marked sprites and characters' % (len(pictures), len(headings)))
    for img, heading in zip(pictures, headings):
        png = base64.b64decode(img.get('src').split(',', 1)[1])
        if png[:8] != b'\x89PNG\r\n\x1a\n' or png[12:16] != b'IHDR':
            errors.append('not a PNG: ' + heading)
            continue
        width, height = struct.unpack('>II', png[16:24])
        want = (72, 63) if 'sprite' in heading else (32, 32)
        if (width, height) != want or img.get('alt') != heading[2:]:
            errors.append('%s is drawn %dx%d as %r' % (heading, width, height, img.get('alt')))

    for e in errors[:10]:
        print(e)
    if not errors:
        print('OK')
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2]))
