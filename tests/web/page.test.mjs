// The web edition in Debian's headless Chromium, driven through the accessible names the desktop
// gives its controls. Its results are held against the native core (web_core_oracle) and its
// file conversions against the built halvent-cli, byte for byte.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { serve } from '../../web/serve.mjs';
import { cli, fixtures, launch, openPage, oracle, site } from './browser.mjs';

// Cases from the core's and the command line's tests: rounding traps, breakpoints, ties, the
// 999 marker and the number grammar's edges and errors.
const ConcentrationCases = [
    ['0.0100005', '0.001', '0.001'], ['0.001', '0.081', '0.001'], ['0.05', '0.08', '0.12'],
    ['0.051', '0.081', '0.121'], ['0.12', '0.12', '0.3'], ['0.15', '0.12', '0.3'],
    ['2.62', '0.94', '1'], ['2.621', '0.941', '1.001'], ['3', '1', '0.001'], ['-1', '0', '0.001'],
    ['-.5', '0.2', '0.001'], [' 0.5 ', '0.001', '0.001'], ['1.5e-1', '+.12', '0.3E0'],
    ['0.1', 'abc', '0.1'], ['1e400', '0.1', '0.1'], ['', '0.1', '0.1'], ['0.1', '0.1', '$10'],
    ['0.1', '0.1', '0,1'], ['1e5000', '0.1', '0.1'],
    // A pasted page of text is quoted whole, a NUL and markup included.
    [`${'1'.repeat(3000)}x`, '0.1', '0.1'], ['0.1', 'a\u0000b', '<b>0.1</b>'],
    // 51 with SO2 primary, then 30 with none: every band field is written again.
    ['0.051', '0.001', '0.001'], ['0.03', '0.001', '0.001'],
];
const IndexCases = [
    ['-5', '0', '1'], ['50', '51', '75'], ['101', '150', '301'], ['499', '500', '501'],
    ['$64', ' 7', '0x1F4'], ['2147483647', '-2147483648', '999'], ['100', '1.5', '100'],
    ['100', '100', '7 '], ['2147483648', '100', '100'],
];

// A concentration text as typed under a comma locale: its point becomes the comma (and a typed
// comma, an error under ".", becomes a point, an error under ",").
const withComma = (text) => text.replace(/[.,]/g, (c) => (c === '.' ? ',' : '.'));

async function fillEdits(page, names, texts) {
    for (let i = 0; i < 3; ++i) {
        await page.getByRole('textbox', { name: names[i], exact: true }).fill(texts[i]);
    }
}

async function cellTexts(dialog) {
    return dialog.locator('td').allTextContents();
}

// The error box holds the core's message; 确定 closes it.
async function dismissError(page, message, what) {
    const box = page.getByRole('alertdialog', { name: 'Halvent' });
    await box.waitFor();
    assert.equal(await box.locator('#ErrorText').textContent(), message, what);
    await box.getByRole('button', { name: '确定' }).click();
    await box.waitFor({ state: 'hidden' });
}

// Runs every case through the page and checks what it shows against the native core.
async function checkCases(page, kind, cases, separator) {
    const concentration = kind === 'assess';
    await page.getByRole('tab', { name: concentration ? '浓度->污染指数' : '污染指数->浓度' }).click();
    const names = ['SO2', 'NO2', 'TSP'].map((p) => `${p} ${concentration ? '浓度' : '污染指数'}`);
    const typed = cases.map((texts) => (separator === ',' ? texts.map(withComma) : texts));
    const answers = oracle(typed.map((texts) => [kind, separator, ...texts]));
    for (let i = 0; i < typed.length; ++i) {
        const texts = typed[i];
        const answer = answers[i];
        await fillEdits(page, names, texts);
        await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
        if (answer.error !== undefined) {
            await dismissError(page, answer.error, texts.join('|'));
            continue;
        }
        const dialog = page.getByRole('dialog', { name: '计算结果' });
        await dialog.waitFor();
        const cells = await cellTexts(dialog);
        // Rows of [text, result]: the page lays the six fields out row by row.
        const shown = [0, 1, 2].flatMap((row) => [cells[2 * row], cells[2 * row + 1]]);
        const expected = [0, 1, 2].flatMap((row) => [answer.fields[row], answer.fields[row + 3]]);
        assert.deepEqual(shown, expected, texts.join('|'));
        if (concentration) {
            for (const label of ['Label12', 'Label13', 'Label14', 'Label16', 'Label17']) {
                assert.equal(await page.locator(`[id="Form2.${label}"]`).textContent(), answer[label], label);
            }
            const [r, g, b] = answer.Label15;
            const swatch = dialog.getByRole('img', { name: `空气质量颜色：${answer.Label13}` });
            assert.equal(await swatch.evaluate((e) => getComputedStyle(e).backgroundColor), `rgb(${r}, ${g}, ${b})`);
        }
        await dialog.getByRole('button', { name: '确定' }).click();
        await dialog.waitFor({ state: 'hidden' });
    }
}

// The AQI page's boxes by their accessible names, in the daily report's order.
const AqiBoxes = ['SO2 24小时平均浓度', 'NO2 24小时平均浓度', 'PM10 24小时平均浓度', 'CO 24小时平均浓度',
    'O3 日最大1小时平均浓度', 'O3 日最大8小时滑动平均浓度', 'PM2.5 24小时平均浓度'];
const aqiTexts = (at) => AqiBoxes.map((_, i) => at[i] ?? '');

// A full day, the traps of exact decimals rounded up, values beyond the table, O3 8-hour above
// 800 taken by its 1-hour value, and the core's errors.
const AqiCases = [
    ['10', '40', '150', '2.2', '100', '80', '135.3'], ['5', '20', '40', '0.5', '50', '30', '60'],
    aqiTexts({ 6: '35' }), aqiTexts({ 3: '2.2' }), aqiTexts({ 6: '75.1' }), aqiTexts({ 2: '0.0000001' }),
    aqiTexts({ 0: '2621' }), aqiTexts({ 4: '1201' }), aqiTexts({ 4: '300', 5: '900' }),
    aqiTexts({ 0: ' 1.5e2 ', 6: '+115' }),
    aqiTexts({ 5: '900' }), aqiTexts({ 0: '-1' }), aqiTexts({ 1: 'abc' }), aqiTexts({ 6: '1,5' }),
    aqiTexts({}),
];

