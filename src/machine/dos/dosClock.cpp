// DOS date and time words from host times and back, in local time. DOS dates run from
// 1980 to 2107; host times outside are clamped to the nearest end.
#include "machine/dos/hostDos.h"

namespace qm {

namespace {
// The words of times stamped before on this thread, by the second: the files of a directory
// were mostly written within minutes of one another, and localtime_r costs far more than a
// look here (it takes a lock, which the threads reading a listing's details would contend
// for). The zone is read once, at the first call, and nothing sets it again: a time stamps
// the same every time.
struct Stamped {
    std::time_t t;
    uint16_t time, date;
    bool valid;
};
constexpr size_t stampsKept = 1024;  // 16 KB a thread
thread_local Stamped recentStamps[stampsKept];

void stampOf(std::time_t t, uint16_t& time, uint16_t& date);
}

void dosStamp(std::time_t t, uint16_t& time, uint16_t& date) {
    Stamped& slot = recentStamps[uint64_t(t) % stampsKept];
    if (!slot.valid || slot.t != t) {
        stampOf(t, slot.time, slot.date);
        slot.t = t;
        slot.valid = true;
    }
    time = slot.time;
    date = slot.date;
}

namespace {
void stampOf(std::time_t t, uint16_t& time, uint16_t& date) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) tm.tm_year = 80, tm.tm_mday = 1;
    int year = tm.tm_year + 1900;
    if (year < 1980) {
        time = 0;
        date = dosWord::date(1980, 1, 1);  // midnight
        return;
    }
    if (year > 2107) {
        time = dosWord::time(23, 59, 58);
        date = dosWord::date(2107, 12, 31);
        return;
    }
    time = dosWord::time(unsigned(tm.tm_hour), unsigned(tm.tm_min), unsigned(tm.tm_sec));
    date = dosWord::date(unsigned(year), unsigned(tm.tm_mon + 1), unsigned(tm.tm_mday));
}
}

std::time_t hostTimeOf(uint16_t time, uint16_t date) {
    std::tm tm{};
    tm.tm_year = int(dosWord::year(date)) - 1900;
    tm.tm_mon = int(dosWord::month(date)) - 1;
    tm.tm_mday = int(dosWord::day(date));
    tm.tm_hour = int(dosWord::hour(time));
    tm.tm_min = int(dosWord::minute(time));
    tm.tm_sec = int(dosWord::second(time));
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

void Host::localNow(std::tm& local, int& hundredths) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    local = std::tm{};
    localtime_r(&now.tv_sec, &local);
    hundredths = int(now.tv_nsec / 10000000);
}

DosDate HostDos::getDate() {
    std::tm tm{};
    int hundredths = 0;
    m_.host().localNow(tm, hundredths);
    return {uint16_t(tm.tm_year + 1900), uint8_t(tm.tm_mon + 1), uint8_t(tm.tm_mday), uint8_t(tm.tm_wday)};
}

DosTime HostDos::getTime() {
    std::tm tm{};
    int hundredths = 0;
    m_.host().localNow(tm, hundredths);
    return {uint8_t(tm.tm_hour), uint8_t(tm.tm_min), uint8_t(tm.tm_sec), uint8_t(hundredths)};
}

} // namespace qm
