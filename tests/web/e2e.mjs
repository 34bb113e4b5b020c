#!/usr/bin/env node
// The browser build in a real browser, driven as a person uses it: real
// mouse, key and touch input (puppeteer-core for Chromium and Firefox,
// WebDriver for WebKit), checked on the pixels the browser shows and the
// page's own texts.
//
//   node e2e.mjs --browser chromium|firefox|webkit <site folder> [scenario...]
//   node e2e.mjs --browser chromium --screenshot FILE <site folder>
//
// The site is served on a free loopback port, as `make run-web` serves it.
// Each scenario starts from a fresh page; one that needs what a browser's
// driver lacks (touch in WebKit) is skipped there, and says so. Failures
// leave a screenshot in web-failures/ (under the current folder).
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { BOXES, serve } from "./browsers.mjs";
import { Image } from "./image.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
// Test-only: tells when the browser first drew the window.
const FIRST_FRAME_HOOK = fs.readFileSync(path.join(here, "firstframe.js"), "utf8");

// Test-only, run in the page: every row of the page's tables of lengths in
// a document (the page's, or one parsed from its HTML) as [name, length,
// hidden]; the header rows left out.
function pageRows(doc) {
    return Array.from(doc.querySelectorAll("#acesso tr"))
        .filter((row) => row.cells.length === 2 && row.cells[1].tagName === "TD")
        .map((row) => [row.cells[0].textContent, row.cells[1].textContent, row.closest("[hidden]") !== null]);
}
// Test-only: the rows once the page has loaded, and whether the program
// had started its mirror by then.
const LOADED_HOOK = `document.addEventListener("DOMContentLoaded", () => {
    window.__loadedRows = { started: document.querySelector("#acesso button") !== null,
                            rows: (${pageRows})(document) };
});`;

const PAGE_W = 1280, PAGE_H = 1024;
const [WIN_W, WIN_H] = BOXES.window;
const ROLLED_W = 29;
const { close_glyph: CLOSE_GLYPH, min_glyph: MIN_GLYPH, info_glyph: INFO_GLYPH, grip: GRIP,
        title_line: TITLE_LINE, hint_line: HINT_LINE, button_em_pe: BUTTON_EM_PE,
        button_assentado: BUTTON_ASSENTADO, panel_em_pe: PANEL_EM_PE, page: PAGE,
        input_em_pe: INPUT_EM_PE, input_sentado: INPUT_SENTADO } = BOXES;
// The inputs' carets blink: page comparisons leave them out.
const INPUTS = [INPUT_EM_PE, INPUT_SENTADO];
// The up button: the upper half of the button column at the input's right end.
const UP_BUTTON = [INPUT_EM_PE[0] + INPUT_EM_PE[2] - 12, INPUT_EM_PE[1] + 3, 9, 8];
// A few estimate labels of the standing panel, in panel coordinates; the
// horizontal ones show the decimal separator upright.
const STANDING_LABELS = BOXES.standing_labels;
const UPRIGHT_LABELS = ["RotoLabel11", "RotoLabelVe2", "RotoLabelVe9"];

const FIRST_FRAME_SECONDS = 20;
const WAIT_SECONDS = 10;

class Failure extends Error {}

function check(condition, message) {
    if (!condition)
        throw new Failure(message);
}

function center([x, y, w, h]) {
    return [x + Math.floor(w / 2), y + Math.floor(h / 2)];
}

function inWindow(origin, [x, y, w, h]) {
    return [origin[0] + x, origin[1] + y, w, h];
}

// Polls predicate until it gives a true value, which it returns.
async function waitFor(predicate, seconds, what) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
        const value = await predicate();
        if (value)
            return value;
        if (Date.now() > end)
            throw new Failure(`timed out after ${seconds} s waiting for ${what}`);
    }
}

// ---- the browsers ----

// Each browser's driver gives tabs with the same few calls (puppeteer.mjs
// for Chromium and Firefox, webkit.mjs for WebKit); the scenarios below
// are written once, against them.
const DRIVERS = {
    chromium: () => import("./puppeteer.mjs").then((m) => m.PuppeteerBrowser),
    firefox: () => import("./puppeteer.mjs").then((m) => m.PuppeteerBrowser),
    webkit: () => import("./webkit.mjs").then((m) => m.WebKitBrowser),
};

class Browser {
    constructor(kind, language) {
        this.kind = kind;
        this.language = language;
        this.opened = [];
    }

    async launch() {
        const Driver = await DRIVERS[this.kind]();
        this.driver = await new Driver(this.kind, this.language, `${FIRST_FRAME_HOOK}\n${LOADED_HOOK}`).launch();
        return this;
    }

    get supports() {
        return this.driver.supports;
    }

    version() {
        return this.driver.version();
    }

    // The address to load a server's site by, and its stop.
    front(address) {
        return this.driver.front(address);
    }

    // A fresh page of its own: own storage, own service workers.
    // device (Chromium only): the userAgent and platform of a device whose
    // screen is touched, with up to five fingers.
    async page(viewport = { width: PAGE_W, height: PAGE_H, deviceScaleFactor: 1 }, device = null) {
        const opened = new Page(await this.driver.tab(viewport, device), viewport);
        this.opened.push(opened);
        return opened;
    }

    // The pages a scenario opened; the latest first.
    async closePages() {
        for (const p of this.opened.splice(0).reverse())
            await p.close().catch(() => {});
    }

    async close() {
        await this.driver?.close();
    }
}

// ---- the page and the program in it ----

class Page {
    constructor(tab, viewport) {
        this.tab = tab;
        this.viewport = viewport;
        // Screenshots come in device pixels; boxes are in the page's pixels.
        this.scale = viewport.deviceScaleFactor || 1;
    }

    // What only Chromium's driver has: its page, and its DevTools session
    // (phones, tablets' keyboards, the accessibility tree).
    get page() {
        return this.tab.page;
    }

    get cdp() {
        return this.tab.cdp;
    }

    async close() {
        await this.tab.close();
    }

    // Until the browser has shown a frame drawn after every input so far:
    // the program draws in the animation frame after an input's handling.
    async sync() {
        await this.tab.evaluate(() => new Promise((done) =>
            requestAnimationFrame(() => requestAnimationFrame(() => done()))));
    }

    // The page's own size: the screen's, or on a phone the wider page that
    // the browser scales down to the screen.
    async area() {
        if (!this.viewport.isMobile)
            return [this.viewport.width, this.viewport.height];
        return this.tab.evaluate(() => [innerWidth, innerHeight]);
    }

    async shot(box = null, masks = []) {
        box ??= [0, 0, ...(await this.area())];
        const [x, y] = box;
        const image = await this.tab.shot(box);
        const k = this.scale;
        return masks.length ? image.crop([0, 0, image.width, image.height],
                                         masks.map(([mx, my, mw, mh]) => [k * (mx - x), k * (my - y), k * mw, k * mh]))
                            : image;
    }

    // The picture of box once it holds still over a frame.
    async settle(box, masks = []) {
        let before = await this.shot(box, masks);
        return waitFor(async () => {
            await this.sync();
            const now = await this.shot(box, masks);
            if (now.equals(before))
                return now;
            before = now;
            return null;
        }, WAIT_SECONDS, "the picture to hold still");
    }

    async waitEqual(box, expected, what, masks = []) {
        return waitFor(async () => (await this.settle(box, masks)).equals(expected),
                       WAIT_SECONDS, what);
    }

    async waitChange(box, before, what, masks = []) {
        return waitFor(async () => {
            const now = await this.settle(box, masks);
            return now.equals(before) ? null : now;
        }, WAIT_SECONDS, what);
    }

    // The window's box, in the page's screenshot pixels.
    async drawn() {
        return (await this.shot()).drawnBox();
    }

    // The page's own texts: null where there is no such element (or no page yet).
    async text(selector) {
        return this.tab.evaluate((s) => document.querySelector(s)?.textContent ?? null, selector)
            .catch(() => null);
    }

    async visible(selector) {
        return this.tab.evaluate((s) => {
            const e = document.querySelector(s);
            return e !== null && getComputedStyle(e).display !== "none";
        }, selector).catch(() => false);
    }

