#!/usr/bin/python3
"""Every #include of the house points down the drawing of HACKING.md: shell/ over commands/ and
views/, over volume/, over the platform's folders, web/ over entrada/ over arquivos/ over saida/
over sistema/. A file includes its own folder and those below it, never one beside it or above.
Tests, fuzz targets and benchmarks sit above it all and are not checked.

Usage: confere_camadas.py SOURCE_DIR
"""
import os
import re
import sys

# From the top down; folders on one line stand beside each other.
CAMADAS = [["shell"], ["commands", "views"], ["volume"], ["platform/web"],
           ["platform/entrada"], ["platform/arquivos"], ["platform/saida"], ["platform/sistema"]]
NIVEL = {pasta: n for n, linha in enumerate(CAMADAS) for pasta in linha}


def pasta(caminho):
    """The folder of the drawing that `caminho` stands in, or None."""
    for nome in sorted(NIVEL, key=len, reverse=True):
        if caminho.startswith(nome + "/"):
            return nome
    return None


def main():
    raiz = sys.argv[1]
    erros = []
    for nome in sorted(NIVEL):
        for f in sorted(os.listdir(os.path.join(raiz, nome))):
            if not f.endswith((".cpp", ".h")) or f.endswith("_test.cpp"):
                continue
            arquivo = nome + "/" + f
            with open(os.path.join(raiz, arquivo), encoding="utf-8") as t:
                for n, linha in enumerate(t, 1):
                    m = re.match(r'\s*#\s*include\s+"([^"]+)"', linha)
                    if not m:
                        continue
                    destino = pasta(m.group(1))
                    if destino is None:
                        erros.append("%s:%d: %s is in no folder of the drawing"
                                     % (arquivo, n, m.group(1)))
                    elif destino != nome and NIVEL[destino] <= NIVEL[nome]:
                        erros.append("%s:%d: includes %s, which is not below %s/"
                                     % (arquivo, n, m.group(1), nome))
    for e in erros:
        print(e)
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main())
