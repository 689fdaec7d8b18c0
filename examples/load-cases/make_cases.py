#!/usr/bin/env python3
"""Makes one folder per load case from a case table and the moored barge's base files.

    make_cases.py <case table .csv> <set folder>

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

The wind keeps its 15 deg and the current its 30 deg off the waves; a wind of 0 is calm. Every
row is checked before any folder is made: a value out of range, a value that is not a number, an
unknown column or one given twice is refused with its row, and nothing is written. Each case
folder holds the system description file sys-DEMO.dat, the command file of keplan, the
run-parameter file of ruvota, the answers of wuxter and the one defaults file that all three
read.
"""
import csv
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
BASE_SYSTEM = HERE.parent / "moored-barge" / "sys-DEMO.dat"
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
        raise Refused(f"{BASE_SYSTEM}: no group {identifier}")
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


def case_system(base_lines, case):
    lines = list(base_lines)
    wave = data_cards(lines, "WAVE SPEC WIND")[0]
    base_hs, base_tp, base_gamma = (float(x) for x in lines[wave].split()[:3])
    lines[wave] = set_fields(lines[wave], {0: f"{case.get('hs', base_hs)}",
                                           1: f"{case.get('tp', base_tp)}",
                                           2: f"{case.get('gamma', base_gamma)}"})
    direction = data_cards(lines, "WAVE DIRE PARA")[0]
    base_heading = float(lines[direction].split()[0])
    heading = case.get("heading", base_heading)
    lines[direction] = set_fields(lines[direction], {0: f"{heading}"})
    # WIND SPEC: title, spectrum type, then direction, ..., velocity (field 4)
    wind = data_cards(lines, "WIND SPEC")[2]
    f = lines[wind].split()
    lines[wind] = set_fields(lines[wind], {0: f"{float(f[0]) - base_heading + heading}",
                                           3: f"{case.get('wind', float(f[3]))}"})
    # CURR SPEC: title, number of levels, then speed, direction, level per level
    current = data_cards(lines, "CURR SPEC")
    levels = int(lines[current[1]].split()[0])
    surface = float(lines[current[2]].split()[0])
    scale = case["current"] / surface if "current" in case and surface > 0 else 1.0
    for i in current[2:2 + levels]:
        f = lines[i].split()
        lines[i] = set_fields(lines[i], {0: f"{float(f[0]) * scale:.6g}",
                                         1: f"{float(f[1]) - base_heading + heading}"})
    broken = case.get("broken_line", 0)
    if broken:
        blocks = line_blocks(lines)
        s, e = blocks[broken - 1]
        del lines[s:e]
        # the lines that follow move up one number: the reader wants them in increasing order
        for s, e in line_blocks(lines)[broken - 1:]:
            card = next(i for i in range(s + 1, e) if not lines[i].startswith("'"))
            f = lines[card].split()
            lines[card] = set_fields(lines[card], {0: str(int(f[0]) - 1)})
    return lines


def read_table(path, line_count):
    cases = []
    with open(path, newline="") as f:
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
    if not cases:
        raise Refused(f"{path}: no case")
    return cases


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    table, target = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    base_lines = BASE_SYSTEM.read_text().split("\n")
    try:
        cases = read_table(table, len(line_blocks(base_lines)))
        systems = [case_system(base_lines, c) for c in cases]
    except (Refused, OSError, csv.Error) as e:
        print(f"make_cases: {e}; no case folder was made", file=sys.stderr)
        return 1
    runpar = (BASE / "ruvota.runpar").read_text()
    for case, system in zip(cases, systems):
        folder = target / "cases" / case["case"]
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "sys-DEMO.dat").write_text("\n".join(system))
        (folder / "static.cmd").write_text((BASE / "static.cmd").read_text())
        (folder / "wuxter.answers").write_text((BASE / "wuxter.answers").read_text())
        seed = case.get("seed", 1)
        text = re.sub(r"(?m)^random_seed_waves = .*$", f"random_seed_waves = {seed}", runpar)
        text = re.sub(r"(?m)^random_seed_wind = .*$", f"random_seed_wind = {seed}", text)
        if "fft_power" in case:
            text = re.sub(r"(?m)^power_of_2_fft = .*$", f"power_of_2_fft = {case['fft_power']}",
                          text)
        (folder / "ruvota.runpar").write_text(text)
        # One defaults file for the three programs: keplan runs static.cmd (line 4), ruvota
        # runs unattended on ruvota.runpar (line 5), and wuxter, in batch mode by either,
        # answers from wuxter.answers.
        (folder / "VORK_DEF.DAT").write_text("\nDEMO\nA1\nstatic.cmd\nruvota.runpar\n")
        steps = 2 ** int(re.search(r"(?m)^power_of_2_fft = (\d+)", text).group(1))
        (folder / "steps-asked").write_text(f"{steps}\n")
    print(f"make_cases: {len(cases)} cases in {target / 'cases'}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
