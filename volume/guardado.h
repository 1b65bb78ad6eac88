// The volume kept in a file (--volume FILE): read before the banner, and written to FILE again
// whenever it has changed, at the moments the platform names (pontodegravacao): before any
// output that follows a change leaves the program, and before the program waits for input. At
// a keyboard that is every command, before the next prompt; a script is saved once for each
// block of input it reads or of output it writes, as a database commits a group. The volume's
// version says that something changed (volume.h: versaovolume); the commands know nothing of
// the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/arquivos/disco.h"

namespace zuno {

struct volumeguardado {
    // How one save is made: gravaarquivo, or a test's stand-in.
    using gravador = gravacao (*)(const std::string& texto, std::string& erro);

    // `nome` is FILE as typed, for messages; it must outlive this.
    explicit volumeguardado(const char* nome, gravador g = gravaarquivo);
    ~volumeguardado();  // the platform's moments no longer save

    // Opens FILE (platform/arquivos/disco.h) and reads the volume from it, or starts an empty
    // one when there is none; nothing is written yet (comeca). False after one line on
    // stderr, "zuno: v.json: in use by another process", FILE untouched and not held.
    // With `origem` (a lab's starting volume), a FILE that does not exist yet starts from the
    // volume in `origem`, which is only read; a FILE that exists is read as ever and `origem`
    // is not. Both naming one file is refused.
    bool abre(const char* origem = nullptr);

    // The same, with the volume to start from made by `inicio` (a lab's), which is called with
    // whether FILE exists: with false on an empty volume, to make the start there, from which
    // comeca then makes FILE; with true on the volume read from FILE, to look at it. False from
    // `inicio` (after its line on stderr) refuses the run, FILE untouched and not held.
    bool abre(const std::function<bool(bool existe)>& inicio);

    // Once every file of the run has been accepted: a FILE that starts from `origem` is made
    // from it now, before the session begins, as if FILE had held it; from now on the
    // platform's moments save the volume. False after one line on stderr, FILE not made.
    bool comeca();

    // Whether comeca made FILE, from `origem`: the run starts a lab anew.
    bool novo() const { return feito; }

    // The run is refused after comeca (its log cannot be made): FILE, when comeca made it, is
    // removed, and let go; nothing is saved.
    void desfaz();

    // A moment of the platform: the volume is saved if it changed since the last save tried.
    // A save that fails costs one line on stderr, "zuno: v.json: not saved: No space left on
    // device", and is tried again after the next change, not at every moment.
    void salva();

    // The end of the run: the volume is saved if it is not what FILE holds (a save that failed
    // is tried once more even when nothing changed since, and FILE removed meanwhile is made
    // again), and FILE is let go. False when the
    // volume is not in FILE, after the line on stderr (not repeated when the last save tried
    // was of this very state and failed the same way).
    bool fecha();

    // Reads the volume from the file `origem` and writes nothing, ever (--from alone).
    // False after one line on stderr, the volume as it was.
    static bool leorigem(const char* origem);

private:
    bool abre0(const std::function<bool(bool existe)>& inicio, bool fazernovo);
    bool grava();  // one save, and its line on stderr when it fails
    void solta();  // the platform's moments no longer save this volume

    const char* nome;
    gravador gravar;
    bool fazer = false;         // FILE is made from `origem` by comeca
    bool feito = false;         // ... and comeca made it
    uint32_t tentada = 0;       // versaovolume at the last save tried, or at the start
    uint32_t feita = 0;         // versaovolume when FILE last held the volume
    bool aberto = false;        // between abre and fecha
    bool avisadapasta = false;  // the folder that cannot be flushed has been told once
    std::string falha;          // why the last save failed, or empty
};

}  // namespace zuno
