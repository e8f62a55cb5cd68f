// The page end to end in the system's chromium (headless, driven by puppeteer-core): the typical
// session typed as a user would, the canvas compared at every wait with the headless rendering of
// the same keys, pixel for pixel; an umlaut and the keypad's decimal key on a German layout;
// Ctrl+Pause at the gain diagram; a fresh run from the restart button; a first spacing that
// overflows, with Pause alone typed on the menu line; the page opened as a file.
//   node e2e.mjs --site DIR --reference PROGRAM --modules DIR
// DIR of --modules holds node_modules with puppeteer-core; PROGRAM is tavo_web_reference_frames.
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {launchChromium, serveSite, sessionChecks, typicalKeys, typicalKeysThrough} from './web_support.mjs';

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].slice(2)] = process.argv[i + 1];
for (const name of ['site', 'reference', 'modules']) {
  if (!options[name]) throw new Error(`usage: e2e.mjs --site DIR --reference PROGRAM --modules DIR`);
}
const puppeteer = createRequire(path.resolve(options.modules, 'package.json'))('puppeteer-core');

// RETURN ×3, then at the first entry screen ä (0x84), the keypad's decimal key of a German
// keyboard (it prints a comma), Backspace.
const entryKeys = ['\r', '\r', '\r', 'ä', 'NumpadDecimal', 'Backspace'];
const entryBytes = [13, 13, 13, 0x84, 0x2e, 8];
// The typical antenna, then on the menu .94 and Pause alone (a key without a character code),
// and the space factor 1E37, whose first spacing overflows: the series keeps the spacing of the
// one before, and the report ends the run.
const keptKeys = [...typicalKeysThrough('results'), '.', '9', '4', 'Pause', '\r', '1', 'E', '3', '7', '\r'];
const keptBytes = keptKeys.map((k) => (k === 'Pause' ? 0 : k.charCodeAt(0)));

const failures = [];
const {check, referenceFrames, compareCanvas, waitsReach} = sessionChecks(failures, options.reference);

async function endsReach(page, count, what) {
  await page.waitForFunction((n) => window.tavoEnded >= n, {timeout: 20000}, count);
  const state = await page.evaluate(() => ({
    ended: window.tavoEnded,
    restart: !document.getElementById('restart').hidden,
    label: document.getElementById('restart').textContent,
  }));
  check(state.ended === count, `${what}: ended ${state.ended} times, expected ${count}`);
  check(state.restart && state.label === 'TAVO neu starten', `${what}: no button "TAVO neu starten"`);
}

