#!/usr/bin/python3
"""zuno on a real terminal: the program runs on a pseudo-terminal of 80 columns and 25 rows and
the screen is read through a terminal emulator (pyte), as a person would see it.

Every step waits for the screen to reach a state (with a deadline for failure), never for a
fixed time. With --simples, ZUNO is a build without the line editor, and only the tests marked
@simples run: what the plain reader does on a terminal as the editor does.
Usage: tela_test.py [--simples] ZUNO [unittest options]
"""
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

import pyte

ZUNO = None
SIMPLES = False  # ZUNO is a build without the line editor (--simples)
COLUNAS, LINHAS = 80, 25
PRAZO = float(os.environ.get("ZUNO_PRAZO", "10"))  # seconds a screen state may take before the test fails

UP, TAB, ENTER, BACKSPACE = "\x1b[A", "\t", "\r", "\x7f"
CTRL_A, CTRL_C, CTRL_D, CTRL_E, CTRL_R, CTRL_U = "\x01", "\x03", "\x04", "\x05", "\x12", "\x15"


class Tela:
    """One run of zuno on its own pseudo-terminal, with the screen it draws."""

    def __init__(self, ambiente=None, pasta=None, colunas=COLUNAS, programa=None):
        """`programa`, when given, is the command run on the terminal instead of zuno alone (a
        list, as for execve; "ZUNO" in it stands for the program). The history goes to the
        temporary HOME unless `ambiente` says otherwise."""
        self.tela = pyte.Screen(colunas, LINHAS)
        self.fluxo = pyte.ByteStream(self.tela)
        self.bruto = bytearray()
        self.status = None
        self.casa = tempfile.mkdtemp(prefix="zuno-tela-")
        env = {"PATH": "/usr/bin:/bin", "HOME": self.casa, "INPUTRC": "/dev/null",
               "TERM": "xterm", "LANG": "C.UTF-8"}
        for nome, valor in (ambiente or {}).items():
            if valor is None:
                env.pop(nome, None)
            else:
                env[nome] = valor
        argv = [ZUNO if a == "ZUNO" else a for a in (programa or ["ZUNO"])]
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", LINHAS, colunas, 0, 0))
            if pasta:
                os.chdir(pasta)
            os.execve(argv[0], argv, env)

    def redimensiona(self, colunas):
        """The window takes `colunas` columns: the emulated screen first, then the terminal,
        which sends SIGWINCH. pyte does not rewrap what is on screen, as xterm does not."""
        self.tela.resize(LINHAS, colunas)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", LINHAS, colunas, 0, 0))

    def _le(self, espera):
        pronto, _, _ = select.select([self.fd], [], [], espera)
        if not pronto:
            return
        try:
            dados = os.read(self.fd, 65536)
        except OSError:  # the program has ended and closed the terminal
            dados = b""
        if not dados:
            self._recolhe()
            return
        self.bruto.extend(dados)
        self.fluxo.feed(dados)

    def _recolhe(self):
        """The exit status, taken only once the terminal has given everything the program wrote
        (a program that has ended may have output still unread)."""
        if self.status is None:
            self.status = os.waitstatus_to_exitcode(os.waitpid(self.pid, 0)[1])

    def espera(self, condicao, oque):
        fim = time.monotonic() + PRAZO
        while not condicao():
            if time.monotonic() > fim:
                raise AssertionError("the screen never showed %s; it shows:\n%s"
                                     % (oque, "\n".join(self.linhas())))
            if self.status is not None:
                raise AssertionError("zuno ended (status %s) before %s; the screen:\n%s"
                                     % (self.status, oque, "\n".join(self.linhas())))
            self._le(0.05)

    def linhas(self):
        return [linha.rstrip() for linha in self.tela.display]

    def linha(self, y):
        return self.tela.display[y].rstrip()

    def mostra(self, texto):
        self.espera(lambda: any(texto in l for l in self.linhas()), repr(texto))

    def onde(self, texto):
        """The row of the last line that holds `texto`."""
        for y in range(LINHAS - 1, -1, -1):
            if texto in self.tela.display[y]:
                return y
        raise AssertionError("%r is not on screen:\n%s" % (texto, "\n".join(self.linhas())))

    def cor(self, y, x):
        return self.tela.buffer[y][x].fg

    def digita(self, *teclas):
        for t in teclas:
            os.write(self.fd, t.encode("utf-8") if isinstance(t, str) else t)

    def comando(self, linha, depois="#"):
        """Types a command line and waits until the editor has taken it (its line end is out)
        and the cursor stands after the next prompt."""
        antes = len(self.bruto)
        self.digita(linha + ENTER)
        self.espera(lambda: b"\n" in self.bruto[antes:] and self.tela.cursor.x == len(depois)
                    and self.linha(self.tela.cursor.y) == depois.rstrip(),
                    "the prompt after " + linha)

    def prompt(self):
        self.espera(lambda: self.tela.cursor.x == 1
                    and self.linha(self.tela.cursor.y) == "#", "the prompt")

    def termina(self):
        """Reads to the end of the output, then gives the exit status."""
        fim = time.monotonic() + PRAZO
        while self.status is None:
            if time.monotonic() > fim:
                os.kill(self.pid, 9)
                raise AssertionError("zuno did not end; the screen:\n%s" % "\n".join(self.linhas()))
            self._le(0.05)
        return self.status

    def fecha(self):
        if self.status is None:
            try:
                os.kill(self.pid, 9)
            except ProcessLookupError:
                pass
            self._recolhe()
        os.close(self.fd)
        shutil.rmtree(self.casa)


def simples(teste):
    """Marks a test that holds for the plain reader too."""
    teste.simples = True
    return teste


class TelaTeste(unittest.TestCase):
    def abre(self, ambiente=None, pasta=None, **kw):
        t = Tela(ambiente, pasta, **kw)
        self.addCleanup(t.fecha)
        t.prompt()
        return t

    def pasta(self):
        """A temporary folder, removed with what it holds after the test."""
        p = tempfile.mkdtemp(prefix="zuno-tela-")
        self.addCleanup(shutil.rmtree, p)
        return p