// HJ 633-2026's daily report without its O3 1-hour box: rounding half to even (µg/m³ to
// integers, CO to one decimal) before the sub-index, the lowered PM10 and PM2.5 breakpoints and
// a hair either side, O3 8-hour above 800 at 300, "/" for a pollutant not monitored, 5.3.1 (a
// value missing, the AQI withheld up to 100 and published above), values beyond the table and
// errors.
const Aqi2026Cases = [
    ['10', '40', '150', '2.2', '', '80', '135.3'], ['5', '20', '40', '0.5', '', '30', '60.5'],
    ['5', '20', '40', '0.5', '', '30', '61.5'], ['5', '20', '40', '0.5', '', '30', '62.5'],
    ['0.5', '1.5', '2.5', '1.25', '', '3.5', '4.5'], ['5', '20', '120.5', '1.35', '', '30', '59.5'],
    ['5', '20', '121.5', '4.05', '', '30', '20'], ['5', '20', '40', '0.5', '', '900', '20'],
    ['/', '20', '40', '0.5', '', '30', '75'], aqiTexts({ 6: '60.5' }), aqiTexts({ 6: '61.5' }),
    aqiTexts({ 2: '150' }), aqiTexts({ 0: '2621' }), aqiTexts({ 6: '500.5' }), aqiTexts({ 6: '500.6' }),
    aqiTexts({ 0: '-1' }), aqiTexts({ 1: 'abc' }), aqiTexts({ 6: '1,5' }), aqiTexts({}),
];

// The page's edition by its name, "HJ 633-2012" or "HJ 633-2026".
async function chooseEdition(page, name) {
    await page.getByRole('tab', { name: '空气质量指数' }).click();
    await page.getByRole('combobox', { name: '标准', exact: true }).selectOption({ label: name });
}

// Fills the boxes the chosen edition uses; a box it does not use is disabled and left as it is.
async function fillAqi(page, texts) {
    for (let i = 0; i < AqiBoxes.length; ++i) {
        const box = page.getByRole('textbox', { name: AqiBoxes[i], exact: true });
        if (await box.isEnabled()) {
            await box.fill(texts[i]);
        } else {
            assert.equal(texts[i], '', `${AqiBoxes[i]} is not used by the chosen edition`);
        }
    }
}

// The lines the result dialog shows for an oracle's answer: the rounded concentration beside
// the typed one where the edition rounds.
const shownRows = (answer) => (answer.rounded.some((text) => text !== '')
    ? answer.rows.map(([name, text, iaqi], i) => [name, text, answer.rounded[i], iaqi]) : answer.rows);

// The result dialog's lines as [name, concentration, IAQI].
async function aqiRows(dialog) {
    return dialog.locator('tbody tr').evaluateAll((rows) => rows.map(
        (row) => [...row.cells].map((cell) => cell.textContent)));
}

const AqiLabels = { Label1: 'aqi', Label2: 'level', Label3: 'category', Label4: 'primary',
    Label5: 'exceeding', Label6: 'edition', Label8: 'health', Label9: 'measures' };

// Runs every case through the AQI page under an edition ("2012", "2026") and checks what it
// shows against the native core.
async function checkAqiCases(page, cases, separator, edition = '2012') {
    await chooseEdition(page, `HJ 633-${edition}`);
    const typed = cases.map((texts) => (separator === ',' ? texts.map(withComma) : texts));
    const answers = oracle(typed.map((texts) => ['aqi', separator, `hj633-${edition}`, ...texts]));
    for (let i = 0; i < typed.length; ++i) {
        const texts = typed[i];
        const answer = answers[i];
        await fillAqi(page, texts);
        await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
        if (answer.error !== undefined) {
            await dismissError(page, answer.error, texts.join('|'));
            continue;
        }
        const dialog = page.getByRole('dialog', { name: '计算结果' });
        await dialog.waitFor();
        assert.deepEqual(await aqiRows(dialog), shownRows(answer), texts.join('|'));
        for (const [label, key] of Object.entries(AqiLabels)) {
            assert.equal(await page.locator(`[id="Form7.${label}"]`).textContent(), answer[key], label);
        }
        if (answer.hasColour) {
            const [r, g, b] = answer.colour;
            const swatch = dialog.getByRole('img', { name: `空气质量指数类别颜色：${answer.category}` });
            assert.equal(await swatch.evaluate((e) => getComputedStyle(e).backgroundColor), `rgb(${r}, ${g}, ${b})`);
        }
        // A withheld AQI: its reason instead of the swatch, health effects and measures.
        for (const part of ['[id="Form7.Label7"]', '#AqiHealthGroup', '#AqiMeasuresGroup']) {
            assert.equal(await dialog.locator(part).isVisible(), answer.hasColour, `${part} ${texts.join('|')}`);
        }
        const reason = dialog.locator('[id="Form7.Label10"]');
        assert.equal(await reason.isVisible(), answer.withheld !== '');
        assert.equal(await reason.textContent(), answer.withheld);
        const sensitive = dialog.getByRole('group', { name: '建议采取措施的敏感人群' });
        assert.equal(await sensitive.isVisible(), answer.sensitive.length > 0);
        assert.deepEqual(await sensitive.locator('p').allTextContents(), answer.sensitive);
        await dialog.getByRole('button', { name: '确定' }).click();
        await dialog.waitFor({ state: 'hidden' });
    }
}

let server;
let url;

// A browser and its page for the tests of the current suite, opened before them, closed after.
function withPage(locale, use) {
    let browser;
    before(async () => {
        browser = await launch(locale);
        use(browser, await openPage(browser.context, url));
    });
    after(() => browser.close());
}

before(async () => {
    ({ server, url } = await serve(site));
});

after(() => server.close());