    // Loads the site and waits for the window's first frame: the whole
    // window, drawn and holding still. Gives its origin and the time taken.
    async open(address, expectedSize = [WIN_W, WIN_H]) {
        const t0 = Date.now();
        await this.tab.goto(address);
        const loading = await this.text("#titulo");
        const box = await this.firstFrame("the window's first frame", expectedSize);
        const drawn = await this.tab.evaluate(() => window.__firstFrame);
        check(typeof drawn === "number", "the window showed, but no draw of it was seen");
        const firstFrame = drawn / 1000;
        check(firstFrame <= FIRST_FRAME_SECONDS && Date.now() - t0 <= FIRST_FRAME_SECONDS * 1000,
              `the first frame came ${firstFrame.toFixed(1)} s after the page began to load`);
        await this.settle(inWindow(this.origin, [0, 0, WIN_W, WIN_H]), this.inputs());
        await this.firstPlace("at the start");
        return { loading, firstFrame, box };
    }

    // Where the window stays on this page: centred, when it fits.
    async centred() {
        const [width, height] = await this.area();
        return [Math.max(0, (width - WIN_W) >> 1), Math.max(0, (height - WIN_H) >> 1)];
    }

    // The window's first frame showed it where it stays: not at the page's
    // corner first, and moved a moment later.
    async firstPlace(what) {
        const place = await this.tab.evaluate(() => window.__firstFramePlace);
        const centred = await this.centred();
        check(Array.isArray(place), `${what}: the window's first frame was not seen on a 2D canvas`);
        check(Math.abs(place[0] - centred[0]) <= 1 && Math.abs(place[1] - centred[1]) <= 1,
              `${what}: the first frame showed the window at ${place.map(Math.round)}, ` +
              `not centred at ${centred}`);
    }

    // Waits for the whole window on the canvas; a message of the page's own
    // in its stead (a failed start) fails at once.
    async firstFrame(what, [width, height] = [WIN_W, WIN_H]) {
        return waitFor(async () => {
            if (!(await this.visible("#tela"))) {
                const said = await this.text("#titulo");
                check(said === null || said === "Carregando o Quelmira…",
                      `waiting for ${what}, the page says: ${said} ${await this.text("#etapa")}`);
                return null;
            }
            // Until then the page may show the window's still in its place.
            if (!(await this.tab.evaluate(() => window.__firstFrame !== undefined)))
                return null;
            const drawn = await this.drawn();
            // A phone's page is drawn scaled down and captured scaled up
            // again: its edges may move by up to a page pixel.
            const slack = this.viewport.isMobile ? this.scale : 0;
            if (!drawn || Math.abs(drawn[2] - width) > slack || Math.abs(drawn[3] - height) > slack) {
                this.lastDrawn = drawn;
                return null;
            }
            this.origin = [Math.round(drawn[0] / this.scale), Math.round(drawn[1] / this.scale)];
            return drawn;
        }, FIRST_FRAME_SECONDS, what).catch((error) => {
            throw error instanceof Failure && this.lastDrawn
                ? new Failure(`${error.message} (last seen drawn: ${this.lastDrawn})`) : error;
        });
    }

    at(box) {
        return inWindow(this.origin, box);
    }

    inputs() {
        return INPUTS.map((b) => this.at(b));
    }

    async click(box, button = "left") {
        const [x, y] = center(this.at(box));
        await this.tab.click(x, y, button);
    }

    async tap(box) {
        const [x, y] = center(this.at(box));
        await this.tab.tap(x, y);
    }

    async key(...keys) {
        for (const k of keys)
            await this.tab.key(k);
    }

    async type(text) {
        await this.tab.type(text);
    }

    async pageField() {
        return this.settle(this.at(PAGE), this.inputs());
    }

    // The standing labels checked, as one picture each.
    async labels() {
        const boxes = Object.values(STANDING_LABELS).map(([x, y, w, h]) =>
            this.at([PANEL_EM_PE[0] + x, PANEL_EM_PE[1] + y, w, h]));
        const left = Math.min(...boxes.map((b) => b[0]));
        const top = Math.min(...boxes.map((b) => b[1]));
        const around = [left, top, Math.max(...boxes.map((b) => b[0] + b[2])) - left,
                        Math.max(...boxes.map((b) => b[1] + b[3])) - top];
        const shot = await this.settle(around, this.inputs());
        return Object.fromEntries(Object.keys(STANDING_LABELS).map((name, i) => {
            const [x, y, w, h] = boxes[i];
            const k = this.scale;
            return [name, shot.crop([k * (x - left), k * (y - top), k * w, k * h])];
        }));
    }

    // Fails with what the page threw, if anything, since it loaded.
    async noErrors(what = "") {
        const errors = await this.tab.errors();
        check(!errors.length, `page errors${what}: ${errors.join("; ")}`);
    }

    // ---- as a screen reader finds the page: Chromium's accessibility tree ----

    // The tree's nodes that a reader gets, with each node's element's
    // attributes (CDP leaves out aria-valuetext, which readers speak).
    async reader() {
        const { nodes } = await this.cdp.send("Accessibility.getFullAXTree");
        const shown = nodes.filter((n) => !n.ignored && n.role?.value !== "InlineTextBox");
        const out = [];
        for (const n of shown) {
            const node = { role: n.role?.value, name: n.name?.value ?? "", value: n.value?.value,
                           dom: n.backendDOMNodeId, attributes: {},
                           ...Object.fromEntries((n.properties || []).map((q) => [q.name, q.value?.value])) };
            if (["spinbutton", "button", "status", "textbox"].includes(node.role) && node.dom) {
                const { node: element } = await this.cdp.send("DOM.describeNode", { backendNodeId: node.dom });
                const a = element.attributes || [];
                for (let i = 0; i + 1 < a.length; i += 2)
                    node.attributes[a[i]] = a[i + 1];
            }
            out.push(node);
        }
        return out;
    }

    // The lengths a reader finds: the rows of the tables shown, each a
    // row header and a cell: name -> { text, dom } (the cell's element).
    async lengthRows() {
        const { nodes } = await this.cdp.send("Accessibility.getFullAXTree");
        const byId = new Map(nodes.map((n) => [n.nodeId, n]));
        const role = (n) => n.role?.value;
        check(!nodes.some((n) => !n.ignored && role(n) === "meter"), "a reader still finds a meter");
        const rows = {};
        for (const row of nodes.filter((n) => !n.ignored && role(n) === "row")) {
            const cells = (row.childIds || []).map((id) => byId.get(id)).filter((c) => c && !c.ignored);
            if (cells.every((c) => role(c) === "columnheader"))
                continue;
            const [head, cell] = cells;
            check(cells.length === 2 && role(head) === "rowheader" && role(cell) === "cell",
                  `a row of lengths holds ${JSON.stringify(cells.map((c) => [role(c), c.name?.value]))}`);
            const name = head.name?.value ?? "";
            check(!(name in rows), `two lengths are named "${name}"`);
            rows[name] = { text: cell.name?.value ?? "", dom: cell.backendDOMNodeId };
        }
        return rows;
    }

    // name -> the text a reader reads.
    async lengths() {
        return Object.fromEntries(Object.entries(await this.lengthRows()).map(([n, r]) => [n, r.text]));
    }

    // The page's rows of lengths, in any browser: now, or as the server
    // sent the page (before any script ran).
    async pageRows() {
        return this.tab.evaluate((source) => (0, eval)(`(${source})`)(document), pageRows.toString());
    }

    async servedRows() {
        return this.tab.evaluate((source) => fetch(location.href, { cache: "no-store" })
            .then((r) => r.text())
            .then((html) => (0, eval)(`(${source})`)(new DOMParser().parseFromString(html, "text/html"))),
                                 pageRows.toString());
    }

    // What of the page takes the focus by Tab (any browser): each element
    // with a tab index of 0 or more, in the page and in Qt's shadow roots,
    // as its tag, its reader's name and whether it lies in the readers' part.
    async tabStops() {
        return this.tab.evaluate(() => {
            const out = [];
            const walk = (root) => {
                for (const e of root.querySelectorAll("*")) {
                    if (e.tabIndex >= 0 && !e.closest("[hidden]") && !e.disabled)
                        out.push({ tag: e.tagName, name: e.getAttribute("aria-label") || e.textContent.trim(),
                                   ours: e.closest("#acesso") !== null });
                    if (e.shadowRoot)
                        walk(e.shadowRoot);
                }
            };
            walk(document);
            return out;
        });
    }

