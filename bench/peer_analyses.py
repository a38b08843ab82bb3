#!/usr/bin/python3
"""The pandas + openpyxl peer of `corvane-cli adherence` and `corvane-cli cohort`: the same
computations, the usual pandas way, read included. Prints a few figures so that the two can be
compared.

    peer_analyses.py adherence|cohort FILE [CYCLE_DAYS]
"""
import re
import sys

import pandas as pd


def normalize(name):
    s = re.sub(r"[^\w]", "_", str(name).lower())
    return re.sub(r"_+", "_", s).strip("_")


def read(path):
    df = pd.read_excel(path, sheet_name=0, header=0, engine="openpyxl")
    df.columns = [normalize(c) for c in df.columns]
    return df


TARGETS = {"code": ["code", "paziente", "id_paziente"], "pwp": ["pwp", "periodo", "durata"],
           "mpr": ["mpr", "mpr_valore", "aderenza_mpr"], "pdc": ["pdc", "pdc_valore", "aderenza_pdc"],
           "pdcc": ["pdcc", "pdc_c", "aderenza_pdcc"]}


def adherence(path):
    df = read(path)
    missing = []
    for target, accepted in TARGETS.items():
        cols = list(df.columns)
        hit = next((c for c in cols if c in accepted or c.startswith(target)), None)
        if hit is None:
            missing.append(target)
        elif hit != target:
            df = df.rename(columns={hit: target})
    if missing:
        sys.exit(f"Colonne mancanti: {missing}")
    df = df.loc[:, ~df.columns.duplicated()]
    df = df[df["code"].notna()].copy()
    for c in ("pwp", "mpr", "pdc", "pdcc"):
        df[c] = pd.to_numeric(df[c], errors="coerce").fillna(0)
    df["prod_MPR"] = df["mpr"] * df["pwp"]
    df["prod_PDC"] = df["pdc"] * df["pwp"]
    df["prod_PDCc"] = df["pdcc"] * df["pwp"]
    r = df.groupby("code").agg(mpr=("mpr", "mean"), pdc=("pdc", "mean"), pdcc=("pdcc", "mean"), pers=("pwp", "sum"),
                               prod_MPR=("prod_MPR", "sum"), prod_PDC=("prod_PDC", "sum"),
                               prod_PDCc=("prod_PDCc", "sum")).reset_index()
    pers = r["pers"].where(r["pers"] != 0)
    r["MPR_pond"], r["PDC_pond"], r["PDCc_pond"] = r["prod_MPR"] / pers, r["prod_PDC"] / pers, r["prod_PDCc"] / pers
    r["pers_mesi"] = r["pers"] / (365 / 12)
    total = r["pers"].sum()
    weighted = r["prod_PDC"].sum() / total if total else 0
    order = r.sort_values("pers", kind="stable")["code"]
    print(f"patients={len(r)} pdc={r['pdc'].mean():.6f} PDC_pond={weighted:.6f} first={order.iloc[0]}")


def cohort(path, gciclo):
    df = read(path)
    df = df[df["code"].notna()]
    out = {"Nr_tratt": df["code"].nunique()}
    sex = df["sex"].astype(str).str.strip().str.upper().replace(["NAN", "NONE", "N/A", "NULL", "", "UNDEFINED"], pd.NA)
    known = sex.notna()
    sex_min = sex[known].groupby(df.loc[known, "code"]).min()
    out["Nr_F"], out["Nr_M"] = int((sex_min == "F").sum()), int((sex_min == "M").sum())
    pddvar = df.groupby("code")["pdd"].nunique()
    out["PDD_Variability"] = pddvar.value_counts().sort_index().to_dict()
    dos = pd.to_datetime(df["dos"], errors="coerce", dayfirst=True)
    ddn = pd.to_datetime(df["ddn"], errors="coerce", dayfirst=True)
    a = pd.DataFrame({"code": df["code"], "dos": dos, "ddn": ddn}).dropna()
    g = a.groupby("code").agg(dos=("dos", "min"), ddn=("ddn", "min"))
    ages = (g["dos"] - g["ddn"]).dt.total_seconds() / 31557600
    out["Age_M"] = f"{ages.mean():.2f} anni"
    d = pd.DataFrame({"code": df["code"], "dos": dos, "pdd": pd.to_numeric(df["pdd"], errors="raise"),
                      "mg_del": pd.to_numeric(df["mg_del"], errors="raise")}).dropna().sort_values("dos", kind="stable")
    per = d.groupby("code").agg(PDDs=("pdd", "first"), first=("dos", "min"), last=("dos", "max"), mg_rec=("mg_del", "sum"))
    mg_stand = per["PDDs"] * ((per["last"] - per["first"]).dt.days + gciclo)
    ratio = (per["mg_rec"] / mg_stand.where(mg_stand != 0)).dropna()
    out["Dose Intensity"] = f"{ratio.mean() * 100:.2f} %"
    y = pd.DataFrame({"code": df["code"], "dos": dos}).dropna()
    y["anno"] = y["dos"].dt.year
    totals = y.groupby("anno")["code"].nunique()
    first = y.groupby("code")["dos"].min().dt.year.value_counts()
    years = pd.DataFrame({"Totali": totals, "Incidenti": first}).fillna(0).astype(int)
    years["Prevalenti"] = years["Totali"] - years["Incidenti"]
    out["years"] = len(years)
    print(out)


def main():
    if sys.argv[1] == "adherence":
        adherence(sys.argv[2])
    else:
        cohort(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 28)


if __name__ == "__main__":
    main()
