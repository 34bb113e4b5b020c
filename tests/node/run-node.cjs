#!/usr/bin/env node
// Runs a test built for the browser under node, as CTest runs a native one:
//   node --no-experimental-fetch run-node.cjs <test.js> [test arguments...]
// The build makes a module factory, not a script that starts by itself; the
// process ends with the test's own exit status.
"use strict";
const path = require("path");

const [file, ...args] = process.argv.slice(2);
if (!file) {
    console.error("usage: run-node.cjs <test.js> [arguments...]");
    process.exit(2);
}
// Qt reads the locale from navigator, which node before 21 lacks: the
// process's own, as a desktop program would see it.
if (typeof globalThis.navigator === "undefined") {
    const locale = Intl.DateTimeFormat().resolvedOptions().locale;
    globalThis.navigator = { language: locale, languages: [locale], userAgent: "node" };
}
const create = require(path.resolve(file));
let ended = false;
function end(status) {
    if (ended)
        return;
    ended = true;
    process.exit(typeof status === "number" ? status : 1);
}
create({
    arguments: args,
    thisProgram: path.basename(file, ".js"),
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onExit: end,
    quit: end,
    onAbort: (what) => { console.error("aborted: " + what); end(134); },
}).catch((error) => { console.error(error); end(1); });
// A test whose main returned without ending the runtime has failed to say so.
process.on("beforeExit", () => { console.error("the test ended without an exit status"); end(1); });