describe('in a Chinese browser', () => {
    let browser;
    let page;
    withPage('zh-CN', (b, p) => {
        [browser, page] = [b, p];
    });

    test('the boxes start as the scroll bars at their minimum write them', async () => {
        const expected = [['SO2 浓度', '0.001'], ['NO2 浓度', '0.001'], ['TSP 浓度', '0.001']];
        for (const [name, text] of expected) {
            assert.equal(await page.getByRole('textbox', { name, exact: true }).inputValue(), text);
        }
        await page.getByRole('tab', { name: '污染指数->浓度' }).click();
        for (const name of ['SO2 污染指数', 'NO2 污染指数', 'TSP 污染指数']) {
            assert.equal(await page.getByRole('textbox', { name, exact: true }).inputValue(), '1');
        }
        await page.getByRole('tab', { name: '浓度->污染指数' }).click();
    });

    test('assessments equal the native core, traps, breakpoints and errors', async () => {
        await checkCases(page, 'assess', ConcentrationCases, '.');
    });

    test('the way back equals the native core', async () => {
        await checkCases(page, 'request', IndexCases, '.');
    });

    test('known results of the core\'s tests', async () => {
        const cases = [
            [['0.0100005', '0.001', '0.001'], 0, '10'], [['0.001', '0.081', '0.001'], 1, '52'],
            [['2.62', '0.94', '1'], 2, '500'], [['2.621', '0.001', '0.001'], 0, '999'],
        ];
        await page.getByRole('tab', { name: '浓度->污染指数' }).click();
        for (const [texts, row, index] of cases) {
            await fillEdits(page, ['SO2 浓度', 'NO2 浓度', 'TSP 浓度'], texts);
            await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
            const dialog = page.getByRole('dialog', { name: '计算结果' });
            assert.equal(await dialog.locator(`[id="Form2.Label${9 + row}"]`).textContent(), index);
            await dialog.getByRole('button', { name: '确定' }).click();
        }
        await fillEdits(page, ['SO2 浓度', 'NO2 浓度', 'TSP 浓度'], ['0.1', 'abc', '0.1']);
        await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
        const box = page.getByRole('alertdialog', { name: 'Halvent' });
        assert.equal(await box.locator('#ErrorText').textContent(), "'abc' is not a valid floating point value.");
        await box.getByRole('button', { name: '确定' }).press('Enter');
        await box.waitFor({ state: 'hidden' });
    });

    test('sliders are ARIA sliders with the desktop\'s ranges, writing the core\'s texts', async () => {
        const cases = [
            ['SO2 浓度调节', 'SO2 浓度', [['End', '2.62'], ['Home', '0.001'], ['PageUp', '0.011'],
                ['ArrowRight', '0.012'], ['ArrowUp', '0.013'], ['ArrowDown', '0.012'], ['PageDown', '0.002'],
                ['PageDown', '0.001']]],
            ['NO2 浓度调节', 'NO2 浓度', [['End', '0.94'], ['ArrowLeft', '0.939']]],
            ['TSP 浓度调节', 'TSP 浓度', [['End', '1'], ['Home', '0.001']]],
        ];
        await page.getByRole('tab', { name: '浓度->污染指数' }).click();
        for (const [sliderName, editName, keys] of cases) {
            const slider = page.getByRole('slider', { name: sliderName });
            for (const [key, text] of keys) {
                await slider.press(key);
                assert.equal(await page.getByRole('textbox', { name: editName, exact: true }).inputValue(), text, key);
                assert.equal(await slider.getAttribute('aria-valuetext'), text);
            }
        }
        // Typing moves no bar, and a bar that does not move leaves the typed text alone.
        const edit = page.getByRole('textbox', { name: 'SO2 浓度', exact: true });
        await edit.fill('abc');
        await page.getByRole('slider', { name: 'SO2 浓度调节' }).press('Home');
        assert.equal(await edit.inputValue(), 'abc');
        await page.getByRole('slider', { name: 'SO2 浓度调节' }).press('ArrowRight');
        assert.equal(await edit.inputValue(), '0.002');

        await page.getByRole('tab', { name: '污染指数->浓度' }).click();
        const index = page.getByRole('slider', { name: 'TSP 污染指数调节' });
        assert.deepEqual([await index.getAttribute('min'), await index.getAttribute('max')], ['1', '500']);
        await index.press('End');
        assert.equal(await page.getByRole('textbox', { name: 'TSP 污染指数', exact: true }).inputValue(), '500');
    });

    test('the two input pages are the native core\'s: labels, ranges and their labels', async () => {
        const [{ pages }] = oracle([['help']]);
        for (const [i, expected] of pages.entries()) {
            await page.getByRole('tab', { name: expected.caption, exact: true }).click();
            const panel = page.getByRole('tabpanel');
            const shown = await panel.evaluate((sheet) => ({
                labels: [...sheet.querySelectorAll('.prompt')].map((e) => e.textContent),
                maxima: [...sheet.querySelectorAll('input[type=range]')].map((e) => Number(e.max)),
                low: [...sheet.querySelectorAll('.low')].map((e) => e.textContent),
                high: [...sheet.querySelectorAll('.high')].map((e) => e.textContent),
                purpose: sheet.querySelector('.calculate').getAttribute('aria-description'),
            }));
            assert.deepEqual(shown, {
                labels: expected.boxes.map((box) => box.label),
                maxima: expected.boxes.map((box) => box.maximum),
                low: expected.boxes.map(() => expected.minimumLabel),
                high: expected.boxes.map((box) => box.maximumLabel),
                purpose: expected.purpose,
            }, `page ${i + 1}`);
        }
    });

    test('the keyboard goes through the page in the desktop\'s order', async () => {
        await page.getByRole('tab', { name: '浓度->污染指数' }).click();
        await page.getByRole('tab', { name: '浓度->污染指数' }).focus();
        const order = ['Edit1', 'ScrollBar1', 'Edit2', 'ScrollBar2', 'Edit3', 'ScrollBar3', 'Button1'];
        for (const id of order) {
            await page.keyboard.press('Tab');
            assert.equal(await page.evaluate(() => document.activeElement.id), id);
        }
        // The tabs switch with the arrow keys.
        await page.getByRole('tab', { name: '浓度->污染指数' }).press('ArrowRight');
        assert.equal(await page.getByRole('tab', { name: '污染指数->浓度' }).getAttribute('aria-selected'), 'true');
        assert.ok(await page.getByRole('textbox', { name: 'SO2 污染指数', exact: true }).isVisible());
        await page.keyboard.press('ArrowLeft');
        assert.ok(await page.getByRole('textbox', { name: 'SO2 浓度', exact: true }).isVisible());
    });

    test('a result is copied as the desktop copies it', async () => {
        await page.getByRole('tab', { name: '浓度->污染指数' }).click();
        await fillEdits(page, ['SO2 浓度', 'NO2 浓度', 'TSP 浓度'], ['0.12', '0.12', '0.3']);
        const [answer] = oracle([['assess', '.', '0.12', '0.12', '0.3']]);
        await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
        const dialog = page.getByRole('dialog', { name: '计算结果' });
        await dialog.getByRole('button', { name: '复制', exact: true }).click();
        const f = answer.fields;
        const expected = ['\t浓度(mg/m3)\t污染指数', `SO2\t${f[0]}\t${f[3]}`, `NO2\t${f[1]}\t${f[4]}`,
            `TSP\t${f[2]}\t${f[5]}`, answer.Label12, answer.Label13, answer.Label14,
            `对健康的影响：${answer.Label16}`, `建议采取的措施：${answer.Label17}`].join('\n');
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), expected);
        await dialog.getByRole('button', { name: '确定' }).click();

        await page.getByRole('tab', { name: '污染指数->浓度' }).click();
        await fillEdits(page, ['SO2 污染指数', 'NO2 污染指数', 'TSP 污染指数'], ['50', '51', '75']);
        const [back] = oracle([['request', '.', '50', '51', '75']]);
        await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
        await page.getByRole('dialog', { name: '计算结果' }).press('Control+c');
        const g = back.fields;
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), ['\t污染指数\t浓度( mg/m3)',
            `SO2\t${g[0]}\t${g[3]}`, `NO2\t${g[1]}\t${g[4]}`, `TSP\t${g[2]}\t${g[5]}`].join('\n'));
        await page.getByRole('dialog', { name: '计算结果' }).getByRole('button', { name: '确定' }).click();
    });

    test('the help menu: glossary, table with fixed first row and column, about box', async () => {
        const [texts] = oracle([['help']]);

        const menu = async (item) => {
            await page.getByRole('button', { name: '帮助' }).click();
            await page.getByRole('menuitem', { name: item }).click();
        };
        await menu('名词解释');
        const glossary = page.getByRole('dialog', { name: '名词解释' });
        const explained = await glossary.locator('dd').allInnerTexts();
        assert.deepEqual(explained, texts.glossary.map((t) => t.replaceAll('\r\n', '\n')));
        await glossary.getByRole('button', { name: '确定' }).click();

        // The keyboard reaches the menu as well.
        await page.getByRole('button', { name: '帮助' }).press('ArrowDown');
        await page.keyboard.press('ArrowDown');
        assert.equal(await page.evaluate(() => document.activeElement.textContent), '指数/浓度表');
        await page.keyboard.press('Enter');
        const table = page.getByRole('dialog', { name: '污染指数/浓度表' });
        await table.waitFor();
        const cells = await table.locator('tr').evaluateAll((rows) => rows.map(
            (row) => [...row.cells].map((cell) => cell.textContent)));
        assert.deepEqual(cells, texts.table);
        const grid = table.getByRole('region');
        const corner = table.locator('thead th').first();
        const firstColumn = table.locator('tbody th').last();
        const before = [await corner.boundingBox(), await firstColumn.boundingBox()];
        await grid.evaluate((e) => e.scrollTo(600, 100));
        const after = [await corner.boundingBox(), await firstColumn.boundingBox()];
        assert.equal(after[0].x, before[0].x);
        assert.equal(after[0].y, before[0].y);
        assert.equal(after[1].x, before[1].x);
        assert.ok(await table.locator('thead th').last().isVisible());
        await table.getByRole('button', { name: '确定' }).click();

        await menu('关于');
        const about = page.getByRole('dialog', { name: '关于' });
        const web = about.getByRole('link', { name: texts.shownWebAddress });
        const mail = about.getByRole('link', { name: texts.mailAddress });
        assert.equal(await web.getAttribute('href'), texts.openedWebAddress);
        assert.equal(await mail.getAttribute('href'), `mailto:${texts.mailAddress}?subject=软件使用信息反馈`);
        const colour = (link) => link.evaluate((e) => getComputedStyle(e).color);
        assert.equal(await colour(mail), 'rgb(0, 0, 255)');
        // A right-button release turns a link dark green without opening it.
        await mail.click({ button: 'right' });
        assert.equal(await colour(mail), 'rgb(0, 64, 0)');
        assert.equal(await colour(web), 'rgb(0, 0, 255)');
        // Escape closes the box as the desktop's dialogs close on it.
        await page.keyboard.press('Escape');
        await about.waitFor({ state: 'hidden' });
        await menu('关于');
        assert.equal(await colour(mail), 'rgb(0, 0, 255)');
        // The licences: each linked file is in the site.
        await about.getByText('许可', { exact: true }).click();
        const links = await about.locator('.licences a').evaluateAll((as) => as.map((a) => a.href));
        assert.ok(links.length >= 7);
        for (const link of links) {
            const status = await page.evaluate((u) => fetch(u).then((r) => r.status), link);
            assert.equal(status, 200, link);
        }
        await about.getByRole('button', { name: '确定' }).click();
    });

    test('the AQI page equals the native core: traps, beyond the table, errors', async () => {
        await checkAqiCases(page, AqiCases, '.');
    });

    test('the AQI page under HJ 633-2026 equals the native core: ties, breakpoints, 5.3.1, errors', async () => {
        await checkAqiCases(page, Aqi2026Cases, '.', '2026');
    });

    // One box typed: its rounded concentration and IAQI under 2026, the IAQI 2012 gives the same
    // text, and the AQI, published only above 100 as the other values are missing.
    test('HJ 633-2026 rounds half to even before the sub-index', async () => {
        const cases = [
            [6, '60.5', '60 µg/m³', '100', '82', 'NA'], [6, '61.5', '62 µg/m³', '102', '84', '102'],
            [6, '62.5', '62 µg/m³', '102', '85', '102'], [6, '75', '75 µg/m³', '114', '100', '114'],
            [2, '150', '150 µg/m³', '112', '100', '112'], [2, '120.5', '120 µg/m³', '100', '86', 'NA'],
            [3, '1.25', '1.2 mg/m³', '30', '32', 'NA'], [3, '1.35', '1.4 mg/m³', '35', '34', 'NA'],
            [0, '0.5', '0 µg/m³', '0', '1', 'NA'], [0, '2.5', '2 µg/m³', '2', '3', 'NA'],
            [5, '900', '900 µg/m³', '300', null, '300'],
        ];
        for (const [box, text, rounded, iaqi, old, aqi] of cases) {
            await chooseEdition(page, 'HJ 633-2026');
            await fillAqi(page, aqiTexts({ [box]: text }));
            await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
            const dialog = page.getByRole('dialog', { name: '计算结果' });
            assert.deepEqual((await aqiRows(dialog))[0].slice(2), [rounded, iaqi], text);
            assert.equal(await page.locator('[id="Form7.Label1"]').textContent(), `空气质量指数为${aqi}`, text);
            await dialog.getByRole('button', { name: '确定' }).click();
            if (old === null) {
                continue;
            }
            await chooseEdition(page, 'HJ 633-2012');
            await fillAqi(page, aqiTexts({ [box]: text }));
            await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
            assert.deepEqual((await aqiRows(dialog))[0].slice(1), [`${text} ${rounded.split(' ')[1]}`, old], text);
            await dialog.getByRole('button', { name: '确定' }).click();
        }
    });

    test('the AQI page starts with HJ 633-2026, its O3 1-hour box disabled with the core\'s reason', async () => {
        const fresh = await browser.context.newPage();
        await fresh.goto(url);
        await fresh.locator('html[data-ready=true]').waitFor();
        await fresh.getByRole('tab', { name: '空气质量指数' }).click();
        const edition = fresh.getByRole('combobox', { name: '标准', exact: true });
        assert.equal(await edition.evaluate((e) => e.selectedOptions[0].textContent), 'HJ 633-2026');
        const texts = ['10', '40', '150', '2.2', '100', '80', '135.3'];
        const [answer2026, answer2012] = oracle([['aqi', '.', 'hj633-2026', ...texts], ['aqi', '.', 'hj633-2012', ...texts]]);
        const state = async () => Promise.all(AqiBoxes.map(async (name) => {
            const box = fresh.getByRole('textbox', { name, exact: true });
            return [await box.isEnabled(), await box.getAttribute('title'), await box.getAttribute('aria-description')];
        }));
        const expected = (answer) => answer.notTaken.map((note) => (note === '' ? [true, null, null] : [false, note, note]));
        assert.equal(answer2026.notTaken.filter((note) => note !== '').length, 1);
        assert.match(answer2026.notTaken[4], /^HJ 633-2026.*臭氧1小时/);
        assert.deepEqual(await state(), expected(answer2026));
        // The keyboard passes the disabled box by.
        await fresh.getByRole('tab', { name: '空气质量指数' }).focus();
        for (const id of ['Edit7', 'Edit8', 'Edit9', 'Edit10', 'Edit12', 'Edit13', 'ComboBox1', 'Button3']) {
            await fresh.keyboard.press('Tab');
            assert.equal(await fresh.evaluate(() => document.activeElement.id), id);
        }
        // A value typed under 2012 stays in its box, unused by 2026, and is used again under 2012.
        await chooseEdition(fresh, 'HJ 633-2012');
        assert.deepEqual(await state(), expected(answer2012));
        await fillAqi(fresh, texts);
        const dialog = fresh.getByRole('dialog', { name: '计算结果' });
        for (const [name, answer] of [['HJ 633-2026', answer2026], ['HJ 633-2012', answer2012]]) {
            await chooseEdition(fresh, name);
            assert.deepEqual(await state(), expected(answer));
            await fresh.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
            assert.deepEqual(await aqiRows(dialog), shownRows(answer), name);
            assert.equal(await fresh.locator('[id="Form7.Label6"]').textContent(), answer.edition);
            await dialog.getByRole('button', { name: '确定' }).click();
        }
        assert.ok(shownRows(answer2012).some(([name]) => name === 'O3 日最大1小时平均'));
        assert.ok(!shownRows(answer2026).some(([name]) => name === 'O3 日最大1小时平均'));
        await fresh.close();
    });

    test('a 2026 result is copied with its rounded values, sensitive groups and a withheld AQI\'s reason', async () => {
        const cases = [['10', '40', '150', '2.2', '', '80', '135.3'], aqiTexts({ 6: '60.5' })];
        const answers = oracle(cases.map((texts) => ['aqi', '.', 'hj633-2026', ...texts]));
        assert.ok(answers[0].sensitive.length > 0 && answers[0].hasColour);
        assert.ok(answers[1].withheld !== '' && !answers[1].hasColour);
        await chooseEdition(page, 'HJ 633-2026');
        for (let i = 0; i < cases.length; ++i) {
            const answer = answers[i];
            await fillAqi(page, cases[i]);
            await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
            const dialog = page.getByRole('dialog', { name: '计算结果' });
            await dialog.getByRole('button', { name: '复制', exact: true }).click();
            const expected = ['\t浓度\t修约后浓度\t空气质量分指数', ...shownRows(answer).map((row) => row.join('\t')),
                ...[answer.aqi, answer.level, answer.category, answer.primary, answer.exceeding, answer.edition,
                    answer.withheld && `空气质量指数未发布：${answer.withheld}`].filter((line) => line !== ''),
                ...(answer.hasColour ? [`对健康影响情况：${answer.health}`, `建议采取的措施：${answer.measures}`] : []),
                ...(answer.sensitive.length > 0 ? ['建议采取措施的敏感人群：', ...answer.sensitive] : [])].join('\n');
            assert.equal(await page.evaluate(() => navigator.clipboard.readText()), expected);
            assert.ok(!expected.includes('超标污染物'));
            await dialog.getByRole('button', { name: '确定' }).click();
        }
    });

    test('the AQI traps give the standard\'s sub-indices', async () => {
        const cases = [[6, '135.3', '179'], [6, '60', '82'], [6, '35', '50'], [3, '2.2', '55']];
        await chooseEdition(page, 'HJ 633-2012');
        for (const [box, text, iaqi] of cases) {
            await fillAqi(page, aqiTexts({ [box]: text }));
            await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
            const dialog = page.getByRole('dialog', { name: '计算结果' });
            const [[, concentration, shown]] = await aqiRows(dialog);
            assert.ok(concentration.startsWith(text), concentration);
            assert.equal(shown, iaqi, text);
            assert.equal(await page.locator('[id="Form7.Label1"]').textContent(), `空气质量指数为${iaqi}`);
            await dialog.getByRole('button', { name: '确定' }).click();
        }
    });

    test('an AQI error names its box, which gets the focus back', async () => {
        const cases = [
            [aqiTexts({ 1: 'abc' }), "'abc' is not a valid floating point value.", 'NO2 24小时平均浓度'],
            [aqiTexts({ 5: '900' }), 'O3 8-hour concentration above 800 µg/m³ needs the O3 1-hour concentration.',
                'O3 日最大1小时平均浓度'],
        ];
        await chooseEdition(page, 'HJ 633-2012');
        for (const [texts, message, box] of cases) {
            await fillAqi(page, texts);
            await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
            const error = page.getByRole('alertdialog', { name: 'Halvent' });
            assert.equal(await error.locator('#ErrorText').textContent(), message);
            await error.getByRole('button', { name: '确定' }).press('Enter');
            await error.waitFor({ state: 'hidden' });
            // The page moves the focus on the box's close event, which may come after it is hidden.
            await page.waitForFunction((name) => document.activeElement.getAttribute('aria-label') === name, box,
                { timeout: 5000 }).catch(() => {});
            assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), box);
        }
    });

    test('the AQI page: its edition, keyboard order and a copied result', async () => {
        await page.getByRole('tab', { name: '空气质量指数' }).click();
        const edition = page.getByRole('combobox', { name: '标准', exact: true });
        assert.deepEqual(await edition.locator('option').allTextContents(), ['HJ 633-2012', 'HJ 633-2026']);
        await chooseEdition(page, 'HJ 633-2012');
        await page.getByRole('tab', { name: '空气质量指数' }).focus();
        for (const id of ['Edit7', 'Edit8', 'Edit9', 'Edit10', 'Edit11', 'Edit12', 'Edit13', 'ComboBox1', 'Button3']) {
            await page.keyboard.press('Tab');
            assert.equal(await page.evaluate(() => document.activeElement.id), id);
        }
        const texts = AqiCases[0];
        await fillAqi(page, texts);
        const [answer] = oracle([['aqi', '.', 'hj633-2012', ...texts]]);
        await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
        const dialog = page.getByRole('dialog', { name: '计算结果' });
        await dialog.getByRole('button', { name: '复制', exact: true }).click();
        const expected = ['\t浓度\t空气质量分指数', ...answer.rows.map((row) => row.join('\t')),
            ...[answer.aqi, answer.level, answer.category, answer.primary, answer.exceeding, answer.edition]
                .filter((line) => line !== ''),
            `对健康影响情况：${answer.health}`, `建议采取的措施：${answer.measures}`].join('\n');
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), expected);
        await dialog.getByRole('button', { name: '确定' }).click();
    });

    test('the help menu\'s AQI table: the edition\'s breakpoints and notes', async () => {
        await chooseEdition(page, 'HJ 633-2012');
        await page.getByRole('button', { name: '帮助' }).click();
        await page.getByRole('menuitem', { name: '空气质量分指数表' }).click();
        const table = page.getByRole('dialog', { name: '空气质量分指数/浓度限值表' });
        await table.waitFor();
        assert.equal(await table.locator('[id="Form6.Label4"]').textContent(),
            '空气质量分指数及对应的污染物项目浓度限值（HJ 633-2012）');
        const cells = await table.getByRole('table', { name: '空气质量分指数/浓度限值表' }).locator('tr').evaluateAll(
            (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
        assert.equal(cells.length, 11);
        assert.deepEqual(cells[0], ['项目/分指数', '0', '50', '100', '150', '200', '300', '400', '500']);
        assert.deepEqual(cells[2], ['SO2 1小时平均 (µg/m³)', '0', '150', '500', '650', '800', '(1)', '', '']);
        assert.deepEqual(cells[9], ['O3 8小时滑动平均 (µg/m³)', '0', '100', '160', '215', '265', '800', '(2)', '']);
        assert.deepEqual(cells[10], ['PM2.5 24小时平均 (µg/m³)', '0', '35', '75', '115', '150', '250', '350', '500']);
        assert.match(await table.locator('[id="Form6.Label5"]').textContent(), /^\(1\) 二氧化硫1小时平均浓度高于800/);
        assert.match(await table.locator('[id="Form6.Label6"]').textContent(), /^\(2\) 臭氧8小时平均浓度高于800/);
        await table.getByRole('button', { name: '确定' }).click();
        await table.waitFor({ state: 'hidden' });
    });

    test('the help menu\'s AQI table under HJ 633-2026: its breakpoints and its notes', async () => {
        await chooseEdition(page, 'HJ 633-2026');
        await page.getByRole('button', { name: '帮助' }).click();
        await page.getByRole('menuitem', { name: '空气质量分指数表' }).click();
        const table = page.getByRole('dialog', { name: '空气质量分指数/浓度限值表' });
        await table.waitFor();
        assert.equal(await table.locator('[id="Form6.Label4"]').textContent(),
            '空气质量分指数及对应的污染物项目浓度限值（HJ 633-2026）');
        const cells = await table.getByRole('table', { name: '空气质量分指数/浓度限值表' }).locator('tr').evaluateAll(
            (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
        const row = (name) => cells.find(([head]) => head === name);
        assert.deepEqual(row('PM10 24小时平均 (µg/m³)'), ['PM10 24小时平均 (µg/m³)', '0', '50', '120', '250', '350', '420', '500', '600']);
        assert.deepEqual(row('PM2.5 24小时平均 (µg/m³)'), ['PM2.5 24小时平均 (µg/m³)', '0', '35', '60', '115', '150', '250', '350', '500']);
        const notes = await table.locator('.aqi-note').allTextContents();
        const noteOf = (name) => {
            const mark = row(name).find((cell) => /^\(\d\)$/.test(cell));
            return notes.find((note) => note.startsWith(`${mark} `));
        };
        assert.match(noteOf('SO2 1小时平均 (µg/m³)'), /高于800 µg\/m³的，IAQI按照200计$/);
        assert.match(noteOf('O3 8小时滑动平均 (µg/m³)'), /高于800 µg\/m³的，IAQI按照300计$/);
        assert.ok(notes.some((note) => /PM10和PM2.5的1小时平均浓度按日平均浓度限值计算$/.test(note)));
        assert.deepEqual(notes.map((note) => note.match(/^\((\d)\) /)[1]), notes.map((_, i) => String(i + 1)));
        await table.getByRole('button', { name: '确定' }).click();
        await table.waitFor({ state: 'hidden' });
    });

    // A character the face lacks would be drawn in a system CJK face, loaded in full before the
    // first frame, and would look unlike the desktop.
    test('every text is drawn in the embedded face', async () => {
        const fresh = await browser.context.newPage();
        await fresh.goto(url);
        await fresh.locator('html[data-ready=true]').waitFor();
        // Every hidden part shown at once, so that each text is laid out.
        await fresh.evaluate(() => {
            for (const hidden of document.querySelectorAll('[hidden]')) {
                hidden.hidden = false;
            }
            for (const dialog of document.querySelectorAll('dialog')) {
                dialog.show();
            }
        });
        const cdp = await browser.context.newCDPSession(fresh);
        await cdp.send('DOM.enable');
        await cdp.send('CSS.enable');
        const { root: document } = await cdp.send('DOM.getDocument', { depth: -1 });
        const elements = [];
        const walk = (node) => {
            const children = node.children || [];
            if (children.some((child) => child.nodeType === 3 && child.nodeValue.trim() !== '')) {
                elements.push(node);
            }
            children.forEach(walk);
        };
        walk(document);
        const strays = [];
        let laidOut = 0;
        for (const element of elements) {
            const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId: element.nodeId });
            laidOut += fonts.length > 0 ? 1 : 0;
            const text = element.children.filter((c) => c.nodeType === 3).map((c) => c.nodeValue).join('');
            for (const font of fonts.filter((f) => f.familyName !== 'Halvent Hei')) {
                strays.push(`${element.localName} "${text.trim().slice(0, 40)}": ${font.familyName}`);
            }
        }
        await fresh.close();
        // The glossary, the tables and the windows: far more than a page whose parts stayed hidden.
        assert.ok(laidOut > 200, `only ${laidOut} texts were laid out`);
        assert.deepEqual(strays, []);
    });

    test('nothing is loaded from another host', async () => {
        const hosts = new Set();
        const fresh = await browser.context.newPage();
        fresh.on('request', (request) => hosts.add(new URL(request.url()).host));
        await fresh.goto(url);
        await fresh.locator('html[data-ready=true]').waitFor();
        await fresh.close();
        assert.deepEqual([...hosts], [new URL(url).host]);
    });
});

