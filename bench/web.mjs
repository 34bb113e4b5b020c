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
// (tests/web/firstframe.js), in ms after the page began to load.
// web/serve sends the files compressed, as static hosts do.
//
// Then a phone's first visit, BENCH_PHONE_ROUNDS (default 3) times each:
// a 390 x 844 touch screen at density 3, Chromium's network emulation at
// 10 Mbit/s down and 40 ms latency, the cache off and no service worker;
// once as served (brotli) and once asking for no compression. Each visit
// is recorded (CDP's screencast): the window is on the screen at the first
// recorded frame that looks like the settled one; then the program's first
// frame, and a tap on the up button sent as soon as that is seen, answered
// when the program next draws. Its goals are fixed figures: the window on
// the screen within 0.5 s, the first frame within 2.50 s, the download
// below 2.45 MiB in brotli and 3.06 MiB in gzip (the bare window's, on the
// Qt of the round that set them).
//
// The text floor runs in the same rounds: the floor's program and page,
// started with --text (one text field and one label besides the picture).
// It has no goal: it shows what the least text costs a bare window.
//
// BENCH_BEFORE=FOLDER adds an earlier build's site (ours, say before a
// change) to the same rounds, in turns with the others.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import { BOXES, chromium, puppeteer, serve } from "../tests/web/browsers.mjs";
import { Image } from "../tests/web/image.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const hook = fs.readFileSync(path.join(here, "../tests/web/firstframe.js"), "utf8");

const MiB = 1024 * 1024;
const FIRST_FRAME_GOAL = 1.10;
const DOWNLOAD_GOAL_MIB = 1.0;
const ROUNDS = Number(process.env.BENCH_ROUNDS || 10);
const PHONE_ROUNDS = Number(process.env.BENCH_PHONE_ROUNDS || 3);
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PHONE_NETWORK = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: -1 };

const build = path.resolve(process.argv[2] || "build-web");
const sites = {
    floor: { folder: path.join(build, "bench-floor-site"), program: "bench_startup_floor" },
    ours: { folder: path.join(build, "site"), program: "quelmira" },
};
if (process.env.BENCH_BEFORE)
    sites.before = { folder: path.resolve(process.env.BENCH_BEFORE), program: "quelmira" };

// The floor's site with its page starting the program with --text, in a
// folder of its own for this run.
function textFloorSite(floor) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "bench-text-floor-"));
    process.on("exit", () => fs.rmSync(folder, { recursive: true, force: true }));
    for (const f of fs.readdirSync(floor))
        if (!f.startsWith("index.html"))
            fs.copyFileSync(path.join(floor, f), path.join(folder, f));
    const page = fs.readFileSync(path.join(floor, "index.html"), "utf8");
    const withText = page.replace("qtLoad({", 'qtLoad({ arguments: ["--text"],');
    if (withText === page)
        throw new Error(`bench/web: no qtLoad call in ${floor}/index.html`);
    // With its compressed copies, as the build makes them for every page.
    fs.writeFileSync(path.join(folder, "index.html"), withText);
    fs.writeFileSync(path.join(folder, "index.html.gz"), zlib.gzipSync(withText, { level: 9 }));
    fs.writeFileSync(path.join(folder, "index.html.br"), zlib.brotliCompressSync(withText));
    return folder;
}

// The up button of the standing input on the phone's page, where the
// window is centred on it: page pixels.
const [WIN_W, WIN_H] = BOXES.window;
const UP_BUTTON_ON_PHONE = ([w, h]) => {
    const [x, y, width] = BOXES.input_em_pe;
    return [Math.max(0, (w - WIN_W) >> 1) + x + width - 8, Math.max(0, (h - WIN_H) >> 1) + y + 7];
};

function median(values) {
    const v = [...values].sort((a, b) => a - b);
    return v.length % 2 ? v[v.length >> 1] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
}

// The bytes of a reply as sent, before the browser would decode them.
function served(url, encoding) {
    return new Promise((resolve, reject) => {
        http.get(url, { headers: { "Accept-Encoding": encoding } }, (reply) => {
            let bytes = 0;
            reply.on("data", (chunk) => { bytes += chunk.length; });
            reply.on("end", () => reply.statusCode === 200 ? resolve(bytes)
                : reject(new Error(`${url}: status ${reply.statusCode}`)));
        }).on("error", reject);
    });
}

