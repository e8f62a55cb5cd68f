// tavo-nec beside its floors, as whole processes: `--deck` and `--cut-list` against the start-up
// of `tavo --version`, and `--check` (21 frequencies) against nec2c alone on the very deck that
// the check runs. The runs take turns, so that a change of the machine's load touches all of
// them alike; the median of each is given.
//   tavo_nec_figures [RUNS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "nec/deck.hpp"
#include "nec/geometry.hpp"

extern char** environ;

namespace {

// The wall time of one run of the command, its output thrown away; negative when it failed.
double seconds_of(const std::vector<std::string>& command) {
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  int status = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  if (spawned == 0) ::waitpid(child, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
  const std::string tavo = TAVO_PROGRAM;
  const std::string nec = TAVO_NEC_PROGRAM;
  const std::vector<std::string> design{"144", "146", ".94", ".1"};

  // The check's own deck, written by the same code as the check.
  const auto built = tavo::nec::build_geometry({144, 146, 0.94F, 0.1F}, {});
  const auto& geometry = std::get<tavo::nec::Geometry>(built);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tavo-nec-figures." + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string deck = (folder / "check.nec").string();
  const std::string output = (folder / "check.out").string();
  std::ofstream(deck) << tavo::nec::write_deck(geometry,
                                               tavo::nec::check_deck_options(geometry, 21, false));

  auto with = [&](std::vector<std::string> command, const std::vector<std::string>& more) {
    command.insert(command.end(), more.begin(), more.end());
    return command;
  };
  const struct {
    const char* name;
    std::vector<std::string> command;
  } commands[] = {
      {"tavo --version (floor of --deck, --cut-list)", {tavo, "--version"}},
      {"tavo-nec 144 146 .94 .1 --deck", with(with({nec}, design), {"--deck"})},
      {"tavo-nec 144 146 .94 .1 --cut-list", with(with({nec}, design), {"--cut-list"})},
      {"nec2c -i check.nec -o check.out (floor of --check)", {"nec2c", "-i", deck, "-o", output}},
      {"tavo-nec 144 146 .94 .1 --check", with(with({nec}, design), {"--check"})},
  };
  constexpr std::size_t count = std::size(commands);
  std::vector<std::vector<double>> times(count);
  for (int run = 0; run < runs; ++run) {
    for (std::size_t i = 0; i < count; ++i) {
      const double seconds = seconds_of(commands[i].command);
      if (seconds < 0) {
        std::fprintf(stderr, "failed: %s\n", commands[i].name);
        return 1;
      }
      times[i].push_back(seconds);
    }
  }
  std::filesystem::remove_all(folder);

  std::vector<double> medians;
  for (const auto& t : times) medians.push_back(median(t));
  std::printf("== tavo-nec, whole processes (wall time, median of %d, taking turns)\n", runs);
  std::printf("%-52s %10s %8s  %s\n", "figure", "ms", "ratio", "goal");
  const struct {
    std::size_t index;
    std::size_t floor;
    const char* goal;
  } rows[] = {{0, 0, "floor"},
              {1, 0, "at most 2 x tavo --version"},
              {2, 0, "at most 2 x tavo --version"},
              {3, 3, "floor"},
              {4, 3, "at most 1.2 x nec2c alone"}};
  for (const auto& row : rows) {
    std::printf("%-52s %10.3f %8.2f  %s\n", commands[row.index].name, medians[row.index] * 1000,
                medians[row.index] / medians[row.floor], row.goal);
  }
  return 0;
}