describe('in a German browser', () => {
    let page;
    withPage('de-DE', (_, p) => {
        page = p;
    });

    test('numbers are read and written with the comma', async () => {
        assert.equal(await page.getByRole('textbox', { name: 'SO2 浓度', exact: true }).inputValue(), '0,001');
        await page.getByRole('slider', { name: 'NO2 浓度调节' }).press('End');
        assert.equal(await page.getByRole('textbox', { name: 'NO2 浓度', exact: true }).inputValue(), '0,94');
        await checkCases(page, 'assess', ConcentrationCases, ',');
        await checkCases(page, 'request', IndexCases, ',');
        await checkAqiCases(page, AqiCases, ',');
        await checkAqiCases(page, Aqi2026Cases, ',', '2026');
    });
});

// The CLI's options as the page offers them, and the file each case converts.
const FileCases = [
    { name: 'assess, defaults', file: 'daily.csv', args: ['assess'], set: {} },
    { name: 'assess --allow-missing', file: 'daily.csv', args: ['assess', '--allow-missing'],
        set: { allowMissing: true } },
    { name: 'concentrations --interval --particulate pm10', file: 'reports.csv',
        args: ['concentrations', '--interval', '--particulate', 'pm10'],
        set: { direction: 'concentrations', interval: true, particulate: 'pm10' } },
    { name: 'assess --unit ug --decimal-comma', file: 'micrograms-comma.csv',
        args: ['assess', '--unit', 'ug', '--decimal-comma'], set: { unit: 'ug', decimalComma: true } },
    { name: 'assess --unit ug on a semicolon file, its delimiter found', file: 'micrograms-comma.csv',
        args: ['assess', '--unit', 'ug'], set: { unit: 'ug' } },
    { name: 'concentrations --particulate tsp, CR LF and a byte order mark', file: 'indices-crlf.csv',
        args: ['concentrations', '--particulate', 'tsp'],
        set: { direction: 'concentrations', particulate: 'tsp' } },
    { name: 'aqi --standard hj633-2012', file: 'aqi-daily.csv', args: ['aqi', '--standard', 'hj633-2012'],
        set: { direction: 'aqi' } },
    { name: 'aqi --report hourly --unit mg --allow-missing on a semicolon file', file: 'aqi-hourly-mg.csv',
        args: ['aqi', '--standard', 'hj633-2012', '--report', 'hourly', '--unit', 'mg', '--allow-missing'],
        set: { direction: 'aqi', report: 'hourly', aqiMilligram: true, allowMissing: true } },
    { name: 'aqi --reverse', file: 'aqi-published.csv', args: ['aqi', '--standard', 'hj633-2012', '--reverse'],
        set: { direction: 'aqi-reverse' } },
    { name: 'aqi --standard in-force --date-column day --allow-missing across 2026-03-01',
        file: 'aqi-series.csv',
        args: ['aqi', '--standard', 'in-force', '--date-column', 'day', '--allow-missing'],
        set: { direction: 'aqi', standard: 'in-force', dateColumn: 'day', allowMissing: true } },
    { name: 'aqi --standard hj633-2026 --reverse', file: 'aqi-published.csv',
        args: ['aqi', '--standard', 'hj633-2026', '--reverse'],
        set: { direction: 'aqi-reverse', standard: 'hj633-2026' } },
    { name: 'aqi --report hourly --particulates 1h, the platform\'s 2012 hour', file: 'aqi-platform-hour.csv',
        args: ['aqi', '--standard', 'hj633-2012', '--report', 'hourly', '--particulates', '1h'],
        set: { direction: 'aqi', report: 'hourly', particulates: true } },
    { name: 'a file the CLI refuses', file: 'no-columns.csv', args: ['assess'], set: {} },
    { name: 'a quote in the wrong place', file: 'bad-quote.csv', args: ['assess'], set: {} },
];

