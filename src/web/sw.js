// The page's files for playing offline. The cache's name changes with their
// content (the build writes it in), so a new version is fetched whole into a
// cache of its own and replaces the old one in one step once it is complete.
var CACHE = 'fizzwick-@FIZZWICK_WEB_CACHE@';
var FILES = [
  'index.html', 'fizzwick.js', 'fizzwick.wasm', 'fizzwick.data',
  'manifest.webmanifest', 'icon-192.png', 'icon-512.png'
];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Checked with the server: the files must be this version's, but one the
    // browser has just loaded is not sent again.
    return cache.addAll(FILES.map(function (file) { return new Request(file, {cache: 'no-cache'}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('fizzwick-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// The page's own files come from the cache; anything else (and a file the
// cache lacks) from the network.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    var wanted = request.mode === 'navigate' ? 'index.html' : request;
    return cache.match(wanted, {ignoreSearch: true}).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
