/*
 * Answers date and time requests from the system's local time or, while the clock is fixed, from
 * one stored moment; a single flag switches both.
 */
#include "platform/relogio.h"

#include <ctime>

namespace zuno {

namespace {

bool fixo = false;
date datafixa{};
time horafixa{};

struct tm agora(long* nanos) {
    struct timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm local{};
    localtime_r(&ts.tv_sec, &local);
    *nanos = ts.tv_nsec;
    return local;
}

}  // namespace

void getdate(date* d) {
    if (fixo) {
        *d = datafixa;
        return;
    }
    long nanos;
    struct tm local = agora(&nanos);
    // struct tm counts years from 1900 and months from 0, so 124 becomes 2024.
    d->da_year = static_cast<int16_t>(local.tm_year + 1900);
    d->da_day = static_cast<int8_t>(local.tm_mday);
    d->da_mon = static_cast<int8_t>(local.tm_mon + 1);
}

void gettime(time* t) {
    if (fixo) {
        *t = horafixa;
        return;
    }
    long nanos;
    struct tm local = agora(&nanos);
    t->ti_min = static_cast<uint8_t>(local.tm_min);
    t->ti_hour = static_cast<uint8_t>(local.tm_hour);
    // The division truncates, so 999999999 ns gives 99, never 100.
    t->ti_hund = static_cast<uint8_t>(nanos / 10000000);
    // A leap second, 60, is held at 59 to stay within the field's range.
    t->ti_sec = static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
}

void fixarelogio(const date& d, const time& t) {
    fixo = true;
    datafixa = d;
    horafixa = t;
}

void soltarelogio() { fixo = false; }

}  // namespace zuno