async function setOptions(page, set) {
    const panel = page.getByRole('region', { name: 'CSV 文件转换' });
    await panel.locator(`input[name=direction][value="${set.direction || 'assess'}"]`).check();
    const check = async (name, on) => {
        const box = panel.getByRole('checkbox', { name });
        if (on) {
            await box.check();
        } else if (await box.isEnabled()) {
            await box.uncheck();
        }
    };
    await check(/--interval/, set.interval);
    await check(/--decimal-comma/, set.decimalComma);
    await check(/--allow-missing/, set.allowMissing);
    if ((set.direction || '').startsWith('aqi')) {
        await panel.getByRole('combobox', { name: /--standard/ })
            .selectOption(set.standard || 'hj633-2012');
        await panel.getByRole('combobox', { name: /--report/ }).selectOption(set.report || 'daily');
        await check(/--unit mg/, set.aqiMilligram);
        await check(/--particulates 1h/, set.particulates);
        const dateColumn = panel.getByRole('textbox', { name: /--date-column/ });
        if (set.dateColumn) {
            await dateColumn.fill(set.dateColumn);
        } else if (await dateColumn.isEnabled()) {
            await dateColumn.fill('');
        }
        return;
    }
    await panel.getByRole('combobox', { name: /--particulate/ }).selectOption(set.particulate || '');
    await panel.getByRole('combobox', { name: /--unit/ }).selectOption(set.unit || 'mg');
}

