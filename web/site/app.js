// The page's handlers: they hand the typed texts to the core and show what it gives back.
import HalventModule from './halvent.js';
import {
    cycle, decimalSeparator, formatAddress, logName, outcomeText, outputName, parseAddress, sliderPosition,
    sliderTarget, swapSeparator,
} from './logic.js';

const $ = (id) => document.getElementById(id);
const separator = decimalSeparator(navigator.language);
// Made on first use: its dictionary is not needed for the first frame.
let words;

// A long text with a break opportunity between its words only: the style keeps every other run
// of Chinese whole, so a narrow sheet breaks lines between words, never inside one.
function phrased(text) {
    if (words === undefined) {
        words = 'Segmenter' in Intl ? new Intl.Segmenter('zh', { granularity: 'word' }) : null;
    }
    if (words === null) {
        return [text];
    }
    const parts = [];
    let previous = null;
    for (const segment of words.segment(text)) {
        if (previous !== null && previous.isWordLike && segment.isWordLike) {
            parts.push(document.createElement('wbr'));
        }
        parts.push(segment.segment);
        previous = segment;
    }
    return parts;
}

function setProse(element, text) {
    element.replaceChildren(...phrased(text));
}

// The texts the build wrote into the page, phrased the same way; their hard breaks are <br>s
// that the narrow style drops.
function phraseStatic() {
    for (const element of document.querySelectorAll('.prose')) {
        for (const node of [...element.childNodes]) {
            if (node.nodeType === Node.TEXT_NODE && node.nodeValue.trim() !== '') {
                node.replaceWith(...phrased(node.nodeValue));
            }
        }
    }
}

function bindDialogs() {
    for (const dialog of document.querySelectorAll('dialog')) {
        dialog.querySelector('.ok').addEventListener('click', () => dialog.close());
    }
}

function showModal(dialog) {
    closeMenu(false);
    dialog.showModal();
    // A sheet taller than a phone opens at its top, its caption in view.
    dialog.scrollTop = 0;
    dialog.querySelector('.ok').focus({ preventScroll: true });
}

// The error box; the box at fault, when the core names one, is marked and gets the focus back.
function showError(text, focusAfter = null) {
    $('ErrorText').textContent = text;
    const box = $('ErrorBox');
    if (focusAfter !== null) {
        focusAfter.setAttribute('aria-invalid', 'true');
        box.addEventListener('close', () => focusAfter.focus(), { once: true });
    }
    showModal(box);
}

// A result shown: no box of its page is at fault any more.
function clearInvalid(panel) {
    for (const edit of panel.querySelectorAll('[aria-invalid]')) {
        edit.removeAttribute('aria-invalid');
    }
}

function field(form, label) {
    return document.getElementById(`${form}.${label}`);
}

// A dialog's copy: the desktop's clipboard text, made by the binding from what the dialog shows.
function bindCopy(core, dialog, more) {
    bindCopyText(dialog, () => {
        const headers = [...dialog.querySelectorAll('thead th[scope=col]')].map((th) => th.textContent);
        const cells = ['Label6', 'Label7', 'Label8', 'Label9', 'Label10', 'Label11'].map(
            (label) => field(dialog.id, label).textContent);
        return core.copyText(headers[0], headers[1], cells, more());
    });
}

function bindCopyText(dialog, text) {
    const copy = () => navigator.clipboard.writeText(text());
    dialog.querySelector('.copy').addEventListener('click', copy);
    // The address holds the page's values: the browser's share sheet where it has one.
    dialog.querySelector('.copy-link').addEventListener('click', () => {
        const shared = { title: document.title, url: location.href };
        if (navigator.share && (!navigator.canShare || navigator.canShare(shared))) {
            navigator.share(shared).catch(() => {});
        } else {
            navigator.clipboard.writeText(location.href);
        }
    });
    dialog.addEventListener('keydown', (event) => {
        const selected = window.getSelection().toString() !== '';
        if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'c' && !selected) {
            event.preventDefault();
            copy();
        }
    });
}