class Inicio(TelaTeste):
    def test_banner_colours_and_the_default_coloured_prompt(self):
        t = self.abre()
        self.assertEqual(t.linhas()[:8], [
            " \\|/ ____ \\|/ ,---------.",
            "  @~/ ,. \\~@  | ZUNO!!! |",
            " /_( \\__/ )_\\  )--------'",
            "----\\__U_/-----------",
            "",
            "Welcome to ZUNO 99 - Kernel 1.6.1",
            "",
            "#"])
        # 93 and 95 are the bright colours; pyte names them as their plain ones.
        esperadas = [(0, 1, "magenta"), (0, 5, "brown"), (0, 14, "red"), (1, 2, "magenta"),
                     (1, 6, "green"), (1, 16, "green"), (1, 24, "red"), (2, 6, "red"),
                     (3, 0, "cyan"), (3, 5, "brown"), (3, 7, "red"), (3, 12, "cyan"),
                     (5, 0, "green"), (5, 32, "green"), (7, 0, "default")]
        for y, x, cor in esperadas:
            self.assertEqual(t.cor(y, x), cor, "row %d column %d" % (y, x))

    def test_clear_puts_the_prompt_at_the_top_left(self):
        t = self.abre()
        t.comando("ver")
        t.digita("clear" + ENTER)
        t.espera(lambda: t.tela.cursor.y == 0 and t.linhas()[0] == "#", "# alone at the top")
        self.assertEqual(t.linhas()[1:], [""] * (LINHAS - 1))


class Desenhos(TelaTeste):
    def test_mapa_fills_four_rows_in_its_colours(self):
        t = self.abre()
        t.comando("criad docs")
        t.comando("mapa")
        y = t.onde("#mapa") + 1
        linhas = t.linhas()
        self.assertEqual(linhas[y], " " * 10 + "\u2593" + "\u2591" * 69)
        self.assertEqual(linhas[y + 1], "\u2591" * 80)
        self.assertEqual(linhas[y + 2], "\u2591" * 80)
        self.assertEqual(linhas[y + 3], "\u2591" * 26)
        self.assertEqual(linhas[y + 4], "#")
        self.assertEqual(t.cor(y, 10), "brown")  # yellow: granule 0, the directory's
        for yy, xx in [(y, 11), (y, 79), (y + 1, 0), (y + 3, 25)]:
            self.assertEqual(t.cor(yy, xx), "white")
        self.assertEqual(t.cor(y + 4, 0), "default")

    def test_tree_and_accented_message_in_utf8(self):
        t = self.abre()
        for nome in "abcdefgh":
            t.comando("criad " + nome)
        t.comando("criad a\\x")
        t.comando("criad i")
        self.assertIn("Erro: Nao \u00e9 possivel inserir mais subdiretorios em RAIZ.ZUN", t.linhas())
        t.comando("arvore")
        y = t.onde("#arvore")
        self.assertEqual(t.linhas()[y + 1:y + 4], ["RAIZ", "\u251c\u2500\u2500h", "\u251c\u2500\u2500g"])
        self.assertEqual(t.linhas()[y + 9:y + 12], ["\u2514\u2500\u2500a", "   \u2514\u2500\u2500x", "#"])

    def test_ascii_tree_and_map_in_the_c_locale(self):
        t = self.abre({"LANG": None, "LC_ALL": "C"})
        t.comando("criad b")
        t.comando("criad a")
        t.comando("criad a\\x")
        t.comando("criad i")
        t.comando("arvore")
        y = t.onde("#arvore")
        self.assertEqual(t.linhas()[y + 1:y + 6], ["RAIZ", "|--i", "|--a", "|  `--x", "`--b"])
        t.comando("mapa")
        y = t.onde("#mapa") + 1
        self.assertEqual(t.linhas()[y], " " * 10 + "####" + "." * 66)
        self.assertEqual(t.cor(y, 10), "brown")
        self.assertEqual(t.cor(y, 14), "white")
        for nome in "cdefgh":
            t.comando("criad " + nome)
        t.comando("criad j")
        self.assertIn("Erro: Nao e possivel inserir mais subdiretorios em RAIZ.ZUN", t.linhas())


