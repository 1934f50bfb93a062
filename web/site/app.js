// The page's handlers: they hand the typed texts to the core and show what it gives back.
import HalventModule from './halvent.js';
import { cycle, decimalSeparator, outputName, sliderTarget } from './logic.js';

const $ = (id) => document.getElementById(id);
const separator = decimalSeparator(navigator.language);

function bindDialogs() {
    for (const dialog of document.querySelectorAll('dialog')) {
        dialog.querySelector('.ok').addEventListener('click', () => dialog.close());
    }
}

function showModal(dialog) {
    closeMenu(false);
    dialog.showModal();
    dialog.querySelector('.ok').focus();
}

function showError(text, focusAfter = null) {
    $('ErrorText').textContent = text;
    const box = $('ErrorBox');
    if (focusAfter !== null) {
        box.addEventListener('close', () => focusAfter.focus(), { once: true });
    }
    showModal(box);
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
    $('Button1').addEventListener('click', () => {
        const result = core.assess(...edits(1), separator);
        if (result.error !== undefined) {
            showError(result.error);
            return;
        }
        result.fields.forEach((text, i) => { field('Form2', `Label${6 + i}`).textContent = text; });
        for (const label of ['Label12', 'Label13', 'Label14', 'Label16', 'Label17']) {
            field('Form2', label).textContent = result[label];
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
            showError(result.error);
            return;
        }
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
        const unit = document.createElement('span');
        unit.className = 'unit';
        unit.setAttribute('aria-hidden', 'true');
        unit.textContent = row.unit;
        const cube = document.createElement('sup');
        cube.textContent = '3';
        unit.append(cube);
        rows.append(name, period, edit, unit);
        lines.push([name, period, unit]);
        return edit;
    });
    const editions = $('ComboBox1');
    for (const edition of description.editions) {
        editions.add(new Option(edition.name));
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
        const body = $('AqiResultRows');
        // The rounded concentrations beside the typed ones where the edition rounds.
        $('AqiRoundedHeader').hidden = !result.rounds;
        const columns = ['AqiConcentrationHeader', 'AqiRoundedHeader', 'AqiSubIndexHeader']
            .filter((id) => !$(id).hidden).map((id) => $(id).textContent);
        body.replaceChildren(...result.rows.map(([name, ...values]) => {
            const row = document.createElement('tr');
            const head = document.createElement('th');
            head.scope = 'row';
            head.textContent = name;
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
            Label5: 'exceeding', Label6: 'edition', Label8: 'health', Label9: 'measures' };
        for (const [label, key] of Object.entries(labels)) {
            field('Form7', label).textContent = result[key];
        }
        const swatch = field('Form7', 'Label7');
        const [red, green, blue] = result.colour;
        swatch.style.backgroundColor = `rgb(${red}, ${green}, ${blue})`;
        swatch.setAttribute('aria-label', `空气质量指数类别颜色：${result.category}`);
        // A withheld AQI has no level: no swatch, health effects or measures, but the reason.
        for (const part of [swatch, $('AqiHealthGroup'), $('AqiMeasuresGroup')]) {
            part.hidden = !result.hasColour;
        }
        field('Form7', 'Label10').textContent = result.withheld;
        field('Form7', 'Label10').hidden = result.withheld === '';
        field('Form7', 'Label11').replaceChildren(...result.sensitive.map((text) => {
            const line = document.createElement('p');
            line.textContent = text;
            return line;
        }));
        $('AqiSensitiveGroup').hidden = result.sensitive.length === 0;
        showModal(dialog);
    });
    bindCopyText(dialog, () => core.aqiCopyText($('AqiConcentrationHeader').textContent,
        $('AqiRoundedHeader').textContent, $('AqiSubIndexHeader').textContent,
        $('AqiHealthTitle').textContent, $('AqiMeasuresTitle').textContent));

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
            note.textContent = text;
            return note;
        }));
        showModal($('AqiTableBox'));
    };

    // The file panel offers the editions and reports the core builds.
    for (const edition of description.editions) {
        $('Standard').add(new Option(`${edition.name} (${edition.key})`, edition.key));
    }
    $('Standard').selectedIndex = description.editions.length - 1;
    for (const report of description.reports) {
        $('Report').add(new Option(`${report.name} (${report.key})`, report.key));
    }
}

let showAqiTable = () => {};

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
    tabs.forEach((tab, index) => {
        tab.addEventListener('click', () => select(tab));
        tab.addEventListener('keydown', (event) => {
            const next = cycle(event.key, index, tabs.length, 'ArrowLeft', 'ArrowRight');
            if (next !== null) {
                event.preventDefault();
                select(tabs[next]);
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
    let url = null;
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
    };
    for (const radio of document.querySelectorAll('input[name=direction]')) {
        radio.addEventListener('change', showOptions);
    }

    const finish = () => {
        worker.terminate();
        worker = null;
        $('Convert').disabled = !file;
        $('Cancel').disabled = true;
    };
    const addErrors = (lines) => {
        if (lines.length > 0) {
            errors.hidden = false;
            errors.append(`${lines.join('\n')}\n`);
        }
    };

    $('Convert').addEventListener('click', () => {
        if (url !== null) {
            URL.revokeObjectURL(url);
            url = null;
        }
        errors.textContent = '';
        errors.hidden = true;
        $('Download').hidden = true;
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
            decimalComma: $('DecimalComma').checked,
            allowMissing: $('AllowMissing').checked,
            inputName: input.name,
        };
        worker = new Worker('worker.js', { type: 'module' });
        worker.addEventListener('message', ({ data }) => {
            addErrors(data.errors);
            if (data.type === 'progress') {
                $('Progress').value = data.total > 0 ? data.done / data.total : 1;
                return;
            }
            $('Progress').value = 1;
            if (data.status === 2) {
                status.textContent = `无法转换（退出状态 ${data.status}）。`;
            } else {
                url = URL.createObjectURL(data.output);
                const link = $('Download');
                link.href = url;
                link.download = outputName(input.name);
                link.textContent = `下载结果 ${link.download}`;
                link.hidden = false;
                status.textContent = `完成（退出状态 ${data.status}）。`;
            }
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

function watchUpdates() {
    if (!('serviceWorker' in navigator)) {
        return;
    }
    const hadController = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
        if (hadController) {
            $('Notice').textContent = 'Halvent 已更新到新版本，重新载入页面即可使用。';
        }
    });
    navigator.serviceWorker.register('sw.js').catch(() => {});
}

bindDialogs();
bindTabs();
bindMenu();
bindFiles();
watchUpdates();
HalventModule().then((core) => {
    $('ErrorCaption').textContent = core.title();
    bindPages(core);
    document.documentElement.dataset.ready = 'true';
}).catch((error) => {
    // Without the core no button can work: say so rather than leave them dead.
    $('Notice').textContent = '计算部分载入失败，页面不能计算；重新载入页面即可。';
    console.error(error);
});
