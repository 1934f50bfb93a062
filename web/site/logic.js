// The page's own small rules, apart from the DOM so that Node's test runner can check them.

// The decimal separator of a browser language, as the desktop takes it from the locale.
export function decimalSeparator(language) {
    try {
        const part = new Intl.NumberFormat(language).formatToParts(1.5).find((p) => p.type === 'decimal');
        return part ? part.value : '.';
    } catch {
        return '.';
    }
}

// Where a key moves a slider: one step for the arrows, the desktop scroll bar's page of 10 for
// Page Up and Page Down, the ends for Home and End; directions as ARIA sliders take them (Up and
// Right toward the maximum). null for a key the slider leaves alone.
export const PageStep = 10;
export function sliderTarget(key, value, min, max) {
    const moves = {
        ArrowRight: value + 1, ArrowUp: value + 1, ArrowLeft: value - 1, ArrowDown: value - 1,
        PageUp: value + PageStep, PageDown: value - PageStep, Home: min, End: max,
    };
    if (!(key in moves)) {
        return null;
    }
    return Math.min(max, Math.max(min, moves[key]));
}

// The download's name: the input's name with "-halvent" before its extension.
export function outputName(inputName) {
    const dot = inputName.lastIndexOf('.');
    const stem = dot > 0 ? inputName.slice(0, dot) : inputName;
    return `${stem}-halvent.csv`;
}

// The next of `count` tabs or menu items from `index` for a key, wrapping; null for other keys.
export function cycle(key, index, count, previous, next) {
    if (key === previous) {
        return (index + count - 1) % count;
    }
    if (key === next) {
        return (index + 1) % count;
    }
    if (key === 'Home') {
        return 0;
    }
    if (key === 'End') {
        return count - 1;
    }
    return null;
}

// The file panel lists this many failed rows; the rest are counted, and kept in the log.
export const ShownFailures = 200;

// Whether a line of halvent-cli's messages is a failed row's: "FILE:LINE: ...".
export function failedRowLine(line, inputName) {
    const prefix = `${inputName}:`;
    const next = line.charCodeAt(prefix.length);
    return line.startsWith(prefix) && next >= 48 && next <= 57;
}

// The whole log's name beside the output's.
export function logName(inputName) {
    return outputName(inputName).replace(/\.csv$/, '.log');
}

// A conversion's outcome in words; halvent-cli's exit status follows for those who script it.
export function outcomeText(status, counts) {
    if (status === 2 || counts === null) {
        return `无法转换，原因见下（halvent-cli 退出状态 ${status}）。`;
    }
    const { rows, failed, missing } = counts;
    const converted = rows - failed;
    const parts = [`${converted} 行已转换`];
    if (missing > 0) {
        parts[0] += `（其中 ${missing} 行有缺测值）`;
    }
    if (failed > 0) {
        parts.push(`${failed} 行失败`);
    }
    return `共 ${rows} 行：${parts.join('，')}（halvent-cli 退出状态 ${status}）。`;
}

// A box's text as the address keeps it, with the point, and back with the browser's separator:
// under a decimal comma the comma and the point trade places, so that a text that fails keeps
// failing the same way.
export function swapSeparator(text, separator) {
    return separator === ',' ? text.replace(/[.,]/g, (c) => (c === '.' ? ',' : '.')) : text;
}

// "#aqi?pm2.5=135.3&edition=hj633-2012" as the page and its values, [key, text] in order.
export function parseAddress(hash) {
    const [page, query = ''] = hash.replace(/^#/, '').split('?', 2);
    const values = [];
    for (const part of query.split('&')) {
        if (part === '') {
            continue;
        }
        const at = part.indexOf('=');
        const decode = (text) => {
            try {
                return decodeURIComponent(text.replace(/\+/g, ' '));
            } catch {
                return null;
            }
        };
        const key = decode(at < 0 ? part : part.slice(0, at));
        const value = decode(at < 0 ? '' : part.slice(at + 1));
        if (key !== null && value !== null) {
            values.push([key.toLowerCase(), value]);
        }
    }
    return { page: decodeURIComponent(page).toLowerCase(), values };
}

// The address of a page and its values; empty values are left out.
export function formatAddress(page, values) {
    // The characters a number and a key are written with stay readable.
    const encode = (text) => encodeURIComponent(text).replace(/%2C/g, ',');
    const query = values.filter(([, value]) => value !== '')
        .map(([key, value]) => `${encode(key)}=${encode(value)}`).join('&');
    return `#${page}${query === '' ? '' : `?${query}`}`;
}

// Where a typed text puts its slider: a plain decimal number, in the slider's steps (`divisor`
// of them per unit), held at the ends; null for any other text, which leaves the slider alone.
export function sliderPosition(text, separator, divisor, min, max) {
    const trimmed = text.trim();
    if (trimmed.includes(separator === ',' ? '.' : ',')) {
        return null;
    }
    const plain = separator === ',' ? trimmed.replace(',', '.') : trimmed;
    if (!/^[+-]?(\d+\.?\d*|\.\d+)$/.test(plain)) {
        return null;
    }
    const position = Math.round(Number(plain) * divisor);
    return Math.min(max, Math.max(min, position));
}