class Teclas(TelaTeste):
    def test_up_recalls_the_previous_command(self):
        t = self.abre()
        t.comando("ver")
        t.comando("criad docs")
        t.digita(UP)
        t.espera(lambda: t.linha(t.tela.cursor.y) == "#criad docs", "the last line recalled")
        t.digita(UP)
        t.espera(lambda: t.linha(t.tela.cursor.y) == "#ver", "the line before it")
        t.comando("")
        self.assertEqual(t.linhas()[t.tela.cursor.y - 1], "ZUNO 99 Kernel 1.6.1")
        t.digita(CTRL_R, "cri")  # search back
        t.espera(lambda: t.linha(t.tela.cursor.y) == "(reverse-i-search)`cri': criad docs",
                 "the line found")
        t.comando("")
        self.assertEqual(t.linhas()[t.tela.cursor.y - 1], "Diretorio ja existe")

    def test_history_skips_a_line_like_the_one_before_and_an_empty_one(self):
        t = self.abre()
        for linha in ("ver", "mapa", "ver", "ver", ""):
            t.comando(linha)
        for esperada in ("#ver", "#mapa", "#ver"):
            t.digita(UP)
            t.espera(lambda: t.linha(t.tela.cursor.y) == esperada, "the line " + esperada)

    def test_history_holds_command_lines_only(self):
        t = self.abre()
        t.comando("criaa a", "Digite o tamanho do arquivo: ")
        t.comando("77")
        t.digita(UP)
        t.espera(lambda: t.linha(t.tela.cursor.y) == "#criaa a", "the command, not the size")

    def test_completion_of_words_paths_and_files(self):
        pasta = tempfile.mkdtemp(prefix="zuno-host-")
        self.addCleanup(os.rmdir, pasta)
        open(os.path.join(pasta, "hostfile.txt"), "w").close()
        self.addCleanup(os.remove, os.path.join(pasta, "hostfile.txt"))
        t = self.abre(pasta=pasta)
        t.comando("criad docs")
        t.comando("criad docs\\cartas")
        t.comando("criaa docs\\cartas\\velho.txt", "Digite o tamanho do arquivo: ")
        t.comando("700")
        t.comando("criad dados")

        def linha_atual_e(texto):
            t.espera(lambda: t.linha(t.tela.cursor.y) == texto, repr(texto))

        t.digita("vers", TAB, "docs\\")
        linha_atual_e("#verset docs\\")          # a space after a word that needs a path
        t.digita(CTRL_U, "verd docs\\ca", TAB, "|")
        linha_atual_e("#verd docs\\cartas|")      # nothing appended after a directory
        t.digita(CTRL_U, "deletaa docs\\cartas\\v", TAB, "|")
        linha_atual_e("#deletaa docs\\cartas\\velho.txt|")
        t.digita(CTRL_U, "deletaa host", TAB, "|")
        linha_atual_e("#deletaa host|")           # never the host's files
        # A lone directory that the path goes into takes its "\\", as readline gives "/"; one
        # that may be the directory acted on does not.
        t.digita(CTRL_U, "criaa docs\\ca", TAB, "|")
        linha_atual_e("#criaa docs\\cartas\\|")
        t.digita(CTRL_U, "deletad do", TAB, "|")
        linha_atual_e("#deletad docs\\|")         # docs holds cartas: it is gone into
        t.digita(CTRL_U, "deletad docs\\ca", TAB, "|")
        linha_atual_e("#deletad docs\\cartas|")    # cartas holds none: it may be the one
        t.digita(CTRL_U, "verd d", TAB, TAB)  # ambiguous: the second Tab lists the choices
        t.espera(lambda: t.linhas()[t.tela.cursor.y - 1:t.tela.cursor.y + 1]
                 == ["dados\\  docs\\", "#verd d"], "the list of choices, the line below it")
        t.comando(CTRL_U)
        t.comando("criaa docs", "Digite o tamanho do arquivo: ")
        t.comando("5")
        # A directory and a file of one name: Tab goes as far as "docs", then both are listed.
        t.digita("deletaa do", TAB, TAB, TAB)
        t.espera(lambda: re.fullmatch(r"docs +docs\\", t.linha(t.tela.cursor.y - 1))
                 and t.linha(t.tela.cursor.y) == "#deletaa docs", "both docs, the line below")
        t.comando(CTRL_U)

    def test_completion_stops_before_a_character_that_differs(self):
        t = self.abre()
        t.comando("criad c\u00e3o")  # the two names differ in the second byte of a character
        t.comando("criad c\u00e9u")
        t.digita("verd c", TAB, "|")
        t.espera(lambda: t.linha(t.tela.cursor.y) == "#verd c|", "nothing but whole characters")
        t.digita(BACKSPACE, TAB, TAB)
        t.espera(lambda: t.linhas()[t.tela.cursor.y - 1:t.tela.cursor.y + 1]
                 == ["c\u00e3o\\  c\u00e9u\\", "#verd c"], "the list of choices, the line below")
        t.comando(CTRL_U)

    def test_completion_under_the_users_own_settings(self):
        pasta = tempfile.mkdtemp(prefix="zuno-inputrc-")
        inputrc = os.path.join(pasta, "inputrc")
        with open(inputrc, "w") as f:
            f.write("set colored-completion-prefix on\nset completion-prefix-display-length 2\n")
        self.addCleanup(os.rmdir, pasta)
        self.addCleanup(os.remove, inputrc)
        t = self.abre({"INPUTRC": inputrc})
        t.digita("ve", TAB, TAB, TAB)
        t.espera(lambda: re.fullmatch(r"ver +verd +verset", t.linha(t.tela.cursor.y - 1))
                 and t.linha(t.tela.cursor.y) == "#ver", "the choices, the line below them")
        t.comando(CTRL_U)

    def test_size_question_through_the_editor_leaves_the_rest_for_the_loop(self):
        t = self.abre()
        t.digita("criaa a" + ENTER)
        t.espera(lambda: t.linha(t.tela.cursor.y) == "Digite o tamanho do arquivo:", "the question")
        t.digita("10x", BACKSPACE, "0 abc")  # edited
        t.espera(lambda: t.linha(t.tela.cursor.y) == "Digite o tamanho do arquivo: 100 abc",
                 "the answer typed after the question")
        t.digita(ENTER)
        t.espera(lambda: t.linha(t.tela.cursor.y) == "#" and t.tela.cursor.x == 1 and
                 t.linha(t.tela.cursor.y - 1) == "#Comando ou nome de arquivo invalido",
                 "the prompt below what the rest of the line printed")
        y = t.tela.cursor.y
        self.assertEqual(t.linhas()[y - 2:y], ["Digite o tamanho do arquivo: 100 abc",
                                              "#Comando ou nome de arquivo invalido"])
        t.comando("verd")
        self.assertIn("a" + " " * 19 + "100", "\n".join(t.linhas()))

    def test_the_editor_draws_the_question_and_completes_nothing_in_it(self):
        t = self.abre()
        t.comando("criaa a", "Digite o tamanho do arquivo: ")
        t.digita("100", CTRL_A, "5")  # the start of the answer, after the question
        pergunta = "Digite o tamanho do arquivo: "
        t.espera(lambda: t.linha(t.tela.cursor.y) == pergunta + "5100"
                 and t.tela.cursor.x == len(pergunta) + 1, "5 before 100")
        t.digita(CTRL_E, CTRL_U, "ve", TAB, "|")
        t.espera(lambda: t.linha(t.tela.cursor.y) == pergunta + "ve|", "no completion")
        t.digita(CTRL_U + CTRL_D)  # Ctrl-D gives the question up, as Ctrl-C does
        t.prompt()
        t.comando("verd")
        self.assertEqual(t.linha(t.tela.cursor.y - 1), " Arquivo nao encontrado")

    def test_the_prompts_escape_sequence_takes_no_column(self):
        t = self.abre()  # the first prompt carries the colour reset before its "#"
        y = t.tela.cursor.y
        t.digita("a" * 85)
        t.espera(lambda: t.linha(y + 1) == "a" * 6, "the line wrapped after 79")
        t.digita(CTRL_A, "X")
        # The line is drawn again, and then the cursor goes back to stand after the X.
        t.espera(lambda: t.linha(y) == "#X" + "a" * 78 and t.linha(y + 1) == "a" * 7
                 and (t.tela.cursor.y, t.tela.cursor.x) == (y, 2), "X first, the cursor after it")

    @simples
    def test_ctrl_c_abandons_the_line_and_the_size_question(self):
        t = self.abre()
        t.digita("criad docs")
        t.espera(lambda: t.linha(t.tela.cursor.y) == "#criad docs", "the typed line")
        t.digita(CTRL_C)
        t.espera(lambda: t.linha(t.tela.cursor.y) == "#" and t.tela.cursor.y > 7,
                 "a fresh prompt")
        self.assertEqual(t.linha(t.tela.cursor.y - 1), "#criad docs^C")
        t.comando("criaa a", "Digite o tamanho do arquivo: ")
        t.digita("12")
        t.espera(lambda: t.linha(t.tela.cursor.y) == "Digite o tamanho do arquivo: 12", "12")
        t.digita(CTRL_C)
        t.prompt()
        t.comando("verd")
        self.assertEqual(t.linha(t.tela.cursor.y - 1), " Arquivo nao encontrado")
        t.comando("mapa")
        self.assertEqual(t.linha(t.tela.cursor.y - 4), " " * 10 + "\u2591" * 70)
        t.comando("shutdown", "")
        self.assertEqual(t.termina(), 0)

    def test_a_size_answer_is_refused_once_per_character(self):
        t = self.abre()

        def recusas():
            return "\n".join(t.linhas()).count("Erro: Tamanho precisa ser maior que 0")

        t.comando("criaa a", "Digite o tamanho do arquivo: ")
        t.digita("\u00e7\u00e3o" + ENTER)  # "ção": three refusals, each asking again
        t.espera(lambda: recusas() >= 3 and t.tela.cursor.x == 29
                 and t.linha(t.tela.cursor.y) == "Digite o tamanho do arquivo:",
                 "the question after the third refusal")
        t.comando("5")  # by its prompt, all that the three printed is on screen
        self.assertEqual(recusas(), 3, "\n".join(t.linhas()))

    @simples
    def test_ctrl_d_gives_the_size_question_up(self):
        t = self.abre()
        t.comando("criaa a", "Digite o tamanho do arquivo: ")
        t.digita(CTRL_D)
        t.prompt()
        t.comando("verd")
        self.assertEqual(t.linha(t.tela.cursor.y - 1), " Arquivo nao encontrado")
        t.comando("shutdown", "")
        self.assertEqual(t.termina(), 0)

    @simples
    def test_ctrl_d_ends_like_shutdown(self):
        t = self.abre()
        t.comando("criad x")
        t.digita(CTRL_D)
        self.assertEqual(t.termina(), 0)
        y = t.onde("#criad x") + 1
        self.assertEqual(t.linha(y), "#")
        # The user's own prompt comes right below, in the default colour.
        self.assertEqual((t.tela.cursor.y, t.tela.cursor.x), (y + 1, 0))
        self.assertTrue(t.bruto.endswith(b"#\r\n"), t.bruto[-20:])


