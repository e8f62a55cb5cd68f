/*
 * Runs nec2c as a child process on a deck and collects its output. The deck goes into a fresh
 * temporary folder, the child is started with its streams redirected, and the caller blocks until
 * it ends. The result file is then read back, and the exit status decides whether the run counts
 * as done or a German reason is put together from the last line nec2c wrote.
 */
#include "nec/run_nec2c.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace tavo::nec {
namespace {

// Succeeds only if every byte was written and close reported no error, since some file systems
// report a failed write only at close. An empty text gives an empty file and true.
bool write_file(const std::string& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // write may take fewer bytes than offered, so the next pass goes on from here.
    done += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 && done == text.size();
}

// A file that cannot be opened gives an empty string, the same as an empty file; a read error ends
// the text at what had arrived.
std::string read_file(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  struct stat status {};
  // The size only saves reallocations; the loop below reads to the end whatever it says.
  if (::fstat(fd, &status) == 0 && status.st_size > 0) {
    text.reserve(static_cast<std::size_t>(status.st_size));
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

// The last line of the output that is not blank: where nec2c says what was wrong.
std::string last_words(const std::string& output) {
  std::size_t end = output.find_last_not_of(" \n\r\t");
  if (end == std::string::npos) return {};
  // Searching back from the last visible character finds the start of its line: "a\n ERROR x\n\n"
  // gives "ERROR x".
  std::size_t start = output.rfind('\n', end);
  start = start == std::string::npos ? 0 : start + 1;
  std::string line = output.substr(start, end + 1 - start);
  line.erase(0, line.find_first_not_of(' '));
  return line;
}

}  // namespace

NecRun run_nec2c(std::string_view deck) {
  NecRun run;
  const char* tmp = std::getenv("TMPDIR");
  std::string folder =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tavo-nec.XXXXXX";
  // mkdtemp replaces the X's in place, so folder holds the real name from here on and the paths
  // below must be built after it.
  if (::mkdtemp(folder.data()) == nullptr) {
    run.why =
        "kein Platz f\u00fcr die Dateien von nec2c (" + folder + ": " + std::strerror(errno) + ").";
    return run;
  }
  const std::string input = folder + "/antenne.nec";
  const std::string output = folder + "/antenne.out";
  const std::string errors = folder + "/fehler.txt";
  if (!write_file(input, deck)) {
    run.why = "das Kartendeck l\u00e4sst sich nicht schreiben (" + input + ").";
    ::rmdir(folder.c_str());
    return run;
  }

  // nec2c's own messages go to a file of their own, so that none reaches the builder's screen.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The actions run in the order added: descriptor 1 must already be the error file when 2 is made
  // a copy of it.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<std::string> words{"nec2c", "-i", input, "-o", output};
  std::vector<char*> argv;
  // argv points into the strings of words, so words must stay alive and unchanged until the spawn
  // has returned.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "nec2c", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);

  if (spawned == ENOENT) {
    run.missing = true;
    run.why = "nec2c ist nicht installiert: \"apt-get install nec2c\".";
  } else if (spawned != 0) {
    run.why = std::string("nec2c l\u00e4sst sich nicht starten (") + std::strerror(spawned) + ").";
  } else {
    int status = 0;
    // A signal can interrupt waitpid before the child has ended; then the wait is repeated.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.output = read_file(output);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      run.ran = true;
    } else {
      // The output file is searched first, and the redirected messages only when it has no visible
      // line.
      std::string said = last_words(run.output);
      if (said.empty()) said = last_words(read_file(errors));
      run.why = "nec2c hat das Kartendeck nicht gerechnet" +
                (said.empty() ? std::string(".") : ": " + said);
    }
  }
  ::unlink(input.c_str());
  ::unlink(output.c_str());
  ::unlink(errors.c_str());
  ::rmdir(folder.c_str());
  return run;
}

}  // namespace tavo::nec
