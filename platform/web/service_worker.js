// The site offline: every file the page needs, kept in a cache of its own for each build. The
// build writes the list of files with the SHA-256 of their contents; a file that arrives with
// other contents (a newer build half copied to the server) fails the installation, so that a
// cache always holds one build. A new build is a new worker with a new cache; the old one serves
// its pages until they are closed, and its cache is removed when the new worker takes over.
const site = TAVO_SITE_FILES;
const cacheName = 'tavo-' + TAVO_SITE_VERSION;

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    try {
      for (const [file, hash] of Object.entries(site)) {
        const response = await fetch(new Request(file, {cache: 'no-cache'}));
        if (!response.ok) throw new Error(file + ': ' + response.status);
        if (await sha256(await response.clone().arrayBuffer()) !== hash) {
          throw new Error(file + ' is not the one of this build');
        }
        await cache.put(file === 'index.html' ? './' : file, response);
      }
    } catch (failure) {
      // Nothing of an installation that failed is kept.
      await caches.delete(cacheName);
      throw failure;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('tavo-') && name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The files of this build from its cache; anything else from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    const url = new URL(event.request.url);
    const kept = await cache.match(url.pathname.endsWith('/index.html') ? './' : event.request,
                                   {ignoreSearch: true});
    return kept || fetch(event.request);
  })());
});