class Roteiro(TelaTeste):
    def test_a_setup_script_hands_over_to_the_line_editor(self):
        pasta = tempfile.mkdtemp(prefix="zuno-roteiro-")
        self.addCleanup(shutil.rmtree, pasta, True)
        with open(os.path.join(pasta, "setup"), "w") as f:
            f.write("criad aula\ncriaa aula\\ex.txt\n600\n")
        t = Tela(None, pasta, programa=["ZUNO", "-i", "--volume=v.json", "setup"])
        self.addCleanup(t.fecha)
        # The script's prompts, unechoed, stand on one row; its last one is the editor's.
        t.espera(lambda: t.linha(t.tela.cursor.y) == "##Digite o tamanho do arquivo: #"
                 and t.tela.cursor.x == 32, "the editor's prompt after the script")
        t.digita("verd au", TAB)
        t.espera(lambda: t.linha(t.tela.cursor.y).endswith("#verd aula"), "the completion")
        t.comando("")
        self.assertTrue(any(l.startswith("ex       txt        600  ") for l in t.linhas()),
                        "\n".join(t.linhas()))
        t.comando("criad casa")
        t.digita(CTRL_D)
        self.assertEqual(t.termina(), 0)
        with open(os.path.join(pasta, "v.json")) as f:
            volume = f.read()
        self.assertIn('"name": "casa"', volume)
        self.assertIn('"name": "ex", "ext": "txt"', volume)


class Eco(TelaTeste):
    def test_a_scripts_lines_are_shown_as_typed_on_a_terminal(self):
        pasta = self.pasta()
        with open(os.path.join(pasta, "demo"), "wb") as f:
            f.write(b"criad a\nver\ncriaa a\\x\x1b.t\n0\n1\n")
        t = Tela(None, pasta, programa=["ZUNO", "--echo", "--clock=1999-03-05 09:07", "demo"])
        self.addCleanup(t.fecha)
        self.assertEqual(t.termina(), 0)
        # A control character inside a line is a "?"; the line's own end is a line end.
        self.assertEqual(t.linhas()[7:13], [
            "#criad a",
            "#ver",
            "ZUNO 99 Kernel 1.6.1",
            "#criaa a\\x?.t",
            "Digite o tamanho do arquivo: 0",
            "Erro: Tamanho precisa ser maior que 0"])


class Registro(TelaTeste):
    RELOGIO = "--clock=1999-03-05 09:07"

    def eco(self, pasta, linhas):
        """What --echo prints for `linhas` fed from a file, into a pipe."""
        with open(os.path.join(pasta, "linhas"), "w") as f:
            f.write("".join(l + "\n" for l in linhas))
        return subprocess.run([ZUNO, "--echo", self.RELOGIO, "linhas"], cwd=pasta,
                              capture_output=True, env={"PATH": "/usr/bin:/bin",
                                                        "LANG": "C.UTF-8"}).stdout

    def test_the_log_is_the_echo_of_the_lines_entered(self):
        pasta = self.pasta()
        t = Tela(None, pasta, programa=["ZUNO", "--log=s.log", self.RELOGIO])
        self.addCleanup(t.fecha)
        t.prompt()
        t.comando("criad docs")
        t.comando("criaa docs\\carta.txt", "Digite o tamanho do arquivo: ")
        t.comando("600")
        t.digita("verset docs\\ca", TAB)
        t.espera(lambda: t.linha(t.tela.cursor.y) == "#verset docs\\carta.txt", "Tab")
        t.comando("")
        t.redimensiona(60)
        t.comando("criaa x", "Digite o tamanho do arquivo: ")
        t.digita(CTRL_C)
        t.prompt()
        with open(os.path.join(pasta, "s.log"), "rb") as f:
            antes = f.read()  # written as the session goes: whole up to the prompt shown
        t.comando("ls")
        t.comando("shutdown", "")
        self.assertEqual(t.termina(), 0)
        with open(os.path.join(pasta, "s.log"), "rb") as f:
            registro = f.read()
        eco = self.eco(pasta, ["criad docs", "criaa docs\\carta.txt", "600",
                               "verset docs\\carta.txt", "ls", "shutdown"])
        # The size question given up with Ctrl-C shows as the screen does: the question, and
        # the line end that follows it.
        corte = eco.index(b"#ls\n")
        self.assertEqual(registro, b"=== zuno: sessao de 1999-03-05 09:07:00 ===\n" + eco[:corte] +
                         b"#criaa x\nDigite o tamanho do arquivo: \n" + eco[corte:])
        self.assertEqual(antes, registro[:registro.index(b"#ls\n") + 1])
        self.assertNotIn(b"\x1b", registro)
        self.assertNotIn(b"Dica", registro, "the hint is the terminal's alone")


