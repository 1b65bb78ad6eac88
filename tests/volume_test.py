#!/usr/bin/python3
"""The volume kept in a file, through the real program: bad files refused, the lock, a folder
that cannot be written, a full disk, SIGKILL at random moments, a session split over two runs
and a setup script handed over to stdin (-i).

Usage: volume_test.py ZUNO [unittest options]   (a class name runs that group alone)
"""
import csv
import io
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

ZUNO = None
RELOGIO = "--clock=1999-03-05 09:07"
PRAZO = 20.0  # seconds any one run may take
AMBIENTE = {"PATH": "/usr/bin:/bin", "LC_ALL": "C"}
# Root reads and writes anything, so the tests of permissions run as nobody.
NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] \
    if os.geteuid() == 0 else []


def roda(args, entrada=b"", pasta=None, prefixo=()):
    """zuno with `args` and `entrada` on stdin: (status, stdout, stderr)."""
    r = subprocess.run(list(prefixo) + [ZUNO] + list(args), input=entrada, cwd=pasta,
                       capture_output=True, timeout=PRAZO, env=AMBIENTE)
    return r.returncode, r.stdout, r.stderr


def le(caminho):
    with open(caminho, "rb") as f:
        return f.read()


def escreve(caminho, dados):
    with open(caminho, "wb") as f:
        f.write(dados)


def manda(z, linha):
    """Types `linha` at the run `z` and waits for its next prompt, by which time the line's
    change is saved."""
    z.stdin.write(linha)
    z.stdin.flush()
    visto = b""
    while not visto.endswith(b"#"):
        c = z.stdout.read(1)
        if not c:
            raise AssertionError("the run ended")
        visto += c


def fecha(processo):
    """Ends a run that a test left running and closes its pipes."""
    processo.kill()
    processo.wait()
    for f in (processo.stdin, processo.stdout, processo.stderr):
        if f:
            f.close()


def bom(corpo='"directories": [], "files": []', limites="bytes"):
    return ('{"format": "zuno-volume", "version": 1, "limits": "%s", %s}\n'
            % (limites, corpo)).encode()


def entrada(nome="a", ext="", granulo=0, filhos='"directories": [], "files": []'):
    return ('{"name": "%s", "ext": "%s", "date": "1999-03-05", "time": "09:07:00.00", '
            '"granule": %d, %s}' % (nome, ext, granulo, filhos))


def arquivo(nome="f", tamanho=600, granulos="[1, 2]"):
    return ('{"name": "%s", "ext": "", "date": "1999-03-05", "time": "09:07:00.00", '
            '"size": %d, "granules": %s}' % (nome, tamanho, granulos))


def sessao(semente, mudancas):
    """A script of `mudancas` changes (creations and deletions that succeed or are refused, and
    no size answer that is refused, so that every line ends a command), views among them."""
    acaso = random.Random(semente)
    linhas = []
    while len([l for l in linhas if l.startswith(("criad", "criaa", "delet"))]) < mudancas:
        d = acaso.choice("abcd")
        f = acaso.choice("xyz")
        linhas.append(acaso.choice([
            "criad %s" % d, "criad %s\\%s" % (d, acaso.choice("ab")),
            "criaa %s\\%s.t\n%d" % (d, f, acaso.choice([1, 600, 5000, 40000])),
            "criaa %s\n%d" % (f, acaso.choice([1, 512, 513])),
            "deletaa %s\\%s.t" % (d, f), "deletaa %s" % f, "deletad %s\\a" % d,
            "deletad %s" % d, "verd %s" % d, "arvore"]))
    return [l + "\n" for l in linhas]


class Pasta(unittest.TestCase):
    """Each test in a fresh folder of its own."""

    def setUp(self):
        self.pasta = tempfile.mkdtemp(prefix="zuno-volume-")
        self.addCleanup(shutil.rmtree, self.pasta, True)
        self.arquivo = os.path.join(self.pasta, "v.json")

    def zuno(self, args, entrada=b"", prefixo=()):
        return roda(args, entrada, self.pasta, prefixo)

    def restos(self):
        """What a run leaves in the folder besides the volume."""
        return sorted(n for n in os.listdir(self.pasta) if n != "v.json")


class Recusa(Pasta):
    # Each file (bytes, or None for a directory) and the line on stderr that refuses it.
    CASOS = [
        ("not JSON", b'{"format": "zuno-volume",\n  "version": 1,\n  oops\n}\n',
         "at line 3, column 3: not JSON: syntax error while parsing object key - invalid "
         "literal; expected string literal"),
        ("empty", b"", "at line 1, column 1: not JSON: syntax error while parsing value - "
                       "unexpected end of input; expected '[', '{', or a literal"),
        ("not UTF-8", b'{"format": "zuno-volume", "version": 1, "x": "\xe9"}',
         "at line 1, column 48: not JSON: syntax error while parsing value - invalid string: "
         "ill-formed UTF-8 byte"),
        ("another format", b'{"format": "zip"}\n',
         'at line 1, column 12: not a zuno volume: no "format": "zuno-volume"'),
        ("another version", b'{"format": "zuno-volume", "version": 2}\n',
         "at line 1, column 38: version 2: this zuno reads version 1"),
        ("a field missing", b'{"format": "zuno-volume", "version": 1, "limits": "bytes", '
                            b'"files": []}\n', 'at line 1, column 1: no field "directories"'),
        ("a field of the wrong type", bom('"directories": [], "files": {}'),
         "at line 1, column 88: files: not an array"),
        ("a name too long", bom('"directories": [%s], "files": []' % entrada("abcdefghi")),
         "at line 1, column 85: directory 1 in \\: name: longer than 8 characters"),
        ("too many files",
         bom('"directories": [], "files": [%s]' % ", ".join(
             arquivo("f%d" % i, 1, "[%d]" % i) for i in range(11))),
         "at line 1, column 88: files: 11 files, more than 10"),
        ("a granule out of range", bom('"directories": [], "files": [%s]'
                                       % arquivo(granulos="[255, 256]")),
         "at line 1, column 190: f: granules[1]: 256 is not from 0 to 255"),
        ("a granule in two chains", bom('"directories": [%s], "files": [%s]'
                                        % (entrada(granulo=2), arquivo())),
         "at line 1, column 303: f: granules[1]: granule 2 in two chains"),
        ("a chain that does not fit its size", bom('"directories": [], "files": [%s]'
                                                   % arquivo(tamanho=1025)),
         "at line 1, column 185: f: granules: 2 granules for a size of 1025, which takes 3"),
        ("two entries of one name", bom('"directories": [%s, %s], "files": []'
                                        % (entrada("a", "x", 0), entrada("a", "x", 1))),
         "broken volume: RAIZ dirs: two entries named a.x"),
        ("a directory", None, "Is a directory"),
        ("a FIFO, refused without waiting for a writer", "fifo", "not a regular file"),
        ("no one may write it", "0444", "read-only file"),
    ]

    def test_each_bad_file_is_refused_and_left_as_it_was(self):
        for nome, dados, erro in self.CASOS:
            with self.subTest(nome):
                if dados is None:
                    os.mkdir(self.arquivo)
                elif dados == "fifo":
                    os.mkfifo(self.arquivo)
                elif dados == "0444":
                    dados = bom()
                    escreve(self.arquivo, dados)
                    os.chmod(self.arquivo, 0o444)
                else:
                    escreve(self.arquivo, dados)
                status, saida, falha = self.zuno(["--volume=v.json"], b"criad novo\n")
                self.assertEqual(status, 1)
                self.assertEqual(saida, b"", "something was shown before the refusal")
                self.assertEqual(falha.decode(), "zuno: v.json: %s\n" % erro)
                if dados is None:
                    os.rmdir(self.arquivo)
                elif dados == "fifo":
                    os.unlink(self.arquivo)
                else:
                    self.assertEqual(le(self.arquivo), dados, "the file was changed")
                    os.unlink(self.arquivo)
                self.assertEqual(self.restos(), [])

    def test_a_file_that_cannot_be_read_and_a_folder_that_cannot_be_written(self):
        nobody = NOBODY
        os.chmod(self.pasta, 0o777)
        dados = bom()
        escreve(self.arquivo, dados)
        os.chmod(self.arquivo, 0)
        status, saida, falha = self.zuno(["--volume", "v.json"], b"", nobody)
        self.assertEqual((status, saida, falha.decode()),
                         (1, b"", "zuno: v.json: Permission denied\n"))
        os.chmod(self.arquivo, 0o644)
        os.chmod(self.pasta, 0o555)
        status, saida, falha = self.zuno(["--volume", "v.json"], b"criad a\n", nobody)
        self.assertEqual((status, saida, falha.decode()),
                         (1, b"", "zuno: v.json: cannot write in its folder: Permission denied\n"))
        os.chmod(self.pasta, 0o755)
        self.assertEqual(le(self.arquivo), dados)
        self.assertEqual(self.restos(), [])


