#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Files.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// The built busrun, run as its own process (another game, a second command beside it), with its
// output in files of `folder`. With `user`, it runs as that user (a test run as root uses one to
// make file permissions bind).
class BusrunProcess {
public:
    struct Result {
        int status = -1;   // exit status; -1 when it did not exit by itself
        std::string out, err;
    };

    BusrunProcess(const std::vector<std::string>& args, const std::filesystem::path& folder,
                  std::optional<uid_t> user = std::nullopt)
        : outFile_(folder / ("out-" + std::to_string(++Counter()) + ".txt")), errFile_(outFile_) {
        errFile_.replace_extension(".err");
        std::vector<std::string> argv{BUSRUN_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_ = ::fork();
        if (pid_ != 0) return;
        const int out = ::open(outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = ::open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        if (user && (::setgroups(0, nullptr) != 0 || ::setgid(*user) != 0 || ::setuid(*user) != 0)) ::_exit(126);
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    ~BusrunProcess() { Stop(); }
    BusrunProcess(const BusrunProcess&) = delete;
    BusrunProcess& operator=(const BusrunProcess&) = delete;

    pid_t pid() const { return pid_; }
    std::string Out() const { return Read(outFile_); }

    // Waits up to `seconds` for `text` in its standard output; false if it never came.
    bool WaitForOutput(const std::string& text, double seconds) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (Out().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    Result Wait() {
        Result r;
        if (pid_ > 0) {
            int status = 0;
            if (::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) r.status = WEXITSTATUS(status);
            pid_ = -1;
        }
        r.out = Read(outFile_);
        r.err = Read(errFile_);
        return r;
    }
    Result Stop() {
        if (pid_ > 0) ::kill(pid_, SIGTERM);
        return Wait();
    }
    // Waits, but stops it after `seconds` (its status is then -1): a command that should have
    // been refused at once must not hang the test.
    Result WaitAtMost(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                Result r = Wait();
                r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return r;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return Stop();
    }

    static Result Run(const std::vector<std::string>& args, const std::filesystem::path& folder,
                      std::optional<uid_t> user = std::nullopt) {
        return BusrunProcess(args, folder, user).WaitAtMost(120);
    }

    // Who to run as for file permissions to bind: this user (`user` empty), or, when running as
    // root, an unprivileged one this process may become. False when there is no such user.
    static bool PermissionsBindFor(std::optional<uid_t>& user) {
        user.reset();
        if (::geteuid() != 0) return true;
        constexpr uid_t kNobody = 65534;
        const pid_t child = ::fork();
        if (child == 0) ::_exit(::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && ::geteuid() == kNobody ? 0 : 1);
        int status = 0;
        if (child <= 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return false;
        user = kNobody;
        return true;
    }

private:
    static int& Counter() {
        static int n = 0;
        return n;
    }
    static std::string Read(const std::filesystem::path& file) { return ReadBytes(file); }

    std::filesystem::path outFile_, errFile_;
    pid_t pid_ = -1;
};

} // namespace testing_support
