#pragma once
// Runs the game's executable the way a player's shell would, for tests of the whole program.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kd::test {

struct GameRun {
    int status = -1;  ///< exit status, or 128 + signal
    std::string out, err;
};

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

/// Runs `kestrala ARGS` with `input` on standard input; `workDir` holds the captured streams.
/// XDG_DATA_HOME is unset so no run touches the developer's own save.
inline GameRun runGame(const std::filesystem::path& workDir, const std::string& args,
                       const std::string& input = "") {
    std::filesystem::create_directories(workDir);
    auto in = workDir / "stdin.txt", out = workDir / "out.txt", err = workDir / "err.txt";
    std::ofstream(in, std::ios::binary) << input;
    std::string cmd = "env -u XDG_DATA_HOME " + shellQuote(KESTRALA_BINARY) + " " + args + " <" +
                      shellQuote(in.string()) + " >" + shellQuote(out.string()) + " 2>" +
                      shellQuote(err.string());
    int st = std::system(cmd.c_str());
    GameRun r;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

}  // namespace kd::test
