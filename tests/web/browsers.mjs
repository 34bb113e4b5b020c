// What the browser suite and the browser bench share: the site served on
// loopback as `make run-web` serves it, Debian's Chromium as both drive it,
// and the window's size and boxes.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import readline from "node:readline";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

export { puppeteer };

const here = path.dirname(fileURLToPath(import.meta.url));

// The window's size and its boxes in window pixels (left, top, width,
// height), as the desktop suites read them.
export const BOXES = JSON.parse(fs.readFileSync(path.join(here, "..", "support", "boxes.json"),
                                                "utf8"));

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
