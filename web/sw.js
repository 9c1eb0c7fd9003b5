// The page's service worker: the game plays offline after its first visit. Every file of one
// build is kept in one cache named by the build's content hash (written in here at build time,
// with each file's SHA-256). A new build is fetched in the background, checked file by file
// against its hashes (a file of another build fails the whole install, so two builds never mix)
// and takes over at the next launch, once no page of the old one is open; then the old build's
// cache is deleted. Paths are relative to this file, so any static host serves it the same.
'use strict';
const BUILD = '@TD_BUILD@';
const FILES = @TD_FILES@;
const PREFIX = 'trolley-dash-';
const CACHE = PREFIX + BUILD;
const NAMES = new Set(FILES.map((f) => f.url));

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function precache() {
  const fetched = await Promise.all(FILES.map(async (f) => {
    const response = await fetch(new Request(f.url, { cache: 'no-store' }));
    if (!response.ok) throw new Error(`${f.url}: HTTP ${response.status}`);
    const body = await response.arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', body)) !== f.sha256)
      throw new Error(`${f.url} is not of build ${BUILD}`);
    return new Response(body, { status: response.status, headers: response.headers });
  }));
  const cache = await caches.open(CACHE);
  await Promise.all(FILES.map((f, i) => cache.put(f.url, fetched[i])));
}

self.addEventListener('install', (event) => {
  event.waitUntil(precache().catch(async (e) => {
    await caches.delete(CACHE);
    throw e;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((k) => k.startsWith(PREFIX) && k !== CACHE).map((k) => caches.delete(k)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  // The page by any of its addresses (the folder, index.html, with flags after "?").
  if (request.mode === 'navigate' && (name === '' || name === 'index.html')) name = 'index.html';
  if (!NAMES.has(name)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(name))
    .then((hit) => hit || fetch(request)));
});

// The page asks which build serves it.
self.addEventListener('message', (event) => {
  if (event.data === 'build' && event.ports[0]) event.ports[0].postMessage(BUILD);
});