// What the browser downloads to start (the page, Qt's loader, the program),
// as the server sends it uncompressed, gzipped and in brotli.
const ENCODINGS = { raw: "identity", gzip: "gzip", br: "br" };
async function sizes(address, { program }) {
    const total = { raw: 0, gzip: 0, br: 0 }, parts = {};
    for (const f of ["index.html", "qtloader.js", `${program}.js`, `${program}.wasm`]) {
        parts[f] = {};
        for (const [name, encoding] of Object.entries(ENCODINGS)) {
            parts[f][name] = await served(new URL(f, address), encoding);
            total[name] += parts[f][name];
        }
    }
    return { ...total, parts };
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

// What the screen shows, recorded (CDP's screencast): each frame's picture
// and when it was swapped in.
function record(cdp, frames) {
    cdp.on("Page.screencastFrame", (f) => {
        frames.push({ at: f.metadata.timestamp * 1000, png: Buffer.from(f.data, "base64") });
        cdp.send("Page.screencastFrameAck", { sessionId: f.sessionId }).catch(() => {});
    });
    return cdp.send("Page.startScreencast", { format: "png", everyNthFrame: 1 });
}

// How far a recorded frame is from the settled one: the mean difference
// of its channels, 0 to 255, over the settled window's box (what is not
// the page's background). The recording comes at the page's size, not the
// screen's pixels, and scales the still's layer smoothly but Qt's canvas
// by picking pixels: the still and the window it stands for come out 7 to
// 8 apart; an empty page or the notice is 55 to 150 from the window.
function distance(frame, settled, box) {
    const [x0, y0, w, h] = box;
    let sum = 0;
    for (let y = y0; y < y0 + h; ++y)
        for (let x = x0; x < x0 + w; ++x) {
            const a = frame.pixel(x, y), b = settled.pixel(x, y);
            sum += Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]);
        }
    return sum / (3 * w * h);
}
const ON_SCREEN_DISTANCE = 12;

// Until a recorded frame passes the test (30 s at most).
async function recorded(cdp, frames, test) {
    const until = Date.now() + 30000;
    while (!frames.some(test) && Date.now() < until)
        await Promise.race([new Promise((resolve) => cdp.once("Page.screencastFrame", resolve)),
                            new Promise((resolve) => setTimeout(resolve, 1000))]);
}

// Whether two recorded frames differ in a box given in window pixels
// (the window at box, of the settled frame's size on the screen).
function differsIn(a, b, windowBox, [x, y, w, h]) {
    const k = windowBox[2] / WIN_W;
    const part = [windowBox[0] + Math.floor(k * x), windowBox[1] + Math.floor(k * y), Math.ceil(k * w), Math.ceil(k * h)];
    return !a.crop(part).equals(b.crop(part));
}
// An estimate label that changes from 140 to 141 cm (RotoLabel11, upright,
// far from the input's blinking caret), in window pixels.
const [PANEL_X, PANEL_Y] = BOXES.panel_em_pe;
const [LABEL_X, LABEL_Y, LABEL_W, LABEL_H] = BOXES.standing_labels.RotoLabel11;
const STEPPED_LABEL = [PANEL_X + LABEL_X, PANEL_Y + LABEL_Y, LABEL_W, LABEL_H];