function bindPages(core) {
    for (const bar of document.querySelectorAll('input.bar')) {
        const edit = $(bar.dataset.edit);
        const divisor = Number(bar.closest('[role=tabpanel]').dataset.divisor);
        let shown = null;
        const show = () => {
            if (bar.valueAsNumber === shown) {
                return;
            }
            shown = bar.valueAsNumber;
            edit.value = core.scrollText(shown, divisor, separator);
            bar.setAttribute('aria-valuetext', edit.value);
        };
        bar.addEventListener('input', show);
        // A typed number moves its slider without the slider writing the box again.
        edit.addEventListener('input', () => {
            const position = sliderPosition(edit.value, separator, divisor, Number(bar.min), Number(bar.max));
            if (position !== null) {
                bar.value = String(position);
                shown = position;
                bar.setAttribute('aria-valuetext', edit.value);
            }
        });
        bar.addEventListener('keydown', (event) => {
            const target = sliderTarget(event.key, bar.valueAsNumber, Number(bar.min), Number(bar.max));
            if (target === null || event.altKey || event.ctrlKey || event.metaKey) {
                return;
            }
            event.preventDefault();
            bar.value = String(target);
            show();
        });
        show();
    }

    const edits = (first) => [first, first + 1, first + 2].map((n) => $(`Edit${n}`).value);
    const failed = (result, first) => {
        const box = result.focus !== undefined ? $(`Edit${first + result.focus}`) : null;
        showError(result.error, box);
    };
    $('Button1').addEventListener('click', () => {
        const result = core.assess(...edits(1), separator);
        if (result.error !== undefined) {
            failed(result, 1);
            return;
        }
        clearInvalid($('TabSheet1'));
        writeAddress('assess');
        result.fields.forEach((text, i) => { field('Form2', `Label${6 + i}`).textContent = text; });
        for (const label of ['Label12', 'Label13', 'Label14']) {
            field('Form2', label).textContent = result[label];
        }
        for (const label of ['Label16', 'Label17']) {
            setProse(field('Form2', label), result[label]);
        }
        const swatch = field('Form2', 'Label15');
        const [red, green, blue] = result.Label15;
        swatch.style.backgroundColor = `rgb(${red}, ${green}, ${blue})`;
        swatch.setAttribute('aria-label', `空气质量颜色：${result.Label13}`);
        showModal($('Form2'));
    });
    $('Button2').addEventListener('click', () => {
        const result = core.request(...edits(4), separator);
        if (result.error !== undefined) {
            failed(result, 4);
            return;
        }
        clearInvalid($('TabSheet2'));
        writeAddress('concentrations');
        result.fields.forEach((text, i) => { field('Form3', `Label${6 + i}`).textContent = text; });
        showModal($('Form3'));
    });
    bindCopy(core, $('Form2'), () => [
        field('Form2', 'Label12').textContent, field('Form2', 'Label13').textContent,
        field('Form2', 'Label14').textContent,
        `${$('HealthTitle').textContent}：${field('Form2', 'Label16').textContent}`,
        `${$('MeasuresTitle').textContent}：${field('Form2', 'Label17').textContent}`,
    ]);
    bindCopy(core, $('Form3'), () => []);
    bindAqiPage(core);
    for (const button of document.querySelectorAll('button.calculate')) {
        button.disabled = false;
    }
    // Enter in a box computes, as the page's button does.
    for (const edit of document.querySelectorAll('[role=tabpanel] .edit')) {
        edit.addEventListener('keydown', (event) => {
            if (event.key === 'Enter' && !event.isComposing) {
                event.preventDefault();
                edit.closest('[role=tabpanel]').querySelector('button.calculate').click();
            }
        });
        edit.addEventListener('input', () => edit.removeAttribute('aria-invalid'));
    }
}

