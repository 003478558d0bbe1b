/*
 * Passes the module's entry call straight on to cli::RunWindows.
 */
#include "cli/WindowsModule.h"

#include "cli/Start.h"

// Default visibility keeps this unmangled name exported even under -fvisibility=hidden.
extern "C" __attribute__((visibility("default"))) int pemu_biorhythm_run_windows(cli::Reading& reading,
                                                                                   std::chrono::year_month_day today) {
    return cli::RunWindows(reading, today);
}
