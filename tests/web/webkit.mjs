// The suite's driver for WebKit, Safari's engine: WebKitGTK's MiniBrowser
// through WebKitWebDriver (Debian's webkit2gtk-driver), over the W3C
// WebDriver protocol, by a small client of our own on node's fetch. Its
// tabs do what puppeteer.mjs's do, as far as WebDriver lets them.
//
// WebKitWebDriver has no WebDriver BiDi, so no script can be put into a
// page before the page's own: the sites are loaded through a loopback
// front that passes every request on to the server and puts the suite's
// scripts at the head of the HTML it sends back.
//
// MiniBrowser has no language option: WebKit takes the page's language
// from the C library's locale, which needs that locale's data. It is built
// here for the run (localedef, from Debian's locales sources) into a folder
// of its own, and given to the browser by LOCPATH and LC_ALL. Nor has it a
// density option: GTK's scale (GDK_SCALE) gives the page its density.
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { Image } from "./image.mjs";

// MiniBrowser's X server, on a display number it picks. It must not reset
// when its last client leaves: a browser started then (WebKit's suite
// starts one a page) could find no display.
async function startXvfb() {
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1280x24", "-nolisten", "tcp", "-noreset"],
                       { stdio: ["ignore", "ignore", "ignore", "pipe"] });
    process.on("exit", () => xvfb.kill());
    const number = await new Promise((resolve, reject) => {
        readline.createInterface({ input: xvfb.stdio[3] }).once("line", resolve);
        xvfb.once("exit", (code) => reject(new Error(`Xvfb ended with status ${code}`)));
        xvfb.once("error", reject);
    });
    return { display: `:${number.trim()}`, stop: () => xvfb.kill() };
}

const CALL_SECONDS = 120;
const START_SECONDS = 30;

// MiniBrowser lives beside WebKitGTK's own processes, under the
// architecture's library folder.
function miniBrowser() {
    for (const triplet of fs.readdirSync("/usr/lib"))
        for (const api of ["webkit2gtk-4.1", "webkitgtk-6.0", "webkit2gtk-4.0"]) {
            const binary = path.join("/usr/lib", triplet, api, "MiniBrowser");
            if (fs.existsSync(binary))
                return binary;
        }
    throw new Error("no MiniBrowser under /usr/lib (scripts/install-deps web installs WebKitGTK's)");
}

class WebDriverError extends Error {}

// A W3C WebDriver endpoint: each command is a JSON request; errors come
// back as {value: {error, message}}.
class WebDriver {
    constructor(base) {
        this.base = base;
    }

    async send(method, what, body) {
        const response = await fetch(this.base + what, {
            method,
            headers: body === undefined ? {} : { "content-type": "application/json; charset=utf-8" },
            body: body === undefined ? undefined : JSON.stringify(body),
            signal: AbortSignal.timeout(CALL_SECONDS * 1000),
        });
        const { value } = await response.json();
        if (value && typeof value === "object" && value.error)
            throw new WebDriverError(`${method} ${what}: ${value.error}: ${value.message}`);
        return value;
    }
}

