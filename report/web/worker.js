// The page's worker: the report engine computes here, so the page stays responsive. It takes one
// run at a time ({run, options, skyTable, files}) and answers with progress, each file's results
// as they are done, and the run's outputs at the end, each message marked with its run.
"use strict";

const engineReady = tervala_engine({
    onRead(end, size) {
        current.read(end, size);
    },
});

// The file being computed, for the progress messages.
const current = {
    run: 0,
    index: 0,
    lastPercent: -1,
    read(end, size) {
        const percent = size > 0 ? Math.floor((100 * end) / size) : 100;
        if (percent === this.lastPercent) return;
        this.lastPercent = percent;
        postMessage({ type: "progress", run: this.run, index: this.index, fraction: percent / 100 });
    },
};

function store(engine, name, bytes) {
    const data = new Uint8Array(bytes);
    const at = engine.ccall("tervala_file_room", "number", ["string", "number"], [name, data.length]);
    engine.HEAPU8.set(data, at);
}

function run(engine, job) {
    current.run = job.run;
    const call = (name, ...args) =>
        engine.ccall(name, "string", args.map(() => "string"), args);
    engine.ccall("tervala_clear_options", null, [], []);
    const refused = [];
    if (job.skyTable) {
        store(engine, job.skyTable.name, job.skyTable.bytes);
        const why = call("tervala_option", "--sky-table", job.skyTable.name);
        engine.ccall("tervala_forget_file", null, ["string"], [job.skyTable.name]);
        if (why) refused.push(["--sky-table", why]);
    }
    for (const [option, value] of job.options) {
        const why = call("tervala_option", option, value);
        if (why) refused.push([option, why]);
    }
    // A value's own fault comes before a rule it breaks with others, as on the page.
    for (const line of call("tervala_clashes").split("\n")) {
        const [option, why] = line.split("\t");
        if (line && !refused.some(([given]) => given === option)) refused.push([option, why]);
    }
    if (refused.length > 0) {
        postMessage({ type: "refused", run: job.run, refused });
        return;
    }
    engine.ccall("tervala_begin", null, [], []);
    job.files.forEach((file, index) => {
        current.index = index;
        current.lastPercent = -1;
        // A file the page could not load is not stored: the engine reports it as not found.
        const start = performance.now();
        if (file.bytes) store(engine, file.name, file.bytes);
        const text = call("tervala_report_file", file.name);
        const ms = performance.now() - start;
        const notes = call("tervala_file_notes");
        engine.ccall("tervala_forget_file", null, ["string"], [file.name]);
        postMessage({ type: "file", run: job.run, index, text, notes, ms });
    });
    postMessage({
        type: "outputs",
        run: job.run,
        csv: call("tervala_csv"),
        json: call("tervala_json"),
        svg: call("tervala_svg"),
        html: call("tervala_html"),
    });
}

onmessage = (event) => {
    engineReady.then((engine) => {
        try {
            run(engine, event.data);
        } catch (error) {
            postMessage({ type: "failed", run: event.data.run, message: String(error) });
        }
    });
};

// A 1-degree table computed once before the page's first: WebAssembly's optimised code is made
// for the functions a computation keeps busy, and only takes over at their next call.
function warmUp(engine) {
    const lines = new Array(9).fill("");
    for (let theta = 180; theta >= 0; --theta) {
        lines.push("", "", "");
        const gain = (10 * Math.cos((theta * Math.PI) / 180) - 3).toFixed(2).padStart(10);
        for (let phi = 0; phi <= 360; ++phi) lines.push(`${String(phi).padStart(3)}${" ".repeat(22)}${gain}`);
    }
    const name = "warm-up.txt";
    store(engine, name, new TextEncoder().encode(lines.join("\n") + "\n"));
    engine.ccall("tervala_clear_options", null, [], []);
    engine.ccall("tervala_option", "string", ["string", "string"], ["--sky", "50"]);
    engine.ccall("tervala_option", "string", ["string", "string"], ["--earth", "290"]);
    engine.ccall("tervala_begin", null, [], []);
    engine.ccall("tervala_report_file", "string", ["string"], [name]);
    engine.ccall("tervala_forget_file", null, ["string"], [name]);
}

engineReady.then((engine) => {
    warmUp(engine);
    postMessage({ type: "ready" });
});
