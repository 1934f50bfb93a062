// The web edition in daily use: on a phone (360×740, touch) and a desktop (1366×768) every page
// and window fits; a file whose rows fail is summed up; a result lives in the address, prints
// and takes the dark scheme; a new version replaces every file, whatever the server's headers.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { serve } from '../../web/serve.mjs';
import { cli, fixtures, launch, openPage, oracle, site } from './browser.mjs';

const Phone = { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true };
const Desktop = { viewport: { width: 1366, height: 768 } };

let server;
let url;
before(async () => {
    ({ server, url } = await serve(site));
});
after(() => server.close());

// What does not fit, in the open dialog or, with none open, the page: an element reaching past
// the viewport, a text wider than its box (outside the scrolling tables), and on a phone a text
// under 16 px or a target under 44 px (a radio or check box counts with its label).
function layoutFaults(phone) {
    const width = document.documentElement.clientWidth;
    const faults = [];
    const open = document.querySelector('dialog[open]');
    const scope = open ?? document.body;
    const name = (e) => `${e.id ? `#${e.id}` : `${e.localName}.${e.className}`} "${e.textContent.trim().slice(0, 16)}"`;
    if (document.documentElement.scrollWidth > width) {
        faults.push(`the page scrolls sideways: ${document.documentElement.scrollWidth} > ${width}`);
    }
    const targets = 'button, select, input:not([type=file]), summary, [role=tab], [role=menuitem], a[href]:not(li a), .drop label';
    for (const element of scope.querySelectorAll('*')) {
        const box = element.getBoundingClientRect();
        const style = getComputedStyle(element);
        if (box.width === 0 || box.height === 0 || style.visibility === 'hidden') {
            continue;
        }
        const inTable = element.closest('.grid-scroll') !== null && !element.matches('.grid-scroll');
        if (inTable) {
            continue;
        }
        if (box.left < -0.5 || box.right > width + 0.5) {
            faults.push(`past the viewport: ${name(element)} ${box.left}..${box.right}`);
        }
        const text = [...element.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.nodeValue.trim() !== '');
        if (text && style.display !== 'inline' && !element.matches('input, select, option')
            && element.scrollWidth > element.clientWidth + 1) {
            faults.push(`clipped: ${name(element)} ${element.scrollWidth} > ${element.clientWidth}`);
        }
        if (!phone) {
            continue;
        }
        if (text && parseFloat(style.fontSize) < 16 && element.closest('sub, sup') === null) {
            faults.push(`small text: ${name(element)} ${style.fontSize}`);
        }
        if (element.matches(targets)) {
            const target = element.matches('input[type=radio], input[type=checkbox]') ? element.closest('label') : element;
            const { width: w, height: h } = target.getBoundingClientRect();
            if (w < 43.5 || h < 43.5) {
                faults.push(`small target: ${name(element)} ${w}×${h}`);
            }
        }
    }
    return faults;
}

async function checkLayout(page, phone, what) {
    assert.deepEqual(await page.evaluate(layoutFaults, phone), [], what);
}

// Whether `word` in an element's text is laid out on one line.
async function onOneLine(page, selector, word) {
    return page.locator(selector).evaluate((element, w) => {
        const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
            const at = node.nodeValue.indexOf(w);
            if (at >= 0) {
                const range = document.createRange();
                range.setStart(node, at);
                range.setEnd(node, at + w.length);
                return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size === 1;
            }
        }
        throw new Error(`${w} is not in ${element.id}`);
    }, word);
}

const AqiDay = { 'PM2.5 24小时平均浓度': '135.3', 'PM10 24小时平均浓度': '160' };

async function fillBoxes(page, boxes) {
    for (const [name, text] of Object.entries(boxes)) {
        await page.getByRole('textbox', { name, exact: true }).fill(text);
    }
}

async function closeDialog(page) {
    const dialog = page.locator('dialog[open]');
    await dialog.getByRole('button', { name: '确定' }).click();
    await dialog.waitFor({ state: 'hidden' });
}

