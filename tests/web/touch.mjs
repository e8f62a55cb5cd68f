// The page on phones and for readers, in the system's chromium (headless, driven by
// puppeteer-core): the typical session on an emulated phone (390×844, devicePixelRatio 3, touch)
// typed only through the field that brings up the on-screen keyboard and the buttons under the
// screen, compared at every wait with the headless rendering; the frame and the buttons fully on
// screen in portrait and landscape at 320, 390 and 430 pixels; the frame's size by the scale rule
// on a laptop's page; at the results screen the rows' text in the accessibility tree, "Kopieren"
// and the print style sheet.
//   node touch.mjs --site DIR --reference PROGRAM --modules DIR
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';

import {launchChromium, serveSite, sessionChecks, typicalKeys} from './web_support.mjs';

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].slice(2)] = process.argv[i + 1];
for (const name of ['site', 'reference', 'modules']) {
  if (!options[name]) throw new Error(`usage: touch.mjs --site DIR --reference PROGRAM --modules DIR`);
}
const puppeteer = createRequire(path.resolve(options.modules, 'package.json'))('puppeteer-core');

const failures = [];
const {check, referenceFrames, compareCanvas, waitsReach} = sessionChecks(failures, options.reference);

const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

// RETURN ×3, then on the first entry screen ä (0x84), ".", ⌫, "1", Esc, then Abbruch.
const entryKeys = ['\r', '\r', '\r', 'ä', '.', 'Backspace', '1', 'Escape'];
const entryBytes = [13, 13, 13, 0x84, 0x2e, 8, 0x31, 27];

async function tapCentre(page, selector) {
  const box = await page.$eval(selector, (element) => {
    const r = element.getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  });
  await page.touchscreen.tap(box.x, box.y);
}

const buttons = {'\r': 'Enter', Backspace: 'Backspace', Escape: 'Escape', Abbruch: 'Pause'};

// A key as a phone user gives it: RETURN, ⌫, Esc and Abbruch from the buttons, every other
// character as text typed into the field, as an on-screen keyboard does (no key event).
async function touchKey(page, cdp, key) {
  if (buttons[key]) return tapCentre(page, `#touch-keys button[data-key="${buttons[key]}"]`);
  return cdp.send('Input.insertText', {text: key});
}

async function newPhonePage(browser, url, viewport = phone) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => failures.push(`page error: ${error.message}`));
  await page.setViewport(viewport);
  await page.goto(url);
  await page.waitForFunction(() => window.tavoWaits >= 1, {timeout: 20000});
  return page;
}

