// The page's own small rules (web/site/logic.js), with Node's test runner.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
    cycle, decimalSeparator, failedRowLine, formatAddress, logName, outcomeText, outputName, PageStep, parseAddress,
    sliderPosition, sliderTarget, swapSeparator,
} from '../../web/site/logic.js';

test('the decimal separator follows the language', () => {
    const cases = [['zh-CN', '.'], ['en-US', '.'], ['de-DE', ','], ['fr-FR', ','], ['ru', ','],
        ['not a language!', '.']];
    for (const [language, separator] of cases) {
        assert.equal(decimalSeparator(language), separator, language);
    }
});

test('slider keys move as ARIA sliders, a page being the desktop scroll bar\'s', () => {
    assert.equal(PageStep, 10);
    const cases = [
        ['ArrowRight', 5, 6], ['ArrowUp', 5, 6], ['ArrowLeft', 5, 4], ['ArrowDown', 5, 4],
        ['PageUp', 5, 15], ['PageDown', 15, 5], ['Home', 300, 1], ['End', 3, 2620],
        // held at the ends
        ['ArrowLeft', 1, 1], ['PageDown', 7, 1], ['ArrowRight', 2620, 2620], ['PageUp', 2615, 2620],
        ['Tab', 5, null], ['a', 5, null], ['Enter', 5, null],
    ];
    for (const [key, value, target] of cases) {
        assert.equal(sliderTarget(key, value, 1, 2620), target, `${key} from ${value}`);
    }
});

test('the download is named after the input', () => {
    const cases = [['daily.csv', 'daily-halvent.csv'], ['a.b.txt', 'a.b-halvent.csv'],
        ['noext', 'noext-halvent.csv'], ['.hidden', '.hidden-halvent.csv'], ['报告.CSV', '报告-halvent.csv']];
    for (const [input, output] of cases) {
        assert.equal(outputName(input), output);
    }
});

test('tabs and menu items cycle', () => {
    const cases = [['ArrowRight', 0, 1], ['ArrowRight', 1, 0], ['ArrowLeft', 0, 1], ['Home', 1, 0],
        ['End', 0, 1], ['Enter', 0, null]];
    for (const [key, index, next] of cases) {
        assert.equal(cycle(key, index, 2, 'ArrowLeft', 'ArrowRight'), next, `${key} from ${index}`);
    }
    assert.equal(cycle('ArrowUp', 0, 4, 'ArrowUp', 'ArrowDown'), 3);
    assert.equal(cycle('ArrowDown', 3, 4, 'ArrowUp', 'ArrowDown'), 0);
});

test('a typed number puts its slider in steps, held at the ends; other texts leave it', () => {
    const cases = [
        ['0.5', '.', 1000, 500], [' .25 ', '.', 1000, 250], ['0,5', ',', 1000, 500], ['0.0105', '.', 1000, 11],
        ['9', '.', 1000, 2620], ['0', '.', 1000, 1], ['-3', '.', 1, 1], ['321', '.', 1, 321], ['+7', '.', 1, 7],
        ['0,5', '.', 1000, null], ['0.5', ',', 1000, null], ['abc', '.', 1, null], ['1e2', '.', 1, null],
        ['', '.', 1, null], ['.', '.', 1, null], ['1 2', '.', 1, null],
    ];
    for (const [text, separator, divisor, position] of cases) {
        assert.equal(sliderPosition(text, separator, divisor, 1, 2620), position, `${text} ${separator}`);
    }
});

test('a failed row\'s line is told from the closing lines', () => {
    const cases = [
        ['daily.csv:3: SO2: bad', 'daily.csv', true], ['daily.csv: no header row', 'daily.csv', false],
        ['halvent-cli: 2 of 8 rows failed', 'daily.csv', false], ['halvent-cli:12: x', 'halvent-cli', true],
        ['halvent-cli: warning', 'halvent-cli', false], ['a.csv:1: x', 'b.csv', false],
    ];
    for (const [line, name, row] of cases) {
        assert.equal(failedRowLine(line, name), row, line);
    }
    assert.equal(logName('daily.csv'), 'daily-halvent.log');
});

test('the outcome in words', () => {
    const cases = [
        [0, { rows: 8, failed: 0, missing: 0 }, '共 8 行：8 行已转换（halvent-cli 退出状态 0）。'],
        [1, { rows: 8, failed: 2, missing: 0 }, '共 8 行：6 行已转换，2 行失败（halvent-cli 退出状态 1）。'],
        [0, { rows: 8, failed: 0, missing: 3 }, '共 8 行：8 行已转换（其中 3 行有缺测值）（halvent-cli 退出状态 0）。'],
        [0, { rows: 0, failed: 0, missing: 0 }, '共 0 行：0 行已转换（halvent-cli 退出状态 0）。'],
        [2, null, '无法转换，原因见下（halvent-cli 退出状态 2）。'],
    ];
    for (const [status, counts, text] of cases) {
        assert.equal(outcomeText(status, counts), text);
    }
});

test('the address keeps a page and its values, in order, with the point', () => {
    const cases = [
        ['aqi', [['pm2.5', '135.3'], ['pm10', '160'], ['edition', 'hj633-2012']], '#aqi?pm2.5=135.3&pm10=160&edition=hj633-2012'],
        ['assess', [['so2', ' 0.5 '], ['no2', ''], ['tsp', 'a&b=c']], '#assess?so2=%200.5%20&tsp=a%26b%3Dc'],
        ['concentrations', [], '#concentrations'],
    ];
    for (const [page, values, address] of cases) {
        assert.equal(formatAddress(page, values), address);
        assert.deepEqual(parseAddress(address), { page, values: values.filter(([, v]) => v !== '') });
    }
    assert.deepEqual(parseAddress(''), { page: '', values: [] });
    assert.deepEqual(parseAddress('#AQI?PM2.5=1,5&bad=%E0&x'), { page: 'aqi', values: [['pm2.5', '1,5'], ['x', '']] });
    assert.equal(swapSeparator('1.5,2', ','), '1,5.2');
    assert.equal(swapSeparator('1.5,2', '.'), '1.5,2');
});
