// The site beyond the page, in the system's chromium and firefox-esr: the service worker keeps
// the site, and with the network off a second visit runs the typical session, while the files of
// two builds are never kept together; tavo.html, the whole program in one file, runs the session
// from file:// in both browsers; the web app manifest with its icons makes the site installable;
// TAVO_DOC and the eight pictures are on the site, linked from the line under the screen.
//   node site.mjs --site DIR --reference PROGRAM --modules DIR --doc TAVO_DOC --icon-sizes 192,512
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import {launchChromium, launchFirefox, serveSite, sessionChecks, typicalKeys} from './web_support.mjs';

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].slice(2)] = process.argv[i + 1];
for (const name of ['site', 'reference', 'modules', 'doc', 'icon-sizes']) {
  if (!options[name]) {
    throw new Error('usage: site.mjs --site DIR --reference PROGRAM --modules DIR --doc TAVO_DOC --icon-sizes A,B');
  }
}
// The sizes of the site's icons, as the build draws them.
const iconSizes = options['icon-sizes'].split(',');
const puppeteer = createRequire(path.resolve(options.modules, 'package.json'))('puppeteer-core');

const failures = [];
const {check, referenceFrames, compareCanvas, waitsReach} = sessionChecks(failures, options.reference);
const pictures = ['DIAGRAM.GIF', 'BAUPLAN1.GIF', 'BAUPLAN2.GIF', 'EINGABE1.GIF', 'EINGABE4.GIF',
                  'ERGEBNIS.GIF', 'MENUE.GIF', 'ENDE.GIF'];

// The typical session typed on the keyboard, the frame compared at every wait.
async function typicalSession(page, frames, what) {
  for (let i = 0; i < typicalKeys.length; ++i) {
    await waitsReach(page, i + 1, `${what}, wait ${i}`);
    await compareCanvas(page, frames[i], `${what}, wait ${i}`);
    await page.keyboard.press(typicalKeys[i] === '\r' ? 'Enter' : typicalKeys[i]);
  }
  await page.waitForFunction(() => window.tavoEnded === 1, {timeout: 20000});
}

function watchErrors(page, what) {
  page.on('pageerror', (error) => failures.push(`${what}: page error: ${error.message}`));
}

async function offline(browser, server, frames) {
  const page = await browser.newPage();
  watchErrors(page, 'offline');
  await page.goto(server.url);
  await waitsReach(page, 1, 'first visit');
  // The worker is installed with every file of the build in one cache.
  const kept = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const names = (await caches.keys()).filter((name) => name.startsWith('tavo-'));
    const files = names.length === 1 ? (await (await caches.open(names[0])).keys()).length : 0;
    return {active: registration.active !== null, names: names.length, files};
  });
  // The page, tavo.js, tavo.wasm, the manifest, TAVO_DOC.html and the eight pictures, and the icons.
  const siteFiles = 13 + iconSizes.length;
  check(kept.active && kept.names === 1 && kept.files === siteFiles, `the site kept for offline use: ${JSON.stringify(kept)}`);
  const asked = server.requests.length;
  await page.setOfflineMode(true);
  await page.reload();
  await typicalSession(page, frames, 'offline, second visit');
  check(server.requests.length === asked,
        `offline: the server was asked for ${server.requests.slice(asked).join(', ')}`);
  await page.setOfflineMode(false);
  await page.close();
}

// A site whose files are not all of one build (TAVO_DOC.html changed after the build wrote its
// worker, as a half-finished upload would leave it): the worker is not installed and keeps
// nothing, so that no visit mixes the files of two builds.
async function mixedBuilds(browser, folder) {
  const mixed = path.join(folder, 'mixed');
  fs.cpSync(options.site, mixed, {recursive: true});
  fs.appendFileSync(path.join(mixed, 'TAVO_DOC.html'), '<!-- a later build -->\n');
  const server = await serveSite(mixed);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  watchErrors(page, 'mixed builds');
  // The worker the page registers, followed to the end of its installation.
  await page.evaluateOnNewDocument(() => {
    const register = navigator.serviceWorker.register.bind(navigator.serviceWorker);
    window.tavoTestWorker = new Promise((resolve) => {
      navigator.serviceWorker.register = (...args) => register(...args).then((registration) => {
        const worker = registration.installing || registration.waiting || registration.active;
        if (worker.state === 'activated' || worker.state === 'redundant') resolve(worker.state);
        worker.addEventListener('statechange', () => {
          if (worker.state === 'activated' || worker.state === 'redundant') resolve(worker.state);
        });
        return registration;
      });
    });
  });
  await page.goto(server.url);
  await waitsReach(page, 1, 'mixed builds, first visit');
  const kept = await page.evaluate(async () => ({
    worker: await window.tavoTestWorker,
    caches: (await caches.keys()).filter((name) => name.startsWith('tavo-')).length,
  }));
  check(kept.worker === 'redundant' && kept.caches === 0, `files of two builds were kept: ${JSON.stringify(kept)}`);
  await context.close();
  server.close();
}

