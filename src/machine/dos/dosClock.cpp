// DOS date and time words from host times and back, in local time. DOS dates run from
// 1980 to 2107; host times outside are clamped to the nearest end.
#include "machine/dos/hostDos.h"

namespace qm {

void dosStamp(std::time_t t, uint16_t& time, uint16_t& date) {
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

namespace {
// The seconds a KeptTime counts: from 1979-12-30 to 2108-01-02 (UTC), the DOS years and two
// days beyond them in every zone.
constexpr std::time_t firstKept = 315'360'000, lastKept = 4'354'905'600;
}  // namespace

KeptTime keptTime(std::time_t t) {
    if (t >= firstKept && t <= lastKept) return {uint32_t(t - firstKept), false};
    uint16_t time, date;
    dosStamp(t, time, date);
    return {uint32_t(time) | uint32_t(date) << 16, true};
}

void DosStamps::stamp(KeptTime kept, uint16_t& time, uint16_t& date) {
    if (kept.words) {
        time = uint16_t(kept.value);
        date = uint16_t(kept.value >> 16);
        return;
    }
    const std::time_t t = firstKept + std::time_t(kept.value);
    Stamped& slot = recent_[kept.value % recent_.size()];
    if (!slot.valid || slot.t != t) {
        dosStamp(t, slot.time, slot.date);
        slot.t = t;
        slot.valid = true;
    }
    time = slot.time;
    date = slot.date;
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

}  // namespace qm
