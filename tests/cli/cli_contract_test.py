"""corvane-cli: the help texts, and the curve, smpc and smpc-sections subcommands on the example
and fixture files. Usage: cli_contract_test.py CORVANE_CLI PROJECT_DIR"""
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

CLI, ROOT = sys.argv[1], sys.argv[2]
EXAMPLE = f"{ROOT}/examples/universal_example.xlsx"
PDF = f"{ROOT}/tests/fixtures/pdf"


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True, text=True)
    return p.returncode, p.stdout, p.stderr


def ok(*args):
    code, out, err = run(*args)
    if code != 0:
        raise AssertionError(f"exit {code}: {err}")
    return json.loads(out)


def figure_of(page):
    start = page.index('<script type="application/json" id="corvane-figure">') + len('<script type="application/json" id="corvane-figure">')
    end = page.index("</script>", start)
    return json.loads(page[start:end])


class Help(unittest.TestCase):
    # Words that only an English text would hold.
    ENGLISH = re.compile(r"\b(the|two|lists|load|order|given|usage|with|of|and|file name)\b", re.I)

    def test_every_help_text_is_italian(self):
        code, out, _ = run("--help")
        self.assertEqual(code, 0)
        names = [line.split()[0] for line in out.splitlines() if line.startswith("  ") and not line.startswith("      ")]
        for name in ["dataset", "table", "filldown", "ttd", "km", "curve", "smpc", "smpc-sections", "adr", "adr-pt",
                     "registries", "innovativi"]:
            self.assertIn(name, names)
        texts = [out] + [run(n, "--help")[1] for n in names]
        for t in texts:
            self.assertIsNone(self.ENGLISH.search(t), t)
            self.assertTrue(t.startswith("Uso: corvane-cli"), t)

    def test_errors_are_italian(self):
        for args, message in [
            (["nessuno"], "Comando sconosciuto: nessuno"),
            (["curve", EXAMPLE], "uso: corvane-cli curve"),
            (["curve", EXAMPLE, "--html"], "manca il valore di --html"),
            (["smpc", f"{PDF}/smpc_it_sample.pdf", "--section-5-1"], "opzione sconosciuta: --section-5-1"),
            (["curve", EXAMPLE, "--threshold", "0", "--html", "x.html"], "--threshold vuole un numero intero"),
        ]:
            code, out, err = run(*args)
            self.assertEqual(code, 1, args)
            self.assertIn(message, err, args)


class Curve(unittest.TestCase):
    def test_writes_the_page_and_prints_counts(self):
        with tempfile.TemporaryDirectory() as d:
            out = os.path.join(d, "curva è.html")
            r = ok("curve", EXAMPLE, "--html", out)
            self.assertEqual(list(r), ["patients", "segments", "html"])
            self.assertEqual(r["html"], out)
            self.assertGreater(r["patients"], 0)
            self.assertGreaterEqual(r["segments"], r["patients"] - 0)
            with open(out, encoding="utf-8") as f:
                fig = figure_of(f.read())
            self.assertIn("data", fig)
            self.assertIn("layout", fig)
            # The threshold changes the interruption marks, not the counts.
            low = os.path.join(d, "low.html")
            r2 = ok("curve", EXAMPLE, "--threshold", "1", "--exclude-single-delivery", "--html", low)
            self.assertLessEqual(r2["patients"], r["patients"])
            with open(low, encoding="utf-8") as f:
                self.assertIn("data", figure_of(f.read()))

    def test_unreadable_file_leaves_no_page(self):
        with tempfile.TemporaryDirectory() as d:
            out = os.path.join(d, "x.html")
            code, _, err = run("curve", f"{ROOT}/tests/fixtures/workbooks/not_a_zip.xlsx", "--html", out)
            self.assertEqual(code, 1)
            self.assertTrue(err.startswith("Errore lettura file: "), err)
            self.assertFalse(os.path.exists(out))


