// The help page in a real browser: headless Chromium lays out the page at several
// window widths, and every heading's text must sit on the dark part of its banner
// picture (the left four fifths, before the picture fades to white) and be shown
// whole, and no text may be wider than the window (a long quoted message or path
// would make the reader scroll sideways); every list is left-aligned in the paragraphs'
// face. Keeps a screenshot of the page at 1280 px for a look.
//
// Usage: node help_page_layout.js --page index.html --picture h.jpg --out DIR
//        [--browser PATH] [--widths 800,1000,1280,1920,2560]
// Exit code 0 when every heading passes at every width, 1 when one fails, 2 when
// the browser could not be driven.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

function Options(argv) {
  const options = {browser: '', widths: [800, 1000, 1280, 1920, 2560], height: 900, screenshotWidth: 1280};
  for (let i = 2; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    const value = argv[i + 1];
    if (value === undefined) throw new Error('no value for ' + argv[i]);
    if (name === 'widths') {
      options.widths = value.split(',').map(Number);
    } else {
      options[name] = value;
    }
  }
  for (const required of ['page', 'picture', 'out']) {
    if (!options[required]) throw new Error('--' + required + ' is required');
  }
  return options;
}

function FindBrowser(given) {
  const candidates = given ? [given] : ['/usr/bin/chromium', '/usr/bin/chromium-browser'];
  for (const candidate of candidates) {
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no Chromium found (tried ' + candidates.join(', ') + '); scripts/deps.sh installs it');
}

// The DevTools protocol over the browser's pipe: JSON messages, each ended by a NUL
// byte, commands on its fd 3 and answers and events on its fd 4.
class Browser {
  constructor(executable, profile) {
    const args = ['--headless', '--remote-debugging-pipe', '--user-data-dir=' + profile,
      '--disable-gpu', '--no-first-run', '--no-default-browser-check', '--disable-extensions',
      '--disable-dev-shm-usage', '--disable-background-networking', '--mute-audio'];
    // The browser's sandbox refuses to start as root (a CI machine runs the tests as root).
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    args.push('about:blank');
    this.process = childProcess.spawn(executable, args, {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
    this.stderr = '';
    this.process.stderr.on('data', (chunk) => { this.stderr += chunk; });
    this.nextId = 1;
    this.pending = new Map();
    this.waiters = [];
    this.buffer = '';
    this.exited = new Promise((resolve) => this.process.on('exit', resolve));
    this.process.on('exit', (code, signal) => {
      const error = new Error('the browser ended (' + (signal || code) + '): ' + this.stderr.slice(-2000));
      for (const {reject} of this.pending.values()) reject(error);
      this.pending.clear();
    });
    this.process.stdio[4].on('data', (chunk) => this.Receive(chunk.toString('utf8')));
  }

  Receive(text) {
    this.buffer += text;
    let end;
    while ((end = this.buffer.indexOf('\0')) >= 0) {
      const message = JSON.parse(this.buffer.slice(0, end));
      this.buffer = this.buffer.slice(end + 1);
      if (message.id !== undefined && this.pending.has(message.id)) {
        const {resolve, reject, method} = this.pending.get(message.id);
        this.pending.delete(message.id);
        if (message.error) {
          reject(new Error(method + ': ' + message.error.message));
        } else {
          resolve(message.result);
        }
      } else if (message.method) {
        this.waiters = this.waiters.filter((w) => !(w.method === message.method && w.sessionId === message.sessionId &&
                                                    (w.resolve(message.params), true)));
      }
    }
  }

  Send(method, params, sessionId) {
    const id = this.nextId++;
    const message = {id, method, params: params || {}};
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, {resolve, reject, method});
      this.process.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // Resolves with the next event of that name; registered before the command that causes it.
  Next(method, sessionId) {
    return new Promise((resolve) => this.waiters.push({method, sessionId, resolve}));
  }

  async Close() {
    try {
      await Promise.race([this.Send('Browser.close'), new Promise((r) => setTimeout(r, 5000))]);
    } catch (e) {
      // Already gone: nothing to close.
    }
    const killed = setTimeout(() => this.process.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(killed);
  }
}

// Runs in the page: for each heading, where its banner is drawn, where its text is,
// and whether anything of it is cut off. Only measures; the judging is done below.
function MeasureHeadings() {
  const viewportWidth = document.documentElement.clientWidth;
  return Array.from(document.querySelectorAll('h1, h2, h3')).map((h) => {
    const style = getComputedStyle(h);
    const box = h.getBoundingClientRect();
    const textRects = [];
    const walker = document.createTreeWalker(h, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!node.data.trim()) continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      for (const r of range.getClientRects()) {
        if (r.width > 0) textRects.push({left: r.left, right: r.right, top: r.top, bottom: r.bottom});
      }
    }
    return {
      level: h.tagName.toLowerCase(),
      text: h.textContent.trim(),
      box: {left: box.left, right: box.right, top: box.top, bottom: box.bottom},
      borderLeft: parseFloat(style.borderLeftWidth),
      backgroundImage: style.backgroundImage,
      backgroundSize: style.backgroundSize,
      backgroundPositionX: style.backgroundPositionX,
      backgroundRepeat: style.backgroundRepeat,
      backgroundOrigin: style.backgroundOrigin,
      backgroundClip: style.backgroundClip,
      overflowsBox: h.scrollWidth > h.clientWidth || h.scrollHeight > h.clientHeight,
      textRects,
      viewportWidth,
    };
  });
}

// Runs in the page: a sentence for every list item that is not left-aligned or not in
// the first paragraph's font family; none when all are.
function MeasureLists() {
  const paragraph = document.querySelector('p');
  const face = getComputedStyle(paragraph).fontFamily;
  const problems = [];
  const items = document.querySelectorAll('li');
  if (items.length === 0) problems.push('no list items found');
  for (const item of items) {
    const style = getComputedStyle(item);
    const text = item.textContent.trim().slice(0, 40);
    if (style.textAlign !== 'left' && style.textAlign !== 'start') {
      problems.push('list item "' + text + '" is aligned ' + style.textAlign);
    }
    if (style.fontFamily !== face) {
      problems.push('list item "' + text + '" is in ' + style.fontFamily + ', the paragraphs in ' + face);
    }
  }
  return problems;
}

// Every problem of one heading at one width, as sentences; none when it is fine.
function Judge(h) {
  const problems = [];
  // The banner is drawn from the left edge of the padding box, as wide as its stated
  // size, repeated downwards only, and shown within the heading's border box.
  if (!/h\.jpg/.test(h.backgroundImage)) problems.push('no banner picture (' + h.backgroundImage + ')');
  const size = /^(\d+(?:\.\d+)?)px( auto)?$/.exec(h.backgroundSize);
  if (!size) problems.push('banner size is not a width in px: ' + h.backgroundSize);
  if (h.backgroundPositionX !== '0%' && h.backgroundPositionX !== '0px') {
    problems.push('banner not drawn from the left: ' + h.backgroundPositionX);
  }
  if (h.backgroundRepeat !== 'repeat-y') problems.push('banner not repeated downwards: ' + h.backgroundRepeat);
  if (h.backgroundOrigin !== 'padding-box' || h.backgroundClip !== 'border-box') {
    problems.push('unexpected banner box: ' + h.backgroundOrigin + ' / ' + h.backgroundClip);
  }
  if (problems.length) return problems;

  const bannerLeft = h.box.left + h.borderLeft;
  const bannerWidth = Number(size[1]);
  const dark = {left: Math.max(bannerLeft, h.box.left), right: Math.min(bannerLeft + bannerWidth * 0.8, h.box.right)};
  if (h.textRects.length === 0) problems.push('no text drawn');
  const tolerance = 0.5;  // sub-pixel rounding of the engine's boxes
  for (const r of h.textRects) {
    const where = 'text ' + r.left.toFixed(1) + '..' + r.right.toFixed(1);
    if (r.left < dark.left - tolerance || r.right > dark.right + tolerance) {
      problems.push(where + ' leaves the dark part ' + dark.left.toFixed(1) + '..' + dark.right.toFixed(1));
    }
    if (r.top < h.box.top - tolerance || r.bottom > h.box.bottom + tolerance) {
      problems.push(where + ' sticks out of the heading above or below');
    }
    if (r.left < -tolerance || r.right > h.viewportWidth + tolerance) {
      problems.push(where + ' is cut by the window (0..' + h.viewportWidth + ')');
    }
  }
  if (h.overflowsBox) problems.push('the heading\'s content overflows its box');
  return problems;
}

async function Run(options) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ostrel-help-page.'));
  const site = path.join(work, 'site');
  fs.mkdirSync(site);
  // The page and its picture side by side under the names the program exports them as.
  fs.copyFileSync(options.page, path.join(site, 'index.html'));
  fs.copyFileSync(options.picture, path.join(site, 'h.jpg'));
  fs.mkdirSync(options.out, {recursive: true});

  const browser = new Browser(FindBrowser(options.browser), path.join(work, 'profile'));
  const deadline = setTimeout(() => {
    console.error('the browser did not answer within 60 s; its messages:\n' + browser.stderr.slice(-2000));
    browser.process.kill('SIGKILL');
  }, 60000);
  let failures = 0;
  try {
    const {targetId} = await browser.Send('Target.createTarget', {url: 'about:blank'});
    const {sessionId} = await browser.Send('Target.attachToTarget', {targetId, flatten: true});
    const send = (method, params) => browser.Send(method, params, sessionId);
    await send('Page.enable');
    const loaded = browser.Next('Page.loadEventFired', sessionId);
    await send('Page.navigate', {url: 'file://' + path.join(site, 'index.html')});
    await loaded;
    // A banner that did not load leaves white text on white whatever the layout.
    const picture = await send('Runtime.evaluate', {
      expression: 'new Promise((done) => { const i = new Image(); i.onload = () => done(i.naturalWidth); ' +
                  'i.onerror = () => done(0); i.src = "h.jpg"; })',
      awaitPromise: true,
      returnByValue: true,
    });
    if (!(picture.result.value > 0)) {
      console.log('FAIL the banner picture h.jpg does not load beside the page');
      ++failures;
    }

    for (const width of options.widths) {
      await send('Emulation.setDeviceMetricsOverride',
                 {width, height: options.height, deviceScaleFactor: 1, mobile: false});
      const {result, exceptionDetails} = await send('Runtime.evaluate', {
        expression: '(' + MeasureHeadings.toString() + ')()',
        returnByValue: true,
      });
      if (exceptionDetails) throw new Error('measuring failed: ' + JSON.stringify(exceptionDetails));
      const headings = result.value;
      if (headings.length === 0) {
        console.log(width + ' px: FAIL no headings found');
        ++failures;
      }
      // The lists read as the paragraphs do: from the left edge of their box, in the
      // paragraphs' face (the page's table is centred, and a list once inherited that,
      // and the default serif face).
      const lists = await send('Runtime.evaluate', {
        expression: '(' + MeasureLists.toString() + ')()',
        returnByValue: true,
      });
      for (const problem of lists.result.value) {
        console.log(width + ' px: FAIL ' + problem);
        ++failures;
      }
      const wide = await send('Runtime.evaluate', {
        expression: '[document.documentElement.scrollWidth, document.documentElement.clientWidth]',
        returnByValue: true,
      });
      const [pageWidth, windowWidth] = wide.result.value;
      if (pageWidth > windowWidth) {
        console.log(width + ' px: FAIL the page is ' + pageWidth + ' px wide in a window of ' + windowWidth + ' px');
        ++failures;
      }
      for (const h of headings) {
        const problems = Judge(h);
        const text = h.textRects.length
          ? Math.min(...h.textRects.map((r) => r.left)).toFixed(0) + '..' +
            Math.max(...h.textRects.map((r) => r.right)).toFixed(0)
          : '-';
        console.log(width + ' px ' + h.level + ' "' + h.text + '" text ' + text + ' banner from ' +
                    (h.box.left + h.borderLeft).toFixed(0) + ' ' + h.backgroundSize + ': ' +
                    (problems.length ? 'FAIL ' + problems.join('; ') : 'ok'));
        if (problems.length) ++failures;
      }
      if (width === Number(options.screenshotWidth)) {
        const shot = await send('Page.captureScreenshot', {format: 'png'});
        const file = path.join(options.out, 'help-' + width + '.png');
        fs.writeFileSync(file, Buffer.from(shot.data, 'base64'));
        console.log('screenshot: ' + file);
      }
    }
  } finally {
    clearTimeout(deadline);
    await browser.Close();
    fs.rmSync(work, {recursive: true, force: true});
  }
  return failures;
}

let options;
try {
  options = Options(process.argv);
} catch (e) {
  console.error(e.message);
  process.exit(2);
}
Run(options).then(
    (failures) => {
      console.log(failures ? failures + ' check(s) failed' : 'every heading is on its banner\'s dark part');
      process.exit(failures ? 1 : 0);
    },
    (error) => {
      console.error('could not drive the browser: ' + error.message);
      process.exit(2);
    });
