// The page: the options as a form checked by the engine as tervala-report checks its arguments,
// pattern files chosen, dropped or named in the address, the engine computing in a worker, and
// each file's results shown as tervala-report's text with the plot and the downloads after them.
"use strict";

// The options, as tervala-report and the address name them: the field's id is the option's
// name. The fields are written from the option table (make_page.py), so the page's own list is
// read from them: every field with a value typed or chosen (the sky table, a file, has its own).
const optionFields = [...document.querySelectorAll(
    "div.field input:not([type=file]), div.field select")].map((input) => ({
    id: input.id, option: "--" + input.id,
}));

const element = (id) => document.getElementById(id);
const engineCode = element("engine").textContent;
const workerCode = element("worker").textContent;

// The engine on this thread checks the values as they are typed; the worker's computes.
let checker = null;
let worker = null;
let workerReady = null;

// The inputs of the next run: pattern files ({name, bytes} or {name, bytes: null} for one that
// could not be loaded) and the sky table ({name, bytes}).
const inputs = { files: [], skyTable: null };
// The run being shown, and whether the worker is still computing it.
let shown = null;
let running = false;
let runs = 0;

function setState(state) {
    document.body.dataset.state = state;
}

function startWorker() {
    const url = URL.createObjectURL(new Blob([engineCode, "\n", workerCode], { type: "text/javascript" }));
    worker = new Worker(url);
    workerReady = new Promise((resolve) => {
        worker.onmessage = (event) => {
            if (event.data.type === "ready") {
                URL.revokeObjectURL(url);
                worker.onmessage = (message) => fromWorker(message.data);
                resolve();
            }
        };
    });
}

function checkerCall(name, ...args) {
    return checker.ccall(name, "string", args.map(() => "string"), args);
}

function storeInChecker(name, bytes) {
    const data = new Uint8Array(bytes);
    const at = checker.ccall("tervala_file_room", "number", ["string", "number"], [name, data.length]);
    checker.HEAPU8.set(data, at);
}

function say(id, why) {
    element(id + "-why").textContent = why;
    element(id).setAttribute("aria-invalid", why ? "true" : "false");
}

// The field where a message about `option` shows: its id is the option's name.
function fieldOf(option) {
    return option.replace(/^--/, "");
}

// The rules between the options given that they break, as [option, why].
function clashes() {
    return checkerCall("tervala_clashes")
        .split("\n")
        .filter((line) => line)
        .map((line) => line.split("\t"));
}

// Checks every field as the command line would check the same arguments, and the rules between
// them; true when all are good. Each wrong value shows why beside its field.
function checkOptions(forRun) {
    if (!checker) return false;
    // A sky table from the address is not in the file input: its name shows beside it.
    const fromAddress = inputs.skyTable && inputs.skyTable.url;
    element("sky-table-name").textContent = fromAddress ? inputs.skyTable.name : "";
    checker.ccall("tervala_clear_options", null, [], []);
    const why = {};
    for (const field of optionFields) {
        const given = element(field.id).value.trim();
        why[field.id] = given === "" ? "" : checkerCall("tervala_option", field.option, given);
    }
    why["sky-table"] = "";
    if (inputs.skyTable) {
        storeInChecker(inputs.skyTable.name, inputs.skyTable.bytes);
        why["sky-table"] = checkerCall("tervala_option", "--sky-table", inputs.skyTable.name);
        checker.ccall("tervala_forget_file", null, ["string"], [inputs.skyTable.name]);
    }
    // A field's own fault comes before a rule it breaks with others.
    for (const [option, message] of clashes()) {
        const id = fieldOf(option);
        if (!why[id]) why[id] = message;
    }
    why.tables = forRun && inputs.files.length === 0 ? "no table given" : "";
    let good = true;
    for (const [id, message] of Object.entries(why)) {
        say(id, message);
        if (message) good = false;
    }
    updateLink();
    return good;
}

