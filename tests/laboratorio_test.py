#!/usr/bin/python3
"""A lab through the real program: the manual's rule for each student's numbers worked out here
on its own, the class graded (right, wrong, edited and unreadable results), the JSON Schema of
the lab file against the program's own reader, the manual's example lab, a lab gone on with on a
second day, and the files a lab names.

Usage: laboratorio_test.py ZUNO SOURCE_DIR [unittest options]   (a class name runs that group)
"""
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import jsonschema

ZUNO = None
FONTE = None
RELOGIO = "--clock=1999-03-05 09:07"
AMBIENTE = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}
M64 = 2 ** 64


# ---- The manual's rule (Each student's numbers), written here from its words ----

def plano(nome):
    """Step 1: ASCII letters in lower case, each run of spaces and tabs one space."""
    return " ".join(re.split(r"[ \t]+", nome.strip(" \t"))).translate(
        {c: c + 32 for c in range(ord("A"), ord("Z") + 1)})


def fnv(dados):
    """Step 2: FNV-1a of 64 bits."""
    h = 14695981039346656037
    for b in dados:
        h = ((h ^ b) * 1099511628211) % M64
    return h


def numeros(semente):
    """Step 3: SplitMix64 from the seed."""
    s = semente
    while True:
        s = (s + 0x9E3779B97F4A7C15) % M64
        z = s
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) % M64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) % M64
        yield z ^ (z >> 31)


def sorteia(semente, faixas):
    """Step 4: each range [a, b], in order, takes the next number."""
    g = numeros(semente)
    return [a + next(g) % (b - a + 1) for a, b in faixas]


def roda(args, entrada=b"", pasta=None, local="C.UTF-8"):
    r = subprocess.run([ZUNO] + list(args), input=entrada, cwd=pasta, capture_output=True,
                       timeout=30, env=dict(AMBIENTE, LC_ALL=local))
    return r.returncode, r.stdout.decode("utf-8", "replace"), r.stderr.decode("utf-8", "replace")


def le(caminho):
    with open(caminho, "rb") as f:
        return f.read()


def escreve(caminho, texto):
    with open(caminho, "w") as f:
        f.write(texto)


EXEMPLO = None  # doc/lab-exemplo.json, read in main
# Its ranges in the file's order: trab\relat.txt, trab\novo.txt, the size of the last question.
FAIXAS = [(900, 2500), (1100, 2000), (20000, 130000)]
PULA = b"pula\n" * 6 + b"shutdown\n"


class Pasta(unittest.TestCase):
    def setUp(self):
        self.pasta = tempfile.mkdtemp(prefix="zuno-lab-")
        self.addCleanup(shutil.rmtree, self.pasta)
        escreve(os.path.join(self.pasta, "aula.json"), EXEMPLO)

    def caminho(self, nome):
        return os.path.join(self.pasta, nome)

    def zuno(self, args, entrada=b"", local="C.UTF-8"):
        return roda(["--lab=aula.json", RELOGIO] + list(args), entrada, self.pasta, local)

    def esperadas(self, args):
        """The answers that a run with `args` expects, each question skipped: read from the
        verdicts it prints."""
        status, saida, _ = self.zuno(args, PULA)
        self.assertEqual(status, 0, saida)
        return re.findall(r"Pulada\. Resposta: (.*?) \(", saida)


