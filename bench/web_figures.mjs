// The page's figures in the system's chromium, beside the floor page (bench/web_figures.sh
// builds both and starts this):
//   size of tavo.wasm + tavo.js at gzip -9, of everything the page loads, and of tavo.html;
//   navigation → first frame put into the canvas, TAVO and floor taking turns, median: the first
//   visit (a fresh browser context each: no cache, no service worker) and the repeat visit
//   (served by the service worker of the visit before);
//   idle at a wait: main-thread task time, timers and animation frames requested;
//   key → canvas: from the keydown event to the frame put into the canvas, and whether that was
//   before the next animation frame; on an emulated phone from the text typed into the field.
//   node web_figures.mjs --site DIR --floor DIR --modules DIR [--idle SECONDS] [--runs N]
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import zlib from 'node:zlib';

import {launchChromium, serveSite} from '../tests/web/web_support.mjs';

const options = {idle: '10', runs: '7'};
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].slice(2)] = process.argv[i + 1];
const puppeteer = createRequire(path.resolve(options.modules, 'package.json'))('puppeteer-core');
const idleSeconds = Number(options.idle);
const runs = Number(options.runs);

// Runs in the page before its own scripts: when the canvas receives a frame, and what the page
// asks of the browser's timers and animation frames. The measuring's own frame requests do not
// count.
function instrument() {
  const m = (window.tavoMeasure = {firstPut: null, lastPut: null, timers: 0, frames: 0});
  // Awaited by the measuring without polling the page, which would make it render meanwhile.
  m.first = new Promise((resolve) => { m.shown = resolve; });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    m.lastPut = performance.now();
    if (m.firstPut === null) {
      m.firstPut = m.lastPut;
      m.shown();
    }
  };
  for (const name of ['setTimeout', 'setInterval']) {
    const original = window[name];
    window[name] = function (...args) {
      m.timers += 1;
      return original.apply(this, args);
    };
  }
  const frame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = function (callback) {
    m.frames += 1;
    return frame(callback);
  };
  const key = () => {
    m.keyDown = performance.now();
    m.nextFrame = null;
    frame(() => { m.nextFrame = performance.now(); });
  };
  window.addEventListener('keydown', key, true);
  // What an on-screen keyboard types arrives without a key event.
  window.addEventListener('beforeinput', key, true);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const row = (...cells) => console.log(cells[0].padEnd(46) + cells.slice(1).map((c) => String(c).padStart(14)).join(' '));
const ms = (value) => value.toFixed(1);

async function openPage(browser, url, viewport = {width: 1400, height: 1100}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(instrument);
  await page.goto(url, {waitUntil: 'domcontentloaded'});
  await page.evaluate(() => window.tavoMeasure.first);
  return page;
}

async function idle(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const metric = async () => {
    const {metrics} = await cdp.send('Performance.getMetrics');
    const value = (name) => metrics.find((m) => m.name === name).value;
    const counts = await page.evaluate(() => [window.tavoMeasure.timers, window.tavoMeasure.frames]);
    return {task: value('TaskDuration'), script: value('ScriptDuration'), timers: counts[0], frames: counts[1]};
  };
  const before = await metric();
  await new Promise((resolve) => setTimeout(resolve, idleSeconds * 1000));
  const after = await metric();
  return {
    task: (after.task - before.task) * 1000,
    script: (after.script - before.script) * 1000,
    timers: after.timers - before.timers,
    frames: after.frames - before.frames,
  };
}

// Presses a key and waits until the canvas has received the frame that follows it and the next
// animation frame has begun.
async function keyToCanvas(page, key, cdp = null) {
  const putBefore = await page.evaluate(() => window.tavoMeasure.lastPut);
  if (cdp) {
    await cdp.send('Input.insertText', {text: key});
  } else {
    await page.keyboard.press(key);
  }
  await page.waitForFunction((before) => {
    const m = window.tavoMeasure;
    return m.lastPut !== before && m.lastPut > m.keyDown && m.nextFrame !== null;
  }, {timeout: 10000}, putBefore);
  return page.evaluate(() => {
    const m = window.tavoMeasure;
    return {delay: m.lastPut - m.keyDown, beforeNextFrame: m.lastPut <= m.nextFrame};
  });
}

