"""Reads the bounds halvent-cli concentrations --interval wrote with pandas and with Python's float.

Usage: read_bounds.py OUTPUT.csv EXPECTED.txt
EXPECTED holds "column,row,hex" lines: the double each cell must read to (float.fromhex).
Exits 1 when pandas with float_precision="round_trip" or float() reads any cell to another value.
"""
import csv
import sys

import pandas

output, expected = sys.argv[1], sys.argv[2]
exact = pandas.read_csv(output, float_precision="round_trip")
default = pandas.read_csv(output)
with open(output, newline="", encoding="utf-8") as f:
    texts = list(csv.DictReader(f))

wrong = 0
default_wrong = 0
checked = 0
with open(expected, encoding="ascii") as f:
    for line in f:
        column, row, hex_value = line.strip().split(",")
        want = float.fromhex(hex_value)
        row = int(row)
        checked += 1
        for reader, got in (("pandas round_trip", exact[column][row]),
                            ("float", float(texts[row][column]))):
            if got != want:
                wrong += 1
                print(f"{reader}: {column} row {row}: {texts[row][column]} read as "
                      f"{got!r}, not {want!r}")
        default_wrong += default[column][row] != want

print(f"{checked} bounds; pandas' default reader misread {default_wrong}")
sys.exit(1 if wrong or checked == 0 else 0)
