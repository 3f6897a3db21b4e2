// Asks for the five published files as soon as the page starts, before its
// other scripts and its styles have loaded; the loader takes the answers.
(function () {
  'use strict';
  const XML_FILES = ['data.xml', 'bgp.xml', 'bgm.xml', 'cha.xml', 'se.xml'];

  // The bytes of a file, or null. Read as bytes, never as text the browser
  // would guess the encoding of. A file read from disk answers with status 0.
  function xhrBytes(url) {
    return new Promise(function (resolve) {
      let xhr;
      try {
        xhr = new XMLHttpRequest();
        xhr.open('GET', url);
        xhr.responseType = 'arraybuffer';
      } catch (e) { resolve(null); return; }
      xhr.onload = function () {
        const body = xhr.response;
        if (xhr.status === 200 || (xhr.status === 0 && body && body.byteLength > 0)) resolve(new Uint8Array(body));
        else resolve(null);
      };
      xhr.onerror = function () { resolve(null); };
      xhr.ontimeout = function () { resolve(null); };
      try { xhr.send(); } catch (e) { resolve(null); }
    });
  }
  // Over http(s) a re-published file is never taken from the cache.
  function versioned(url) { return /^https?:$/.test(location.protocol) ? url + '?v=' + Date.now() : url; }

  const K = window.Kpw = window.Kpw || {};
  K.reads = {
    XML_FILES,
    versioned,
    files: XML_FILES.map(function (name) { return xhrBytes(versioned('xml/' + name)); }),
  };
})();