    // Qt's canvases and its keyboard field as the page has them (any browser).
    async qtElements() {
        return this.tab.evaluate(() => {
            const canvases = [], fields = [];
            const walk = (root) => {
                for (const e of root.querySelectorAll("*")) {
                    if (e.tagName === "CANVAS")
                        canvases.push({ editable: e.isContentEditable, tabIndex: e.tabIndex,
                                        hidden: e.getAttribute("aria-hidden") });
                    if (e.tagName === "INPUT" && e["data-qinputcontext"] !== undefined)
                        fields.push({ tabIndex: e.tabIndex, name: e.getAttribute("aria-label"),
                                      hidden: e.getAttribute("aria-hidden"), focused: e === document.activeElement });
                    if (e.shadowRoot)
                        walk(e.shadowRoot);
                }
            };
            walk(document);
            return { canvases, fields };
        });
    }

    // Until the page's shown rows are those expected (any browser).
    async waitPageRows(expected, what) {
        let last = null;
        await waitFor(async () => {
            last = (await this.pageRows()).filter((r) => !r[2]);
            return sameRows(last, expected);
        }, WAIT_SECONDS, what).catch((error) => {
            if (error instanceof Failure)
                error.message += `; the page shows ${JSON.stringify(last)}`;
            throw error;
        });
    }

    // Holds the program's download back (Chromium) until the call it gives.
    async holdProgram() {
        const held = [];
        let holding = true;
        await this.page.setRequestInterception(true);
        this.page.on("request", (request) => {
            if (holding && /\.wasm$/.test(new URL(request.url()).pathname))
                held.push(request);
            else
                request.continue();
        });
        return async () => {
            holding = false;
            for (const request of held.splice(0))
                await request.continue();
        };
    }

    // The stature inputs a reader finds: value, range and text of each.
    async spins() {
        return (await this.reader()).filter((x) => x.role === "spinbutton").map((n) => ({
            name: n.name, value: n.value, text: n.attributes["aria-valuetext"],
            min: n.attributes["aria-valuemin"], max: n.attributes["aria-valuemax"] }));
    }

    // The nodes a reader finds focused, besides the page.
    async focused() {
        return (await this.reader()).filter((n) => n.focused && n.role !== "RootWebArea")
            .map((n) => [n.role, n.name, n.value]);
    }

    async readerNode(role, name) {
        const node = (await this.reader()).find((n) => n.role === role && n.name === name);
        check(node, `a reader finds no ${role} "${name}"`);
        return node;
    }

    // Presses a button as a reader does: the focus on the element, and its
    // own click, not the pointer over the canvas.
    async readerPress(name) {
        const node = await this.readerNode("button", name);
        await this.cdp.send("DOM.focus", { backendNodeId: node.dom });
        const { object } = await this.cdp.send("DOM.resolveNode", { backendNodeId: node.dom });
        await this.cdp.send("Runtime.callFunctionOn", { objectId: object.objectId,
                                                        functionDeclaration: "function () { this.click(); }" });
    }

    // The box of a reader's node on the page, for exploring by touch.
    async readerBox(node) {
        const { model } = await this.cdp.send("DOM.getBoxModel", { backendNodeId: node.dom });
        const q = model.border;
        return [q[0] - this.origin[0], q[1] - this.origin[1], q[4] - q[0], q[5] - q[1]];
    }
}

// Shown rows ([name, length]) against name -> length: each name once, in any order.
function sameRows(rows, expected) {
    const names = rows.map((r) => r[0]);
    return rows.length === Object.keys(expected).length && new Set(names).size === names.length
        && rows.every(([name, text]) => expected[name] === text);
}

function sameLabels(a, b) {
    return Object.keys(a).every((name) => a[name].equals(b[name]));
}

// Follows the standing labels one step at a time: each step gives the
// labels of a stature seen before, or new ones unlike all seen.
class StandingLabels {
    constructor(p, seen) {
        this.p = p;
        this.seen = seen;
        this.current = 140;
    }

    async after(what, stature) {
        if (stature === this.current)
            return;
        if (stature in this.seen) {
            await waitFor(async () => sameLabels(await this.p.labels(), this.seen[stature]),
                          WAIT_SECONDS, `the labels of ${stature} cm after ${what}`);
        } else {
            const before = this.seen[this.current];
            const now = await waitFor(async () => {
                const shown = await this.p.labels();
                return sameLabels(shown, before) ? null : shown;
            }, WAIT_SECONDS, `the labels to change after ${what} (${this.current} -> ${stature})`);
            for (const [other, shown] of Object.entries(this.seen))
                check(!sameLabels(now, shown),
                      `after ${what} the labels of ${stature} cm look like those of ${other} cm`);
            this.seen[stature] = now;
        }
        this.current = stature;
    }

    async key(what, key, stature) {
        await this.p.key(key);
        await this.after(what, stature);
    }

    // Types text a character at a time; statures gives the labels each leads to.
    async typed(text, ...statures) {
        for (let i = 0; i < text.length; ++i) {
            await this.p.type(text[i]);
            await this.after(`typing "${text[i]}" of "${text}"`, statures[i]);
        }
    }
}

// ---- the scenarios ----

async function scenarioStart(ctx) {
    const p = await ctx.browser.page();
    const { loading, firstFrame, box } = await p.open(ctx.address);
    check(loading === "Carregando o Quelmira…", `the loading message was ${JSON.stringify(loading)}`);
    const title = await p.tab.evaluate(() => document.title);
    check(title === "Quelmira", `the page title is ${JSON.stringify(title)}`);
    const lang = await p.tab.evaluate(() => document.documentElement.lang);
    check(lang === "pt-BR", `the page's language is ${lang}`);
    const centred = [(PAGE_W - WIN_W) >> 1, (PAGE_H - WIN_H) >> 1];
    check(Math.abs(box[0] - centred[0]) <= 1 && Math.abs(box[1] - centred[1]) <= 1,
          `the window is drawn at ${box}, expected ${WIN_W}x${WIN_H} centred at ${centred}`);
    await p.noErrors();
    return `first frame ${firstFrame.toFixed(1)} s after the page began to load; ` +
           `${WIN_W}x${WIN_H} at ${box[0]},${box[1]}`;
}

async function scenarioStature(ctx) {
    const p = await ctx.browser.page();
    await p.open(ctx.address);
    // Focus goes to the standing input, as at a desktop start.
    await p.click(INPUT_EM_PE);
    const labels = new StandingLabels(p, { 140: await p.labels() });
    await labels.key("Up", "ArrowUp", 141);
    await labels.key("Down", "ArrowDown", 140);
    // 175 by keys, then typed: the same labels.
    for (const stature of [150, 160, 170])
        await labels.key("Page Up", "PageUp", stature);
    for (const stature of [171, 172, 173, 174, 175])
        await labels.key("Up", "ArrowUp", stature);
    await labels.key("Page Down", "PageDown", 165);
    await p.key("selectAll");
    await labels.typed("175", 140, 17, 175);
    await labels.key("Up", "ArrowUp", 176);
    await labels.key("Down at the lower bound", "ArrowDown", 175);
    await p.noErrors();
    return `${Object.keys(labels.seen).length} statures told apart; typed 175 as 175 by keys`;
}

async function scenarioViews(ctx) {
    const p = await ctx.browser.page();
    await p.open(ctx.address);
    const standing = await p.pageField();
    const title = await p.settle(p.at(TITLE_LINE));
    await p.click(BUTTON_ASSENTADO);
    const seated = await p.waitChange(p.at(PAGE), standing, "the seated page after Assentado", p.inputs());
    const seatedTitle = await p.waitChange(p.at(TITLE_LINE), title, "the seated title");
    await p.click(BUTTON_EM_PE);
    await p.waitEqual(p.at(PAGE), standing, "the standing page after Em Pé", p.inputs());
    await p.waitEqual(p.at(TITLE_LINE), title, "the standing title after Em Pé");
    await p.click(BUTTON_ASSENTADO);
    await p.waitEqual(p.at(PAGE), seated, "the seated page after Assentado again", p.inputs());
    // The banner over the seated view; the glyph again shows the standing
    // figure under the seated title.
    await p.click(INFO_GLYPH);
    const banner = await p.waitChange(p.at(PAGE), seated, "the banner after the information glyph", p.inputs());
    check(!banner.equals(standing), "the banner looks like the standing page");
    await p.click(INFO_GLYPH);
    await p.waitEqual(p.at(PAGE), standing, "the standing page after the second information click", p.inputs());
    await p.waitEqual(p.at(TITLE_LINE), seatedTitle, "the seated title kept under the banner's toggling");
    await p.noErrors();
    return "Assentado, the banner both ways and Em Pé, each click where it says";
}

