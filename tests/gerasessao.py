#!/usr/bin/python3
"""Writes a long scripted session for zuno on stdout, the same for the same arguments.

Every command word, refusals of every kind, the size answer's corners, full directories and a
full disk, chains of directories down to the deepest path and past it, odd line ends, NUL
bytes and overlong lines; the last line is shutdown.

Usage: gerasessao.py [LINES [SEED]]   (10000 lines and seed 1999 by default)
"""
import random
import sys

COMANDOS = ["criad", "criaa", "deletad", "deletaa", "verd", "arvore", "mapa", "verset",
            "clear", "ajuda", "ver"]
# Few names, so that they collide and fill directories; a few at and past the limits.
NOMES = ["a", "b", "c.x", "d", "e.txt", "f", "g.h", "i", "j", "k", "", ".z",
         "abcdefgh.ijk", "abcdefghi", "a.bcde", "\xe9t\xe9"]
TAMANHOS = ["1", "511", "512", "513", "600", "20000", "130560", "131072", "0x200", "0X1f",
            "010", "- 5", "99999999999", "2147483647", "  42", "100 ver", "7\r"]
# Answers that are refused, so that the question is asked again and one of the above follows.
RECUSADOS = ["0", "-1", "0x0", "0x", "08", "abc", "-2147483648"]


def caminho(acaso, profundidade):
    partes = []
    for i in range(profundidade + 1):
        if acaso.random() < 0.03:
            partes.append(acaso.choice(NOMES[10:]))
        else:
            partes.append(acaso.choice(NOMES[:10] if i == 0 else NOMES[:3]))
    return "\\".join(partes)


def tamanho(acaso):
    """Yields the answer lines to one size question."""
    if acaso.random() < 0.3:
        yield acaso.choice(RECUSADOS)
    yield acaso.choice(TAMANHOS)


def linhas(acaso):
    """Yields the session's lines, without their line ends, forever."""
    while True:
        sorte = acaso.random()
        if sorte < 0.02:
            # A chain of directories down to the deepest path and one past it, then back up;
            # it starts in a directory of the root that may be there already.
            nomes = [acaso.choice(NOMES[:10])] + [acaso.choice("pqrs") for _ in range(10)]
            for n in range(1, 12):
                yield "criad " + "\\".join(nomes[:n])
            yield "criaa " + "\\".join(nomes[:9]) + "\\fim.txt"
            yield from tamanho(acaso)
            yield "verd " + "\\".join(nomes[:10])
            yield "arvore"
            yield "verset " + "\\".join(nomes[:9]) + "\\fim.txt"
            yield "deletaa " + "\\".join(nomes[:9]) + "\\fim.txt"
            for n in range(11, 0, -1):
                yield "deletad " + "\\".join(nomes[:n])
        elif sorte < 0.04:
            # Odd lines: empty, blanks, NUL, lone CR, at and past the length limit, random bytes.
            yield acaso.choice(["", " ", "  ver", "ver\0shutdown", "ver\r", "a" * 59, "a" * 60,
                                "verd " + "x\\" * 100, "xyz", "shutdow", "VER",
                                "".join(chr(acaso.randrange(1, 256)) for _ in range(40))
                                .replace("\n", " ")])
        else:
            comando = acaso.choice(COMANDOS + ["criad", "criaa", "criaa", "deletaa"])
            if acaso.random() < 0.1:
                yield comando
            else:
                fundo = acaso.randrange(11) if acaso.random() < 0.05 else acaso.randrange(3)
                yield comando + " " + caminho(acaso, fundo)
            if comando == "criaa":
                yield from tamanho(acaso)


def main():
    total = int(sys.argv[1]) if len(sys.argv) > 1 else 10000
    acaso = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1999)
    saida = sys.stdout.buffer
    fonte = linhas(acaso)
    for _ in range(total - 1):
        fim = "\r\n" if acaso.random() < 0.05 else "\n"
        saida.write((next(fonte) + fim).encode("latin-1"))
    saida.write(b"shutdown\n")


if __name__ == "__main__":
    main()
