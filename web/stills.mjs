#!/usr/bin/env node
// The stills of the program's first frame, which the page shows while the
// program arrives: taken from the program itself, running in Debian's
// Chromium from the site just built, at each density the page picks from
// and in a language of each decimal separator (pt-BR "131,0", en-US
// "131.0"). Each is the window's first whole picture as the program put it
// on its canvas, kept as a lossless WebP, checked to decode to the same
// pixels.
//
//   node web/stills.mjs BUILD     (`make web`: after the site, before it again)
//
// The stills go to BUILD/stills with a stamp naming the program's files'
// hashes; the site takes them only while the stamp matches its program
// (web/assemble.cmake), and a run with a matching stamp does nothing.
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { BOXES, chromium, puppeteer, serve } from "../tests/web/browsers.mjs";

const DENSITIES = [1, 2, 3];
const SEPARATORS = { virgula: "pt-BR", ponto: "en-US" };
const [WIN_W, WIN_H] = BOXES.window;

// The capture: the first whole picture of the window put on a canvas,
// encoded in the page, and decoded again to compare.
const CAPTURE = `(() => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (image, ...a) {
        const result = put.call(this, image, ...a);
        if (window.__still === undefined && image.width >= ${WIN_W} && image.height >= ${WIN_H}
            && (a.length < 6 || (a[4] === image.width && a[5] === image.height))) {
            window.__still = null;
            const copy = new ImageData(new Uint8ClampedArray(image.data), image.width, image.height);
            const canvas = document.createElement("canvas");
            canvas.width = copy.width;
            canvas.height = copy.height;
            canvas.getContext("2d").putImageData(copy, 0, 0);
            // Chromium encodes WebP losslessly at quality 1.
            const url = canvas.toDataURL("image/webp", 1);
            const back = new Image();
            back.onload = () => {
                const check = document.createElement("canvas");
                check.width = copy.width;
                check.height = copy.height;
                const c = check.getContext("2d", { willReadFrequently: true });
                c.drawImage(back, 0, 0);
                const again = c.getImageData(0, 0, copy.width, copy.height).data;
                let same = again.length === copy.data.length;
                for (let i = 0; same && i < again.length; ++i)
                    same = again[i] === copy.data[i];
                window.__still = { url, width: copy.width, height: copy.height, same };
            };
            back.src = url;
        }
        return result;
    };
})();`;

function hashOf(file) {
    return crypto.createHash("sha256").update(fs.readFileSync(file)).digest("hex");
}

const build = path.resolve(process.argv[2] || "build-web");
const site = path.join(build, "site");
const out = path.join(build, "stills");
const stamp = `${hashOf(path.join(site, "quelmira.wasm"))} ${hashOf(path.join(site, "quelmira.js"))}\n`;
if (fs.existsSync(path.join(out, "stamp")) && fs.readFileSync(path.join(out, "stamp"), "utf8") === stamp)
    process.exit(0);

const server = await serve(site);
const browser = await puppeteer.launch({ ...chromium(), protocolTimeout: 120000 });
const made = [];
try {
    for (const [separator, language] of Object.entries(SEPARATORS))
        for (const density of DENSITIES) {
            const context = await browser.createBrowserContext();
            const page = await context.newPage();
            await page.setViewport({ width: 1280, height: 1024, deviceScaleFactor: density });
            const cdp = await page.createCDPSession();
            await cdp.send("Emulation.setLocaleOverride", { locale: language });
            await cdp.send("Emulation.setUserAgentOverride",
                           { userAgent: await browser.userAgent(), acceptLanguage: language });
            // The page without its worker: nothing kept between the runs.
            await page.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
            await page.evaluateOnNewDocument(CAPTURE);
            await page.goto(server.address, { waitUntil: "domcontentloaded" });
            await page.waitForFunction(() => window.__still, { timeout: 60000, polling: 50 });
            const still = await page.evaluate(() => window.__still);
            await context.close();
            const where = `${language} at density ${density}`;
            if (still.width !== density * WIN_W || still.height !== density * WIN_H)
                throw new Error(`stills: ${where} the first frame is ${still.width}x${still.height}`);
            if (!still.same)
                throw new Error(`stills: ${where} the WebP does not decode to the first frame's pixels`);
            const name = `primeiro-quadro-${density}x-${separator}.webp`;
            made.push([name, Buffer.from(still.url.replace(/^data:image\/webp;base64,/, ""), "base64")]);
        }
} finally {
    await browser.close();
    await server.stop();
}
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });
for (const [name, bytes] of made) {
    fs.writeFileSync(path.join(out, name), bytes);
    console.log(`stills: ${name} ${(bytes.length / 1024).toFixed(0)} KiB`);
}
fs.writeFileSync(path.join(out, "stamp"), stamp);