async function scenarioRollupAndDrag(ctx) {
    const p = await ctx.browser.page();
    const { box } = await p.open(ctx.address);
    const whole = await p.settle(box, p.inputs());
    for (const [width, what] of [[ROLLED_W, "rolled up"], [WIN_W, "unrolled"]]) {
        await p.click(MIN_GLYPH);
        await waitFor(async () => {
            const drawn = await p.drawn();
            return drawn && String(drawn) === String([box[0], box[1], width, WIN_H]);
        }, WAIT_SECONDS, `the window ${what} to ${width}x${WIN_H} at ${box[0]},${box[1]}`);
    }
    await p.waitEqual(box, whole, "the window after rolling up and back", p.inputs());

    // Dragged by the strip: the window follows the press point exactly.
    const [gx, gy] = [box[0] + 14, box[1] + 300];
    const moves = [[6, -2], [19, -6], [200, 150], [-100, -120], [30, -10]];
    await p.tab.mouseMove(gx, gy);
    await p.tab.mouseDown();
    try {
        for (const [dx, dy] of moves) {
            await p.tab.mouseMove(gx + dx, gy + dy, 2);
            await waitFor(async () => {
                const drawn = await p.drawn();
                return drawn && drawn[0] === box[0] + dx && drawn[1] === box[1] + dy;
            }, WAIT_SECONDS, `the window to follow the pointer by ${dx},${dy}`);
        }
    } finally {
        await p.tab.mouseUp();
    }
    const moved = [box[0] + 30, box[1] - 10, WIN_W, WIN_H];
    p.origin = [moved[0], moved[1]];
    await p.waitEqual(moved, whole, "the whole window, moved by 30,-10", p.inputs());
    // A reader's buttons moved with it, over the controls.
    if (p.cdp) {
        const at = await p.readerBox(await p.readerNode("button", "Fechar"));
        check(String(at) === String(CLOSE_GLYPH), `after the drag the reader's "Fechar" covers ${at}`);
    }
    // After the release the pointer moves alone.
    await p.tab.mouseMove(gx + 100, gy + 50);
    await p.sync();
    const drawn = await p.drawn();
    check(String(drawn) === String(moved), `the window moved after the release: ${drawn}`);
    await p.noErrors();
    return "750 -> 29 -> 750 in place; dragged by (+30, -10) exactly";
}

async function closedPage(p, what) {
    await waitFor(async () => (await p.visible("#aviso")) && !(await p.visible("#tela")),
                  WAIT_SECONDS, `the closed page ${what}`);
    const title = await p.text("#titulo");
    check(title === "O Quelmira foi fechado.",
          `${what} the page says ${JSON.stringify(title)} ${JSON.stringify(await p.text("#etapa"))}`);
}

async function scenarioClose(ctx) {
    const p = await ctx.browser.page();
    await p.open(ctx.address);
    await p.click(CLOSE_GLYPH);
    await closedPage(p, "after the close glyph");
    // The link opens the program again.
    const label = await p.text("#etapa a");
    check(label !== null, "the closed page has no link to open Quelmira again");
    check(label === "Abrir o Quelmira de novo", `the link says ${JSON.stringify(label)}`);
    await p.noErrors(" after closing");
    await p.tab.follow("#etapa a");
    await p.firstFrame("the window again after the link");
    // Closed while rolled up, too.
    await p.click(MIN_GLYPH);
    await waitFor(async () => (await p.drawn())?.[2] === ROLLED_W, WAIT_SECONDS, "the roll-up");
    await p.click(CLOSE_GLYPH);
    await closedPage(p, "after closing rolled up");
    await p.noErrors();
    const crashes = (await p.tab.console()).filter((m) => /RuntimeError|Aborted|exception/i.test(m));
    check(!crashes.length, `the console reports: ${crashes.join("; ")}`);
    return "closed twice (once rolled up) to the Portuguese page; its link opened it again";
}

// The decimal separator follows the browser's language: commas in pt-BR,
// on the labels and in the page's lengths, from the page's load on.
async function labelsIn(ctx, language, separator) {
    const browser = language === ctx.browser.language ? ctx.browser
        : await new Browser(ctx.browser.kind, language).launch();
    try {
        const p = await browser.page();
        await p.open(ctx.address);
        const loaded = await p.tab.evaluate(() => window.__loadedRows);
        check(loaded && !loaded.started && sameRows(loaded.rows.filter((r) => !r[2]), standingAt(1, separator)),
              `in ${language}, when the page had loaded its lengths were ${JSON.stringify(loaded)}`);
        await p.waitPageRows(standingAt(1, separator), `in ${language}, the lengths once the program runs`);
        return await p.labels();
    } finally {
        if (browser !== ctx.browser)
            await browser.close();
    }
}

// The lowest row of a label's maroon ink.
function lowestInk(image) {
    for (let y = image.height - 1; y >= 0; --y)
        for (let x = 0; x < image.width; ++x) {
            const [r, g, b] = image.pixel(x, y);
            if (r > 90 && g < 60 && b < 60)
                return y;
        }
    return -1;
}

async function scenarioSeparators(ctx) {
    const comma = await labelsIn(ctx, "pt-BR", ",");
    const point = await labelsIn(ctx, "en-US", ".");
    // A comma has a tail below the line that a point lacks: in every
    // upright label the ink goes lower in pt-BR (a count of its pixels
    // would differ by one or two); the rotated ones differ too.
    for (const name of Object.keys(STANDING_LABELS))
        check(!comma[name].equals(point[name]), `${name} looks the same in pt-BR and en-US`);
    for (const name of UPRIGHT_LABELS)
        check(lowestInk(comma[name]) > lowestInk(point[name]),
              `${name}: its lowest maroon row is ${lowestInk(comma[name])} in pt-BR, ` +
              `${lowestInk(point[name])} in en-US; a comma's tail goes below a point`);
    return "every label checked differs between pt-BR and en-US; the upright ones have a comma's tail in pt-BR; " +
           "the page's lengths have the same separator from its load on";
}

async function scenarioOffline(ctx) {
    // A server of its own, stopped halfway.
    const server = await serve(ctx.site);
    ctx.cleanups.push(server.stop);
    const front = await ctx.browser.front(server.address);
    ctx.cleanups.push(front.stop);
    const p = await ctx.browser.page();
    await p.open(front.address);
    // The worker keeps the files, then takes the page over.
    await waitFor(() => p.tab.evaluate(() => navigator.serviceWorker.ready
        .then(() => navigator.serviceWorker.controller !== null)), WAIT_SECONDS * 3,
        "the service worker to control the page");
    await front.stop();
    await server.stop();
    await p.tab.reload();
    await p.firstFrame("the window after the reload with the server stopped");
    await p.firstPlace("offline");
    const standing = await p.pageField();
    await p.click(BUTTON_ASSENTADO);
    await p.waitChange(p.at(PAGE), standing, "the seated page offline", p.inputs());
    await p.noErrors();
    return "reloaded with the server stopped: the program started from the service worker's copy";
}

// A tablet's page, both ways up: the whole window shows at 1:1, centred;
// a tap on the up button steps the stature.
async function scenarioTablet(ctx) {
    const results = [];
    for (const [width, height] of [[768, 1024], [1024, 768]]) {
        const p = await ctx.browser.page({ width, height, isMobile: ctx.browser.kind === "chromium" });
        const { box } = await p.open(ctx.address);
        const scale = await p.tab.evaluate(() => visualViewport.scale);
        check(scale === 1, `on a ${width}x${height} tablet the page is scaled by ${scale}`);
        check(box[0] >= 0 && box[1] >= 0 && box[0] + WIN_W <= width && box[1] + WIN_H <= height,
              `on a ${width}x${height} page the window is at ${box}`);
        const centred = [(width - WIN_W) >> 1, (height - WIN_H) >> 1];
        check(Math.abs(box[0] - centred[0]) <= 1 && Math.abs(box[1] - centred[1]) <= 1,
              `on a ${width}x${height} page the window is at ${box}, expected centred at ${centred}`);
        const labels = new StandingLabels(p, { 140: await p.labels() });
        await p.tap(UP_BUTTON);
        await labels.after("a tap on the up button", 141);
        results.push(`${width}x${height}: whole, centred, a tap stepped to 141`);
        await p.close();
    }
    return results.join("; ");
}

