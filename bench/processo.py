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

Beside the mixed session, a class's mix (turma): folders a few levels deep with UTF-8 names,
files made and deleted, typos, and above all listings of every folder, arvore, verset and mapa.
Its rows in the table go as far as 100,000 lines; and a class sits at a terminal, so its
instructions per line under callgrind, at 10,000 and 100,000 lines, are counted with stdout a
pty (TERM=xterm, colour), beside the mixed session's 100,000 lines on a pty.

With --confere N it only checks the session of N lines against zuno (the test bench.session),
with --confere-turma N the class's session (bench.class).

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

    def pesado(self, opcoes):
        """One of (weight, option), each as likely as its weight."""
        r = self.ate(sum(p for p, _ in opcoes))
        for peso, opcao in opcoes:
            if r < peso:
                return opcao
            r -= peso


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
        return self.ouve().endswith(self.PERGUNTA)

    def ouve(self):
        """What zuno prints once it has read every line written, up to the prompt or question
        it then waits at: b"#" alone when a single line passed without a word."""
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
        return saida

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
        s.pesado(passos)()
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


# A class's names: more folders than a root holds, more files than a directory does, names of
# eight characters and more bytes, and a few past the limits of 8 and 3 (always refused).
PASTAS = ["docs", "fotos", "ma\u00e7\u00e3", "a\u00e7\u00e3o", "a\u00e7a\u00ed", "m\u00fasica",
          "trab", "li\u00e7\u00e3o", "provas", "c\u00f3digo", "pap\u00e9is", "jogos",
          "a\u00e7a\u00eda\u00e7a\u00ed", "relat\u00f3rios"]
ARQUIVOS = ["caf\u00e9.txt", "li\u00e7\u00e3o.doc", "trab1.txt", "trab2.txt", "notas.txt",
            "foto1.jpg", "a\u00e7\u00e3o.c", "main.cpp", "m\u00fasica.mp3", "leia.me",
            "a\u00e7a\u00ed.png", "p\u00e3o.txt", "resumo", "prova.docx",
            "relat\u00f3rio.pdf"]
TAMANHOS_TURMA = ["64", "100", "250", "300", "512", "700", "800", "1024", "1500", "2048", "3000",
                  "12000"]
ERROS_TURMA = ["Verd", "vred", "ls", "dir", "cd docs", "arvroe", "mpa", "help", "sair", "criad",
               "deletaa", "verset"]


