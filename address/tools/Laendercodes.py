#!/usr/bin/env python3
"""Writes the country table ADR_Ländercodes.csv from the ISO 3166-1 list of
iso-codes and its translations: ANSI (Windows-1252), CR LF, ";" between the
fields, the head line naming the program's language settings.

A name that the code page cannot hold is given in English instead, so that
every row reads the same on every machine. Rows are in the order of the
German names, compared without accents."""
import gettext
import json
import sys
import unicodedata

ISO = "/usr/share/iso-codes/json/iso_3166-1.json"
LOCALES = "/usr/share/locale"
# Language setting of the program -> the translation that names its column.
COLUMNS = [("Austria", "de"), ("Deutschland", "de"), ("England", None),
           ("Tschechien", "cs"), ("Russland", "ru"), ("Slowakai", "sk")]


def translation(lang):
    if lang is None:
        return None
    with open(f"{LOCALES}/{lang}/LC_MESSAGES/iso_3166-1.mo", "rb") as f:
        return gettext.GNUTranslations(f)


def ansi(text, fallback):
    try:
        text.encode("cp1252")
        return text
    except UnicodeEncodeError:
        return fallback


def sort_key(name):
    folded = unicodedata.normalize("NFD", name)
    return "".join(c for c in folded if not unicodedata.combining(c)).casefold()


def main(out):
    with open(ISO, encoding="utf-8") as f:
        countries = json.load(f)["3166-1"]
    tr = {lang: translation(lang) for _, lang in COLUMNS}
    rows = []
    for c in countries:
        english = c["name"]
        names = []
        for _, lang in COLUMNS:
            t = tr[lang]
            name = t.gettext(english) if t else english
            names.append(ansi(name, english).replace(";", ","))
        rows.append((c["alpha_2"], names))
    rows.sort(key=lambda r: sort_key(r[1][0]))
    lines = [";".join(["Code"] + [col for col, _ in COLUMNS])]
    lines += [";".join([code] + names) for code, names in rows]
    with open(out, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))


if __name__ == "__main__":
    main(sys.argv[1])