// The third page, built from the core's description of the daily report as the desktop builds
// it: a row per value (name, period, box, unit), then the edition, the newest chosen. A box the
// chosen edition does not use is disabled and says why.
function bindAqiPage(core) {
    const description = core.aqiPage();
    const rows = $('AqiRows');
    const lines = [];
    const edits = description.rows.map((row, i) => {
        const name = document.createElement('span');
        name.className = 'name';
        name.setAttribute('aria-hidden', 'true');
        name.textContent = row.name;
        if (row.subscript !== '') {
            const sub = document.createElement('sub');
            sub.textContent = row.subscript;
            name.append(sub);
        }
        const period = document.createElement('span');
        period.setAttribute('aria-hidden', 'true');
        period.textContent = row.period;
        const edit = document.createElement('input');
        edit.id = `Edit${7 + i}`;
        edit.className = 'edit';
        edit.setAttribute('aria-label', row.label);
        edit.autocomplete = 'off';
        edit.spellcheck = false;
        edit.inputMode = 'decimal';
        edit.dataset.key = row.key;
        const unit = document.createElement('span');
        unit.className = 'unit';
        unit.setAttribute('aria-hidden', 'true');
        unit.textContent = row.unit;
        const cube = document.createElement('sup');
        cube.textContent = '3';
        unit.append(cube);
        // The period is one phrase: a narrow page wraps before it, never inside it.
        period.className = 'period';
        rows.append(name, period, edit, unit);
        lines.push([name, period, unit]);
        return edit;
    });
    const editions = $('ComboBox1');
    for (const edition of description.editions) {
        editions.add(new Option(edition.name, edition.key));
    }
    editions.selectedIndex = description.newest;
    $('AqiReport').textContent = description.report;
    const showBoxes = () => {
        const edition = description.editions[editions.selectedIndex];
        edits.forEach((edit, i) => {
            edit.disabled = !edition.taken[i];
            for (const part of lines[i]) {
                part.classList.toggle('not-taken', edit.disabled);
            }
            for (const attribute of ['title', 'aria-description']) {
                if (edition.notes[i] === '') {
                    edit.removeAttribute(attribute);
                } else {
                    edit.setAttribute(attribute, edition.notes[i]);
                }
            }
        });
    };
    editions.addEventListener('change', showBoxes);
    showBoxes();
    $('AqiSensitiveTitle').textContent = description.sensitiveTitle;

    const dialog = $('Form7');
    $('Button3').addEventListener('click', () => {
        const result = core.aqiAssess(edits.map((edit) => edit.value), editions.selectedIndex, separator);
        if (result.error !== undefined) {
            // The box the core names gets the focus back when the error box closes.
            const box = result.focus !== undefined ? edits[result.focus] : null;
            showError(result.error, box);
            return;
        }
        clearInvalid($('TabSheet3'));
        writeAddress('aqi');
        const body = $('AqiResultRows');
        // The rounded concentrations beside the typed ones where the edition rounds.
        $('AqiRoundedHeader').hidden = !result.rounds;
        // A phone's narrow sheet breaks the headers between their words.
        for (const id of ['AqiConcentrationHeader', 'AqiRoundedHeader', 'AqiSubIndexHeader']) {
            setProse($(id), $(id).textContent);
        }
        const columns = ['AqiConcentrationHeader', 'AqiRoundedHeader', 'AqiSubIndexHeader']
            .filter((id) => !$(id).hidden).map((id) => $(id).textContent);
        body.replaceChildren(...result.rows.map(([name, ...values]) => {
            const row = document.createElement('tr');
            const head = document.createElement('th');
            head.scope = 'row';
            setProse(head, name);
            const cells = values.map((value, i) => [value, columns[i]]).map(([value, column]) => {
                const cell = document.createElement('td');
                cell.textContent = value;
                cell.setAttribute('aria-description', `${name} ${column}`);
                return cell;
            });
            row.append(head, ...cells);
            return row;
        }));
        const labels = { Label1: 'aqi', Label2: 'level', Label3: 'category', Label4: 'primary',
            Label5: 'exceeding', Label6: 'edition' };
        for (const [label, key] of Object.entries(labels)) {
            field('Form7', label).textContent = result[key];
        }
        setProse(field('Form7', 'Label8'), result.health);
        setProse(field('Form7', 'Label9'), result.measures);
        const swatch = field('Form7', 'Label7');
        const [red, green, blue] = result.colour;
        swatch.style.backgroundColor = `rgb(${red}, ${green}, ${blue})`;
        swatch.setAttribute('aria-label', `空气质量指数类别颜色：${result.category}`);
        // A withheld AQI has no level: no swatch, health effects or measures, but the reason.
        for (const part of [swatch, $('AqiHealthGroup'), $('AqiMeasuresGroup')]) {
            part.hidden = !result.hasColour;
        }
        setProse(field('Form7', 'Label10'), result.withheld);
        field('Form7', 'Label10').hidden = result.withheld === '';
        field('Form7', 'Label11').replaceChildren(...result.sensitive.map((text) => {
            const line = document.createElement('p');
            setProse(line, text);
            return line;
        }));
        $('AqiSensitiveGroup').hidden = result.sensitive.length === 0;
        showModal(dialog);
    });
    bindCopyText(dialog, () => core.aqiCopyText());

    // The help menu's AQI table follows the page's edition, as on the desktop.
    showAqiTable = () => {
        const table = core.aqiTable(editions.selectedIndex);
        field('Form6', 'Label4').textContent = table.title;
        const grid = $('StringGrid2');
        const [head, ...body] = table.cells;
        const headRow = document.createElement('tr');
        for (const text of head) {
            const cell = document.createElement('th');
            cell.scope = 'col';
            cell.textContent = text;
            headRow.append(cell);
        }
        grid.tHead.replaceChildren(headRow);
        grid.tBodies[0].replaceChildren(...body.map(([name, ...values]) => {
            const row = document.createElement('tr');
            const head = document.createElement('th');
            head.scope = 'row';
            head.textContent = name;
            row.append(head, ...values.map((value) => {
                const cell = document.createElement('td');
                cell.textContent = value;
                return cell;
            }));
            return row;
        }));
        $('AqiTableNotes').replaceChildren(...table.notes.map((text, i) => {
            const note = document.createElement('p');
            note.className = 'aqi-note';
            note.id = `Form6.Label${5 + i}`;
            setProse(note, text);
            return note;
        }));
        showModal($('AqiTableBox'));
    };

    // The file panel offers the editions and reports the core builds.
    for (const edition of description.editions) {
        $('Standard').add(new Option(`${edition.name} (${edition.key})`, edition.key));
    }
    $('Standard').add(new Option(`按日期 (${description.inForceKey})`,
        description.inForceKey));
    $('Standard').dataset.inForce = description.inForceKey;
    $('Standard').selectedIndex = description.editions.length - 1;
    for (const report of description.reports) {
        $('Report').add(new Option(`${report.name} (${report.key})`, report.key));
    }
}

