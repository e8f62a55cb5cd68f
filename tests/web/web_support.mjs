// What the browser test and the browser figures share: the site served on a free port of
// 127.0.0.1, and the system's chromium started headless with a fresh profile.
import {execSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.gif': 'image/gif',
               '.GIF': 'image/gif'};

// Serves the files of a folder, as any static web server would; `url` is its address,
// `requests` the paths asked for so far.
export function serveSite(folder) {
  const requests = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    requests.push(name);
    const file = path.join(path.resolve(folder), name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(path.resolve(folder)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
                             'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({url: `http://127.0.0.1:${server.address().port}/`, requests,
               close: () => server.close()});
    });
  });
}

// Debian's chromium, headless, with nothing that reaches the network on its own.
export async function launchChromium(puppeteer, extraArgs = []) {
  const executablePath = execSync('command -v chromium', {shell: '/bin/sh', encoding: 'utf8'}).trim();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tavo-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                ...extraArgs];
  // The sandbox cannot start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath, headless: true, userDataDir: profile, args});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// The checks of a session in the page: failures are collected, not thrown, so that one run
// reports every difference. `reference` is the program that writes the headless frames.
export function sessionChecks(failures, reference) {
  function check(condition, what) {
    if (!condition) failures.push(what);
    return condition;
  }

  // The headless front end's screens at each wait for these key codes.
  function referenceFrames(bytes, folder) {
    const hex = bytes.map((b) => b.toString(16).padStart(2, '0')).join('');
    const run = spawnSync(reference, [folder, hex], {encoding: 'utf8'});
    if (run.status !== 0) throw new Error(`reference frames: ${run.stderr}`);
    const frames = [];
    for (let i = 0; i < Number(run.stdout.trim()); ++i) {
      const file = path.join(folder, `frame_${String(i).padStart(3, '0')}`);
      const bytes = fs.readFileSync(file);
      fs.rmSync(file);
      frames.push({width: bytes.readUInt32LE(0), height: bytes.readUInt32LE(4), rgb: bytes.subarray(8)});
    }
    // The screen the run ended with, where it ended.
    const end = path.join(folder, 'frame_end');
    if (fs.existsSync(end)) {
      const bytes = fs.readFileSync(end);
      fs.rmSync(end);
      frames.end = {width: bytes.readUInt32LE(0), height: bytes.readUInt32LE(4), rgb: bytes.subarray(8)};
    }
    return frames;
  }

  // The frame as the program drew it (before the page scales it), or with `shown` the canvas on
  // the page, enlarged by a whole number.
  async function canvasPixels(page, shown = false) {
    const {width, height, data} = await page.evaluate((shownCanvas) => {
      const canvas = shownCanvas ? document.getElementById('screen') : window.tavoPage.frame;
      const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < pixels.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
      }
      return {width: canvas.width, height: canvas.height, data: btoa(text)};
    }, shown);
    return {width, height, rgba: Buffer.from(data, 'base64')};
  }

  // The frame against a reference frame: the same size, and every pixel the same opaque colour.
  // With `shown`, the canvas shown on the page: each reference pixel a square of whole pixels.
  async function compareCanvas(page, frame, what, shown = false) {
    const canvas = await canvasPixels(page, shown);
    const scale = canvas.width / frame.width;
    if (!check(Number.isInteger(scale) && scale >= 1 && canvas.height === frame.height * scale,
               `${what}: canvas ${canvas.width}×${canvas.height}, reference ${frame.width}×${frame.height}`)) {
      return;
    }
    let differing = 0;
    let first = -1;
    for (let y = 0; y < canvas.height; ++y) {
      for (let x = 0; x < canvas.width; ++x) {
        const i = y * canvas.width + x;
        const r = Math.floor(y / scale) * frame.width + Math.floor(x / scale);
        const same = canvas.rgba[4 * i] === frame.rgb[3 * r] && canvas.rgba[4 * i + 1] === frame.rgb[3 * r + 1] &&
                     canvas.rgba[4 * i + 2] === frame.rgb[3 * r + 2] && canvas.rgba[4 * i + 3] === 255;
        if (!same) {
          if (first < 0) first = i;
          ++differing;
        }
      }
    }
    check(differing === 0, `${what}: ${differing} pixels differ, the first at x ${first % canvas.width}, ` +
                               `y ${Math.floor(first / canvas.width)}`);
  }

  async function waitsReach(page, count, what) {
    await page.waitForFunction((n) => window.tavoWaits >= n, {timeout: 20000}, count);
    const waits = await page.evaluate(() => window.tavoWaits);
    check(waits === count, `${what}: ${waits} waits, expected ${count}`);
  }

  return {check, referenceFrames, canvasPixels, compareCanvas, waitsReach};
}

// The typical session with its detour through the results menu, from tools/typical_run.txt (each
// line a wait's name and what is typed there before its RETURN); every key is one wait.
export const typicalRun = fs.readFileSync(new URL('../../tools/typical_run.txt', import.meta.url), 'utf8')
    .split('\n').filter((line) => line !== '' && !line.startsWith('#'))
    .map((line) => ({wait: line.split(' ')[0], typed: line.split(' ')[1] ?? ''}));
export const typicalLines = typicalRun.map((line) => line.typed);
export const typicalKeys = typicalLines.flatMap((line) => [...line, '\r']);
// The keys of the run without its detour up to and including the RETURN at the wait `through`.
export function typicalKeysThrough(through) {
  const lines = typicalRun.filter((line) => !line.wait.startsWith('detour_'));
  const end = lines.findIndex((line) => line.wait === through);
  return lines.slice(0, end + 1).flatMap((line) => [...line.typed, '\r']);
}

// Debian's firefox-esr, headless with a fresh profile, driven over WebDriver BiDi.
export async function launchFirefox(puppeteer) {
  const executablePath = execSync('command -v firefox-esr', {shell: '/bin/sh', encoding: 'utf8'}).trim();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tavo-firefox-'));
  const browser = await puppeteer.launch({browser: 'firefox', executablePath, headless: true, userDataDir: profile});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}
