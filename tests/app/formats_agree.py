"""Checks that one listing in its three forms agrees record for record.

    formats_agree.py KIND TEXT TSV JSON

KIND is lu, lu-name, lg, ls (zarnacct, TEXT without the banner), check (the report of
zarncheck), rights (zarncheck -p or -g) or who-can (zarncheck --who-can, with or without
--groups). The JSON is read with the json module and the TSV with the csv module; the
TSV must hold the same records with the same values under the same columns as the JSON,
and the text form must be byte for byte what the JSON's records give, in code page 865.
Prints "N records agree" and exits 0, or names the first difference and exits 1.
"""

import csv
import json
import sys


def fail(message):
    print(message)
    sys.exit(1)


def unescape(field, in_list=False):
    escapes = {"\\": "\\", "t": "\t", "n": "\n", "r": "\r", ",": ","}
    out, k = [], 0
    while k < len(field):
        c = field[k]
        if c != "\\":
            out.append(c)
            k += 1
            continue
        e = field[k + 1]
        if e == "x":
            out.append(chr(int(field[k + 2 : k + 4], 16)))
            k += 4
        elif e in escapes and (e != "," or in_list):
            out.append(escapes[e])
            k += 2
        else:
            fail("stray escape in TSV field %r" % field)
    return "".join(out)


def split_list(field):
    """The items of a list field, split at the commas that are not escaped."""
    if field == "":
        return []
    items, start, k = [], 0, 0
    while k < len(field):
        if field[k] == "\\":
            k += 2
            continue
        if field[k] == ",":
            items.append(field[start:k])
            start = k + 1
        k += 1
    items.append(field[start:])
    return [unescape(item, True) for item in items]


def tsv_value(field, like):
    """The TSV field as the JSON value Like would be."""
    if like is None:
        return None if field == "\\N" else fail("%r where JSON has null" % field)
    if isinstance(like, bool):
        return {"true": True, "false": False}[field]
    if isinstance(like, int):
        return int(field)
    if isinstance(like, list):
        if like and isinstance(like[0], int):
            return [int(v) for v in field.split(",")] if field else []
        # A list of one empty text is an empty field, like an empty list (the list of ids
        # beside it tells them apart).
        return [""] if field == "" and like == [""] else split_list(field)
    return unescape(field)


def read_json(path):
    raw = open(path, "rb").read()
    if b"\r" in raw or not raw.endswith(b"\n"):
        fail("JSON lines must end in LF alone")
    doc = json.loads(raw.decode("utf-8"))
    if list(doc)[0] != "format" or doc["format"] != 1:
        fail("the document does not start with \"format\": 1")
    lines = raw.decode("utf-8").split("\n")
    # One record a line: each line between the first and the last is one JSON object.
    for line in lines[1:-2]:
        json.loads(line.rstrip(","))
    return doc


def records_of(doc):
    key = [k for k in doc if isinstance(doc[k], (list, dict)) or doc[k] is None][-1]
    value = doc[key]
    return [] if value is None else [value] if isinstance(value, dict) else value


def check_tsv(path, records, lead={}):
    """Lead: the document's keys that TSV gives as the first columns of every line."""
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE, lineterminator="\n"))
    header, rows = rows[0], rows[1:]
    if len(rows) != len(records):
        fail("TSV has %d records, JSON %d" % (len(rows), len(records)))
    for row, record in zip(rows, records):
        record = dict(lead, **record)
        if header != list(record):
            fail("TSV columns %r, JSON keys %r" % (header, list(record)))
        if len(row) != len(header):
            fail("TSV line %r has %d fields, not %d" % (row, len(row), len(header)))
        for column, field in zip(header, row):
            if tsv_value(field, record[column]) != record[column]:
                fail("TSV %s %r, JSON %r" % (column, field, record[column]))


def cut(line):
    """A text line as the text listing composes it: 255 bytes at most."""
    return line.encode("cp865")[:255]


def name_or_id(name, id):
    return name if name is not None else "?%d" % id


def text_of(kind, doc, records):
    lines = []
    if kind == "lu":
        lines = ["User listing:", "", "username [id]", "  in groups", "-------------"]
        for u in records:
            lines.append("%s [%d]" % (u["name"], u["id"]))
            for name, id in zip(u["groups"], u["group_ids"]):
                lines.append("  -> %s [%d]" % (name, id))
    elif kind == "lg":
        lines = ["Group listing:", "", "groupname [id]", "--------------"]
        lines += ["%s [%d]" % (g["name"], g["id"]) for g in records]
    elif kind == "ls":
        lines = ["Share listing:"]
        for s in records:
            lines += [
                "",
                "shareid..: %d" % s["id"],
                "localpath: " + s["local_path"],
                "ftppath..: " + s["ftp_path"],
                "access...: %s%s%s %s %s"
                % (
                    s["owner_access"],
                    s["group_access"],
                    s["everybody_access"],
                    name_or_id(s["owner_name"], s["owner_id"]),
                    name_or_id(s["group_name"], s["group_id"]),
                ),
            ]
    elif kind == "lu-name":
        for u in records:
            lines = ["User record:", ""]
            if u["deleted"]:
                continue
            ratio = {
                "disabled": ["Ratio    : Disabled"],
                "files": ["Ratio    : File Count/1:%d" % u["ratio_value"]],
                "bytes": ["Ratio    : Byte Count/1:%d" % u["ratio_value"]],
                None: [],
            }[u["ratio"]]
            lines += [
                "UserID   : %d" % u["id"],
                "Username : " + u["name"],
                "Uploads  : %d/%dKB" % (u["up_files"], u["up_kb"]),
                "Downloads: %d/%dKB" % (u["down_files"], u["down_kb"]),
            ] + ratio
            lines.append("Groups   : " + "".join(g + " " for g in u["groups"]))
    elif kind == "check":
        for f in records:
            lines.append("%s: %s" % (f["file"], f["text"]))
            if f["mend"] is not None:
                lines.append("  mend: " + f["mend"].replace("zarnacct --charset=utf-8 ", "zarnacct "))
        counts = [doc["checked_" + k] for k in ("users", "groups", "memberships", "shares")]
        nouns = ["user", "group", "membership", "share"]
        found = len(records)
        lines.append(
            "checked "
            + ", ".join("%d %s%s" % (n, noun, "" if n == 1 else "s") for n, noun in zip(counts, nouns))
            + ": "
            + ("no findings" if found == 0 else "%d finding%s" % (found, "" if found == 1 else "s"))
        )
        return b"".join(line.encode("cp865") + b"\n" for line in lines)
    return b"".join(cut(line) + b"\r\n" for line in lines)


