// Start-up of whole processes, as a user sees it: from launch to the first
// frame of the first top-level window on the X display, and the peak
// resident memory of the process at that moment.
//
//   startup_probe [--runs N] PROGRAM FLOOR...
//
// The first frame is the first drawing that reaches a window the process
// created (reported by the X server's DAMAGE extension: the toolkit has
// handled its first Expose, painted and flushed), followed by one round trip
// to the server. Each program runs once to warm up, then N times (default
// 15), all of them in turn within each round, so that a slow spell of the
// machine hits them alike. Prints every run, the medians, and for each floor
// the ratios PROGRAM / FLOOR: of the medians, and the median of the per-round
// (paired) ratios. Each process is ended with SIGTERM once measured. Needs
// DISPLAY.
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The DAMAGE extension, spoken directly (its requests are two small ones).
xcb_extension_t damageExtension = {"DAMAGE", 0};
uint8_t damageFirstEvent = 0;

bool InitDamage(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &damageExtension);
    if (!ext || !ext->present) return false;
    damageFirstEvent = ext->first_event;
    // QueryVersion must come first; version 1.1.
    struct {
        uint8_t major, minor;
        uint16_t length;
        uint32_t clientMajor, clientMinor;
    } query{0, 0, 0, 1, 1};
    iovec parts[4];
    parts[2] = {&query, sizeof query};
    parts[3] = {nullptr, 0};
    const xcb_protocol_request_t request = {2, &damageExtension, 0 /* QueryVersion */, 0};
    const unsigned seq = xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &request);
    xcb_generic_error_t* error = nullptr;
    void* reply = xcb_wait_for_reply(c, seq, &error);
    std::free(error);
    const bool ok = reply != nullptr;
    std::free(reply);
    return ok;
}

// Reports the first drawing on `window` as one DamageNotify event.
void WatchDrawing(xcb_connection_t* c, xcb_window_t window) {
    struct {
        uint8_t major, minor;
        uint16_t length;
        uint32_t damage, drawable;
        uint8_t level, pad[3];
    } create{0, 0, 0, xcb_generate_id(c), window, 3 /* ReportNonEmpty */, {0, 0, 0}};
    iovec parts[4];
    parts[2] = {&create, sizeof create};
    parts[3] = {nullptr, 0};
    const xcb_protocol_request_t request = {2, &damageExtension, 1 /* Create */, 1};
    xcb_send_request(c, 0, parts + 2, &request);
    xcb_flush(c);
}

// The process's peak resident set so far, KiB (VmHWM).
long PeakRssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

struct Run {
    double ms = 0;
    long peakKb = 0;
};

bool Measure(xcb_connection_t* c, const char* program, Run& out) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);  // earlier runs
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    bool drawn = false;
    const int fd = xcb_get_file_descriptor(c);
    while (!drawn && Clock::now() - start < std::chrono::seconds(30)) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 50);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                auto* created = reinterpret_cast<xcb_create_notify_event_t*>(e);
                if (!created->override_redirect) WatchDrawing(c, created->window);
            } else if (type == damageFirstEvent) {
                drawn = true;
            }
            std::free(e);
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;  // ended before drawing
    }
    if (drawn) std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // one round trip
    out.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    out.peakKb = PeakRssKb(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return drawn;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    std::vector<const char*> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (a != "--") programs.push_back(argv[i]);
    }
    if (programs.size() < 2) {
        std::fprintf(stderr, "usage: startup_probe [--runs N] PROGRAM FLOOR...\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup_probe: cannot connect to the X display\n");
        return 2;
    }
    if (!InitDamage(c)) {
        std::fprintf(stderr, "startup_probe: the X server has no DAMAGE extension\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    const std::size_t n = programs.size();
    std::vector<std::vector<double>> ms(n), kb(n);
    for (int r = 0; r <= runs; ++r) {  // round 0 warms up
        for (std::size_t k = 0; k < n; ++k) {
            Run run;
            if (!Measure(c, programs[k], run)) {
                std::fprintf(stderr, "startup_probe: %s drew no window\n", programs[k]);
                return 1;
            }
            if (r == 0) continue;
            ms[k].push_back(run.ms);
            kb[k].push_back(static_cast<double>(run.peakKb));
            std::printf("run %2d  %-44s %8.1f ms %8ld KiB\n", r, programs[k], run.ms, run.peakKb);
        }
    }
    std::printf("\n%-44s %12s %14s\n", "program", "median ms", "median KiB");
    for (std::size_t k = 0; k < n; ++k)
        std::printf("%-44s %12.1f %14.0f\n", programs[k], Median(ms[k]), Median(kb[k]));
    std::printf("\n%-44s %10s %10s %10s %10s\n", "ratio of the program to", "start-up", "paired", "memory",
                "paired");
    for (std::size_t k = 1; k < n; ++k) {
        std::vector<double> pairedMs, pairedKb;
        for (int r = 0; r < runs; ++r) {
            pairedMs.push_back(ms[0][r] / ms[k][r]);
            pairedKb.push_back(kb[0][r] / kb[k][r]);
        }
        std::printf("%-44s %10.3f %10.3f %10.3f %10.3f\n", programs[k], Median(ms[0]) / Median(ms[k]),
                    Median(pairedMs), Median(kb[0]) / Median(kb[k]), Median(pairedKb));
    }
    xcb_disconnect(c);
    return 0;
}
