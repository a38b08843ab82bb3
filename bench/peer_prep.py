"""pandas + openpyxl peer of the data-preparation benchmark: the same grouping, join and
consolidation as corvane-cli group / consolidate, on the same files, results kept in memory.
Usage: peer_prep.py group RAW.xlsx | consolidate T1.xlsx T2.xlsx"""
import re
import sys

import pandas as pd


def normalize(name):
    s = re.sub(r"[^\w]", "_", str(name).lower())
    return re.sub(r"_+", "_", s).strip("_")


def robust_normalize(series):
    s = series.astype(str).str.strip().str.upper().str.replace(r"\.0$", "", regex=True).str.lstrip("0")
    return s.replace("", "0")


def group(path):
    df = pd.read_excel(path)
    df.columns = [normalize(c) for c in df.columns]
    work = df.copy()
    for c in work.columns:
        if any(k in c.lower() for k in ("date", "data", "ddn")):
            work[c] = pd.to_datetime(work[c], errors="coerce")
    res = work.groupby(["code", "dos"]).agg({"ddn": "max", "sex": "max", "drug_id": "max", "mg": "sum"}).reset_index()
    res.insert(0, "id", range(1, len(res) + 1))
    res.insert(1, "id_oper", "OP_001")
    res["pdd"] = res["drug_id"].astype(str).str.strip().str.lower().map({str(d): 0.0 for d in range(1001, 1011)})
    res = res.sort_values(["code", "dos"], ascending=[True, False], na_position="last")
    return res[["id", "id_oper", "code", "ddn", "sex", "drug_id", "dos", "mg", "pdd"]]


def consolidate(p1, p2):
    t1, t2 = pd.read_excel(p1), pd.read_excel(p2)
    t1["cod"] = robust_normalize(t1["cod"])
    t2["key"] = robust_normalize(t2["key"])
    work = t1.merge(t2, left_on="cod", right_on="key", how="left", suffixes=("", "_T2"))
    work["mg"] = pd.to_numeric(work["mg"], errors="coerce")
    work["Data inizio"] = pd.to_datetime(work["Data inizio"], dayfirst=True, errors="coerce")
    g = work.groupby(["cod"])
    out = pd.DataFrame({
        "Data inizio_MAX": g["Data inizio"].max(),
        "mg_SOMMA": g["mg"].sum(),
        "reparto_CONTEGGIO_UNICI": g["reparto"].nunique(),
        "categoria_CONTEGGIO_VALORI": g["categoria"].nunique(),
        "categoria_ELENCO_VALORI": g["categoria"].apply(lambda s: ", ".join(str(v) for v in s.dropna().unique())),
    }).reset_index()
    return out


if __name__ == "__main__":
    result = group(sys.argv[2]) if sys.argv[1] == "group" else consolidate(sys.argv[2], sys.argv[3])
    print(len(result), "righe")
