// A file whose every row fails, converted on the page (a benchmark, not a test): the longest
// task on the page's thread while it runs, the renderer's largest resident memory, and the time
// beside halvent-cli's on the same file.
//   node bench/web/failing.mjs [--rows N] [SITE_DIR]
// Needs playwright-core (npm ci in tests/web), a built site and build/ci/cli/halvent-cli.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from '../../web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const { chromium } = require('playwright-core');

const args = process.argv.slice(2);
let rows = 1000000;
const rowsAt = args.indexOf('--rows');
if (rowsAt >= 0) {
    rows = Number(args.splice(rowsAt, 2)[1]);
}
const site = path.resolve(args[0] || path.join(root, 'build/web/site'));
const cli = process.env.HALVENT_CLI || path.join(root, 'build/ci/cli/halvent-cli');
const TaskBudgetMs = 200;
const MemoryBudgetMb = 600;

const work = mkdtempSync(path.join(tmpdir(), 'halvent-failing-'));
const file = path.join(work, 'failing.csv');
const lines = ['date,so2,no2,tsp'];
for (let i = 0; i < rows; ++i) {
    lines.push(`${i},bad,0.05,0.2`);
}
writeFileSync(file, `${lines.join('\n')}\n`);

let started = performance.now();
const run = spawnSync(cli, ['assess', '--input', 'failing.csv'], { cwd: work, maxBuffer: 1 << 30 });
const cliMs = performance.now() - started;

// The resident memory of the browser's renderers, in MiB, from /proc.
function rendererMb() {
    let total = 0;
    for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
        try {
            const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
            if (!command.includes('--type=renderer')) {
                continue;
            }
            const rss = readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+) kB/);
            total = Math.max(total, rss ? Number(rss[1]) / 1024 : 0);
        } catch {
            // the process ended meanwhile
        }
    }
    return total;
}

const { server, url } = await serve(site);
const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
let result;
try {
    const context = await browser.newContext({ locale: 'zh-CN', serviceWorkers: 'block' });
    const page = await context.newPage();
    await page.goto(url);
    await page.locator('html[data-ready=true]').waitFor();
    await page.evaluate(() => {
        window.longest = 0;
        new PerformanceObserver((list) => {
            for (const entry of list.getEntries()) {
                window.longest = Math.max(window.longest, entry.duration);
            }
        }).observe({ type: 'longtask' });
    });
    await page.locator('#FileInput').setInputFiles(file);
    let peak = rendererMb();
    const sampler = setInterval(() => {
        peak = Math.max(peak, rendererMb());
    }, 200);
    started = performance.now();
    await page.getByRole('button', { name: '转换' }).click();
    await page.getByRole('button', { name: '转换' }).and(page.locator(':enabled')).waitFor({ timeout: 600000 });
    const pageMs = performance.now() - started;
    clearInterval(sampler);
    result = {
        pageMs, peak, longest: await page.evaluate(() => window.longest),
        status: await page.locator('#Status').textContent(),
        shown: await page.locator('#Errors').evaluate((e) => e.textContent.split('\n').length),
    };
} finally {
    await browser.close();
    server.close();
    rmSync(work, { recursive: true, force: true });
}
const s = (ms) => `${(ms / 1000).toFixed(1)} s`;
console.log(`${rows} failing rows (${(lines.join('\n').length / 1048576).toFixed(1)} MiB)`);
console.log(`  halvent-cli        ${s(cliMs)} (exit status ${run.status})`);
console.log(`  the page           ${s(result.pageMs)}: ${result.status}`);
console.log(`  lines listed       ${result.shown}`);
console.log(`  longest task       ${result.longest.toFixed(0)} ms (budget ${TaskBudgetMs} ms: ` +
    `${result.longest <= TaskBudgetMs ? 'within' : 'OVER'})`);
console.log(`  renderer memory    ${result.peak.toFixed(0)} MiB at most (budget ${MemoryBudgetMb} MiB: ` +
    `${result.peak <= MemoryBudgetMb ? 'within' : 'OVER'})`);
