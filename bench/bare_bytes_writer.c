/* The floor of a first screen: writes the bytes of FILE to standard output in one write and
 * waits for a key (any byte on standard input, or its end).
 *
 *   tavo_bare_bytes_writer FILE
 */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  FILE* file = fopen(argv[1], "rb");
  if (file == NULL) return 1;
  static char bytes[1 << 24];
  const size_t length = fread(bytes, 1, sizeof bytes, file);
  fclose(file);
  for (size_t at = 0; at < length;) {
    const ssize_t written = write(STDOUT_FILENO, bytes + at, length - at);
    if (written <= 0) return 1;
    at += (size_t)written;
  }
  char key;
  return read(STDIN_FILENO, &key, 1) < 0;
}
