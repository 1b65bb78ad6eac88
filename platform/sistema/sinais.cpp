#include "platform/sistema/sinais.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zuno {

namespace {

volatile std::sig_atomic_t recebido = 0;

void aoterminar(int sinal) { recebido = sinal; }

const int FINS[] = {SIGTERM, SIGHUP, SIGINT};

sigset_t conjuntodefim() {
    sigset_t s;
    sigemptyset(&s);
    for (int f : FINS) sigaddset(&s, f);
    return s;
}

}  // namespace

void pegasinaisdefim(bool ctrlc) {
    for (int f : FINS) {
        if (f == SIGINT && !ctrlc) continue;
        struct sigaction antes {};
        if (sigaction(f, nullptr, &antes) == 0 && antes.sa_handler == SIG_IGN) continue;
        // No SA_RESTART: a read or a write that waits is interrupted, and gives up.
        struct sigaction sa {};
        sa.sa_handler = aoterminar;
        sigemptyset(&sa.sa_mask);
        sigaction(f, &sa, nullptr);
    }
}

int sinaldefim() { return recebido; }

bool aguardapronto(int fd, short evento) {
    const sigset_t fim = conjuntodefim();
    sigset_t fora;
    sigprocmask(SIG_BLOCK, &fim, &fora);
    sigset_t espera = fora;
    for (int f : FINS) sigdelset(&espera, f);
    // Once the signal has come, only a look: what is ready is still taken.
    pollfd p{fd, evento, 0};
    const timespec ja{0, 0};
    int r;
    do r = ::ppoll(&p, 1, recebido ? &ja : nullptr, &espera);
    while (r < 0 && errno == EINTR);
    sigprocmask(SIG_SETMASK, &fora, nullptr);
    return r > 0 || !recebido;
}

void terminacomsinal() {
    const int s = recebido;
    if (!s) return;
    signal(s, SIG_DFL);
    sigset_t so;
    sigemptyset(&so);
    sigaddset(&so, s);
    sigprocmask(SIG_UNBLOCK, &so, nullptr);
    raise(s);
    _exit(128 + s);
}

}  // namespace zuno
