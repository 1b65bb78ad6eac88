#include "platform/sistema/relogio.h"

#include <charconv>
#include <cstring>
#include <ctime>

namespace zuno {

namespace {

bool fixo = false;
date datafixa{};
time horafixa{};

struct timespec relogiodosistema() {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts;
}

fonterelogio fonte = relogiodosistema;

}  // namespace

void usafonte(fonterelogio f) { fonte = f ? f : relogiodosistema; }

void getmomento(date* d, time* t) {
    if (fixo) {
        *d = datafixa;
        *t = horafixa;
        return;
    }
    struct timespec ts = fonte();
    struct tm local {};
    localtime_r(&ts.tv_sec, &local);
    d->da_year = static_cast<int16_t>(local.tm_year + 1900);
    d->da_day = static_cast<int8_t>(local.tm_mday);
    d->da_mon = static_cast<int8_t>(local.tm_mon + 1);
    t->ti_min = static_cast<uint8_t>(local.tm_min);
    t->ti_hour = static_cast<uint8_t>(local.tm_hour);
    t->ti_hund = static_cast<uint8_t>(ts.tv_nsec / 10000000);
    t->ti_sec = static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
}

void getdate(date* d) {
    time t;
    getmomento(d, &t);
}

void gettime(time* t) {
    date d;
    getmomento(&d, t);
}

void fixarelogio(const date& d, const time& t) {
    fixo = true;
    datafixa = d;
    horafixa = t;
}

void soltarelogio() { fixo = false; }

namespace {

// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS", digit for digit: strptime alone would also take
// one-digit fields, a two-digit year, a tab or no blank at all between the date and the time.
bool temforma(const char* texto) {
    static const char MOLDE[] = "9999-99-99 99:99:99";
    const std::size_t n = std::strlen(texto);
    if (n != 16 && n != 19) return false;
    for (std::size_t i = 0; i < n; ++i) {
        bool digito = texto[i] >= '0' && texto[i] <= '9';
        if (MOLDE[i] == '9' ? !digito : texto[i] != MOLDE[i]) return false;
    }
    return true;
}

}  // namespace

bool lemomento(const char* texto, date& d, time& t) {
    struct tm m {};
    if (texto[0] == '@') {
        const char* inicio = texto + 1;
        const char* fim = inicio + std::strlen(inicio);
        long long segundos = 0;
        std::from_chars_result r = std::from_chars(inicio, fim, segundos);
        if (r.ec != std::errc() || r.ptr != fim) return false;
        time_t instante = static_cast<time_t>(segundos);
        if (!localtime_r(&instante, &m)) return false;
    } else {
        if (!temforma(texto)) return false;
        const char* resto = strptime(texto, "%Y-%m-%d %H:%M", &m);
        if (resto && *resto == ':') resto = strptime(resto, ":%S", &m);
        if (!resto || *resto != '\0') return false;
        // strptime checks each field on its own; mktime carries a 30 February or a 60th second
        // over into the next month or minute, and a local time inside a gap of the zone (the
        // spring change) past it, so a moment it changes does not exist.
        struct tm conferido = m;
        conferido.tm_isdst = -1;
        mktime(&conferido);
        if (conferido.tm_year != m.tm_year || conferido.tm_mon != m.tm_mon ||
            conferido.tm_mday != m.tm_mday || conferido.tm_hour != m.tm_hour ||
            conferido.tm_min != m.tm_min || conferido.tm_sec != m.tm_sec)
            return false;
    }
    int ano = m.tm_year + 1900;
    if (ano < 0 || ano > 9999) return false;
    d.da_year = static_cast<int16_t>(ano);
    d.da_day = static_cast<int8_t>(m.tm_mday);
    d.da_mon = static_cast<int8_t>(m.tm_mon + 1);
    t.ti_min = static_cast<uint8_t>(m.tm_min);
    t.ti_hour = static_cast<uint8_t>(m.tm_hour);
    t.ti_hund = 0;
    t.ti_sec = static_cast<uint8_t>(m.tm_sec > 59 ? 59 : m.tm_sec);
    return true;
}

}  // namespace zuno
