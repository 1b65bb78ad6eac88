#!/usr/bin/python3
"""Whole-process figures for zuno, beside the floor that `cat` sets.

    cmake --preset release && cmake --build --preset release
    /usr/bin/python3 bench/processo.py [--zuno build/release/zuno] [--vezes 7] [--sem-callgrind]

For N = 10,000, 100,000 and 1,000,000 lines it writes a mixed scripted session (the same bytes
every time), runs the real program on it with stdout to a file, in a UTF-8 locale, several times,
and takes the median. In turn with every run of zuno, `cat` moves the same bytes (the session and
zuno's output, both read from files and written to a file): that is the I/O floor. Printed per N:
ns per line, lines per second, output bytes, zuno's peak resident memory, the ratio zuno / floor,
and the ns per line net of the run of an empty session (start-up and exit). Then: instructions
per line under callgrind on the 100,000-line session, and on 10,000 lines beside it, and the
five functions that spend most of them (callgrind_annotate); the 10,000-line session with
--volume, its file on the working folder's disk and on tmpfs, beside the run without; the bytes
of escape sequences that `mapa` writes on a terminal (a pty); and the time from start to the first prompt and exit,
beside a minimal C++ program. When the web page is built (the web preset), its figure is printed
beside: a 10,000-line session pasted into the page, until drawn (bench/pagina.js).

The machine may be busy: times are medians, and the callgrind figure is the one that does not
move. Only the standard library; valgrind and a C++ compiler are used when present.
"""

import argparse
import os
import pty
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import tty

MAX_DIR, MAX_ARQ, NUM_GRAN, TAM_GRAN = 8, 10, 256, 512


class sorteio:
    """A 64-bit linear congruential generator: the same numbers on every machine and Python."""

    def __init__(self, semente):
        self.x = semente

    def ate(self, n):
        self.x = (self.x * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.x >> 33) % n

    def um(self, opcoes):
        return opcoes[self.ate(len(opcoes))]