let showAqiTable = () => {};

// The page's state in its address: "#aqi?pm2.5=135.3&edition=hj633-2012", named as halvent-cli
// names the conversions. A result writes it; a link opened shows that result again.
const Pages = { assess: 'TabSheet1', concentrations: 'TabSheet2', aqi: 'TabSheet3' };

function writeAddress(page, withValues = true) {
    const panel = $(Pages[page]);
    const values = withValues
        ? [...panel.querySelectorAll('.edit')].map((edit) => [edit.dataset.key, swapSeparator(edit.value, separator)])
        : [];
    if (withValues && page === 'aqi') {
        values.push(['edition', $('ComboBox1').value]);
    }
    history.replaceState(history.state, '', formatAddress(page, values));
}

let restoredOnce = false;

function restoreAddress() {
    const { page, values } = parseAddress(location.hash);
    if (!(page in Pages)) {
        return;
    }
    const panel = $(Pages[page]);
    selectTab($(panel.getAttribute('aria-labelledby')));
    const edits = new Map([...panel.querySelectorAll('.edit')].map((edit) => [edit.dataset.key.toLowerCase(), edit]));
    let typed = false;
    for (const [key, value] of values) {
        if (key === 'edition' && page === 'aqi') {
            const option = [...$('ComboBox1').options].find((o) => o.value.toLowerCase() === value.toLowerCase());
            if (option !== undefined) {
                option.selected = true;
            }
        } else if (edits.has(key)) {
            const edit = edits.get(key);
            edit.value = swapSeparator(value, separator);
            edit.dispatchEvent(new Event('input'));
            typed = true;
        }
    }
    // A link opened shows its result; a reload only keeps the values.
    const navigation = performance.getEntriesByType('navigation')[0];
    if (typed && !(restoredOnce === false && navigation?.type === 'reload')) {
        panel.querySelector('button.calculate').click();
    }
    restoredOnce = true;
}

