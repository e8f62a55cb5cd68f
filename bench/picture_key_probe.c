/* Times from outside a key typed at a graphics wait against one typed at a text wait, on a
 * pseudo terminal that answers like a terminal drawing symbols, sixel or kitty graphics.
 *
 *   tavo_picture_key_probe [-t symbols|sixel|kitty] [-s COLSxROWS] [-p WIDTHxHEIGHT] [-k trials]
 *                          [-o FILE] [-f] -- PROGRAM ARGS...
 *
 * The pseudo terminal has COLSxROWS cells (default 80x30) and reports WIDTHxHEIGHT pixels
 * (default none). The attributes request is answered as a VT340 with sixel (sixel) or as a
 * terminal without it (symbols, kitty); kitty runs PROGRAM with TERM=xterm-kitty. At the first
 * wait (the gain diagram) "1" and Backspace are typed in turn, `trials` keys; then three RETURNs
 * lead to the first text wait (the first entry screen), where the same keys are typed. Prints,
 * for each wait, the median, least and largest time from a key to the first byte of output and
 * the bytes written per key (all output until 50 ms of quiet), and the ratio of the medians.
 * Before that, the time from the start to the last byte of the first screen (until 300 ms of
 * quiet), whose bytes -o saves to FILE; and RETURN at the first wait → the first byte of the next
 * graphics screen, and RETURN after "144" at the first entry screen → the first byte of the next
 * text screen. With -f only the first screen is timed (for a program that writes those bytes).
 * The program's peak memory (VmHWM) is read at the first wait, after its first screen, and again
 * at the end, before it is told to stop.
 */
