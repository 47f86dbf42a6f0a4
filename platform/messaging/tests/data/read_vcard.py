#!/usr/bin/python3
"""Prints the fields of the vCard in the file as python3-vobject reads it,
one "name[types]=value" a line, in file order."""
import sys

import vobject

card = vobject.readOne(open(sys.argv[1], encoding="utf-8").read())
for child in card.getChildren():
    if child.name in ("BEGIN", "END"):
        continue
    types = ",".join(t.lower() for t in child.params.get("TYPE", []))
    value = child.value
    if child.name == "N":
        value = "%s|%s" % (value.family, value.given)
    elif child.name == "ADR":
        value = "%s|%s|%s|%s" % (value.street, value.city, value.code, value.country)
    elif isinstance(value, list):
        value = "|".join(value)
    print("%s[%s]=%s" % (child.name, types, str(value).replace("\r", "\\r").replace("\n", "\\n")))
