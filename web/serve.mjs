// A static server for the built site on the loopback interface, for scripts/web.sh, the tests
// and the benchmark. Usage: node web/serve.mjs SITE_DIR [PORT]; prints the address it serves.
import { createReadStream, promises as fs } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';

const Types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm', '.woff2': 'font/woff2', '.svg': 'image/svg+xml',
    '.png': 'image/png', '.webmanifest': 'application/manifest+json',
    '.txt': 'text/plain; charset=utf-8', '.md': 'text/plain; charset=utf-8',
    '.c': 'text/plain; charset=utf-8', '.h': 'text/plain; charset=utf-8',
};

// `plain` serves as a static server without cache headers does (as `python3 -m http.server`):
// a Last-Modified date and no Cache-Control, which lets the browser keep files by its own rule.
export function serve(root, port = 0, { plain = false } = {}) {
    const base = path.resolve(root);
    const server = createServer(async (request, response) => {
        const pathname = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        let file = path.join(base, pathname.endsWith('/') ? `${pathname}index.html` : pathname);
        if (!file.startsWith(base + path.sep)) {
            response.writeHead(403).end();
            return;
        }
        try {
            const stat = await fs.stat(file);
            if (stat.isDirectory()) {
                file = path.join(file, 'index.html');
            }
            await fs.access(file);
        } catch {
            response.writeHead(404, { 'content-type': 'text/plain' }).end('not found');
            return;
        }
        const type = Types[path.extname(file)] || 'application/octet-stream';
        response.writeHead(200, plain
            ? { 'content-type': type, 'last-modified': (await fs.stat(file)).mtime.toUTCString() }
            : {
                'content-type': type,
                // Revalidated on every visit, so that a new build is seen by the service worker.
                'cache-control': 'no-cache',
            });
        createReadStream(file).pipe(response);
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => {
            server.off('error', reject);
            resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
        });
    });
}

if (import.meta.url === `file://${process.argv[1]}`) {
    const [root, port] = process.argv.slice(2);
    const { url } = await serve(root, Number(port || 0)).catch(() => serve(root, 0));
    console.log(`Halvent is served at ${url} (Ctrl+C stops it)`);
}