class Dicas(TelaTeste):
    @simples
    def test_the_word_of_another_shell_gets_a_dim_hint(self):
        casos = [
            ("ls", "Dica: verd lista um diretorio (verd docs); ajuda lista os comandos."),
            ("mkdir docs", "Dica: criad cria um diretorio (criad docs); ajuda lista os comandos."),
            ("EXIT", "Dica: shutdown encerra o sistema."),
            ("Verd", "Dica: os comandos se escrevem em minusculas: verd."),
            ("xyz", None),
        ]
        t = self.abre()
        for linha, dica in casos:
            with self.subTest(linha):
                t.comando(linha)
                y = t.tela.cursor.y
                if dica is None:
                    self.assertEqual(t.linha(y - 1), "Comando ou nome de arquivo invalido")
                    continue
                self.assertEqual(t.linhas()[y - 2:y + 1],
                                 ["Comando ou nome de arquivo invalido", dica, "#"])
                self.assertIn(b"\x1b[2m" + dica.encode() + b"\x1b[22m", t.bruto)


    @simples
    def test_a_lab_started_anew_says_so_once(self):
        pasta = self.pasta()
        with open(os.path.join(pasta, "aula.json"), "wb") as f:
            f.write(b'{"format": "zuno-volume", "version": 1, "limits": "bytes", '
                    b'"directories": [], "files": []}\n')
        dica = "Dica: ana.json e um volume novo, feito de aula.json."
        for vez in ("the first day", "the second day"):
            with self.subTest(vez):
                t = self.abre(pasta=pasta, programa=["ZUNO", "--from=aula.json",
                                                     "--volume=ana.json"])
                y = t.tela.cursor.y
                if vez == "the first day":
                    self.assertEqual(t.linhas()[y - 1:y + 1], [dica, "#"])
                    self.assertIn(b"\x1b[2m" + dica.encode() + b"\x1b[22m", t.bruto)
                else:
                    self.assertNotIn(dica, "\n".join(t.linhas()))
                t.comando("shutdown", "")
                self.assertEqual(t.termina(), 0)


class Laboratorio(TelaTeste):
    LAB = ('{"format": "zuno-lab", "version": 1, "titulo": "Na tela",\n'
           ' "preparo": ["criad trab", {"linha": "criaa trab\\\\a.txt", "tamanho": 1000}],\n'
           ' "questoes": [{"tipo": "cadeia", "arquivo": "trab\\\\a.txt"},\n'
           '              {"tipo": "livres", "pontos": 2},\n'
           '              {"tipo": "cabe", "tamanho": 600, "comando": "verset trab\\\\a.txt"}]}\n')

    def test_a_lab_puts_its_questions_between_commands(self):
        pasta = self.pasta()
        with open(os.path.join(pasta, "lab.json"), "w") as f:
            f.write(self.LAB)
        t = Tela(None, pasta, colunas=132, programa=["ZUNO", "--lab=lab.json", "--seed=1"])
        self.addCleanup(t.fecha)
        t.espera(lambda: t.linha(t.tela.cursor.y) == "Digite os granulos, separados por espacos:"
                 and t.tela.cursor.x == 43, "the first question's prompt")
        t.comando("1 2", "Digite o numero: ")  # right
        t.comando("250", "Digite sim ou nao: ")  # wrong
        self.assertEqual(t.linhas()[7:t.tela.cursor.y + 1], [
            "Laboratorio: Na tela (3 questoes, 4 pontos)",
            "Aluno: semente 1",
            "Enter sem resposta volta ao #; questao mostra a questao de novo, pula a deixa sem "
            "resposta.",
            "",
            "Questao 1 de 3 (1 ponto): Quais granulos a cadeia de trab\\a.txt ocupa, em ordem?",
            "Digite os granulos, separados por espacos: 1 2",
            "Certo! Resposta: 1 2 (a cadeia de trab\\a.txt: 1 -> 2 -> fim). +1 ponto",
            "",
            "Questao 2 de 3 (2 pontos): Quantos granulos estao livres?",
            "Digite o numero: 250",
            "Errado. Resposta: 253 (256 granulos, 3 em uso).",
            "",
            "Questao 3 de 3 (1 ponto): Um arquivo de 600 bytes cabe no disco agora?",
            "Digite sim ou nao:"])
        t.comando("", "#")  # left pending, for the shell
        t.comando("verd trab")
        t.comando("pula", "#")  # skipped at the prompt
        y = t.onde("Questao 3 pendente")
        mapa = " " * 10 + "\u2591" + "\u2593" * 2 + "\u2591" * 119
        self.assertEqual(t.linhas()[y:t.tela.cursor.y + 1], [
            "Questao 3 pendente: digite questao para responder.",
            "#verd trab",
            "a        txt       1000  " + t.linha(y + 2)[25:],
            "       0 diretorio(s)       1000 bytes",
            "       1 arquivo(s)       129536 bytes livres",
            "#pula",
            "Pulada. Resposta: sim (600 bytes pedem 2 granulos, e ha 253 livres).",
            "#verset trab\\a.txt",
            "Arquivo ocupando os setores:",
            " 11  12",
            mapa,
            "\u2591" * 132,
            "\u2591" * 2,
            "",
            "Fim do laboratorio: 1 de 4 pontos.",
            "#"])
        t.digita("que", TAB)  # the lab's words complete while it runs
        t.espera(lambda: t.linha(t.tela.cursor.y) == "#questao", "questao completed")
        t.comando("")
        self.assertEqual(t.linha(t.tela.cursor.y - 1),
                         "Nenhuma questao pendente: o laboratorio terminou com 1 de 4 pontos.")
        t.comando("shutdown", "")
        self.assertEqual(t.termina(), 0)


class Compara(TelaTeste):
    @simples
    def test_a_class_report_reads_on_a_terminal_too(self):
        pasta = self.pasta()
        vazio = (b'{"format": "zuno-volume", "version": 1, "limits": "bytes", '
                 b'"directories": [], "files": []}\n')
        for nome in ("e.json", "a.json", "b.json"):
            with open(os.path.join(pasta, nome), "wb") as f:
                f.write(vazio)
        for args, linhas in (
                ([], ["==> a.json <==", "igual ao esperado", "", "==> b.json <==",
                      "igual ao esperado"]),
                (["--csv"], ["arquivo,resultado,falta,sobra,tamanho,setores,data,linhas",
                             '"a.json",igual,0,0,0,0,0,""', '"b.json",igual,0,0,0,0,0,""'])):
            with self.subTest(args):
                t = Tela(None, pasta, programa=["ZUNO", "--compare=e.json"] + args +
                         ["a.json", "b.json"])
                self.addCleanup(t.fecha)
                self.assertEqual(t.termina(), 0)
                tela = t.linhas()
                inicio = next(i for i, l in enumerate(tela) if l)
                self.assertEqual(tela[inicio:inicio + len(linhas)], linhas)


class Ambiente(TelaTeste):
    def test_no_color(self):
        t = self.abre({"NO_COLOR": "1"})
        t.comando("mapa")
        t.comando("shutdown", "")
        self.assertEqual(t.termina(), 0)
        for y in range(LINHAS):
            for x in range(COLUNAS):
                self.assertEqual(t.cor(y, x), "default", "row %d column %d" % (y, x))
        self.assertNotRegex(t.bruto.decode("utf-8", "replace"), "\x1b\\[[0-9;]*m")

    def test_dumb_or_no_terminal_type_gets_no_escape_sequence(self):
        for term in ("dumb", None):
            with self.subTest(TERM=term):
                t = self.abre({"TERM": term})
                t.comando("ver")
                t.comando("clear")
                t.comando("criad d")
                t.comando("mapa")
                t.digita("ver", TAB, TAB)
                t.espera(lambda: "verset" in "\n".join(t.linhas()), "the choices")
                t.digita(CTRL_U + "shutdown" + ENTER)
                self.assertEqual(t.termina(), 0)
                self.assertNotIn(b"\x1b", t.bruto)

