// The first release's (1.0.0's) ui/web/service_worker.js, unchanged: it
// stores each file with the host's headers alone, by which a browser may
// count the page it answered as fresh. The update test installs it first,
// to see a later build take over whole from it.
// The web app's service worker: it keeps the files of one build in a cache
// named by their content and answers every request for them from there, so
// that after the first visit nothing needs the network.
//
// A new build on the host comes with a new worker (its list below differs).
// The browser installs it in the background: every file is fetched past the
// HTTP cache and checked against its digest, so that a cache never holds
// files of two builds, and a build that changed on the host meanwhile is not
// installed. The new worker waits until no page of the old build is open,
// so the next start runs the new build whole; it then deletes the caches of
// the builds before it.
'use strict';

// The build: a name made of its content, and each file's path with the hex
// SHA-256 of its bytes.
const BUILD = '@BUILD@';
const FILES = @FILES@;

// Caches of this app in this folder end in its scope, so that copies of it
// in other folders of the same host keep theirs.
const SCOPE = self.registration.scope;
const CACHE = BUILD + ' ' + SCOPE;
const INDEX = new URL('index.html', SCOPE).href;

function Hex(buffer) {
  return Array.from(new Uint8Array(buffer), function (byte) {
    return byte.toString(16).padStart(2, '0');
  }).join('');
}

function Fetched(path, digest) {
  return fetch(path, {cache: 'reload'}).then(function (response) {
    if (!response.ok) throw new Error(path + ': HTTP ' + response.status);
    return response.arrayBuffer().then(function (body) {
      return crypto.subtle.digest('SHA-256', body).then(function (found) {
        if (Hex(found) !== digest) throw new Error(path + ' is not of this build');
        // A response of its own, never marked as redirected, which a page
        // may not be.
        return new Response(body, {headers: response.headers});
      });
    });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(Promise.all(FILES.map(function (file) {
    return Fetched(file[0], file[1]).then(function (response) {
      return [new URL(file[0], SCOPE).href, response];
    });
  })).then(function (responses) {
    // Only a build that arrived whole goes into the cache.
    return caches.open(CACHE).then(function (cache) {
      return Promise.all(responses.map(function (entry) {
        return cache.put(entry[0], entry[1]);
      }));
    });
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name !== CACHE && name.endsWith(' ' + SCOPE);
    }).map(function (name) {
      return caches.delete(name);
    }));
  }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  url.search = '';
  url.hash = '';
  // The folder itself is its index.html.
  const key = url.href === SCOPE ? INDEX : url.href;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key);
  }).then(function (cached) {
    return cached || fetch(event.request);
  }));
});
