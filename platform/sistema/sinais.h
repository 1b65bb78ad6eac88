// The signals that end a run: SIGTERM, SIGHUP (a closed terminal), and SIGINT where no line
// editor takes Ctrl-C (a piped run). Rather than end at once, the run ends at the next whole
// command, as at the end of its input: the reader meets the end there (leitor.h), the kept
// volume is saved once as the last whole command left it, the output to stdout goes as far as
// it can without waiting (console.cpp), and the run then ends as the signal asks
// (terminacomsinal: status 128 + its number, as shells report it). A signal ignored when the
// run starts (nohup) stays ignored.
#pragma once

namespace zuno {

// Catches the signals above, SIGINT too when `ctrlc`.
void pegasinaisdefim(bool ctrlc);

// The signal of the end that came, or 0.
int sinaldefim();

// Waits until `fd` is ready for `evento` (POLLIN, POLLOUT), or until a signal of the end
// comes; the signals are let through only inside the wait, so one that comes just before it is
// not missed. False once such a signal has come and `fd` is not ready at once: a line that a
// file holds is read to its end, never cut where a block of it ends.
bool aguardapronto(int fd, short evento);

// Ends the process by the signal of the end that came, if one did.
void terminacomsinal();

}  // namespace zuno