class Redimensiona(TelaTeste):
    """A resize while a line is typed draws the prompt and the line once, as typed."""

    def redimensiona(self, t, colunas):
        """Resizes, waits until the line editor has cleared the line to draw it again (ESC [K),
        then types "|" and waits until one more shows: by then the whole redraw is on screen."""
        marcas = "\n".join(t.linhas()).count("|")
        antes = len(t.bruto)
        t.redimensiona(colunas)
        t.espera(lambda: b"\x1b[K" in t.bruto[antes:], "the redraw after the resize")
        t.digita("|")
        t.espera(lambda: "\n".join(t.linhas()).count("|") > marcas, "the mark after the resize")

    def test_the_line_and_the_question_are_drawn_once(self):
        t = self.abre(colunas=132)
        t.digita("verd docs")
        t.espera(lambda: t.linha(t.tela.cursor.y) == "#verd docs", "the typed line")
        self.redimensiona(t, 60)
        self.assertEqual(t.linha(t.tela.cursor.y), "#verd docs|")
        t.digita(CTRL_U)  # an empty line
        t.espera(lambda: t.linha(t.tela.cursor.y) == "#", "the empty prompt")
        self.redimensiona(t, 100)
        self.assertEqual(t.linha(t.tela.cursor.y), "#|")
        t.digita(CTRL_U, "criaa a" + ENTER)
        pergunta = "Digite o tamanho do arquivo:"
        t.espera(lambda: t.linha(t.tela.cursor.y) == pergunta, "the question")
        self.redimensiona(t, 70)
        self.assertEqual(t.linha(t.tela.cursor.y), pergunta + " |")
        self.assertEqual(sum(pergunta in l for l in t.linhas()), 1)

    def test_a_wrapped_line_is_drawn_again_at_the_new_width(self):
        t = self.abre()
        y = t.tela.cursor.y
        t.digita("a" * 100)
        t.espera(lambda: t.linha(y + 1) == "a" * 21, "the line wrapped after 79")
        self.redimensiona(t, 60)
        self.assertEqual(t.linhas()[y:y + 3], ["#" + "a" * 59, "a" * 41 + "|", ""])
        self.redimensiona(t, 132)
        self.assertEqual(t.linhas()[y:y + 2], ["#" + "a" * 100 + "||", ""])


class Estreita(TelaTeste):
    """A line wider than the terminal breaks at a space, never inside a word; the log keeps it
    whole, as a pipe does."""

    RELOGIO = "--clock=1999-03-05 09:07"
    # A name of 4 characters and 6 bytes: its row of the listing is 40 columns, 42 bytes.
    ARQUIVOS = ["criaa carta.txt", "600", "criad docs", "criaa ma\u00e7\u00e3.txt", "70"]

    def texto(self, linhas):
        """What the last of `linhas` prints into a pipe, with the same clock."""
        r = subprocess.run([ZUNO, self.RELOGIO], input="".join(l + "\n" for l in linhas).encode(),
                           capture_output=True, env={"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"})
        return r.stdout.decode().split("#")[-2]

    def confere(self, fileiras, texto, colunas):
        """The rows of the screen show the lines of `texto` broken at spaces alone: read back with
        a space between them each line's words are its words, none of them cut, and each row
        ends where the next word would have passed the edge."""
        y = 0
        for linha in texto.split("\n")[:-1]:
            palavras, lidas, primeira = linha.split(), [], y
            while y == primeira or len(lidas) < len(palavras):
                self.assertLess(y, len(fileiras), "%r is not all on screen" % linha)
                lidas += fileiras[y].split()
                y += 1
            self.assertEqual(lidas, palavras, "rows %d to %d" % (primeira, y - 1))
            for a, b in zip(fileiras[primeira:y], fileiras[primeira + 1:y]):
                self.assertGreater(len(a) + 1 + len(b.split()[0]), colunas,
                                   "a break before %r, which fitted after %r" % (b, a))
        self.assertEqual(y, len(fileiras), "rows below the text")

    @simples
    def test_the_help_and_the_listings_totals_break_at_spaces(self):
        for colunas in (40, 43, 52, 80):
            t = self.abre(colunas=colunas, programa=["ZUNO", self.RELOGIO])
            for linha, depois in zip(self.ARQUIVOS, ["Digite o tamanho do arquivo: ", "#", "#",
                                                    "Digite o tamanho do arquivo: ", "#"]):
                t.comando(linha, depois)
            for comando in ("ajuda", "verd"):
                with self.subTest(colunas=colunas, comando=comando):
                    t.comando("clear")
                    t.comando(comando)
                    self.assertEqual(t.linha(0), "#" + comando)
                    fileiras = t.linhas()[1:t.tela.cursor.y]
                    texto = self.texto(self.ARQUIVOS + [comando])
                    self.confere(fileiras, texto, colunas)
                    if colunas == 80:  # every line fits: the screen is the text, line for line
                        self.assertEqual(fileiras, [l.expandtabs().rstrip()
                                                    for l in texto.split("\n")[:-1]])

    def test_the_log_keeps_every_line_whole(self):
        pasta = self.pasta()
        t = Tela(None, pasta, colunas=43, programa=["ZUNO", "--log=s.log", self.RELOGIO])
        self.addCleanup(t.fecha)
        t.prompt()
        t.comando("criad docs")
        t.comando("ajuda")
        t.comando("verd")
        self.assertIn("livres", t.linhas())  # broken on the screen
        t.comando("shutdown", "")
        self.assertEqual(t.termina(), 0)
        with open(os.path.join(pasta, "s.log"), "rb") as f:
            registro = f.read()
        with open(os.path.join(pasta, "linhas"), "w") as f:
            f.write("criad docs\najuda\nverd\nshutdown\n")
        eco = subprocess.run([ZUNO, "--echo", self.RELOGIO, "linhas"], cwd=pasta,
                             capture_output=True, env={"PATH": "/usr/bin:/bin",
                                                       "LANG": "C.UTF-8"}).stdout
        self.assertEqual(registro, b"=== zuno: sessao de 1999-03-05 09:07:00 ===\n" + eco)