async function main() {
  const tavoServer = await serveSite(options.site);
  const floorServer = await serveSite(options.floor);
  const browser = await launchChromium(puppeteer);
  try {
    console.log('\n== the page in the browser (headless chromium)');
    row('figure', 'TAVO', 'floor', 'ratio', 'goal');
    const gz = (file) => zlib.gzipSync(fs.readFileSync(path.join(options.site, file)), {level: 9}).length;
    const js = gz('tavo.js');
    const wasm = gz('tavo.wasm');
    row(`tavo.wasm + tavo.js, gzip -9 (${(wasm / 1024).toFixed(1)} + ${(js / 1024).toFixed(1)} KB)`,
        ((wasm + js) / 1024).toFixed(1) + ' KB', '-', '-', '   ≤ 200 KB');
    // What a visit loads: the page, the program, the manifest, the icon the page names, the
    // service worker.
    const icon = /<link rel="icon" href="([^"]+)">/.exec(fs.readFileSync(path.join(options.site, 'index.html'), 'utf8'))[1];
    const loaded = ['index.html', 'tavo.js', 'tavo.wasm', 'manifest.webmanifest', icon, 'sw.js'];
    const site = loaded.reduce((sum, file) => sum + gz(file), 0);
    row('the site as loaded, gzip -9', (site / 1024).toFixed(1) + ' KB', '-', '-', '   ≤ 120 KB');
    const oneFile = fs.statSync(path.join(options.site, 'tavo.html')).size;
    row('tavo.html, the one file', (oneFile / 1024).toFixed(1) + ' KB', '-', '-', '   ≤ 250 KB');

    // Each first visit in a browser context of its own: nothing cached, no service worker.
    const first = {tavo: [], floor: []};
    for (let run = 0; run < runs; ++run) {
      for (const [name, server] of [['tavo', tavoServer], ['floor', floorServer]]) {
        const context = await browser.createBrowserContext();
        const page = await openPage(context, server.url);
        first[name].push(await page.evaluate(() => window.tavoMeasure.firstPut));
        await context.close();
      }
    }
    const tavoFirst = median(first.tavo);
    const floorFirst = median(first.floor);
    row(`first visit: navigation → first frame, ms (median of ${runs})`, ms(tavoFirst), ms(floorFirst),
        (tavoFirst / floorFirst).toFixed(2), '   ≤ 1.2× floor');

    // The repeat visit: the service worker of the visit before serves every file.
    const repeat = [];
    for (let run = 0; run < runs; ++run) {
      const context = await browser.createBrowserContext();
      const visit = await openPage(context, tavoServer.url);
      await visit.evaluate(() => navigator.serviceWorker.ready);
      await visit.close();
      const again = await openPage(context, tavoServer.url);
      repeat.push(await again.evaluate(() => window.tavoMeasure.firstPut));
      await context.close();
    }
    const tavoRepeat = median(repeat);
    row(`repeat visit (service worker), ms (median of ${runs})`, ms(tavoRepeat), '-',
        (tavoRepeat / tavoFirst).toFixed(2), '   ≤ 1.0× first');

    const tavoPage = await openPage(browser, tavoServer.url);
    await tavoPage.waitForFunction(() => window.tavoWaits >= 1);
    const tavoIdle = await idle(tavoPage);
    const floorPage = await openPage(browser, floorServer.url);
    const floorIdle = await idle(floorPage);
    await floorPage.close();
    row(`idle at a wait: main-thread tasks over ${idleSeconds} s, ms`, ms(tavoIdle.task), ms(floorIdle.task),
        '-', '   ≈ 0');
    row(`idle: script time over ${idleSeconds} s, ms`, ms(tavoIdle.script), ms(floorIdle.script), '-', '   ≈ 0');
    row('idle: timers / animation frames requested', `${tavoIdle.timers} / ${tavoIdle.frames}`,
        `${floorIdle.timers} / ${floorIdle.frames}`, '-', '   0 / 0');

    const screen = await keyToCanvas(tavoPage, 'Enter');
    await tavoPage.keyboard.press('Enter');
    await tavoPage.keyboard.press('Enter');
    await tavoPage.waitForFunction(() => window.tavoWaits >= 4);
    const typed = [];
    for (let i = 0; i < 20; ++i) typed.push(await keyToCanvas(tavoPage, i % 2 === 0 ? '1' : 'Backspace'));
    const frameInterval = await tavoPage.evaluate(() => new Promise((resolve) => {
      const times = [];
      const step = (t) => { times.push(t); if (times.length < 31) requestAnimationFrame(step); else resolve((times[30] - times[0]) / 30); };
      requestAnimationFrame(step);
    }));
    row('key → canvas, RETURN → next screen (graphics), ms', ms(screen.delay), '-', '-',
        screen.beforeNextFrame ? '   in 1 frame: yes' : '   in 1 frame: NO');
    const within = typed.filter((t) => t.beforeNextFrame).length;
    row('key → canvas, "1" / Backspace at an entry, ms', ms(median(typed.map((t) => t.delay))), '-', '-',
        `   in 1 frame: ${within}/${typed.length}`);
    row('animation frame interval, ms', ms(frameInterval), '-', '-', '');

    // The same on an emulated phone (390×844 at 3×, touch): typed into the field.
    const phone = await openPage(browser, tavoServer.url,
                                 {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await phone.waitForFunction(() => window.tavoWaits >= 1);
    const cdp = await phone.createCDPSession();
    for (let i = 0; i < 3; ++i) await phone.keyboard.press('Enter');
    await phone.waitForFunction(() => window.tavoWaits >= 4);
    await phone.focus('#type');
    const tapped = [];
    for (let i = 0; i < 20; ++i) tapped.push(await keyToCanvas(phone, String(i % 10), cdp));
    const phoneWithin = tapped.filter((t) => t.beforeNextFrame).length;
    row('phone: text typed → canvas at an entry, ms', ms(median(tapped.map((t) => t.delay))), '-', '-',
        `   in 1 frame: ${phoneWithin}/${tapped.length}`);
    await phone.close();
  } finally {
    await browser.close();
    tavoServer.close();
    floorServer.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