let selectTab = () => {};

function bindTabs() {
    const tabs = [...document.querySelectorAll('[role=tab]')];
    const select = (tab) => {
        for (const other of tabs) {
            const selected = other === tab;
            other.setAttribute('aria-selected', String(selected));
            other.tabIndex = selected ? 0 : -1;
            $(other.getAttribute('aria-controls')).hidden = !selected;
        }
    };
    selectTab = select;
    const pageOf = (tab) => Object.keys(Pages).find((page) => Pages[page] === tab.getAttribute('aria-controls'));
    tabs.forEach((tab, index) => {
        tab.addEventListener('click', () => {
            select(tab);
            writeAddress(pageOf(tab), false);
        });
        tab.addEventListener('keydown', (event) => {
            const next = cycle(event.key, index, tabs.length, 'ArrowLeft', 'ArrowRight');
            if (next !== null) {
                event.preventDefault();
                select(tabs[next]);
                writeAddress(pageOf(tabs[next]), false);
                tabs[next].focus();
            }
        });
    });
}

const menuButton = () => $('N1');
const menuItems = () => [...document.querySelectorAll('#HelpMenu [role=menuitem]')];

function closeMenu(refocus) {
    $('HelpMenu').hidden = true;
    menuButton().setAttribute('aria-expanded', 'false');
    if (refocus) {
        menuButton().focus();
    }
}

function openMenu(last) {
    $('HelpMenu').hidden = false;
    menuButton().setAttribute('aria-expanded', 'true');
    const items = menuItems();
    items[last ? items.length - 1 : 0].focus();
}

function bindMenu() {
    const actions = {
        N2: () => showModal($('Form4')),
        N5: () => showModal($('Form6')),
        N6: () => showAqiTable(),
        N3: () => {
            // Each showing starts with both links unused, as the desktop resets their colour.
            for (const link of document.querySelectorAll('#AboutBox .link')) {
                link.classList.remove('used');
            }
            showModal($('AboutBox'));
        },
        N4: () => {
            closeMenu(true);
            window.close();
        },
    };
    menuButton().addEventListener('click', () => {
        if ($('HelpMenu').hidden) {
            openMenu(false);
        } else {
            closeMenu(true);
        }
    });
    menuButton().addEventListener('keydown', (event) => {
        if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
            event.preventDefault();
            openMenu(event.key === 'ArrowUp');
        }
    });
    const items = menuItems();
    items.forEach((item, index) => {
        item.addEventListener('click', () => actions[item.id]());
        item.addEventListener('keydown', (event) => {
            const next = cycle(event.key, index, items.length, 'ArrowUp', 'ArrowDown');
            if (next !== null) {
                event.preventDefault();
                items[next].focus();
            } else if (event.key === 'Enter' || event.key === ' ') {
                event.preventDefault();
                actions[item.id]();
            } else if (event.key === 'Escape' || event.key === 'Tab') {
                event.preventDefault();
                closeMenu(true);
            }
        });
    });
    document.addEventListener('pointerdown', (event) => {
        if (!event.target.closest('.menubar')) {
            closeMenu(false);
        }
    });
    // A link turns dark green once a mouse button is released over it, or once it is used.
    for (const link of document.querySelectorAll('#AboutBox .link')) {
        const use = () => link.classList.add('used');
        link.addEventListener('mouseup', use);
        link.addEventListener('click', use);
    }
}

