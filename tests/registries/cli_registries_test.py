"""corvane-cli registries and innovativi on the example files: the JSON contract, the options and
the failures. Usage: cli_registries_test.py CORVANE_CLI EXAMPLES_DIR"""
import json
import subprocess
import sys
import unittest

CLI, EXAMPLES = sys.argv[1], sys.argv[2]
CHIUSI = f"{EXAMPLES}/registri_chiusi_15-03-2024.xlsx"
ATTIVI = f"{EXAMPLES}/registri_attivi_15-03-2024.xlsx"
INNOVATIVI = f"{EXAMPLES}/farmaci_innovativi.xlsx"
EAP = f"{EXAMPLES}/farmaci_uso_compassionevole.xlsx"


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True, text=True)
    return p.returncode, p.stdout, p.stderr


def table(*args):
    code, out, err = run(*args)
    if code != 0:
        raise AssertionError(f"exit {code}: {err}")
    return json.loads(out)


class Registries(unittest.TestCase):
    def base(self, *extra):
        return table("registries", "--chiusi", CHIUSI, "--attivi", ATTIVI, *extra)

    def test_contract_and_default_order(self):
        d = self.base()
        self.assertEqual(list(d), ["columns", "rows", "counts"])
        cols = d["columns"]
        self.assertEqual(cols[cols.index("Data fine validità MEA") + 1:], ["Origine", "Note"])
        self.assertTrue(all(len(r) == len(cols) for r in d["rows"]))
        self.assertEqual(d["counts"], f"Righe visibili: {len(d['rows'])} | Farmaci univoci: 12")
        # Latest end of monitoring first (day first), rows without one last.
        end = cols.index("Data termine monitoraggio")
        keys = [r[end] for r in d["rows"]]
        dated = [k for k in keys if k]
        self.assertEqual(keys[:len(dated)], dated)
        as_iso = [k[6:] + k[3:5] + k[:2] for k in dated]
        self.assertEqual(as_iso, sorted(as_iso, reverse=True))

    def test_filters_search_origin_and_sort(self):
        cols = self.base()["columns"]
        scheda, farmaco, origin = cols.index("Scheda"), cols.index("Farmaco"), cols.index("Origine")
        # A value with colons (a web address) after TYPE:COLUMN:.
        d = self.base("--filter", "text:Scheda:https://example.org/registri/Ipotex")
        self.assertTrue(d["rows"])
        self.assertTrue(all("Ipotex" in r[scheda] for r in d["rows"]))
        # An empty column is any column; filters combine with the search and the origin.
        d = self.base("--filter", "exact::ipotex", "--search", "  SCLEROSI ", "--origin", "Attivi")
        self.assertTrue(d["rows"])
        self.assertTrue(all(r[farmaco] == "Ipotex" and r[origin] == "Attivi" for r in d["rows"]))
        self.assertEqual(self.base("--search", "zz")["counts"], self.base()["counts"])  # below three characters
        d = self.base("--sort", "farmaco", "--ascending")
        names = [r[farmaco].lower() for r in d["rows"]]
        self.assertEqual(names, sorted(names))
        d = self.base("--filter", "exact:Farmaco:Nessuno")
        self.assertEqual((d["rows"], d["counts"]), ([], "Righe visibili: 0 | Farmaci univoci: 0"))

    def test_failures(self):
        for args, message in [
            (["--origin", "Altro"], "origine sconosciuta: Altro"),
            (["--sort", "Colonna assente"], "colonna sconosciuta"),
            (["--filter", "regex:Farmaco:x"], "tipo sconosciuto"),
            (["--filter", "text-Farmaco"], "--filter vuole"),
        ]:
            code, out, err = run("registries", "--chiusi", CHIUSI, "--attivi", ATTIVI, *args)
            self.assertEqual((code, out), (1, ""))
            self.assertIn(message, err)
        code, _, err = run("registries", "--chiusi", f"{EXAMPLES}/assente.xlsx", "--attivi", ATTIVI)
        self.assertEqual(code, 1)
        self.assertTrue(err.startswith("Errore nel caricamento del file CHIUSI: "))
        code, _, err = run("registries", "--chiusi", CHIUSI)
        self.assertEqual(code, 1)


class Innovativi(unittest.TestCase):
    def test_both_lists_in_the_order_given(self):
        d = table("innovativi", "--file", INNOVATIVI, "--eap", EAP)
        self.assertEqual(d["columns"][:2], ["Origine", "Link report di valutazione"])
        self.assertIn("Link report", d["columns"][:3])
        self.assertEqual(d["counts"], f"Righe filtrate: {len(d['rows'])} | Fogli orig.: 5 | Farmaci univoci: 12")
        origins = [r[0] for r in d["rows"]]
        self.assertEqual(origins.count("EAP_1"), 6)
        # Early access given first: the same rows and columns.
        e = table("innovativi", "--eap", EAP, "--file", INNOVATIVI)
        self.assertEqual(len(e["rows"]), len(d["rows"]))
        self.assertEqual(sorted(e["columns"]), sorted(d["columns"]))

    def test_one_list_alone_and_origin(self):
        d = table("innovativi", "--eap", EAP)
        self.assertEqual(d["columns"][-2:], ["Origine", "Link report"])  # link reports follow the origin
        self.assertEqual(d["counts"], "Righe filtrate: 6 | Fogli orig.: 1 | Farmaci univoci: 0")
        d = table("innovativi", "--file", INNOVATIVI, "--origin", "Archivio")
        self.assertTrue(all(r[0] == "Archivio" for r in d["rows"]))
        code, _, err = run("innovativi")
        self.assertEqual(code, 1)
        self.assertIn("uso: corvane-cli innovativi", err)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
