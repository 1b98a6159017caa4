// Runs a program, ends it with SIGTERM after a time or once a file has appeared, and reports
// its peak resident memory and its wall time.
//   quindle-bench-launch [--stop-after S] [--stop-on-file F] [--timeout S] -- COMMAND [ARG ...]
// Prints "maxrss_kb K wall_s W file_s F status X": F is the time from the launch until the file
// appeared (-1 when it did not), X the program's exit status (128 + signal when killed).

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool FileHasContent(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

}  // namespace

int main(int argc, char** argv) {
    double stopAfter = -1.0;
    double timeout = 120.0;
    std::string stopFile;
    int a = 1;
    for (; a < argc && std::strcmp(argv[a], "--") != 0; ++a) {
        if (a + 1 >= argc) {
            break;
        }
        if (std::strcmp(argv[a], "--stop-after") == 0) {
            stopAfter = std::atof(argv[++a]);
        } else if (std::strcmp(argv[a], "--stop-on-file") == 0) {
            stopFile = argv[++a];
        } else if (std::strcmp(argv[a], "--timeout") == 0) {
            timeout = std::atof(argv[++a]);
        } else {
            break;
        }
    }
    if (a + 1 >= argc || std::strcmp(argv[a], "--") != 0) {
        std::fprintf(stderr,
                     "usage: %s [--stop-after S] [--stop-on-file F] [--timeout S] -- COMMAND "
                     "[ARG ...]\n",
                     argv[0]);
        return 2;
    }
    char** command = argv + a + 1;

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }

    double fileSeconds = -1.0;
    bool stopSent = false;
    bool killed = false;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) {
            break;
        }
        const double elapsed = SecondsSince(start);
        if (fileSeconds < 0 && FileHasContent(stopFile)) {
            fileSeconds = elapsed;
        }
        const bool stopNow = (stopAfter >= 0 && elapsed >= stopAfter) || fileSeconds >= 0;
        if (stopNow && !stopSent) {
            kill(child, SIGTERM);
            stopSent = true;
        }
        if (elapsed >= timeout && !killed) {
            kill(child, SIGKILL);
            killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double wall = SecondsSince(start);
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("maxrss_kb %ld wall_s %.3f file_s %.3f status %d\n", usage.ru_maxrss, wall,
                fileSeconds, exitStatus);
    return 0;
}
