#!/usr/bin/env python3
"""Makes one folder per load case from a case table and a template: a folder of one model's
batch inputs (by default base/, the moored barge's).

    make_cases.py <case table .csv> <set folder> [<template folder>]

The template holds the defaults file VORK_DEF.DAT, whose lines 2 and 3 give the system and
initial-condition identifiers of every case and lines 4 and 5 name keplan's command file and
ruvota's run-parameter file (both in the template); the system description file
sys-<system>.dat; wuxter.answers; and any other file the runs read. Every case folder takes a
copy of each, the system file and the run parameters edited for the case; the files of a run
(a template made from a case folder that ran: its status file, print files, initial condition,
pregenerated data and time series files, exports) are not copied, and are named. docs/load-cases.md,
"Your own model", says what each column edits.

The case table is CSV with a header row. Its columns (a row leaves a column blank to take the
base's value, given in brackets):

    case         the case's name, and its folder's (letters, digits, "_", "-"; unique)
    hs           significant wave height [m], > 0 and < 30            (4.0)
    tp           spectral peak period [s], 2 to 30                    (9.0)
    gamma        JONSWAP peakedness, 1 to 10                          (3.3)
    heading      main wave direction [deg], -360 to 360               (0.0)
    current      current speed at the surface [m/s], 0 to 5; the profile keeps its shape (0.8)
    wind         1-hour mean wind velocity at 10 m [m/s], 0 to 60     (20.0)
    seed         seed of the waves and the wind, 1 to 2147483647      (1)
    broken_line  the mooring line left out (intact: 0 or blank), 0 to the base's line count
    fft_power    n of the 2**n time steps of 0.5 s, 6 to 18           (14)

The wind keeps its angle and the current its angles off the waves; a wind of 0 is calm. Every
row is checked before any folder is made: a value out of range, a value that is not a number, an
unknown column or one given twice, a column whose group the template's system file lacks, is
refused with its row, and nothing is written. The table is read as UTF-8, with or without a
byte-order mark; a byte that does not decode is refused with its line.
"""
import csv
import io
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import loadset  # noqa: E402

BASE = HERE / "base"

# column: (kind, lowest, highest, meaning with unit); lowest is exclusive for hs
COLUMNS = {
    "case": ("name", None, None, "the case's name"),
    "hs": ("real", 0.0, 30.0, "significant wave height [m], > 0"),
    "tp": ("real", 2.0, 30.0, "peak period [s]"),
    "gamma": ("real", 1.0, 10.0, "JONSWAP peakedness"),
    "heading": ("real", -360.0, 360.0, "main wave direction [deg]"),
    "current": ("real", 0.0, 5.0, "surface current speed [m/s]"),
    "wind": ("real", 0.0, 60.0, "1-hour mean wind velocity at 10 m [m/s]"),
    "seed": ("int", 1, 2147483647, "seed of waves and wind"),
    "broken_line": ("int", 0, None, "mooring line left out, 0 for none"),
    "fft_power": ("int", 6, 18, "n of the 2**n time steps"),
}
NUMBER = re.compile(r"[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$")


class Refused(Exception):
    pass


def data_cards(lines, identifier):
    """Indices of the cards (lines that are not comments) after the first line that begins with
    `identifier`, up to the next group identifier."""
    start = next((i for i, l in enumerate(lines) if l.startswith(identifier)), None)
    if start is None:
        raise Refused(f"the system file has no group {identifier}")
    cards = []
    for i in range(start + 1, len(lines)):
        if lines[i].startswith("'"):
            continue
        if re.match(r"[A-Z]{4}( [A-Z]{4}){1,2}\s*$", lines[i]) or lines[i].startswith("END"):
            break
        cards.append(i)
    return cards


def set_fields(line, values):
    """The card with its fields replaced: values maps field index (from 0) to text."""
    fields = line.split()
    for k, v in values.items():
        fields[k] = v
    return " ".join(fields)


def line_blocks(lines):
    """(start, end) of each LINE DATA group of the catenary system."""
    starts = [i for i, l in enumerate(lines) if l.startswith("LINE DATA")]
    blocks = []
    for s in starts:
        e = s + 1
        while e < len(lines) and not re.match(r"[A-Z]{4} [A-Z]{4}", lines[e]):
            e += 1
        blocks.append((s, e))
    return blocks


