#!/usr/bin/python3
"""Writes a copy of a workbook's first sheet with openpyxl (pandas' default xlsx writer), so the
bench also reads a file from another producer. Usage: write_openpyxl.py IN.xlsx OUT.xlsx"""
import sys

import pandas as pd

df = pd.read_excel(sys.argv[1], sheet_name=0, engine="openpyxl")
df.to_excel(sys.argv[2], index=False, engine="openpyxl")
