// The start: until the form is ready, any failure (no WebAssembly, a damaged
// module, too little memory, an error on the way) is reported in the report
// box, in the program's language, and the form, disabled until then, stays
// disabled: nobody types into a form that cannot calculate.
var PageStarting = true;

// error is the module's failure to compile or instantiate, if that is what
// failed: only then can it tell a damaged module or too little memory for it.
// Once the module runs, its guard reports an error of its own start.
function PageStartFailed(error) {
  if (!PageStarting) return;
  PageStarting = false;
  var message;
  if (typeof WebAssembly != 'object') {
    message = 'Dieser Browser führt kein WebAssembly aus. Das Programm kann nicht starten.';
  } else if (error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError) {
    message = 'Das Programm ist beschädigt und kann nicht starten.';
  } else if (error instanceof RangeError) {
    message = 'Zu wenig Arbeitsspeicher. Das Programm kann nicht starten.';
  } else {
    message = 'Das Programm kann nicht starten.';
  }
  document.getElementById('ErrorText').textContent = message;
  var report = document.getElementById('ErrorReport');
  if (!report.open) report.showModal();
  document.getElementById('ErrorOK').focus();
}

// An error event of the start: whatever error object it carries, if any
// (WebKit gives a file's page none), the module's making did not fail with
// it, and a RangeError there is no lack of memory.
window.addEventListener('error', function (event) {
  if (!PageStarting) return;
  event.preventDefault();
  PageStartFailed(null);
});

// The module comes from the page itself: its WebAssembly is carried as
// base64 in the element ModuleCode, decoded by the browser's own decoder
// where it has one, then compiled and instantiated at once, so that main
// runs as soon as the run-time script has loaded, with the page's elements
// in place.
Module['instantiateWasm'] = function (imports, receiveInstance) {
  try {
    var text = document.getElementById('ModuleCode').textContent;
    var code = Uint8Array.fromBase64
        ? Uint8Array.fromBase64(text)
        : Uint8Array.from(atob(text), function (character) { return character.charCodeAt(0); });
    var instance = new WebAssembly.Instance(new WebAssembly.Module(code), imports);
  } catch (error) {
    // The run-time script would only log it and never start.
    PageStartFailed(error);
    throw error;
  }
  receiveInstance(instance);
  return instance.exports;
};