class Hospedeiro(TelaTeste):
    # Keys that readline, or a shell built on it, binds to commands that read the host: its
    # users, names, variables, commands, files and globs. Each leaves the line as typed and
    # lists nothing. (name, line typed, keys)
    TECLAS = [
        ("tilde-expand M-~", "verd ~", "\x1b~"),
        ("tilde-expand M-&", "verd ~", "\x1b&"),
        ("complete-filename M-/", "verd /tm", "\x1b/"),
        ("complete-command M-!", "verd l", "\x1b!"),
        ("complete-variable M-$", "verd $HO", "\x1b$"),
        ("complete-hostname M-@", "verd loc", "\x1b@"),
        ("insert-completions M-*", "verd /tm", "\x1b*"),
        ("possible-completions M-?", "verd /tm", "\x1b?"),
        ("possible-filename-completions C-x /", "verd /tm", "\x18/"),
        ("possible-command-completions C-x !", "verd l", "\x18!"),
        ("possible-variable-completions C-x $", "verd $HO", "\x18$"),
        ("possible-hostname-completions C-x @", "verd loc", "\x18@"),
        ("possible-username-completions C-x ~", "verd ~ro", "\x18~"),
        ("glob-expand-word C-x *", "verd /*", "\x18*"),
        ("glob-list-expansions C-x g", "verd /*", "\x18g"),
        ("glob-complete-word M-g", "verd /t", "\x1bg"),
        ("shell-expand-line M-C-e", "verd ~", "\x1b\x05"),
        ("history-expand-line M-^", "verd ~", "\x1b^"),
    ]

    def test_no_key_brings_the_host_into_the_line(self):
        t = self.abre()
        for nome, linha, teclas in self.TECLAS:
            with self.subTest(nome):
                t.digita(CTRL_U, linha)
                t.espera(lambda: t.linha(t.tela.cursor.y) == "#" + linha, "the typed line")
                y = t.tela.cursor.y
                t.digita(teclas, "|")
                t.espera(lambda: "|" in t.linha(t.tela.cursor.y), "the mark after the keys")
                self.assertEqual((t.tela.cursor.y, t.linha(y)), (y, "#" + linha + "|"))
                self.assertFalse(any(t.casa in l for l in t.linhas()))
                t.digita(CTRL_U)
                t.espera(lambda: t.linha(t.tela.cursor.y) == "#", "the emptied line")

    def test_nor_vi_mode(self):
        t = self.abre()
        t.digita("verd ~", "\x1b\n")  # M-C-j: vi mode
        t.digita("\x1b", "&", "A|")  # vi-tilde-expand in command mode, then append
        t.espera(lambda: "|" in t.linha(t.tela.cursor.y), "the mark after the keys")
        self.assertEqual(t.linha(t.tela.cursor.y), "#verd ~|")


class SaidaNaoTerminal(TelaTeste):
    """Stdin a terminal, stdout a pipe into tee -i (which itself ignores Ctrl-C): the plain
    reader, and Ctrl-C and Ctrl-D still give up what is being typed."""

    @simples
    def test_ctrl_c_and_ctrl_d_abandon_and_the_session_goes_on(self):
        log = os.path.join(self.pasta(), "log")
        t = self.abre(programa=["/bin/sh", "-c", "trap '' INT; \"$0\" | /usr/bin/tee -i \"$1\"",
                                "ZUNO", log])
        t.comando("criad docs")
        t.digita("criad x")
        t.espera(lambda: t.linha(t.tela.cursor.y) == "#criad x", "the typed line")
        t.digita(CTRL_C)
        t.prompt()
        t.comando("criaa a", "Digite o tamanho do arquivo: ")
        t.digita("12", CTRL_C)
        t.prompt()
        t.comando("criaa b", "Digite o tamanho do arquivo: ")
        t.digita(CTRL_D)  # gives the question up, as in the line editor
        t.prompt()
        t.comando("verd")
        y = t.tela.cursor.y
        self.assertEqual([l[:20] for l in t.linhas()[y - 4:y]],
                         ["#verd", "docs           <DIR>", "       1 diretorio(s",
                          "       0 arquivo(s) "])
        t.comando("shutdown", "")
        self.assertEqual(t.termina(), 0)
        with open(log, "rb") as f:
            texto = f.read()
        self.assertNotIn(b"\x1b", texto)
        self.assertIn(b"#\n#Digite o tamanho do arquivo: \n#Digite o tamanho do arquivo: \n#",
                      texto)


class NomesComControle(TelaTeste):
    def test_control_bytes_of_a_name_show_as_question_marks(self):
        t = self.abre()
        nome = "x\x16\x1b[2Jx"  # Ctrl-V: the ESC is typed into the line
        t.comando("criad " + nome)
        t.comando("criad docs")
        for linha in ("verd", "arvore", "criad " + nome, "criad " + nome + "\\y\\z"):
            t.comando(linha)
        t.digita("verd ", TAB, TAB)
        t.espera(lambda: re.fullmatch(r"docs\\ +x\?\[2Jx\\", t.linha(t.tela.cursor.y - 1))
                 and t.linha(t.tela.cursor.y) == "#verd", "the list of choices, the line below")
        t.comando(CTRL_U)
        texto = "\n".join(t.linhas())
        self.assertIn("#criad x^[[2Jx", t.linhas())  # the screen was never cleared
        self.assertRegex(texto, r"(?m)^x\?\[2Jx +<DIR>")
        self.assertIn("\u2514\u2500\u2500x?[2Jx", t.linhas())
        self.assertIn("Diretorio ja existe", t.linhas())
        self.assertIn("Erro: Subdiretorio y. nao existe na estrutura.", t.linhas())


    def test_an_8_bit_csi_in_a_name_never_reaches_the_terminal_in_the_c_locale(self):
        # 9B is CSI to a terminal of 8-bit characters: "a\x9B2Jb" as it is would clear it. The
        # name comes from the volume's file, in its escape; the listing and the tree show "?".
        pasta = self.pasta()
        entrada = ('{"name": "a\\\\x9B2Jb", "ext": "", "date": "1999-03-05", '
                   '"time": "09:07:00.00", "granule": 0, "directories": [], "files": []}')
        with open(os.path.join(pasta, "v.json"), "w") as f:
            f.write('{"format": "zuno-volume", "version": 1, "limits": "bytes", '
                    '"directories": [%s], "files": []}\n' % entrada)
        t = self.abre({"LANG": None, "LC_ALL": "C"}, pasta, programa=["ZUNO", "--volume=v.json"])
        antes = len(t.bruto)
        t.comando("verd")
        t.comando("arvore")
        self.assertNotIn(b"\x9b", t.bruto[antes:])
        self.assertRegex("\n".join(t.linhas()), r"(?m)^a\?2Jb +<DIR>")
        self.assertIn("`--a?2Jb", t.linhas())