class volume:
    """Just enough of zuno's volume to know which commands succeed, so that every size answer
    in the session answers a question that zuno really asks."""

    def __init__(self):
        self.raiz = {"dirs": {}, "arqs": {}}
        self.livres = NUM_GRAN

    def busca(self, comps):  # the strict walk: None when a component is missing
        d = self.raiz
        for c in comps:
            d = d["dirs"].get(c)
            if d is None:
                return None
        return d

    def criad(self, comps):
        pai = self.busca(comps[:-1])
        if pai and len(pai["dirs"]) < MAX_DIR and comps[-1] not in pai["dirs"] and self.livres:
            pai["dirs"][comps[-1]] = {"dirs": {}, "arqs": {}}
            self.livres -= 1

    def pergunta(self, comps):  # criaa asks the size: the parent exists, has room, lacks the name
        pai = self.busca(comps[:-1])
        return pai is not None and len(pai["arqs"]) < MAX_ARQ and comps[-1] not in pai["arqs"]

    def criaa(self, comps, tamanho):
        precisa = -(-tamanho // TAM_GRAN)
        if precisa <= self.livres:
            self.busca(comps[:-1])["arqs"][comps[-1]] = precisa
            self.livres -= precisa

    def deletad(self, comps):  # a delete finds nothing when a component is missing
        pai = self.busca(comps[:-1]) or {"dirs": {}, "arqs": {}}
        alvo = pai["dirs"].get(comps[-1])
        if alvo is not None and not alvo["dirs"] and not alvo["arqs"]:
            del pai["dirs"][comps[-1]]
            self.livres += 1

    def deletaa(self, comps):
        pai = self.busca(comps[:-1]) or {"dirs": {}, "arqs": {}}
        if comps[-1] in pai["arqs"]:
            self.livres += pai["arqs"].pop(comps[-1])


DIRS = ["d%d" % i for i in range(10)]  # ten names for a root that holds eight
SUBS = ["s%d" % i for i in range(3)]
ARQS = ["f%d.txt" % i for i in range(12)]  # twelve names for directories that hold ten
# Answers: (typed, value); 0 and -5 are refused and followed by another answer.
TAMANHOS = [("1", 1), ("300", 300), ("512", 512), ("513", 513), ("600", 600), ("1500", 1500),
            ("4000", 4000), ("9000", 9000), ("20000", 20000), ("0x400", 1024), ("010", 8),
            ("131073", 131073)]
LONGA = "verd " + "\\".join(["comprido"] * 8)  # past the 59 characters of a line
DESCONHECIDAS = ["CRIAD d1", "Verd", "verd\\d1", "shutdow", "vers", "formata c:"]


def sessao(n):
    """The session of n lines (size answers included), as bytes; the last line is shutdown."""
    s, v, linhas = sorteio(99), volume(), []

    def diretorio():
        return [s.um(DIRS)] if s.ate(3) else [s.um(DIRS), s.um(SUBS)]

    def arquivo():
        return diretorio()[: s.ate(3)] + [s.um(ARQS)]

    def comando(palavra, caminho, efeito):  # the line, and what it changes in the model
        c = caminho()
        linhas.append(palavra + " " + "\\".join(c))
        efeito(c)

    def responde(c):  # the size answers, when zuno asks for them
        if v.pergunta(c):
            if s.ate(6) == 0:
                linhas.append(s.um(["0", "-5"]))
            texto, tamanho = s.um(TAMANHOS)
            linhas.append(texto)
            v.criaa(c, tamanho)

    passos = [  # (weight, step)
        (14, lambda: comando("criad", diretorio, v.criad)),
        (20, lambda: comando("criaa", arquivo, responde)),
        (10, lambda: comando("deletad", diretorio, v.deletad)),
        (14, lambda: comando("deletaa", arquivo, v.deletaa)),
        (10, lambda: linhas.append(s.um(["verd", "verd " + "\\".join(diretorio())]))),
        (6, lambda: linhas.append("arvore")),
        (19, lambda: linhas.append("mapa")),
        (12, lambda: linhas.append("verset " + "\\".join(arquivo()))),
        (5, lambda: linhas.append(s.um(DESCONHECIDAS))),
        (3, lambda: linhas.append(LONGA)),
        (2, lambda: linhas.append(s.um(["", "ver", " verd", "clear", "ajuda"]))),
    ]
    total = sum(p for p, _ in passos)
    while len(linhas) < n - 3:  # room for criaa with two answers, then shutdown
        r = s.ate(total)
        for peso, passo in passos:
            if r < peso:
                passo()
                break
            r -= peso
    linhas += ["ver"] * (n - 1 - len(linhas)) + ["shutdown"]
    return ("\n".join(linhas) + "\n").encode()


AMBIENTE = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C.UTF-8"}


def roda(comando, entrada, saida):
    """Runs `comando` under /usr/bin/time; returns (wall seconds, peak RSS in kB). The output is
    a new file every time: rewriting a truncated one makes ext4 flush it at close."""
    if os.path.exists(saida):
        os.remove(saida)
    with tempfile.NamedTemporaryFile() as rss, open(entrada, "rb") as e, open(saida, "wb") as s:
        inicio = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss.name] + comando,
                       stdin=e, stdout=s, env=AMBIENTE, check=True)
        fim = time.perf_counter()
        return fim - inicio, int(open(rss.name).read().split()[-1])


def mediana_par(zuno, entrada, saida, vezes):
    """zuno and the floor in turn, `vezes` times each: the medians (zt, rss, cat_t)."""
    zt, zm, ct = [], [], []
    roda(zuno, entrada, saida)  # warms the page cache and writes the output cat moves
    copia = saida + ".cat"
    for _ in range(vezes):
        t, m = roda(zuno, entrada, saida)
        zt.append(t)
        zm.append(m)
        ct.append(roda(["cat", entrada, saida], "/dev/null", copia)[0])
    os.remove(copia)
    return statistics.median(zt), statistics.median(zm), statistics.median(ct)


def instrucoes(zuno, entrada, saida, perfil="/dev/null"):
    """Instructions of one run under callgrind; its profile goes to `perfil`."""
    r = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + perfil] + zuno,
                       stdin=open(entrada, "rb"), stdout=open(saida, "wb"),
                       stderr=subprocess.PIPE, env=AMBIENTE, check=True)
    return int(re.search(rb"Collected : (\d+)", r.stderr).group(1))


