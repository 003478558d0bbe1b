// Times whole processes, interleaved: each round runs every command once, in
// turn, and the clock runs from the spawn to the exit. Prints each command's
// median and the ratio of each to the last (the floor), both of the medians
// and as the median of the per-round ratios.
//
// Run: process_timer --runs N -- COMMAND... ';' COMMAND... ';' FLOOR...
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Milliseconds from spawn to exit; negative when the command failed.
double TimeOnce(const std::vector<char*>& argv) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 20;
    std::vector<std::vector<char*>> commands(1);
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[++i]);
    for (++i; i < argc; ++i) {
        if (std::strcmp(argv[i], ";") == 0) commands.emplace_back();
        else commands.back().push_back(argv[i]);
    }
    if (commands.size() < 2 || runs < 1) {
        std::fprintf(stderr, "usage: process_timer --runs N -- COMMAND... ';' FLOOR...\n");
        return 64;
    }
    for (auto& c : commands) c.push_back(nullptr);
    for (const auto& c : commands)
        if (TimeOnce(c) < 0) {  // and a warm-up of the caches
            std::fprintf(stderr, "process_timer: %s failed\n", c[0]);
            return 1;
        }
    std::vector<std::vector<double>> times(commands.size());
    std::vector<std::vector<double>> ratios(commands.size());
    for (int r = 0; r < runs; ++r) {
        std::vector<double> round;
        for (const auto& c : commands) round.push_back(TimeOnce(c));
        for (std::size_t k = 0; k < commands.size(); ++k) {
            times[k].push_back(round[k]);
            ratios[k].push_back(round[k] / round.back());
        }
    }
    const double floor = Median(times.back());
    for (std::size_t k = 0; k < commands.size(); ++k)
        std::printf("%-40s median %7.2f ms   / floor %.3f   paired %.3f\n", commands[k][0], Median(times[k]),
                    Median(times[k]) / floor, Median(ratios[k]));
    return 0;
}