class turma(sessoes):
    """A class's mix: the students' folders a few levels deep, UTF-8 names among ASCII ones,
    files created and deleted, typos and refusals, and above all listings: verd of each folder
    in turn, now and then of all of them, arvore often, verset of files, mapa sometimes. What
    exists is what zuno took: a creation or deletion counts when zuno prints nothing for it (a
    refusal prints a line). A walk of every folder may be cut after any of its listings; the
    other steps are cut as sessoes's are."""

    PROFUNDIDADE = 3  # folders below the root, at most

    def __init__(self, zuno):
        super().__init__(zuno)
        self.s = sorteio(2026)
        self.pastas, self.arquivos, self.vez = [()], [], 0

    def caminho(self, nomes):
        return "\\".join(nomes)

    def lista(self, pasta):
        self.linha("verd " + self.caminho(pasta) if pasta else "verd")

    def calado(self):
        """Whether zuno took the last line written without a word: nothing between the prompt
        or question before it and the prompt after."""
        return re.split(re.escape(zunovivo.PERGUNTA) + rb"|#", self.z.ouve())[-2] == b""

    def passo(self):
        s, linha = self.s, self.linha

        def cria_pasta():
            pai = s.um([p for p in self.pastas if len(p) < self.PROFUNDIDADE])
            nova = pai + (s.um(PASTAS),)
            linha("criad " + self.caminho(nova))
            if self.calado():
                self.pastas.append(nova)

        def cria_arquivo():
            novo = s.um(self.pastas) + (s.um(ARQUIVOS),)
            linha("criaa " + self.caminho(novo))
            if self.z.pergunta():
                if s.ate(8) == 0:
                    linha("0", True)
                linha(s.um(TAMANHOS_TURMA), True)
                if self.calado():
                    self.arquivos.append(novo)

        def apaga_arquivo():
            if self.arquivos and s.ate(8):
                velho = s.um(self.arquivos)
            else:  # a name that may be nowhere there
                velho = s.um(self.pastas) + (s.um(ARQUIVOS),)
            linha("deletaa " + self.caminho(velho))
            if self.calado() and velho in self.arquivos:
                self.arquivos.remove(velho)

        def apaga_pasta():
            """A folder with no folder in it, emptied of its files first; now and then any folder,
            refused while it holds anything."""
            folhas = [p for p in self.pastas[1:]
                      if not any(len(q) > len(p) and q[: len(p)] == p for q in self.pastas)]
            if not folhas or s.ate(5) == 0:
                velha = s.um(self.pastas[1:]) if folhas else (s.um(PASTAS),)
            else:
                velha = s.um(folhas)
                for arquivo in [a for a in self.arquivos if a[:-1] == velha]:
                    linha("deletaa " + self.caminho(arquivo))
                    if self.calado():
                        self.arquivos.remove(arquivo)
                    self.fins.append(len(self.linhas))
            linha("deletad " + self.caminho(velha))
            if self.calado():
                self.pastas.remove(velha)

        def da_vez():  # each folder in turn, so that every one is listed now and then
            self.vez = (self.vez + 1) % len(self.pastas)
            self.lista(self.pastas[self.vez])

        def passeio():  # every folder, one after another; the session may end after any
            for pasta in list(self.pastas):
                self.lista(pasta)
                self.fins.append(len(self.linhas))

        def mostra_arquivo():
            if self.arquivos and s.ate(8):
                linha("verset " + self.caminho(s.um(self.arquivos)))
            else:
                linha("verset " + self.caminho(s.um(self.pastas) + (s.um(ARQUIVOS),)))

        def engano():  # a mistyped word, or a path one letter short, past its end or a file's
            pasta = s.um(self.pastas)
            r = s.ate(4)
            if r == 0 or not pasta:
                linha(s.um(ERROS_TURMA))
            elif r == 1:
                linha("verd " + self.caminho(pasta[:-1] + (pasta[-1][:-1],)))
            elif r == 2:
                linha("verd " + self.caminho(pasta) + "\\")
            elif self.arquivos:
                linha("verd " + self.caminho(s.um(self.arquivos)))
            else:
                linha("verd " + self.caminho(pasta) + ".txt")

        passos = [  # (weight, step)
            (26, da_vez),
            (8, lambda: self.lista(s.um(self.pastas))),
            (1, passeio),
            (12, lambda: linha("arvore")),
            (9, mostra_arquivo),
            (4, lambda: linha("mapa")),
            # a class keeps about twenty folders and thirty files: the fewer, the likelier a new one
            (7, lambda: cria_pasta() if s.ate(40) >= len(self.pastas) else apaga_pasta()),
            (16, lambda: cria_arquivo() if s.ate(60) >= len(self.arquivos) else apaga_arquivo()),
            (5, engano),
            (1, lambda: linha(s.um(["clear", "ajuda", "ver", ""]))),
        ]
        s.pesado(passos)()
        self.fins.append(len(self.linhas))


# What a session of 100,000 lines reaches: both limits of a directory, a full disk, a refused
# size, a directory not empty, names taken, a line too long and an unknown word.
ALCANCES = ["Nao \u00e9 possivel inserir mais subdiretorios",
            "Nao \u00e9 possivel inserir mais arquivos", "Espaco insuficiente em disco",
            "Tamanho precisa ser maior que 0", "nao esta vazio", "Diretorio ja existe",
            "Arquivo ja existe", "Linha muito longa", "Comando ou nome de arquivo invalido"]


# What the class's session of a few thousand lines reaches besides its listings.
ALCANCES_TURMA = ["Nome com mais de 8 caracteres", "nao esta vazio", "Diretorio ja existe",
                  "Arquivo ja existe", "Tamanho precisa ser maior que 0",
                  "Parametro requerido faltando", "Comando ou nome de arquivo invalido",
                  "Arquivo ocupando os setores", "RAIZ\n"]


def confere(zuno, n, classe=sessoes):
    """The session of `classe` of n lines, run through zuno: each size answer meets the size
    question and no other line does, and it reaches what it is meant to (ALCANCES, or for the
    class's session falta_turma). Returns what is wrong, or ""."""
    gerador = classe(zuno)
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
    if classe is turma:
        return falta_turma(texto, saida)
    faltam = [a for a in ALCANCES if a.encode() not in saida]
    return "never printed: " + ", ".join(faltam) if faltam else ""


