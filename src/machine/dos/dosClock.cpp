// DOS date and time words from host times and back, in local time. DOS dates run from
// 1980 to 2107; host times outside are clamped to the nearest end.
#include "machine/dos/dosImpl.h"

namespace qm {

void dosStamp(std::time_t t, uint16_t& time, uint16_t& date) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) tm.tm_year = 80, tm.tm_mday = 1;
    int year = tm.tm_year + 1900;
    if (year < 1980) {
        time = 0;
        date = uint16_t(1 << 5 | 1);  // 1 January 1980, midnight
        return;
    }
    if (year > 2107) {
        time = uint16_t(23 << 11 | 59 << 5 | 29);           // 23:59:58
        date = uint16_t(127 << 9 | 12 << 5 | 31);           // 31 December 2107
        return;
    }
    time = uint16_t(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
    date = uint16_t((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
}

std::time_t hostTimeOf(uint16_t time, uint16_t date) {
    std::tm tm{};
    tm.tm_year = 80 + (date >> 9);
    tm.tm_mon = ((date >> 5) & 0x0F) - 1;
    tm.tm_mday = date & 0x1F;
    tm.tm_hour = time >> 11;
    tm.tm_min = (time >> 5) & 0x3F;
    tm.tm_sec = (time & 0x1F) * 2;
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
