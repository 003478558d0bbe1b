// Start-up of a whole process, as a user sees it: from launch to its first
// top-level window mapped on the X display, and the peak resident memory of
// the process over its life.
//
//   startup_probe [--runs N] PROGRAM [-- BASELINE]
//
// Runs PROGRAM and BASELINE alternately N times each (default 10), prints
// every run, the medians and the ratios PROGRAM / BASELINE. Each process is
// ended with SIGTERM once its window is mapped. Needs DISPLAY.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double ms = 0;     // launch to first mapped window
    long maxRssKb = 0;  // peak resident set
};

// Launches `program`, waits for a top-level window to be mapped, ends it.
bool Measure(xcb_connection_t* c, const char* program, Run& out) {
    // Drain events from earlier runs.
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    bool mapped = false;
    const int fd = xcb_get_file_descriptor(c);
    while (!mapped && Clock::now() - start < std::chrono::seconds(30)) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 100);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (!m->override_redirect) mapped = true;
            }
            std::free(e);
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;  // ended before showing a window
    }
    out.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    out.maxRssKb = usage.ru_maxrss;
    return mapped;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    std::vector<const char*> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (a != "--") programs.push_back(argv[i]);
    }
    if (programs.empty() || programs.size() > 2) {
        std::fprintf(stderr, "usage: startup_probe [--runs N] PROGRAM [-- BASELINE]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup_probe: cannot connect to the X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    std::vector<std::vector<double>> ms(programs.size()), rss(programs.size());
    for (int r = 0; r < runs; ++r) {
        for (std::size_t k = 0; k < programs.size(); ++k) {
            Run run;
            if (!Measure(c, programs[k], run)) {
                std::fprintf(stderr, "startup_probe: %s showed no window\n", programs[k]);
                return 1;
            }
            ms[k].push_back(run.ms);
            rss[k].push_back(static_cast<double>(run.maxRssKb));
            std::printf("run %2d  %-40s %8.1f ms %8ld KiB\n", r + 1, programs[k], run.ms, run.maxRssKb);
        }
    }
    std::printf("\n%-40s %12s %14s\n", "program", "median ms", "median KiB");
    for (std::size_t k = 0; k < programs.size(); ++k)
        std::printf("%-40s %12.1f %14.0f\n", programs[k], Median(ms[k]), Median(rss[k]));
    if (programs.size() == 2)
        std::printf("ratio (program / baseline): start-up %.3f, peak memory %.3f\n", Median(ms[0]) / Median(ms[1]),
                    Median(rss[0]) / Median(rss[1]));
    xcb_disconnect(c);
    return 0;
}