def principais(perfil, quantas=5):
    """The functions of most instructions of their own in a callgrind profile: (share, name),
    the name without its source file, its arguments or its object file."""
    r = subprocess.run(["callgrind_annotate", perfil], capture_output=True, text=True, check=True)
    linhas = re.findall(r"^\s*[\d,]+ \(\s*([\d.]+)%\)\s+(.+)$", r.stdout, re.M)
    funcoes = []
    for parte, nome in linhas:
        if "PROGRAM TOTALS" in nome:
            continue
        nome = re.sub(r" \[[^]]*\]$", "", nome)  # the object file
        nome = re.sub(r"^(\?\?\?|[^:]*\.[A-Za-z]+):", "", nome)  # the source file
        funcoes.append((float(parte), semargumentos(nome)))
    return funcoes[:quantas]


def semargumentos(nome):
    """"f(int) const" -> "f": the last balanced parentheses, where the arguments stand."""
    fim = nome.removesuffix(" const")
    if not fim.endswith(")"):
        return nome
    fundo = 0
    for i in range(len(fim) - 1, -1, -1):
        fundo += {")": 1, "(": -1}.get(fim[i], 0)
        if fundo == 0:
            return fim[:i]
    return nome


def numterminal(zuno, entrada):
    """What zuno writes with stdout a pty (raw, so that no byte is changed on the way)."""
    mestre, escravo = pty.openpty()
    tty.setraw(escravo)
    p = subprocess.Popen(zuno, stdin=subprocess.PIPE, stdout=escravo,
                         env=dict(AMBIENTE, TERM="xterm"))
    os.close(escravo)
    p.stdin.write(entrada)
    p.stdin.close()
    saida = b""
    while True:
        try:
            bloco = os.read(mestre, 65536)
        except OSError:  # EIO: the child closed its side
            break
        if not bloco:
            break
        saida += bloco
    p.wait()
    os.close(mestre)
    return saida


def escapes(texto):
    return sum(len(m) for m in re.findall(rb"\x1b\[[0-9;]*[A-Za-z]", texto))


def bytes_mapa(zuno):
    """Escape bytes of one `mapa` with granules 0 to 2 used, the rest free."""
    antes = b"criad docs\ncriaa docs\\carta.txt\n600\n"
    com = numterminal(zuno, antes + b"mapa\nshutdown\n")
    sem = numterminal(zuno, antes + b"shutdown\n")
    return escapes(com) - escapes(sem)


def partida(zuno, pasta, vezes):
    """Median seconds of zuno with empty input (start-up, first prompt, exit) and of a minimal
    C++ program that writes one character, both launched alike."""
    fonte = os.path.join(pasta, "minimo.cpp")
    minimo = os.path.join(pasta, "minimo")
    with open(fonte, "w") as f:
        f.write('#include <iostream>\nint main() { std::cout << "#"; }\n')
    compilador = shutil.which("c++") or shutil.which("g++")
    if compilador:
        subprocess.run([compilador, "-O2", "-o", minimo, fonte], check=True)
    zt, mt = [], []
    nada = os.path.join(pasta, "partida.saida")
    for _ in range(vezes):
        zt.append(roda(zuno, "/dev/null", nada)[0])
        if compilador:
            mt.append(roda([minimo], "/dev/null", nada)[0])
    return statistics.median(zt), statistics.median(mt) if mt else None


def guardado(zuno, entrada, pastas, vezes):
    """--volume on the session beside the run without, in each folder of `pastas` (the disk's
    and tmpfs's): the median seconds of each, FILE made afresh by every run."""
    saida = entrada + ".saida"
    sem = statistics.median(roda(zuno, entrada, saida)[0] for _ in range(vezes))
    for pasta in pastas:
        tipo = subprocess.run(["findmnt", "-n", "-o", "FSTYPE", "-T", pasta],
                              capture_output=True, text=True).stdout.strip() or pasta
        arquivo = os.path.join(pasta, "v.json")
        tempos = []
        for _ in range(vezes):
            if os.path.exists(arquivo):
                os.remove(arquivo)
            tempos.append(roda(zuno + ["--volume=" + arquivo], entrada, saida)[0])
        os.remove(arquivo)
        com = statistics.median(tempos)
        print("--volume, %d-line session, on %s: %.1f ms, without %.1f ms, ratio %.2f" % (
            sum(1 for _ in open(entrada, "rb")), tipo, com * 1e3, sem * 1e3, com / sem))
    os.remove(saida)