# The group of the system file a column edits: a column whose group the template's system
# lacks is refused. A heading turns the wind and the current with the waves where the system
# has them.
GROUPS = {"hs": "WAVE SPEC WIND", "tp": "WAVE SPEC WIND", "gamma": "WAVE SPEC WIND",
          "heading": "WAVE DIRE PARA", "wind": "WIND SPEC", "current": "CURR SPEC",
          "broken_line": "LINE DATA"}


def has_group(lines, identifier):
    return any(l.startswith(identifier) for l in lines)


def group_cards(lines):
    """{group identifier: its data_cards} of the groups of GROUPS that `lines` (the template's
    system) has, and for "LINE DATA" the line_blocks: found once for the set, since a case
    edits its cards in place (and leaves a line out last)."""
    cards = {g: data_cards(lines, g) for g in set(GROUPS.values()) - {"LINE DATA"}
             if has_group(lines, g)}
    cards["LINE DATA"] = line_blocks(lines)
    return cards


def case_system(base_lines, cards, case):
    """The template's system with the case's values; `cards` its group_cards."""
    lines = list(base_lines)
    if "WAVE SPEC WIND" in cards:
        wave = cards["WAVE SPEC WIND"][0]
        base_hs, base_tp, base_gamma = (float(x) for x in lines[wave].split()[:3])
        lines[wave] = set_fields(lines[wave], {0: f"{case.get('hs', base_hs)}",
                                               1: f"{case.get('tp', base_tp)}",
                                               2: f"{case.get('gamma', base_gamma)}"})
    base_heading = heading = 0.0
    if "WAVE DIRE PARA" in cards:
        direction = cards["WAVE DIRE PARA"][0]
        base_heading = float(lines[direction].split()[0])
        heading = case.get("heading", base_heading)
        lines[direction] = set_fields(lines[direction], {0: f"{heading}"})
    if "WIND SPEC" in cards:
        # WIND SPEC: title, spectrum type, then direction, ..., velocity (field 4)
        wind = cards["WIND SPEC"][2]
        f = lines[wind].split()
        lines[wind] = set_fields(lines[wind], {0: f"{float(f[0]) - base_heading + heading}",
                                               3: f"{case.get('wind', float(f[3]))}"})
    if "CURR SPEC" in cards:
        # CURR SPEC: title, number of levels, then speed, direction, level per level
        current = cards["CURR SPEC"]
        levels = int(lines[current[1]].split()[0])
        surface = float(lines[current[2]].split()[0])
        if case.get("current", 0.0) > 0 and not surface > 0:
            raise Refused(f"current = {case['current']:g}: the template has no current to scale "
                          "(the surface speed of its CURR SPEC is 0)")
        scale = case["current"] / surface if "current" in case and surface > 0 else 1.0
        for i in current[2:2 + levels]:
            f = lines[i].split()
            lines[i] = set_fields(lines[i], {0: f"{float(f[0]) * scale:.6g}",
                                             1: f"{float(f[1]) - base_heading + heading}"})
    return broken_system(lines, case, cards["LINE DATA"])


def broken_system(lines, case, blocks):
    """The system `lines` without the case's broken line; `blocks` their line_blocks."""
    broken = case.get("broken_line", 0)
    if broken:
        s, e = blocks[broken - 1]
        del lines[s:e]
        shift = e - s
        # the lines that follow move up one number (and up `shift` lines in the file): the
        # reader wants them in increasing order
        for s, e in [(s2 - shift, e2 - shift) for s2, e2 in blocks[broken:]]:
            card = next(i for i in range(s + 1, e) if not lines[i].startswith("'"))
            f = lines[card].split()
            lines[card] = set_fields(lines[card], {0: str(int(f[0]) - 1)})
    return lines


def table_text(path):
    """The case table's text: UTF-8, a byte-order mark dropped."""
    raw = path.read_bytes()
    try:
        return raw.decode("utf-8-sig")
    except UnicodeDecodeError as e:
        line = raw[:e.start].count(b"\n") + 1
        raise Refused(f"{path}, line {line}: the byte 0x{raw[e.start]:02X} is not UTF-8 "
                      "(save the table as UTF-8)")