class Alheios(Pasta):
    """Files that are not zuno's own are never made, followed, changed or removed; a FILE that
    is another's, or reached through links, is kept as its owner left it."""

    def test_files_beside_the_volume_are_left_alone(self):
        alvo = os.path.join(self.pasta, "proibido")
        casos = [
            ("a file of the user's named as a lock would be",
             lambda: escreve(self.arquivo + ".lock", b"version = 3\n")),
            ("a dangling symbolic link planted where a lock would be",
             lambda: os.symlink(alvo, self.arquivo + ".lock")),
        ]
        for nome, prepara in casos:
            with self.subTest(nome):
                prepara()
                antes = sorted(os.listdir(self.pasta))
                status, _, falha = self.zuno(["--volume=v.json"], b"criad a\nver\n")
                self.assertEqual((status, falha), (0, b""))
                self.assertEqual(sorted(os.listdir(self.pasta)), sorted(antes + ["v.json"]))
                self.assertFalse(os.path.lexists(alvo), "a link was followed")
                if os.path.islink(self.arquivo + ".lock"):
                    self.assertEqual(os.readlink(self.arquivo + ".lock"), alvo)
                else:
                    self.assertEqual(le(self.arquivo + ".lock"), b"version = 3\n")
                os.unlink(self.arquivo + ".lock")
                os.unlink(self.arquivo)

    def test_a_symbolic_link_keeps_naming_the_file_it_names(self):
        os.mkdir(os.path.join(self.pasta, "real"))
        alvo = os.path.join(self.pasta, "real", "aula.json")
        escreve(alvo, bom())
        os.symlink("real/aula.json", self.arquivo)
        status, _, falha = self.zuno(["--volume=v.json"], b"criad a\n")
        self.assertEqual((status, falha), (0, b""))
        self.assertEqual(os.readlink(self.arquivo), "real/aula.json")
        self.assertIn(b'"name": "a"', le(alvo))
        self.assertEqual(os.listdir(os.path.join(self.pasta, "real")), ["aula.json"])
        # A link to nothing makes nothing, for the volume and for the log alike.
        os.unlink(alvo)
        for args, nome in ((["--volume=v.json"], "v.json"),
                           (["--log=v.json", "--volume=outro.json"], "v.json")):
            with self.subTest(args):
                status, saida, falha = self.zuno(args, b"criad a\n")
                self.assertEqual((status, saida, falha.decode()),
                                 (1, b"", "zuno: %s: dangling symbolic link\n" % nome))
                self.assertEqual(os.listdir(os.path.join(self.pasta, "real")), [])
                self.assertEqual(self.restos(), ["real"])

    def test_a_file_of_another_user_is_refused_and_the_saved_file_keeps_its_mode(self):
        if os.geteuid() != 0:
            self.skipTest("making a file of another user needs root")
        os.chmod(self.pasta, 0o777)
        escreve(self.arquivo, bom())
        os.chmod(self.arquivo, 0o666)  # root's, and anyone may write it
        status, saida, falha = self.zuno(["--volume", "v.json"], b"criad a\n", NOBODY)
        self.assertEqual((status, saida, falha.decode()),
                         (1, b"", "zuno: v.json: owned by another user (uid 0): a save would "
                                  "make it yours\n"))
        self.assertEqual(le(self.arquivo), bom())
        # Root's save of nobody's file leaves it nobody's, with its mode.
        os.chown(self.arquivo, 65534, 65534)
        os.chmod(self.arquivo, 0o640)
        status, _, falha = self.zuno(["--volume", "v.json"], b"criad a\n")
        self.assertEqual((status, falha), (0, b""))
        st = os.stat(self.arquivo)
        self.assertEqual((st.st_uid, st.st_gid, st.st_mode & 0o7777), (65534, 65534, 0o640))
        self.assertIn(b'"name": "a"', le(self.arquivo))

    def test_a_file_of_two_names_is_refused(self):
        dados = bom()
        escreve(self.arquivo, dados)
        os.link(self.arquivo, os.path.join(self.pasta, "outro.json"))
        status, saida, falha = self.zuno(["--volume=v.json"], b"criad a\n")
        self.assertEqual((status, saida, falha.decode()),
                         (1, b"", "zuno: v.json: has 2 names (hard links): a save, a new file "
                                  "under one of them, would split them\n"))
        self.assertEqual(os.stat(self.arquivo).st_nlink, 2)
        self.assertEqual(le(self.arquivo), dados)

    def test_a_group_that_cannot_be_kept_keeps_no_rights(self):
        if os.geteuid() != 0:
            self.skipTest("runs as nobody, which needs root")
        os.chmod(self.pasta, 0o777)
        escreve(self.arquivo, bom())
        os.chown(self.arquivo, 65534, 0)  # nobody's, of a group that nobody is not in
        os.chmod(self.arquivo, 0o2660)
        status, _, falha = self.zuno(["--volume", "v.json"], b"criad a\n", NOBODY)
        self.assertEqual((status, falha), (0, b""))
        st = os.stat(self.arquivo)
        self.assertEqual((st.st_uid, st.st_gid, st.st_mode & 0o7777), (65534, 65534, 0o600))

    def test_stale_temporary_files_of_ours_go_and_no_other(self):
        for nome in (".v.json.zuno-abc123", ".v.json.zuno-xyz789"):
            escreve(os.path.join(self.pasta, nome), b"half a save")
        alheio = os.path.join(self.pasta, ".v.json.zuno-xyz789")
        if os.geteuid() == 0:
            os.chown(alheio, 65534, 65534)
        else:
            alheio = None
        self.assertEqual(self.zuno(["--volume=v.json"], b"criad a\n")[0], 0)
        self.assertEqual(self.restos(), [".v.json.zuno-xyz789"] if alheio else [])

    def test_a_folder_that_can_be_written_but_not_read(self):
        if os.geteuid() != 0:
            self.skipTest("runs as nobody, which needs root")
        os.chmod(self.pasta, 0o755)
        pasta = os.path.join(self.pasta, "entrega")
        os.mkdir(pasta)
        os.chmod(pasta, 0o733)
        arquivo = os.path.join(pasta, "v.json")
        status, _, falha = roda(["--volume=entrega/v.json"], b"criad a\ncriad b\n", self.pasta,
                                NOBODY)
        self.assertEqual((status, falha.decode()),
                         (0, "zuno: entrega/v.json: saved, but its folder could not be synced: "
                             "Permission denied\n"))
        self.assertIn(b'"name": "b"', le(arquivo))
        self.assertEqual(os.listdir(pasta), ["v.json"])