// At twice the density (a phone's, a Mac's) the window takes twice the
// pixels each way, centred as at density 1, and still answers a click
// where it says.
async function scenarioDensity(ctx) {
    const p = await ctx.browser.page({ width: PAGE_W, height: PAGE_H, deviceScaleFactor: 2 });
    const { box } = await p.open(ctx.address, [2 * WIN_W, 2 * WIN_H]);
    const centred = [PAGE_W - WIN_W, PAGE_H - WIN_H];
    check(Math.abs(box[0] - centred[0]) <= 2 && Math.abs(box[1] - centred[1]) <= 2,
          `at density 2 the window is drawn at ${box} device pixels, expected centred at ${centred}`);
    const standing = await p.pageField();
    check(standing.width === 2 * PAGE[2] && standing.height === 2 * PAGE[3],
          `the page field is ${standing.width}x${standing.height} pixels at density 2`);
    await p.click(BUTTON_ASSENTADO);
    await p.waitChange(p.at(PAGE), standing, "the seated page after Assentado at density 2", p.inputs());
    return `${2 * WIN_W}x${2 * WIN_H} device pixels, centred; Assentado answered`;
}

// A phone, both ways up, at its density: the page is made wide enough for
// the whole window, and the browser scales it down to the screen. The
// screen shows all of it at once, the page may still be zoomed, and taps
// land where the window shows under them.
async function scenarioPhone(ctx) {
    const results = [];
    // Phones at density 3, and a small tablet at 2.
    for (const [width, height, k] of [[360, 640, 3], [390, 844, 3], [844, 390, 3], [600, 960, 2]]) {
        const p = await ctx.browser.page({ width, height, deviceScaleFactor: k, isMobile: true });
        await p.open(ctx.address, [k * WIN_W, k * WIN_H]);
        const where = `on a ${width}x${height} screen at density ${k}`;
        const { scale, meta } = await p.page.evaluate(() => ({
            scale: visualViewport.scale, meta: document.querySelector('meta[name="viewport"]').content }));
        check(!/user-scalable\s*=\s*(no|0)|maximum-scale/.test(meta), `${where} the page forbids zooming: ${meta}`);
        // Drawn for the device's own pixels, one picture pixel to each
        // pixel the window takes on the screen: sharp, not stretched.
        const drawnAt = await p.page.evaluate(() => window.__firstFrameSize);
        const onScreen = [k * WIN_W * scale, k * WIN_H * scale];
        check(drawnAt && Math.abs(drawnAt[0] - onScreen[0]) <= 2 && Math.abs(drawnAt[1] - onScreen[1]) <= 2,
              `${where} the window's picture is ${drawnAt} pixels for ${onScreen.map(Math.round)} on the screen`);
        // What the screen shows, in its own pixels.
        const screen = Image.fromPng(Buffer.from(await p.page.screenshot({ type: "png" })));
        const seen = screen.drawnBox();
        const [w, h] = [k * WIN_W * scale, k * WIN_H * scale];
        check(seen && seen[0] > 0 && seen[1] > 0 && seen[0] + seen[2] < screen.width && seen[1] + seen[3] < screen.height,
              `${where} the screen shows the window's ${seen}, not all of it in ${screen.width}x${screen.height}`);
        check(Math.abs(seen[2] - w) <= 3 && Math.abs(seen[3] - h) <= 3,
              `${where} the window shows ${seen[2]}x${seen[3]} screen pixels, expected ${Math.round(w)}x${Math.round(h)}`);
        // Taps: the up arrow steps the stature, Assentado shows the seated figure.
        const labels = new StandingLabels(p, { 140: await p.labels() });
        await p.tap(UP_BUTTON);
        await labels.after(`${where}, a tap on the up button`, 141);
        const standing = await p.pageField();
        await p.tap(BUTTON_ASSENTADO);
        await p.waitChange(p.at(PAGE), standing, `${where}, the seated page after a tap on Assentado`, p.inputs());
        // The page's own text fits the screen too, at a readable size.
        await p.tap(CLOSE_GLYPH);
        await closedPage(p, where);
        const text = await p.page.$eval("#titulo", (e) => {
            const r = e.getBoundingClientRect();
            return { left: r.left, right: r.right, size: parseFloat(getComputedStyle(e).fontSize) };
        });
        const [areaW] = await p.area();
        check(text.left >= 0 && text.right <= areaW && text.size * scale >= 12,
              `${where} the closed page's text runs ${text.left}..${text.right} of ${areaW}, ` +
              `${(text.size * scale).toFixed(1)} px on the screen`);
        await p.noErrors(` ${where}`);
        results.push(`${width}x${height}: whole at ${scale.toFixed(2)}, taps on up and Assentado answered`);
        await p.close();
    }
    return results.join("; ");
}

// The page with the program's download held back: what it shows before
// the program runs. Gives the page, the still it shows (its file and
// picture, the window's box masked where a blinking caret or the progress
// may differ), and a release that lets the program come.
async function heldBack(ctx, viewport, language) {
    const browser = language === ctx.browser.language ? ctx.browser
        : await new Browser(ctx.browser.kind, language).launch();
    const p = await browser.page(viewport);
    p.owner = browser;
    const held = [];
    await p.cdp.send("Fetch.enable", { patterns: [{ urlPattern: "*.wasm", requestStage: "Request" }] });
    p.cdp.on("Fetch.requestPaused", (e) => held.push(e.requestId));
    await p.tab.goto(ctx.address);
    const file = await waitFor(() => p.tab.evaluate(() => {
        const img = document.querySelector("#quadro:not([hidden]) img");
        return img && img.complete && img.naturalWidth ? img.currentSrc.split("/").pop() : null;
    }), WAIT_SECONDS, "the still on the page");
    check(held.length === 1, `${held.length} requests for the program held`);
    p.origin = await p.centred();
    const masks = [...p.inputs(), p.at(HINT_LINE)];
    const still = await p.settle(p.at([0, 0, WIN_W, WIN_H]), masks);
    const release = async () => {
        await p.cdp.send("Fetch.continueRequest", { requestId: held[0] });
        await p.cdp.send("Fetch.disable");
    };
    return { p, file, still, masks, release };
}

async function closeHeld(ctx, p) {
    await p.close();
    if (p.owner !== ctx.browser)
        await p.owner.close();
}

// Each still the site carries (one per density and decimal separator) is
// the one the page picks for its screen and language, shows where the
// window comes, and is the program's first frame, pixel for pixel but for
// the carets and the hint line's progress; a click on it is refused
// aloud; a pt-BR still has commas. On a phone the still fitted to the
// screen covers the window's place.
async function scenarioStills(ctx) {
    const files = fs.readdirSync(ctx.site).filter((f) => /^primeiro-quadro-\dx-(virgula|ponto)\.webp$/.test(f)).sort();
    check(files.length >= 2, `the site carries ${files.length} stills`);
    const labelsOf = {};
    for (const file of files) {
        const [, d, separator] = file.match(/-(\d)x-(\w+)\.webp$/);
        const k = Number(d), language = separator === "virgula" ? "pt-BR" : "en-US";
        const where = `${language} at density ${k}`;
        const { p, file: shown, still, masks, release } =
            await heldBack(ctx, { width: PAGE_W, height: PAGE_H, deviceScaleFactor: k }, language);
        try {
            check(shown === file, `${where} the page shows ${shown}, not ${file}`);
            check(still.width === k * WIN_W && still.height === k * WIN_H,
                  `${where} the still takes ${still.width}x${still.height} pixels`);
            // A click on the picture is refused, and says so.
            await p.click(UP_BUTTON);
            const said = await p.text("#chegando");
            check(said === "Aguarde: o Quelmira ainda não abriu.",
                  `${where} a click on the still leaves the hint line saying ${JSON.stringify(said)}`);
            await release();
            await p.firstFrame(`the first frame after the still, ${where}`, [k * WIN_W, k * WIN_H]);
            const live = await p.settle(p.at([0, 0, WIN_W, WIN_H]), masks);
            if (!live.equals(still)) {
                fs.mkdirSync("web-failures", { recursive: true });
                for (const [name, image] of [["still", still], ["frame", live]])
                    fs.writeFileSync(path.join("web-failures", `${ctx.browser.kind}-${file}-${name}.png`),
                                     image.toPng());
            }
            check(live.equals(still), `${where} the program's first frame differs from its still ` +
                  `in ${differing(still, live)} pixels (both in web-failures/)`);
            check(!(await p.tab.evaluate(() => document.getElementById("quadro"))),
                  `${where} the still is still in the page under the program`);
            labelsOf[file] = Object.fromEntries(UPRIGHT_LABELS.map((name) => {
                const [x, y, w, h] = STANDING_LABELS[name];
                return [name, still.crop([k * (PANEL_EM_PE[0] + x), k * (PANEL_EM_PE[1] + y), k * w, k * h])];
            }));
            await p.noErrors(` ${where}`);
        } finally {
            await closeHeld(ctx, p);
        }
    }
    for (const file of files.filter((f) => f.includes("virgula"))) {
        const point = labelsOf[file.replace("virgula", "ponto")];
        for (const name of UPRIGHT_LABELS)
            check(point && lowestInk(labelsOf[file][name]) > lowestInk(point[name]),
                  `${file}: ${name} shows no comma's tail below the line`);
    }
    // A phone: the still scaled to the screen, where the window comes.
    const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true };
    const { p, file, release } = await heldBack(ctx, phone, "pt-BR");
    try {
        const screen = async () => Image.fromPng(Buffer.from(await p.page.screenshot({ type: "png" })));
        const before = (await screen()).drawnBox();
        await release();
        await p.firstFrame("the first frame on a phone after its still", [3 * WIN_W, 3 * WIN_H]);
        await p.settle(p.at([0, 0, WIN_W, WIN_H]), p.inputs());
        const after = (await screen()).drawnBox();
        check(before && after && before.every((v, i) => Math.abs(v - after[i]) <= 2),
              `on a 390x844 phone the still covers ${before}, the window ${after}`);
        return `${files.length} stills, each the first frame it stands for; commas in pt-BR; ` +
               `on a phone ${file} in the window's place ${after}`;
    } finally {
        await closeHeld(ctx, p);
    }
}