class Historico(TelaTeste):
    def test_command_lines_are_kept_across_runs_as_they_are_entered(self):
        arquivo = os.path.join(self.pasta(), "hist")
        t = self.abre({"ZUNO_HISTFILE": arquivo})
        t.comando("criad docs")
        t.comando("ver")
        t.comando("ver")  # the same line again is kept once
        t.comando("criaa a", "Digite o tamanho do arquivo: ")
        t.comando("77")  # a size answer is no command line
        os.kill(t.pid, signal.SIGKILL)  # nothing at the end: each line was kept at once
        t.termina()
        with open(arquivo) as f:
            self.assertEqual(f.read(), "criad docs\nver\ncriaa a\n")
        t = self.abre({"ZUNO_HISTFILE": arquivo})
        t.digita(UP)
        t.espera(lambda: t.linha(t.tela.cursor.y) == "#criaa a", "the last line of the run before")
        t.digita(UP, UP)
        t.espera(lambda: t.linha(t.tela.cursor.y) == "#criad docs", "its first line")

    def test_at_most_1000_lines(self):
        arquivo = os.path.join(self.pasta(), "hist")
        with open(arquivo, "w") as f:
            f.write("".join("ver %d\n" % i for i in range(1005)))
        t = self.abre({"ZUNO_HISTFILE": arquivo})
        t.comando("arvore")
        with open(arquivo) as f:
            linhas = f.read().splitlines()
        self.assertEqual((len(linhas), linhas[0], linhas[-1]), (1000, "ver 6", "arvore"))

    def test_where_the_history_is_kept(self):
        estado = self.pasta()
        for ambiente, lugar in [({}, ".local/state/zuno/history"),
                                ({"XDG_STATE_HOME": estado}, None),
                                ({"XDG_STATE_HOME": "relativo"}, ".local/state/zuno/history"),
                                ({"ZUNO_HISTFILE": ""}, "")]:
            with self.subTest(ambiente):
                t = self.abre(ambiente)
                t.comando("ver")
                if lugar is None:
                    caminho = os.path.join(estado, "zuno", "history")
                    self.assertEqual(os.stat(os.path.dirname(caminho)).st_mode & 0o777, 0o700)
                elif lugar == "":
                    self.assertEqual(os.listdir(t.casa), [])  # nothing kept anywhere
                    continue
                else:
                    caminho = os.path.join(t.casa, lugar)
                with open(caminho) as f:
                    self.assertEqual(f.read(), "ver\n")

    def test_a_file_that_fails_costs_one_line_and_not_the_session(self):
        pasta = self.pasta()
        t = self.abre({"ZUNO_HISTFILE": pasta})  # a folder: it cannot be read
        self.assertEqual(t.linha(t.tela.cursor.y - 1),
                         "zuno: cannot read history file '%s': Is a directory" % pasta)
        t.comando("criad docs")
        t.comando("verd")
        t.digita(UP)
        t.espera(lambda: t.linha(t.tela.cursor.y) == "#verd", "this session's line")
        arquivo = os.path.join(pasta, "cheio")
        open(arquivo, "w").close()
        # No file may grow (and root may write anywhere): every append fails with EFBIG.
        t = self.abre({"ZUNO_HISTFILE": arquivo},
                      programa=["/bin/sh", "-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\"", "ZUNO"])
        t.comando("ver")
        t.comando("arvore")
        texto = "\n".join(t.linhas())
        self.assertEqual(texto.count("zuno: cannot write history file '%s': File too large"
                                     % arquivo), 1, texto)

    def test_a_fifo_is_refused_without_waiting_on_it(self):
        pasta = self.pasta()
        os.mkfifo(os.path.join(pasta, "hist"))
        t = self.abre({"ZUNO_HISTFILE": "hist"}, pasta)  # no writer comes: opening it would wait
        self.assertEqual(t.linha(t.tela.cursor.y - 1),
                         "zuno: cannot read history file 'hist': not a regular file")
        t.comando("ver")
        t.comando("arvore")
        texto = "\n".join(t.linhas())
        self.assertEqual(texto.count("history file"), 1, texto)
        t.digita(UP)
        t.espera(lambda: t.linha(t.tela.cursor.y) == "#arvore", "this session's line")


class Falhas(TelaTeste):
    @simples
    def test_a_read_error_of_the_terminal_is_reported(self):
        # zuno in a background process group that ignores SIGTTIN and SIGTTOU: its reads of
        # the terminal fail with EIO. The launcher passes its status on. Only the child moves
        # itself to its group: the parent's setpgid fails (EACCES) once the child has run exec,
        # and a launcher ended by that would take the terminal's session with it, after which
        # zuno's reads succeed.
        lancador = ("import os, signal, sys\n"
                    "signal.signal(signal.SIGTTIN, signal.SIG_IGN)\n"
                    "signal.signal(signal.SIGTTOU, signal.SIG_IGN)\n"
                    "pid = os.fork()\n"
                    "if pid == 0:\n"
                    "    os.setpgid(0, 0)\n"
                    "    os.execv(sys.argv[1], sys.argv[1:])\n"
                    "sys.exit(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))\n")
        t = Tela(programa=[sys.executable, "-c", lancador, "ZUNO"])
        self.addCleanup(t.fecha)
        # The plain reader fails at once, right after its "#": a key would be echoed by the
        # terminal. The line editor fails when a key comes, which it does not echo.
        if not SIMPLES:
            t.prompt()
            t.digita("v")
        self.assertEqual(t.termina(), 1)
        self.assertEqual(t.linhas()[7], "#zuno: read error: Input/output error")

    def test_menu_completion_frees_its_choices(self):
        inputrc = os.path.join(self.pasta(), "inputrc")
        with open(inputrc, "w") as f:
            f.write("set show-all-if-ambiguous on\nTAB: menu-complete\n"
                    "set completion-query-items 2\n")
        t = self.abre({"INPUTRC": inputrc})
        t.digita("cri", TAB)
        t.espera(lambda: re.search(r"criaa +criad", "\n".join(t.linhas())), "the choices")
        t.digita(TAB, TAB, CTRL_U)
        t.comando("shutdown", "")
        self.assertEqual(t.termina(), 0, "\n".join(t.linhas()))  # LeakSanitizer would say 1


class SoSimples(unittest.TestLoader):
    """Loads the tests marked @simples alone."""

    def getTestCaseNames(self, classe):
        return [nome for nome in super().getTestCaseNames(classe)
                if getattr(getattr(classe, nome), "simples", False)]


if __name__ == "__main__":
    SIMPLES = sys.argv[1] == "--simples"
    if SIMPLES:
        sys.argv.pop(1)
    ZUNO = os.path.abspath(sys.argv.pop(1))
    unittest.main(testLoader=SoSimples() if SIMPLES else unittest.defaultTestLoader)
