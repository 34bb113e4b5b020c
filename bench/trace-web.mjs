#!/usr/bin/env node
// Where a site's first frame goes: a Chromium performance trace of one load
// per round, in turns, the main thread's time up to the first frame split
// into the steps of the start (sampled, so a build linked with
// --profiling-funcs names the program's functions).
//
//   node bench/trace-web.mjs SITE [SITE...]    (BENCH_ROUNDS, default 5)
//
// Prints, per site, the medians in ms of each step and of the first frame.
// TRACE_OUT=file.json keeps the last trace of the first site for DevTools.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium, puppeteer, serve } from "../tests/web/browsers.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const hook = fs.readFileSync(path.join(here, "../tests/web/firstframe.js"), "utf8");
const ROUNDS = Number(process.env.BENCH_ROUNDS || 5);

// What the main thread did up to the first frame: the time of the samples
// with a frame of each entry's pattern on their stack (entries overlap:
// "of which" lines are part of the line above).
const STEPS = [
    ["main thread busy", null],
    ["main(): the program", /^main$/],
    ["Qt's application object", /^(T|Q)Application::(T|Q)Application\(/],
    ["  of which logging rules", /QLoggingRegistry::initializeRules/],
    ["Qt's Portuguese texts", /^LoadQtTranslation/],
    ["faces registered", /^InstallStandInFonts/],
    ["accessibility", /^Page::MirrorAccessibility|^QAccessible::updateAccessibility|^QAccessible::setActive/],
    ["window built", /^TQuelmiraBox::TQuelmiraBox|Picture::Picture/],
    ["  of which spin editors", /^TAdvSpinEdit::TAdvSpinEdit/],
    ["  of which a font's first use", /^QFontDatabasePrivate::ensureFontDatabase|^QFontDatabasePrivate::loadEngine/],
    ["JPEG decode", /^Jpeg::Decode/],
    ["window shown", /^QWidget::showNormal|^QWidget::show\(|^QWidget::setVisible/],
    ["  of which its page elements", /^QWidget::create\(/],
    ["paint and flush", /^QWidgetRepaintManager::paintAndFlush/],
    ["  of which text", /^QPainter::drawText|^qt_format_text/],
    ["script outside main()", "js"],
    ["browser itself (program)", /^\(program\)$/],
    ["garbage collector", /^\(garbage collector\)$/],
    ["idle", /^\(idle\)$/],
];

function median(values) {
    const v = [...values].sort((a, b) => a - b);
    return v.length ? (v.length % 2 ? v[v.length >> 1] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2) : 0;
}

// The renderer's main thread's samples, each with its stack of names, from
// the trace's ProfileChunk events.
function samplesOf(events, pid, tid) {
    // Each thread's profile has its own node ids (a service worker's too).
    const profileStart = events.find((e) => e.name === "Profile" && e.pid === pid && e.tid === tid);
    const nodes = new Map(), samples = [];
    let time = null;
    for (const e of events) {
        if (e.name !== "ProfileChunk" || e.pid !== pid || e.id !== profileStart?.id)
            continue;
        const data = e.args.data, profile = data.cpuProfile || {};
        for (const n of profile.nodes || [])
            nodes.set(n.id, { parent: n.parent, name: n.callFrame.functionName || n.callFrame.url || "(anonymous)" });
        const ids = profile.samples || [], deltas = data.timeDeltas || [];
        for (let i = 0; i < ids.length; ++i) {
            time = (time ?? 0) + deltas[i];
            samples.push({ id: ids[i], time });
        }
    }
    const base = profileStart ? profileStart.args.data.startTime : 0;
    const stack = (id) => {
        const names = [];
        for (let n = nodes.get(id); n; n = nodes.get(n.parent))
            names.push(n.name);
        return names.reverse();
    };
    return samples.map((s) => ({ time: base + s.time, stack: stack(s.id) }));
}

async function traceOnce(browser, address, keep) {
    const context = await browser.createBrowserContext();
    try {
        const page = await context.newPage();
        await page.setViewport({ width: 1280, height: 1024, deviceScaleFactor: 1 });
        await page.evaluateOnNewDocument(hook);
        await page.evaluateOnNewDocument(() => {
            let value;
            Object.defineProperty(window, "__firstFrame", {
                configurable: true,
                get: () => value,
                set: (v) => { value = v; performance.mark("quelmira-first-frame"); },
            });
        });
        const file = keep || path.join(fs.mkdtempSync(path.join(os.tmpdir(), "trace-")), "t.json");
        await page.tracing.start({ path: file, categories: [
            "devtools.timeline", "v8", "v8.execute", "blink.user_timing", "loading",
            "disabled-by-default-v8.cpu_profiler", "disabled-by-default-devtools.timeline"] });
        const errors = [];
        page.on("pageerror", (e) => errors.push(e.message));
        await page.goto(address, { waitUntil: "domcontentloaded" });
        await page.waitForFunction(() => window.__firstFrame !== undefined, { timeout: 60000, polling: 50 })
            .catch((e) => { throw new Error(`${address}: no first frame (${errors.join("; ") || e.message})`); });
        const firstFrame = await page.evaluate(() => window.__firstFrame);
        await page.tracing.stop();
        const events = JSON.parse(fs.readFileSync(file, "utf8")).traceEvents;
        if (!keep)
            fs.rmSync(path.dirname(file), { recursive: true });
        const mark = events.find((e) => e.name === "quelmira-first-frame");
        const nav = events.find((e) => e.name === "navigationStart" && e.pid === mark.pid);
        const main = events.find((e) => e.name === "thread_name" && e.pid === mark.pid
                                 && e.args.name === "CrRendererMain");
        const end = mark.ts, start = nav ? nav.ts : end - firstFrame * 1000;
        // The main thread's own slices, outermost only, by name.
        const slices = {};
        const top = events.filter((e) => e.ph === "X" && e.pid === mark.pid && e.tid === main.tid
                                   && e.ts >= start && e.ts < end && e.dur);
        for (const e of top)
            if (["RunTask", "ThreadControllerImpl::RunTask"].includes(e.name))
                slices.busy = (slices.busy || 0) + Math.min(e.dur, end - e.ts) / 1000;
        for (const e of events)
            if (e.pid === mark.pid && /wasm|Wasm/.test(e.name) && e.ts >= start && e.ts < end && e.dur)
                slices[e.name] = (slices[e.name] || 0) + e.dur / 1000;
        // Sampled time up to the first frame, by entry.
        const steps = {};
        const samples = samplesOf(events, mark.pid, main.tid).filter((s) => s.time >= start && s.time < end);
        for (let i = 0; i + 1 < samples.length; ++i) {
            const dt = (samples[i + 1].time - samples[i].time) / 1000;
            const st = samples[i].stack, leaf = st[st.length - 1] || "";
            const idle = /^\((idle|program|garbage collector)\)$/.test(leaf);
            for (const [name, re] of STEPS) {
                const hit = re === null ? !idle
                    : re === "js" ? !idle && !st.includes("main")
                    : st.some((n) => re.test(n));
                if (hit)
                    steps[name] = (steps[name] || 0) + dt;
            }
        }
        return { firstFrame, steps, slices };
    } finally {
        await context.close();
    }
}

const sites = process.argv.slice(2).map((s) => path.resolve(s));
if (!sites.length) {
    console.error("usage: node bench/trace-web.mjs SITE [SITE...]");
    process.exit(1);
}
const servers = [];
for (const s of sites)
    servers.push(await serve(s));
const browser = await puppeteer.launch({ ...chromium(), protocolTimeout: 180000 });
const runs = sites.map(() => []);
try {
    for (const s of servers)
        await traceOnce(browser, s.address);
    for (let round = 0; round < ROUNDS; ++round)
        for (let i = 0; i < sites.length; ++i)
            runs[i].push(await traceOnce(browser, servers[i].address,
                                         i === 0 && round === ROUNDS - 1 ? process.env.TRACE_OUT : undefined));
} finally {
    await browser.close();
    for (const s of servers)
        await s.stop();
}
for (let i = 0; i < sites.length; ++i) {
    const r = runs[i];
    console.log(`# ${path.relative(process.cwd(), sites[i])}: first frame ${median(r.map((x) => x.firstFrame)).toFixed(0)} ms ` +
                `(all: ${r.map((x) => Math.round(x.firstFrame)).join(" ")}), ${ROUNDS} rounds, medians in ms`);
    for (const [n] of STEPS)
        console.log(`  ${n.padEnd(32)} ${median(r.map((x) => x.steps[n] || 0)).toFixed(1).padStart(7)}`);
    const slices = [...new Set(r.flatMap((x) => Object.keys(x.slices)))];
    for (const n of slices)
        console.log(`  [trace] ${n.padEnd(32)} ${median(r.map((x) => x.slices[n] || 0)).toFixed(1).padStart(7)}`);
}
