// The JavaScript side of the web backend (platform/web/Page.h), linked into rilo.js. Each
// function hands its arguments to the page (Module.page, set up by page.js) or to the browser.
mergeInto(LibraryManager.library, {
  $riloString__deps: ['malloc'],
  // A JavaScript string as a UTF-8 C string in memory the caller frees.
  $riloString: function(text) {
    var size = lengthBytesUTF8(text) + 1;
    var at = _malloc(size);
    stringToUTF8(text, at, size);
    return at;
  },

  rilo_page_canvas_size: function(width, height) { Module.page.canvasSize(width, height); },
  rilo_page_present: function(rgba, width, height, x, y, w, h) {
    Module.page.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, x, y, w, h);
  },
  rilo_page_scale: function(scale) { Module.page.setScale(scale); },
  rilo_page_settings_saved: function(name) { Module.page.settingsSaved(UTF8ToString(name)); },
  rilo_page_title: function(title) { Module.page.setTitle(UTF8ToString(title)); },
  rilo_page_message: function(caption, text) {
    Module.page.message(UTF8ToString(caption), UTF8ToString(text));
  },
  rilo_page_note: function(text) { Module.page.note(UTF8ToString(text)); },
  rilo_page_wait_show: function(caption) { Module.page.waitShow(UTF8ToString(caption)); },
  rilo_page_wait_progress: function(min, max, position) { Module.page.waitProgress(min, max, position); },
  rilo_page_wait_close: function() { Module.page.waitClose(); },
  rilo_page_ended: function(code) { Module.page.ended(code); },

  rilo_page_data_error__deps: ['$riloString'],
  rilo_page_data_error: function() {
    return Module.riloDataError ? riloString(Module.riloDataError) : 0;
  },
  rilo_page_data_home__deps: ['$riloString'],
  rilo_page_data_home: function() { return Module.riloKept ? riloString(Module.riloKept) : 0; },
  rilo_page_frame_clock: function() { return Module.riloFrameClock ? 1 : 0; },

  rilo_page_encode_png__deps: ['malloc'],
  rilo_page_encode_png: function(rgba, width, height, out) {
    try {
      var canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      var pixels = new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + width * height * 4));
      canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
      var url = canvas.toDataURL('image/png');
      var bytes = atob(url.slice(url.indexOf(',') + 1));
      var at = _malloc(bytes.length);
      for (var i = 0; i < bytes.length; ++i) HEAPU8[at + i] = bytes.charCodeAt(i);
      HEAPU32[out >> 2] = at;
      return bytes.length;
    } catch (e) {
      console.warn('rilo: cannot encode a PNG picture:', e);
      return 0;
    }
  },
  rilo_page_download: function(name, mime, bytes, size) {
    Module.page.download(UTF8ToString(name), UTF8ToString(mime), HEAPU8.slice(bytes, bytes + size));
  },

  rilo_audio_open: function() { return Module.page.audio.open() ? 1 : 0; },
  rilo_audio_kind: function() { return Module.page.audio.kind; },
  rilo_audio_node: function(frames) { Module.page.audio.node(frames); },
  rilo_audio_frame: function() { return Module.page.audio.frame(); },
  rilo_audio_feed: function(at, samples, count) {
    Module.page.audio.feed(at, HEAPU8.slice(samples, samples + count));
  },
  rilo_audio_close: function() { Module.page.audio.close(); },
});