// Each page, each result, each help window and the error box, as a person opens them.
async function checkEveryWindow(page, phone, size) {
    const menu = async (item) => {
        await page.getByRole('button', { name: '帮助' }).click();
        await page.getByRole('menuitem', { name: item }).click();
    };
    const pages = [
        ['浓度->污染指数', { 'SO2 浓度': '0.15', 'NO2 浓度': '0.12', 'TSP 浓度': '0.3' }],
        ['污染指数->浓度', { 'SO2 污染指数': '150', 'NO2 污染指数': '120', 'TSP 污染指数': '300' }],
        ['空气质量指数', AqiDay],
    ];
    for (const [tab, boxes] of pages) {
        await page.getByRole('tab', { name: tab }).click();
        await checkLayout(page, phone, `${size} ${tab}`);
        await fillBoxes(page, boxes);
        await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
        await page.locator('dialog[open]').waitFor();
        await checkLayout(page, phone, `${size} ${tab} result`);
        await closeDialog(page);
    }
    await page.getByRole('button', { name: '帮助' }).click();
    await checkLayout(page, phone, `${size} help menu`);
    await page.keyboard.press('Escape');
    for (const item of ['名词解释', '指数/浓度表', '空气质量分指数表', '关于']) {
        await menu(item);
        await page.locator('dialog[open]').waitFor();
        if (item === '关于') {
            await page.locator('dialog[open]').getByText('许可', { exact: true }).click();
        }
        await checkLayout(page, phone, `${size} ${item}`);
        await closeDialog(page);
    }
    // A long message in the error box.
    await page.getByRole('tab', { name: '浓度->污染指数' }).click();
    await fillBoxes(page, { 'SO2 浓度': `${'1'.repeat(300)}x` });
    await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
    await page.getByRole('alertdialog').waitFor();
    await checkLayout(page, phone, `${size} error box`);
    await closeDialog(page);
    await fillBoxes(page, { 'SO2 浓度': '0.15' });
    // The file panel with failed rows listed.
    await page.locator('#FileInput').setInputFiles(path.join(fixtures, 'daily.csv'));
    await page.getByRole('button', { name: '转换' }).click();
    await page.locator('#Errors').waitFor();
    await checkLayout(page, phone, `${size} file panel`);
}

describe('on a phone', () => {
    let browser;
    let page;
    before(async () => {
        browser = await launch('zh-CN', Phone);
        page = await openPage(browser.context, url);
    });
    after(() => browser.close());

    test('touch is emulated as a coarse pointer', async () => {
        assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true);
    });

    test('every page and window fits: nothing wider, nothing clipped, 16 px text, 44 px targets', async () => {
        await checkEveryWindow(page, true, '360×740');
    });

    test('a result is a sheet of the full width, its words whole', async () => {
        await page.getByRole('tab', { name: '空气质量指数' }).click();
        await fillBoxes(page, AqiDay);
        await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
        const dialog = page.getByRole('dialog', { name: '计算结果 空气质量指数', exact: true });
        const box = await dialog.boundingBox();
        assert.equal(box.width, 360);
        assert.equal(Math.round(box.y + box.height), 740);
        assert.equal(await page.locator('[id="Form7.Label2"]').textContent(), '空气质量指数级别为四级');
        assert.ok(await onOneLine(page, '[id="Form7.Label2"]', '四级'));
        assert.ok(await onOneLine(page, '[id="Form7.Label3"]', '中度污染'));
        await closeDialog(page);
    });

    test('the glossary reflows without the desktop\'s line breaks', async () => {
        await page.getByRole('button', { name: '帮助' }).click();
        await page.getByRole('menuitem', { name: '名词解释' }).click();
        const texts = await page.locator('#Form4 dd').allInnerTexts();
        assert.equal(texts.length, 3);
        for (const text of texts) {
            assert.ok(!text.includes('\n'), text);
        }
        await closeDialog(page);
    });

    test('the wide tables scroll in their box, the first column staying, with a shadow at the edge', async () => {
        await page.getByRole('button', { name: '帮助' }).click();
        await page.getByRole('menuitem', { name: '指数/浓度表' }).click();
        const region = page.locator('#Form6 .grid-scroll');
        assert.ok(await region.evaluate((e) => e.scrollWidth > e.clientWidth));
        const column = page.locator('#Form6 tbody th').first();
        const before = await column.boundingBox();
        // The empty strip under the rows, at the box's right edge: shaded while columns lie
        // beyond it, plain once the last one is in view.
        const strip = async () => {
            const b = await region.boundingBox();
            const shot = await page.screenshot({ clip: { x: b.x + b.width - 10, y: b.y + b.height - 14, width: 6, height: 8 } });
            return page.evaluate(async (png) => {
                const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
                const canvas = new OffscreenCanvas(image.width, image.height);
                const context = canvas.getContext('2d');
                context.drawImage(image, 0, 0);
                const data = context.getImageData(0, 0, image.width, image.height).data;
                let sum = 0;
                for (let i = 0; i < data.length; i += 4) {
                    sum += data[i] + data[i + 1] + data[i + 2];
                }
                return sum / (data.length / 4) / 3;
            }, shot.toString('base64'));
        };
        const shaded = await strip();
        await region.evaluate((e) => e.scrollTo(e.scrollWidth, 0));
        const plain = await strip();
        assert.ok(shaded < plain - 10, `${shaded} against ${plain}`);
        assert.equal((await column.boundingBox()).x, before.x);
        await closeDialog(page);
    });
});