// A link that sets the same options and, where the tables came from the address, names them too.
function updateLink() {
    const query = new URLSearchParams();
    for (const field of optionFields) {
        const value = element(field.id).value.trim();
        if (value !== "") query.append(field.id, value);
    }
    if (inputs.skyTable && inputs.skyTable.url) query.append("sky-table", inputs.skyTable.url);
    for (const file of inputs.files) if (file.url) query.append("table", file.url);
    element("share").href = "?" + query.toString();
}

async function compute() {
    if (!checkOptions(true)) {
        setState("refused");
        return;
    }
    // A new run replaces one still computing: its worker goes with it.
    if (running) {
        worker.terminate();
        startWorker();
    }
    running = true;
    setState("running");
    await workerReady;
    const job = {
        run: ++runs,
        options: optionFields
            .map((field) => [field.option, element(field.id).value.trim()])
            .filter(([, value]) => value !== ""),
        // Copies, handed over to the worker: the page keeps its own for the next run.
        skyTable: inputs.skyTable && { name: inputs.skyTable.name, bytes: inputs.skyTable.bytes.slice(0) },
        files: inputs.files.map((file) => ({ name: file.name, bytes: file.bytes && file.bytes.slice(0) })),
    };
    showRun(job.run, job.files.map((file) => file.name));
    worker.postMessage(job, [
        ...job.files.filter((file) => file.bytes).map((file) => file.bytes),
        ...(job.skyTable ? [job.skyTable.bytes] : []),
    ]);
}

// Empty places for each file's results, filled as the worker answers.
function showRun(run, names) {
    const results = element("results");
    results.replaceChildren();
    shown = { run, names, articles: [] };
    names.forEach((name, index) => {
        const article = document.createElement("article");
        article.className = "file";
        const heading = document.createElement("h3");
        heading.textContent = name;
        const pre = document.createElement("pre");
        pre.className = "report";
        const notes = document.createElement("ul");
        notes.className = "notes";
        const time = document.createElement("p");
        time.className = "time";
        article.append(heading, pre, notes, time);
        const load = inputs.files[index].loadError;
        if (load) addNote(notes, load, "load");
        results.append(article);
        shown.articles.push(article);
    });
    element("plot").replaceChildren();
    element("downloads").hidden = true;
    progress(0, 0);
}

function addNote(list, text, kind) {
    const item = document.createElement("li");
    item.textContent = text;
    if (kind) item.className = kind;
    list.append(item);
}

function progress(index, fraction) {
    const count = shown.names.length;
    const bar = element("progress");
    bar.value = count > 0 ? (index + fraction) / count : 1;
    const percent = Math.round(100 * fraction);
    element("progress-text").textContent =
        index < count ? `${shown.names[index]} (${index + 1} of ${count}): ${percent} %` : "";
}

function fromWorker(message) {
    if (!shown || message.run !== shown.run) return; // a run replaced since
    switch (message.type) {
        case "progress":
            progress(message.index, message.fraction);
            break;
        case "file": {
            const article = shown.articles[message.index];
            article.querySelector("pre").textContent = message.text;
            const notes = article.querySelector(".notes");
            for (const line of message.notes.split("\n")) if (line) addNote(notes, line);
            article.dataset.ms = message.ms.toFixed(1);
            article.querySelector(".time").textContent = `computed in ${message.ms.toFixed(0)} ms`;
            progress(message.index + 1, 0);
            break;
        }
        case "outputs":
            running = false;
            showOutputs(message);
            setState("done");
            break;
        case "refused":
            for (const [option, why] of message.refused) say(fieldOf(option), why);
            running = false;
            setState("refused");
            break;
        case "failed":
            // The engine cannot go on: a fresh one takes the next run.
            element("tables-why").textContent = "The computation stopped: " + message.message;
            running = false;
            worker.terminate();
            startWorker();
            setState("failed");
            break;
    }
}

const downloadUrls = [];

