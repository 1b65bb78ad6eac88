#!/usr/bin/python3
"""zuno's own messages in the user's language, through the real program: the system's texts
the same in every language, the loader's lines and the command line's in English and in
Portuguese, and the language that the environment chooses.

Usage: idioma_test.py ZUNO TRANSCRIPTS [unittest options]
"""
import os
import subprocess
import sys
import tempfile
import unittest

ZUNO = None
CASOS = None
RELOGIO = "--clock=1999-03-05 09:07"
# The character set stays UTF-8 whatever the language, which LC_CTYPE decides alone.
INGLES = {"PATH": "/usr/bin:/bin", "LC_CTYPE": "C.UTF-8"}
PORTUGUES = dict(INGLES, LANG="pt_BR.UTF-8")


def roda(args, entrada=b"", ambiente=INGLES, pasta=None):
    """zuno with `args` and `entrada` on stdin: (status, stdout, stderr as text)."""
    r = subprocess.run([ZUNO] + list(args), input=entrada, cwd=pasta, capture_output=True,
                       timeout=20, env=ambiente)
    return r.returncode, r.stdout, r.stderr.decode()


class Textos(unittest.TestCase):
    def test_the_systems_texts_are_the_same_in_portuguese(self):
        # Every transcript case, its session and its refusals, prints the same bytes on
        # stdout in both languages.
        casos = sorted(os.listdir(CASOS))
        self.assertGreater(len(casos), 50)
        for caso in casos:
            entrada = os.path.join(CASOS, caso, "in")
            if not os.path.isfile(entrada):
                continue
            with self.subTest(caso=caso), open(entrada, "rb") as f:
                dados = f.read()
                ingles = roda([RELOGIO], dados)
                self.assertEqual(roda([RELOGIO], dados, PORTUGUES), ingles)


class Carregador(unittest.TestCase):
    # A volume file with one fault, and the line that refuses it in each language: the place
    # in the file, the entry as the shell names it, the field of the file, what is wrong.
    CASOS = [
        ('"directories": [{"name": "trab", "ext": "", %s, "granule": 0, '
         '"directories": [], "files": [{"name": "relat", "ext": "txt", %s, "size": 0, '
         '"granules": []}]}], "files": []',
         "at line 2, column 219: trab\\relat.txt: size: 0 is not from 1 to 131072",
         "na linha 2, coluna 219: trab\\relat.txt: size: 0 nao esta entre 1 e 131072"),
        ('"directories": [{"name": "trabalhos1", "ext": "", %s, "granule": 0, '
         '"directories": [], "files": []}], "files": []',
         "at line 2, column 27: directory 1 in \\: name: longer than 8 characters",
         "na linha 2, coluna 27: diretorio 1 em \\: name: mais longo que 8 caracteres"),
        ('"directories": [], "files": [{"name": "a", "ext": "", %s, "size": 9, "sise": 9, '
         '"granules": [1]}]',
         'at line 2, column 112: a: unknown field "sise"',
         'na linha 2, coluna 112: a: campo desconhecido "sise"'),
        ('"directories": [], "files": [}',
         "at line 2, column 31: not JSON: syntax error while parsing value - unexpected '}'; "
         "expected '[', '{', or a literal",
         "na linha 2, coluna 31: nao e JSON: erro de sintaxe ao ler um valor - inesperado: "
         "'}'; esperado: '[', '{' ou um literal"),
    ]

    def test_a_fault_of_the_file_is_told_where_it_lies(self):
        momento = '"date": "1999-03-05", "time": "09:07:00.00"'
        with tempfile.TemporaryDirectory() as pasta:
            for resto, ingles, portugues in self.CASOS:
                texto = ('{"format": "zuno-volume", "version": 1, "limits": "bytes",\n '
                         + resto.replace("%s", momento) + "}\n")
                with open(os.path.join(pasta, "v.json"), "w") as f:
                    f.write(texto)
                for ambiente, erro in ((INGLES, ingles), (PORTUGUES, portugues)):
                    with self.subTest(erro=erro):
                        self.assertEqual(roda(["--volume=v.json"], b"", ambiente, pasta),
                                         (1, b"", "zuno: v.json: %s\n" % erro))