function differing(a, b) {
    let n = 0;
    for (let i = 0; i < a.rgb.length; i += 3)
        if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2])
            ++n;
    return n;
}

const TABLETS = [
    { name: "an Android tablet", viewport: { width: 800, height: 1280, deviceScaleFactor: 2, isMobile: true },
      userAgent: "Mozilla/5.0 (Linux; Android 14; SM-X710) AppleWebKit/537.36 (KHTML, like Gecko) " +
                 "Chrome/156.0.0.0 Safari/537.36",
      platform: "Linux armv8l", typesBy: "insertText" },
    // An iPad's Safari says it is a Mac.
    { name: "an iPad", viewport: { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true },
      userAgent: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) " +
                 "Version/18.0 Safari/605.1.15",
      platform: "MacIntel", typesBy: "keys" },
];

// The stature replaced with a tablet's on-screen keyboard alone: a tap in
// the input focuses a text field of the page's (what brings the keyboard
// up), asking for a numeric one; Backspace comes as key events, digits as
// the keyboard sends them (text insertion on Android, key events on an
// iPad). Taps again in the input raise no page error.
async function scenarioKeyboard(ctx) {
    const results = [];
    for (const device of TABLETS) {
        const k = device.viewport.deviceScaleFactor;
        // The labels of 175 cm at this density, typed on a desktop keyboard.
        const reference = await ctx.browser.page(device.viewport);
        await reference.open(ctx.address, [k * WIN_W, k * WIN_H]);
        await reference.click(INPUT_EM_PE);
        await reference.key("selectAll");
        await reference.type("175");
        const labels175 = await reference.labels();
        await reference.close();

        const p = await ctx.browser.page(device.viewport, device);
        await p.open(ctx.address, [k * WIN_W, k * WIN_H]);
        const labels140 = await p.labels();
        check(!sameLabels(labels140, labels175), "the labels of 140 cm look like those of 175 cm");
        // Taps at the text's end, more than once.
        const [ix, iy, , ih] = INPUT_EM_PE;
        const textEnd = [ix + 30, iy, 2, ih];
        for (let i = 0; i < 3; ++i) {
            await p.tap(textEnd);
            await p.sync();
        }
        const field = await p.page.evaluate(() => {
            const e = document.activeElement;
            return { tag: e?.tagName, mode: e?.inputMode ?? "" };
        });
        check(field.tag === "INPUT", `on ${device.name} a tap in the input focuses ${field.tag}, not a text field`);
        check(["numeric", "decimal"].includes(field.mode),
              `on ${device.name} the keyboard asked for is ${JSON.stringify(field.mode)}, not a numeric one`);
        for (let i = 0; i < 3; ++i)
            await p.key("Backspace");
        for (const digit of "175") {
            if (device.typesBy === "insertText")
                await p.cdp.send("Input.insertText", { text: digit });
            else
                await p.key(digit);
        }
        await waitFor(async () => sameLabels(await p.labels(), labels175), WAIT_SECONDS,
                      `on ${device.name}, the labels of 175 cm after Backspace x3 and "175" from the keyboard`);
        // The key filter holds for the keyboard's text too: a letter never
        // reaches the input (it would make the text no number at all).
        if (device.typesBy === "insertText")
            await p.cdp.send("Input.insertText", { text: "x" });
        else
            await p.key("x");
        await p.key("Backspace");
        await waitFor(async () => !sameLabels(await p.labels(), labels175), WAIT_SECONDS,
                      `on ${device.name}, the labels of 17 cm after "x" was refused and Backspace took the 5`);
        await p.noErrors(` on ${device.name}`);
        results.push(`${device.name}: numeric keyboard (${field.mode}), 140 replaced by 175, a letter refused`);
        await p.close();
    }
    return results.join("; ");
}

// ---- a screen reader's page ----

// The standing lengths a reader finds, by name, at 140 and 141 cm.
const STANDING_LENGTHS = [
    ["Altura dos olhos", "131,0", "132,0"],
    ["Altura do queixo", "121,8", "122,7"],
    ["Altura dos ombros", "114,5", "115,3"],
    ["Altura do cotovelo", "88,2", "88,8"],
    ["Altura do punho", "67,9", "68,4"],
    ["Altura da ponta dos dedos", "52,8", "53,2"],
    ["Altura da cabeça", "18,2", "18,3"],
    ["Meia largura dos ombros", "18,1", "18,2"],
    ["Comprimento do braço", "26,0", "26,2"],
    ["Comprimento do antebraço", "20,4", "20,6"],
    ["Comprimento da mão", "15,1", "15,2"],
    ["Do topo da cabeça à virilha", "72,8", "73,3"],
    ["Largura dos ombros", "36,3", "36,5"],
    ["Largura do peito", "24,4", "24,5"],
    ["Largura dos quadris", "26,7", "26,9"],
    ["Altura do tornozelo", "5,5", "5,5"],
    ["Altura do joelho", "39,9", "40,2"],
    ["Altura do quadril", "74,2", "74,7"],
    ["Altura do peito", "100,8", "101,5"],
    ["Largura dos pés", "7,7", "7,8"],
    ["Comprimento dos pés", "21,3", "21,4"],
];
// The seated lengths, by name, at 140 cm.
const SEATED_LENGTHS = [
    ["Do assento à ponta dos dedos, com o braço erguido", "111,3"],
    ["Do assento ao topo da cabeça", "73,2"],
    ["Do assento à altura dos olhos", "63,6"],
    ["Do chão à parte de baixo da coxa, junto ao joelho", "34,9"],
    ["Do chão ao topo do joelho", "43,5"],
    ["Das costas à frente do punho fechado, com o braço estendido para a frente", "64,7"],
    ["De punho fechado a punho fechado, com os braços abertos para os lados", "144,5"],
    ["Largura dos ombros, assentado", "32,1"],
    ["Do assento à parte de baixo do cotovelo, com o antebraço na horizontal", "18,9"],
    ["Do assento ao topo da coxa", "12,0"],
    ["Das nádegas à parte de trás do joelho", "39,2"],
    ["Das nádegas à frente do joelho", "47,9"],
    ["Largura dos quadris, assentado", "28,4"],
    ["Largura por fora dos punhos fechados e antebraços", "35,8"],
];
const SEATED_NAMES = SEATED_LENGTHS.map((row) => row[0]);
// Every button a reader finds, with the box it covers on the window.
const READER_BUTTONS = [
    ["Fechar", CLOSE_GLYPH],
    ["Créditos", INFO_GLYPH],
    ["Ajuda", [681, 4, 21, 21]],
    ["Enrolar", MIN_GLYPH],
    ["Mover", GRIP],
    ["Em Pé", BUTTON_EM_PE],
    ["Assentado", BUTTON_ASSENTADO],
];
const STANDING_TITLE = "Estimativas de comprimentos de partes do corpo EM PÉ em função da estatura";
const SEATED_TITLE = "Estimativas de comprimentos de partes do corpo ASSENTADO em função da estatura";

function expectLengths(found, expected, what) {
    const names = Object.keys(found);
    check(names.length === Object.keys(expected).length,
          `${what}: a reader finds ${names.length} lengths, expected ${Object.keys(expected).length}: ${names.join("; ")}`);
    for (const [name, text] of Object.entries(expected))
        check(found[name] === text, `${what}: "${name}" reads ${JSON.stringify(found[name])}, expected ${JSON.stringify(text)}`);
}