async function installable(browser, server) {
  const page = await browser.newPage();
  watchErrors(page, 'manifest');
  await page.goto(server.url);
  await waitsReach(page, 1, 'manifest page');
  const cdp = await page.createCDPSession();
  const errors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors;
  check(errors.length === 0, `not installable: ${JSON.stringify(errors)}`);
  const manifest = JSON.parse(fs.readFileSync(path.join(options.site, 'manifest.webmanifest'), 'utf8'));
  check(manifest.lang === 'de' && manifest.display === 'standalone' && manifest.short_name === 'TAVO' &&
            manifest.background_color === '#000000' && manifest.description.includes('Dipolantennen'),
        `manifest: ${JSON.stringify(manifest)}`);
  const icons = await page.evaluate(async (list) => Promise.all(list.map(async (icon) => {
    const image = new Image();
    image.src = icon.src;
    await image.decode();
    return `${icon.sizes} ${image.naturalWidth}x${image.naturalHeight}`;
  })), manifest.icons);
  // Every size of the build's list, each file drawn at the size the manifest names.
  const drawn = iconSizes.map((size) => `${size}x${size} ${size}x${size}`);
  check(JSON.stringify(icons) === JSON.stringify(drawn), `icons: ${icons}`);

  // The line under the screen: the documents, the pictures and the one file.
  const links = await page.evaluate(() => [...document.querySelectorAll('#links a')].map(
      (a) => `${a.textContent}|${a.getAttribute('href')}|${a.hasAttribute('download')}`));
  check(JSON.stringify(links) === JSON.stringify(['TAVO_DOC|TAVO_DOC.html|false', 'Bilder|TAVO_DOC.html#bilder|false',
                                                  'TAVO als Datei speichern|tavo.html|true']),
        `links under the screen: ${JSON.stringify(links)}`);
  await page.goto(server.url + 'TAVO_DOC.html');
  const doc = await page.evaluate(async () => {
    const images = [...document.querySelectorAll('#bilder ~ figure img')];
    await Promise.all(images.map((image) => image.decode().catch(() => {})));
    return {
      text: document.querySelector('pre').textContent,
      pictures: images.map((image) => `${image.getAttribute('src')} ${image.naturalWidth}x${image.naturalHeight}`),
      captions: [...document.querySelectorAll('figcaption')].map((caption) => caption.textContent),
    };
  });
  check(doc.text === fs.readFileSync(options.doc, 'utf8'), 'TAVO_DOC.html: not the text of TAVO_DOC');
  const sizes = pictures.map((name) => `${name} 640x${name === 'ERGEBNIS.GIF' || name.startsWith('EINGABE') ||
                                                     name === 'MENUE.GIF' ? 400 : 480}`);
  check(JSON.stringify(doc.pictures) === JSON.stringify(sizes), `pictures: ${JSON.stringify(doc.pictures)}`);
  check(doc.captions.length === 8 && doc.captions.every((caption) => caption.length > 16),
        `captions: ${JSON.stringify(doc.captions)}`);
  await page.close();
}

async function oneFile(browser, frames, what) {
  const page = await browser.newPage();
  watchErrors(page, what);
  await page.goto(pathToFileURL(path.join(options.site, 'tavo.html')).href);
  await typicalSession(page, frames, what);
  const hidden = await page.evaluate(() => document.querySelector('#links .site').hidden);
  check(hidden, `${what}: the links to the site's documents show`);
  await page.close();
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tavo-web-site-'));
  const server = await serveSite(options.site);
  const chromium = await launchChromium(puppeteer);
  try {
    const frames = referenceFrames([...typicalKeys].map((k) => k.charCodeAt(0)), folder);
    await offline(chromium, server, frames);
    await mixedBuilds(chromium, folder);
    await installable(chromium, server);
    await oneFile(chromium, frames, 'tavo.html in chromium');
  } finally {
    await chromium.close();
    server.close();
  }
  const firefox = await launchFirefox(puppeteer);
  try {
    const frames = referenceFrames([...typicalKeys].map((k) => k.charCodeAt(0)), folder);
    await oneFile(firefox, frames, 'tavo.html in firefox-esr');
  } finally {
    await firefox.close();
    fs.rmSync(folder, {recursive: true, force: true});
  }
  if (failures.length > 0) {
    console.error(failures.join('\n'));
    process.exit(1);
  }
  console.log('offline, installed, as one file and with its documents the site serves a whole session');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
