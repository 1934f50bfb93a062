// Keeps the whole site for use without a network. The build writes the version and the file
// list; a new version is a new service worker, which caches the new files, takes over and drops
// the old cache, and the page then says so.
const Version = '{{version}}';
const Files = {{files}};

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(Version).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((keys) => Promise.all(keys.filter((key) => key !== Version).map((key) => caches.delete(key))))
        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') {
        return;
    }
    // Matched by name: opening the cache here would make it again after a newer worker dropped it.
    event.respondWith(caches.match(event.request, { ignoreSearch: true, cacheName: Version })
        .then((cached) => cached || fetch(event.request)));
});
