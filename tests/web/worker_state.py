"""What a browser holds of the web app's service worker, read through a
WebDriver session from any page of the app's origin: its registration's
workers and the app's caches."""

REGISTRATION = """
    var done = arguments[arguments.length - 1];
    navigator.serviceWorker.getRegistration(arguments[0]).then(function (r) {
      done(r ? {active: r.active && r.active.state, waiting: r.waiting && r.waiting.state,
                installing: r.installing && r.installing.state} : null);
    });"""

CACHES = """
    var done = arguments[arguments.length - 1], scope = arguments[0];
    function Hex(buffer) {
      return Array.from(new Uint8Array(buffer),
                        function (b) { return b.toString(16).padStart(2, '0'); }).join('');
    }
    caches.keys().then(function (names) {
      return Promise.all(names.filter(function (name) {
        return name.endsWith(' ' + scope);
      }).map(function (name) {
        return caches.open(name).then(function (cache) {
          return cache.keys().then(function (requests) {
            return Promise.all(requests.map(function (request) {
              return cache.match(request).then(function (response) {
                return response.arrayBuffer();
              }).then(function (body) {
                return crypto.subtle.digest('SHA-256', body);
              }).then(function (digest) {
                return [request.url.slice(scope.length), Hex(digest)];
              });
            }));
          }).then(function (entries) { return [name, Object.fromEntries(entries)]; });
        });
      }));
    }).then(function (all) { done(Object.fromEntries(all)); });"""


def Registration(driver, appUrl):
    """The state of the active, waiting and installing workers of the app at
    appUrl, None when it has no registration."""
    return driver.execute_async_script(REGISTRATION, appUrl)


def Caches(driver, appUrl):
    """Each cache of the app at appUrl by name (the caches of an app end in
    its scope), with each entry's path in the app's folder and the hex
    SHA-256 of its body."""
    return driver.execute_async_script(CACHES, appUrl)
