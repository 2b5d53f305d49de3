#!/usr/bin/env python3
"""kestrel show --json as a script reads it, with Python's own json module.

Every line is one JSON object with every field of an area, of the types the manual page gives; a
link's address text is its fields; text bytes above 0x7F come back as the Latin-1 characters of
their codes, so that encoding a text as Latin-1 gives the file's bytes. A fidoconfig area stands at
its line of the file that includes it. Then every file of the real-data folder, run with every
processor, gives lines that all parse (a run that fails ends with its one error line).

    show_json_test.py KESTREL REALDATA_DIR

Without the real-data folder that part is skipped (exit 77), unless CI=true, where it fails.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

PROCESSORS = ["SQUISH_10", "QMAIL", "QECHO", "ZMAILH_125", "JMAIL_210,HUDSON", "JMAIL_280,SQUISH",
              "JMAIL_280,JAM", "HUSKY"]
AREA_FIELDS = {"tag": str, "path": str, "board": str, "links": list, "unparsed": list,
               "options": str, "description": str, "comment": str, "processor": str, "file": str,
               "line": int}
LINK_FIELDS = {"address": str, "mark": str, "excluded": bool, "zone": int, "net": int,
               "node": int, "point": int, "domain": str}
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


def show(kestrel, directory, args):
    result = subprocess.run([kestrel, "show"] + args, cwd=directory, capture_output=True,
                            timeout=60)
    return result.returncode, result.stdout.decode("ascii").splitlines()


def check_fields(value, fields, where):
    if set(value) != set(fields):
        fail("%s: fields %s" % (where, sorted(value)))
        return False
    for name, kind in fields.items():
        if type(value[name]) is not kind:
            fail("%s: %s is %r" % (where, name, value[name]))
            return False
    return True


def check_area(area, where):
    if not check_fields(area, AREA_FIELDS, where):
        return
    for link in area["links"]:
        if not check_fields(link, LINK_FIELDS, where):
            return
        text = "%d:%d/%d.%d" % (link["zone"], link["net"], link["node"], link["point"])
        if link["domain"]:
            text += "@" + link["domain"]
        if link["address"] != text:
            fail("%s: address %s is not its fields %s" % (where, link["address"], text))
    if not all(type(word) is str for word in area["unparsed"]):
        fail("%s: unparsed %r" % (where, area["unparsed"]))


def parsed_lines(status, lines, where, tags_missing=False):
    """The objects of a run's lines; a failed run's last line is its error line, unless a tag was
    not found."""
    if status == 1 and lines and lines[-1].startswith("ERROR - "):
        lines = lines[:-1]
    elif status != 0 and not (status == 1 and tags_missing):
        fail("%s: status %d, last line %r" % (where, status, lines[-1:]))
        return []
    objects = []
    for number, line in enumerate(lines, 1):
        try:
            objects.append(json.loads(line))
        except ValueError as error:
            fail("%s, line %d: %s: %r" % (where, number, error, line[:200]))
    return objects


def check_fixtures(kestrel, directory):
    with open(os.path.join(directory, "squish.cfg"), "wb") as f:
        f.write(b"; header\r\nEchoArea Q\"U\\OTE C:\\\xe8\xd8\x01\\X -$ 1:2/3 .4 FOO\r\n")
    status, lines = show(kestrel, directory, ["--json", "squish_10", "squish.cfg"])
    areas = parsed_lines(status, lines, "squish fixture")
    if len(areas) != 1:
        fail("squish fixture: %d areas" % len(areas))
        return
    area = areas[0]
    check_area(area, "squish fixture")
    expected = {"tag": b"Q\"U\\OTE", "path": b"C:\\\xe8\xd8\x01\\X"}
    for name, raw in expected.items():
        if area[name].encode("latin-1") != raw:
            fail("squish fixture: %s %r" % (name, area[name]))
    if [link["address"] for link in area["links"]] != ["1:2/3.0", "1:2/3.4"]:
        fail("squish fixture: links %r" % area["links"])
    if area["unparsed"] != ["FOO"] or (area["file"], area["line"]) != ("squish.cfg", 2):
        fail("squish fixture: %r" % area)

    os.mkdir(os.path.join(directory, "fido"))
    with open(os.path.join(directory, "fido", "config"), "wb") as f:
        f.write(b"# main\nAddress 2:5020/1\ninclude [configdir]areas.cfg\n")
    with open(os.path.join(directory, "fido", "areas.cfg"), "wb") as f:
        f.write(b"\n\nEchoArea ru.x /x -d \"\xf0\xd2\xc9\xd7\xc5\xd4\" -a 2:5020/1 2:5020/2\n")
    status, lines = show(kestrel, directory, ["husky", "fido/config", "RU.X", "nordic", "-j"])
    objects = parsed_lines(status, lines, "husky fixture", tags_missing=True)
    if status != 1 or len(objects) != 2 or objects[1] != {"tag": "NORDIC", "found": False}:
        fail("husky fixture: status %d, %r" % (status, objects))
        return
    area = objects[0]
    check_area(area, "husky fixture")
    if (area["file"], area["line"]) != ("fido/areas.cfg", 3):
        fail("husky fixture: at %s, line %d" % (area["file"], area["line"]))
    if area["description"].encode("latin-1") != b"\xf0\xd2\xc9\xd7\xc5\xd4":
        fail("husky fixture: description %r" % area["description"])
    if [link["address"] for link in area["links"]] != ["2:5020/2.0"]:
        fail("husky fixture: links %r" % area["links"])


def real_files(folder):
    try:
        with open(os.path.join(folder, "MANIFEST.tsv"), encoding="utf-8") as manifest:
            rows = manifest.read().splitlines()[1:]
    except OSError:
        return None
    return [row.split("\t")[0] for row in rows if row.strip()]


def check_real_files(kestrel, directory, folder):
    files = real_files(folder)
    if files is None:
        return False
    for name in files:
        copy = os.path.join(directory, name)
        shutil.copyfile(os.path.join(folder, name), copy)
        for processor in PROCESSORS:
            where = "%s %s" % (processor, name)
            status, lines = show(kestrel, directory, ["--json", processor, name])
            for number, area in enumerate(parsed_lines(status, lines, where), 1):
                check_area(area, "%s, object %d" % (where, number))
        os.remove(copy)
    return True


def main():
    kestrel, folder = sys.argv[1], os.environ.get("FTN_REALDATA") or sys.argv[2]
    with tempfile.TemporaryDirectory() as directory:
        check_fixtures(kestrel, directory)
        found = check_real_files(kestrel, directory, folder)
    if failures:
        print("%d failed checks" % len(failures))
        return 1
    if not found:
        print("no real-data folder at %s" % folder)
        return 1 if os.environ.get("CI") == "true" else 77
    print("every line of kestrel show --json parsed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
