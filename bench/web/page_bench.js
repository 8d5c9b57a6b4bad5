// Browser figures of the web build, in headless Chromium on SwiftShader:
//   node page_bench.js WEB_DIR first-frame ROUNDS   page open to the first drawn frame (ms)
//   node page_bench.js WEB_DIR level1 SECONDS       median work of a frame in level 1 (ms)
'use strict';
const path = require('path');
const { Browser } = require('../../tests/web/cdp.js');
const { serve } = require('../../tests/web/serve.js');

const [webDir, what, arg] = process.argv.slice(2);
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

(async () => {
  const server = await serve([['/', path.resolve(webDir)]]);
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  const browser = await Browser.launch({ width: 1280, height: 720 });
  try {
    if (what === 'first-frame') {
      const times = [];
      for (let i = 0; i < Number(arg || 3); i++) {
        const page = await browser.newPage();
        await page.init(1280, 720);
        await page.goto(base);
        times.push(await page.waitFor('window.hauler && window.hauler.firstFrameMs', 60000));
        await page.send('Page.close').catch(() => {});
      }
      console.log('page_first_frame: ' + median(times).toFixed(0) + ' ms (goal <= 3000; runs ' + times.map((t) => t.toFixed(0)).join(', ') + ')');
    } else if (what === 'level1') {
      const page = await browser.newPage();
      await page.init(1280, 720);
      await page.goto(base);
      const run = (line) => page.eval(`Module.ccall('hauler_script_line', 'number', ['string'], [${JSON.stringify(line)}])`);
      await page.waitFor('window.hauler && window.hauler.firstFrameMs', 60000);
      for (const l of ['store string Mode "challange"', 'store int LEVEL 1', 'store int SELECTEDPlayer 0', 'store int policy 1', 'load gameplay']) await run(l);
      await sleep(3000);
      await page.eval('Module.haulerFrameTimes = []');
      const seconds = Number(arg || 8);
      await sleep(seconds * 1000);
      const t = await page.eval('Module.haulerFrameTimes');
      // The game's own work in a frame, and the time from one drawn frame to the next (the GL
      // work runs in the browser's GPU process, on SwiftShader here).
      console.log('browser_level1_frame_work: ' + median(t).toFixed(2) + ' ms');
      console.log('browser_level1_frame_interval: ' + (1000 * seconds / Math.max(1, t.length)).toFixed(2) + ' ms (' + t.length + ' frames in ' + seconds + ' s)');
    }
  } finally {
    await browser.close();
    server.close();
  }
})();