function bindFiles() {
    let worker = null;
    let file = null;
    const direction = () => document.querySelector('input[name=direction]:checked').value;
    const status = $('Status');
    const errors = $('Errors');

    const choose = (chosen) => {
        file = chosen;
        $('FileName').textContent = chosen ? chosen.name : '';
        $('Convert').disabled = !chosen;
    };
    $('FileInput').addEventListener('change', () => choose($('FileInput').files[0] || null));
    const drop = $('Drop');
    drop.addEventListener('dragover', (event) => {
        event.preventDefault();
        drop.classList.add('over');
    });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (event) => {
        event.preventDefault();
        drop.classList.remove('over');
        if (event.dataTransfer.files.length > 0) {
            choose(event.dataTransfer.files[0]);
        }
    });
    // Each option only where halvent-cli takes it: the old index's for assess and concentrations,
    // aqi's own for aqi.
    const showOptions = () => {
        const aqi = direction().startsWith('aqi');
        $('Interval').disabled = direction() !== 'concentrations';
        $('Particulate').disabled = aqi;
        $('Unit').disabled = aqi;
        for (const id of ['Standard', 'Report', 'AqiMilligram']) {
            $(id).disabled = !aqi;
        }
        $('DateColumn').disabled = !aqi || $('Standard').value !== $('Standard').dataset.inForce;
        $('Particulates').disabled = !aqi || $('Report').value !== 'hourly';
    };
    $('Standard').addEventListener('change', showOptions);
    $('Report').addEventListener('change', showOptions);
    for (const radio of document.querySelectorAll('input[name=direction]')) {
        radio.addEventListener('change', showOptions);
    }

    const finish = () => {
        worker.terminate();
        worker = null;
        $('Convert').disabled = !file;
        $('Cancel').disabled = true;
    };
    // The worker sends at most the first failed rows, a count of the others, and the closing lines.
    const addErrors = (items) => {
        let text = '';
        for (const item of items) {
            if (item.more === undefined) {
                text += `${item.text}\n`;
                continue;
            }
            errors.append(text);
            text = '';
            const more = document.createElement('span');
            more.className = 'more';
            more.textContent = `……还有 ${item.more} 行失败，完整记录可下载\n`;
            errors.append(more);
        }
        if (text !== '') {
            errors.append(text);
        }
        if (items.length > 0) {
            errors.hidden = false;
        }
    };
    const revoke = () => {
        for (const link of [$('Download'), $('LogDownload')]) {
            if (link.href) {
                URL.revokeObjectURL(link.href);
                link.removeAttribute('href');
            }
            link.hidden = true;
        }
    };

    $('Convert').addEventListener('click', () => {
        revoke();
        errors.textContent = '';
        errors.hidden = true;
        $('Progress').value = 0;
        status.textContent = '正在转换……';
        $('Convert').disabled = true;
        $('Cancel').disabled = false;
        // A file chosen while this one converts waits for the next conversion.
        const input = file;
        const options = {
            direction: direction(),
            interval: !$('Interval').disabled && $('Interval').checked,
            particulate: $('Particulate').disabled ? '' : $('Particulate').value,
            microgram: !$('Unit').disabled && $('Unit').value === 'ug',
            standard: $('Standard').disabled ? '' : $('Standard').value,
            report: $('Report').value || 'daily',
            aqiMilligram: !$('AqiMilligram').disabled && $('AqiMilligram').checked,
            particulates: !$('Particulates').disabled && $('Particulates').checked ? '1h' : '',
            dateColumn: $('DateColumn').disabled ? '' : $('DateColumn').value.trim(),
            decimalComma: $('DecimalComma').checked,
            allowMissing: $('AllowMissing').checked,
            inputName: input.name,
        };
        worker = new Worker('worker.js', { type: 'module' });
        worker.addEventListener('message', ({ data }) => {
            addErrors(data.lines);
            if (data.type === 'progress') {
                $('Progress').value = data.total > 0 ? data.done / data.total : 1;
                return;
            }
            $('Progress').value = 1;
            const offer = (link, blob, name, text) => {
                link.href = URL.createObjectURL(blob);
                link.download = name;
                link.textContent = `${text} ${name}`;
                link.hidden = false;
            };
            if (data.status !== 2) {
                offer($('Download'), data.output, outputName(input.name), '下载结果');
            }
            if (data.log !== null) {
                offer($('LogDownload'), data.log, logName(input.name), '下载完整记录');
            }
            status.textContent = outcomeText(data.status, data.counts);
            finish();
        });
        worker.addEventListener('error', (event) => {
            status.textContent = `转换出错：${event.message}`;
            finish();
        });
        worker.postMessage({ file: input, options });
    });
    $('Cancel').addEventListener('click', () => {
        if (worker !== null) {
            finish();
            status.textContent = '已取消。';
        }
    });
}

