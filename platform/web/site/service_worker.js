// Keeps the site's files in the browser, so that after one visit the page
// starts with no network. Each version of the site has a cache of its own,
// named by a digest of its files: the browser fetches this script anew on
// every visit, and when the digest has changed it installs the new version
// beside the old one and drops the old one; the page shows the new version
// from its next load on. Pages are answered from the cache, the network
// only for what the cache does not hold.
'use strict';

// Filled in when the site is built (scripts/web.sh): its files, and the digest.
const SITE = { version: 'unbuilt', files: [] };
const CACHE_PREFIX = 'colorop-site-';
const CACHE = CACHE_PREFIX + SITE.version;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // From the server, not from the HTTP cache, which may hold the old version.
    await cache.addAll(['./', ...SITE.files].map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(request, { ignoreSearch: true })) || fetch(request);
  })());
});