// Until the reader's lengths are those expected, or the last difference.
async function waitLengths(p, expected, what) {
    let last = null;
    const done = await waitFor(async () => {
        try {
            expectLengths(await p.lengths(), expected, what);
            return true;
        } catch (error) {
            if (!(error instanceof Failure))
                throw error;
            last = error;
            return null;
        }
    }, WAIT_SECONDS, what).catch((error) => {
        if (!(error instanceof Failure))
            throw error;
        return null;
    });
    if (!done)
        throw last;
}

function standingAt(column, separator = ",") {
    return Object.fromEntries(STANDING_LENGTHS.map((row) => [row[0], `${row[column].replace(",", separator)} cm`]));
}

function seatedAt140() {
    return Object.fromEntries(SEATED_LENGTHS.map((row) => [row[0], `${row[1]} cm`]));
}

async function expectSpin(p, value, what) {
    await waitFor(async () => {
        const spins = await p.spins();
        return spins.length === 1 && spins[0].value === value;
    }, WAIT_SECONDS, `${what}: one spin button at ${value}`).catch(async (error) => {
        if (error instanceof Failure)
            error.message += `, found ${JSON.stringify(await p.spins())}`;
        throw error;
    });
    const [spin] = await p.spins();
    check(spin.name === "Estatura (cm)" && spin.text === String(value) && spin.min === "140" && spin.max === "210",
          `${what}: the spin button is ${JSON.stringify(spin)}`);
}

// The page's lengths as text, in any browser: as the server sent them (the
// first frame's, both views), when the page has loaded (before the program
// runs), once it runs and after changes; and what of Qt's own elements a
// reader could land on.
async function scenarioPageLengths(ctx) {
    const p = await ctx.browser.page();
    await p.open(ctx.address);
    const served = await p.servedRows();
    check(sameRows(served.filter((r) => !r[2]), standingAt(1)),
          `as served, the page shows the lengths ${JSON.stringify(served.filter((r) => !r[2]))}`);
    check(sameRows(served.filter((r) => r[2]), seatedAt140()),
          `as served, the page hides the lengths ${JSON.stringify(served.filter((r) => r[2]))}`);
    const loaded = await p.tab.evaluate(() => window.__loadedRows);
    check(loaded && !loaded.started && sameRows(loaded.rows.filter((r) => !r[2]), standingAt(1)),
          `when the page had loaded, its lengths were ${JSON.stringify(loaded)}`);
    await waitFor(() => p.tab.evaluate(() => document.querySelector("#acesso button") !== null),
                  WAIT_SECONDS, "the program's elements for readers");
    await p.waitPageRows(standingAt(1), "the standing lengths once the program runs");

    await p.click(INPUT_EM_PE);
    await p.key("ArrowUp");
    await p.waitPageRows(standingAt(2), "the standing lengths after Up");
    // Qt's elements, with its focus in the input.
    const strays = (await p.tabStops()).filter((e) => !e.ours || !e.name);
    check(!strays.length, `the Tab key stops at ${JSON.stringify(strays)} besides the readers' own controls`);
    const { canvases, fields } = await p.qtElements();
    check(canvases.length && canvases.every((c) => !c.editable && c.tabIndex < 0 && c.hidden === "true"),
          `Qt's canvases: ${JSON.stringify(canvases)}`);
    check(fields.length === 1 && fields[0].tabIndex < 0 && fields[0].name === "Estatura (cm)"
          && (fields[0].focused || fields[0].hidden === "true"), `Qt's keyboard field: ${JSON.stringify(fields)}`);
    await p.key("ArrowDown");
    await p.waitPageRows(standingAt(1), "the standing lengths after Down");
    await p.click(BUTTON_ASSENTADO);
    await p.waitPageRows(seatedAt140(), "the seated lengths after Assentado");
    await p.click(BUTTON_EM_PE);
    await p.waitPageRows(standingAt(1), "the standing lengths after Em Pé");
    await p.noErrors();
    return "21 lengths at 140 cm as served and loaded, the 14 seated hidden; 141 after Up, 140 after Down; " +
           "the seated ones after Assentado; no Tab stop and no editable canvas of Qt's";
}

// A reader's first visit (Chromium's tree): the lengths while the program
// is still on its way, and the same elements once it runs.
async function scenarioReaderFirstVisit(ctx) {
    const p = await ctx.browser.page();
    const release = await p.holdProgram();
    await p.tab.goto(ctx.address);
    await waitFor(async () => Object.keys(await p.lengths()).length, WAIT_SECONDS, "the page's lengths");
    const before = await p.lengthRows();
    expectLengths(await p.lengths(), standingAt(1), "while the program downloads");
    const tree = await p.reader();
    for (const header of ["Medida", "Comprimento"])
        check(tree.some((n) => n.role === "columnheader" && n.name === header), `no column "${header}"`);
    // The notice, or over the still its hint line with the download's progress.
    const loading = /^(Carregando o Quelmira…|Baixando: \d+ %|Preparando…)$/;
    check(tree.some((n) => loading.test(n.name)), "no loading notice beside the lengths");
    await release();
    await p.firstFrame("the window's first frame");
    await waitFor(async () => (await p.reader()).some((n) => n.role === "button"), WAIT_SECONDS,
                  "the program's elements for readers");
    await waitLengths(p, standingAt(1), "once the program runs");
    const after = await p.lengthRows();
    for (const [name, row] of Object.entries(before))
        check(after[name].dom === row.dom, `"${name}": the program replaced the page's element instead of taking it over`);
    // Nothing unnamed takes the focus; nothing is editable but Qt's
    // keyboard field, named, while it holds the focus.
    const nodes = await p.reader();
    const unnamed = nodes.filter((n) => n.role !== "RootWebArea" && n.focusable && !n.name);
    check(!unnamed.length, `unnamed and focusable: ${JSON.stringify(unnamed.map((n) => n.role))}`);
    const editable = nodes.filter((n) => n.editable && !(n.role === "textbox" && n.name === "Estatura (cm)" && n.focused));
    check(!editable.length, `editable: ${JSON.stringify(editable.map((n) => [n.role, n.name]))}`);
    await p.noErrors();
    return "21 lengths at 140 cm in the tree before the program, the same elements after; " +
           "nothing unnamed focusable, nothing editable";
}

async function readerPage(ctx) {
    const p = await ctx.browser.page();
    await p.open(ctx.address);
    // The page's elements for readers come just after the first frame.
    await waitFor(async () => (await p.reader()).some((n) => n.role === "button"), WAIT_SECONDS,
                  "the page's elements for screen readers");
    return p;
}

// The standing view as a reader finds it at the start, then after Up.
async function scenarioReaderLengths(ctx) {
    const p = await readerPage(ctx);
    const tree = await p.reader();
    const buttons = tree.filter((n) => n.role === "button").map((n) => n.name);
    check(String(buttons) === String(READER_BUTTONS.map((b) => b[0])),
          `a reader finds the buttons ${JSON.stringify(buttons)}`);
    for (const [name, box] of READER_BUTTONS) {
        const at = await p.readerBox(await p.readerNode("button", name));
        check(String(at) === String(box), `the button "${name}" covers ${at} on the window, the control ${box}`);
    }
    check(tree.some((n) => n.role === "StaticText" && n.name === STANDING_TITLE), "a reader finds no standing title");
    await waitLengths(p, standingAt(1), "at 140 cm");
    await expectSpin(p, 140, "at the start");

    // Up from the keys, as a person with the input focused does.
    await p.click(INPUT_EM_PE);
    await p.key("ArrowUp");
    await expectSpin(p, 141, "after Up");
    await waitLengths(p, standingAt(2), "after Up");
    await p.key("PageUp");
    await expectSpin(p, 151, "after Page Up");

    // The keys where a reader puts the focus: on the spin button itself,
    // which keeps it, its value told.
    const spin = await p.readerNode("spinbutton", "Estatura (cm)");
    await p.cdp.send("DOM.focus", { backendNodeId: spin.dom });
    const keys = [
        ["PageDown", 141, standingAt(2)],
        ["ArrowDown", 140, standingAt(1)],
        // Down at the lower bound stays there.
        ["ArrowDown", 140, null],
        ["ArrowUp", 141, standingAt(2)],
        ["PageUp", 151, null],
    ];
    for (const [key, value, lengths] of keys) {
        const what = `after ${key} on the reader's spin button`;
        await p.key(key);
        await expectSpin(p, value, what);
        const focused = await p.focused();
        check(String(focused) === String([["spinbutton", "Estatura (cm)", value]]),
              `${what}, the focus is on ${JSON.stringify(focused)}`);
        if (lengths)
            await waitLengths(p, lengths, what);
    }
    await p.noErrors();
    return "21 named lengths at 140 and 141 cm, one spin button 140 -> 141 -> 151 by the window's keys " +
           "and 151 -> 141 -> 140 -> 141 -> 151 by its own, keeping the focus; 7 buttons on their controls";
}