// A new version waits until the person asks for it: its worker then takes over and the page
// loads again whole from the new version's files. An open page looks for one when it gets the
// focus back, at most once an hour.
const UpdateCheckMs = 60 * 60 * 1000;

function watchUpdates() {
    if (!('serviceWorker' in navigator)) {
        return;
    }
    const container = navigator.serviceWorker;
    let reloading = false;
    let waiting = null;
    const notice = (text) => {
        $('NoticeText').textContent = text;
        $('Notice').hidden = false;
    };
    $('Reload').addEventListener('click', () => {
        reloading = true;
        if (waiting !== null && waiting.state === 'installed') {
            waiting.postMessage('activate');
        } else {
            location.reload();
        }
    });
    const offer = (worker) => {
        waiting = worker;
        notice('Halvent 有新版本，重新载入后使用。');
    };
    const hadController = container.controller !== null;
    container.addEventListener('controllerchange', () => {
        if (reloading) {
            location.reload();
        } else if (hadController) {
            // Another window of the page took the new version.
            waiting = null;
            notice('Halvent 已更新到新版本，重新载入页面即可使用。');
        }
    });
    container.register('sw.js').then((registration) => {
        const track = (worker) => {
            worker.addEventListener('statechange', () => {
                if (worker.state === 'installed' && container.controller !== null) {
                    offer(worker);
                }
            });
        };
        if (registration.waiting !== null && container.controller !== null) {
            offer(registration.waiting);
        }
        if (registration.installing !== null) {
            track(registration.installing);
        }
        registration.addEventListener('updatefound', () => track(registration.installing));
        let checked = Date.now();
        const check = () => {
            if (Date.now() - checked >= UpdateCheckMs) {
                checked = Date.now();
                registration.update().catch(() => {});
            }
        };
        window.addEventListener('focus', check);
        document.addEventListener('visibilitychange', () => {
            if (document.visibilityState === 'visible') {
                check();
            }
        });
    }).catch(() => {});
}

// The help texts are in closed dialogs: phrased once the first frame is drawn.
requestAnimationFrame(() => setTimeout(phraseStatic));
bindDialogs();
bindTabs();
bindMenu();
bindFiles();
watchUpdates();
HalventModule().then((core) => {
    $('ErrorCaption').textContent = core.title();
    bindPages(core);
    restoreAddress();
    window.addEventListener('hashchange', restoreAddress);
    document.documentElement.dataset.ready = 'true';
}).catch((error) => {
    // Without the core no button can work: say so rather than leave them dead.
    $('Notice').textContent = '计算部分载入失败，页面不能计算；重新载入页面即可。';
    console.error(error);
});
