"""The web app as a test sees it through a WebDriver session: what the
browser holds of its service worker (its registration's workers and the
app's caches, read from any page of the app's origin, and the build of the
worker that controls a page of the app), and a calculation on its page, and
the test case that drives a browser session."""
import unittest

from browser import WaitFor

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


# An address in the app's folder that no build has: ControllerCache puts an
# image there in each of the app's caches to see which one the worker that
# controls the page answers from.
PROBE = "which-cache.svg"

CONTROLLER_CACHE = """
    var done = arguments[arguments.length - 1], scope = arguments[0];
    var probe = scope + arguments[1];
    function Each(names, action) {
      return Promise.all(names.map(function (name, index) {
        return caches.open(name).then(function (cache) { return action(cache, index); });
      }));
    }
    if (!navigator.serviceWorker.controller) return done(null);
    caches.keys().then(function (names) {
      names = names.filter(function (name) { return name.endsWith(' ' + scope); });
      return Each(names, function (cache, index) {
        return cache.put(probe, new Response(
          '<svg xmlns="http://www.w3.org/2000/svg" width="' + (index + 1) + '" height="1"/>',
          {headers: {'Content-Type': 'image/svg+xml'}}));
      }).then(function () {
        return new Promise(function (resolve) {
          var image = new Image();
          image.onload = function () { resolve(names[image.naturalWidth - 1] || null); };
          image.onerror = function () { resolve(null); };
          // An address of its own each time, so that no browser cache
          // answers in the worker's place.
          image.src = probe + '?' + Date.now() + '-' + Math.random();
        });
      }).then(function (found) {
        return Each(names, function (cache) { return cache.delete(probe); }).then(function () {
          return found;
        });
      });
    }).then(done);"""

NEW_WORKER_WAITS_OR_TOOK_OVER = """
    var done = arguments[arguments.length - 1];
    navigator.serviceWorker.getRegistration(arguments[0]).then(function (r) {
      var controller = navigator.serviceWorker.controller;
      done(!!(r.waiting && r.waiting.state === 'installed') ||
           controller !== window.startController || r.active !== controller);
    });"""


def ControllerCache(driver, appUrl):
    """The cache that the worker controlling the page answers from, which
    names its build; None when no worker controls the page or none answers
    from the app's caches.

    Every build's worker answers a request in the app's folder from its own
    build's cache alone (the query left out), and only from there. The
    page's policy lets it fetch nothing whose answer a script could read,
    but it may load images of its own origin: each of the app's caches gets
    an image at PROBE as wide as its place in the list, and the width of the
    image that the page then loads names the cache its worker read. The
    images are taken out again."""
    return driver.execute_async_script(CONTROLLER_CACHE, appUrl, PROBE)


def MarkController(driver):
    """Keeps the worker that controls the page now, for
    NewWorkerWaitsOrTookOver."""
    driver.execute_script("window.startController = navigator.serviceWorker.controller")


def NewWorkerWaitsOrTookOver(driver, appUrl):
    """Whether a new worker of the app at appUrl waits, or one has taken the
    page over (its controller is no longer the one MarkController kept) or
    become active beside it, which a worker must not do while a page of the
    old build is open."""
    return driver.execute_async_script(NEW_WORKER_WAITS_OR_TOOK_OVER, appUrl)


CALCULATES = """
    [['Edit1', '100'], ['Edit2', '2'], ['Edit3', '0.75']].forEach(function (f) {
      document.getElementById(f[0]).value = f[1];
    });
    document.getElementById('Button1').click();
    return ['Edit25', 'Edit26', 'Edit27'].map(function (n) {
      return document.getElementById(n).value;
    });"""


def Calculates(driver):
    """Types weapon 1 (100, 2, 0.75) into the app's page and presses
    Calculate: the three outputs."""
    return driver.execute_script(CALCULATES)


class SessionTestCase(unittest.TestCase):
    """A test case with a browser session in self.driver."""

    def WaitUntil(self, condition, what, timeout=30):
        try:
            return WaitFor(condition, "until " + what, timeout)
        except TimeoutError as error:
            self.fail(str(error))

    def Script(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def AsyncScript(self, script, *arguments):
        """Runs script, whose last argument is the callback for its result."""
        return self.driver.execute_async_script(script, *arguments)

    def Ready(self):
        """Whether the page has marked itself ready."""
        return self.Script("return performance.getEntriesByName('quorvane-ready').length") == 1
