// Browser tests of the web build, in the system's headless Chromium on SwiftShader:
//   node browser_test.js WEB_DIR menu                 the page loads to a drawn main menu, no errors
//   node browser_test.js WEB_DIR script FILE [SERVE]  a scenario script passes inside the page
//   node browser_test.js WEB_DIR autopilot ENV        the autopilot wins level 1 in that environment
//   node browser_test.js WEB_DIR drive keys|touch     the keyboard / on-screen GAS and arrows drive
//   node browser_test.js WEB_DIR reload               coins and an unlock survive a page reload
// SHOTS_DIR (env HAULER_WEB_SHOTS) keeps the screenshots the tests read.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser } = require('./cdp.js');
const { serve } = require('./serve.js');
const { readPng, variety } = require('./png.js');

const [webDir, mode, ...rest] = process.argv.slice(2);
const testsDir = path.resolve(__dirname, '..');
const shots = process.env.HAULER_WEB_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'hauler-web-shots-'));
fs.mkdirSync(shots, { recursive: true });
const W = 1280, H = 720;

function check(cond, what) {
  if (!cond) throw new Error(what);
}

// Console errors and uncaught exceptions of the page: none are allowed.
function pageErrors(page) {
  const errs = page.console.filter((c) => c.type === 'error').map((c) => c.text + (c.url ? ' (' + c.url + ')' : ''));
  return errs.concat(page.exceptions);
}

async function shot(page, name) {
  const file = path.join(shots, name + '.png');
  const img = readPng(await page.screenshot(file));
  return { file, img, ...variety(img) };
}

// One game command against the live page, between frames (see app/web/page_hooks.cpp).
async function game(page, line) {
  return page.eval(`typeof Module == 'undefined' || !Module.calledRun ? -1 :
    Module.ccall('hauler_script_line', 'number', ['string'], [${JSON.stringify(line)}])`);
}
async function expectGame(page, line, what) {
  const status = await game(page, line);
  if (status !== 0) {
    const log = await page.eval('window.hauler.log.slice(-5).join("\\n")');
    throw new Error((what || line) + ' did not hold:\n' + log);
  }
}
async function waitGame(page, line, timeoutMs, what) {
  const until = Date.now() + timeoutMs;
  while ((await game(page, line)) !== 0) {
    if (Date.now() > until) throw new Error('timed out waiting for: ' + (what || line));
    await new Promise((r) => setTimeout(r, 200));
  }
}

async function openPage(browser, base, query) {
  const page = await browser.newPage();
  await page.init(W, H);
  await page.goto(base + '/' + (query || ''));
  return page;
}

async function waitMenu(page) {
  await page.waitFor('window.hauler && window.hauler.firstFrameMs', 60000, 'the first drawn frame');
  await waitGame(page, 'expect scene 1', 60000, 'the main menu');
  await waitGame(page, 'expect active /MenuCanvas', 10000, 'the menu canvas');
}

