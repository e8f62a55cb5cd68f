/* The floor of the terminal front end: one full 80×25 screen of coloured cells written in one
 * write, with colour codes only where the colour changes and no cursor movement but the first,
 * then a wait for keys in raw mode; each key is echoed in the bottom left cell. 'q' or Escape
 * ends it.
 *
 *   tavo_bare_terminal_screen SCREEN_FILE
 *
 * SCREEN_FILE holds the cells as TextScreen::to_text() writes them: 25 rows of 80 characters in
 * UTF-8, a line "--", then per row 80 foreground digits (0-F, g-v blinking), a blank and 80
 * background digits. The screen is shown as it stands there, so that its bytes compare with
 * what TAVO writes for the same screen.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

enum { rows = 25, columns = 80 };

struct cell {
  char glyph[5]; /* UTF-8, NUL-terminated */
  int foreground, background, blink;
};

static struct cell cells[rows][columns];

static int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/* The terminal's colour number of a PC colour: blue and red, cyan and brown change places. */
static int terminal_index(int pc_colour) {
  static const int low[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return low[pc_colour & 7] | (pc_colour & 8);
}

static int read_screen(const char* path) {
  FILE* file = fopen(path, "r");
  if (file == NULL) return -1;
  char line[1024];
  for (int row = 0; row < rows; ++row) {
    if (fgets(line, sizeof line, file) == NULL) return -1;
    const char* p = line;
    for (int column = 0; column < columns; ++column) {
      int length = 1;
      const unsigned char lead = (unsigned char)*p;
      if (lead >= 0xF0)
        length = 4;
      else if (lead >= 0xE0)
        length = 3;
      else if (lead >= 0xC0)
        length = 2;
      if (lead == '\n' || lead == 0) return -1;
      memcpy(cells[row][column].glyph, p, (size_t)length);
      cells[row][column].glyph[length] = 0;
      p += length;
    }
  }
  if (fgets(line, sizeof line, file) == NULL || strcmp(line, "--\n") != 0) return -1;
  for (int row = 0; row < rows; ++row) {
    if (fgets(line, sizeof line, file) == NULL || strlen(line) < 2 * columns + 1) return -1;
    for (int column = 0; column < columns; ++column) {
      const char f = line[column];
      struct cell* c = &cells[row][column];
      c->blink = f >= 'g' && f <= 'v';
      c->foreground = c->blink ? f - 'g' : hex_value(f);
      c->background = hex_value(line[columns + 1 + column]);
      if (c->foreground < 0 || c->background < 0) return -1;
    }
  }
  fclose(file);
  return 0;
}

static size_t encode(char* out) {
  size_t n = (size_t)sprintf(out, "\x1b[?25l\x1b[H");
  int foreground = -1, background = -1, blink = -1;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const struct cell* c = &cells[row][column];
      const int f = terminal_index(c->foreground), b = terminal_index(c->background & 7);
      if (f != foreground || b != background || c->blink != blink) {
        n += (size_t)sprintf(out + n, "\x1b[");
        const char* separator = "";
        if (c->blink != blink) {
          n += (size_t)sprintf(out + n, "%s", c->blink ? "5" : "25");
          separator = ";";
        }
        if (f != foreground) {
          n += (size_t)sprintf(out + n, "%s%d", separator, f < 8 ? 30 + f : 90 + (f & 7));
          separator = ";";
        }
        if (b != background) n += (size_t)sprintf(out + n, "%s%d", separator, 40 + b);
        out[n++] = 'm';
        foreground = f;
        background = b;
        blink = c->blink;
      }
      n += (size_t)sprintf(out + n, "%s", c->glyph);
    }
  }
  return n;
}

int main(int argc, char** argv) {
  if (argc < 2 || read_screen(argv[1]) != 0) {
    fprintf(stderr, "usage: tavo_bare_terminal_screen SCREEN_FILE (as TextScreen::to_text)\n");
    return 2;
  }
  struct termios saved, raw;
  tcgetattr(STDIN_FILENO, &saved);
  raw = saved;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);

  static char out[rows * columns * 32];
  const size_t length = encode(out);
  if (write(STDOUT_FILENO, out, length) != (ssize_t)length) return 1;

  unsigned char key;
  while (read(STDIN_FILENO, &key, 1) == 1 && key != 'q' && key != 27) {
    char echo[16];
    const int n =
        snprintf(echo, sizeof echo, "\x1b[25;1H%c", key >= 0x20 && key < 0x7f ? key : '?');
    if (write(STDOUT_FILENO, echo, (size_t)n) != n) break;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}
