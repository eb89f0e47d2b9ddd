// The installed app's page: once it has loaded, its service worker keeps this
// build for starts without network and looks on the host for a newer build,
// which it fetches in the background for the next start.
if ('serviceWorker' in navigator) {
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('service-worker.js').then(function (registration) {
      // A first registration installs the worker itself; later starts ask
      // whether the host has a new one.
      if (registration.active) return registration.update();
    }).catch(function () {
      // Without network, or without room for the files, this start goes on
      // as it is.
    });
  });
}