class Trava(Pasta):
    def comeca(self):
        """A run on v.json at its first prompt, fed line by line through manda."""
        z = subprocess.Popen([ZUNO, "--volume=v.json", RELOGIO], cwd=self.pasta, env=AMBIENTE,
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        self.addCleanup(fecha, z)
        self.manda(z, b"")
        return z

    def manda(self, z, linha):
        manda(z, linha)

    def termina(self, z):
        z.stdin.write(b"shutdown\n")
        z.stdin.close()
        return z.wait(PRAZO), z.stderr.read().decode()

    def test_a_second_run_is_refused_while_the_first_runs_and_saves(self):
        primeira = self.comeca()
        for linha in (b"criad a\n", b"criad b\n"):  # each save renames a new file over FILE
            self.manda(primeira, linha)
            status, saida, falha = self.zuno(["--volume=v.json"], b"deletad a\n")
            self.assertEqual((status, saida, falha), (1, b"", b"zuno: v.json: in use by "
                                                              b"another process\n"))
        # Another name of the same file, a hard link, shares its lock.
        os.link(self.arquivo, os.path.join(self.pasta, "outro.json"))
        status, saida, falha = self.zuno(["--volume=outro.json"], b"deletad a\n")
        self.assertEqual((status, saida, falha), (1, b"", b"zuno: outro.json: in use by "
                                                          b"another process\n"))
        os.unlink(os.path.join(self.pasta, "outro.json"))
        self.assertEqual(self.termina(primeira), (0, ""))
        self.assertEqual(self.restos(), [], "a file stays beside the volume after the run")
        status, saida, _ = self.zuno(["--volume=v.json", RELOGIO], b"verd\n")
        self.assertEqual(status, 0)
        self.assertIn(b"b              <DIR>     5/3/1999  09:07\n"
                      b"a              <DIR>     5/3/1999  09:07\n", saida)

    def test_a_file_made_or_removed_by_others_meanwhile_is_never_overwritten(self):
        def nomes():
            return sorted(n for n in "abc" if ('"name": "%s"' % n).encode() in le(self.arquivo))

        # Two runs on a FILE not made yet: the second to save does not replace the first's.
        a = self.comeca()
        self.assertEqual(self.zuno(["--volume=v.json"], b"criad b\n")[0], 0)
        self.manda(a, b"criad a\n")
        self.assertEqual(self.termina(a), (1, "zuno: v.json: not saved: made meanwhile by "
                                              "another process\n"))
        self.assertEqual(nomes(), ["b"])
        # FILE removed while a run holds it: made again at the end, though nothing changed.
        a = self.comeca()
        os.unlink(self.arquivo)
        self.assertEqual(self.termina(a), (0, ""))
        self.assertEqual(nomes(), ["b"])
        # FILE removed, and then made by another run: not replaced.
        a = self.comeca()
        os.unlink(self.arquivo)
        self.assertEqual(self.zuno(["--volume=v.json"], b"criad c\n")[0], 0)
        self.manda(a, b"criad a\n")
        self.assertEqual(self.termina(a), (1, "zuno: v.json: not saved: replaced meanwhile by "
                                              "another process\n"))
        self.assertEqual(nomes(), ["c"])
        self.assertEqual(self.restos(), [])


class DiscoCheio(unittest.TestCase):
    """A small tmpfs of its own, mounted in a mount namespace of this test alone."""

    def test_a_save_that_fails_is_told_and_tried_again(self):
        if os.environ.get("ZUNO_NS") != "1":
            prefixo = ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "-rm"]
            r = subprocess.run(prefixo + ["true"], capture_output=True)
            if r.returncode != 0:
                self.skipTest("no mount namespace here: " + r.stderr.decode().strip())
            env = dict(os.environ, ZUNO_NS="1")
            r = subprocess.run(prefixo + [sys.executable, __file__, ZUNO,
                                          "DiscoCheio"], env=env, capture_output=True,
                               timeout=4 * PRAZO)
            self.assertEqual(r.returncode, 0, r.stdout.decode() + r.stderr.decode())
            return
        pasta = tempfile.mkdtemp(prefix="zuno-cheio-")
        self.addCleanup(shutil.rmtree, pasta, True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "zuno", pasta], check=True)
        self.addCleanup(subprocess.run, ["umount", pasta])
        arquivo = os.path.join(pasta, "v.json")
        z = subprocess.Popen([ZUNO, "--volume=v.json", RELOGIO], cwd=pasta, env=AMBIENTE,
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        self.addCleanup(fecha, z)

        manda(z, b"")  # the first prompt
        manda(z, b"criad a\n")
        depoisdea = le(arquivo)
        enche = os.path.join(pasta, "enche")

        def enchedisco():
            fd = os.open(enche, os.O_WRONLY | os.O_CREAT)
            try:
                while os.write(fd, b"x" * 512):
                    pass
            except OSError:
                pass
            os.close(fd)

        enchedisco()
        manda(z, b"criad b\n")
        self.assertEqual(le(arquivo), depoisdea)
        self.assertEqual(sorted(os.listdir(pasta)), ["enche", "v.json"])
        os.unlink(enche)
        manda(z, b"verd\n")
        self.assertEqual(le(arquivo), depoisdea, "a command that changed nothing saved")
        # The end saves what failed, though nothing changed since.
        z.stdin.write(b"shutdown\n")
        z.stdin.close()
        self.assertEqual(z.wait(PRAZO), 0)
        self.assertEqual(z.stderr.read(),
                         b"zuno: v.json: not saved: No space left on device\n")
        status, saida, _ = roda(["--volume=v.json"], b"arvore\n", pasta)
        self.assertEqual(status, 0)
        self.assertIn(b"#RAIZ\n\xc3\xc4\xc4b\n\xc0\xc4\xc4a\n#", saida)
        # A run whose last state cannot be saved says so and fails.
        comab = le(arquivo)
        enchedisco()
        status, _, falha = roda(["--volume=v.json"], b"criad c\n", pasta)
        self.assertEqual((status, falha), (1, b"zuno: v.json: not saved: No space left on "
                                              b"device\n"))
        self.assertEqual(le(arquivo), comab)
        self.assertEqual(sorted(os.listdir(pasta)), ["enche", "v.json"])
        # A lab's first day that cannot make its volume leaves its log as it was.
        os.unlink(os.path.join(pasta, "enche"))
        ontem = b"=== zuno: sessao de 1999-03-04 09:07:00 ===\n#shutdown\n"
        escreve(os.path.join(pasta, "s.log"), ontem)
        enchedisco()
        status, saida, falha = roda(["--from=v.json", "--volume=ana.json", "--log=s.log"],
                                    b"criad d\n", pasta)
        self.assertEqual((status, saida, falha),
                         (1, b"", b"zuno: ana.json: cannot be made: No space left on device\n"))
        self.assertEqual(le(os.path.join(pasta, "s.log")), ontem)
        self.assertEqual(sorted(os.listdir(pasta)), ["enche", "s.log", "v.json"])
        # A log that cannot take its session's first line is not left behind.
        status, saida, falha = roda(["--log=novo.log"], b"ver\n", pasta)
        self.assertEqual((status, saida, falha),
                         (1, b"", b"zuno: novo.log: No space left on device\n"))
        self.assertEqual(sorted(os.listdir(pasta)), ["enche", "s.log", "v.json"])


class Queda(Pasta):
    """SIGKILL at random moments of a run fed through a slow pipe, so that it saves often: FILE
    always holds the volume after some whole command, and it loads."""

    MUDANCAS = 120
    MORTES = 30
    PAUSA = 0.002  # seconds between the lines written into the pipe

    def alimenta(self, z, linhas):
        try:
            for linha in linhas:
                z.stdin.write(linha.encode())
                z.stdin.flush()
                time.sleep(self.PAUSA)
            z.stdin.close()
        except (BrokenPipeError, ValueError):
            pass  # killed meanwhile

    def roda_lento(self, linhas):
        z = subprocess.Popen([ZUNO, "--volume=v.json", RELOGIO], cwd=self.pasta, env=AMBIENTE,
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        escritor = threading.Thread(target=self.alimenta, args=(z, linhas))
        escritor.start()
        return z, escritor

    def test_a_killed_run_leaves_the_state_of_a_whole_command(self):
        linhas = sessao(7, self.MUDANCAS)
        # Every state FILE may hold: the file after each prefix of the script, run to its end.
        estados = set()
        for k in range(1, len(linhas) + 1):
            caminho = os.path.join(self.pasta, "p.json")
            status, _, falha = self.zuno(["--volume=p.json", RELOGIO],
                                         "".join(linhas[:k]).encode())
            self.assertEqual((status, falha), (0, b""))
            if os.path.exists(caminho):
                estados.add(le(caminho))
                os.unlink(caminho)
        self.assertGreater(len(estados), self.MUDANCAS // 4)
        inicio = time.monotonic()
        z, escritor = self.roda_lento(linhas)
        self.assertEqual(z.wait(PRAZO), 0)
        escritor.join()
        duracao = time.monotonic() - inicio
        os.unlink(self.arquivo)

        acaso = random.Random(15)
        vistos = set()
        for morte in range(self.MORTES):
            z, escritor = self.roda_lento(linhas)
            time.sleep(acaso.uniform(0, duracao))
            z.kill()
            z.wait()
            escritor.join()
            if not os.path.exists(self.arquivo):
                continue  # killed before the first change
            dados = le(self.arquivo)
            self.assertIn(dados, estados, "death %d left a state of no whole command" % morte)
            vistos.add(dados)
            status, _, falha = self.zuno(["--volume=v.json"], b"shutdown\n")
            self.assertEqual((status, falha), (0, b""), "death %d" % morte)
            self.assertEqual(le(self.arquivo), dados)
            self.assertEqual(self.restos(), [],
                             "a temporary file stayed after death %d" % morte)
            os.unlink(self.arquivo)
        self.assertGreater(len(vistos), self.MORTES // 3,
                           "the deaths found few different saves: the run saved seldom")


class Origem(Pasta):
    """--from: a lab's starting volume, only ever read."""

    def test_a_look_a_lab_a_second_day_and_refusals(self):
        aula = os.path.join(self.pasta, "aula.json")
        self.assertEqual(self.zuno(["--volume=aula.json", RELOGIO],
                                   b"criad aula\ncriaa aula\\ex.txt\n600\n")[0], 0)
        modelo = le(aula)
        os.chmod(self.pasta, 0o755)
        # Alone: a look, in a folder that cannot be written, and nothing is written anywhere.
        os.chmod(self.pasta, 0o555)
        status, saida, falha = self.zuno(["--from=aula.json"], b"verd aula\ncriad x\n",
                                         NOBODY)
        os.chmod(self.pasta, 0o755)
        self.assertEqual((status, falha.decode()),
                         (0, "zuno: aula.json: only looked at: this session's changes are not "
                             "saved (keep them with --volume=FILE)\n"))
        self.assertIn(b"ex       txt        600  5/3/1999  09:07", saida)
        self.assertEqual(self.zuno(["--from=aula.json"], b"verd\n")[2], b"",
                         "a look that changed nothing says nothing")
        # The volume given where a script goes: refused, not run as commands.
        self.assertEqual(self.zuno(["aula.json"]),
                         (1, b"", b"zuno: aula.json: a volume file, not a script: give it as "
                                  b"--volume=aula.json\n"))
        self.assertEqual(self.restos(), ["aula.json"])
        self.assertEqual(le(aula), modelo)
        # The first day: OUT does not exist, is made from FILE at once, and keeps the work.
        status, saida, falha = self.zuno(["--from=aula.json", "--volume=ana.json", RELOGIO],
                                         b"criad ana\n")
        self.assertEqual((status, falha), (0, b""))
        self.assertNotIn(b"Dica", saida, "the new volume's hint is the terminal's alone")
        ana = le(os.path.join(self.pasta, "ana.json"))
        self.assertIn(b'"name": "ana"', ana)
        self.assertIn(b'"name": "ex"', ana)
        self.assertEqual(le(aula), modelo)
        # The second day: OUT exists and FILE is not read (it is not even there).
        os.rename(aula, aula + ".fora")
        status, saida, falha = self.zuno(["--from=aula.json", "--volume=ana.json"], b"arvore\n")
        self.assertEqual((status, falha), (0, b""))
        self.assertIn(b"RAIZ\n\xc3\xc4\xc4ana\n\xc0\xc4\xc4aula\n", saida)
        os.rename(aula + ".fora", aula)
        os.unlink(os.path.join(self.pasta, "ana.json"))
        casos = [
            (["--from=nada.json", "--volume=ana.json"],
             "zuno: nada.json: No such file or directory\n"),
            (["--from=ruim.json", "--volume=ana.json"],
             "zuno: ruim.json: at line 1, column 1: not JSON: syntax error while parsing value "
             "- invalid literal\n"),
            (["--from=ruim.json"], "zuno: ruim.json: at line 1, column 1: not JSON: syntax "
                                   "error while parsing value - invalid literal\n"),
            (["--from=aula.json", "--volume=aula.json"],
             "zuno: aula.json: --from and --volume name the same file\n"),
        ]
        escreve(os.path.join(self.pasta, "ruim.json"), b"x\n")
        for args, erro in casos:
            with self.subTest(args):
                status, saida, falha = self.zuno(args, b"criad x\n")
                self.assertEqual((status, saida, falha.decode()), (1, b"", erro))
                self.assertEqual(self.restos(), ["aula.json", "ruim.json"])
                self.assertEqual(le(aula), modelo)


class Registro(Pasta):
    """--log: the session as a file of plain text, refused like any output file."""

    def test_a_killed_session_leaves_every_whole_line_and_bad_files_are_refused(self):
        log = os.path.join(self.pasta, "s.log")
        z = subprocess.Popen([ZUNO, "--log=s.log", "--volume=v.json", RELOGIO], cwd=self.pasta,
                             env=AMBIENTE, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        self.addCleanup(fecha, z)
        manda(z, b"")
        for linha in (b"criad docs\n", b"verd\n"):
            manda(z, linha)
        z.stdin.write(b"criaa docs\\meio")  # a line half typed is all a kill may lose
        z.stdin.flush()
        time.sleep(0.1)
        z.kill()
        z.wait()
        _, eco, _ = self.zuno(["--echo", RELOGIO], b"criad docs\nverd\n")
        # The session's opening line, every whole line to the last prompt (the echo ends "#\n"),
        # and of the half-typed line what had come of it, as the echo shows a line as it comes.
        dia1 = b"=== zuno: sessao de 1999-03-05 09:07:00 ===\n" + eco[:-1] + b"criaa docs\\meio"
        self.assertEqual(le(log), dia1)
        # The next day is added at its end, on a line of its own, and so is the day after.
        _, eco2, _ = self.zuno(["--echo", "--from=v.json", "--clock=1999-03-06 10:30"], b"verd\n")
        dia2 = b"=== zuno: sessao de 1999-03-06 10:30:00 ===\n" + eco2
        for dias in ([dia1, b"\n", dia2], [dia1, b"\n", dia2, dia2]):
            status, _, falha = self.zuno(["--log=s.log", "--volume=v.json",
                                          "--clock=1999-03-06 10:30"], b"verd\n")
            self.assertEqual((status, falha), (0, b""))
            self.assertEqual(le(log), b"".join(dias))
        # What holds anything but sessions is never added to.
        escreve(os.path.join(self.pasta, "notas.txt"), b"notas de aula\n")
        status, saida, falha = self.zuno(["--log=notas.txt"], b"ver\n")
        self.assertEqual((status, saida, falha.decode()),
                         (1, b"", "zuno: notas.txt: holds something other than sessions of zuno: "
                                  "a log is only added to\n"))
        self.assertEqual(le(os.path.join(self.pasta, "notas.txt")), b"notas de aula\n")
        escreve(os.path.join(self.pasta, "script"), b"ver\n")
        os.mkdir(os.path.join(self.pasta, "pasta"))
        casos = [
            (["--log=v.json", "--volume=v.json"], "v.json: names the volume's file"),
            (["--log=v.json", "--from=v.json"], "v.json: names the volume's file"),
            (["--log=novo.json", "--volume=novo.json"], "novo.json: names the volume's file"),
            (["--log=script", "script"], "script: names the input file"),
            (["--log=pasta"], "pasta: Is a directory"),
        ]
        for args, erro in casos:
            with self.subTest(args):
                antes = {n: le(os.path.join(self.pasta, n)) for n in ("v.json", "script")}
                status, saida, falha = self.zuno(args, b"criad x\n")
                self.assertEqual((status, saida, falha.decode()), (1, b"", "zuno: %s\n" % erro))
                self.assertEqual({n: le(os.path.join(self.pasta, n)) for n in antes}, antes)
                self.assertFalse(os.path.exists(os.path.join(self.pasta, "novo.json")))

    def test_steps_tell_what_each_command_did_to_the_table_and_nothing_else_changes(self):
        sessao = (b"criad docs\ncriaa docs\\carta.txt\n600\ncriaa nota\n1500\nverd\n"
                  b"deletaa docs\\carta.txt\ncriaa b.txt\n2000\ncriad docs\ndeletaa nota\n"
                  b"criad c\ncriad d\ndeletad d\n")
        status, saida, falha = self.zuno(["--log=s.log", "--steps", RELOGIO], sessao)
        self.assertEqual((status, falha), (0, b""))
        _, simples, _ = self.zuno(["--log=sem.log", RELOGIO], sessao)
        self.assertEqual(saida, simples)  # the screen is the same with the steps or without
        com = le(os.path.join(self.pasta, "s.log"))
        passos = [l for l in com.split(b"\n") if l.startswith(b"--- passo ")]
        self.assertEqual(passos, [
            b"--- passo 1: criad docs: granulo 0 (primeiro livre)",
            b"--- passo 2: criaa docs\\carta.txt: granulos 1, 2 (primeiro livre)",
            b"--- passo 3: criaa nota: granulos 3, 4, 5 (primeiro livre)",
            b"--- passo 4: deletaa docs\\carta.txt: granulos 1, 2 livres",
            b"--- passo 5: criaa b.txt: granulos 1, 2, 6, 7 (primeiro livre, num buraco, "
            b"reusando os liberados no passo anterior)",
            b"--- passo 6: deletaa nota: granulos 3, 4, 5 livres",
            b"--- passo 7: criad c: granulo 3 (primeiro livre, num buraco, reusando o liberado "
            b"no passo anterior)",
            b"--- passo 8: criad d: granulo 4 (primeiro livre, num buraco)",
            b"--- passo 9: deletad d: granulo 4 livre",
        ])
        # Each line right after its command's output: the log is the plain session with them.
        sem = le(os.path.join(self.pasta, "sem.log"))
        fora = [l for l in com.split(b"\n") if not l.startswith(b"--- passo ")]
        self.assertEqual(b"\n".join(fora), sem)
        self.assertIn(b"Digite o tamanho do arquivo: 600\n--- passo 2:", com)
        # A size answer read from a line already shown leaves the log inside a line: the step
        # still has a line of its own.
        self.zuno(["--log=t.log", "--steps", RELOGIO], b"criaa a\nx5\n")
        linhas = le(os.path.join(self.pasta, "t.log")).split(b"\n")
        self.assertIn(b"--- passo 1: criaa a: granulo 0 (primeiro livre)", linhas)


class Continua(Pasta):
    def test_the_second_run_shows_what_one_run_would_have_shown(self):
        linhas = sessao(11, 80) + ["verd a\n", "verd b\n", "arvore\n", "mapa\n"]
        status, inteira, _ = self.zuno([RELOGIO], "".join(linhas).encode())
        self.assertEqual(status, 0)
        _, banner, _ = self.zuno([RELOGIO])  # the banner and one prompt
        corte = len(linhas) // 2
        status, primeira, _ = self.zuno(["--volume=v.json", RELOGIO],
                                        "".join(linhas[:corte]).encode())
        self.assertEqual(status, 0)
        status, segunda, _ = self.zuno(["--volume", "v.json", RELOGIO],
                                       "".join(linhas[corte:]).encode())
        self.assertEqual(status, 0)
        self.assertTrue(segunda.startswith(banner))
        self.assertEqual(primeira + segunda[len(banner):], inteira)

    def test_interactive_goes_on_at_stdin_after_the_script(self):
        escreve(os.path.join(self.pasta, "setup"), b"criad aula\ncriaa aula\\ex.txt\n600")
        aluno = b"verd aula\nshutdown\nver\n"
        _, umavez, _ = self.zuno([RELOGIO], b"criad aula\ncriaa aula\\ex.txt\n600\n" + aluno)
        for args in (["-i", "setup"], ["setup", "--interactive", "--volume=v.json"]):
            with self.subTest(args):
                status, saida, falha = self.zuno([RELOGIO] + args, aluno)
                self.assertEqual((status, saida, falha), (0, umavez, b""))
        # Shutdown in the script ends the run; without -i stdin is never read.
        escreve(os.path.join(self.pasta, "fim"), b"ver\nshutdown\n")
        _, sofim, _ = self.zuno([RELOGIO], b"ver\nshutdown\n")
        self.assertEqual(self.zuno([RELOGIO, "-i", "fim"], b"ver\n")[1], sofim)
        self.assertEqual(self.zuno([RELOGIO, "setup"], aluno)[1],
                         self.zuno([RELOGIO], b"criad aula\ncriaa aula\\ex.txt\n600\n")[1])
        # With --echo both inputs are shown, and the end of stdin ends the output's last line.
        status, saida, _ = self.zuno(["--echo", "-i", RELOGIO, "setup"], b"verd aula\n")
        self.assertTrue(saida.endswith(b"#criad aula\n#criaa aula\\ex.txt\n"
                                       b"Digite o tamanho do arquivo: 600\n#verd aula\n"
                                       b"ex       txt        600  5/3/1999  09:07\n"
                                       b"       0 diretorio(s)        600 bytes\n"
                                       b"       1 arquivo(s)       129536 bytes livres\n#\n"),
                        saida)


class Arquivos(Pasta):
    """Every file of a run accepted before any is written: a refused run changes none, and a
    log never writes over a volume, another run's files, or a file it cannot be sure of."""

    def test_a_log_never_writes_over_a_volume_or_a_file_another_run_holds(self):
        dono = subprocess.Popen([ZUNO, "--volume=ana.json", "--log=ana.log", RELOGIO],
                                cwd=self.pasta, env=AMBIENTE, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(fecha, dono)
        manda(dono, b"")
        manda(dono, b"criad ana\n")
        ana, log = os.path.join(self.pasta, "ana.json"), os.path.join(self.pasta, "ana.log")
        # The log is written just after the screen: its prompt too, before the snapshot.
        prazo = time.monotonic() + PRAZO
        while not le(log).endswith(b"#criad ana\n#"):
            self.assertLess(time.monotonic(), prazo, "the log never took the prompt")
            time.sleep(0.001)
        antes = {"ana.json": le(ana), "ana.log": le(log)}
        escreve(os.path.join(self.pasta, "ruim.json"), b"x\n")
        escreve(self.arquivo, bom())
        casos = [
            (["--log=ana.json"], "ana.json: in use by another process"),
            (["--log=ana.log"], "ana.log: in use by another process"),
            (["--log=v.json"], "v.json: a volume file, not a log"),
            (["--volume=ana.json", "--log=novo.log"], "ana.json: in use by another process"),
            (["--volume=ruim.json", "--log=novo.log"],
             "ruim.json: at line 1, column 1: not JSON: syntax error while parsing value - "
             "invalid literal"),
            (["--from=ruim.json", "--log=novo.log"],
             "ruim.json: at line 1, column 1: not JSON: syntax error while parsing value - "
             "invalid literal"),
            (["--volume=n.json", "--log=./n.json"], "./n.json: names the volume's file"),
            (["--volume=./n.json", "--log=n.json"], "n.json: names the volume's file"),
        ]
        for args, erro in casos:
            with self.subTest(args):
                status, saida, falha = self.zuno(args, b"criad x\n")
                self.assertEqual((status, saida, falha.decode()), (1, b"", "zuno: %s\n" % erro))
                self.assertEqual({n: le(os.path.join(self.pasta, n)) for n in antes}, antes)
                self.assertEqual(sorted(os.listdir(self.pasta)),
                                 ["ana.json", "ana.log", "ruim.json", "v.json"])
        # The line editor's history, the input after a script (-i) and the output are no log;
        # nor is a file no one may write.
        escreve(os.path.join(self.pasta, "h"), b"verd\n")
        escreve(os.path.join(self.pasta, "so.log"), b"")
        os.chmod(os.path.join(self.pasta, "so.log"), 0o444)
        for args, erro, prefixo, stdin in (
                (["--log=h"], "h: names the history file", ["env", "ZUNO_HISTFILE=h"], None),
                (["-i", "h", "--log=in.txt"], "in.txt: names the input file", [], "in.txt"),
                (["--log=out.txt"], "out.txt: names the output file", [], None),
                (["--log=so.log"], "so.log: read-only file", [], None)):
            with self.subTest(args):
                escreve(os.path.join(self.pasta, "in.txt"), b"ver\n")
                escreve(os.path.join(self.pasta, "out.txt"), b"fora\n")
                with open(os.path.join(self.pasta, stdin or "in.txt"), "rb") as entrada, \
                        open(os.path.join(self.pasta, "out.txt"), "ab") as saida:
                    r = subprocess.run(prefixo + [ZUNO] + args, stdin=entrada, stdout=saida,
                                       stderr=subprocess.PIPE, cwd=self.pasta, env=AMBIENTE,
                                       timeout=PRAZO)
                self.assertEqual((r.returncode, r.stderr.decode()), (1, "zuno: %s\n" % erro))
                self.assertEqual([le(os.path.join(self.pasta, n)) for n in
                                  ("h", "in.txt", "out.txt", "so.log")],
                                 [b"verd\n", b"ver\n", b"fora\n", b""])
        # A log that holds earlier text, of a run refused, keeps it.
        ontem = b"=== zuno: sessao de 1999-03-04 09:07:00 ===\n#shutdown\n"
        escreve(os.path.join(self.pasta, "guarda.log"), ontem)
        self.assertEqual(self.zuno(["--volume=ruim.json", "--log=guarda.log"])[0], 1)
        self.assertEqual(le(os.path.join(self.pasta, "guarda.log")), ontem)
        dono.stdin.write(b"shutdown\n")
        dono.stdin.close()
        self.assertEqual(dono.wait(PRAZO), 0)
        self.assertEqual(dono.stderr.read(), b"")
        status, saida, _ = self.zuno(["--volume=ana.json"], b"arvore\n")
        self.assertEqual(status, 0)
        self.assertIn(b"RAIZ\n\xc0\xc4\xc4ana\n", saida)

    def test_reasons_that_say_what_the_file_is(self):
        os.mkfifo(os.path.join(self.pasta, "fifo"))
        escreve(self.arquivo, bom())
        escreve(os.path.join(self.pasta, "meio.json"), b"{\n")
        # A string that holds "'; " before a byte the parser refuses: the message is cut all
        # the same, whatever the file's text.
        escreve(os.path.join(self.pasta, "longo.json"),
                b'{"a": "x\'; ' + b"y" * 5000 + b'\x01"}')
        casos = [
            (["--log=fifo"], 1, "zuno: fifo: not a regular file\n"),
            (["--volume=fifo"], 1, "zuno: fifo: not a regular file\n"),
            (["--volume=meio.json"], 1,
             "zuno: meio.json: at line 2, column 1: not JSON: syntax error while parsing object "
             "key - unexpected end of input; expected string literal\n"),
            (["--volume=longo.json"], 1,
             "zuno: longo.json: at line 1, column 5012: not JSON: syntax error while parsing "
             "value - invalid string: control character U+0001 (SOH) must be escaped to "
             "\\u0001\n"),
            (["--compare=v.json", "-"], 2,
             "zuno: --compare reads volume files: '-' is standard input\n"
             "Try '%s --help' for more information.\n" % ZUNO),
            (["--compare=/dev/stdin", "v.json"], 2,
             "zuno: --compare reads volume files: '/dev/stdin' is standard input\n"
             "Try '%s --help' for more information.\n" % ZUNO),
        ]
        for args, esperado, erro in casos:
            with self.subTest(args):
                status, saida, falha = self.zuno(args, b"criad x\n")
                self.assertEqual((status, saida, falha.decode()), (esperado, b"", erro))
        self.assertEqual(le(self.arquivo), bom())

    def test_a_file_compared_with_itself_while_it_is_saved_always_agrees(self):
        z = subprocess.Popen([ZUNO, "--volume=v.json", RELOGIO], cwd=self.pasta, env=AMBIENTE,
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        self.addCleanup(fecha, z)
        parar = threading.Event()

        def salva():  # one save for every line: each is a block of its own
            try:
                while not parar.is_set():
                    for linha in (b"criad a\n", b"criaa a\\b\n900\n", b"deletaa a\\b\n",
                                  b"deletad a\n"):
                        z.stdin.write(linha)
                        z.stdin.flush()
                        time.sleep(0.0005)
            except (BrokenPipeError, ValueError):
                pass

        escritor = threading.Thread(target=salva)
        escritor.start()
        self.addCleanup(escritor.join)
        self.addCleanup(parar.set)
        prazo = time.monotonic() + PRAZO
        while not os.path.exists(self.arquivo):
            self.assertLess(time.monotonic(), prazo, "the run never saved")
            time.sleep(0.01)
        for vez in range(150):
            outro = "./v.json" if vez % 2 else "v.json"
            status, saida, falha = self.zuno(["--compare=v.json", outro])
            self.assertEqual((status, saida, falha), (0, b"", b""), "comparison %d" % vez)


class Ligacao(Pasta):
    """A link that another user planted in a sticky folder is the kernel's to refuse."""

    def test_a_planted_link_in_a_sticky_folder_is_not_followed(self):
        if os.geteuid() != 0:
            self.skipTest("planting another user's link needs root")
        # Debian turns the protection on; a machine that has it off has it on for this test.
        ajuste = "/proc/sys/fs/protected_symlinks"
        with open(ajuste) as f:
            antes = f.read().strip()
        if antes != "1":
            try:
                with open(ajuste, "w") as f:
                    f.write("1")
            except OSError as e:
                self.skipTest("fs.protected_symlinks is off and cannot be turned on: %s" % e)

            def volta():
                with open(ajuste, "w") as f:
                    f.write(antes)
            self.addCleanup(volta)
        os.chmod(self.pasta, 0o755)
        comum = os.path.join(self.pasta, "comum")
        os.mkdir(comum)
        os.chmod(comum, 0o1777)
        segredo = os.path.join(self.pasta, "segredo")
        escreve(segredo, b"so do root\n")
        os.chmod(segredo, 0o600)
        for nome, alvo in (("s.log", segredo), ("novo.log", os.path.join(self.pasta, "feito"))):
            with self.subTest(nome):
                link = os.path.join(comum, nome)
                os.symlink(alvo, link)
                os.lchown(link, 65534, 65534)
                for args in (["--log=comum/" + nome], ["--volume=comum/" + nome]):
                    status, saida, falha = self.zuno(args, b"criad x\n")
                    self.assertEqual((status, saida, falha.decode()),
                                     (1, b"", "zuno: comum/%s: Permission denied\n" % nome))
                self.assertEqual(le(segredo), b"so do root\n")
                self.assertFalse(os.path.exists(os.path.join(self.pasta, "feito")))


class Turma(Pasta):
    """--compare over a class's files: a block for each, the worst status, and the report a
    spreadsheet opens."""

    def test_a_class_in_blocks_and_as_a_report(self):
        def faz(nome, linhas):
            self.assertEqual(self.zuno(["--volume=" + nome, RELOGIO], linhas)[0], 0)
        faz("e.json", b"criad docs\ncriaa docs\\carta.txt\n600\ncriaa notas\n100\n")
        faz("bia.json", b"criad docs\ncriaa docs\\carta.txt\n600\ncriaa notas\n100\n")
        faz("ana.json", b"criad docs\ncriaa notas\n700\ncriaa docs\\x,\"y\n1\n")
        os.mkdir(os.path.join(self.pasta, "caio.json"))
        alunos = ["ana.json", "bia.json", "caio.json", "./e.json"]
        linhasana = ["falta docs\\carta.txt", 'sobra docs\\x,"y',
                     "notas: tamanho 700, esperado 100",
                     "notas: setores 11 12 (granulos 1 2), esperado setores 13 (granulos 3)"]
        status, saida, falha = self.zuno(["--compare=e.json"] + alunos)
        self.assertEqual((status, falha), (2, b"zuno: caio.json: Is a directory\n"))
        self.assertEqual(saida.decode().split("\n"),
                         ["==> ana.json <=="] + linhasana +
                         ["", "==> bia.json <==", "igual ao esperado",
                          "", "==> caio.json <==", "nao pode ser lido",
                          "", "==> ./e.json <==", "igual ao esperado", ""])
        # The worst status of those there are; one file alone as ever, with no heading.
        self.assertEqual(self.zuno(["--compare=e.json", "bia.json", "e.json"])[0], 0)
        self.assertEqual(self.zuno(["--compare=e.json", "bia.json", "ana.json"])[0], 1)
        status, sozinho, _ = self.zuno(["--compare=e.json", "ana.json"])
        self.assertEqual((status, sozinho.decode()), (1, "\n".join(linhasana) + "\n"))
        # The report, read back as a spreadsheet would.
        status, saida, falha = self.zuno(["--compare=e.json", "--csv"] + alunos)
        self.assertEqual((status, falha), (2, b"zuno: caio.json: Is a directory\n"))
        self.assertTrue(saida.endswith(b"\r\n") and saida.count(b"\r\n") == 5, saida)
        linhas = list(csv.reader(io.StringIO(saida.decode(), newline="")))
        self.assertEqual(linhas, [
            ["arquivo", "resultado", "falta", "sobra", "tamanho", "setores", "data", "linhas"],
            ["ana.json", "difere", "1", "1", "1", "1", "0", "\n".join(linhasana)],
            ["bia.json", "igual", "0", "0", "0", "0", "0", ""],
            ["caio.json", "ilegivel", "0", "0", "0", "0", "0", "Is a directory"],
            ["./e.json", "igual", "0", "0", "0", "0", "0", ""],
        ])
        # Each reason comes after the blocks before it, where one stream shows both.
        r = subprocess.run([ZUNO, "--compare=e.json", "bia.json", "caio.json", "./e.json"],
                           cwd=self.pasta, env=AMBIENTE, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=PRAZO)
        self.assertEqual(r.stdout.decode().split("\n")[:6],
                         ["==> bia.json <==", "igual ao esperado", "", "==> caio.json <==",
                          "zuno: caio.json: Is a directory", "nao pode ser lido"])
        # A name a spreadsheet would take for a formula stays text.
        faz("=1+1.json", b"criad docs\n")
        linhas = list(csv.reader(io.StringIO(
            self.zuno(["--compare=e.json", "--csv", "=1+1.json"])[1].decode(), newline="")))
        self.assertEqual(linhas[1][0], "'=1+1.json")
        # Without the expected volume there is no report: each file that cannot be used says so.
        status, saida, falha = self.zuno(["--compare=nada.json", "--csv", "ana.json", "caio.json"])
        self.assertEqual((status, saida, falha.decode()),
                         (2, b"", "zuno: nada.json: No such file or directory\n"
                                  "zuno: caio.json: Is a directory\n"))


class Estrito(Pasta):
    """--strict: a script stops at the first command refused, with its line number, a status of
    its own, and the volume as that command found it."""

    def test_a_script_stops_at_the_first_refusal(self):
        script = (b"criad aula\r\ncriaa aula\\ex.txt\n600\ncriad aula\ncriad depois\n")
        escreve(os.path.join(self.pasta, "setup.txt"), script)
        status, saida, falha = self.zuno(["--strict", "--volume=v.json", RELOGIO, "setup.txt"])
        self.assertEqual((status, falha), (3, b"zuno: setup.txt:4: criad aula: refused\n"))
        self.assertTrue(saida.endswith(b"#Diretorio ja existe\n"), saida)
        self.assertIn(b'"name": "ex"', le(self.arquivo))
        self.assertNotIn(b'"name": "depois"', le(self.arquivo))
        # Without it, the same script runs to its end and says nothing.
        os.unlink(self.arquivo)
        status, _, falha = self.zuno(["--volume=v.json", RELOGIO, "setup.txt"])
        self.assertEqual((status, falha), (0, b""))
        self.assertIn(b'"name": "depois"', le(self.arquivo))
        # Each kind of refusal, read from stdin ("-"); what is not one goes on.
        casos = [
            (b"verd\nxyz\nver\n", "-:2: xyz: refused"),
            (b"criad a\\b\n", "-:1: criad a\\b: refused"),
            (b"deletaa nada\n", "-:1: deletaa nada: refused"),
            (b"verset\n", "-:1: verset: refused"),
            (b"\n" + b"x" * 70 + b"\n", "-:2: a line too long: refused"),
            (b"criaa f\n0\n5\nverd\n", None),  # a size asked again refuses no command
        ]
        # Standard input after the script (-i) is named "-", its lines counted from its first.
        escreve(os.path.join(self.pasta, "dois.txt"), b"ver\nver")
        status, _, falha = self.zuno(["--strict", "-i", "dois.txt"], b"ver\nxyz\n")
        self.assertEqual((status, falha), (3, b"zuno: -:2: xyz: refused\n"))
        for entrada, erro in casos:
            with self.subTest(entrada):
                status, _, falha = self.zuno(["--strict"], entrada)
                self.assertEqual((status, falha.decode()),
                                 (3, "zuno: %s\n" % erro) if erro else (0, ""))


def emnamespace(teste):
    """True inside a mount namespace of the test's own; outside, runs the test again in one and
    returns False (the test then ends, passed or failed by that run)."""
    if os.environ.get("ZUNO_NS") == "1":
        return True
    prefixo = ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "-rm"]
    r = subprocess.run(prefixo + ["true"], capture_output=True)
    if r.returncode != 0:
        teste.skipTest("no mount namespace here: " + r.stderr.decode().strip())
    env = dict(os.environ, ZUNO_NS="1")
    r = subprocess.run(prefixo + [sys.executable, __file__, ZUNO, teste.id().split(".", 1)[1]],
                       env=env, capture_output=True, timeout=4 * PRAZO)
    teste.assertEqual(r.returncode, 0, r.stdout.decode() + r.stderr.decode())
    return False


class Montagem(unittest.TestCase):
    """A file mounted over another, in a mount namespace of this test alone."""

    def test_a_file_mounted_over_another_is_refused_before_the_banner(self):
        if not emnamespace(self):
            return
        pasta = tempfile.mkdtemp(prefix="zuno-montagem-")
        self.addCleanup(shutil.rmtree, pasta, True)
        arquivo, fonte = os.path.join(pasta, "v.json"), os.path.join(pasta, "fonte.json")
        escreve(arquivo, bom())
        escreve(fonte, bom())
        subprocess.run(["mount", "--bind", fonte, arquivo], check=True)
        self.addCleanup(subprocess.run, ["umount", arquivo])
        status, saida, falha = roda(["--volume=v.json"], b"criad a\n", pasta)
        self.assertEqual((status, saida, falha.decode()),
                         (1, b"", "zuno: v.json: a mount point (a file mounted over another): a "
                                  "save could never replace it\n"))
        self.assertEqual(le(arquivo), bom())
        self.assertEqual(sorted(os.listdir(pasta)), ["fonte.json", "v.json"])


class Sinal(Pasta):
    """SIGTERM or a Ctrl-C (SIGINT on a piped run) in the middle of a long script: the run ends
    after a whole command, and its volume and its log are what a run of the script up to that
    command leaves."""

    LINHAS = 400000

    def test_a_signal_mid_script_keeps_every_whole_command(self):
        linhas = sessao(3, 2000)
        while len(linhas) < self.LINHAS:
            linhas += linhas
        escreve(os.path.join(self.pasta, "script"), "".join(linhas).encode())
        script = "".join(linhas).splitlines(True)
        acaso = random.Random(5)
        meio = 0
        for vez, sinal in enumerate([signal.SIGTERM, signal.SIGINT] * 3):
            with self.subTest(vez=vez, sinal=sinal):
                for n in ("v.json", "s.log"):
                    if os.path.exists(os.path.join(self.pasta, n)):
                        os.unlink(os.path.join(self.pasta, n))
                z = subprocess.Popen([ZUNO, "--volume=v.json", "--log=s.log", RELOGIO, "script"],
                                     cwd=self.pasta, env=AMBIENTE, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                # The first prompt in the log: the run takes the signals by then. The whole
                # script takes a third of a second and more.
                log = os.path.join(self.pasta, "s.log")
                prazo = time.monotonic() + PRAZO
                while not (os.path.exists(log) and b"\n#" in le(log)):
                    self.assertLess(time.monotonic(), prazo, "the run never started")
                    time.sleep(0.001)
                time.sleep(acaso.uniform(0, 0.15))
                z.send_signal(sinal)
                status = z.wait(PRAZO)
                self.assertEqual(z.stderr.read(), b"")
                z.stderr.close()
                log = le(os.path.join(self.pasta, "s.log"))
                # The lines the log shows read: a command after each prompt but a last one left
                # unanswered, and a size after each question but a last one left unanswered;
                # the end leaves one of the two.
                k = log.count(b"\n#") + log.count(b"Digite o tamanho do arquivo: ") - 1
                self.assertEqual(status, 0 if k == len(script) else -sinal)
                if k < len(script):
                    meio += 1
                entrada = "".join(script[:k])
                status, _, _ = self.zuno(["--volume=r.json", "--log=r.log", RELOGIO],
                                         entrada.encode())
                self.assertEqual(status, 0)
                r = os.path.join(self.pasta, "r.json")
                iguais = (log == le(os.path.join(self.pasta, "r.log")),
                          (le(self.arquivo) if os.path.exists(self.arquivo) else None) ==
                          (le(r) if os.path.exists(r) else None))
                for n in ("r.json", "r.log"):
                    if os.path.exists(os.path.join(self.pasta, n)):
                        os.unlink(os.path.join(self.pasta, n))
                self.assertEqual(iguais, (True, True), "after %d lines: (log, volume)" % k)
        self.assertGreater(meio, 0, "no signal came in the middle of the script")


def main():
    global ZUNO
    ZUNO = os.path.abspath(sys.argv.pop(1))
    unittest.main()


if __name__ == "__main__":
    main()
