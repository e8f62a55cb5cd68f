#include "platform/web/web_device.hpp"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include "platform/web/web_frame.hpp"
#include "platform/web/web_keys.hpp"
#include "platform/web/web_text.hpp"

// The page's side of the device. Its state lives on the module object: the keys mapped but not
// yet taken, and the resolver of a suspended wait. The page's script (window.tavoPage, in
// index.html) owns the canvas, the layout and the elements around it; the calls here hand it the
// frame, the screen's text and the keys' mapping.

// The JavaScript is not C++: clang-format leaves it as it is.
// clang-format off
EM_JS(void, tavo_web_open, (), {
  const device = {keys: [], wake: null, running: true};
  Module.tavoDevice = device;
  if (Module.tavoPageAttached) return;
  Module.tavoPageAttached = true;
  // A key by its KeyboardEvent fields, mapped by the program: 0 for a key it does not take.
  const mapKey = function(key, code, modifiers) {
    const stack = stackSave();
    const encoded = _tavo_web_map_key(allocateUTF8OnStack(key), allocateUTF8OnStack(code),
                                      modifiers);
    stackRestore(stack);
    return encoded;
  };
  // The scale rule: the frame's size and kind in a room of CSS pixels at a pixel ratio.
  const frameScale = function(width, height, ratio, imageWidth, imageHeight) {
    const stack = stackSave();
    const out = stackAlloc(16);
    _tavo_web_frame_scale(width, height, ratio, imageWidth, imageHeight, out);
    const words = HEAP32.subarray(out >> 2, (out >> 2) + 4);
    const result = {sharp: words[0] === 1, scale: words[1], width: words[2], height: words[3]};
    stackRestore(stack);
    return result;
  };
  // A mapped key for the program; it wakes a suspended wait.
  const press = function(encoded) {
    const now = Module.tavoDevice;
    if (!now.running || encoded === 0) return false;
    now.keys.push(encoded);
    if (now.wake) now.wake();
    return true;
  };
  window.tavoPage.attach({mapKey: mapKey, frameScale: frameScale, press: press});
  // Tests see from this count that the program stands waiting with its screen shown.
  window.tavoWaits = 0;
});

EM_JS(void, tavo_web_show,
      (const std::uint8_t* rgba, int width, int height, int first_row, int end_row), {
  window.tavoPage.show(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                                     width, height),
                       first_row, end_row);
});

EM_JS(void, tavo_web_text, (const char* rows, const char* sentence), {
  window.tavoPage.text(UTF8ToString(rows), UTF8ToString(sentence));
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
  window.tavoEnded = (window.tavoEnded || 0) + 1;
  await window.tavoPage.waitForRestart();
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE int tavo_web_map_key(const char* key, const char* code,
                                                     int modifiers) {
  return tavo::encode_web_key(
      tavo::map_web_key({key, code, (modifiers & 1) != 0, (modifiers & 2) != 0,
                         (modifiers & 4) != 0, (modifiers & 8) != 0, (modifiers & 16) != 0}));
}

// The one scale rule, for the page's layout: out[0] 1 for sharp scaling (else 0), out[1] the
// whole-number scale or the enlargement before the reduction, out[2] and out[3] the image's
// shown size in device pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void tavo_web_frame_scale(double width, double height,
                                                          double pixel_ratio, int image_width,
                                                          int image_height, int* out) {
  const tavo::FrameScale frame = tavo::choose_frame_scale({width, height, pixel_ratio});
  const tavo::ShownSize shown = tavo::shown_size(frame, image_width, image_height);
  out[0] = frame.kind == tavo::ScaleKind::sharp ? 1 : 0;
  out[1] = frame.scale;
  out[2] = shown.width;
  out[3] = shown.height;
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
  show_text(screen);
}

// The screen's text for the page's readers, when it has changed.
void WebDevice::show_text(const TextScreen& screen) {
  std::vector<std::string> rows = screen_rows(screen);
  std::string sentence = picture_sentence(rows, screen.mode());
  if (rows == text_rows_ && sentence == text_sentence_) return;
  std::string joined;
  for (const std::string& row : rows) {
    joined += row;
    joined += '\n';
  }
  tavo_web_text(joined.c_str(), sentence.c_str());
  text_rows_ = std::move(rows);
  text_sentence_ = std::move(sentence);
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
