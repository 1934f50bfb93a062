// Converts one file as halvent-cli converts a stream, block by block, off the page's thread.
// The page ends the worker to cancel.
import HalventModule from './halvent.js';

const BlockSize = 1 << 16;
const core = HalventModule();

self.addEventListener('message', async ({ data: { file, options } }) => {
    const module = await core;
    const conversion = new module.Conversion(options);
    const buffer = module._malloc(BlockSize);
    const output = () => conversion.takeOutput().slice();
    try {
        let done = 0;
        let going = true;
        while (going && done < file.size) {
            const bytes = new Uint8Array(await file.slice(done, done + BlockSize).arrayBuffer());
            module.HEAPU8.set(bytes, buffer);
            going = conversion.feed(buffer, bytes.length);
            done += bytes.length;
            self.postMessage({ type: 'progress', done, total: file.size, output: output(),
                errors: conversion.takeErrors() });
        }
        if (going) {
            conversion.finish();
        }
        self.postMessage({ type: 'done', status: conversion.status(), rows: conversion.rows(),
            failed: conversion.failedRows(), output: output(), errors: conversion.takeErrors() });
    } finally {
        module._free(buffer);
        conversion.delete();
    }
});
