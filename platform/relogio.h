// The clock: the DOS date and time-of-day services.
#pragma once

#include <cstdint>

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

// Stops the clock at one moment (for tests and transcripts); `soltarelogio` lets it run again.
void fixarelogio(const date& d, const time& t);
void soltarelogio();

}  // namespace zuno
