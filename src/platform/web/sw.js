// The page's service worker: keeps the page's files in the browser's cache, so that the game can
// be installed as an app and plays offline after the first visit. Each build keeps a cache of its
// own, named by its version (a digest of its files, filled in by the build with the list of
// files); the page puts there the big files it has downloaded and checked, so installing fetches
// only what is still missing. A request is answered from the cache, else from the network. A new
// version takes over once no page of the old one is open (a page keeps the files of its own
// version to the end), and then removes the caches of older ones.
'use strict';

const CACHE = 'rilo-@VERSION@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const file of FILES) {
      if (!(await cache.match(file))) await cache.add(file);
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('rilo-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page, whatever its address's query (its options), is the one page of the folder.
    const key = request.mode === 'navigate' ? new URL('./', self.location).href : request.url;
    const kept = await cache.match(key);
    if (kept) return kept;
    // One of the files the browser lost from the cache is put back.
    const response = await fetch(request);
    const file = new URL(key).pathname.slice(new URL('./', self.location).pathname.length) || './';
    if (response.ok && FILES.includes(file)) cache.put(key, response.clone()).catch(() => {});
    return response;
  })());
});
