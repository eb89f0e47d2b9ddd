// The page's part of the program: it finds the elements, joins their events to
// the module's exports and carries texts across. Every rule of the window
// runs in the module (page.cpp); the key handling here is the browser's
// counterpart of the window's controls.
mergeInto(LibraryManager.library, {
  $Page: {
    fields: [],    // Edit1 ... Edit27 by their number
    sent: [],      // the text of each input field as the module last got it
    cycle: [],     // the controls in tab order
    encoder: null,
    decoder: null,
    widths: null,  // character widths in the report's font, by code point
    ended: false,  // the module has ended (std::terminate)
  },

  // An error of the page's script never passes into the module: no catch
  // there sees a JavaScript exception, which would run into the guard's
  // noexcept edge and std::terminate, the program's end. So each function
  // that the module calls tells it whether it ran to its end, and the module
  // throws an error of its own when it did not. The one exception that
  // passes on is the program's end (std::terminate, PageEnd): nothing of the
  // module runs after it.
  $PageCall__deps: ['$Page'],
  $PageCall: function (action) {
    try {
      action();
      return true;
    } catch (error) {
      if (Page.ended) throw error;
      return false;
    }
  },

  // A measurement for the report, or -1 when it failed.
  $PageMeasured: function (measure) {
    try {
      return measure();
    } catch (error) {
      return -1;
    }
  },

  $PageText__deps: ['$Page'],
  $PageText: function (pointer, length) {
    if (!Page.decoder) Page.decoder = new TextDecoder();
    return Page.decoder.decode(HEAPU8.subarray(pointer, pointer + length));
  },

  // Focus moved by a key selects the field's whole text, so typing replaces
  // it; a click places the caret.
  $PageFocusByKey: function (control) {
    control.focus();
    if (control.select) control.select();
  },

  // The inputs that changed since the last press go to the module, whole and
  // as UTF-8, then the module calculates; it reports a failure on the way.
  $PagePress__deps: ['$Page', '$PageCall'],
  $PagePress: function () {
    var sent = PageCall(function () {
      Page.button.focus();
      for (var number = 1; number < 25; ++number) {
        var text = Page.fields[number].value;
        if (text === Page.sent[number]) continue;
        var capacity = text.length * 3;
        var pointer = _FieldBuffer(number, capacity);
        Page.sent[number] = null;
        if (!pointer) continue;
        var written = Page.encoder.encodeInto(text, HEAPU8.subarray(pointer, pointer + capacity))
                          .written;
        _SetFieldLength(number, written);
        Page.sent[number] = text;
      }
    });
    _Press(sent);
  },

  PageBindForm__deps: ['$PageCall', '$PageBind'],
  PageBindForm: function () {
    return PageCall(function () { PageBind(); });
  },

  $PageBind__deps: ['$Page', '$PagePress', '$PageFocusByKey'],
  $PageBind: function () {
    Page.encoder = new TextEncoder();
    Page.cycle = Array.prototype.slice.call(
        document.getElementById('ClientArea').querySelectorAll('input, button'));
    for (var number = 1; number <= 27; ++number) {
      Page.fields[number] = document.getElementById('Edit' + number);
    }
    Page.button = document.getElementById('Button1');
    Page.report = document.getElementById('ErrorReport');

    Page.button.addEventListener('click', PagePress);
    // Closing the report gives the focus back to the button (the browser
    // restores it there itself); the close event comes a moment later, and
    // by then a quick click may have put the focus in a field, where it stays.
    Page.report.addEventListener('close', function () {
      var focused = document.activeElement;
      if (!focused || focused === document.body || Page.report.contains(focused)) {
        Page.button.focus();
      }
    });

    function Move(control, forward) {
      var count = Page.cycle.length;
      var at = Page.cycle.indexOf(control);
      var next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
      PageFocusByKey(Page.cycle[next]);
    }

    document.addEventListener('keydown', function (event) {
      // WebKitGTK names Shift+Tab's key "Unidentified"; its code is Tab.
      var tab = event.key === 'Tab' || (event.key === 'Unidentified' && event.code === 'Tab');
      if (!tab || event.ctrlKey || event.altKey || event.metaKey) return;
      // Tab goes round the window's controls and never leaves the page; in
      // the report, OK keeps the focus.
      event.preventDefault();
      if (!Page.report.open) Move(document.activeElement, !event.shiftKey);
    });

    Page.button.addEventListener('keydown', function (event) {
      switch (event.key) {
        case 'Enter':
          // Only a plain Enter presses the button.
          if (event.shiftKey || event.ctrlKey || event.altKey || event.metaKey) {
            event.preventDefault();
          }
          break;
        case 'ArrowLeft':
        case 'ArrowUp':
        case 'ArrowRight':
        case 'ArrowDown':
          if (event.altKey) break;
          event.preventDefault();
          Move(Page.button, event.key === 'ArrowRight' || event.key === 'ArrowDown');
          break;
      }
    });

    for (var field = 1; field <= 27; ++field) {
      Page.fields[field].addEventListener('keydown', function (event) {
        // A one-line field has no pages: the keys never scroll the page.
        if (event.key === 'PageUp' || event.key === 'PageDown') event.preventDefault();
      });
    }

    // A press outside the controls keeps the focus where it is, as in the
    // window; beside the report, that is on OK.
    document.addEventListener('mousedown', function (event) {
      if (!event.target.closest('input, button')) event.preventDefault();
    });

    // A control that gets the focus, by a key, a tap or a click, is scrolled
    // into full view, with its focus ring, where the table scrolls in its
    // box: the engines' own scroll on focus leaves it partly hidden, and
    // none on a tap. Its scroll margin keeps it clear of the column headings.
    document.getElementById('ClientArea').addEventListener('focusin', function (event) {
      event.target.scrollIntoView({block: 'nearest', inline: 'nearest'});
    });

    window.addEventListener('languagechange', function () { _LanguageChanged(); });
  },

  // Every control of the form enabled or disabled; none is before the form
  // is bound, when the page's controls are all disabled still.
  $PageEnable__deps: ['$Page'],
  $PageEnable: function (enabled) {
    for (var k = 0; k < Page.cycle.length; ++k) Page.cycle[k].disabled = !enabled;
  },

  // The module has started: the form, disabled until now, takes input. A
  // start that failed on its way, whether in this last step or by an error
  // that the page reported meanwhile, leaves it disabled.
  PageShowForm__deps: ['$Page', '$PageCall', '$PageEnable', '$PageFocusByKey'],
  PageShowForm: function () {
    return PageCall(function () {
      if (!PageStarting) return;
      PageStarting = false;
      try {
        PageEnable(true);
        PageFocusByKey(Page.fields[1]);
        performance.mark('quorvane-ready');
      } catch (error) {
        PageEnable(false);
        throw error;
      }
    });
  },

  // std::terminate has ended the module, after its report.
  PageEnd__deps: ['$Page', '$PageCall', '$PageEnable'],
  PageEnd: function () {
    return PageCall(function () {
      PageEnable(false);
      Page.ended = true;
    });
  },

  PageDecimalSymbol: function (buffer, capacity) {
    var symbol = '';
    try {
      var parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
      for (var i = 0; i < parts.length; ++i) {
        if (parts[i].type === 'decimal') symbol = parts[i].value;
      }
    } catch (error) {
      // No language to read: the module takes ".".
    }
    for (var k = 0; k < symbol.length && k < capacity; ++k) {
      HEAPU16[(buffer >> 1) + k] = symbol.charCodeAt(k);
    }
    return symbol.length;
  },

  PageSetFieldText__deps: ['$Page', '$PageCall', '$PageText'],
  PageSetFieldText: function (number, text, length) {
    return PageCall(function () { Page.fields[number].value = PageText(text, length); });
  },

  // The report's text block: at most 500 pixels wide, and no wider or higher
  // than the viewport leaves beside the box's caption, margins and button.
  // The report's functions find its elements themselves: it reports a
  // failure of the start before the form was bound too.
  PageReportWidth__deps: ['$PageMeasured'],
  PageReportWidth: function () {
    return PageMeasured(function () {
      return Math.max(100, Math.min(500, document.documentElement.clientWidth - 80));
    });
  },

  PageReportLines__deps: ['$PageMeasured'],
  PageReportLines: function () {
    return PageMeasured(function () {
      var text = document.getElementById('ErrorText');
      var lineHeight = parseFloat(getComputedStyle(text).lineHeight) || 20;
      return Math.max(0, Math.floor((document.documentElement.clientHeight - 160) / lineHeight));
    });
  },

  // The width of text in the report's font, in whole pixels; a tab reaches
  // at most to the next stop, eight spaces on.
  $PageMeasure__deps: ['$Page'],
  $PageMeasure: function (text) {
    if (!Page.widths) {
      var context = document.createElement('canvas').getContext('2d');
      context.font = getComputedStyle(document.getElementById('ErrorText')).font;
      Page.widths = {context: context, known: new Map()};
    }
    var width = Page.widths.known.get(text);
    if (width === undefined) {
      width = Math.ceil(Page.widths.context.measureText(text.replace('\t', '        ')).width);
      Page.widths.known.set(text, width);
    }
    return width;
  },

  // The module calls it through a function object, where no error of its own
  // may pass either: a character that cannot be measured takes no room.
  PageCharacterWidth__deps: ['$PageMeasure', '$PageMeasured'],
  PageCharacterWidth: function (code) {
    return Math.max(0, PageMeasured(function () {
      return PageMeasure(String.fromCodePoint(code));
    }));
  },

  // The module reports from now on: a later error of the start does not
  // replace its report.
  PageShowReport__deps: ['$PageCall', '$PageText'],
  PageShowReport: function (caption, captionLength, text, textLength) {
    PageStarting = false;
    return PageCall(function () {
      document.getElementById('ErrorCaption').textContent = PageText(caption, captionLength);
      document.getElementById('ErrorText').textContent = PageText(text, textLength);
      var report = document.getElementById('ErrorReport');
      if (!report.open) report.showModal();
      document.getElementById('ErrorOK').focus();
    });
  },
});
