#!/usr/bin/python3
"""Whole-process figures for zuno, beside the floor that `cat` sets.

    cmake --preset release && cmake --build --preset release
    /usr/bin/python3 bench/processo.py [--zuno build/release/zuno] [--vezes 7] [--sem-callgrind]

For N = 10,000, 100,000 and 1,000,000 lines it writes a mixed scripted session (the same bytes
every time: creations and deletions up to the limits, size answers where zuno asks for them, as
zuno itself tells while the session is written, every view, refusals, unknown words and over-long
lines), runs the real program on it with stdout to a file, in a UTF-8 locale, several times, and
takes the median. In turn with every run of zuno, `cat` moves the same bytes (the session and
zuno's output, both read from files and written to a file): that is the I/O floor. Printed per N:
ns per line, lines per second, output bytes, zuno's peak resident memory, the ratio zuno / floor,
and the ns per line net of the run of an empty session (start-up and exit). Then: instructions per
line under callgrind on the 100,000-line session, and on 10,000 lines beside it, and the five
functions that spend most of them (callgrind_annotate); the 10,000-line session with --volume, its
file on the working folder's disk and on tmpfs, beside the run without; the bytes of escape
sequences that `mapa` writes on a terminal (a pty); and the time from start to the first prompt and
exit, beside a minimal C++ program. When the web page is built (the web preset), its figure is
printed beside: a 10,000-line session pasted into the page, until drawn (bench/pagina.js).

With --confere N it only checks the session of N lines against zuno (the test bench.session).

The machine may be busy: times are medians, and the callgrind figure is the one that does not
move. Only the standard library; valgrind and a C++ compiler are used when present.
"""

import argparse
import os
import pty
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import tty

class sorteio:
    """A 64-bit linear congruential generator: the same numbers on every machine and Python."""

    def __init__(self, semente):
        self.x = semente

    def ate(self, n):
        self.x = (self.x * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.x >> 33) % n

    def um(self, opcoes):
        return opcoes[self.ate(len(opcoes))]


DIRS = ["d%d" % i for i in range(10)]  # ten names for a root that holds eight
SUBS = ["s%d" % i for i in range(3)]
ARQS = ["f%d.txt" % i for i in range(12)]  # twelve names for directories that hold ten
# Size answers, the last past the disk; 0 and -5 are refused and followed by another answer.
TAMANHOS = ["1", "300", "512", "513", "600", "1500", "4000", "9000", "20000", "0x400", "010",
            "131073"]
LONGA = "verd " + "\\".join(["comprido"] * 8)  # past the 59 characters of a line
DESCONHECIDAS = ["CRIAD d1", "Verd", "verd\\d1", "shutdow", "vers", "formata c:"]


class zunovivo:
    """zuno itself, fed the session as it is written, so that a size answer is written only
    where zuno asks for one. It prints one prompt or question each time it waits for a line, and
    the session's lines print no "#" of their own, so counting them tells when it has read every
    line written so far."""

    PERGUNTA = b"Digite o tamanho do arquivo: "

    def __init__(self, zuno):
        self.p = subprocess.Popen(zuno, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  env=AMBIENTE)
        self.pendentes = []
        self.esperas = 1  # the first prompt

    def escreve(self, linha):
        self.pendentes.append(linha)

    def pergunta(self):
        """Whether zuno, once it has read every line written, waits at the size question."""
        entrada = b"".join(l.encode() + b"\n" for l in self.pendentes)
        self.esperas += len(self.pendentes)
        self.pendentes = []
        saida, visto = b"", 0
        entra, sai = self.p.stdin.fileno(), self.p.stdout.fileno()
        while entrada or visto < self.esperas:
            prontos = select.select([sai], [entra] if entrada else [], [], 60)
            if not any(prontos):
                raise RuntimeError("zuno gave no prompt for a minute")
            if entrada and prontos[1]:
                entrada = entrada[os.write(entra, entrada):]
            if prontos[0]:
                bloco = os.read(sai, 65536)
                if not bloco:
                    raise RuntimeError("zuno ended before the session did")
                saida += bloco
                visto = saida.count(b"#") + saida.count(self.PERGUNTA)
        if visto != self.esperas:
            raise RuntimeError("zuno printed more prompts than the lines it was given")
        self.esperas = 0
        return saida.endswith(self.PERGUNTA)

    def fecha(self):
        self.p.stdin.close()
        self.p.stdout.read()
        self.p.wait()


