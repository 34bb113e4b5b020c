#!/usr/bin/env node
// The browser build against the browser floor, side by side in Debian's
// Chromium: time to the window's first frame and the download's size.
//
//   node bench/web.mjs [BUILD]      (default build-web; `make bench-web`)
//
// Both sites are served on loopback. Each round opens each page afresh in a
// context of its own (no cache, no service worker), in turns A B A B;
// medians are reported. BENCH_ROUNDS (default 10) sets the rounds. The first
// frame is the window's whole picture put on its canvas
// (tests/e2e-web/firstframe.js), in ms after the page began to load.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import { chromium, puppeteer, serve } from "../tests/e2e-web/browsers.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const hook = fs.readFileSync(path.join(here, "../tests/e2e-web/firstframe.js"), "utf8");

const MiB = 1024 * 1024;
const FIRST_FRAME_GOAL = 1.10;
const DOWNLOAD_GOAL_MIB = 1.0;
const ROUNDS = Number(process.env.BENCH_ROUNDS || 10);

const build = path.resolve(process.argv[2] || "build-web");
const sites = {
    floor: { folder: path.join(build, "bench-floor-site"), program: "bench_startup_floor" },
    ours: { folder: path.join(build, "site"), program: "quelmira" },
};

function median(values) {
    const v = [...values].sort((a, b) => a - b);
    return v.length % 2 ? v[v.length >> 1] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
}

// What the browser downloads to start: the page, Qt's loader, the program.
function sizes({ folder, program }) {
    let raw = 0, gzipped = 0;
    const parts = {};
    for (const f of ["index.html", "qtloader.js", `${program}.js`, `${program}.wasm`]) {
        const bytes = fs.readFileSync(path.join(folder, f));
        const gz = zlib.gzipSync(bytes, { level: 9 }).length;
        parts[f] = [bytes.length, gz];
        raw += bytes.length;
        gzipped += gz;
    }
    return { raw, gzipped, parts };
}

async function firstFrame(browser, address) {
    const context = await browser.createBrowserContext();
    try {
        const page = await context.newPage();
        await page.setViewport({ width: 1280, height: 1024, deviceScaleFactor: 1 });
        await page.evaluateOnNewDocument(hook);
        await page.goto(address, { waitUntil: "domcontentloaded" });
        await page.waitForFunction(() => window.__firstFrame !== undefined,
                                   { timeout: 120000, polling: 50 });
        return await page.evaluate(() => window.__firstFrame);
    } finally {
        await context.close();
    }
}

for (const [name, site] of Object.entries(sites))
    if (!fs.existsSync(path.join(site.folder, "index.html"))) {
        console.error(`bench/web: no ${name} site in ${site.folder} (make bench-web builds both)`);
        process.exit(1);
    }

const servers = {};
for (const [name, site] of Object.entries(sites))
    servers[name] = await serve(site.folder);
const browser = await puppeteer.launch({ ...chromium(), protocolTimeout: 180000 });
const times = { floor: [], ours: [] };
try {
    // One untimed warm-up of each, then the rounds in turns.
    for (const name of Object.keys(sites))
        await firstFrame(browser, servers[name].address);
    for (let round = 0; round < ROUNDS; ++round)
        for (const name of Object.keys(sites))
            times[name].push(await firstFrame(browser, servers[name].address));
} finally {
    await browser.close();
    for (const server of Object.values(servers))
        server.stop();
}

const floorFrame = median(times.floor), oursFrame = median(times.ours);
const floorSize = sizes(sites.floor), oursSize = sizes(sites.ours);
let met = 0;
const frameMet = oursFrame <= FIRST_FRAME_GOAL * floorFrame;
const sizeMet = oursSize.gzipped <= floorSize.gzipped + DOWNLOAD_GOAL_MIB * MiB;
met += frameMet + sizeMet;
console.log(`# Debian's Chromium, ${ROUNDS} rounds, medians`);
console.log(`web first frame floor: ${floorFrame.toFixed(0)} ms (all: ${times.floor.map(Math.round).join(" ")})`);
console.log(`web first frame ours: ${oursFrame.toFixed(0)} ms (ratio ${(oursFrame / floorFrame).toFixed(2)}, ` +
            `goal ${FIRST_FRAME_GOAL}, ${frameMet ? "met" : "NOT met"}) (all: ${times.ours.map(Math.round).join(" ")})`);
for (const [name, s] of [["floor", floorSize], ["ours", oursSize]]) {
    const parts = Object.entries(s.parts).map(([f, [r, g]]) =>
        `${f} ${(r / MiB).toFixed(2)}/${(g / MiB).toFixed(2)}`).join(", ");
    console.log(`web download ${name}: ${(s.raw / MiB).toFixed(2)} MiB, gzipped ${(s.gzipped / MiB).toFixed(2)} MiB ` +
                `(raw/gzipped MiB: ${parts})`);
}
console.log(`web download difference: ${((oursSize.gzipped - floorSize.gzipped) / MiB).toFixed(2)} MiB gzipped ` +
            `(goal ${DOWNLOAD_GOAL_MIB.toFixed(1)} MiB, ${sizeMet ? "met" : "NOT met"})`);
console.log(`bench: ${met} of 2 goals met`);