#define _GNU_SOURCE
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static int master = -1;
static const char* answer = "\x1b[?62;22c";
static int answered = 0;
static char tail[3];  // the last bytes read, for a request split between two reads

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static int compare(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

/* Answers the attributes request ("ESC [ c") the first time it is seen. */
static void watch_for_request(const char* bytes, ssize_t count) {
  if (answered) return;
  char joined[65536 + 3];
  const size_t kept = strlen(tail);
  memcpy(joined, tail, kept);
  memcpy(joined + kept, bytes, (size_t)count);
  const size_t length = kept + (size_t)count;
  for (size_t i = 0; i + 2 < length; ++i) {
    if (joined[i] == '\x1b' && joined[i + 1] == '[' && joined[i + 2] == 'c') {
      if (write(master, answer, strlen(answer)) < 0) perror("write");
      answered = 1;
      return;
    }
  }
  const size_t keep = length < 2 ? length : 2;
  memcpy(tail, joined + length - keep, keep);
  tail[keep] = 0;
}

/* Reads output until `quiet` seconds pass without any or `until` is reached; the time of the
 * first byte in *first (negative when none came). Returns the bytes read. */
static FILE* saved = NULL;
static double last_byte = -1;

static long drain(double until, double quiet, double* first) {
  char bytes[65536];
  long total = 0;
  double last = -1;
  *first = -1;
  for (;;) {
    const double t = now();
    const double limit = last > 0 ? last + quiet - t : until - t;
    if (t > until || limit <= 0) break;
    struct pollfd fd = {master, POLLIN, 0};
    if (poll(&fd, 1, (int)(limit * 1e3) + 1) <= 0) continue;
    const ssize_t count = read(master, bytes, sizeof bytes);
    if (count <= 0) break;
    watch_for_request(bytes, count);
    if (saved != NULL) fwrite(bytes, 1, (size_t)count, saved);
    last = now();
    last_byte = last;
    if (*first < 0) *first = last;
    total += count;
  }
  return total;
}

/* The process's peak resident memory in kB, -1 where it cannot be read. */
static long peak_kb(int pid) {
  char path[64], line[256];
  long kb = -1;
  snprintf(path, sizeof path, "/proc/%d/status", pid);
  FILE* status = fopen(path, "r");
  if (status == NULL) return -1;
  while (fgets(line, sizeof line, status) != NULL) {
    if (strncmp(line, "VmHWM:", 6) == 0) kb = atol(line + 6);
  }
  fclose(status);
  return kb;
}

static void type(char key) {
  if (write(master, &key, 1) != 1) perror("write");
}

/* `trials` keys at the current wait, "1" and Backspace in turn. */
static void time_keys(const char* wait_name, int trials, double* median) {
  double* latencies = calloc((size_t)trials, sizeof *latencies);
  long bytes = 0;
  int answered_keys = 0;
  for (int i = 0; i < trials; ++i) {
    usleep(100000 + (useconds_t)(rand() % 50000));
    const double pressed = now();
    double first;
    type(i % 2 == 0 ? '1' : '\x7f');
    bytes += drain(pressed + 2, 0.05, &first);
    if (first > 0) latencies[answered_keys++] = (first - pressed) * 1e3;
  }
  qsort(latencies, (size_t)answered_keys, sizeof *latencies, compare);
  *median = answered_keys > 0 ? latencies[answered_keys / 2] : -1;
  printf("wait=%s key_to_first_byte_ms median=%.3f min=%.3f max=%.3f ok=%d/%d bytes_per_key=%.1f\n",
         wait_name, *median, answered_keys > 0 ? latencies[0] : -1,
         answered_keys > 0 ? latencies[answered_keys - 1] : -1, answered_keys, trials,
         (double)bytes / trials);
  free(latencies);
}

int main(int argc, char** argv) {
  const char* terminal = "symbols";
  int columns = 80, rows = 30, width = 0, height = 0, trials = 20, option, first_only = 0;
  const char* save_to = NULL;
  while ((option = getopt(argc, argv, "+t:s:p:k:o:f")) != -1) {
    switch (option) {
      case 't':
        terminal = optarg;
        break;
      case 's':
        sscanf(optarg, "%dx%d", &columns, &rows);
        break;
      case 'p':
        sscanf(optarg, "%dx%d", &width, &height);
        break;
      case 'k':
        trials = atoi(optarg);
        break;
      case 'o':
        save_to = optarg;
        break;
      case 'f':
        first_only = 1;
        break;
      default:
        return 2;
    }
  }
  if (optind >= argc) {
    fprintf(stderr, "usage: %s [-t symbols|sixel|kitty] [-s CxR] [-p WxH] [-k N] -- PROGRAM\n",
            argv[0]);
    return 2;
  }
  if (strcmp(terminal, "sixel") == 0) answer = "\x1b[?63;1;2;4;6;9;15;22c";
  setenv("TERM", strcmp(terminal, "kitty") == 0 ? "xterm-kitty" : "xterm-256color", 1);
  unsetenv("TMUX");
  struct winsize size = {(unsigned short)rows, (unsigned short)columns, (unsigned short)width,
                         (unsigned short)height};
  if (save_to != NULL) saved = fopen(save_to, "wb");
  const double started = now();
  const int pid = forkpty(&master, NULL, NULL, &size);
  if (pid == 0) {
    execvp(argv[optind], argv + optind);
    _exit(127);
  }
  double first;
  const long first_screen = drain(now() + 10, 0.3, &first);
  if (saved != NULL) fclose(saved);
  saved = NULL;
  printf(
      "terminal=%s cells=%dx%d pixels=%dx%d first_screen_bytes=%ld answered=%d "
      "first_screen_ms=%.3f peak_kB=%ld\n",
      terminal, columns, rows, width, height, first_screen, answered, (last_byte - started) * 1e3,
      peak_kb(pid));
  if (first_only) trials = 0;
  double graphics = -1, text = -1;
  if (!first_only) {
    time_keys("graphics", trials, &graphics);
    double pressed = now();
    type('\r');
    drain(now() + 2, 0.3, &first);
    const double return_graphics = (first - pressed) * 1e3;
    for (int i = 0; i < 2; ++i) {
      type('\r');
      drain(now() + 2, 0.3, &first);
    }
    time_keys("text", trials, &text);
    for (const char* c = "144"; *c != 0; ++c) {
      type(*c);
      drain(now() + 2, 0.05, &first);
    }
    pressed = now();
    type('\r');
    drain(now() + 2, 0.3, &first);
    printf("return_to_first_byte_ms graphics=%.3f text=%.3f\n", return_graphics,
           (first - pressed) * 1e3);
    printf("ratio=%.2f\n", text > 0 ? graphics / text : -1);
  }
  if (!first_only) printf("peak_kB_at_end=%ld\n", peak_kb(pid));
  kill(pid, SIGTERM);
  int status;
  waitpid(pid, &status, 0);
  return 0;
}
