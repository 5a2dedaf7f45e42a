"""Debian's chromium, headless, driven by the DevTools protocol over a pipe: no network port, no
packages besides the browser. One page per browser; enough for loading the web page, setting
files on its inputs, reading the DOM, and taking screenshots."""
import base64
import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import time


class PageError(Exception):
    pass


class Browser:
    def __init__(self, allow_file_access=True):
        self.profile = tempfile.mkdtemp(prefix="tervala_chromium_")
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()

        def plumbing():
            # The browser reads the protocol from fd 3 and writes it to fd 4. Both ends are
            # moved out of the way first, as either may already sit at 3 or 4.
            reading = fcntl.fcntl(to_browser_read, fcntl.F_DUPFD, 10)
            writing = fcntl.fcntl(from_browser_write, fcntl.F_DUPFD, 10)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        options = ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                   "--no-default-browser-check", "--disable-extensions", "--mute-audio",
                   "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
                   "--window-size=1280,1000"]
        if allow_file_access:
            options.append("--allow-file-access-from-files")
        self.process = subprocess.Popen(["chromium", *options, "about:blank"],
                                        pass_fds=(3, 4),
                                        preexec_fn=plumbing, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target,
                                 flatten=True)["sessionId"]
        self.page("Runtime.enable")
        self.page("Page.enable")
        self.page("Network.enable")

    def close(self):
        try:
            self.call("Browser.close")
        except (OSError, PageError):
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _receive(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise PageError("the browser has gone")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            answer = self._receive()
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise PageError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            if "method" in answer:
                self.events.append(answer)

    def page(self, method, **params):
        return self.call(method, session=self.session, **params)

    def evaluate(self, expression):
        result = self.page("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise PageError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def navigate(self, url):
        self.events.clear()
        self.page("Page.navigate", url=url)

    def wait_for(self, expression, timeout=120):
        """Polls until the expression is true; its value. Fails after `timeout` seconds."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.05)
        raise PageError(f"still not true after {timeout} s: {expression}")

    def set_files(self, selector, paths):
        """Chooses files on a file input, as the user would (the input's change event fires)."""
        document = self.page("DOM.getDocument")["root"]["nodeId"]
        node = self.page("DOM.querySelector", nodeId=document, selector=selector)["nodeId"]
        self.page("DOM.setFileInputFiles", nodeId=node, files=[os.path.abspath(p) for p in paths])

    def errors(self):
        """What the page reported as thrown or logged as an error since it was loaded."""
        found = []
        for event in self.events:
            if event["method"] == "Runtime.exceptionThrown":
                found.append(json.dumps(event["params"]["exceptionDetails"]))
            elif (event["method"] == "Runtime.consoleAPICalled"
                  and event["params"]["type"] in ("error", "warning", "assert")):
                found.append(json.dumps(event["params"]["args"]))
        return found

    def requests(self):
        """The addresses the page asked for since it was loaded."""
        return [event["params"]["request"]["url"] for event in self.events
                if event["method"] == "Network.requestWillBeSent"]

    def screenshot(self, path):
        data = self.page("Page.captureScreenshot", format="png", captureBeyondViewport=True)
        with open(path, "wb") as f:
            f.write(base64.b64decode(data["data"]))