def pagina(vezes):
    """The web page's figure beside: a 10,000-line session pasted, until drawn (bench/pagina.js,
    headless Chromium), when the web build and its node modules are there; else how to get it."""
    raiz = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    modulos = os.path.join(raiz, "build/web/npm/node_modules")
    comando = "NODE_PATH=build/web/npm/node_modules node bench/pagina.js"
    if not (os.path.isdir(os.path.join(raiz, "build/web/site")) and os.path.isdir(modulos)
            and shutil.which("node")):
        print("web page, 10,000-line paste: after cmake --preset web && cmake --build --preset"
              " web, " + comando)
        return
    r = subprocess.run(["node", os.path.join(raiz, "bench/pagina.js"), "--vezes", str(vezes)],
                       cwd=raiz, env=dict(os.environ, NODE_PATH=modulos), capture_output=True,
                       text=True)
    linhas = [l for l in r.stdout.splitlines() if "pasted" in l or "kept" in l or "native" in l]
    for linha in linhas or ["web page: %s failed: %s" % (comando, r.stderr.strip()[-200:])]:
        print("web page, " + linha)


def main():
    a = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    a.add_argument("--zuno", default="build/release/zuno")
    a.add_argument("--vezes", type=int, default=7, help="runs of each N (median)")
    a.add_argument("--linhas", type=int, nargs="+", default=[10_000, 100_000, 1_000_000])
    a.add_argument("--sem-callgrind", action="store_true")
    args = a.parse_args()
    zuno = [os.path.abspath(args.zuno)]

    with tempfile.TemporaryDirectory() as pasta:
        vazio_t, minimo_t = partida(zuno, pasta, 20 * args.vezes)
        print("%10s %9s %11s %12s %8s %10s %8s %9s" % (
            "lines", "ns/line", "lines/s", "out bytes", "peak kB", "floor ns", "ratio",
            "net ns"))
        for n in args.linhas:
            entrada = os.path.join(pasta, "sessao.%d" % n)
            with open(entrada, "wb") as f:
                f.write(sessao(n))
            saida = os.path.join(pasta, "saida.%d" % n)
            zt, zm, ct = mediana_par(zuno, entrada, saida, args.vezes)
            print("%10d %9.0f %11.0f %12d %8d %10.0f %8.2f %9.0f" % (
                n, zt / n * 1e9, n / zt, os.path.getsize(saida), zm, ct / n * 1e9, zt / ct,
                (zt - vazio_t) / n * 1e9), flush=True)
            os.remove(saida)

        if not args.sem_callgrind and shutil.which("valgrind"):
            # 100,000 lines is the figure; 10,000 beside it shows the cost per line is flat
            vazio = instrucoes(zuno, "/dev/null", os.path.join(pasta, "saida.callgrind"))
            for n in (10_000, 100_000):
                entrada = os.path.join(pasta, "sessao.%d" % n)
                if not os.path.exists(entrada):
                    with open(entrada, "wb") as f:
                        f.write(sessao(n))
                saida = os.path.join(pasta, "saida.callgrind")
                perfil = os.path.join(pasta, "callgrind.%d" % n)
                ir = instrucoes(zuno, entrada, saida, perfil)
                print("callgrind, %d lines: %.0f instructions/line (%.0f net of start-up),"
                      " %.1f per output byte" % (n, ir / n, (ir - vazio) / n,
                                                 ir / os.path.getsize(saida)))
            if shutil.which("callgrind_annotate"):  # where the next step starts from
                print("top five functions by instructions of their own, 100,000 lines:")
                for parte, nome in principais(perfil):
                    print("  %5.1f%%  %s" % (parte, nome))

        # The disk's folder is the working folder's (the build's file system), tmpfs's /dev/shm.
        entrada = os.path.join(pasta, "sessao.10000")
        if not os.path.exists(entrada):
            with open(entrada, "wb") as f:
                f.write(sessao(10_000))
        with tempfile.TemporaryDirectory(dir=".") as disco:
            pastas = [disco] + (["/dev/shm"] if os.path.isdir("/dev/shm") else [])
            guardado(zuno, entrada, pastas, args.vezes)
        pagina(args.vezes)
        print("mapa on a terminal: %d bytes of escape sequences" % bytes_mapa(zuno))
        if minimo_t:
            print("start-up to the first prompt and exit: zuno %.2f ms, minimal C++ %.2f ms,"
                  " ratio %.2f" % (vazio_t * 1e3, minimo_t * 1e3, vazio_t / minimo_t))


if __name__ == "__main__":
    sys.exit(main())