class sessoes:
    """The mixed session, drawn once and as far as the longest asked for; zuno runs beside it
    until fecha. A session of n lines is the first steps that reach n - 3 lines (room for a
    criaa with two answers), then "ver" up to n - 1 lines and shutdown: the same bytes every
    time, and each shorter session is the start of a longer one."""

    def __init__(self, zuno):
        self.s, self.z, self.linhas, self.fins = sorteio(99), zunovivo(zuno), [], [0]
        self.respostas = set()  # indices of the size answers in linhas

    def diretorio(self):
        s = self.s
        return [s.um(DIRS)] if s.ate(3) else [s.um(DIRS), s.um(SUBS)]

    def arquivo(self):
        return self.diretorio()[: self.s.ate(3)] + [self.s.um(ARQS)]

    def linha(self, texto, resposta=False):
        if resposta:
            self.respostas.add(len(self.linhas))
        self.linhas.append(texto)
        self.z.escreve(texto)

    def passo(self):
        s, linha = self.s, self.linha

        def comando(palavra, caminho):
            linha(palavra + " " + "\\".join(caminho()))

        def criaa():
            comando("criaa", self.arquivo)
            if self.z.pergunta():  # the size answers, when zuno asks for them
                if s.ate(6) == 0:
                    linha(s.um(["0", "-5"]), True)
                linha(s.um(TAMANHOS), True)

        passos = [  # (weight, step)
            (14, lambda: comando("criad", self.diretorio)),
            (20, criaa),
            (10, lambda: comando("deletad", self.diretorio)),
            (14, lambda: comando("deletaa", self.arquivo)),
            (10, lambda: linha(s.um(["verd", "verd " + "\\".join(self.diretorio())]))),
            (6, lambda: linha("arvore")),
            (19, lambda: linha("mapa")),
            (12, lambda: linha("verset " + "\\".join(self.arquivo()))),
            (5, lambda: linha(s.um(DESCONHECIDAS))),
            (3, lambda: linha(LONGA)),
            (2, lambda: linha(s.um(["", "ver", " verd", "clear", "ajuda"]))),
        ]
        r = s.ate(sum(p for p, _ in passos))
        for peso, faz in passos:
            if r < peso:
                faz()
                break
            r -= peso
        self.fins.append(len(self.linhas))

    def sessao(self, n):
        """The session of n lines (size answers included), as bytes; the last line is shutdown."""
        while self.fins[-1] < n - 3:
            self.passo()
        fim = next(f for f in self.fins if f >= n - 3)
        linhas = self.linhas[:fim]
        linhas += ["ver"] * (n - 1 - len(linhas)) + ["shutdown"]
        return ("\n".join(linhas) + "\n").encode()

    def fecha(self):
        self.z.fecha()


# What a session of 100,000 lines reaches: both limits of a directory, a full disk, a refused
# size, a directory not empty, names taken, a line too long and an unknown word.
ALCANCES = ["Nao \u00e9 possivel inserir mais subdiretorios",
            "Nao \u00e9 possivel inserir mais arquivos", "Espaco insuficiente em disco",
            "Tamanho precisa ser maior que 0", "nao esta vazio", "Diretorio ja existe",
            "Arquivo ja existe", "Linha muito longa", "Comando ou nome de arquivo invalido"]


def confere(zuno, n):
    """The session of n lines, run through zuno: each size answer meets the size question and no
    other line does, and every message of ALCANCES is printed. Returns what is wrong, or ""."""
    gerador = sessoes(zuno)
    texto = gerador.sessao(n)
    gerador.fecha()
    saida = subprocess.run(zuno, input=texto, stdout=subprocess.PIPE, env=AMBIENTE,
                           check=True).stdout
    esperas = re.findall(re.escape(zunovivo.PERGUNTA) + rb"|#", saida)  # esperas[i] before line i
    if len(esperas) != n:
        return "%d prompts and questions for %d lines" % (len(esperas), n)
    for i, espera in enumerate(esperas):
        if (espera == zunovivo.PERGUNTA) != (i in gerador.respostas):
            return "line %d, %r, after %r" % (i + 1, texto.split(b"\n")[i], espera)
    faltam = [a for a in ALCANCES if a.encode() not in saida]
    return "never printed: " + ", ".join(faltam) if faltam else ""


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
                              capture_output=True, text=True).stdout.split("\n")[0] or pasta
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
    a.add_argument("--confere", type=int, metavar="N",
                   help="only check the session of N lines against zuno (a test)")
    args = a.parse_args()
    zuno = [os.path.abspath(args.zuno)]
    if args.confere:
        erro = confere(zuno, args.confere)
        print(erro or "the %d-line session holds what it means to" % args.confere)
        return 1 if erro else 0

    with tempfile.TemporaryDirectory() as pasta:
        # Every session is written first, so that no zuno runs beside the figures.
        callgrind = not args.sem_callgrind and shutil.which("valgrind")
        gerador = sessoes(zuno)
        for n in sorted(set(args.linhas) | {10_000} | ({100_000} if callgrind else set())):
            with open(os.path.join(pasta, "sessao.%d" % n), "wb") as f:
                f.write(gerador.sessao(n))
        gerador.fecha()

        vazio_t, minimo_t = partida(zuno, pasta, 20 * args.vezes)
        print("%10s %9s %11s %12s %8s %10s %8s %9s" % (
            "lines", "ns/line", "lines/s", "out bytes", "peak kB", "floor ns", "ratio",
            "net ns"))
        for n in args.linhas:
            entrada = os.path.join(pasta, "sessao.%d" % n)
            saida = os.path.join(pasta, "saida.%d" % n)
            zt, zm, ct = mediana_par(zuno, entrada, saida, args.vezes)
            print("%10d %9.0f %11.0f %12d %8d %10.0f %8.2f %9.0f" % (
                n, zt / n * 1e9, n / zt, os.path.getsize(saida), zm, ct / n * 1e9, zt / ct,
                (zt - vazio_t) / n * 1e9), flush=True)
            os.remove(saida)

        if callgrind:
            # 100,000 lines is the figure; 10,000 beside it shows the cost per line is flat
            vazio = instrucoes(zuno, "/dev/null", os.path.join(pasta, "saida.callgrind"))
            for n in (10_000, 100_000):
                entrada = os.path.join(pasta, "sessao.%d" % n)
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
