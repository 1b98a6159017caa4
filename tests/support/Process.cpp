/*
 * Runs programs for tests and reads from /proc what they started and used. A child object forks,
 * redirects the standard streams and executes its program; from then on its state is learned by
 * polling waitpid, and the first poll that finds it ended also reaps it and stores the status.
 * Waiting, signalling and destruction all go through that poll. Shell command lines take a
 * separate path through popen, which blocks until their output ends.
 */
#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

// A command line's standard output, read to its end, and how it ended.
CommandResult ReadStandardOutput(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("Cannot run " + command);
    }
    std::string output;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    // The pipe is read to its end first: a command still writing into a full pipe would never
    // exit, and pclose waits for that exit.
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace

Process::Process(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env) {
    // mkstemp writes the chosen name over the X's, so this must be a writable array.
    char errorTemplate[] = "/tmp/quindle-test-stderr-XXXXXX";
    int errorFd = mkstemp(errorTemplate);
    if (errorFd < 0) {
        throw std::runtime_error("cannot create a file for standard error");
    }
    errorFile_ = errorTemplate;
    pid_ = fork();
    if (pid_ < 0) {
        close(errorFd);
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        dup2(errorFd, STDERR_FILENO);
        int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        // This runs in the child after the fork, so the test's own environment stays as it was.
        for (const auto& [name, value] : env) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process; 127 is the shell's code for a command not found.
        _exit(127);
    }
    close(errorFd);
}

Process::~Process() {
    if (Running()) {
        kill(pid_, SIGKILL);
        WaitForExit(std::chrono::milliseconds(5000));
    }
    unlink(errorFile_.c_str());
}

bool Process::Running() {
    // A child can be reaped only once, so later calls must answer from the stored status.
    if (status_ >= 0) {
        return false;
    }
    int raw = 0;
    pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
        // An exit code of 3 stays 3; an end by SIGTERM (15) becomes 143.
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return false;
    }
    return true;
}

int Process::WaitForExit(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // The state is checked before the deadline, so even a zero timeout notices a child that has
    // already ended.
    while (Running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
}

void Process::Signal(int signal) {
    // An ended child keeps its pid until it is reaped, so checking first keeps the signal from
    // reaching a later process with the same number.
    if (Running()) {
        kill(pid_, signal);
    }
}

std::string Process::StandardError() const {
    std::ifstream in(errorFile_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

CommandResult RunCommand(const std::string& commandLine) {
    return ReadStandardOutput(commandLine + " 2>&1");
}

std::string ReadCommand(const std::string& command) {
    return ReadStandardOutput(command).output;
}

std::vector<pid_t> ChildProcessesOf(pid_t pid) {
    std::vector<pid_t> children;
    std::error_code failure;  // a process that has ended has no tasks to list
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", failure)) {
        std::ifstream in(task.path() / "children");
        for (pid_t child = 0; in >> child;) {
            children.push_back(child);
        }
    }
    return children;
}

std::vector<pid_t> DescendantsOf(pid_t pid) {
    std::vector<pid_t> found = ChildProcessesOf(pid);
    // The list is both result and queue: if 10 started 11 and 12, and 11 started 13, it grows from
    // 11, 12 to 11, 12, 13. An index stays valid when insert moves the storage.
    for (size_t next = 0; next < found.size(); ++next) {
        const std::vector<pid_t> below = ChildProcessesOf(found[next]);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

AdoptOrphans::AdoptOrphans() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

AdoptOrphans::~AdoptOrphans() {
    // Takes any ended child, so a status a test still wants must be read before this. It stops
    // without blocking once the remaining children are all running, or none is left.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

double ProcessorSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The command name in parentheses may hold spaces; the fields counted here follow it.
    const size_t afterName = stat.rfind(')');
    if (afterName == std::string::npos) {
        return 0;
    }
    // Skips the parenthesis and the blank after it, so the first field read is the state.
    std::istringstream fields(stat.substr(afterName + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    // State is field 3 of the line, user time 14 and system time 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) {
            user = std::stoull(field);
        } else if (number == 15) {
            system = std::stoull(field);
        }
    }
    // Both times are in clock ticks: 250 user and 50 system at 100 ticks a second give 3.0.
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace testing_support