describe('the file panel', () => {
    let page;
    withPage('zh-CN', (_, p) => {
        page = p;
    });

    for (const c of FileCases) {
        test(`${c.name}: the output and the messages of halvent-cli`, async () => {
            const run = spawnSync(cli, [...c.args, '--input', c.file], { cwd: fixtures });
            await page.locator('#FileInput').setInputFiles(path.join(fixtures, c.file));
            await setOptions(page, c.set);
            await page.getByRole('button', { name: '转换' }).click();
            await page.getByRole('button', { name: '转换' }).and(page.locator(':enabled')).waitFor();
            const status = await page.locator('#Status').textContent();
            assert.match(status, new RegExp(`退出状态 ${run.status}`));
            const errors = await page.locator('#Errors').textContent();
            assert.equal(errors, run.stderr.toString());
            const link = page.getByRole('link', { name: /下载结果/ });
            if (run.status === 2) {
                assert.equal(await link.isVisible(), false);
                return;
            }
            const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
            assert.equal(download.suggestedFilename(), c.file.replace(/\.csv$/, '-halvent.csv'));
            const bytes = readFileSync(await download.path());
            assert.ok(bytes.equals(run.stdout), `${c.name}: output differs from halvent-cli's`);
        });
    }

    test('a dropped file is taken as a chosen one', async () => {
        const bytes = [...readFileSync(path.join(fixtures, 'daily.csv'))];
        await page.locator('#Drop').evaluate((drop, content) => {
            const data = new DataTransfer();
            data.items.add(new File([new Uint8Array(content)], 'dropped.csv', { type: 'text/csv' }));
            drop.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
        }, bytes);
        assert.equal(await page.locator('#FileName').textContent(), 'dropped.csv');
        await setOptions(page, {});
        await page.getByRole('button', { name: '转换' }).click();
        const link = page.getByRole('link', { name: /下载结果/ });
        const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
        assert.equal(download.suggestedFilename(), 'dropped-halvent.csv');
        const run = spawnSync(cli, ['assess', '--input', 'daily.csv'], { cwd: fixtures });
        assert.ok(readFileSync(await download.path()).equals(run.stdout));
    });

    test('a large file shows its progress and can be cancelled', async () => {
        const rows = ['date,so2,no2,tsp'];
        for (let i = 0; i < 600000; ++i) {
            rows.push(`${i},0.${String(i % 1000).padStart(3, '0')},0.05,0.2`);
        }
        await page.locator('#FileInput').setInputFiles({ name: 'large.csv', mimeType: 'text/csv',
            buffer: Buffer.from(rows.join('\n')) });
        await setOptions(page, {});
        await page.getByRole('button', { name: '转换' }).click();
        await page.waitForFunction(() => document.getElementById('Progress').value > 0);
        await page.getByRole('button', { name: '取消' }).click();
        assert.equal(await page.locator('#Status').textContent(), '已取消。');
        assert.equal(await page.getByRole('link', { name: /下载结果/ }).isVisible(), false);
        assert.ok(await page.getByRole('button', { name: '转换' }).isEnabled());
    });
});

