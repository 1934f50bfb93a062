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