// A phone's first visit: when the window's picture is on the screen as it
// stays (the screen recording compared with the settled frame), the
// program's first frame, the first tap answered (a tap on the up button
// sent as soon as the first frame is seen; answered at the first recorded
// frame whose estimate shows 141 cm) and the bytes over the network.
async function phoneVisit(browser, address, compressed) {
    const context = await browser.createBrowserContext();
    try {
        const page = await context.newPage();
        await page.setViewport(PHONE);
        const cdp = await page.createCDPSession();
        await cdp.send("Network.enable");
        await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
        await cdp.send("Network.emulateNetworkConditions", PHONE_NETWORK);
        if (!compressed)
            await cdp.send("Network.setExtraHTTPHeaders", { headers: { "Accept-Encoding": "identity" } });
        let wire = 0;
        cdp.on("Network.loadingFinished", (e) => { wire += e.encodedDataLength; });
        // Its worker would fetch the site again at once to keep it.
        await page.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
        await page.evaluateOnNewDocument(hook);
        const frames = [];
        await page.goto("about:blank");
        await record(cdp, frames);
        await page.goto(address, { waitUntil: "domcontentloaded", timeout: 120000 });
        await page.waitForFunction(() => window.__firstFrame !== undefined,
                                   { timeout: 120000, polling: 50 });
        // The tap as soon as the first frame is on the recorded screen.
        const origin = await page.evaluate(() => performance.timeOrigin);
        const frame = await page.evaluate(() => window.__firstFrame);
        await recorded(cdp, frames, (f) => f.at - origin > frame);
        const tapped = await page.evaluate(() => performance.now());
        await page.touchscreen.tap(...UP_BUTTON_ON_PHONE(await page.evaluate(() => [innerWidth, innerHeight])));
        // Settled: the program's own picture on the screen before the tap.
        const settledPng = frames.filter((f) => f.at - origin > frame && f.at - origin <= tapped).pop()?.png;
        const settled = settledPng && Image.fromPng(settledPng);
        const box = settled && settled.drawnBox();
        const same = (f) => f.image.width === settled.width && f.image.height === settled.height;
        await recorded(cdp, frames, (f) => f.at - origin > tapped && box
                       && differsIn(f.image ??= Image.fromPng(f.png), settled, box, STEPPED_LABEL));
        await cdp.send("Page.stopScreencast");
        const shots = frames.map((f) => ({ at: f.at - origin, image: f.image ?? Image.fromPng(f.png) }));
        const shown = box && shots.find((f) => same(f) && distance(f.image, settled, box) <= ON_SCREEN_DISTANCE);
        const answer = box && shots.find((f) => f.at > tapped && same(f) && differsIn(f.image, settled, box, STEPPED_LABEL));
        return { frame, wire, onScreen: shown ? shown.at : NaN, tap: answer ? answer.at : NaN,
                 stillDistance: shown ? distance(shown.image, settled, box) : NaN };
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
// Timed only: its download is the floor's.
const timed = [...Object.keys(sites), "text floor"];
servers["text floor"] = await serve(textFloorSite(sites.floor.folder));
const browser = await puppeteer.launch({ ...chromium(), protocolTimeout: 180000 });
const times = Object.fromEntries(timed.map((name) => [name, []]));
const phone = Object.fromEntries(["compressed", "raw"].map((mode) =>
    [mode, Object.fromEntries(Object.keys(sites).map((name) => [name, []]))]));
const sizesOf = {};
try {
    // One untimed warm-up of each, then the rounds in turns.
    for (const name of timed)
        await firstFrame(browser, servers[name].address);
    for (let round = 0; round < ROUNDS; ++round)
        for (const name of timed)
            times[name].push(await firstFrame(browser, servers[name].address));
    for (let round = 0; round < PHONE_ROUNDS; ++round)
        for (const [mode, runs] of Object.entries(phone))
            for (const name of Object.keys(sites))
                runs[name].push(await phoneVisit(browser, servers[name].address, mode === "compressed"));
    for (const [name, site] of Object.entries(sites))
        sizesOf[name] = await sizes(servers[name].address, site);
} finally {
    await browser.close();
    for (const server of Object.values(servers))
        server.stop();
}

const floorFrame = median(times.floor), oursFrame = median(times.ours);
const floorSize = sizesOf.floor, oursSize = sizesOf.ours;
const frameMet = oursFrame <= FIRST_FRAME_GOAL * floorFrame;
const sizeMet = Object.fromEntries(["gzip", "br"].map((e) =>
    [e, oursSize[e] <= floorSize[e] + DOWNLOAD_GOAL_MIB * MiB]));
const met = frameMet + sizeMet.gzip + sizeMet.br;
const mib = (bytes) => (bytes / MiB).toFixed(2);
console.log(`# Debian's Chromium, ${ROUNDS} rounds, medians`);
console.log(`web first frame floor: ${floorFrame.toFixed(0)} ms (all: ${times.floor.map(Math.round).join(" ")})`);
console.log(`web first frame ours: ${oursFrame.toFixed(0)} ms (ratio ${(oursFrame / floorFrame).toFixed(2)}, ` +
            `goal ${FIRST_FRAME_GOAL}, ${frameMet ? "met" : "NOT met"}) (all: ${times.ours.map(Math.round).join(" ")})`);
const textFrame = median(times["text floor"]);
console.log(`web first frame text floor: ${textFrame.toFixed(0)} ms (ratio ${(textFrame / floorFrame).toFixed(2)}; ` +
            `ours against it ${(oursFrame / textFrame).toFixed(2)}) (all: ${times["text floor"].map(Math.round).join(" ")})`);
if (sites.before)
    console.log(`web first frame before: ${median(times.before).toFixed(0)} ms ` +
                `(ratio ${(median(times.before) / floorFrame).toFixed(2)}) (all: ${times.before.map(Math.round).join(" ")})`);
for (const [name, s] of Object.entries(sizesOf)) {
    const parts = Object.entries(s.parts).map(([f, p]) =>
        `${f} ${mib(p.raw)}/${mib(p.gzip)}/${mib(p.br)}`).join(", ");
    console.log(`web download ${name}: raw ${mib(s.raw)} MiB, gzip ${mib(s.gzip)} MiB, brotli ${mib(s.br)} MiB ` +
                `as served (raw/gzip/brotli MiB: ${parts})`);
}
for (const [e, label] of [["gzip", "gzip"], ["br", "brotli"]])
    console.log(`web download difference, ${label}: ${mib(oursSize[e] - floorSize[e])} MiB ` +
                `(goal ${DOWNLOAD_GOAL_MIB.toFixed(1)} MiB, ${sizeMet[e] ? "met" : "NOT met"})`);
if (PHONE_ROUNDS > 0)
    console.log(`# a phone's first visit: 390 x 844 at density 3, 10 Mbit/s down, 40 ms latency, ` +
                `no cache, no service worker, ${PHONE_ROUNDS} rounds, medians`);
for (const [mode, label] of PHONE_ROUNDS > 0 ? [["compressed", "as served"], ["raw", "uncompressed"]] : [])
    for (const name of Object.keys(sites)) {
        const runs = phone[mode][name];
        // The floor has no input: no tap of its is answered.
        const seconds = (key) => runs.every((r) => Number.isNaN(r[key])) ? "none"
            : `${(median(runs.map((r) => r[key])) / 1000).toFixed(2)} s ` +
              `(all: ${runs.map((r) => (r[key] / 1000).toFixed(2)).join(" ")})`;
        console.log(`web phone ${name}, ${label}: window on the screen ${seconds("onScreen")}, ` +
                    `first frame ${seconds("frame")}, first tap answered ${seconds("tap")}, ` +
                    `${mib(median(runs.map((r) => r.wire)))} MiB over the network; ` +
                    `first picture on the screen ${median(runs.map((r) => r.stillDistance)).toFixed(1)} from the settled one`);
    }
// A phone's first visit against fixed figures: the bare window's of the
// round that set them (2.46 s, 2.45 MiB in brotli, 3.06 in gzip).
const phoneGoals = [];
if (PHONE_ROUNDS > 0) {
    const runs = phone.compressed.ours;
    phoneGoals.push(["window on the screen", median(runs.map((r) => r.onScreen)) <= 500],
                    ["first frame", median(runs.map((r) => r.frame)) <= 2500]);
}
phoneGoals.push(["download, brotli", oursSize.br < 2.45 * MiB], ["download, gzip", oursSize.gzip < 3.06 * MiB]);
console.log(`web phone goals (window 0.50 s, first frame 2.50 s, download below 2.45 MiB brotli and 3.06 gzip): ` +
            phoneGoals.map(([what, ok]) => `${what} ${ok ? "met" : "NOT met"}`).join(", "));
console.log(`bench: ${met + phoneGoals.filter(([, ok]) => ok).length} of ${3 + phoneGoals.length} goals met`);