// Buttons pressed through their elements, as a reader presses them.
const READER_PRESSES = [
    ["Assentado: the seated lengths, the standing ones gone", ["Assentado"], async (p) => {
        await waitFor(async () => Object.keys(await p.lengths()).length === SEATED_NAMES.length,
                      WAIT_SECONDS, "the seated lengths");
        const found = await p.lengths();
        for (const name of SEATED_NAMES)
            check(/^\d+,\d cm$/.test(found[name] || ""), `"${name}" reads ${JSON.stringify(found[name])}`);
        const tree = await p.reader();
        check(tree.some((n) => n.name === SEATED_TITLE), "no seated title after Assentado");
        await expectSpin(p, 140, "after Assentado");
        // The view switched moves Qt's focus, not the reader's.
        const focused = await p.focused();
        check(String(focused) === String([["button", "Assentado", undefined]]),
              `after Assentado the focus is on ${JSON.stringify(focused)}`);
    }],
    ["Em Pé after Assentado: the standing lengths again", ["Assentado", "Em Pé"], async (p) => {
        await waitLengths(p, standingAt(1), "after Em Pé");
        const focused = await p.focused();
        check(String(focused) === String([["button", "Em Pé", undefined]]),
              `after Em Pé the focus is on ${JSON.stringify(focused)}`);
    }],
    ["Créditos: the banner in place of the lengths", ["Créditos"], async (p) => {
        await waitFor(async () => Object.keys(await p.lengths()).length === 0, WAIT_SECONDS,
                      "the lengths to go under the banner");
    }],
    ["Ajuda: nothing", ["Ajuda"], async (p, standing) => {
        await p.waitEqual(p.at(PAGE), standing, "the page unchanged after Ajuda", p.inputs());
        expectLengths(await p.lengths(), standingAt(1), "after Ajuda");
    }],
    ["Enrolar: the window rolled up", ["Enrolar"], async (p) => {
        await waitFor(async () => (await p.drawn())?.[2] === ROLLED_W, WAIT_SECONDS, "the roll-up");
    }],
    ["Fechar: the closed page, announced", ["Fechar"], async (p) => {
        await closedPage(p, "after Fechar pressed by a reader");
        const status = (await p.reader()).find((n) => n.role === "status");
        check(status && (await p.page.$eval("#aviso", (e) => e.getAttribute("aria-live"))) === "polite",
              "the closed page's message is not a polite status");
    }],
];

async function scenarioReaderPresses(ctx) {
    for (const [what, presses, then] of READER_PRESSES) {
        const p = await readerPage(ctx);
        const standing = await p.pageField();
        for (const name of presses)
            await p.readerPress(name);
        try {
            await then(p, standing);
        } catch (error) {
            if (error instanceof Failure)
                error.message = `${what}: ${error.message}`;
            throw error;
        }
        await p.noErrors(` after ${what}`);
        await p.close();
    }
    return READER_PRESSES.map((r) => r[0].split(":")[0]).join(", ") + " pressed through their elements";
}

// Name, scenario, and what it needs of a browser's driver beyond pages,
// pixels, the mouse and keys (the driver's supports).
const SCENARIOS = [
    ["start", scenarioStart],
    ["stature", scenarioStature],
    ["views", scenarioViews],
    ["roll-up and drag", scenarioRollupAndDrag],
    ["close", scenarioClose],
    ["separators", scenarioSeparators, "language"],
    ["offline", scenarioOffline, "offline"],
    ["tablet", scenarioTablet, "touch"],
    ["density 2", scenarioDensity, "density"],
    ["phone", scenarioPhone, "devtools"],
    ["on-screen keyboard", scenarioKeyboard, "devtools"],
    ["page's lengths", scenarioPageLengths],
    ["reader, first visit", scenarioReaderFirstVisit, "devtools"],
    ["reader, lengths and stature", scenarioReaderLengths, "devtools"],
    ["reader, buttons pressed", scenarioReaderPresses, "devtools"],
    ["stills of the first frame", scenarioStills, "devtools"],
];
const NEEDS = {
    language: "the browser's language set by the suite",
    offline: "a service worker",
    touch: "touch input",
    density: "a page at density 2",
    devtools: "Chromium's DevTools (device emulation, the accessibility tree)",
};

async function saveFailure(ctx, name) {
    try {
        const last = ctx.browser.opened[ctx.browser.opened.length - 1];
        if (!last)
            return null;
        fs.mkdirSync("web-failures", { recursive: true });
        const file = path.join("web-failures", `${ctx.browser.kind}-${name.replace(/ /g, "-")}.png`);
        fs.writeFileSync(file, (await last.tab.shot()).toPng());
        return file;
    } catch {
        return null;
    }
}

async function main(argv) {
    const args = argv.slice(2);
    let kind = "chromium";
    if (args[0] === "--browser") {
        kind = args[1];
        args.splice(0, 2);
    }
    let screenshot = null;
    if (args[0] === "--screenshot") {
        screenshot = path.resolve(args[1]);
        args.splice(0, 2);
    }
    if (!DRIVERS[kind] || args.length < 1) {
        console.error(`usage: e2e.mjs --browser ${Object.keys(DRIVERS).join("|")} <site folder> [scenario number...]`);
        return 2;
    }
    const site = path.resolve(args[0]);
    const numbers = args.slice(1).map(Number);
    const chosen = numbers.length ? numbers.map((n) => [n, ...SCENARIOS[n - 1]])
        : SCENARIOS.map((s, i) => [i + 1, ...s]);
    if (!fs.existsSync(path.join(site, "index.html"))) {
        console.log(`FAIL  cannot run: no site in ${site} (make web builds it)`);
        return 1;
    }
    const server = await serve(site);
    const browser = new Browser(kind, "pt-BR");
    let passed = 0, failed = 0, skipped = 0;
    let front = null;
    try {
        await browser.launch();
        front = await browser.front(server.address);
        console.log(`# ${kind} ${await browser.version()}, site ${front.address}`);
        const ctx = { browser, address: front.address, site, cleanups: [] };
        if (screenshot) {
            // The page as a person sees it once the program has started.
            const p = await browser.page();
            await p.open(front.address);
            fs.writeFileSync(screenshot, (await p.tab.shot()).toPng());
            console.log(`# saved ${screenshot}`);
            return 0;
        }
        for (const [n, name, fn, needs] of chosen) {
            if (needs && !browser.supports.has(needs)) {
                ++skipped;
                console.log(`SKIP  ${n}. ${name}: needs ${NEEDS[needs]}, which ${kind}'s driver does not give`);
                continue;
            }
            const t0 = Date.now();
            try {
                const detail = await fn(ctx);
                ++passed;
                console.log(`PASS  ${n}. ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s): ${detail}`);
            } catch (error) {
                ++failed;
                const shot = await saveFailure(ctx, name);
                const detail = error instanceof Failure ? error.message : `suite error\n${error.stack}`;
                console.log(`FAIL  ${n}. ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s): ${detail}` +
                            (shot ? `\n      screenshot: ${shot}` : ""));
            } finally {
                await browser.closePages();
                for (const cleanup of ctx.cleanups.splice(0))
                    await cleanup();
            }
        }
    } catch (error) {
        console.log(`FAIL  cannot run: ${error.stack}`);
        failed = chosen.length - passed - skipped;
    } finally {
        await browser.close();
        await front?.stop();
        await server.stop();
    }
    console.log(`${passed} passed, ${failed} failed` + (skipped ? `, ${skipped} skipped` : ""));
    return failed ? 1 : 0;
}

// Node ends quietly, with status 0, when it has nothing left to wait for:
// a browser's answer that never comes must not pass for success.
let finished = false;
process.on("exit", () => {
    if (!finished) {
        console.log("FAIL  the suite stopped halfway: a browser left a call unanswered");
        process.exitCode = 1;
    }
});
process.exitCode = await main(process.argv);
finished = true;
