// Takes the README's screenshots of the web edition from the built site, in headless Chromium:
// a phone (360×740, touch) with an AQI result open as a sheet, and the dark scheme.
//   node scripts/web-screenshots.mjs [SITE_DIR]
// Needs playwright-core (npm ci in tests/web) and a built site (bash scripts/web.sh --no-serve).
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from '../web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const { chromium } = require('playwright-core');
const site = path.resolve(process.argv[2] || path.join(root, 'build/web/site'));
const out = path.join(root, 'docs/screenshots');

const { server, url } = await serve(site);
const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium', headless: true, args: ['--headless', '--no-sandbox', '--disable-gpu'],
});
const shots = [
    ['web-phone.png', { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true }, 'light'],
    ['web-dark.png', { viewport: { width: 1024, height: 700 } }, 'dark'],
];
try {
    for (const [name, options, colorScheme] of shots) {
        const context = await browser.newContext({ locale: 'zh-CN', serviceWorkers: 'block', colorScheme, ...options });
        const page = await context.newPage();
        // A day's values in the address, as a shared link opens them.
        await page.goto(`${url}#aqi?so2=10&no2=40&pm10=160&co=2.2&o3=100&o3_8h=80&pm2.5=135.3`);
        await page.locator('html[data-ready=true]').waitFor();
        await page.getByRole('dialog').waitFor();
        await page.screenshot({ path: path.join(out, name) });
        await context.close();
        console.log(`docs/screenshots/${name}`);
    }
} finally {
    await browser.close();
    server.close();
}
