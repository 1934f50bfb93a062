// Converts one file as halvent-cli converts a stream, off the page's thread. The run reads the
// file synchronously, block by block as halvent-cli reads its input; the page ends the worker
// to cancel. However many rows fail, the page is sent only the first ShownFailures of them and
// a count; the whole log, like the output, is kept as Blob parts, which the browser may keep
// out of this worker's memory.
import HalventModule from './halvent.js';
import { failedRowLine, ShownFailures } from './logic.js';

const core = HalventModule();
// Parts are handed to a Blob at about this size, so that no long string or array grows.
const PartBytes = 4 << 20;

class Parts {
    constructor(type) {
        this.type = type;
        this.blobs = [];
        this.pending = [];
        this.size = 0;
    }

    add(part) {
        this.pending.push(part);
        this.size += part.length;
        if (this.size >= PartBytes) {
            this.blobs.push(new Blob(this.pending));
            this.pending = [];
            this.size = 0;
        }
    }

    blob() {
        return new Blob([...this.blobs, new Blob(this.pending)], { type: this.type });
    }
}

self.addEventListener('message', async ({ data: { file, options } }) => {
    const module = await core;
    const reader = new FileReaderSync();
    const output = new Parts('text/csv');
    const log = new Parts('text/plain');
    let lines = [];
    let shown = 0;
    let hidden = 0;
    let moreSent = false;
    let counts = null;
    // The count of the rows not shown goes where they would have been: before the closing lines.
    const sendMore = () => {
        if (hidden > 0 && !moreSent) {
            lines.push({ more: hidden });
            moreSent = true;
        }
    };
    let offset = 0;
    const status = module.convert(options, {
        read(address, size) {
            const bytes = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + size)));
            module.HEAPU8.set(bytes, address);
            offset += bytes.length;
            return bytes.length;
        },
        write(bytes) {
            output.add(bytes.slice());
        },
        report(line) {
            log.add(`${line}\n`);
            if (failedRowLine(line, options.inputName) && !moreSent) {
                if (shown < ShownFailures) {
                    ++shown;
                    lines.push({ text: line });
                } else {
                    ++hidden;
                }
                return;
            }
            sendMore();
            lines.push({ text: line });
        },
        progress(bytes, rows) {
            self.postMessage({ type: 'progress', done: bytes, total: file.size, rows, lines });
            lines = [];
        },
        finished(rows, failed, missing) {
            counts = { rows, failed, missing };
        },
    });
    sendMore();
    self.postMessage({
        type: 'done', status, output: output.blob(), log: log.size > 0 || log.blobs.length > 0 ? log.blob() : null,
        counts, lines,
    });
});
