// Converts one file as halvent-cli converts a stream, off the page's thread. The run reads the
// file synchronously, block by block as halvent-cli reads its input; the page ends the worker
// to cancel.
import HalventModule from './halvent.js';

const core = HalventModule();

self.addEventListener('message', async ({ data: { file, options } }) => {
    const module = await core;
    const reader = new FileReaderSync();
    const output = [];
    let errors = [];
    let offset = 0;
    const status = module.convert(options, {
        read(address, size) {
            const bytes = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + size)));
            module.HEAPU8.set(bytes, address);
            offset += bytes.length;
            return bytes.length;
        },
        write(bytes) {
            output.push(bytes.slice());
        },
        report(line) {
            errors.push(line);
        },
        progress(bytes, rows) {
            self.postMessage({ type: 'progress', done: bytes, total: file.size, rows, errors });
            errors = [];
        },
    });
    self.postMessage({ type: 'done', status, output: new Blob(output, { type: 'text/csv' }), errors });
});