describe('offline', () => {
    test('installable; after the first visit the page works without a network, and a new version replaces the old', async () => {
        const copy = mkdtempSync(path.join(tmpdir(), 'halvent-web-site-'));
        cpSync(site, copy, { recursive: true });
        const own = await serve(copy);
        const browser = await launch('zh-CN');
        try {
            const page = await openPage(browser.context, own.url);
            await page.evaluate(() => navigator.serviceWorker.ready);
            await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
            // What the browser itself checks before it offers to install the page as an app.
            const cdp = await browser.context.newCDPSession(page);
            assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
            await cdp.detach();

            // The network is cut: the server is gone and the browser is offline.
            await new Promise((resolve) => own.server.close(resolve));
            own.server.closeAllConnections();
            await browser.context.setOffline(true);
            await page.reload();
            await page.locator('html[data-ready=true]').waitFor();
            await fillEdits(page, ['SO2 浓度', 'NO2 浓度', 'TSP 浓度'], ['0.15', '0.12', '0.3']);
            await page.getByRole('tabpanel').getByRole('button', { name: '计算结果' }).click();
            const [answer] = oracle([['assess', '.', '0.15', '0.12', '0.3']]);
            assert.equal(await page.locator('[id="Form2.Label12"]').textContent(), answer.Label12);
            await page.getByRole('dialog', { name: '计算结果' }).getByRole('button', { name: '确定' }).click();
            await page.locator('#FileInput').setInputFiles(path.join(fixtures, 'daily.csv'));
            await setOptions(page, {});
            await page.getByRole('button', { name: '转换' }).click();
            await page.getByRole('link', { name: /下载结果/ }).waitFor();

            // A new version on the same address: found on the next visit, and the page says so;
            // it takes over when the page is loaded again from its notice.
            const worker = path.join(copy, 'sw.js');
            writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const Version = '[^']*'/, "const Version = 'halvent-next'"));
            const again = await serve(copy, Number(new URL(own.url).port));
            await browser.context.setOffline(false);
            try {
                await page.reload();
                await page.locator('#Notice', { hasText: '新版本' }).waitFor();
                await Promise.all([page.waitForEvent('load'), page.getByRole('button', { name: '重新载入' }).click()]);
                // The old cache goes once the new worker is active.
                await page.waitForFunction(async () => (await caches.keys()).join() === 'halvent-next');
            } finally {
                again.server.closeAllConnections();
                again.server.close();
            }
        } finally {
            await browser.close();
            rmSync(copy, { recursive: true, force: true });
        }
    });
});