function showOutputs(outputs) {
    while (downloadUrls.length > 0) URL.revokeObjectURL(downloadUrls.pop());
    const offer = (id, text, type) => {
        const link = element(id);
        link.hidden = !text;
        if (!text) return;
        const url = URL.createObjectURL(new Blob([text], { type }));
        downloadUrls.push(url);
        link.href = url;
    };
    offer("download-csv", outputs.csv, "text/csv");
    offer("download-json", outputs.json, "application/json");
    offer("download-html", outputs.html, "text/html");
    offer("download-svg", outputs.svg, "image/svg+xml");
    if (outputs.svg) {
        const image = document.createElement("img");
        image.src = element("download-svg").href;
        image.alt = "G/T and the total temperature against the tilt, and each table's principal cuts";
        element("plot").append(image);
    }
    element("downloads").hidden = false;
}

function readFile(file) {
    return file.arrayBuffer().then((bytes) => ({ name: file.name, bytes }));
}

// A file of the same site (or, from disk, with the browser's leave to read files) by its address.
function loadUrl(url) {
    return new Promise((resolve) => {
        const request = new XMLHttpRequest();
        // From disk a browser reads no other file unless allowed to (Chromium:
        // --allow-file-access-from-files); choosing the file always works.
        const hint =
            location.protocol === "file:"
                ? "; a page opened from disk may need leave to read files beside it, or choose the file instead"
                : "";
        const failed = (why) =>
            resolve({
                name: url,
                url,
                bytes: null,
                loadError: `${url}: the browser could not load it (${why})${hint}`,
            });
        try {
            request.open("GET", url);
            request.responseType = "arraybuffer";
            request.onload = () => {
                if ((request.status === 200 || request.status === 0) && request.response)
                    resolve({ name: url, url, bytes: request.response });
                else failed(`status ${request.status}`);
            };
            request.onerror = () => failed("no access");
            request.send();
        } catch (error) {
            failed(String(error));
        }
    });
}

async function takeFiles(fileList) {
    inputs.files = await Promise.all(Array.from(fileList, readFile));
    compute();
}

function wireForm() {
    for (const field of optionFields) {
        const input = element(field.id);
        input.addEventListener(input.tagName === "SELECT" ? "change" : "input", () => checkOptions(false));
    }
    element("tables").addEventListener("change", (event) => takeFiles(event.target.files));
    element("sky-table").addEventListener("change", async (event) => {
        const file = event.target.files[0];
        inputs.skyTable = file ? await readFile(file) : null;
        checkOptions(false);
    });
    element("sky-table-clear").addEventListener("click", () => {
        element("sky-table").value = "";
        inputs.skyTable = null;
        checkOptions(false);
    });
    element("options").addEventListener("submit", (event) => {
        event.preventDefault();
        compute();
    });
    const zone = element("drop");
    zone.addEventListener("dragover", (event) => {
        event.preventDefault();
        zone.classList.add("over");
    });
    zone.addEventListener("dragleave", () => zone.classList.remove("over"));
    zone.addEventListener("drop", (event) => {
        event.preventDefault();
        zone.classList.remove("over");
        takeFiles(event.dataTransfer.files);
    });
}

// The address sets the options and may name tables and a sky table to load.
async function fromAddress() {
    const query = new URLSearchParams(location.search);
    for (const field of optionFields) {
        if (!query.has(field.id)) continue;
        const value = query.get(field.id);
        const input = element(field.id);
        // A word the list does not offer is shown as given, for the engine to refuse as the
        // command line does.
        if (input.tagName === "SELECT" && !Array.from(input.options, (o) => o.value).includes(value))
            input.add(new Option(value, value));
        input.value = value;
    }
    if (query.has("sky-table")) {
        const table = await loadUrl(query.get("sky-table"));
        inputs.skyTable = table.bytes ? table : null;
        if (!table.bytes) {
            checkOptions(false);
            say("sky-table", table.loadError);
            setState("refused");
            return;
        }
    }
    const tables = query.getAll("table");
    if (tables.length > 0) {
        inputs.files = await Promise.all(tables.map(loadUrl));
        compute();
    } else {
        checkOptions(false);
        setState("ready");
    }
}

setState("loading");
wireForm();
startWorker();
tervala_engine().then((engine) => {
    checker = engine;
    fromAddress();
});