const modes = {
  async menu(browser, base) {
    const page = await openPage(browser, base, '');
    await waitMenu(page);
    await new Promise((r) => setTimeout(r, 1500));  // the menu's dialogs settle
    const s = await shot(page, 'menu');
    console.log(`menu: ${s.colours} colours, ${(100 * s.offMain).toFixed(0)} % off the main colour (${s.file})`);
    check(s.colours >= 40 && s.offMain >= 0.3, 'the menu looks blank: ' + s.file);
    const errors = pageErrors(page);
    check(errors.length === 0, 'the page logged errors:\n' + errors.join('\n'));
  },

  async script(browser, base, file) {
    const rel = path.relative(testsDir, path.resolve(file));
    const page = await openPage(browser, base, '?seed=1&script=' + encodeURIComponent('tests/' + rel));
    const status = await page.waitFor('window.hauler && window.hauler.exitStatus !== null && window.hauler.exitStatus + 1', 280000, 'the script to end') - 1;
    const log = await page.eval('window.hauler.log.join("\\n")');
    console.log(log.split('\n').slice(-15).join('\n'));
    check(status === 0, 'the script ended with status ' + status);
    const errors = pageErrors(page).filter((e) => !/favicon/.test(e));
    check(errors.length === 0, 'the page logged errors:\n' + errors.join('\n'));
  },

  async autopilot(browser, base, env) {
    const args = ['--headless', '--autopilot', '--level', '1', '--environment', String(env)];
    const page = await openPage(browser, base, '?' + args.map((a) => 'arg=' + encodeURIComponent(a)).join('&'));
    const status = await page.waitFor('window.hauler && window.hauler.exitStatus !== null && window.hauler.exitStatus + 1', 280000, 'the autopilot to finish') - 1;
    console.log((await page.eval('window.hauler.log.join("\\n")')).split('\n').slice(-6).join('\n'));
    check(status === 0, 'the autopilot did not win level 1 in environment ' + env);
  },

  async drive(browser, base, how) {
    const page = await openPage(browser, base, '');
    await waitMenu(page);
    await expectGame(page, 'store string Mode "challange"');
    await expectGame(page, 'store int LEVEL 2');  // level 2 starts in the truck
    await expectGame(page, 'store int SELECTEDPlayer 0');
    await expectGame(page, 'load gameplay');
    await new Promise((r) => setTimeout(r, 1000));
    await shot(page, 'drive-' + how + '-loaded');
    await waitGame(page, 'expect active /Canvas/ObjectivePanel', 20000, 'the objective panel');
    await expectGame(page, 'press /Canvas/ObjectivePanel/Window/OkButton');
    await new Promise((r) => setTimeout(r, 1500));
    await expectGame(page, 'expect near /Players/Truck0#CarController speed 0 1', 'the truck standing');
    const before = await shot(page, 'drive-' + how + '-before');
    if (how === 'keys') {
      await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'ArrowUp', code: 'ArrowUp', windowsVirtualKeyCode: 38 });
      await new Promise((r) => setTimeout(r, 2500));
      await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'ArrowRight', code: 'ArrowRight', windowsVirtualKeyCode: 39 });
      await new Promise((r) => setTimeout(r, 1000));
      await expectGame(page, 'expect near /Players/Truck0#CarController speed 25 24', 'the truck moving on the up arrow');
      const after = await shot(page, 'drive-keys-after');
      await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'ArrowRight', code: 'ArrowRight', windowsVirtualKeyCode: 39 });
      await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'ArrowUp', code: 'ArrowUp', windowsVirtualKeyCode: 38 });
      check(after.img.rgba.compare(before.img.rgba) !== 0, 'the view did not change while driving');
    } else {
      // The GAS pedal bottom right, the right arrow bottom left (1280 x 720 design pixels).
      const gas = { x: W - 110, y: H - 130, id: 1 }, right = { x: 270, y: H - 110, id: 2 };
      await page.touch('touchStart', [gas]);
      await new Promise((r) => setTimeout(r, 2500));
      await page.touch('touchStart', [gas, right]);
      await new Promise((r) => setTimeout(r, 1000));
      await expectGame(page, 'expect near /Players/Truck0#CarController speed 25 24', 'the truck moving on the GAS pedal');
      await shot(page, 'drive-touch-after');
      await page.touch('touchEnd', []);
    }
    const errors = pageErrors(page);
    check(errors.length === 0, 'the page logged errors:\n' + errors.join('\n'));
  },

  async reload(browser, base) {
    const page = await openPage(browser, base, '');
    await waitMenu(page);
    // Coins earned, then truck 2 bought in the vehicle screen with 2,000 of them.
    await expectGame(page, 'store int policy 1');
    await expectGame(page, 'store int COINSEARNED 6321');
    await expectGame(page, 'press /MenuCanvas/Main/Play');
    await expectGame(page, 'press /DogCanvas/NextBtn');
    await expectGame(page, 'press /DogCanvas/Panels/Panel1/Lock/Unlock');
    await expectGame(page, 'expect store int playerOne 1', 'the purchase');
    const syncs = await page.eval('window.hauler.syncs');
    // Saves reach the browser's storage after the write, before any reload.
    await page.waitFor('window.hauler.syncs > ' + syncs, 10000, 'the saves to be flushed');
    await page.eval('window.oldDocument = true');
    await page.reload();
    await page.waitFor('!window.oldDocument && window.hauler', 20000, 'the reloaded page');
    await waitMenu(page);
    await expectGame(page, 'expect store int COINSEARNED 4321', 'the coins after a reload');
    await expectGame(page, 'expect store int playerOne 1', 'the unlock after a reload');
    await waitGame(page, 'expect text /MenuCanvas/CoinBox/Value "4321"', 5000, 'the coins shown after a reload');
    await shot(page, 'reload');
  },

  // The cross-promotion page: its catalogue and icon come from a loopback server of the test's
  // own (another origin, so it answers with CORS as a catalogue host for a web build must).
  async crosspromo(browser, base, extra) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hauler-promo-'));
    // A 4 x 4 PNG, every pixel (200, 30, 30).
    fs.writeFileSync(path.join(dir, 'icon0.png'), Buffer.from(
      '89504e470d0a1a0a0000000d4948445200000004000000040806000000a9f19e7e0000001249444154789c' +
      '63382127f71f1933902e000041b82031fb357b660000000049454e44ae426082', 'hex'));
    const hits = {};
    const catalogue = await serve([['/', dir]], { cors: true, onRequest: (p) => { hits[p] = (hits[p] || 0) + 1; } });
    const host = 'http://127.0.0.1:' + catalogue.address().port;
    fs.writeFileSync(path.join(dir, 'promo.json'), JSON.stringify({ Version: 1, 'AppsList-Android': [
      { AppTitle: 'Other', IconUrl: host + '/icon0.png', Id: 'org.example.other' }] }));
    fs.writeFileSync(path.join(extra, 'promo-config.json'), JSON.stringify({ 'crosspromo.descriptor_url': host + '/promo.json' }));
    try {
      const page = await openPage(browser, base, '?config=' + encodeURIComponent('extra/promo-config.json'));
      await waitMenu(page);
      await waitGame(page, 'expect active /Overlays/PrivacyDialog', 10000, 'the privacy dialog');
      await expectGame(page, 'press /Overlays/PrivacyDialog/Window/Accept');
      await expectGame(page, 'press /MenuCanvas/OtherGames');
      const until = Date.now() + 20000;
      while (!(hits['/promo.json'] && hits['/icon0.png']) && Date.now() < until) await new Promise((r) => setTimeout(r, 200));
      check(hits['/promo.json'] === 1, 'the catalogue was fetched ' + (hits['/promo.json'] || 0) + ' times');
      check(hits['/icon0.png'] === 1, 'the icon was fetched ' + (hits['/icon0.png'] || 0) + ' times');
      await new Promise((r) => setTimeout(r, 1500));
      const s = await shot(page, 'crosspromo');
      const o = (320 * s.img.width + 640) * 4;
      const px = [s.img.rgba[o], s.img.rgba[o + 1], s.img.rgba[o + 2]];
      console.log('the page shows ' + px.join(',') + ' where the icon goes (' + s.file + ')');
      check(Math.abs(px[0] - 200) < 16 && Math.abs(px[1] - 30) < 16 && Math.abs(px[2] - 30) < 16, 'the icon is not shown: ' + px);
      const errors = pageErrors(page);
      check(errors.length === 0, 'the page logged errors:\n' + errors.join('\n'));
    } finally {
      catalogue.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  },
};

(async () => {
  check(modes[mode], 'unknown mode ' + mode);
  // /extra/ holds files a test writes for the page (a settings file).
  const extra = fs.mkdtempSync(path.join(os.tmpdir(), 'hauler-web-extra-'));
  const server = await serve([['/tests/', testsDir], ['/extra/', extra], ['/', path.resolve(webDir)]]);
  const base = 'http://127.0.0.1:' + server.address().port;
  const browser = await Browser.launch({ width: W, height: H });
  let failed = null;
  try {
    await modes[mode](browser, base, ...(mode === 'crosspromo' ? [extra] : rest));
  } catch (e) {
    failed = e;
  }
  await browser.close();
  server.close();
  fs.rmSync(extra, { recursive: true, force: true });
  if (failed) {
    console.error('FAILED: ' + failed.message);
    process.exit(1);
  }
  console.log('passed: ' + [mode, ...rest].join(' '));
})();