def falta_turma(texto, saida):
    """What the class's session and zuno's output of it lack: listings (verd of a folder, empty
    or not, and arvore) for half the lines at least, a listing with entries at every depth the
    class's folders reach, a listing's row for every UTF-8 name within the limits, and every
    message of ALCANCES_TURMA. "" when nothing."""
    linhas = texto.decode().split("\n")[:-1]
    ditos = re.split(re.escape(zunovivo.PERGUNTA) + rb"|#", saida)[1:]  # ditos[i]: of line i
    listagens = [l for l, d in zip(linhas, ditos)
                 if l == "arvore" or d == b" Arquivo nao encontrado\n" or b" arquivo(s) " in d]
    if 2 * len(listagens) < len(linhas):
        return "%d listings in %d lines" % (len(listagens), len(linhas))
    fundos = {l.count("\\") + (l != "verd")
              for l, d in zip(linhas, ditos) if l.startswith("verd") and b" arquivo(s) " in d}
    if fundos != set(range(turma.PROFUNDIDADE + 1)):
        return "listings with entries at the depths %s only" % sorted(fundos)
    faltam = []
    for nome in PASTAS + ARQUIVOS:
        base, _, extensao = nome.partition(".")
        if nome.isascii() or len(base) > 8 or len(extensao) > 3:
            continue
        linha = re.escape(base.encode()) + (
            rb" +" + re.escape(extensao.encode()) + rb" +\d" if extensao else
            rb" +(<DIR>|\d)")
        if not re.search(rb"^" + linha, saida, re.M):
            faltam.append(nome)
    faltam += [a for a in ALCANCES_TURMA if a.encode() not in saida]
    return "never listed or printed: " + ", ".join(faltam) if faltam else ""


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


def instrucoes(zuno, entrada, saida, perfil="/dev/null", terminal=False):
    """Instructions of one run under callgrind, its stdout the file `saida` or, with terminal, a
    pty (what it wrote there is then kept in `saida`); its profile goes to `perfil`."""
    comando = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + perfil] + zuno
    if terminal:
        escrito, erros = numterminal(comando, entrada)
        with open(saida, "wb") as s:
            s.write(escrito)
    else:
        erros = subprocess.run(comando, stdin=open(entrada, "rb"), stdout=open(saida, "wb"),
                               stderr=subprocess.PIPE, env=AMBIENTE, check=True).stderr
    return int(re.search(rb"Collected : (\d+)", erros).group(1))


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
        funcoes.append((float(parte), comoformato(semargumentos(nome))))
    return funcoes[:quantas]


def comoformato(nome):
    """The compiled format in a function's name shown as its literal: zuno::literal<5ul>{char [5]
    {(char)37, (char)51, (char)105, (char)32}} -> "%3i "."""
    def literal(m):
        bytes_ = bytes(int(c) % 256 for c in re.findall(r"\(char\)(-?\d+)", m.group(0)))
        return '"%s"' % bytes_.rstrip(b"\0").decode("latin-1").encode("unicode_escape").decode()
    return re.sub(r"zuno::literal<\d+ul>\{char \[\d+\]\{[^}]*\}\}", literal, nome)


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


def numterminal(comando, entrada):
    """What `comando` writes with stdout a pty (raw, so that no byte is changed on the way) and
    stdin the file `entrada`: (stdout, stderr). The pty is read until the child closes its side,
    so `comando` may be zuno under valgrind."""
    mestre, escravo = pty.openpty()
    tty.setraw(escravo)
    with open(entrada, "rb") as e, tempfile.TemporaryFile() as erros:
        p = subprocess.Popen(comando, stdin=e, stdout=escravo, stderr=erros,
                             env=dict(AMBIENTE, TERM="xterm"))
        os.close(escravo)
        blocos = []
        while True:
            try:
                bloco = os.read(mestre, 65536)
            except OSError:  # EIO: the child closed its side
                break
            if not bloco:
                break
            blocos.append(bloco)
        p.wait()
        os.close(mestre)
        erros.seek(0)
        return b"".join(blocos), erros.read()


def escapes(texto):
    return sum(len(m) for m in re.findall(rb"\x1b\[[0-9;]*[A-Za-z]", texto))


