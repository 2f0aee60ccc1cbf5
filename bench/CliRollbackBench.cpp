// install --rollback of the benchmark's 10,000-file tree: a second option after the tree's copy
// meets a full disk (the test suite's fault library, loaded into tarnwick-cli, fails the writes
// into its one file), and the install takes back all it did. Each iteration runs tarnwick-cli three
// times on the same work folder, one right after the other, so that whatever slows the machine
// for a while slows all three: the install that succeeds, the failing one without --rollback and
// the failing one with it. The rollback's time is the difference of the last two, and also what
// its own log says (from the "rollback" line to the end); both are shown against the install's.
#include "BenchTree.h"
#include "cli/log/JsonLine.h"
#include "platform/posix/files/DriveMap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const fs::path& Package()
{
    static const fs::path package = [] {
        const fs::path folder = bench::WorkFolder() / "pkg";
        bench::MakeTree(folder / "tags");
        fs::create_directories(folder / "last");
        std::ofstream(folder / "last" / "full.cfm", std::ios::binary) << std::string(5000, 'x');
        std::ofstream(folder / "install.conf", std::ios::binary)
            << bench::TreeInstallConf(posix::WindowsPathOfHost(bench::WorkFolder().string()))
            << "<OPTION2 CAPTION=\"Copy the last file\">\r\n"
               "<OPTION2 TYPE=\"Copy\">\r\n"
               "<OPTION2 SOURCE=\"last\">\r\n"
               "<OPTION2 DEST=\"%DIR1%\\second\">\r\n";
        std::ofstream(bench::WorkFolder() / "registry.reg", std::ios::binary) << "REGEDIT4\r\n\r\n";
        return folder;
    }();
    return package;
}

void FreshTargets()
{
    (void)Package(); // the work folder with it
    fs::remove_all(bench::WorkFolder() / "installed");
    fs::remove_all(bench::WorkFolder() / "second");
    fs::remove_all(bench::WorkFolder() / "temp");
    fs::create_directory(bench::WorkFolder() / "temp");
}

fs::path LogFile()
{
    return bench::WorkFolder() / "install.jsonl";
}

// Runs tarnwick-cli install with the fault library loaded, failing the last file when failing;
// its wall time, or none when it did not end with the exit status expected.
std::optional<double> Install(bool failing, bool rollback)
{
    FreshTargets();
    std::vector<std::string> arguments { TARNWICK_CLI_PROGRAM, "install", "--package", Package().string(),
        "--log", LogFile().string() };
    if (rollback)
        arguments.emplace_back("--rollback");
    std::vector<std::string> environment;
    for (char** each = environ; *each; ++each)
        environment.emplace_back(*each);
    environment.push_back(std::string("LD_PRELOAD=") + TARNWICK_KILL_AT_LIBRARY);
    environment.push_back("TARNWICK_REGISTRY=" + (bench::WorkFolder() / "registry.reg").string());
    environment.push_back("TMPDIR=" + (bench::WorkFolder() / "temp").string());
    if (failing)
        environment.emplace_back("TARNWICK_FAIL_WRITES_TO=full.cfm");
    std::vector<char*> argv;
    for (std::string& each : arguments)
        argv.push_back(each.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& each : environment)
        envp.push_back(each.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child)
        return std::nullopt;
    const std::chrono::duration<double> took = Clock::now() - start;
    const int expected = failing ? 1603 % 256 : 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expected)
        return std::nullopt;
    return took.count();
}

// The time of the first line of the log whose event is name.
std::optional<std::chrono::system_clock::time_point> TimeOf(const std::string& log, const std::string& name)
{
    const std::size_t line = log.find("{\"event\":\"" + name + "\",\"time\":\"");
    if (line == std::string::npos)
        return std::nullopt;
    const std::size_t time = log.find(":\"", line + 10 + name.size()) + 2;
    return ParseUtcTimestamp(std::string_view(log).substr(time, 24));
}

// From the last run's log: the install's part (start to the rollback line) and the rollback's
// (the rollback line to the end), in seconds; none when the log lacks them.
std::optional<std::pair<double, double>> LoggedParts()
{
    std::ifstream in(LogFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    const auto start = TimeOf(log, "start");
    const auto rollback = TimeOf(log, "rollback");
    const auto end = TimeOf(log, "end");
    if (!start || !rollback || !end || log.find("\"rolledBack\":true") == std::string::npos)
        return std::nullopt;
    const std::chrono::duration<double> installing = *rollback - *start;
    const std::chrono::duration<double> rolling = *end - *rollback;
    return std::pair { installing.count(), rolling.count() };
}

void BM_CliRollbackPerInstall(benchmark::State& state)
{
    double installing = 0;
    double failing = 0;
    double rollingBack = 0;
    double loggedInstalling = 0;
    double loggedRollingBack = 0;
    for (auto _ : state) {
        const std::optional<double> installed = Install(false, false);
        const std::optional<double> failed = Install(true, false);
        const std::optional<double> rolled = Install(true, true);
        const auto parts = LoggedParts();
        if (!installed || !failed || !rolled || !parts) {
            state.SkipWithError("a run did not end as it should, or its log lacks the rollback");
            break;
        }
        installing += *installed;
        failing += *failed;
        rollingBack += *rolled - *failed;
        loggedInstalling += parts->first;
        loggedRollingBack += parts->second;
        state.SetIterationTime(*rolled);
    }
    if (installing > 0) {
        state.counters["install_s"] = installing / static_cast<double>(state.iterations());
        state.counters["failed_s"] = failing / static_cast<double>(state.iterations());
        state.counters["rollback_per_install"] = rollingBack / installing;
        state.counters["logged_rollback_per_install"] = loggedRollingBack / loggedInstalling;
    }
    state.SetItemsProcessed(state.iterations() * bench::kTreeFiles);
}

BENCHMARK(BM_CliRollbackPerInstall)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->UseManualTime();

// The work folder's path is made first, so that it is destroyed after this, not before.
struct Cleanup {
    Cleanup() { (void)bench::WorkFolder(); }
    ~Cleanup() { bench::RemoveWorkFolder(); }
} g_cleanup;

} // namespace

BENCHMARK_MAIN();