class Regra(Pasta):
    def test_the_manuals_rule_draws_what_the_program_draws(self):
        for nome in ("Ana Souza", "  ana   SOUZA ", "Jo\u00e3o", "caio", "x" * 64):
            with self.subTest(nome):
                semente = fnv(plano(nome).encode())
                relat, novo, cabe = sorteia(semente, FAIXAS)
                status, saida, _ = self.zuno(["--student=" + nome], PULA)
                self.assertEqual(status, 0)
                self.assertIn("Aluno: %s (semente %d)\n" % (nome, semente), saida)
                self.assertIn("criaa trab\\novo.txt vai tomar para %d bytes" % novo, saida)
                self.assertIn("Um arquivo de %d bytes cabe no disco agora?" % cabe, saida)
                setores = re.search(r"Pulada\. Resposta: ([\d ]+) \(a cadeia", saida).group(1)
                self.assertEqual(len(setores.split()), -(-relat // 512))
        # A seed given is the seed itself.
        relat, novo, cabe = sorteia(7, FAIXAS)
        status, saida, _ = self.zuno(["--seed=7"], PULA)
        self.assertIn("Aluno: semente 7\n", saida)
        self.assertIn("para %d bytes" % novo, saida)

    def test_one_name_one_set_of_numbers_and_each_in_its_range(self):
        vistos = {}
        for nome in ["aluno%02d" % i for i in range(20)] + ["ALUNO00", " aluno00"]:
            status, saida, _ = self.zuno(["--student=" + nome], PULA)
            self.assertEqual(status, 0)
            novo = int(re.search(r"vai tomar para (\d+) bytes", saida).group(1))
            cabe = int(re.search(r"Um arquivo de (\d+) bytes", saida).group(1))
            self.assertTrue(1100 <= novo <= 2000 and 20000 <= cabe <= 130000, (novo, cabe))
            vistos.setdefault(plano(nome), set()).add(saida.split("\n", 9)[-1])
        self.assertEqual(len(vistos), 20)
        self.assertEqual(len(vistos["aluno00"]), 1, "three spellings of one name, one session")
        self.assertEqual(len(set.union(*vistos.values())), 20, "two names drew the same numbers")


class Nota(Pasta):
    def resultado(self, nome, args, respostas):
        args = args + ["--result=" + nome]
        status, saida, erro = self.zuno(args, "".join(r + "\n" for r in respostas).encode()
                                        + b"shutdown\n")
        self.assertEqual((status, erro), (0, ""), saida)
        return json.loads(le(self.caminho(nome)))

    def mexe(self, nome, muda):
        r = json.loads(le(self.caminho(nome)))
        muda(r)
        escreve(self.caminho(nome), json.dumps(r, ensure_ascii=False, indent=1))

    def test_the_class_table_marks_every_result_changed_by_hand(self):
        ana = self.esperadas(["--student=ana"])
        self.resultado("ana.json", ["--student=ana"], ana)
        bia = self.resultado("bia.json", ["--student=bia"], ["11 12", "1", "2", "0", "1", "nao"])
        # caio's first verdict turned right by hand, with its points; dani's seed changed.
        self.resultado("caio.json", ["--student=caio"], ["1 2 3"] + ["pula"] * 5)

        def acerta(r):
            r["questoes"][0].update(veredito="certo", pontos=2)
            r["pontos"] += 2
        self.mexe("caio.json", acerta)
        self.resultado("dani.json", ["--student=dani"], self.esperadas(["--student=dani"]))
        self.mexe("dani.json", lambda r: r.update(semente="42"))
        # eva's numbers were drawn from seed 5, and her result says 6.
        self.resultado("eva.json", ["--seed=5"], self.esperadas(["--seed=5"]))
        self.mexe("eva.json", lambda r: r.update(semente="6"))
        self.resultado("fabio.json", ["--student=fabio"], ["pula"] * 6)
        self.mexe("fabio.json", lambda r: r["laboratorio"].update(hash="fnv1a64:0123456789abcdef"))
        escreve(self.caminho("gil.json"), '{"format": "zuno-lab-result",\n "version": 1\n')

        todos = ["ana.json", "bia.json", "caio.json", "dani.json", "eva.json", "fabio.json",
                 "gil.json"]
        status, saida, erro = roda(["--lab=aula.json", "--grade", "--csv"] + todos,
                                   pasta=self.pasta)
        self.assertEqual(status, 2)
        self.assertEqual(erro, "zuno: gil.json: at line 3, column 1: not JSON: syntax error "
                               "while parsing object - unexpected end of input; "
                               "expected '}'\n")
        linhas = list(csv.reader(io.StringIO(saida, newline="")))
        self.assertEqual(linhas[0], ["arquivo", "aluno", "semente", "pontos", "total",
                                     "respondidas", "certas", "erradas", "puladas", "situacao",
                                     "marcas"])
        linha = {l[0]: l for l in linhas[1:]}
        self.assertEqual([l[0] for l in linhas[1:]], todos)
        self.assertEqual(linha["ana.json"], ["ana.json", "ana", str(fnv(b"ana")), "8", "8", "6",
                                             "6", "0", "0", "conferido", ""])
        pontos = sum(q["pontos"] for q in bia["questoes"])
        self.assertEqual(linha["bia.json"][3:10], [str(pontos), "8", "6", linha["bia.json"][6],
                                                   linha["bia.json"][7], "0", "conferido"])
        self.assertEqual(linha["caio.json"][3:], [
            "0", "8", "6", "0", "1", "5", "alterado",
            "questao 1: veredito certo, recalculado errado; questao 1: pontos 2, recalculados 0; "
            "pontos 2, recalculados 0"])
        self.assertEqual(linha["dani.json"][9:], [
            "alterado", "semente 42 nao e a de dani (%d)" % fnv(b"dani")])
        self.assertEqual(linha["dani.json"][3], "8", "worked out from the name's own seed")
        self.assertEqual(linha["eva.json"][9], "alterado")
        self.assertIn("questao 2: a pergunta nao e a do laboratorio", linha["eva.json"][10])
        self.assertEqual(linha["fabio.json"][9:], ["alterado", "outro laboratorio"])
        self.assertEqual(linha["gil.json"][9], "ilegivel")
        self.assertTrue(saida.endswith("\r\n"))

        # The table: a row a file, the same findings.
        status, saida, _ = roda(["--lab=aula.json", "--grade"] + todos[:-1], pasta=self.pasta)
        self.assertEqual(status, 1)
        tabela = saida.splitlines()
        self.assertEqual(tabela[0].split(), ["arquivo", "aluno", "pontos", "certas", "erradas",
                                             "puladas", "situacao"])
        self.assertEqual(tabela[1].split(), ["ana.json", "ana", "8/8", "6", "0", "0",
                                             "conferido"])
        self.assertEqual(tabela[5].split()[:3], ["eva.json", "semente", "6"])
        self.assertEqual(len(set(len(l) - len(l.lstrip()) for l in tabela)), 1)
        status, saida, _ = roda(["--lab=aula.json", "--grade", "ana.json", "bia.json"],
                                pasta=self.pasta)
        self.assertEqual(status, 0, saida)


    def notas(self, *arquivos, local="C.UTF-8"):
        """The grade of `arquivos` as its report: status and each file's row by name."""
        status, saida, erro = roda(["--lab=aula.json", "--grade", "--csv"] + list(arquivos),
                                   pasta=self.pasta, local=local)
        return status, {l[0]: l for l in csv.reader(io.StringIO(saida, newline=""))}, erro

    def test_each_field_of_a_question_is_worked_out_again(self):
        certas = self.esperadas(["--student=ana"])
        honesto = json.loads(json.dumps(self.resultado("r.json", ["--student=ana"], certas)))
        casos = [
            (lambda r: r["questoes"][0].update(esperada="99"),
             "questao 1: esperada 99, recalculada %s" % certas[0]),
            (lambda r: r["questoes"][1].update(valendo=5), "questao 2: valendo 5, o laboratorio da 2"),
            (lambda r: r["questoes"][2].update(numero=4), "questao 3: numerada 4"),
            (lambda r: r.update(total=9), "total 9, o laboratorio da 8"),
        ]
        for muda, marca in casos:
            with self.subTest(marca):
                r = json.loads(json.dumps(honesto))
                muda(r)
                escreve(self.caminho("r.json"), json.dumps(r))
                status, linha, _ = self.notas("r.json")
                self.assertEqual((status, linha["r.json"][9:]), (1, ["alterado", marca]))

    def test_a_result_whose_name_is_not_a_students_is_unreadable(self):
        honesto = self.resultado("r.json", ["--student=ana"], ["pula"])
        for nome in ("\x1b]0;x\x07ana", "ana\r\n", "\x1b[2J", "", " \t", "a" * 65,
                     "\u009bana"):
            with self.subTest(nome):
                escreve(self.caminho("r.json"), json.dumps(dict(honesto, aluno=nome)))
                for csv_ in ([], ["--csv"]):
                    status, saida, erro = roda(["--lab=aula.json", "--grade", "r.json"] + csv_,
                                               pasta=self.pasta)
                    self.assertEqual(status, 2)
                    self.assertIn("aluno: not a student's name of up to 64 characters", erro)
                    self.assertIn("ilegivel", saida)
                    self.assertFalse(re.search(r"[\x00-\x08\x0b-\x0c\x0e-\x1f\x7f-\x9f]",
                                               saida.replace("\r\n", "\n")), repr(saida))
                status, saida, erro = self.zuno(["--student=ana", "--result=r.json"])
                self.assertEqual((status, saida), (1, ""))
                self.assertIn("aluno: not a student's name", erro)

    def test_a_lab_that_cannot_be_read_is_no_result_changed(self):
        escreve(self.caminho("quebrado.json"), '{"format": "zuno-lab"')
        self.resultado("r.json", ["--student=ana"], ["pula"])
        for lab, linha in (("nada.json", "zuno: nada.json: No such file or directory\n"),
                           ("quebrado.json", "zuno: quebrado.json: at line 1")):
            with self.subTest(lab):
                status, saida, erro = roda(["--lab=" + lab, "--grade", "r.json"],
                                           pasta=self.pasta)
                self.assertEqual((status, saida), (2, ""))
                self.assertTrue(erro.startswith(linha), erro)

    def test_a_result_replays_by_its_own_rule_of_names_in_any_locale(self):
        # Names that fit by characters alone, and not by bytes: the rule of the session that
        # took them is the result's, and a grade or the next day under C replays by it.
        nome = "a\u00e7\u00e3oa\u00e7\u00e3a"
        dia = ["--student=ana", "--result=r.json", "--volume=v.json"]
        status, _, erro = self.zuno(dia, ("\ncriaa %s.txt\n600\ncriad %s\nquestao\npula\n"
                                          "shutdown\n" % (nome, nome)).encode())
        self.assertEqual((status, erro), (0, ""))
        r = json.loads(le(self.caminho("r.json")))
        self.assertEqual((r["limits"], len(r["questoes"][0]["passos"])), ("utf-8", 2))
        for local in ("C", "C.UTF-8", "POSIX"):
            with self.subTest(local):
                status, linha, _ = self.notas("r.json", local=local)
                self.assertEqual((status, linha["r.json"][9]), (0, "conferido"), linha)
        status, saida, erro = self.zuno(dia, ("pula\n\ncriad %s\nshutdown\n" % ("\u00e7" * 8))
                                        .encode(), local="C")
        self.assertEqual((status, erro), (0, ""), saida)
        self.assertEqual(len(json.loads(le(self.caminho("r.json")))["pendentes"]), 1)
        for local in ("C", "C.UTF-8"):
            with self.subTest(local):
                status, linha, _ = self.notas("r.json", local=local)
                self.assertEqual((status, linha["r.json"][9]), (0, "conferido"), linha)


class Esquema(Pasta):
    # Each a change of the example's text: what is put where, the place in it that the fault is
    # named by (the first character of that text), and what the program says of it there.
    MAUS = [
        ('"tipo": "cadeia"', '"tipo": "cadeias"', '"cadeias"',
         'questoes[0].tipo: "cadeias" is no kind of question'),
        ('[1100, 2000]', '[1100, "x"]', '"x"', "questoes[1].tamanho[1]: not a whole number"),
        ('"pedacos", ', '"pedacos", "tamanho": 7, ', '"tamanho": 7',
         'questoes[2]: unknown field "tamanho"'),
        ('{"tipo": "desperdicio", "arquivo": "trab\\\\novo.txt"}', '{"tipo": "desperdicio"}',
         '{"tipo": "desperdicio"}', 'questoes[3]: no field "arquivo"'),
        ('"depois": "deletaa', '"depois": "mapa", "comando": "deletaa', '"mapa"',
         'questoes[4].depois: "mapa": not a command a lab runs here'),
        ('"deletaa notas.txt"', '"criaa notas.txt"', '"criaa notas.txt"',
         'preparo[4]: criaa needs its "tamanho"'),
        ('"titulo": "Alocacao', '"volume": "../v.json",\n  "titulo": "Alocacao', '"../v.json"',
         "volume: not a plain file name in the lab's folder"),
        ('"Alocacao encadeada', '"\\u001bAlocacao encadeada', '"\\u001b',
         "titulo: holds a control character"),
        ('"cabe", "tamanho": [20000, 130000]', '"cabe", "tamanho": [130000, 20000]',
         "[130000", "questoes[5].tamanho: a range from 130000 down to 20000"),
        ('"pedacos", "arquivo": "trab\\\\novo.txt"', '"pedacos", "arquivo": ""', '""',
         "questoes[2].arquivo: empty"),
    ]

    def test_the_schema_takes_the_example_and_what_the_program_takes(self):
        with open(os.path.join(FONTE, "doc", "zuno-lab.schema.json")) as f:
            esquema = json.load(f)
        jsonschema.Draft202012Validator.check_schema(esquema)
        v = jsonschema.Draft202012Validator(esquema)
        self.assertEqual(list(v.iter_errors(json.loads(EXEMPLO))), [])
        labs = os.path.join(FONTE, "tests", "labs")
        for caso in sorted(os.listdir(labs)):
            with self.subTest(caso):
                with open(os.path.join(labs, caso, "lab.json")) as f:
                    lab = json.load(f)
                refusa = caso in ("refused-kind", "refused-command")  # refused as it is read
                self.assertEqual(bool(list(v.iter_errors(lab))), refusa)

        for antes, depois, onde, oque in self.MAUS:
            with self.subTest(oque):
                self.assertEqual(EXEMPLO.count(antes), 1, antes)
                texto = EXEMPLO.replace(antes, depois)
                p = texto.index(onde, EXEMPLO.index(antes))
                linha = texto.count("\n", 0, p) + 1
                coluna = p - texto.rfind("\n", 0, p)
                escreve(self.caminho("mau.json"), texto)
                lab = json.loads(texto)
                # The range that runs down fits the schema, which cannot compare two numbers.
                if "down to" not in oque:
                    self.assertNotEqual(list(v.iter_errors(lab)), [])
                status, saida, erro = roda(["--lab=mau.json", "--student=ana",
                                            "--volume=v.json"], b"verd\n", self.pasta)
                self.assertEqual((status, saida), (1, ""))
                self.assertTrue(erro.startswith("zuno: mau.json: at line %d, column %d: %s"
                                                % (linha, coluna, oque)), erro)
                self.assertEqual(erro.count("\n"), 1)
                self.assertFalse(os.path.exists(self.caminho("v.json")))


class Exemplo(Pasta):
    def test_the_manual_shows_the_example_and_it_runs(self):
        with open(os.path.join(FONTE, "doc", "zuno.1")) as f:
            manual = f.read()
        bloco = manual.split(".SS The lab file", 1)[1].split(".EX\n", 1)[1].split("\n.EE", 1)[0]
        self.assertEqual(bloco.replace("\\-", "-").replace("\\e", "\\") + "\n", EXEMPLO)
        respostas = self.esperadas(["--student=Ana Souza"])
        self.assertEqual(respostas, ["11 12", "3 4 8 9", "2", "412", "248", "sim"])
        entrada = "".join(r + "\n" for r in respostas).encode() + b"shutdown\n"
        status, saida, erro = self.zuno(["--student=Ana Souza", "--result=r.json"], entrada)
        self.assertEqual((status, erro), (0, ""))
        self.assertEqual(saida.count("Certo! Resposta: "), 6)
        self.assertIn("\nFim do laboratorio: 8 de 8 pontos.\n#", saida)
        status, saida, _ = roda(["--lab=aula.json", "--grade", "r.json"], pasta=self.pasta)
        self.assertEqual((status, saida.splitlines()[1].split()),
                         (0, ["r.json", "Ana", "Souza", "8/8", "6", "0", "0", "conferido"]))


class Retoma(Pasta):
    DIA = ["--student=ana", "--volume=ana.json", "--result=ana-nota.json"]
    SEMREGISTRO = ("zuno: %s: exists already, and no result of this lab records its work: give "
                   "a new --volume=FILE to start the lab, or the --result=FILE that records "
                   "this one's work\n")

    def test_a_first_day_that_answers_nothing_goes_on_the_next(self):
        # Each first day leaves no answer and no change; the same command line goes on.
        for dia in (b"\nverd\nshutdown\n", b"", b"\nmapa\nquestao\n\nshutdown\n"):
            with self.subTest(dia):
                for n in ("ana.json", "ana-nota.json"):
                    if os.path.exists(self.caminho(n)):
                        os.unlink(self.caminho(n))
                status, _, erro = self.zuno(self.DIA, dia)
                self.assertEqual((status, erro), (0, ""))
                self.assertEqual(json.loads(le(self.caminho("ana-nota.json")))["questoes"], [])
                status, saida, erro = self.zuno(self.DIA, b"pula\nshutdown\n")
                self.assertEqual((status, erro), (0, ""))
                self.assertIn("Retomado na questao 1 de 6 (0 pontos ate aqui).", saida)
                registro = json.loads(le(self.caminho("ana-nota.json")))
                self.assertEqual([q["veredito"] for q in registro["questoes"]], ["pulada"])

    def test_a_second_day_goes_on_where_the_first_stopped(self):
        certas = self.esperadas(["--student=ana"])
        status, saida, _ = self.zuno(self.DIA, ("%s\n%s\n\ncriad rasc\n" % tuple(certas[:2]))
                                     .encode())
        self.assertEqual(status, 0)
        registro = json.loads(le(self.caminho("ana-nota.json")))
        self.assertEqual(len(registro["questoes"]), 2)
        self.assertEqual(registro["pendentes"], [{"linha": "criad rasc"}])
        # The change made before question 3 takes the granule it would have taken otherwise:
        # its answers are those of the volume as it stands, worked out again.
        status, saida, erro = self.zuno(self.DIA, b"pula\n" * 4 + b"shutdown\n")
        self.assertEqual((status, erro), (0, ""))
        self.assertIn("Retomado na questao 3 de 6 (4 pontos ate aqui).\n\nQuestao 3 de 6", saida)
        self.assertNotIn("Questao 2 de 6", saida)
        registro = json.loads(le(self.caminho("ana-nota.json")))
        self.assertEqual([q["veredito"] for q in registro["questoes"]],
                         ["certo", "certo", "pulada", "pulada", "pulada", "pulada"])
        self.assertEqual(registro["questoes"][2]["passos"], [{"linha": "criad rasc"}])
        status, saida, _ = roda(["--lab=aula.json", "--grade", "ana-nota.json"], pasta=self.pasta)
        self.assertEqual(status, 0, saida)
        status, saida, _ = self.zuno(self.DIA, b"questao\nshutdown\n")
        self.assertIn("Nenhuma questao pendente: o laboratorio terminou com 4 de 8 pontos.",
                      saida)

    def test_a_day_that_would_not_go_on_from_its_work_is_refused(self):
        self.zuno(self.DIA, b"pula\nshutdown\n")
        antes = {n: le(self.caminho(n)) for n in ("ana.json", "ana-nota.json")}
        outro = json.loads(le(self.caminho("ana-nota.json")))
        casos = [
            # the kept volume changed without the lab
            (lambda: roda(["--volume=ana.json"], b"criad y\n", self.pasta), self.DIA,
             "zuno: ana.json: does not hold the work that ana-nota.json records\n"),
            (None, ["--student=bia", "--volume=ana.json", "--result=ana-nota.json"],
             "zuno: ana-nota.json: the result of another student: ana (semente %d)\n"
             % fnv(b"ana")),
            (None, ["--student=ana", "--volume=ana.json"], self.SEMREGISTRO % "ana.json"),
            # a volume of no lab, given to one with a result not made yet
            (lambda: roda(["--volume=outro.json"], b"criad y\n", self.pasta),
             ["--student=ana", "--volume=outro.json", "--result=outro-nota.json"],
             self.SEMREGISTRO % "outro.json"),
            (None, ["--student=ana", "--result=aula.json"],
             "zuno: aula.json: the file of --lab too\n"),
            (None, ["--student=ana", "--volume=./aula.json"],
             "zuno: ./aula.json: the file of --lab too\n"),
            (lambda: escreve(self.caminho("ana-nota.json"), json.dumps(
                dict(outro, questoes=[dict(outro["questoes"][0], veredito="certo", pontos=2)]))),
             self.DIA,
             "zuno: ana-nota.json: does not agree with the lab: questao 1: sem resposta, e "
             "veredito certo\n"),
        ]
        for antes_de, args, linha in casos:
            with self.subTest(linha):
                for n, t in antes.items():
                    with open(self.caminho(n), "wb") as f:
                        f.write(t)
                if antes_de:
                    antes_de()
                agora = {n: le(self.caminho(n)) for n in antes}
                status, saida, erro = self.zuno(args, b"pula\nshutdown\n")
                self.assertEqual((status, saida, erro), (1, "", linha))
                self.assertEqual({n: le(self.caminho(n)) for n in antes}, agora)


class Arquivos(Pasta):
    LAB = ('{"format": "zuno-lab", "version": 1, "titulo": "T", "volume": "v.json",\n'
           ' "questoes": [{"tipo": "livres"}]}\n')

    def test_the_volume_a_lab_names_lies_in_its_folder(self):
        labs = os.path.join(self.pasta, "labs")
        os.mkdir(labs)
        escreve(os.path.join(labs, "lab.json"), self.LAB)
        status, _, erro = roda(["--lab=labs/lab.json", "--student=a"], b"", self.pasta)
        self.assertEqual((status, erro), (1, "zuno: labs/v.json: No such file or directory\n"))
        fora = os.path.join(self.pasta, "fora.json")
        escreve(fora, '{"format": "zuno-volume", "version": 1, "limits": "bytes", '
                      '"directories": [], "files": []}\n')
        os.symlink(fora, os.path.join(labs, "v.json"))
        status, _, erro = roda(["--lab=labs/lab.json", "--student=a"], b"", self.pasta)
        self.assertEqual((status, erro), (1, "zuno: labs/v.json: a symbolic link, which may lead "
                                             "out of the lab's folder\n"))
        os.unlink(os.path.join(labs, "v.json"))
        shutil.copy(fora, os.path.join(labs, "v.json"))
        status, saida, erro = roda(["--lab=labs/lab.json", "--student=a"], b"1\n", self.pasta)
        self.assertEqual((status, erro), (0, ""))
        self.assertIn("Errado. Resposta: 256 (256 granulos, 0 em uso).", saida)

    def test_what_a_lab_names_is_measured_by_its_volumes_rule(self):
        # A name that fits by characters alone, in a lab whose own volume counts one way or the
        # other, checked in a locale that counts bytes.
        for limites, status in (("utf-8", 0), ("bytes", 1)):
            with self.subTest(limites):
                escreve(self.caminho("lab.json"), (
                    '{"format": "zuno-lab", "version": 1, "titulo": "T",\n'
                    ' "volume": {"format": "zuno-volume", "version": 1, "limits": "%s",\n'
                    '            "directories": [], "files": []},\n'
                    ' "questoes": [{"tipo": "cadeia", "arquivo": "a\u00e7\u00e3oa\u00e7\u00e3a.txt"}]}\n')
                    % limites)
                r = roda(["--lab=lab.json", "--student=a"], b"nenhum\n", self.pasta, "C")
                self.assertEqual(r[0], status, r)
                if status:
                    self.assertIn("questoes[0].arquivo: a path past the limits", r[2])

    def test_a_lab_given_as_a_script_is_refused(self):
        status, saida, erro = roda(["aula.json"], b"", self.pasta)
        self.assertEqual((status, saida, erro), (1, "", "zuno: aula.json: a lab file, not a "
                                                        "script: give it as --lab=aula.json\n"))


def main():
    global ZUNO, FONTE, EXEMPLO
    ZUNO = os.path.abspath(sys.argv.pop(1))
    FONTE = os.path.abspath(sys.argv.pop(1))
    with open(os.path.join(FONTE, "doc", "lab-exemplo.json")) as f:
        EXEMPLO = f.read()
    unittest.main()


if __name__ == "__main__":
    main()
