#include "platform/web/web_device.hpp"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include "platform/web/web_frame.hpp"
#include "platform/web/web_keys.hpp"

// The page's side of the device. Its state lives on the module object: the keys mapped but not
// yet taken, and the resolver of a suspended wait. The key handler only forwards the event's
// fields to tavo_web_map_key and keeps the browser from acting on the keys the program takes.

// The JavaScript is not C++: clang-format leaves it as it is.
// clang-format off
EM_JS(void, tavo_web_open, (), {
  const canvas = document.getElementById('screen');
  const device = {keys: [], wake: null, running: true};
  Module.tavoDevice = device;
  if (Module.tavoPage) return;
  const page = {canvas: canvas, width: canvas.width, height: canvas.height};
  Module.tavoPage = page;
  page.layout = function() {
    // The largest whole-number scale at which the frame fits above the 80 pixels of the key line
    // and the restart button. Nothing here reads the layout, which would make the browser lay
    // out the page before the first frame is in the canvas.
    const scale = Math.max(1, Math.floor(Math.min(window.innerWidth / page.width,
                                                  (window.innerHeight - 80) / page.height)));
    canvas.style.width = (page.width * scale) + 'px';
    canvas.style.height = (page.height * scale) + 'px';
  };
  window.addEventListener('resize', page.layout);
  page.layout();
  window.addEventListener('keydown', function(event) {
    const now = Module.tavoDevice;
    if (!now.running || event.target.id === 'restart') return;
    const stack = stackSave();
    const encoded = _tavo_web_map_key(
        allocateUTF8OnStack(event.key), allocateUTF8OnStack(event.code),
        (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.metaKey ? 4 : 0) |
            (event.shiftKey ? 8 : 0) |
            (event.getModifierState && event.getModifierState('AltGraph') ? 16 : 0));
    stackRestore(stack);
    if (encoded === 0) return;
    event.preventDefault();
    now.keys.push(encoded);
    if (now.wake) now.wake();
  });
  // The canvas has the focus from its autofocus attribute; keys reach the program wherever the
  // focus is, but on the restart button.
  window.tavoWaits = 0;
});

EM_JS(void, tavo_web_show,
      (const std::uint8_t* rgba, int width, int height, int first_row, int end_row), {
  const page = Module.tavoPage;
  const canvas = page.canvas;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    page.width = width;
    page.height = height;
    page.layout();
    first_row = 0;
    end_row = height;
  }
  if (!page.context) page.context = canvas.getContext('2d', {alpha: false});
  const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                              width, height);
  page.context.putImageData(image, 0, 0, 0, first_row, width, end_row - first_row);
});

EM_JS(int, tavo_web_take_key, (), {
  const keys = Module.tavoDevice.keys;
  return keys.length > 0 ? keys.shift() : 0;
});

// Suspends the program until a key arrives (or, while cells blink, for the blink's phase). No
// timer runs otherwise: the key handler itself resumes the wait.
EM_ASYNC_JS(void, tavo_web_sleep, (int timeout_ms), {
  const device = Module.tavoDevice;
  if (device.keys.length > 0) return;
  // Tests see from this count that the program stands waiting with its screen shown.
  window.tavoWaits += 1;
  await new Promise(function(resolve) {
    let timer = 0;
    device.wake = function() {
      if (timer) clearTimeout(timer);
      device.wake = null;
      resolve();
    };
    if (timeout_ms > 0) timer = setTimeout(device.wake, timeout_ms);
  });
});

EM_JS(void, tavo_web_close, (), { Module.tavoDevice.running = false; });

EM_ASYNC_JS(void, tavo_web_wait_for_restart, (), {
  const button = document.getElementById('restart');
  button.hidden = false;
  button.focus();
  window.tavoEnded = (window.tavoEnded || 0) + 1;
  await new Promise(function(resolve) {
    button.addEventListener('click', resolve, {once: true});
  });
  button.hidden = true;
  Module.tavoPage.canvas.focus();
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE int tavo_web_map_key(const char* key, const char* code,
                                                     int modifiers) {
  return tavo::encode_web_key(
      tavo::map_web_key({key, code, (modifiers & 1) != 0, (modifiers & 2) != 0,
                         (modifiers & 4) != 0, (modifiers & 8) != 0, (modifiers & 16) != 0}));
}

namespace tavo {

WebDevice::WebDevice() {
  tavo_web_open();
}

WebDevice::~WebDevice() {
  tavo_web_close();
}

void WebDevice::present(const TextScreen& screen) {
  // The model has not changed since it was shown: nothing to render.
  if (&screen == shown_ && screen.revision() == shown_revision_) return;
  shown_ = &screen;
  shown_revision_ = screen.revision();
  const bool blinking = has_blinking_cells(screen);
  if (blinking && !blinking_) blink_on_ = true;
  blinking_ = blinking;
  show(screen);
}

// Renders the model and puts into the canvas the rows that differ from what it shows.
void WebDevice::show(const TextScreen& screen) {
  render_screen(screen, blink_on_, next_frame_);
  const RowRange rows = changed_rows(frame_, next_frame_);
  std::swap(frame_, next_frame_);
  if (rows.empty()) return;
  rgba_bytes(frame_, bytes_);
  tavo_web_show(bytes_.data(), frame_.width, frame_.height, rows.first, rows.end);
}

void WebDevice::pump(Keyboard& keyboard) {
  while (const int encoded = tavo_web_take_key()) {
    const WebKeyOutcome outcome = decode_web_key(encoded);
    if (outcome.key) keyboard.press(*outcome.key);
    if (outcome.break_key) keyboard.request_break();
  }
}

void WebDevice::wait(Keyboard& keyboard) {
  pump(keyboard);
  while (!keyboard.has_key() && !keyboard.break_requested()) {
    tavo_web_sleep(blinking_ ? blink_phase_ms : 0);
    pump(keyboard);
    if (blinking_ && !keyboard.has_key() && !keyboard.break_requested() && shown_ != nullptr) {
      blink_on_ = !blink_on_;
      show(*shown_);
    }
  }
}

void WebDevice::finish(const TextScreen& screen, EndReason) {
  // The last screen stays on the page. The start-up text mode that a run ends in is shown only
  // when it has something on it (a failure report, an entry screen left by a break); after the
  // closing banner, or a break at a graphics screen, that screen stays.
  if (screen.mode() == DisplayMode::text_80x25 && shows_anything(render_screen(screen))) {
    present(screen);
  }
  shown_ = nullptr;
  blinking_ = false;
  tavo_web_close();
}

void WebDevice::wait_for_restart() {
  tavo_web_wait_for_restart();
}

}  // namespace tavo
