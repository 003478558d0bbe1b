// The shared state and start-up, Main (Module1.h).
#include "startup/Module1.h"

#include <ctime>

// Takes today's date from the system clock and fills the shared record from a date handed in. Main
// never reads the clock itself, and its fields are set before the window callback runs, so the
// window finds them ready.
std::chrono::year_month_day LocalToday() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0: 124 and 1 give February 2024.
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

void Main(Module1& m, std::chrono::year_month_day today, const std::function<void()>& showMainWindow) {
    m.now_nen = static_cast<int16_t>(static_cast<int>(today.year()));
    m.now_tuki = static_cast<int16_t>(static_cast<unsigned>(today.month()));
    m.now_hi = static_cast<int16_t>(static_cast<unsigned>(today.day()));
    m.sei_flg = 0;
    static constexpr int16_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February starts at 28, leap year or not.
    for (int month = 1; month <= 12; ++month) m.tuki_nissu(month) = kDays[month - 1];
    if (showMainWindow) showMainWindow();
}
