// The page around the game: loading bar, WebGL 2 check, saves on the browser's storage, audio
// unlock, full screen, and what browser tests read (window.hauler).
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const statusEl = document.getElementById('status');
  const barEl = document.querySelector('#bar div');
  const loadingEl = document.getElementById('loading');
  const noticeEl = document.getElementById('notice');
  const canvas = document.getElementById('canvas');

  // What a test (or a curious player with the console open) can read.
  const hauler = window.hauler = {
    log: [], errors: [], exitStatus: null, firstFrameMs: null, saves: 'pending', syncs: 0,
  };

  function showStatus(text) { statusEl.textContent = text; }
  function notice(text) { noticeEl.textContent = text; noticeEl.style.display = text ? 'block' : 'none'; }
  function fail(text) {
    loadingEl.style.display = 'flex';
    barEl.parentElement.style.display = 'none';
    showStatus(text);
    hauler.errors.push(text);
  }

  const probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) {
    fail('This browser cannot show the game: it needs WebGL 2. Update the browser, or turn on ' +
         'hardware acceleration in its settings, and reload the page.');
    return;
  }

  // Saves, settings: a folder on the browser's storage (IndexedDB), read in before the game
  // starts and written back after each save and when the page is hidden.
  const saveRoot = '/save';
  let syncing = false, syncAgain = false;
  function flushSaves() {
    if (hauler.saves !== 'kept') return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, function (err) {
      syncing = false;
      hauler.syncs++;
      if (err) console.warn('saves: cannot write to the browser storage: ' + err);
      if (syncAgain) { syncAgain = false; flushSaves(); }
    });
  }

  function scriptArgs() {
    const args = [];
    // ?script=URL plays a scenario script from the page's origin; its result reaches
    // window.hauler.exitStatus.
    if (params.get('script')) args.push('--headless', '--script', '/tmp/page.script');
    // ?config=URL: a settings file from the page's origin instead of the player's own.
    if (params.get('config')) args.push('--config', '/tmp/page-config.json');
    for (const a of params.getAll('arg')) args.push(a);
    if (params.get('seed')) args.push('--seed', params.get('seed'));
    return args;
  }

  var Module = window.Module = {
    canvas: canvas,
    arguments: scriptArgs(),
    print: function (text) { hauler.log.push(text); console.log(text); },
    printErr: function (text) { hauler.log.push(text); console.warn(text); },
    setStatus: function (text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) barEl.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
      if (text) showStatus(text.replace(/\s*\(.*\)$/, '').replace('Downloading data...', 'Loading…'));
    },
    onAbort: function (what) { fail('The game stopped: ' + what + '. Reload the page to play again.'); },
    preRun: [function () {
      const FS = Module.FS;
      Module.ENV.HAULER_CONTENT = '/content';
      Module.ENV.XDG_DATA_HOME = saveRoot + '/data';
      Module.ENV.XDG_CONFIG_HOME = saveRoot + '/config';
      Module.ENV.XDG_STATE_HOME = '/tmp/state';
      FS.mkdir(saveRoot);
      try {
        FS.mount(Module.IDBFS || IDBFS, {}, saveRoot);
      } catch (e) {
        hauler.saves = 'memory';
      }
      if (hauler.saves !== 'memory') {
        Module.addRunDependency('saves');
        let settled = false;
        const done = function (err) {
          if (settled) return;
          settled = true;
          hauler.saves = err ? 'memory' : 'kept';
          if (err) console.warn('saves: the browser storage cannot be read: ' + err);
          Module.removeRunDependency('saves');
          if (hauler.saves === 'memory')
            notice('This browser is not keeping saves (private window?): progress is not saved.');
        };
        try { FS.syncfs(true, done); } catch (e) { done(e); }
      } else {
        notice('This browser is not keeping saves (private window?): progress is not saved.');
      }
      // Files the page's parameters name, fetched before the game starts.
      for (const [param, file] of [['script', '/tmp/page.script'], ['config', '/tmp/page-config.json']]) {
        const url = params.get(param);
        if (!url) continue;
        Module.addRunDependency(param);
        fetch(url).then(function (r) {
          if (!r.ok) throw new Error('HTTP ' + r.status);
          return r.text();
        }).then(function (text) {
          FS.writeFile(file, text);
        }).catch(function (e) {
          fail('cannot fetch the ' + param + ' ' + url + ': ' + e.message);
        }).finally(function () { Module.removeRunDependency(param); });
      }
    }],
    // Called by the game.
    haulerFlushSaves: flushSaves,
    haulerFirstFrame: function () {
      if (hauler.firstFrameMs === null) hauler.firstFrameMs = performance.now();
      loadingEl.style.display = 'none';
      document.body.classList.add('playing');
      canvas.focus();
    },
    haulerExit: function (status) { hauler.exitStatus = status; flushSaves(); },
  };

  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') flushSaves();
  });
  window.addEventListener('pagehide', flushSaves);

  // Browsers start sound only after the player touches or types.
  function unlockAudio() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  for (const ev of ['pointerdown', 'touchend', 'keydown'])
    window.addEventListener(ev, unlockAudio, { capture: true });

  // No pinch zoom, double-tap zoom or pull-to-refresh over the game.
  for (const ev of ['touchmove', 'gesturestart', 'gesturechange'])
    document.addEventListener(ev, function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

  const fsButton = document.getElementById('fullscreen');
  fsButton.addEventListener('click', function () {
    const el = document.documentElement;
    (el.requestFullscreen || el.webkitRequestFullscreen).call(el).catch(function () {});
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', function () {
    document.body.classList.toggle('fullscreen', !!document.fullscreenElement);
  });
  if (!(document.documentElement.requestFullscreen || document.documentElement.webkitRequestFullscreen))
    fsButton.remove();

  window.addEventListener('error', function (e) { hauler.errors.push(String(e.message)); });

  const script = document.createElement('script');
  script.src = 'hauler.js';
  script.onerror = function () { fail('The game files did not arrive. Check the connection and reload.'); };
  document.body.appendChild(script);
})();
