#include "platform/entrada/leitor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/saida/console.h"
#include "platform/saida/texto.h"
#include "platform/sistema/sinais.h"

namespace zuno {

int abreentrada(const char* caminho) {
    int fd = ::open(caminho, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

bool entradaehsaida(int fd) {
    struct stat entrada, saida;
    if (::fstat(fd, &entrada) != 0 || ::fstat(1, &saida) != 0) return false;
    return S_ISREG(saida.st_mode) && entrada.st_dev == saida.st_dev &&
           entrada.st_ino == saida.st_ino;
}

// Both buffers start on the heap, so that swapping them moves no byte: a string's few bytes
// held within the object itself would be copied by the swap, from under the line's view.
leitor::leitor(int fd_) : fd(fd_), esgotado(false) {
    bruto.reserve(256);
    anterior.reserve(256);
}

leitor::leitor(std::string texto) : bruto(std::move(texto)), fd(-1), esgotado(true) {
    semnul = bruto.find('\0') == std::string::npos;
}

void leitor::continuacom(int fd_, bool editor, void (*prepara)(leitor&), bool ecoar) {
    fdseguinte = fd_;
    seguinteeditor = editor;
    seguinteprepara = prepara;
    seguinteeco = ecoar;
}

void leitor::usateclado(completador completa, const historico& h) {
    interativo = true;
    viaeditor = abreteclado(completa, h);
}

void leitor::usainterrupcao() {
    interativo = true;
    abreinterrupcao();
}

// Ctrl-C: the line typed so far is dropped (the terminal or the editor has dropped it already)
// and the cursor goes to a new line.
bool leitor::interrompe() {
    interrompida = true;
    printf("\n"_f);
    return false;
}

// A signal of the end (sinais.h): the input ends here, the hand-over too.
bool leitor::acabapelosinal() {
    esgotado = cortado = true;
    fdseguinte = -1;
    return false;
}

bool leitor::tomainterrompida() {
    bool houve = interrompida;
    interrompida = false;
    return houve;
}

// The editor is asked only when everything buffered has been used: a line holds one line end,
// at its end, so a read never stops inside an edited line.
bool leitor::garante(std::size_t n) {
    bool esperou = false;  // a terminal has been waited on in this call
    while (bruto.size() - pos < n) {
        if (esgotado || interrompida) return false;
        if (vistaembruto) {  // the line lelinha gave stays where it is, in `anterior`
            anterior.assign(bruto, pos);
            bruto.swap(anterior);
            vistaembruto = false;
        } else {
            bruto.erase(0, pos);
        }
        semnul = semnul || bruto.find('\0') == std::string::npos;  // what went held the NUL
        ecoado = ecoado > pos ? ecoado - pos : 0;
        if (corte != std::string::npos) corte -= pos;
        pos = 0;
        if (viaeditor) {
            std::string prompt = tomalinha();  // the "#" or the question just written
            descarrega();
            std::string linha;
            leitura r = editorlelinha(prompt, comandos, linha);
            // Ctrl-D at the size question gives the question up, as Ctrl-C does, rather than
            // end the session and lose the volume.
            if (r == leitura::INTERROMPIDA || (r == leitura::FIM && !comandos)) return interrompe();
            if (r == leitura::FIM) {
                esgotado = true;
                return false;
            }
            bruto += linha;
            bruto += '\n';
            semnul = semnul && linha.find('\0') == std::string::npos;
            zeracoluna();  // the editor has shown the line and its Enter
            continue;
        }
        // Whoever is typing sees everything written before we wait. A script that hands over to
        // the line editor is not waited on, and its last prompt must stay for the editor.
        const bool mostra = fdseguinte < 0 || !seguinteeditor;
        if (interativo) {
            // Flushed inside the wait, so that a Ctrl-C that comes once the prompt is out is
            // never taken before the read and missed by it.
            if (!esperatecla(fd, mostra && !esperou ? descarrega : nullptr)) return interrompe();
            esperou = true;
        } else if (mostra) {
            descarrega();
        }
        if (interativo ? sinaldefim() != 0 : !aguardapronto(fd, POLLIN)) return acabapelosinal();
        // Straight onto the end of what is held, as much as a pipe holds at once.
        const std::size_t tinha = bruto.size(), bloco = std::size_t{1} << 16;
        bruto.resize(tinha + bloco);
        ssize_t lidos = ::read(fd, &bruto[tinha], bloco);
        bruto.resize(lidos > 0 ? tinha + static_cast<std::size_t>(lidos) : tinha);
        semnul = semnul && (lidos <= 0 || !std::memchr(&bruto[tinha], '\0', bruto.size() - tinha));
        if (lidos < 0 && errno == EINTR) {
            if (interativo && tomainterrupcao()) return interrompe();
            continue;
        }
        if (lidos < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A non-blocking stdin, inherited: wait for input (a terminal's wait is above, and
            // the wait of a file's comes before each read).
            if (interativo && tomainterrupcao()) return interrompe();
            continue;
        }
        if (lidos < 0) falhaes("read error", errno);  // "zuno < /": EISDIR is no end of input
        if (lidos == 0 && fdseguinte >= 0) {
            if (ultimolido != '\n') bruto += '\n';
            // The line ends still held are the first input's: the second's lines count after.
            inicioseguinte =
                fins + static_cast<std::size_t>(std::count(
                           bruto.begin() + static_cast<std::ptrdiff_t>(pos), bruto.end(), '\n'));
            continuou = true;
            fd = fdseguinte;
            fdseguinte = -1;
            eco = seguinteeco;
            if (seguinteprepara) seguinteprepara(*this);
            continue;
        }
        // Ctrl-D at the size question gives the question up, as in the line editor; at the
        // prompt (or a terminal gone) it ends the input.
        if (lidos == 0 && interativo && lendonumero) return interrompe();
        if (lidos == 0) {
            esgotado = true;
            return false;
        }
        ultimolido = bruto.back();
        if (interativo && ultimolido == '\n') zeracoluna();  // the terminal echoed the Enter
    }
    return true;
}

// A UTF-8 byte-order mark as the very first bytes of the input is an editor's, not the user's.
// Only as many bytes are awaited as match it so far, so a terminal never waits for a third.
void leitor::pulamarca() {
    static const char MARCA[] = "\xEF\xBB\xBF";
    inicio = false;
    for (std::size_t i = 0; i < 3; ++i)
        if (!garante(i + 1) || bruto[pos + i] != MARCA[i]) return;
    pos += 3;
}

// Reads on to the line's end, echoing it as it comes, so that it is shown whole before anything
// that a read of it leads to. Of a line longer than MAX_ECO bytes only its first MAX_ECO bytes
// are kept for the reads; the rest is shown and dropped, and `corte` marks where it was.
void leitor::mostralinha() {
    std::size_t mostrado = 0;  // bytes of the line, from pos, echoed so far
    std::size_t lf;
    for (;;) {
        lf = bruto.find('\n', pos + mostrado);
        std::size_t ate = lf == std::string::npos ? bruto.size() : lf;
        // A CR right before the LF is part of the line end; a CR or a first byte of a C1
        // character at the end of what has come may still turn out so: both wait.
        if (ate > pos + mostrado && bruto[ate - 1] == '\r') --ate;
        else if (lf == std::string::npos && ate > pos + mostrado && bruto[ate - 1] == '\xC2') --ate;
        mostra(std::string_view(bruto).substr(pos + mostrado, ate - pos - mostrado));
        mostrado = ate - pos;
        if (lf != std::string::npos) break;
        if (mostrado > MAX_ECO) {
            std::size_t manter = corte == std::string::npos ? pos + MAX_ECO : corte;
            bruto.erase(manter, pos + mostrado - manter);
            corte = manter;
            mostrado = manter - pos;
        }
        if (!garante(bruto.size() - pos + 1)) break;
    }
    if (lf == std::string::npos) {  // the input ends without a LF: what waited is shown too
        mostra(std::string_view(bruto).substr(pos + mostrado));
        lf = bruto.size();
    } else if (corte != std::string::npos) {
        std::size_t fimlinha = lf > corte && bruto[lf - 1] == '\r' ? lf - 1 : lf;
        bruto.erase(corte, fimlinha - corte);
        lf = corte + (lf - fimlinha);
    }
    // The line's own end, never shown as a control character.
    if (eco) printf("\n"_f);
    else registratexto("\n");
    ecoado = lf == bruto.size() ? lf : lf + 1;
}

void leitor::mostra(std::string_view texto) {
    if (eco) ecoatexto(texto);
    else registratexto(texto);
}

void leitor::chegaaofim() {
    // A keyboard's end is the loop's to show; the log then has it from there.
    if (eco && !fim) printf("\n"_f);
    else if (registra && !fim && !interativo) registratexto("\n");
    fim = true;
}

int leitor::espia() {
    if (inicio) pulamarca();
    if (!garante(1)) return -1;
    if ((eco || registra) && pos >= ecoado) mostralinha();
    unsigned char c = static_cast<unsigned char>(bruto[pos]);
    if (c == '\r' && garante(2) && bruto[pos + 1] == '\n') return '\n';
    return c;
}

// Consumes n bytes; once past a cut line's cut, the cut is behind the reads.
void leitor::avanca(std::size_t n) {
    pos += n;
    if (corte != std::string::npos && pos > corte) corte = std::string::npos;
}

int leitor::pega() {
    int c = espia();
    if (c == -1) return -1;
    if (c == '\n') ++fins;
    avanca((c == '\n' && bruto[pos] == '\r') ? 2 : 1);
    return c;
}

// In UTF-8 a character is as texto.h counts one: its bytes are awaited only while they may still
// complete it, and a line end never belongs to it.
int leitor::lecaractere() {
    int c = espia();
    if (c < 0x80 || !saidautf8()) return pega();
    std::size_t n = 1;
    while (n < MAX_BYTES_CARACTERE && garante(n + 1) &&
           (static_cast<unsigned char>(bruto[pos + n]) & 0xC0) == 0x80)
        ++n;
    avanca(bytesdocaractere(std::string_view(bruto).substr(pos, n)));
    return c;
}

leitor::resultado leitor::lelinha(std::string_view& linha, std::size_t maximo) {
    return lelinha0(linha, maximo, true);
}

leitor::resultado leitor::leresposta(std::string_view& linha, std::size_t maximo) {
    lendonumero = true;
    resultado r = lelinha0(linha, maximo, false);
    lendonumero = false;
    return r;
}

leitor::resultado leitor::lelinha0(std::string_view& linha, std::size_t maximo, bool comando) {
    linha = {};
    vistaembruto = false;
    linhadaultima = fins + 1;
    nosegundo = continuou && fins >= inicioseguinte;
    if (sinaldefim()) {  // what is held is not run: the command before it was the last
        chegaaofim();
        return FIM;
    }
    int c;
    // The source is asked, the mark skipped and the line echoed here; a line that is already
    // held, unechoed, needs none of it.
    if (inicio || eco || registra || pos >= bruto.size()) {
        comandos = comando;
        c = espia();
        comandos = false;
        if (c == -1) {
            if (tomainterrompida()) return INTERROMPIDA;
            chegaaofim();
            return FIM;
        }
    }
    // No character is longer than MAX_BYTES_CARACTERE, so a line of more bytes than maximo of
    // them is long whatever it holds; only what may fit is kept for counting.
    bool utf8 = saidautf8();
    std::size_t teto = utf8 ? maximo * MAX_BYTES_CARACTERE : maximo;
    bool longa = false;
    std::size_t lf = std::string_view(bruto).find('\n', pos);
    if (lf != std::string::npos) {
        // The whole line is here: viewed where it is. Only a CR right before the LF is part of
        // the line end; any other CR stays. A line the echo cut was longer than any limit.
        std::size_t ate = lf > pos && bruto[lf - 1] == '\r' ? lf - 1 : lf;
        longa = ate - pos > teto || (corte != std::string::npos && corte <= lf);
        if (corte != std::string::npos && corte <= lf) corte = std::string::npos;
        linha = std::string_view(bruto).substr(pos, ate - pos);
        vistaembruto = true;
        pos = lf + 1;
        ++fins;
    } else {
        montada.clear();
        for (c = pega(); c != -1 && c != '\n'; c = pega()) {
            if (montada.size() < teto) montada += static_cast<char>(c);
            else longa = true;
        }
        linha = montada;
        if (c == -1 && cortado) {  // the rest of the line never came: it is not run
            linha = {};
            return FIM;
        }
    }
    // Ctrl-C after part of the line came (the plain reader, after a Ctrl-D inside the line).
    if (tomainterrompida()) {
        linha = {};
        return INTERROMPIDA;
    }
    // No more bytes than maximo is no more characters either: only a longer line is counted.
    if (longa || (linha.size() > maximo && contacaracteres(linha, utf8) > maximo)) {
        linha = {};
        return LONGA;
    }
    // A line put together byte by byte may hold a NUL that bruto no longer does.
    if (!semnul || !vistaembruto) linha = linha.substr(0, linha.find('\0'));
    return LIDA;
}

namespace {

bool ehespaco(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int valordigito(int c, int base) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else return -1;
    return v < base ? v : -1;
}

}  // namespace

leitor::resultado leitor::lenumero(int32_t& valor) {
    lendonumero = true;
    resultado r = lenumero0(valor);
    lendonumero = false;
    return r;
}

leitor::resultado leitor::lenumero0(int32_t& valor) {
    if (sinaldefim()) {
        chegaaofim();
        return FIM;
    }
    // The usual answer, a decimal number of up to nine digits read already with what follows
    // it, in one pass over the bytes; any other the long way below, a character at a time.
    auto digito = [&](std::size_t i) { return bruto[i] >= '0' && bruto[i] <= '9'; };
    if (!inicio && !eco && !registra && pos < bruto.size() && digito(pos) && bruto[pos] != '0') {
        std::size_t i = pos;
        int32_t v = 0;
        for (; i < bruto.size() && i - pos < 9 && digito(i); ++i) v = v * 10 + (bruto[i] - '0');
        if (i < bruto.size() && !digito(i)) {
            avanca(i - pos);
            if (tomainterrompida()) return INTERROMPIDA;  // Ctrl-C right after the digits
            valor = v;
            return LIDA;
        }
    }
    int c;
    while (ehespaco(c = espia())) pega();
    if (c == -1) {
        if (tomainterrompida()) return INTERROMPIDA;
        chegaaofim();
        return FIM;
    }
    bool negativo = false;
    if (c == '+' || c == '-') {
        negativo = c == '-';
        pega();
        c = espia();
    }
    int base = 10;
    bool algum = false;
    if (c == '0') {
        pega();
        algum = true;
        c = espia();
        if (c == 'x' || c == 'X') {
            pega();
            base = 16;
            c = espia();
        } else {
            base = 8;
        }
    }
    // The magnitude stops growing just past 2^31: every larger number saturates alike.
    const uint64_t TETO = uint64_t{1} << 31;
    uint64_t magnitude = 0;
    for (int d; (d = valordigito(c, base)) >= 0; c = espia()) {
        pega();
        algum = true;
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (magnitude > TETO) magnitude = TETO + 1;
    }
    if (tomainterrompida()) return INTERROMPIDA;  // Ctrl-C right after the digits
    if (!algum) {
        if (c == -1) {
            chegaaofim();
            return FIM;
        }
        return FALHA;
    }
    if (c == -1 && cortado) return FIM;  // its digits may go on where the input stopped
    if (negativo) valor = magnitude >= TETO ? INT32_MIN : -static_cast<int32_t>(magnitude);
    else valor = magnitude >= TETO ? INT32_MAX : static_cast<int32_t>(magnitude);
    return LIDA;
}

}  // namespace zuno
