#!/usr/bin/python3
"""zuno on an emulated terminal of 80 by 25 (tela_test.py's), or COLUMNS by 25, driven through
steps, for the web page's test to compare the page's screen with the native one.

Reads a JSON list of steps on stdin, each [KEYS, LINE] or [KEYS, LINE, ABOVE]: the keys are typed
as they are, then the step waits until output has come (a line end too when KEYS hold Enter), the
line at the cursor is LINE (its trailing blanks aside) with the cursor right after it, and the
line above it is ABOVE when given.
Prints a JSON list with the screen after each step: {"linhas": [25 rows], "cursor": [y, x]}.

Usage: tela_passos.py ZUNO [COLUMNS] < steps
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tela_test  # noqa: E402

tela_test.ZUNO = os.path.abspath(sys.argv[1])
passos = json.load(sys.stdin)
colunas = int(sys.argv[2]) if len(sys.argv) > 2 else tela_test.COLUNAS
t = tela_test.Tela(colunas=colunas)
try:
    t.prompt()
    telas = []
    for passo in passos:
        teclas, linha = passo[0], passo[1]
        acima = passo[2] if len(passo) > 2 else None
        antes = len(t.bruto)
        t.digita(teclas)

        def chegou():
            y, x = t.tela.cursor.y, t.tela.cursor.x
            novo = t.bruto[antes:]
            return (novo and ("\r" not in teclas or b"\n" in novo)
                    and t.linha(y) == linha.rstrip() and x == len(linha)
                    and (acima is None or (y > 0 and t.linha(y - 1) == acima)))

        t.espera(chegou, repr(passo))
        telas.append({"linhas": t.linhas(), "cursor": [t.tela.cursor.y, t.tela.cursor.x]})
finally:
    t.fecha()
print(json.dumps(telas))
