// What the browser tests share: where the builds are, a browser with a profile of its own, the
// page once its core is ready, and the native core's answers.
//
// HALVENT_WEB_SITE (default build/web/site), HALVENT_CLI (default build/ci/cli/halvent-cli) and
// HALVENT_WEB_ORACLE (default build/ci/tests/web/web_core_oracle) say where the builds are.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const site = process.env.HALVENT_WEB_SITE || path.join(root, 'build/web/site');
export const cli = process.env.HALVENT_CLI || path.join(root, 'build/ci/cli/halvent-cli');
const oraclePath = process.env.HALVENT_WEB_ORACLE || path.join(root, 'build/ci/tests/web/web_core_oracle');
export const fixtures = path.join(here, 'fixtures');

const ChromiumArgs = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// A browser with a fresh profile of its own, in a browser language; `options` are Playwright's
// context options (a viewport, touch).
export async function launch(locale, options = {}) {
    const profile = mkdtempSync(path.join(tmpdir(), 'halvent-web-profile-'));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: '/usr/bin/chromium', headless: true, args: ChromiumArgs, locale,
        acceptDownloads: true, permissions: ['clipboard-read', 'clipboard-write'], ...options,
    });
    return {
        context,
        close: async () => {
            await context.close();
            rmSync(profile, { recursive: true, force: true });
        },
    };
}

export async function openPage(context, url) {
    const page = context.pages()[0] || await context.newPage();
    await page.goto(url);
    await page.locator('html[data-ready=true]').waitFor();
    return page;
}

// The native core's answers, one per request.
export function oracle(requests) {
    const input = requests.map((r) => JSON.stringify(r)).join('\n') + '\n';
    const run = spawnSync(oraclePath, { input, encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    return run.stdout.trim().split('\n').map((line) => JSON.parse(line));
}