describe('on a desktop', () => {
    let browser;
    let page;
    before(async () => {
        browser = await launch('zh-CN', Desktop);
        page = await openPage(browser.context, url);
    });
    after(() => browser.close());

    test('every page and window fits, with the desktop\'s sizes', async () => {
        assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), false);
        await checkEveryWindow(page, false, '1366×768');
        assert.equal(await page.locator('#Edit1').evaluate((e) => getComputedStyle(e).fontSize), '13px');
    });

    test('the table dialog shows the whole table', async () => {
        await page.getByRole('button', { name: '帮助' }).click();
        await page.getByRole('menuitem', { name: '指数/浓度表' }).click();
        const region = page.locator('#Form6 .grid-scroll');
        assert.ok(await region.evaluate((e) => e.scrollWidth <= e.clientWidth));
        assert.ok((await page.locator('#Form6').boundingBox()).width > 1200);
        await closeDialog(page);
    });

    test('each result dialog has a name of its own', async () => {
        const cases = [['浓度->污染指数', '计算结果 空气污染指数', { 'SO2 浓度': '0.1' }],
            ['污染指数->浓度', '计算结果 气体浓度', { 'SO2 污染指数': '50' }], ['空气质量指数', '计算结果 空气质量指数', AqiDay]];
        for (const [tab, name, boxes] of cases) {
            await page.getByRole('tab', { name: tab }).click();
            await fillBoxes(page, boxes);
            await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
            await page.getByRole('dialog', { name, exact: true }).waitFor();
            await closeDialog(page);
        }
    });

    test('Enter in a box computes', async () => {
        await page.getByRole('tab', { name: '空气质量指数' }).click();
        await fillBoxes(page, AqiDay);
        await page.getByRole('textbox', { name: 'PM10 24小时平均浓度', exact: true }).press('Enter');
        await page.getByRole('dialog', { name: '计算结果 空气质量指数' }).waitFor();
        await closeDialog(page);
        await page.getByRole('tab', { name: '污染指数->浓度' }).click();
        await page.getByRole('textbox', { name: 'NO2 污染指数', exact: true }).press('Enter');
        await page.getByRole('dialog', { name: '计算结果 气体浓度' }).waitFor();
        await closeDialog(page);
    });

    test('an error marks its box and gives it the focus, on every page', async () => {
        const cases = [
            ['浓度->污染指数', { 'SO2 浓度': '0.1', 'NO2 浓度': 'abc', 'TSP 浓度': '0.1' }, 'NO2 浓度'],
            ['浓度->污染指数', { 'SO2 浓度': '0.1', 'NO2 浓度': '0.1', 'TSP 浓度': '' }, 'TSP 浓度'],
            ['污染指数->浓度', { 'SO2 污染指数': '50', 'NO2 污染指数': '50', 'TSP 污染指数': '$x' }, 'TSP 污染指数'],
            ['污染指数->浓度', { 'SO2 污染指数': '1.5', 'NO2 污染指数': '50', 'TSP 污染指数': '50' }, 'SO2 污染指数'],
            ['空气质量指数', { 'SO2 24小时平均浓度': '-1' }, 'SO2 24小时平均浓度'],
        ];
        for (const [tab, boxes, faulty] of cases) {
            await page.getByRole('tab', { name: tab }).click();
            await fillBoxes(page, boxes);
            await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
            await closeDialog(page);
            // The page moves the focus on the box's close event, which may come after it is hidden.
            await page.waitForFunction((name) => document.activeElement.getAttribute('aria-label') === name, faulty,
                { timeout: 5000 }).catch(() => {});
            assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), faulty);
            const invalid = await page.locator('[role=tabpanel]:not([hidden]) [aria-invalid=true]').evaluateAll(
                (boxes) => boxes.map((b) => b.getAttribute('aria-label')));
            assert.deepEqual(invalid, [faulty], tab);
            // Typed again, the box is no longer marked.
            await page.getByRole('textbox', { name: faulty, exact: true }).fill('1');
            assert.equal(await page.getByRole('textbox', { name: faulty, exact: true }).getAttribute('aria-invalid'), null);
        }
        await page.getByRole('textbox', { name: 'SO2 24小时平均浓度', exact: true }).fill('');
    });

    test('the boxes of each page line up, and a typed number moves its slider', async () => {
        for (const first of [1, 4]) {
            const lefts = [];
            for (const n of [first, first + 1, first + 2]) {
                await page.getByRole('tab', { name: first === 1 ? '浓度->污染指数' : '污染指数->浓度' }).click();
                lefts.push((await page.locator(`#Edit${n}`).boundingBox()).x);
            }
            assert.equal(new Set(lefts).size, 1, lefts.join());
        }
        const cases = [['浓度->污染指数', 'SO2 浓度', '0.5', '500'], ['浓度->污染指数', 'TSP 浓度', '9', '1000'],
            ['污染指数->浓度', 'NO2 污染指数', '321', '321'], ['污染指数->浓度', 'NO2 污染指数', 'abc', '321']];
        for (const [tab, name, text, position] of cases) {
            await page.getByRole('tab', { name: tab }).click();
            await page.getByRole('textbox', { name, exact: true }).fill(text);
            assert.equal(await page.getByRole('slider', { name: `${name}调节` }).inputValue(), position, text);
            assert.equal(await page.getByRole('textbox', { name, exact: true }).inputValue(), text);
        }
    });

    test('the AQI result\'s groups keep even margins', async () => {
        await page.getByRole('tab', { name: '空气质量指数' }).click();
        await fillBoxes(page, AqiDay);
        await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
        const margins = await page.locator('#Form7 > fieldset.group').evaluate((outer) => {
            const o = outer.getBoundingClientRect();
            return [...outer.querySelectorAll(':scope > fieldset.group')].map((g) => {
                const b = g.getBoundingClientRect();
                return [Math.round(b.left - o.left), Math.round(o.right - b.right)];
            });
        });
        // The rating, health effects, measures and, in 2026, the sensitive groups.
        assert.ok(margins.length >= 3, JSON.stringify(margins));
        assert.equal(new Set(margins.map((m) => m.join())).size, 1, JSON.stringify(margins));
        assert.equal(margins[0][0], margins[0][1]);
        await closeDialog(page);
    });
});