def bytes_mapa(zuno):
    """Escape bytes of one `mapa` with granules 0 to 2 used, the rest free."""
    antes = b"criad docs\ncriaa docs\\carta.txt\n600\n"
    vistos = []
    for depois in (b"mapa\nshutdown\n", b"shutdown\n"):
        with tempfile.NamedTemporaryFile() as entrada:
            entrada.write(antes + depois)
            entrada.flush()
            vistos.append(escapes(numterminal(zuno, entrada.name)[0]))
    return vistos[0] - vistos[1]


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
    a.add_argument("--confere-turma", type=int, metavar="N",
                   help="only check the class's session of N lines against zuno (a test)")
    args = a.parse_args()
    zuno = [os.path.abspath(args.zuno)]
    if args.confere or args.confere_turma:
        n, classe = (args.confere, sessoes) if args.confere else (args.confere_turma, turma)
        erro = confere(zuno, n, classe)
        print(erro or "the %d-line %s holds what it means to" % (
            n, "session" if classe is sessoes else "class's session"))
        return 1 if erro else 0

    with tempfile.TemporaryDirectory() as pasta:
        # Every session is written first, so that no zuno runs beside the figures.
        callgrind = not args.sem_callgrind and shutil.which("valgrind")
        gerador = sessoes(zuno)
        for n in sorted(set(args.linhas) | {10_000} | ({100_000} if callgrind else set())):
            with open(os.path.join(pasta, "sessao.%d" % n), "wb") as f:
                f.write(gerador.sessao(n))
        gerador.fecha()
        turmas = sorted({n for n in args.linhas if n <= 100_000} | {10_000, 100_000})
        gerador = turma(zuno)
        for n in turmas:
            with open(os.path.join(pasta, "turma.%d" % n), "wb") as f:
                f.write(gerador.sessao(n))
        gerador.fecha()

        vazio_t, minimo_t = partida(zuno, pasta, 20 * args.vezes)
        print("%10s %9s %11s %12s %8s %10s %8s %9s" % (
            "lines", "ns/line", "lines/s", "out bytes", "peak kB", "floor ns", "ratio",
            "net ns"))
        # the class's mix to a file too, as far as 100,000 lines
        for nome, n in [("sessao", n) for n in args.linhas] + [
                ("turma", n) for n in args.linhas if n in turmas]:
            entrada = os.path.join(pasta, "%s.%d" % (nome, n))
            saida = os.path.join(pasta, "saida.%d" % n)
            zt, zm, ct = mediana_par(zuno, entrada, saida, args.vezes)
            print("%10d %9.0f %11.0f %12d %8d %10.0f %8.2f %9.0f%s" % (
                n, zt / n * 1e9, n / zt, os.path.getsize(saida), zm, ct / n * 1e9, zt / ct,
                (zt - vazio_t) / n * 1e9, "  class's mix" if nome == "turma" else ""),
                flush=True)
            os.remove(saida)

        if callgrind:
            # 100,000 lines is the figure; 10,000 beside it shows the cost per line is flat
            vazio = instrucoes(zuno, "/dev/null", os.path.join(pasta, "saida.callgrind"))
            for nome, n in [("turma", 100_000), ("sessao", 10_000), ("sessao", 100_000)]:
                entrada = os.path.join(pasta, "%s.%d" % (nome, n))
                saida = os.path.join(pasta, "saida.callgrind")
                perfil = os.path.join(pasta, "callgrind.%s.%d" % (nome, n))
                ir = instrucoes(zuno, entrada, saida, perfil)
                print("callgrind, %s%d lines: %.0f instructions/line (%.0f net of start-up),"
                      " %.1f per output byte" % ("class's mix, " if nome == "turma" else "", n,
                                                 ir / n, (ir - vazio) / n,
                                                 ir / os.path.getsize(saida)))
            if shutil.which("callgrind_annotate"):  # where the next step starts from
                print("top five functions by instructions of their own, 100,000 lines:")
                for parte, nome in principais(perfil):
                    print("  %5.1f%%  %s" % (parte, nome))
            # The class at a terminal with colour: its mix, and the mixed session beside it.
            saida = os.path.join(pasta, "saida.callgrind")
            vazio = instrucoes(zuno, "/dev/null", saida, terminal=True)
            for nome, n in [("turma", 10_000), ("turma", 100_000), ("sessao", 100_000)]:
                ir = instrucoes(zuno, os.path.join(pasta, "%s.%d" % (nome, n)), saida,
                                terminal=True)
                print("callgrind on a pty (TERM=xterm), %s, %d lines: %.0f instructions/line"
                      " (%.0f net of start-up), %.1f per output byte" % (
                          "class's mix" if nome == "turma" else "mixed session", n, ir / n,
                          (ir - vazio) / n, ir / os.path.getsize(saida)))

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
