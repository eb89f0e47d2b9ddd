"""The web app as a test sees it through a WebDriver session: what the
browser holds of its service worker (its registration's workers and the
app's caches, read from any page of the app's origin), and a calculation on
its page, and the test case that drives a browser session."""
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