class Escolha(unittest.TestCase):
    # The environment, and the language that zuno answers in.
    CASOS = [
        ({}, "en"),
        ({"LANG": "pt_BR.UTF-8"}, "pt"),
        ({"LANG": "pt_PT.UTF-8"}, "pt"),
        ({"LANG": "pt"}, "pt"),
        ({"LANG": "de_DE.UTF-8"}, "en"),
        ({"LANGUAGE": "pt_BR"}, "pt"),
        ({"LANGUAGE": "de:pt_BR:en", "LANG": "C.UTF-8"}, "pt"),
        ({"LANGUAGE": "pt_BR:pt:en", "LC_ALL": "C"}, "en"),
        ({"LANGUAGE": "fr", "LANG": "pt_BR.UTF-8"}, "en"),
        ({"LANGUAGE": "en", "LANG": "pt_BR.UTF-8"}, "en"),
        ({"LANGUAGE": "", "LANG": "pt_BR.UTF-8"}, "pt"),
        ({"LC_ALL": "C", "LANG": "pt_BR.UTF-8"}, "en"),
        ({"LC_MESSAGES": "pt_BR.UTF-8", "LANG": "C"}, "pt"),
        ({"LC_ALL": "pt_BR.UTF-8", "LC_MESSAGES": "C"}, "pt"),
        ({"LC_ALL": "", "LC_MESSAGES": "", "LANG": "pt_BR"}, "pt"),
        ({"LANG": "ptx"}, "en"),
    ]

    def test_the_environment_chooses_the_language(self):
        linhas = {"en": "zuno: extra operand 'b'\n", "pt": "zuno: operando a mais 'b'\n"}
        for variaveis, idioma in self.CASOS:
            with self.subTest(ambiente=variaveis):
                status, saida, erro = roda(["a", "b"], b"", dict(INGLES, **variaveis))
                self.assertEqual((status, saida), (2, b""))
                self.assertEqual(erro.splitlines(True)[0], linhas[idioma])

    def test_usage_and_options_in_portuguese(self):
        status, saida, erro = roda(["--help"], b"", PORTUGUES)
        self.assertEqual((status, erro), (0, ""))
        texto = saida.decode("ascii")
        self.assertTrue(texto.startswith("Uso: zuno [OPCAO]... [ROTEIRO]\n"), texto)
        self.assertTrue(all(len(l) < 80 for l in texto.splitlines()), texto)
        self.assertEqual(roda(["--help"])[1].count(b"\n  "), saida.count(b"\n  "),
                         "each option has its line in both languages")
        self.assertEqual(roda(["--c"], b"", PORTUGUES)[2],
                         "zuno: a opcao '--c' e ambigua; possibilidades: '--clock' '--compare' "
                         "'--csv'\nExperimente '%s --help' para mais informacoes.\n" % ZUNO)
        self.assertEqual(roda(["--clock"], b"", PORTUGUES)[2].splitlines()[0],
                         "zuno: a opcao '--clock' requer um argumento")
        self.assertEqual(roda(["--echo=1"], b"", PORTUGUES)[2].splitlines()[0],
                         "zuno: a opcao '--echo' nao aceita argumento")
        self.assertEqual(roda(["-x"], b"", PORTUGUES)[2].splitlines()[0],
                         "zuno: opcao invalida -- 'x'")
        self.assertEqual(roda(["nenhum.txt"], b"", PORTUGUES)[2],
                         "zuno: nao e possivel abrir 'nenhum.txt': Arquivo ou diretorio "
                         "inexistente\n")


if __name__ == "__main__":
    ZUNO = os.path.abspath(sys.argv.pop(1))
    CASOS = os.path.abspath(sys.argv.pop(1))
    unittest.main()