// Everything the page shows lies inside the viewport, and nothing scrolls.
async function fitsOnScreen(page, what) {
  const fit = await page.evaluate(() => {
    const inside = (element) => {
      const r = element.getBoundingClientRect();
      return r.width > 0 && r.left >= -0.5 && r.top >= -0.5 && r.right <= innerWidth + 0.5 &&
             r.bottom <= innerHeight + 0.5;
    };
    return {
      canvas: inside(document.getElementById('screen')),
      buttons: [...document.querySelectorAll('#touch-keys button')].every(inside),
      scrolls: document.documentElement.scrollWidth > innerWidth ||
               document.documentElement.scrollHeight > innerHeight,
      size: [innerWidth, innerHeight],
    };
  });
  check(fit.canvas && fit.buttons && !fit.scrolls, `${what}: ${JSON.stringify(fit)}`);
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tavo-web-touch-'));
  const server = await serveSite(options.site);
  const browser = await launchChromium(puppeteer);
  try {
    const typical = referenceFrames([...typicalKeys].map((k) => k.charCodeAt(0)), folder);
    const entry = referenceFrames(entryBytes, folder);
    check(typical.length === typicalKeys.length && entry.length === entryKeys.length + 1,
          `reference: ${typical.length} and ${entry.length} frames`);

    // The typical session on a phone.
    const page = await newPhonePage(browser, server.url);
    const cdp = await page.createCDPSession();
    const touch = await page.evaluate(() => ({
      touch: document.body.classList.contains('touch'),
      mode: document.getElementById('type').inputMode,
      keyLine: getComputedStyle(document.getElementById('keys')).display,
    }));
    check(touch.touch && touch.mode === 'text' && touch.keyLine === 'none', `phone page: ${JSON.stringify(touch)}`);
    await fitsOnScreen(page, 'phone portrait, 390×844');
    // A tap on the screen gives the field the focus: the on-screen keyboard comes up.
    await tapCentre(page, '#screen');
    const focused = await page.evaluate(() => document.activeElement.id);
    check(focused === 'type', `after a tap on the screen the focus is on "${focused}"`);
    // The frame fills the phone's width in device pixels: 1170, sharp scaling from 2×.
    const shown = await page.evaluate(() => ({
      width: document.getElementById('screen').getBoundingClientRect().width * devicePixelRatio,
      bitmap: document.getElementById('screen').width,
      sharp: document.getElementById('screen').classList.contains('sharp'),
    }));
    check(Math.round(shown.width) === 1170 && shown.bitmap === 1280 && shown.sharp,
          `phone: the frame is shown as ${JSON.stringify(shown)}`);
    for (let i = 0; i < typicalKeys.length; ++i) {
      await waitsReach(page, i + 1, `phone session, wait ${i}`);
      await compareCanvas(page, typical[i], `phone session, wait ${i}`);
      if (i === 0 || i === 3) await compareCanvas(page, typical[i], `phone session, wait ${i}, 2×`, true);
      if (i === 19) {
        // The results screen: its rows as text, for screen readers, copying and printing.
        await readersSeeTheResults(browser, page, server.url);
      }
      await touchKey(page, cdp, typicalKeys[i]);
    }
    await page.waitForFunction(() => window.tavoEnded === 1, {timeout: 20000});
    await compareCanvas(page, typical[typical.length - 1], 'phone session, closing screen');

    // The entry keys, and Abbruch at the entry screen, in a fresh run.
    await page.click('#restart');
    let waits = typicalKeys.length;
    await tapCentre(page, '#screen');
    for (let i = 0; i < entryKeys.length; ++i) {
      await waitsReach(page, ++waits, `phone entry keys, wait ${i}`);
      await compareCanvas(page, entry[i], `phone entry keys, wait ${i}`);
      await touchKey(page, cdp, entryKeys[i]);
    }
    await waitsReach(page, ++waits, 'phone entry keys, last wait');
    await compareCanvas(page, entry[entryKeys.length], 'phone entry keys, last wait');
    await touchKey(page, cdp, 'Abbruch');
    await page.waitForFunction(() => window.tavoEnded === 2, {timeout: 20000});
    await page.close();

    // Portrait and landscape at 320, 390 and 430 pixels: the frame and the buttons on screen.
    for (const [width, height] of [[320, 568], [390, 844], [430, 932]]) {
      for (const [w, h] of [[width, height], [height, width]]) {
        const sized = await newPhonePage(browser, server.url, {...phone, width: w, height: h, isLandscape: w > h});
        await fitsOnScreen(sized, `phone ${w}×${h}, gain diagram`);
        await sized.keyboard.press('Enter');
        await sized.keyboard.press('Enter');
        await sized.keyboard.press('Enter');
        await waitsReach(sized, 4, `phone ${w}×${h}, entry screen`);
        await fitsOnScreen(sized, `phone ${w}×${h}, entry screen`);
        await sized.close();
      }
    }

    // A laptop's page (1920×969, less the line under the screen): sharp scaling to 1142×857,
    // the text screens at the same factor.
    const laptop = await browser.newPage();
    await laptop.setViewport({width: 1920, height: 969});
    await laptop.goto(server.url);
    await laptop.waitForFunction(() => window.tavoWaits >= 1, {timeout: 20000});
    const sizes = [];
    for (let i = 0; i < 4; ++i) {
      sizes.push(await laptop.evaluate(() => document.getElementById('screen').style.width + ' ' +
                                             document.getElementById('screen').style.height + ' ' +
                                             document.getElementById('screen').className));
      await laptop.keyboard.press('Enter');
      await laptop.waitForFunction((n) => window.tavoWaits >= n, {timeout: 20000}, i + 2);
    }
    check(JSON.stringify(sizes) === JSON.stringify(['1142px 857px sharp', '1142px 857px sharp',
                                                     '1142px 857px sharp', '1142px 714px sharp']),
          `1920×969: the frame is shown at ${JSON.stringify(sizes)}`);
    await laptop.close();
  } finally {
    await browser.close();
    server.close();
    if (failures.length === 0) fs.rmSync(folder, {recursive: true, force: true});
  }
  if (failures.length > 0) {
    console.error(failures.join('\n'));
    process.exit(1);
  }
  console.log('a phone user and a screen reader user get through the whole session');
}

// The rows of the results screen as the accessibility tree has them, the text "Kopieren" puts on
// the clipboard, and the text a printed page shows in place of the canvas.
async function readersSeeTheResults(browser, page, url) {
  const rows = ['Element 1=   51.39 cm', 'Element 5=   40.12 cm', 'Boomlänge =   70.61 cm',
                'maximaler GEWINN ca.  8.9  dBd'];
  const tree = JSON.stringify(await page.accessibility.snapshot({interestingOnly: false}));
  for (const row of rows) check(tree.includes(row), `accessibility tree: no "${row}"`);
  const live = await page.evaluate(() => document.getElementById('text').getAttribute('aria-live'));
  check(live === 'polite', `the screen's text is not announced: aria-live ${live}`);

  await browser.defaultBrowserContext().overridePermissions(new URL(url).origin,
                                                            ['clipboard-read', 'clipboard-sanitized-write']);
  await page.click('#copy');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  const lines = copied.split('\n');
  check(rows.every((row) => copied.includes(row)) && lines.every((line) => !line.endsWith(' ')) &&
            copied.endsWith('\n') && !copied.endsWith('\n\n'),
        `"Kopieren" copied: ${JSON.stringify(copied)}`);
  // Copying gave the focus to the button: a tap on the screen brings it back to the field.
  await tapCentre(page, '#screen');

  await page.emulateMediaType('print');
  const printed = await page.evaluate(() => ({
    canvas: document.getElementById('screen').getClientRects().length,
    text: document.getElementById('text').innerText,
    height: document.getElementById('text').getBoundingClientRect().height,
  }));
  check(printed.canvas === 0 && printed.height > 100 && rows.every((row) => printed.text.includes(row)),
        `printed: ${JSON.stringify(printed)}`);
  await page.emulateMediaType(null);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
