// What browser_test.js and drive_test.js both drive the site with: the
// PASS/FAIL counts they end with, headless chromium (Debian's), a page with
// its downloads, and the workbench's menus, idle state and drive panel.
'use strict';

const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

let passed = 0, failed = 0;
const pass = (what) => { passed++; console.log(`PASS: ${what}`); };
const fail = (what) => { failed++; console.log(`FAIL: ${what}`); };
const check = (ok, what, why) => (ok ? pass(what) : fail(`${what}: ${why}`));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Prints "N passed, N failed" and exits, with status 1 on any failure.
function finish() {
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed > 0 ? 1 : 0);
}

// A browser with the profile folder of its own.
function launch(profile) {
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
}

// A blank page of the browser, 1280 x 860, that counts an error of its
// scripts as a failure and downloads into the folder; and its CDP session.
async function blankPage(browser, downloads) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 860 });
  page.on('pageerror', (e) => fail(`page error: ${e.message}`));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  return { page, cdp };
}

// The program waits for input (its menu bar is up and it is not busy) and
// everything written is stored; options as waitForFunction takes them.
async function idle(page, options) {
  await page.waitForFunction(() => {
    const main = document.getElementById('main-window');
    return main && main.getAttribute('aria-busy') === 'false' && document.body.dataset.drive === 'saved';
  }, options);
}

// The item of the main window's menu, opened.
async function menuItem(page, title, item) {
  const bar = await page.$('[role="menubar"]');
  const titleButton = await bar.$(`::-p-aria([name="${title}"][role="menuitem"])`);
  await titleButton.click();
  const list = await page.$(`[role="menu"][aria-labelledby="${await titleButton.evaluate((e) => e.id)}"]`);
  return list.$(`::-p-aria([name="${item}"][role="menuitem"])`);
}

// The file's bytes, downloaded by its link in the drive panel into the folder.
async function download(page, downloads, name) {
  const target = path.join(downloads, name);
  fs.rmSync(target, { force: true });
  const link = await page.$(`#drive-files a[download="${name}"]`);
  if (!link) throw new Error(`the drive panel lists no ${name}`);
  await link.click();
  for (let i = 0; i < 300; ++i) {
    if (fs.existsSync(target) && !fs.existsSync(`${target}.crdownload`)) return fs.readFileSync(target);
    await sleep(50);
  }
  throw new Error(`${name} was not downloaded`);
}

module.exports = { pass, fail, check, sleep, finish, launch, blankPage, idle, menuItem, download };
