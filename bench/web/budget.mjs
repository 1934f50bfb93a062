// The web edition's budget (a benchmark, not a test): the whole site's compressed size, and the
// first frame in headless Chromium from a local server, over fresh browser contexts.
//   node bench/web/budget.mjs [--rounds N] [SITE_DIR]
// Needs playwright-core (npm ci in tests/web) and a built site (bash scripts/web.sh --no-serve).
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

import { serve } from '../../web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const { chromium } = require('playwright-core');

const args = process.argv.slice(2);
let rounds = 15;
const roundsAt = args.indexOf('--rounds');
if (roundsAt >= 0) {
    rounds = Number(args.splice(roundsAt, 2)[1]);
}
const site = path.resolve(args[0] || path.join(root, 'build/web/site'));
const BudgetBytes = 400 * 1024;
const FirstFrameMs = 300;

function files(folder) {
    return readdirSync(folder).flatMap((name) => {
        const file = path.join(folder, name);
        return statSync(file).isDirectory() ? files(file) : [file];
    });
}

const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
let raw = 0;
let gzip = 0;
let brotli = 0;
const rows = [];
for (const file of files(site).sort()) {
    const bytes = readFileSync(file);
    const g = gzipSync(bytes, { level: 9 }).length;
    const b = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    raw += bytes.length;
    // A server sends what is smaller, the file as it is when it is compressed already (WOFF2, PNG).
    gzip += Math.min(g, bytes.length);
    brotli += Math.min(b, bytes.length);
    rows.push([path.relative(site, file), bytes.length, Math.min(g, bytes.length), Math.min(b, bytes.length)]);
}
console.log('file'.padEnd(40), 'raw'.padStart(10), 'gzip'.padStart(10), 'brotli'.padStart(10));
for (const [name, r, g, b] of rows) {
    console.log(name.padEnd(40), kb(r).padStart(10), kb(g).padStart(10), kb(b).padStart(10));
}
console.log('whole site'.padEnd(40), kb(raw).padStart(10), kb(gzip).padStart(10), kb(brotli).padStart(10));
console.log(`budget ${kb(BudgetBytes)} compressed: gzip ${gzip <= BudgetBytes ? 'within' : 'OVER'}, ` +
    `brotli ${brotli <= BudgetBytes ? 'within' : 'OVER'}`);

// Beside the site, a page of one line from the same server: what the browser costs by itself
// on this machine, as the desktop benchmark sets Halvent beside a one-label program.
const bare = mkdtempSync(path.join(tmpdir(), 'halvent-bare-'));
writeFileSync(path.join(bare, 'index.html'),
    '<!doctype html><meta charset="utf-8"><title>Halvent</title><p>Halvent</p>');
const servers = [await serve(site), await serve(bare)];
const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const frames = [[], []];
const ready = [];
try {
    for (let i = 0; i < rounds + 1; ++i) {
        for (const [which, { url }] of servers.entries()) {
            // A fresh context each visit: empty cache, no service worker, a first visit.
            const context = await browser.newContext({ locale: 'zh-CN', serviceWorkers: 'block' });
            const page = await context.newPage();
            await page.goto(url);
            if (which === 0) {
                await page.locator('html[data-ready=true]').waitFor();
            }
            const interactive = await page.evaluate(() => performance.now());
            // The paint entry is there once the frame has been drawn, which may follow the load.
            const paint = await page.evaluate(() => new Promise((resolve) => {
                new PerformanceObserver((list, observer) => {
                    const entry = list.getEntriesByName('first-paint')[0];
                    if (entry) {
                        observer.disconnect();
                        resolve(entry.startTime);
                    }
                }).observe({ type: 'paint', buffered: true });
            }));
            await context.close();
            if (i > 0) { // the first round warms the browser process
                frames[which].push(paint);
                if (which === 0) {
                    ready.push(interactive);
                }
            }
        }
    }
} finally {
    await browser.close();
    for (const { server } of servers) {
        server.close();
    }
    rmSync(bare, { recursive: true, force: true });
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (v) => `${v.toFixed(1)} ms`;
const spread = (values) => `median ${ms(median(values))}, min ${ms(Math.min(...values))}, max ${ms(Math.max(...values))}`;
console.log(`first frame over ${rounds} fresh visits (navigation start to first paint):`);
console.log(`  Halvent          ${spread(frames[0])} ` +
    `(budget ${FirstFrameMs} ms: ${median(frames[0]) < FirstFrameMs ? 'within' : 'OVER'})`);
console.log(`  one-line page    ${spread(frames[1])}`);
console.log(`Halvent's core loaded and the page usable: ${spread(ready)}`);
console.log('On a busy machine these times move a lot between runs: run it more than once.');
