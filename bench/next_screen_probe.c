/* Presses keys in a window and times, from outside, how long the window takes to show the whole
 * screen that follows each key.
 *
 *   tavo_next_screen_probe -w WINDOW_ID [-q quiet_ms] [-g gap_ms] KEYSYM...
 *
 * For each key (an X keysym name such as Return, 1, period, BackSpace): the window's pixels are
 * read back from the screen, the key is pressed and released through XTest, and then every
 * drawing into the window that the X server reports (DAMAGE extension) is timed as it arrives
 * and the window read back after it, until nothing has changed for quiet_ms (default 300).
 * Prints, per key, the time from the press to the first drawing that changed a pixel and to the
 * last one (the whole next screen shown), and how many different pictures were seen on the way.
 * A program that shows a screen only once it is complete shows one picture per key.
 *
 * The server's reports make the times exact to the arrival of the report: reading the window
 * back over and over instead would see a change only at the end of the read in which it falls
 * (about 120 µs for 640×480 under Xvfb), and those reads would keep the server from drawing.
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void sleep_ms(double ms) {
  struct timespec t = {(time_t)(ms / 1e3), (long)((ms - (double)(time_t)(ms / 1e3) * 1e3) * 1e6)};
  nanosleep(&t, NULL);
}

static Display* display;
static XImage* image;
static int window_x, window_y;

static void grab(void) {
  XShmGetImage(display, DefaultRootWindow(display), image, window_x, window_y, AllPlanes);
}

/* Waits for the next report of a drawing into the window until `deadline` (a now() time).
 * Returns 1 with the time of its arrival in *arrived, 0 when the deadline passed. */
static int damage_event = 0;
static int next_drawing(double deadline, double* arrived) {
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == damage_event + XDamageNotify) {
        *arrived = now();
        return 1;
      }
    }
    const double left = deadline - now();
    if (left <= 0) return 0;
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, (int)(left * 1e3) + 1);
  }
}

int main(int argc, char** argv) {
  Window window = 0;
  double quiet_ms = 300, gap_ms = 200;
  int option;
  while ((option = getopt(argc, argv, "w:q:g:")) != -1) {
    switch (option) {
      case 'w':
        window = (Window)strtoul(optarg, NULL, 0);
        break;
      case 'q':
        quiet_ms = atof(optarg);
        break;
      case 'g':
        gap_ms = atof(optarg);
        break;
      default:
        return 2;
    }
  }
  if (window == 0 || optind >= argc) {
    fprintf(stderr,
            "usage: tavo_next_screen_probe -w WINDOW_ID [-q quiet_ms] [-g gap_ms] KEYSYM...\n");
    return 2;
  }
  display = XOpenDisplay(NULL);
  if (display == NULL) return 1;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 1;
  Window child;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &window_x, &window_y,
                        &child);
  const int width = attributes.width, height = attributes.height;

  int damage_error;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
    fprintf(stderr, "the X server has no DAMAGE extension\n");
    return 1;
  }
  const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);

  XShmSegmentInfo segment;
  image = XShmCreateImage(display, DefaultVisual(display, 0), (unsigned)DefaultDepth(display, 0),
                          ZPixmap, NULL, &segment, (unsigned)width, (unsigned)height);
  const size_t bytes = (size_t)image->bytes_per_line * (size_t)height;
  segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  segment.shmaddr = image->data = shmat(segment.shmid, NULL, 0);
  segment.readOnly = False;
  XShmAttach(display, &segment);
  shmctl(segment.shmid, IPC_RMID, NULL);
  unsigned char* previous = malloc(bytes);

  XWarpPointer(display, None, window, 0, 0, 0, 0, width / 2, height / 2);
  XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
  XSync(display, False);
  sleep_ms(300);

  for (int k = optind; k < argc; ++k) {
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(argv[k]));
    if (code == 0) {
      fprintf(stderr, "no key for %s\n", argv[k]);
      return 2;
    }
    sleep_ms(gap_ms);
    // What was drawn before the key is taken out of the damage, then the window read.
    XDamageSubtract(display, damage, None, None);
    XSync(display, True);
    grab();
    memcpy(previous, image->data, bytes);
    const double pressed = now();
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XFlush(display);
    double first = -1, last = -1, last_change = pressed, arrived;
    int pictures = 0;
    const double give_up = pressed + 5;
    while (next_drawing(
        last_change + quiet_ms / 1e3 < give_up ? last_change + quiet_ms / 1e3 : give_up,
        &arrived)) {
      // The damage taken out before the read, so that a drawing after it is reported again.
      XDamageSubtract(display, damage, None, None);
      grab();
      if (memcmp(previous, image->data, bytes) != 0) {
        last_change = arrived;
        if (first < 0) first = arrived;
        last = arrived;
        ++pictures;
        memcpy(previous, image->data, bytes);
      }
    }
    printf("key=%s first_change_ms=%.2f last_change_ms=%.2f pictures=%d\n", argv[k],
           first < 0 ? -1 : (first - pressed) * 1e3, last < 0 ? -1 : (last - pressed) * 1e3,
           pictures);
    fflush(stdout);
  }
  XDamageDestroy(display, damage);
  XShmDetach(display, &segment);
  XCloseDisplay(display);
  return 0;
}
