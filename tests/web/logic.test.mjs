// The page's own small rules (web/site/logic.js), with Node's test runner.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { cycle, decimalSeparator, outputName, PageStep, sliderTarget } from '../../web/site/logic.js';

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
