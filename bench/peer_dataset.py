#!/usr/bin/python3
"""The pandas + openpyxl peer: what `corvane-cli dataset FILE` does, the usual pandas way.
Prints a few of the figures so that the two can be compared."""
import re
import sys

import pandas as pd


def normalize(name):
    s = re.sub(r"[^\w]", "_", str(name).lower())
    return re.sub(r"_+", "_", s).strip("_")


def main():
    path = sys.argv[1]
    df = pd.read_excel(path, sheet_name=0, header=0, engine="openpyxl")
    df.columns = [normalize(c) for c in df.columns]
    items = []
    if "sex" in df.columns:
        s = df["sex"].astype(str)
        if s[df["sex"].notna()].str.contains("[a-z]").any():
            items.append("lowercase sex")
        df["sex"] = s.str.strip().str.upper().replace(["NAN", "NONE", "N/A", "NULL", "", "UNDEFINED"], pd.NA)
    if "code" in df.columns:
        sub = df[df["code"].notna()].copy()
        if "sex" in sub.columns:
            n = (sub.groupby("code")["sex"].nunique() > 1).sum()
            if n:
                items.append(f"sex {n}")
        if "ddn" in sub.columns:
            sub["ddn"] = pd.to_datetime(sub["ddn"], errors="coerce")
            n = (sub.groupby("code")["ddn"].nunique() > 1).sum()
            if n:
                items.append(f"ddn {n}")
        if "dos" in sub.columns:
            sub["dos"] = pd.to_datetime(sub["dos"], errors="coerce")
            d = sub.duplicated(subset=["code", "dos"], keep=False).sum()
            if d:
                items.append(f"dup {d}")
    rows = df[df["code"].notna()] if "code" in df.columns else df
    missing = rows.isna().sum()
    items.append(f"missing {int((missing > 0).sum())}")
    codes = df["code"].dropna().nunique()
    dos = pd.to_datetime(df["dos"], errors="coerce")
    counts = df["code"].value_counts()
    short = int((counts < 4).sum())
    sd = int((df["single_delivery"].astype(str).str.strip().str.lower() == "yes").sum())
    hospitals = ", ".join(sorted(map(str, df["hospital"].dropna().unique())))
    print(f"rows={len(df)} codes={codes} short={short} sd={sd} min={dos.min()} max={dos.max()} hospitals={hospitals}")
    print("; ".join(items))


main()
