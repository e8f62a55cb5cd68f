// Helpers of the tavo-nec tests: running the program (or nec2c) and reading what it printed.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// Starts a program as a child process, waits for it and returns its exit code with all it wrote,
// then helps to pick lines from that text. The streams go to files in a fresh temporary folder,
// since a child that fills a pipe would block while the parent only waits. POSIX leaves the
// declaration of environ to the program.
extern char** environ;

namespace tavo::testing {

// An exit_code of -1 means that the program never started; a finished one gives 0 or more.
struct Finished {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as an empty string.
inline std::string slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs `program` with `arguments`, standard input empty, and collects both streams. `path`, when
// given, replaces PATH (to hide nec2c).
inline Finished run(const std::string& program, const std::vector<std::string>& arguments,
                    const char* path = nullptr) {
  // mkdtemp writes the real name over the X's in place, so the paths below must be built after it.
  std::string folder = (std::filesystem::temp_directory_path() / "tavo-nec-test.XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return {};
  const std::string out = std::string(folder) + "/out";
  const std::string err = std::string(folder) + "/err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // These pointers lead into `words`, which must not grow from here on.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The old PATH is dropped before the new one is added, so the child sees just one.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (path != nullptr && std::string_view(*entry).starts_with("PATH=")) continue;
    environment.emplace_back(*entry);
  }
  if (path != nullptr) environment.push_back(std::string("PATH=") + path);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t child = 0;
  Finished finished;
  // posix_spawn does not search PATH: `program` must be a path, and a replaced PATH affects only
  // the child's own lookups.
  if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    ::waitpid(child, &status, 0);
    // Death by a signal gives 128 plus its number, as in a shell: signal 11 becomes 139.
    finished.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  finished.out = slurp(out);
  finished.err = slurp(err);
  ::unlink(out.c_str());
  ::unlink(err.c_str());
  ::rmdir(folder.c_str());
  return finished;
}

inline Finished run_tavo_nec(const std::vector<std::string>& arguments,
                             const char* path = nullptr) {
  return run(TAVO_NEC_PROGRAM, arguments, path);
}

// A final newline adds no empty line: "a\nb\n" gives two.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Without a newline, find returns npos and substr takes the whole text.
inline std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// The line that starts with `prefix`, or an empty one.
inline std::string line_starting(const std::string& text, std::string_view prefix) {
  for (const std::string& line : lines_of(text)) {
    if (line.starts_with(prefix)) return line;
  }
  return {};
}

inline bool nec2c_installed() {
  return std::system("command -v nec2c > /dev/null 2>&1") == 0;
}

}  // namespace tavo::testing