function freePort() {
    return new Promise((resolve, reject) => {
        const probe = net.createServer();
        probe.once("error", reject);
        probe.listen(0, "127.0.0.1", () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

// Test-only, before the page's scripts, where puppeteer would listen to the
// page: notes its uncaught errors and what it writes to the console.
function watch() {
    const seen = { errors: [], console: [] };
    window.__e2e = seen;
    // What was thrown, and where: its first frames.
    const said = (error) => [String(error), ...String(error?.stack ?? "").split("\n").slice(0, 3)].join("\n  at ");
    addEventListener("error", (e) => seen.errors.push(e.error ? said(e.error) : String(e.message)));
    addEventListener("unhandledrejection", (e) => seen.errors.push(said(e.reason)));
    for (const type of ["log", "info", "warn", "error", "debug"]) {
        const write = console[type];
        console[type] = function (...a) {
            seen.console.push(`${type}: ${a.join(" ")}`);
            return write.apply(this, a);
        };
    }
}

// A loopback front for a server: the same answers, with script at the head
// of every HTML page. Everything is asked for uncompressed, so that the
// page can be edited whoever fetches it (the service worker too).
export async function hookedFront(origin, script) {
    const target = new URL(origin);
    const tag = Buffer.from(`<script>${script}</script>`);
    const sockets = new Set();
    const server = http.createServer((request, response) => {
        const headers = { ...request.headers, host: target.host };
        delete headers["accept-encoding"];
        const upstream = http.request({ host: target.hostname, port: target.port, method: request.method,
                                        path: request.url, headers }, (answer) => {
            if (request.method !== "GET" || answer.statusCode !== 200 || answer.headers["content-encoding"]
                || !/^text\/html/.test(answer.headers["content-type"] || "")) {
                response.writeHead(answer.statusCode, answer.headers);
                answer.pipe(response);
                return;
            }
            const parts = [];
            answer.on("data", (part) => parts.push(part));
            answer.on("end", () => {
                const html = Buffer.concat(parts).toString("utf8");
                const head = /<head[^>]*>/i.exec(html);
                const at = head ? head.index + head[0].length : 0;
                const body = Buffer.concat([Buffer.from(html.slice(0, at)), tag, Buffer.from(html.slice(at))]);
                response.writeHead(answer.statusCode, { ...answer.headers, "content-length": body.length });
                response.end(body);
            });
        });
        // The server gone: as the browser would find it, no answer at all.
        upstream.on("error", () => response.destroy());
        request.pipe(upstream);
    });
    server.on("connection", (socket) => {
        sockets.add(socket);
        socket.once("close", () => sockets.delete(socket));
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return {
        address: `http://127.0.0.1:${server.address().port}/`,
        stop: () => new Promise((resolve) => {
            server.close(() => resolve());
            for (const socket of sockets)
                socket.destroy();
        }),
    };
}

// The C library's locale for a page language ("pt-BR": pt_BR.UTF-8), built
// under folder; gives LC_ALL's value.
function buildLocale(language, folder) {
    const name = `${language.replace("-", "_")}.UTF-8`;
    execFileSync("localedef", ["-i", name.split(".")[0], "-f", "UTF-8", path.join(folder, name)],
                 { stdio: ["ignore", "ignore", "pipe"] });
    return name;
}

// One WebKitWebDriver on a free loopback port, in a process group of its
// own: the MiniBrowsers it starts, and WebKit's processes, go with it.
class DriverProcess {
    static async start(env) {
        for (let attempt = 1; ; ++attempt) {
            const driver = new DriverProcess();
            try {
                await driver.start(env);
                return driver;
            } catch (error) {
                // Another process may have taken the port between our probe and the driver's bind.
                driver.stop();
                if (attempt === 3)
                    throw error;
            }
        }
    }

    async start(env) {
        const port = await freePort();
        const log = this.log = [];
        this.process = spawn("WebKitWebDriver", [`--port=${port}`], { env, detached: true,
                                                                     stdio: ["ignore", "pipe", "pipe"] });
        for (const stream of [this.process.stdout, this.process.stderr])
            stream.on("data", (data) => log.push(String(data)));
        const ended = new Promise((resolve, reject) => {
            this.process.once("error", reject);
            this.process.once("exit", (code) => reject(new Error(
                `WebKitWebDriver ended with status ${code}: ${log.join("").trim()}`)));
        });
        ended.catch(() => {});
        process.on("exit", () => this.stop());
        this.webdriver = new WebDriver(`http://127.0.0.1:${port}`);
        // Until it answers, or ends.
        const end = Date.now() + START_SECONDS * 1000;
        for (;;) {
            const ready = await Promise.race([
                this.webdriver.send("GET", "/status").then((s) => s?.ready, () => false),
                ended,
            ]);
            if (ready)
                return;
            if (Date.now() > end)
                throw new Error(`WebKitWebDriver gave no answer in ${START_SECONDS} s: ${log.join("").trim()}`);
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
    }

    stop() {
        if (this.process && this.process.exitCode === null && this.process.signalCode === null) {
            try {
                process.kill(-this.process.pid, "SIGTERM");
            } catch {}
        }
    }
}

export class WebKitBrowser {
    // Pages in any language and at whole densities, pixels, mouse and keys,
    // a service worker; no touch.
    supports = new Set(["language", "offline", "density"]);

    constructor(kind, language, hook) {
        this.kind = kind;
        this.language = language;
        this.script = `(${watch})();\n${hook}`;
        this.tabs = new Set();
        // A driver for each density: GTK's scale is the browser process's.
        this.drivers = new Map();
    }

    async launch() {
        this.binary = miniBrowser();
        this.locales = fs.mkdtempSync(path.join(os.tmpdir(), "quelmira-e2e-locale-"));
        const locale = buildLocale(this.language, this.locales);
        this.xvfb = await startXvfb();
        this.env = { ...process.env, DISPLAY: this.xvfb.display, NO_AT_BRIDGE: "1",
                     LOCPATH: this.locales, LC_ALL: locale, LANG: locale };
        delete this.env.LANGUAGE;
        delete this.env.GDK_SCALE;
        this.browserVersion = execFileSync(this.binary, ["--version"], { env: this.env, encoding: "utf8" }).trim();
        await this.driverAt(1);
        return this;
    }

    async driverAt(density) {
        if (!Number.isInteger(density) || density < 1)
            throw new Error(`MiniBrowser's pages have whole densities only, not ${density}`);
        if (!this.drivers.has(density)) {
            const env = density === 1 ? this.env : { ...this.env, GDK_SCALE: String(density) };
            this.drivers.set(density, DriverProcess.start(env));
        }
        return this.drivers.get(density);
    }

    async version() {
        return this.browserVersion;
    }

    async front(address) {
        return hookedFront(address, this.script);
    }

    // A fresh tab: a new session, so a new MiniBrowser with its own storage,
    // its page sized to the viewport asked for.
    async tab({ width, height, deviceScaleFactor = 1 }) {
        const driver = await this.driverAt(deviceScaleFactor);
        const { webdriver } = driver;
        const { sessionId } = await webdriver.send("POST", "/session", { capabilities: { alwaysMatch: {
            pageLoadStrategy: "normal",
            "webkitgtk:browserOptions": { binary: this.binary, args: ["--automation"] },
        } } }).catch((error) => {
            throw new Error(`no MiniBrowser session: ${error.message}\n${driver.log.join("").trim()}`);
        });
        const tab = new WebKitTab(this, webdriver, sessionId, deviceScaleFactor);
        this.tabs.add(tab);
        try {
            await tab.resize(width, height, deviceScaleFactor);
        } catch (error) {
            await tab.close().catch(() => {});
            throw error;
        }
        return tab;
    }

    async close() {
        for (const tab of this.tabs)
            await tab.close().catch(() => {});
        for (const driver of this.drivers.values())
            (await driver.catch(() => null))?.stop();
        this.xvfb?.stop();
        if (this.locales)
            fs.rmSync(this.locales, { recursive: true, force: true });
    }
}

// WebDriver's names of the keys the scenarios press.
const KEYS = {
    ArrowUp: "\uE013", ArrowDown: "\uE015", PageUp: "\uE00E", PageDown: "\uE00F",
    Backspace: "\uE003", Tab: "\uE004", Enter: "\uE007", Escape: "\uE00C", Control: "\uE009",
};
const BUTTONS = { left: 0, middle: 1, right: 2 };

class WebKitTab {
    constructor(browser, webdriver, id, density) {
        this.browser = browser;
        this.webdriver = webdriver;
        this.id = id;
        this.density = density;
        // Where the mouse is: moves in steps start from it.
        this.pointer = [0, 0];
    }

    command(method, what, body) {
        return this.webdriver.send(method, `/session/${this.id}${what}`, body);
    }

    // The window's frame and toolbar around the page, then the page's size.
    // A window just mapped may take its default size back after the first
    // resize: asked again until the page has the size.
    async resize(width, height, density) {
        const end = Date.now() + START_SECONDS * 1000;
        for (;;) {
            const rect = await this.command("GET", "/window/rect");
            const [w, h, k] = await this.evaluate(() => new Promise((done) =>
                requestAnimationFrame(() => done([innerWidth, innerHeight, devicePixelRatio]))));
            if (w === width && h === height && k === density)
                return;
            if (Date.now() > end)
                throw new Error(`MiniBrowser's page is ${w}x${h} at density ${k}, not ${width}x${height} at ${density}`);
            await this.command("POST", "/window/rect", { width: width + rect.width - w, height: height + rect.height - h });
        }
    }

    async goto(address) {
        await this.command("POST", "/url", { url: address });
    }

    async reload() {
        await this.command("POST", "/refresh", {});
    }

    // Runs fn in the page with args (JSON values); a promise is awaited.
    evaluate(fn, ...args) {
        return this.command("POST", "/execute/sync", { script: `return (${fn}).apply(null, arguments);`, args });
    }

    // WebDriver captures the whole viewport, in device pixels; the box (in
    // the page's) is cut from it.
    async shot(box) {
        const image = Image.fromPng(Buffer.from(await this.command("GET", "/screenshot"), "base64"));
        return box ? image.crop(box.map((v) => v * this.density)) : image;
    }

    async actions(source) {
        await this.command("POST", "/actions", { actions: [source] });
    }

    mouse(...actions) {
        return this.actions({ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions });
    }

    // Moves in steps straight from where the mouse is, as puppeteer does.
    async mouseMove(x, y, steps = 1) {
        const [x0, y0] = this.pointer;
        const moves = [];
        for (let i = 1; i <= steps; ++i)
            moves.push({ type: "pointerMove", duration: 0, origin: "viewport",
                         x: Math.round(x0 + (x - x0) * i / steps), y: Math.round(y0 + (y - y0) * i / steps) });
        await this.mouse(...moves);
        this.pointer = [x, y];
    }

    async mouseDown(button = "left") {
        await this.mouse({ type: "pointerDown", button: BUTTONS[button] });
    }

    async mouseUp(button = "left") {
        await this.mouse({ type: "pointerUp", button: BUTTONS[button] });
    }

    async click(x, y, button = "left") {
        await this.mouse({ type: "pointerMove", duration: 0, origin: "viewport", x, y },
                         { type: "pointerDown", button: BUTTONS[button] },
                         { type: "pointerUp", button: BUTTONS[button] });
        this.pointer = [x, y];
    }

    async tap() {
        throw new Error("no touch in MiniBrowser's WebDriver");
    }

    keys(...actions) {
        return this.actions({ type: "key", id: "keyboard", actions });
    }

    async key(k) {
        if (k === "selectAll") {
            await this.keys({ type: "keyDown", value: KEYS.Control }, { type: "keyDown", value: "a" },
                            { type: "keyUp", value: "a" }, { type: "keyUp", value: KEYS.Control });
        } else {
            const value = KEYS[k] ?? k;
            await this.keys({ type: "keyDown", value }, { type: "keyUp", value });
        }
    }

    async type(text) {
        await this.keys(...[...text].flatMap((c) => [{ type: "keyDown", value: c }, { type: "keyUp", value: c }]));
    }

    // Clicks the element and waits for the page it opens: the old page's
    // mark gone, the new one's document read.
    async follow(selector) {
        await this.evaluate(() => { window.__e2eLeaving = true; });
        const element = await this.command("POST", "/element", { using: "css selector", value: selector });
        await this.command("POST", `/element/${Object.values(element)[0]}/click`, {});
        const end = Date.now() + CALL_SECONDS * 1000;
        while (!(await this.evaluate(() => !window.__e2eLeaving && document.readyState !== "loading")
            .catch(() => false))) {
            if (Date.now() > end)
                throw new Error(`no new page after a click on ${selector}`);
        }
    }

    async errors() {
        return this.evaluate(() => window.__e2e ? window.__e2e.errors
            : ["the suite's watch is missing from the page"]);
    }

    async console() {
        return this.evaluate(() => window.__e2e ? window.__e2e.console : []);
    }

    async close() {
        if (!this.browser.tabs.delete(this))
            return;
        await this.command("DELETE", "");
    }
}
