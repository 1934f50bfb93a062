// Keeps the whole site for use without a network. The build writes the version and the file
// list. Each version has a cache of its own, filled from the server itself (never from the
// browser's HTTP cache, which a server without cache headers leaves stale), so that a page never
// gets one version's glue with another's wasm. A new version waits until the page asks for it
// (its 重新载入), then takes over and drops the old caches.
const Version = '{{version}}';
const Files = {{files}};

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(Version).then((cache) => cache.addAll(
        Files.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('message', (event) => {
    if (event.data === 'activate') {
        self.skipWaiting();
    }
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((keys) => Promise.all(keys.filter((key) => key !== Version).map((key) => caches.delete(key))))
        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET') {
        return;
    }
    // Matched by name: opening the cache here would make it again after a newer worker dropped it.
    event.respondWith(caches.match(request, { ignoreSearch: true, cacheName: Version }).then((cached) => {
        if (cached) {
            return cached;
        }
        return fetch(request).catch((error) => {
            // An address the site does not have, opened offline: the page, not the browser's error.
            if (request.mode === 'navigate') {
                return Response.redirect(self.registration.scope, 302);
            }
            throw error;
        });
    }));
});