class Smpc(unittest.TestCase):
    def test_italian_sample_keys_table_and_grid(self):
        r = ok("smpc", f"{PDF}/smpc_it_sample.pdf")
        for key in ["drug_name", "section_text", "table_pages", "columns", "rows", "grid"]:
            self.assertIn(key, r)
        self.assertNotIn("section_4_8", r)
        self.assertTrue(r["drug_name"].startswith("Fantasimab"))
        self.assertTrue(r["columns"])
        grid = r["grid"].splitlines()
        self.assertTrue(grid[0].startswith("+") and grid[-1].startswith("+"))
        for col in r["columns"]:
            self.assertIn(col, grid[1])

    def test_english_product_information(self):
        r = ok("smpc", f"{PDF}/xenical-epar-product-information_en.pdf")
        self.assertEqual(r["drug_name"], "Xenical 120 mg hard capsules")
        self.assertTrue(r["section_text"].startswith("4.8 Undesirable effects"))
        self.assertIsNone(r["grid"])
        self.assertIsNone(r["rows"])

    def test_reactions_add_exactly_three_keys(self):
        plain = ok("smpc", f"{PDF}/xenical-epar-product-information_en.pdf")
        r = ok("smpc", f"{PDF}/xenical-epar-product-information_en.pdf", "--reactions")
        self.assertEqual(list(r), list(plain) + ["reactions", "reaction_tables", "reactions_problem"])
        for key, value in plain.items():
            self.assertEqual(r[key], value, key)
        self.assertIsNone(r["reactions_problem"])
        first = r["reactions"][0]
        self.assertEqual(list(first), ["soc", "frequency", "frequency_text", "term", "page", "bbox", "table"])
        self.assertEqual([first["soc"], first["frequency"], first["frequency_text"], first["term"], first["page"],
                          first["table"]], ["Nervous system disorders", "very_common", "Very common", "Headache", 6, 1])
        x0, y0, x1, y1 = first["bbox"]
        self.assertTrue(0 < x0 < x1 < 600 and 0 < y0 < y1 < 850, first["bbox"])
        frequencies = {"very_common", "common", "uncommon", "rare", "very_rare", "not_known", None}
        self.assertTrue(all(x["frequency"] in frequencies for x in r["reactions"]))
        self.assertEqual([(t["table"], t["pages"]) for t in r["reaction_tables"]], [(1, [6]), (2, [7])])
        self.assertTrue(all(0 <= t["confidence"] <= 1 for t in r["reaction_tables"]))

    def test_reactions_problem_says_why_the_list_is_empty(self):
        r = ok("smpc", f"{ROOT}/tests/fixtures/reactions/pdf/it_senza_tabella.pdf", "--reactions")
        self.assertEqual(r["reactions"], [])
        self.assertEqual(r["reaction_tables"], [])
        self.assertEqual(r["reactions_problem"], "Il paragrafo 4.8 non contiene una tabella delle reazioni avverse.")

    def test_page_option_kept(self):
        r = ok("smpc", f"{PDF}/smpc_it_sample.pdf", "--page", "1")
        self.assertEqual(r["page"], 1)
        self.assertIn("lines", r)

    def test_sections(self):
        r = ok("smpc-sections", f"{PDF}/smpc_it_sample.pdf")
        self.assertEqual(list(r), ["section_4_1", "section_5_1", "tables_5_1"])
        self.assertTrue(all(isinstance(v, str) for v in r.values()))
        code, _, err = run("smpc-sections", f"{PDF}/not_a_pdf.pdf")
        self.assertEqual(code, 1)
        self.assertIn("not_a_pdf.pdf", err)

    def test_damaged_page_tree(self):
        # The page tree claims 2,147,483,647 pages and holds one: the reader's message, no bad_alloc.
        for sub in ("smpc", "smpc-sections"):
            code, _, err = run(sub, f"{PDF}/huge_page_count.pdf")
            self.assertEqual(code, 1)
            self.assertIn("non contiene pagine leggibili (PDF danneggiato o incompleto)", err)


