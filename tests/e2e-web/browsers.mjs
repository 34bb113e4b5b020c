// What the browser suite and the browser bench share: the site served on
// loopback as `make run-web` serves it, Debian's Chromium as both drive it,
// and an X server for MiniBrowser, which needs a window.
import { spawn } from "node:child_process";
import path from "node:path";
import readline from "node:readline";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

export { puppeteer };

const here = path.dirname(fileURLToPath(import.meta.url));

// Serves a site folder on a free loopback port; gone with this process.
export async function serve(site) {
    const server = spawn("python3", [path.join(here, "../../web/serve"), site, "0"],
                         { stdio: ["ignore", "pipe", "inherit"] });
    process.on("exit", () => server.kill());
    const lines = readline.createInterface({ input: server.stdout });
    const address = await new Promise((resolve, reject) => {
        lines.once("line", resolve);
        server.once("exit", (code) => reject(new Error(`the server ended with status ${code}`)));
    });
    return { address, stop: () => new Promise((resolve) => {
        if (server.exitCode !== null || server.signalCode !== null)
            return resolve();
        server.once("exit", resolve);
        server.kill();
    }) };
}

// Headless Chromium, composited with GL in software (SwiftShader), as on a
// GPU: Chromium's software compositor shades the bottom row of a zoomed-out
// phone page one step off the background, which the phone scenario would
// take for part of the window.
export function chromium(extraArgs = []) {
    return {
        browser: "chrome",
        executablePath: "/usr/lib/chromium/chromium",
        headless: true,
        args: ["--use-angle=swiftshader", "--no-first-run", "--no-default-browser-check", ...extraArgs,
               // Chromium's sandbox refuses to start for root (CI runs as root).
               ...(process.getuid() === 0 ? ["--no-sandbox"] : [])],
    };
}

// An X server of its own, on a display number it picks. It must not reset
// when its last client leaves: a browser started then (WebKit's suite
// starts one a page) could find no display.
export async function startXvfb() {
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