def read_table(path, system_lines):
    line_count = len(line_blocks(system_lines))
    cases, rows = [], []
    with io.StringIO(table_text(path), newline="") as f:
        reader = csv.DictReader(f)
        if not reader.fieldnames or "case" not in [c.strip() for c in reader.fieldnames]:
            raise Refused(f"{path}: the header row has no column 'case'")
        header = [c.strip() for c in reader.fieldnames]
        twice = next((c for i, c in enumerate(header) if c in header[:i]), None)
        if twice is not None:
            raise Refused(f"{path}, row 1: column '{twice}' is given twice")
        unknown = [c for c in reader.fieldnames if c.strip() not in COLUMNS]
        if unknown:
            raise Refused(f"{path}, row 1: unknown column '{unknown[0]}'; the columns are "
                          + ", ".join(COLUMNS))
        lacking = next((c for c in header if c in GROUPS and
                        not has_group(system_lines, GROUPS[c])), None)
        if lacking:
            raise Refused(f"{path}, row 1: column '{lacking}' edits the group {GROUPS[lacking]}, "
                          "which the template's system file has not")
        names = set()
        for row_number, row in enumerate(reader, start=2):
            where = f"{path}, row {row_number}"
            case = {}
            for column, text in row.items():
                if column is None:
                    raise Refused(f"{where}: more fields than the header row has columns")
                column, text = column.strip(), (text or "").strip()
                kind, low, high, meaning = COLUMNS[column]
                if column == "broken_line":
                    high = line_count
                if kind == "name":
                    if not re.fullmatch(r"[A-Za-z0-9_-]{1,64}", text):
                        raise Refused(f"{where}: case name '{text}' is not letters, digits, "
                                      "'_' or '-'")
                    if text in names:
                        raise Refused(f"{where}: case '{text}' is given twice")
                    names.add(text)
                    case["case"] = text
                    continue
                if text == "":
                    continue
                if not NUMBER.match(text) or (kind == "int" and not re.fullmatch(r"\d+", text)):
                    raise Refused(f"{where}: {column} = '{text}' is not "
                                  + ("a whole number" if kind == "int" else "a number")
                                  + f" ({meaning})")
                value = int(text) if kind == "int" else float(text)
                below = value <= low if column == "hs" else value < low
                if below or value > high:
                    raise Refused(f"{where}: {column} = {text} is out of range: {meaning}, "
                                  f"{'above' if column == 'hs' else 'from'} {low} to {high}")
                case[column] = value
            if "case" not in case:
                raise Refused(f"{where}: no case name")
            cases.append(case)
            rows.append(row_number)
    if not cases:
        raise Refused(f"{path}: no case")
    return cases, rows


def run_outputs(model):
    """The names of the files a case's chain writes (with their temporaries), for the model
    `model`: the status file, the programs' print files and terminal output, the initial
    condition, pregenerated data and time series files, wuxter's exports and the steps file."""
    sys_code = re.escape(model.code(model.system))
    run_code = re.escape(model.code(model.system, model.initial))
    export = re.escape(model.system.replace(" ", ""))
    return re.compile(rf"(case-status\.json|steps-asked|(keplan|ruvota|wuxter)\.out"
                      rf"|(prs|pri)-{sys_code}\.lis|(prd|prx|pro)-{run_code}\.lis"
                      rf"|(ini|pre)-{run_code}\.qob|(tsf|plo)-{run_code}\.ffi"
                      rf"|s_{export}_\d{{3}}\.(tda|sta|txt))(\.part)?")


