// The suite's driver for Chromium and Firefox ESR: puppeteer-core, over
// the DevTools protocol and WebDriver BiDi. A tab here is what the
// scenarios in e2e.mjs drive (webkit.mjs gives the same for WebKit).
import { chromium, puppeteer } from "./browsers.mjs";
import { Image } from "./image.mjs";

const OPTIONS = {
    // Accessibility on, as when a screen reader runs.
    chromium: (language) => chromium([`--lang=${language}`, "--force-renderer-accessibility"]),
    firefox: (language) => ({
        browser: "firefox",
        executablePath: "/usr/bin/firefox-esr",
        headless: true,
        extraPrefsFirefox: {
            "intl.accept_languages": language,
            "intl.locale.requested": language,
        },
    }),
};

export const KINDS = Object.keys(OPTIONS);

export class PuppeteerBrowser {
    // What the scenarios may ask of this browser besides pages, pixels and
    // input: any language, touch, any density, a service worker.
    // Chromium's DevTools also emulate devices and show the accessibility tree.
    supports = new Set(["language", "touch", "density", "offline"]);

    constructor(kind, language, hook) {
        this.kind = kind;
        this.language = language;
        this.hook = hook;
        if (kind === "chromium")
            this.supports.add("devtools");
    }

    async launch() {
        const options = OPTIONS[this.kind](this.language);
        this.browser = await puppeteer.launch({ ...options, defaultViewport: null,
                                                protocolTimeout: 120000 });
        return this;
    }

    version() {
        return this.browser.version();
    }

    // The address the pages load a site by: the server's own.
    async front(address) {
        return { address, stop: async () => {} };
    }

    // A fresh tab of its own: own storage, own service workers. device
    // (Chromium only): the userAgent and platform of a device whose screen
    // is touched, with up to five fingers.
    async tab(viewport, device = null) {
        const context = await this.browser.createBrowserContext();
        const page = await context.newPage();
        await page.setViewport({ deviceScaleFactor: 1, ...viewport, hasTouch: true });
        await page.evaluateOnNewDocument(this.hook);
        let cdp = null;
        if (this.kind === "chromium") {
            // The language the page sees: headless Chromium ignores --lang.
            cdp = await page.createCDPSession();
            await cdp.send("Emulation.setLocaleOverride", { locale: this.language });
            await cdp.send("Emulation.setUserAgentOverride",
                           { userAgent: device?.userAgent ?? await this.browser.userAgent(),
                             acceptLanguage: this.language, ...(device ? { platform: device.platform } : {}) });
            if (device)
                await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
        }
        return new PuppeteerTab(page, context, cdp);
    }

    async close() {
        await this.browser?.close();
    }
}

class PuppeteerTab {
    constructor(page, context, cdp) {
        this.page = page;
        this.context = context;
        this.cdp = cdp;
        this.pageErrors = [];
        this.messages = [];
        page.on("pageerror", (error) => this.pageErrors.push(String(error)));
        page.on("console", (message) => this.messages.push(`${message.type()}: ${message.text()}`));
    }

    async goto(address) {
        await this.page.goto(address, { waitUntil: "domcontentloaded" });
    }

    async reload() {
        await this.page.reload({ waitUntil: "domcontentloaded" });
    }

    evaluate(fn, ...args) {
        return this.page.evaluate(fn, ...args);
    }

    // The picture of a box of the viewport, in device pixels; all of it
    // without a box.
    async shot(box) {
        // Within the viewport as it is: a capture beyond it would resize the page.
        const options = { type: "png", captureBeyondViewport: false };
        if (box)
            options.clip = { x: box[0], y: box[1], width: box[2], height: box[3] };
        return Image.fromPng(Buffer.from(await this.page.screenshot(options)));
    }

    async mouseMove(x, y, steps = 1) {
        await this.page.mouse.move(x, y, { steps });
    }

    async mouseDown() {
        await this.page.mouse.down();
    }

    async mouseUp() {
        await this.page.mouse.up();
    }

    async click(x, y, button = "left") {
        await this.page.mouse.click(x, y, { button });
    }

    async tap(x, y) {
        await this.page.touchscreen.tap(x, y);
    }

    // One key by its name ("ArrowUp", "a"), or "selectAll".
    async key(k) {
        if (k === "selectAll") {
            await this.page.keyboard.down("Control");
            await this.page.keyboard.press("a");
            await this.page.keyboard.up("Control");
        } else {
            await this.page.keyboard.press(k);
        }
    }

    async type(text) {
        await this.page.keyboard.type(text);
    }

    // Clicks the element and waits for the page it opens.
    async follow(selector) {
        const element = await this.page.$(selector);
        const navigated = this.page.waitForNavigation({ waitUntil: "domcontentloaded" });
        await element.click();
        await navigated;
    }

    async errors() {
        return this.pageErrors;
    }

    async console() {
        return this.messages;
    }

    async close() {
        await this.context.close();
    }
}
