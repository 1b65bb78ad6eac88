// The clock: the DOS date and time-of-day services.
#pragma once

#include <cstdint>
#include <ctime>

namespace zuno {

struct date {
    int16_t da_year;  // the full year
    int8_t da_day;    // 1-31
    int8_t da_mon;    // 1-12
};

struct time {
    uint8_t ti_min;   // 0-59
    uint8_t ti_hour;  // 0-23
    uint8_t ti_hund;  // hundredths of a second, 0-99
    uint8_t ti_sec;   // 0-59
};

// Fill the records from the clock: the system's local time, or the fixed moment set below.
void getdate(date* d);
void gettime(time* t);

// Both records from one reading of the clock, so that they tell one moment: an entry made at
// midnight never gets the old date with the new time.
void getmomento(date* d, time* t);

// Where the system's clock is read (clock_gettime of CLOCK_REALTIME); a test puts its own.
using fonterelogio = struct timespec (*)();
void usafonte(fonterelogio fonte);

// Stops the clock at one moment (for tests and transcripts); `soltarelogio` lets it run again.
void fixarelogio(const date& d, const time& t);
void soltarelogio();

// Reads a moment written as "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS", taken as local time
// and kept as written, or as "@SECONDS" since the epoch, turned into local time. Each field is
// read and range-checked by strptime; a day that its month lacks or a 60th second is refused
// too ("1999-02-29 10:00", "1999-03-05 09:07:60"), as is a local time that the zone skips (in
// TZ=Europe/Berlin "2023-03-26 02:30", inside the spring gap), anything left over, an empty
// field and a year past 9999. Returns false for those, with `d` and `t` unchanged.
//   "1999-03-05 09:07"  5 March 1999, 09:07:00      "@0" in TZ=UTC  1 January 1970, 00:00:00
bool lemomento(const char* texto, date& d, time& t);

}  // namespace zuno
