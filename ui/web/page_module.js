// The module comes from the page itself: its WebAssembly is carried as
// base64 in the element ModuleCode, decoded by the browser's own decoder
// where it has one, then compiled and instantiated at once, so that main
// runs as soon as the run-time script has loaded, with the page's elements
// in place.
Module['instantiateWasm'] = function (imports, receiveInstance) {
  var text = document.getElementById('ModuleCode').textContent;
  var code = Uint8Array.fromBase64
      ? Uint8Array.fromBase64(text)
      : Uint8Array.from(atob(text), function (character) { return character.charCodeAt(0); });
  var instance = new WebAssembly.Instance(new WebAssembly.Module(code), imports);
  receiveInstance(instance);
  return instance.exports;
};