def template_files(template):
    """The template's model (its VORK_DEF.DAT), its system file's lines, its other files
    {name: text} and the names of the files of a run it holds (a template made from a case
    folder that ran), which no case takes: a case's results are only those its own run
    writes. Refused where a file the runs need is missing."""
    model = loadset.Model(template)
    if not model.commands or not model.runpar:
        raise Refused(f"{model.path}: lines 4 and 5 must name keplan's command file and "
                      "ruvota's run-parameter file (the cases run in batch)")
    files = {}
    for name in (model.system_file, model.commands, model.runpar, "wuxter.answers"):
        if not (template / name).is_file():
            raise Refused(f"the template {template} has no {name}")
    outputs, left_out = run_outputs(model), []
    for entry in sorted(template.iterdir()):
        if entry.is_file() and entry.name != model.system_file:
            if outputs.fullmatch(entry.name):
                left_out.append(entry.name)
            else:
                files[entry.name] = entry.read_bytes()
    return model, (template / model.system_file).read_text().split("\n"), files, left_out


def set_key(text, key, value, where):
    """The run parameters with `key` set to `value`; refused where the template has no line of
    the key."""
    line = re.compile(rf"(?m)^{key}\s*=.*$")
    if not line.search(text):
        raise Refused(f"{where} has no line '{key} = ...' for the case to set")
    return line.sub(f"{key} = {value}", text)


def key_value(text, key):
    m = re.search(rf"(?m)^{key}\s*=\s*(-?\d+)", text)
    return int(m.group(1)) if m else None


def steps_asked(text, where):
    """The time steps a run of these run parameters stores: 2**power_of_2_fft where a wave or
    wind method makes its series by FFT (at most number_simulation_steps where it is given),
    else number_simulation_steps (docs/ruvota.md)."""
    power, steps = key_value(text, "power_of_2_fft"), key_value(text, "number_simulation_steps")
    fft = key_value(text, "wave_method") in (2, 3) or key_value(text, "wind_method") == 2
    if fft and power is not None:
        return min(2 ** power, steps) if steps else 2 ** power
    if not fft and steps is not None:
        return steps
    raise Refused(f"{where} does not say the run's steps ("
                  + ("power_of_2_fft" if fft else "number_simulation_steps") + ")")


def case_runpar(text, case, where):
    if "seed" in case:
        keys = [k for k in ("random_seed_waves", "random_seed_wind")
                if re.search(rf"(?m)^{k}\s*=", text)]
        if not keys:
            raise Refused(f"{where} has no random_seed_waves or random_seed_wind for the seed")
        for k in keys:
            text = set_key(text, k, case["seed"], where)
    if "fft_power" in case:
        text = set_key(text, "power_of_2_fft", case["fft_power"], where)
    return text, steps_asked(text, where)


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__.strip().splitlines()[3], file=sys.stderr)
        return 2
    table, target = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    template = pathlib.Path(argv[3]) if len(argv) == 4 else BASE
    try:
        model, base_lines, files, left_out = template_files(template)
        where = f"{template / model.runpar}"
        cases, rows = read_table(table, base_lines)
        cards = group_cards(base_lines)
        systems = []
        for case, row in zip(cases, rows):
            try:
                systems.append(case_system(base_lines, cards, case))
            except Refused as e:
                raise Refused(f"{table}, row {row}: {e}")
        runpars = [case_runpar(files[model.runpar].decode(), c, where) for c in cases]
    except (Refused, loadset.Refused, OSError, UnicodeDecodeError, csv.Error) as e:
        print(f"make_cases: {e}; no case folder was made", file=sys.stderr)
        return 1
    for case, system, (runpar, steps) in zip(cases, systems, runpars):
        folder = target / "cases" / case["case"]
        folder.mkdir(parents=True, exist_ok=True)
        # Every file of the template; the system and the run parameters the case's. The one
        # defaults file, the template's, serves the three programs: keplan runs its command
        # file (line 4), ruvota runs unattended on its run parameters (line 5), and wuxter, in
        # batch mode by either, answers from wuxter.answers.
        for name, data in files.items():
            (folder / name).write_bytes(data)
        (folder / model.system_file).write_text("\n".join(system))
        (folder / model.runpar).write_text(runpar)
        (folder / "steps-asked").write_text(f"{steps}\n")
    # The set's own defaults file: the identifiers every case of the set must have.
    (target / loadset.DEFAULTS).write_bytes(files[loadset.DEFAULTS])
    if left_out:
        print(f"make_cases: the template's files of a run are not copied into the cases: "
              + ", ".join(left_out))
    print(f"make_cases: {len(cases)} cases of system {model.system} in {target / 'cases'}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