// Colour channels and contrast as WCAG counts them.
function luminance([r, g, b]) {
    const channel = (c) => {
        const v = c / 255;
        return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}
const contrast = (a, b) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
};
const rgb = (text) => text.match(/\d+/g).slice(0, 3).map(Number);

describe('a result in the address, in print and in the dark', () => {
    let browser;
    let page;
    before(async () => {
        browser = await launch('zh-CN', Desktop);
        page = await openPage(browser.context, url);
    });
    after(() => browser.close());

    test('a link opened in a fresh browser shows the same result', async () => {
        const cases = [
            ['空气质量指数', AqiDay, '计算结果 空气质量指数', /^#aqi\?.*pm10=160.*pm2\.5=135\.3.*&edition=hj633-2026$/],
            ['浓度->污染指数', { 'SO2 浓度': '0.15', 'NO2 浓度': '0.12', 'TSP 浓度': '0.3' }, '计算结果 空气污染指数',
                /^#assess\?so2=0\.15&no2=0\.12&tsp=0\.3$/],
            ['污染指数->浓度', { 'SO2 污染指数': '150', 'NO2 污染指数': '120', 'TSP 污染指数': '300' }, '计算结果 气体浓度',
                /^#concentrations\?so2=150&no2=120&tsp=300$/],
        ];
        for (const [tab, boxes, name, address] of cases) {
            await page.getByRole('tab', { name: tab }).click();
            await fillBoxes(page, boxes);
            await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
            const dialog = page.getByRole('dialog', { name, exact: true });
            const shown = await dialog.locator('td, p, .swatch').evaluateAll((es) => es.map(
                (e) => e.textContent + getComputedStyle(e).backgroundColor));
            assert.match(await page.evaluate(() => location.hash), address);
            await dialog.getByRole('button', { name: '复制链接' }).click();
            const link = await page.evaluate(() => navigator.clipboard.readText());
            assert.equal(link, page.url());
            await closeDialog(page);

            const fresh = await launch('zh-CN', Desktop);
            try {
                const other = await openPage(fresh.context, link);
                const again = other.getByRole('dialog', { name, exact: true });
                await again.waitFor();
                assert.deepEqual(await again.locator('td, p, .swatch').evaluateAll((es) => es.map(
                    (e) => e.textContent + getComputedStyle(e).backgroundColor)), shown, tab);
            } finally {
                await fresh.close();
            }
        }
    });

    test('an address in a comma language gives the same values', async () => {
        const [answer] = oracle([['aqi', ',', 'hj633-2012', '', '', '160', '', '', '', '135,3']]);
        const german = await launch('de-DE', Desktop);
        try {
            const other = await openPage(german.context, `${url}#aqi?pm10=160&pm2.5=135.3`);
            await other.getByRole('dialog', { name: '计算结果 空气质量指数' }).waitFor();
            assert.equal(await other.locator('[id="Form7.Label1"]').textContent(), answer.aqi);
            assert.equal(await other.getByRole('textbox', { name: 'PM2.5 24小时平均浓度', exact: true }).inputValue(), '135,3');
        } finally {
            await german.close();
        }
    });

    test('printing a result prints it alone, with its swatch in colour', async () => {
        await page.getByRole('tab', { name: '空气质量指数' }).click();
        await fillBoxes(page, AqiDay);
        await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
        const swatch = page.locator('[id="Form7.Label7"]');
        const colour = await swatch.evaluate((e) => getComputedStyle(e).backgroundColor);
        await page.emulateMedia({ media: 'print' });
        try {
            assert.equal(await page.locator('#Form1').isVisible(), false);
            assert.equal(await page.locator('#Files').isVisible(), false);
            assert.equal(await page.locator('#Form7 .buttons').isVisible(), false);
            assert.equal(await swatch.evaluate((e) => getComputedStyle(e).printColorAdjust), 'exact');
            const caption = await page.locator('#Form7Caption').evaluate((e) => getComputedStyle(e).color);
            assert.ok(contrast(rgb(caption), [255, 255, 255]) > 7, caption);
            const box = await swatch.boundingBox();
            const shot = await page.screenshot({ clip: { x: box.x + 4, y: box.y + 4, width: 4, height: 4 } });
            const pixel = await page.evaluate(async (png) => {
                const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
                const canvas = new OffscreenCanvas(image.width, image.height);
                const context = canvas.getContext('2d');
                context.drawImage(image, 0, 0);
                return [...context.getImageData(1, 1, 1, 1).data.slice(0, 3)];
            }, shot.toString('base64'));
            assert.deepEqual(pixel, rgb(colour));
        } finally {
            await page.emulateMedia({ media: 'screen' });
        }
        await closeDialog(page);
    });

    test('the dark scheme darkens the page and keeps every level\'s swatch apart from it', async () => {
        const light = await page.evaluate(() => [getComputedStyle(document.documentElement).backgroundColor,
            getComputedStyle(document.getElementById('Form1')).backgroundColor]);
        await page.emulateMedia({ colorScheme: 'dark' });
        try {
            const [pageColour, window, text] = await page.evaluate(() => [
                getComputedStyle(document.documentElement).backgroundColor,
                getComputedStyle(document.getElementById('Form1')).backgroundColor,
                getComputedStyle(document.getElementById('Form1')).color]);
            assert.notEqual(pageColour, light[0]);
            assert.notEqual(window, light[1]);
            assert.ok(luminance(rgb(window)) < 0.05, window);
            assert.ok(contrast(rgb(text), rgb(window)) >= 7, `${text} on ${window}`);
            // One day per level, from good to severe.
            // The 2012 edition: under 2026 a PM2.5 alone at 100 or less is withheld, without a swatch.
            await page.getByRole('tab', { name: '空气质量指数' }).click();
            await page.getByRole('combobox', { name: '标准', exact: true }).selectOption({ label: 'HJ 633-2012' });
            for (const pm25 of ['20', '60', '100', '135.3', '200', '300']) {
                await fillBoxes(page, { 'PM10 24小时平均浓度': '', 'PM2.5 24小时平均浓度': pm25 });
                await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
                const [answer] = oracle([['aqi', '.', 'hj633-2012', '', '', '', '', '', '', pm25]]);
                const swatch = page.locator('[id="Form7.Label7"]');
                const [fill, ring, behind] = await swatch.evaluate((e) => [getComputedStyle(e).backgroundColor,
                    getComputedStyle(e).outlineColor, getComputedStyle(e.closest('dialog')).backgroundColor]);
                assert.deepEqual(rgb(fill), answer.colour, pm25);
                assert.ok(contrast(rgb(ring), rgb(behind)) >= 3, `${ring} on ${behind}`);
                await closeDialog(page);
            }
        } finally {
            await page.emulateMedia({ colorScheme: 'light' });
        }
    });
});

// A small CSV line's cells (quotes without line breaks, as the fixtures and the outputs have).
function cells(line) {
    const out = [];
    let cell = '';
    let quoted = false;
    for (let i = 0; i < line.length; ++i) {
        const c = line[i];
        if (quoted && c === '"' && line[i + 1] === '"') {
            cell += '"';
            ++i;
        } else if (c === '"') {
            quoted = !quoted;
        } else if (c === ',' && !quoted) {
            out.push(cell);
            cell = '';
        } else {
            cell += c;
        }
    }
    return [...out, cell];
}

describe('the file panel in words', () => {
    let browser;
    let page;
    before(async () => {
        browser = await launch('zh-CN', Desktop);
        page = await openPage(browser.context, url);
    });
    after(() => browser.close());

    async function convert(name, buffer, allowMissing) {
        await page.locator('#FileInput').setInputFiles({ name, mimeType: 'text/csv', buffer });
        const box = page.getByRole('checkbox', { name: /--allow-missing/ });
        await (allowMissing ? box.check() : box.uncheck());
        await page.getByRole('button', { name: '转换' }).click();
        await page.getByRole('button', { name: '转换' }).and(page.locator(':enabled')).waitFor();
    }

    test('the outcome counts the rows as halvent-cli converts them', async () => {
        const failing = ['date,so2,no2,tsp', '1,0.1,0.1,0.1', '2,abc,0.1,0.1', '3,0.1,,0.1', '4,0.1,0.1,0.1,9', '5,0.2,0.1,0.1'];
        const cases = [
            ['daily.csv', readFileSync(path.join(fixtures, 'daily.csv')), true],
            ['daily.csv', readFileSync(path.join(fixtures, 'daily.csv')), false],
            ['mixed.csv', Buffer.from(failing.join('\n')), false],
            ['mixed.csv', Buffer.from(failing.join('\n')), true],
        ];
        const work = mkdtempSync(path.join(tmpdir(), 'halvent-web-outcome-'));
        try {
            for (const [name, buffer, allowMissing] of cases) {
                writeFileSync(path.join(work, name), buffer);
                const run = spawnSync(cli, ['assess', ...(allowMissing ? ['--allow-missing'] : []), '--input', name],
                    { cwd: work, encoding: 'utf8' });
                const [header, ...rows] = run.stdout.trimEnd().split('\n').map(cells);
                const missingAt = header.indexOf('missing');
                const errorAt = header.indexOf('error');
                const failed = rows.filter((r) => r[errorAt] !== '').length;
                const missing = missingAt < 0 ? 0 : rows.filter((r) => r[errorAt] === '' && r[missingAt] !== '').length;
                await convert(name, buffer, allowMissing);
                const status = await page.locator('#Status').textContent();
                let words = `共 ${rows.length} 行：${rows.length - failed} 行已转换`;
                words += missing > 0 ? `（其中 ${missing} 行有缺测值）` : '';
                words += failed > 0 ? `，${failed} 行失败` : '';
                assert.equal(status, `${words}（halvent-cli 退出状态 ${run.status}）。`, `${name} ${allowMissing}`);
            }
        } finally {
            rmSync(work, { recursive: true, force: true });
        }
    });

    test('many failed rows: the first 200 listed, the rest counted, the whole log a download', async () => {
        const rows = ['date,so2,no2,tsp'];
        for (let i = 0; i < 1250; ++i) {
            rows.push(i % 5 === 4 ? `${i},0.1,0.1,0.1` : `${i},bad${i},0.1,0.1`);
        }
        const buffer = Buffer.from(rows.join('\n'));
        const work = mkdtempSync(path.join(tmpdir(), 'halvent-web-failing-'));
        try {
            writeFileSync(path.join(work, 'failing.csv'), buffer);
            const run = spawnSync(cli, ['assess', '--input', 'failing.csv'], { cwd: work, encoding: 'utf8' });
            await convert('failing.csv', buffer, false);
            const log = run.stderr.trimEnd().split('\n');
            const failedLines = log.filter((l) => l.startsWith('failing.csv:'));
            assert.equal(failedLines.length, 1000);
            const shown = (await page.locator('#Errors').textContent()).trimEnd().split('\n');
            assert.deepEqual(shown, [...failedLines.slice(0, 200), '……还有 800 行失败，完整记录可下载',
                ...log.slice(1000)]);
            assert.match(await page.locator('#Status').textContent(), /^共 1250 行：250 行已转换，1000 行失败/);
            const [download] = await Promise.all([page.waitForEvent('download'),
                page.getByRole('link', { name: /下载完整记录/ }).click()]);
            assert.equal(download.suggestedFilename(), 'failing-halvent.log');
            assert.equal(readFileSync(await download.path(), 'utf8'), run.stderr);
        } finally {
            rmSync(work, { recursive: true, force: true });
        }
    });

    test('the chosen file\'s name is written once', async () => {
        await page.locator('#FileInput').setInputFiles(path.join(fixtures, 'reports.csv'));
        const text = await page.locator('#Drop').innerText();
        assert.equal(text.split('reports.csv').length - 1, 1, text);
        const input = await page.locator('#FileInput').boundingBox();
        assert.ok(input.width <= 1 && input.height <= 1);
    });
});

// Every file of a site, by its address in the site.
function siteFiles(folder, base = folder) {
    return readdirSync(folder).flatMap((name) => {
        const file = path.join(folder, name);
        return statSync(file).isDirectory() ? siteFiles(file, base) : [path.relative(base, file).replaceAll(path.sep, '/')];
    });
}

// A changed copy of each file: text gets a comment, the wasm a custom section, an image trailing
// bytes; each stays valid.
function changeFile(file) {
    const bytes = readFileSync(file);
    if (file.endsWith('.wasm')) {
        writeFileSync(file, Buffer.concat([bytes, Buffer.from([0, 3, 2, 0x76, 0x32])]));
    } else if (file.endsWith('.png')) {
        writeFileSync(file, Buffer.concat([bytes, Buffer.from('v2')]));
    } else if (file.endsWith('.js')) {
        writeFileSync(file, `${bytes}\n// v2\n`);
    } else if (file.endsWith('.html') || file.endsWith('.svg')) {
        writeFileSync(file, `${bytes}<!-- v2 -->\n`);
    } else if (file.endsWith('.webmanifest')) {
        writeFileSync(file, `${bytes} `);
    } else {
        writeFileSync(file, `${bytes}\nv2\n`);
    }
}

describe('updates', () => {
    test('behind a server without cache headers, a new version replaces every file, after 重新载入', async () => {
        const copy = mkdtempSync(path.join(tmpdir(), 'halvent-web-plain-'));
        cpSync(site, copy, { recursive: true });
        // Files two days old: a browser keeps such a file for hours without asking again.
        const old = new Date(Date.now() - 2 * 24 * 3600 * 1000);
        for (const file of siteFiles(copy)) {
            utimesSync(path.join(copy, file), old, old);
        }
        const own = await serve(copy, 0, { plain: true });
        const browser = await launch('zh-CN', Desktop);
        try {
            const page = await openPage(browser.context, own.url);
            await page.waitForFunction(() => navigator.serviceWorker.controller !== null);

            const files = siteFiles(copy).filter((f) => f !== 'sw.js');
            for (const file of files) {
                changeFile(path.join(copy, file));
            }
            const worker = path.join(copy, 'sw.js');
            writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const Version = '[^']*'/, "const Version = 'halvent-v2'"));
            const hashes = Object.fromEntries(files.map((f) => [f, createHash('sha256').update(readFileSync(path.join(copy, f))).digest('hex')]));
            hashes['./'] = hashes['index.html'];

            await page.reload();
            await page.locator('#Notice', { hasText: '新版本' }).waitFor();
            const cached = await page.evaluate(async (names) => {
                const cache = await caches.open('halvent-v2');
                const out = {};
                for (const name of names) {
                    const response = await cache.match(name);
                    const digest = await crypto.subtle.digest('SHA-256', await response.arrayBuffer());
                    out[name] = [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
                }
                return out;
            }, Object.keys(hashes));
            assert.deepEqual(cached, hashes);
            // Until asked, the page keeps the version it came with.
            assert.deepEqual((await page.evaluate(() => caches.keys())).length, 2);
            await Promise.all([page.waitForEvent('load'), page.getByRole('button', { name: '重新载入' }).click()]);
            await page.locator('html[data-ready=true]').waitFor();
            assert.deepEqual(await page.evaluate(() => caches.keys()), ['halvent-v2']);
            const served = await page.evaluate(async () => (await (await fetch('app.js')).text()).endsWith('// v2\n'));
            assert.ok(served);

            // Offline, an address the site does not have opens the page.
            await new Promise((resolve) => own.server.close(resolve));
            own.server.closeAllConnections();
            await browser.context.setOffline(true);
            await page.goto(`${own.url}no/such/page`);
            await page.locator('html[data-ready=true]').waitFor();
            assert.equal(page.url(), own.url);
        } finally {
            await browser.close();
            own.server.closeAllConnections();
            own.server.close();
            rmSync(copy, { recursive: true, force: true });
        }
    });

    test('an open page looks for a new version when it gets the focus, at most once an hour', async () => {
        const copy = mkdtempSync(path.join(tmpdir(), 'halvent-web-hourly-'));
        cpSync(site, copy, { recursive: true });
        const own = await serve(copy);
        const browser = await launch('zh-CN', Desktop);
        try {
            const page = browser.context.pages()[0];
            await page.clock.install();
            await page.addInitScript(() => {
                const update = ServiceWorkerRegistration.prototype.update;
                window.updateChecks = 0;
                ServiceWorkerRegistration.prototype.update = function checked() {
                    window.updateChecks += 1;
                    return update.call(this);
                };
            });
            await openPage(browser.context, own.url);
            await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
            const worker = path.join(copy, 'sw.js');
            writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const Version = '[^']*'/, "const Version = 'halvent-later'"));
            const focus = () => page.evaluate(() => {
                window.dispatchEvent(new Event('focus'));
                return window.updateChecks;
            });
            assert.equal(await focus(), 0);
            await page.clock.fastForward('59:00');
            assert.equal(await focus(), 0);
            await page.clock.fastForward('02:00');
            assert.equal(await focus(), 1);
            assert.equal(await focus(), 1);
            await page.locator('#Notice', { hasText: '新版本' }).waitFor();
        } finally {
            await browser.close();
            own.server.closeAllConnections();
            own.server.close();
            rmSync(copy, { recursive: true, force: true });
        }
    });
});