def check_rights_text(doc, records, actual):
    """The text lines of an explanation begin as the JSON's values say."""
    lines = actual.decode("cp865").split("\n")
    named = "%s %s [%d]" % (doc["who"], doc["name"], doc["id"])
    expected = ['%s on "%s": %s' % (named, doc["path"], doc["rights"])]
    if doc["deleted"]:
        expected.append("note: %s is marked deleted" % named)
    for s in records:
        expected.append(
            'share %d "%s" gives %s: owner %s %scounted'
            % (s["share"], s["local_path"], s["gives"], s["owner_access"],
               "" if s["owner_counted"] else "not ")
        )
        if s["stopped"]:
            expected.append("stopped after share %d with r, w and x held" % s["share"])
    if len(lines) != len(expected) + 1 or lines[-1] != "":
        fail("the text has %d lines, the JSON gives %d" % (len(lines) - 1, len(expected)))
    for want, line in zip(expected, lines):
        if not line.startswith(want):
            fail("text line %r does not begin %r" % (line, want))


def shown(text):
    """A name or path as a text line of zarncheck shows it: control characters as \\xNN."""
    return "".join("\\x%02x" % ord(c) if ord(c) < 32 or ord(c) == 127 else c for c in text)


def check_who_can(doc, tsv, actual):
    """The TSV holds a line per part of each holder (then, for users, a line per vacant
    owner), the text a line per holder and vacant owner, as the JSON's records give them.
    Returns the number of records."""
    groups = "groups" in doc
    holders = doc["groups" if groups else "users"]
    rows, lines = [], []
    for h in holders:
        head = {k: v for k, v in h.items() if k != "shares"}
        if not groups:
            head = dict(kind="user", **head)
        line = "%s [%d] %s" % (shown(h["name"]), h["id"], h["rights"])
        if groups and h["deleted"]:
            line += " (deleted, its members still hold it)"
        if not groups and h["only_deleted_groups"]:
            line += " only through deleted groups"
        line += ":"
        last = None
        for part in h["shares"]:
            rows.append(dict(head, **part))
            if part["share"] == last:
                line += " and"
            else:
                line += (" " if last is None else ", ") + 'share %d "%s"' % (
                    part["share"], shown(part["local_path"]))
            if groups:
                line += " as its group"
            elif part["as"] == "owner":
                line += " as owner"
            else:
                line += " through group %s [%d]%s" % (
                    shown(part["group_name"]), part["group_id"],
                    " (deleted)" if part["group_deleted"] else "")
            line += " " + part["access"]
            last = part["share"]
        lines.append(line)
    for v in [] if groups else doc["vacant_owners"]:
        rows.append({"kind": "vacant_owner", "id": v["owner_id"], "name": v["owner_name"],
                     "rights": None, "only_deleted_groups": None, "share": v["share"],
                     "local_path": v["local_path"], "as": "owner", "group_id": None,
                     "group_name": None, "group_deleted": None, "access": v["access"]})
        line = 'share %d "%s" is owned by ' % (v["share"], shown(v["local_path"]))
        owner = v["owner_id"]
        if v["owner_name"] is None:
            line += "user %d, which has no record: whoever gets id %d" % (owner, owner)
        else:
            line += 'deleted user %d "%s": whoever takes over id %d' % (
                owner, shown(v["owner_name"]), owner)
        lines.append(line + " gets its owner access " + v["access"])
    check_tsv(tsv, rows)
    expected = b"".join(line.encode("cp865") + b"\n" for line in lines)
    if expected != actual:
        fail("the text form is %r, the JSON gives %r" % (actual, expected))
    return len(rows)


def main():
    kind, text, tsv, js = sys.argv[1:5]
    doc = read_json(js)
    if kind == "who-can":
        print("%d records agree" % check_who_can(doc, tsv, open(text, "rb").read()))
        return
    records = records_of(doc)
    if kind == "rights":
        lead = {k: doc[k] for k in ("who", "id", "name", "deleted", "path", "rights")}
        check_tsv(tsv, records, lead)
        check_rights_text(doc, records, open(text, "rb").read())
        print("%d records agree" % len(records))
        return
    check_tsv(tsv, records)
    expected = text_of(kind, doc, records)
    actual = open(text, "rb").read()
    if expected != actual:
        for k, (a, b) in enumerate(zip(expected.split(b"\n"), actual.split(b"\n"))):
            if a != b:
                fail("text line %d: JSON gives %r, the text form is %r" % (k + 1, a, b))
        fail("text lengths differ: JSON gives %d bytes, the text form %d" % (len(expected), len(actual)))
    print("%d records agree" % len(records))


main()