class Km(unittest.TestCase):
    TTD = ["--gap", "30", "--closing", "31-12-2024", "--cycle", "28"]
    ROW_KEYS = ["time", "n_risk", "n_event", "n_censor", "surv", "std_err", "lower", "upper"]

    def test_contract_and_agreement_with_the_ttd_table(self):
        r = ok("km", EXAMPLE, *self.TTD)
        self.assertEqual(list(r), ["time_unit", "conf_type", "conf_level", "excluded", "groups", "logrank"])
        self.assertEqual((r["time_unit"], r["conf_type"], r["conf_level"]), ("mesi", "log-log", 0.95))
        self.assertIsNone(r["logrank"])
        [g] = r["groups"]
        self.assertEqual(list(g), ["name", "n", "events", "median", "steps", "at_times"])
        self.assertEqual(list(g["median"]), ["time", "lower", "upper"])
        self.assertEqual(g["name"], "Tutti")
        self.assertEqual([a["time"] for a in g["at_times"]], [3, 6, 12, 24, 36, 48, 60, 72])
        for row in g["steps"] + g["at_times"]:
            self.assertEqual(list(row), self.ROW_KEYS)
            self.assertTrue(0 <= row["surv"] <= 1)
        # The same patients as the TTD preparation: time durata_mesi, event xKM.
        patients = ok("ttd", EXAMPLE, *self.TTD)["patients"]
        timed = [p for p in patients if p["durata_mesi"] is not None]
        self.assertEqual(r["excluded"], len(patients) - len(timed))
        self.assertEqual(g["n"], len(timed))
        self.assertEqual(g["events"], sum(p["xKM"] for p in timed))
        self.assertEqual(g["steps"][0]["n_risk"], len(timed))
        self.assertEqual([s["time"] for s in g["steps"]], sorted({p["durata_mesi"] for p in timed}))

    def test_groups_times_and_interval_scale(self):
        r = ok("km", EXAMPLE, *self.TTD, "--by", "Sex", "--times", "12,3", "--conf-type", "plain")
        self.assertEqual(r["conf_type"], "plain")
        names = [g["name"] for g in r["groups"]]
        self.assertEqual(names, sorted(names))
        self.assertGreaterEqual(len(names), 2)
        self.assertEqual(list(r["logrank"]), ["chisq", "df", "p"])
        self.assertEqual(r["logrank"]["df"], len(names) - 1)
        self.assertTrue(0 <= r["logrank"]["p"] <= 1)
        for g in r["groups"]:
            self.assertEqual([a["time"] for a in g["at_times"]], [3, 12])
        self.assertEqual(sum(g["n"] for g in r["groups"]), ok("km", EXAMPLE, *self.TTD)["groups"][0]["n"])

    def test_errors(self):
        for args, message in [
            (["--by", "reparto"], "Colonna 'reparto' non trovata nel file."),
            (["--conf-type", "logit"], "--conf-type vuole log-log, log o plain"),
            (["--times", "3,x"], "--times vuole numeri"),
        ]:
            code, out, err = run("km", EXAMPLE, *self.TTD, *args)
            self.assertEqual(code, 1, args)
            self.assertIn(message, err, args)
            self.assertEqual(out, "", args)
        code, _, err = run("km", EXAMPLE, "--gap", "30")
        self.assertEqual(code, 1)
        self.assertIn("uso: corvane-cli km FILE", err)

    def test_exports(self):
        with tempfile.TemporaryDirectory(prefix="km è ") as d:
            out = {ext: os.path.join(d, f"figura km.{ext}") for ext in ["xlsx", "png", "svg", "pdf"]}
            ok("km", EXAMPLE, *self.TTD, "--by", "hospital", *sum([[f"--{e}", p] for e, p in out.items()], []))
            with open(out["png"], "rb") as f:
                png = f.read()
            self.assertTrue(png.startswith(b"\x89PNG"))
            phys = png.index(b"pHYs")
            self.assertEqual(int.from_bytes(png[phys + 4:phys + 8], "big"), 11811)  # 300 dpi
            with open(out["svg"], encoding="utf-8") as f:
                self.assertIn("<svg", f.read())
            with open(out["pdf"], "rb") as f:
                self.assertTrue(f.read(5).startswith(b"%PDF"))
            with open(out["xlsx"], "rb") as f:
                self.assertEqual(f.read(2), b"PK")
            self.assertEqual(sorted(os.listdir(d)), sorted(os.path.basename(p) for p in out.values()))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