async function press(page, cdp, key) {
  if (key === '\r') return page.keyboard.press('Enter');
  if (key === 'ä') {
    // A key of its own, as a German keyboard sends it (typing the text gives no keydown).
    await cdp.send('Input.dispatchKeyEvent', {type: 'keyDown', key: 'ä', code: 'Quote', text: 'ä',
                                              unmodifiedText: 'ä', windowsVirtualKeyCode: 222});
    return cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'ä', code: 'Quote', windowsVirtualKeyCode: 222});
  }
  if (key === 'NumpadDecimal') {
    await cdp.send('Input.dispatchKeyEvent', {type: 'keyDown', key: ',', code: 'NumpadDecimal', text: ',',
                                              unmodifiedText: ',', windowsVirtualKeyCode: 110, location: 3});
    return cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key: ',', code: 'NumpadDecimal',
                                               windowsVirtualKeyCode: 110, location: 3});
  }
  return page.keyboard.press(key);
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tavo-web-e2e-'));
  const server = await serveSite(options.site);
  const browser = await launchChromium(puppeteer);
  try {
    const typical = referenceFrames([...typicalKeys].map((k) => k.charCodeAt(0)), folder);
    const entry = referenceFrames(entryBytes, folder);
    check(typical.length === typicalKeys.length, `reference: ${typical.length} frames`);
    check(entry.length === entryKeys.length + 1, `reference: ${entry.length} entry frames`);

    const page = await browser.newPage();
    page.on('pageerror', (error) => failures.push(`page error: ${error.message}`));
    await page.setViewport({width: 1400, height: 1100});
    const cdp = await page.createCDPSession();
    // Every timer and animation frame that the page asks for is counted.
    await page.evaluateOnNewDocument(() => {
      const counts = (window.tavoTestRequests = {timers: 0, frames: 0});
      for (const name of ['setTimeout', 'setInterval']) {
        const original = window[name];
        window[name] = function (...args) {
          counts.timers += 1;
          return original.apply(this, args);
        };
      }
      const frame = window.requestAnimationFrame;
      window.requestAnimationFrame = function (...args) {
        counts.frames += 1;
        return frame.apply(this, args);
      };
    });
    await page.goto(server.url);
    await waitsReach(page, 1, 'first screen');
    // Shown at 2× (the room is 1400×988 less the line under the screen), each pixel a square.
    await compareCanvas(page, typical[0], 'the canvas as shown, gain diagram', true);
    const loaded = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      // A later listener sees whether the page kept the browser from acting on a key.
      window.tavoTestKeys = [];
      window.addEventListener('keydown', (e) => window.tavoTestKeys.push([e.key, e.defaultPrevented]));
      return {
        title: document.title,
        lang: document.documentElement.lang,
        focused: document.activeElement === canvas,
        canvases: document.querySelectorAll('canvas').length,
        rendering: getComputedStyle(canvas).imageRendering,
        restartHidden: document.getElementById('restart').hidden,
        keys: document.getElementById('keys').textContent.replace(/\s+/g, ' ').trim(),
      };
    });
    check(loaded.title === 'TAVO' && loaded.lang === 'de', `title "${loaded.title}", language "${loaded.lang}"`);
    check(loaded.focused, 'the canvas has no focus at load');
    check(loaded.canvases === 1 && loaded.rendering === 'pixelated', `canvas: ${JSON.stringify(loaded)}`);
    check(loaded.restartHidden, 'the restart button shows during the run');
    check(loaded.keys.includes('Strg+Pause = Abbruch'), `key line: ${loaded.keys}`);

    // Waiting for a key, the page asks for no timer and no animation frame.
    const before = await page.evaluate(() => ({...window.tavoTestRequests}));
    await new Promise((resolve) => setTimeout(resolve, 500));
    const after = await page.evaluate(() => ({...window.tavoTestRequests}));
    check(after.timers === before.timers && after.frames === before.frames,
          `while waiting: ${after.timers - before.timers} timers, ${after.frames - before.frames} frames`);

    // The typical session, compared at every wait.
    for (let i = 0; i < typicalKeys.length; ++i) {
      await waitsReach(page, i + 1, `typical session, wait ${i}`);
      await compareCanvas(page, typical[i], `typical session, wait ${i}`);
      if (i === 0 || i === 3) {
        // Graphics (640×480) and text (640×400) at the largest whole scale in 1400×1100: 2.
        const size = await page.evaluate(() => document.getElementById('screen').style.width + ' ' +
                                               document.getElementById('screen').style.height);
        check(size === (i === 0 ? '1280px 960px' : '1280px 800px'), `wait ${i}: canvas shown at ${size}`);
      }
      await press(page, cdp, typicalKeys[i]);
    }
    await endsReach(page, 1, 'end of the typical session');
    await compareCanvas(page, typical[typical.length - 1], 'after the end, the closing screen');
    await page.screenshot({path: path.join(folder, 'closing.png')});

    // A fresh run, ended by Ctrl+Pause at the gain diagram, which stays.
    let waits = typicalKeys.length;
    await page.click('#restart');
    await waitsReach(page, ++waits, 'second run');
    await compareCanvas(page, typical[0], 'second run, gain diagram');
    await page.keyboard.down('Control');
    await page.keyboard.press('Pause');
    await page.keyboard.up('Control');
    await endsReach(page, 2, 'Ctrl+Pause at the gain diagram');
    await compareCanvas(page, typical[0], 'after the break, the gain diagram');

    // A third run: the entry screen takes ä as 0x84 and the keypad's comma as the point.
    await page.click('#restart');
    const focusedAgain = await page.evaluate(() => document.activeElement.id);
    check(focusedAgain === 'screen', `after the restart the focus is on "${focusedAgain}"`);
    await page.evaluate(() => { window.tavoTestKeys = []; });
    for (let i = 0; i < entryKeys.length; ++i) {
      await waitsReach(page, ++waits, `entry keys, wait ${i}`);
      await compareCanvas(page, entry[i], `entry keys, wait ${i}`);
      await press(page, cdp, entryKeys[i]);
    }
    await waitsReach(page, ++waits, 'entry keys, last wait');
    await compareCanvas(page, entry[entryKeys.length], 'entry keys, last wait');
    await page.keyboard.press('Shift');
    const keys = await page.evaluate(() => window.tavoTestKeys);
    const expected = [['Enter', true], ['Enter', true], ['Enter', true], ['ä', true], [',', true],
                      ['Backspace', true], ['Shift', false]];
    check(JSON.stringify(keys) === JSON.stringify(expected), `keys kept from the browser: ${JSON.stringify(keys)}`);
    await page.screenshot({path: path.join(folder, 'entry.png')});

    // On a page of its own: the series kept from the run before, and the report that stays.
    const kept = referenceFrames(keptBytes, folder);
    check(kept.length === keptKeys.length && kept.end, `reference: ${kept.length} kept-series frames`);
    const keptPage = await browser.newPage();
    keptPage.on('pageerror', (error) => failures.push(`page error: ${error.message}`));
    await keptPage.setViewport({width: 1400, height: 1100});
    const keptCdp = await keptPage.createCDPSession();
    await keptPage.goto(server.url);
    for (let i = 0; i < keptKeys.length; ++i) {
      await waitsReach(keptPage, i + 1, `kept series, wait ${i}`);
      await compareCanvas(keptPage, kept[i], `kept series, wait ${i}`);
      await press(keptPage, keptCdp, keptKeys[i]);
    }
    await endsReach(keptPage, 1, 'report of the overflowing spacing');
    if (kept.end) await compareCanvas(keptPage, kept.end, 'the report of the overflowing spacing');

    // Opened as a file, the page says what it needs.
    const filePage = await browser.newPage();
    await filePage.goto(pathToFileURL(path.join(options.site, 'index.html')).href);
    const notice = await filePage.evaluate(() => {
      const box = document.getElementById('notice').getBoundingClientRect();
      return {
        shown: box.height > 0 && box.top >= 0 && box.bottom <= window.innerHeight,
        text: document.getElementById('notice').textContent.replace(/\s+/g, ' ').trim(),
        canvasHidden: document.getElementById('screen').getClientRects().length === 0,
      };
    });
    check(notice.shown && notice.canvasHidden && notice.text.startsWith('TAVO braucht'),
          `page opened as a file: ${JSON.stringify(notice)}`);

    // When tavo.js or tavo.wasm does not arrive: a notice and a button that tries again, and no
    // error left to the browser. The second try, with the file reachable again, runs TAVO.
    // A context of its own: no service worker of an earlier visit serves the files.
    for (const file of ['tavo.wasm', 'tavo.js']) {
      const context = await browser.createBrowserContext();
      const failing = await context.newPage();
      const errors = [];
      failing.on('pageerror', (error) => errors.push(error.message));
      let blocked = true;
      await failing.setRequestInterception(true);
      failing.on('request', (request) => {
        if (blocked && request.url().endsWith('/' + file)) return request.abort('internetdisconnected');
        return request.continue();
      });
      await failing.goto(server.url);
      await failing.waitForFunction(() => !document.getElementById('failed').hidden, {timeout: 10000})
          .catch(() => {});
      const shown = await failing.evaluate(() => ({
        text: document.getElementById('failed').textContent.replace(/\s+/g, ' ').trim(),
        visible: !document.getElementById('failed').hidden,
        stage: document.getElementById('screen').getClientRects().length,
        focused: document.activeElement.id,
      }));
      check(shown.visible && shown.stage === 0 && shown.text.startsWith('TAVO ließ sich nicht laden') &&
                shown.text.endsWith('Noch einmal versuchen') && shown.focused === 'retry',
            `${file} not fetched: ${JSON.stringify(shown)}`);
      check(errors.length === 0, `${file} not fetched: errors ${JSON.stringify(errors)}`);
      blocked = false;
      await Promise.all([failing.waitForNavigation(), failing.click('#retry')]);
      await failing.waitForFunction(() => window.tavoWaits >= 1, {timeout: 20000}).catch(() => {});
      check(await failing.evaluate(() => window.tavoWaits === 1), `${file}: the second try does not run`);
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
    if (failures.length === 0) fs.rmSync(folder, {recursive: true, force: true});
  }
  if (failures.length > 0) {
    console.error(failures.join('\n'));
    console.error(`screenshots in ${folder}`);
    process.exit(1);
  }
  console.log('the page shows every screen of the headless run, pixel for pixel');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
