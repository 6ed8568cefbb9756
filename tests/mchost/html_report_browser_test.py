#!/usr/bin/python3
"""mchost's HTML report in a real browser: Debian's Chromium, headless, driven through
chromedriver's WebDriver protocol. For each plug-in it writes the page of a run and
checks, from the rendered page: no script error, one diagram per scenario, as many
arrows as calls traced, as many dashed arrows back as answers, as many red marks as FAILs
and amber ones as their consequences (all counted in mchost's JSON report of the same run), the page small enough to open at once, and a click on each
failure in the list brings its mark into view. And what makes the page readable: a
legend that explains every kind of mark the diagrams use; the blocks of host memory that
stay with the host by contract drawn apart from leaks (as many as the run's notes count,
and no leak drawn on a passing run); the lifelines' names in view while a diagram is
scrolled down; the long parts where everything passed folded, nothing that failed folded;
and each failure listed once, with the scenarios it happened in.

usage: html_report_browser_test.py [--screenshot PNG] [--timeout-ms MS] [--tamper] MCHOST PLUGIN...
(--screenshot keeps a picture of the last plug-in's page, with its first failure in view;
--tamper draws the page's first failed check as passed before it is opened: the test must
then find the page wrong, which shows that it can fail)
"""
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
MAX_PAGE_BYTES = 2 * 1024 * 1024


class Browser:
    """One headless Chromium behind chromedriver, on a loopback port."""

    def __init__(self):
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            self.port = probe.getsockname()[1]
        self.profile = tempfile.mkdtemp(prefix="mchost-browser-")
        self.driver = subprocess.Popen([CHROMEDRIVER, f"--port={self.port}"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 30
        while True:
            try:
                self.call("GET", "/status")
                break
            except OSError:
                if time.time() > deadline:
                    raise
                time.sleep(0.2)
        options = {"binary": CHROMIUM,
                   "args": ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                            "--no-first-run", "--disable-background-networking",
                            "--disable-component-update", "--disable-sync",
                            f"--user-data-dir={self.profile}", "--window-size=1400,900"]}
        answer = self.call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "browserName": "chrome", "goog:chromeOptions": options,
            "goog:loggingPrefs": {"browser": "ALL"}}}})
        self.session = "/session/" + answer["sessionId"]

    def call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=data,
                                         method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=60) as response:
            return json.load(response)["value"]

    def open(self, url):
        self.call("POST", self.session + "/url", {"url": url})

    def run(self, script, *arguments):
        return self.call("POST", self.session + "/execute/sync",
                         {"script": script, "args": list(arguments)})

    def errors(self):
        log = self.call("POST", self.session + "/se/log", {"type": "browser"})
        return [entry["message"] for entry in log if entry["level"] == "SEVERE"]

    def screenshot(self, path):
        with open(path, "wb") as file:
            file.write(base64.b64decode(self.call("GET", self.session + "/screenshot")))

    def close(self):
        try:
            self.call("DELETE", self.session)
        finally:
            self.driver.terminate()
            self.driver.wait()
            shutil.rmtree(self.profile, ignore_errors=True)


COUNTS = """
return {
  diagrams: document.querySelectorAll('div.sequence').length,
  arrows: document.querySelectorAll('.sequence g.call line[marker-end]').length,
  answers: document.querySelectorAll('.sequence g.answer line[marker-end]').length,
  redMarks: document.querySelectorAll('.sequence g.check.failed').length,
  amberMarks: document.querySelectorAll('.sequence g.check.consequence').length,
  links: document.querySelectorAll('#failures a').length,
  external: document.querySelectorAll('[src], link[href]').length,
  rendered: Array.from(document.querySelectorAll('div.sequence'))
      .every(diagram => diagram.getBoundingClientRect().height > 0),
  keptBlocks: Array.from(document.querySelectorAll('div.sequence')).reduce((sum, diagram) =>
      sum + new Set(Array.from(diagram.querySelectorAll('rect.block.kept'))
                    .map(rect => rect.dataset.block + '@' + rect.dataset.from)).size, 0),
};
"""

# Clicks the n-th failure of the list; answers whether the mark it names is then in view.
CLICK = """
const link = document.querySelectorAll('#failures a')[arguments[0]];
link.click();
const mark = document.getElementById(link.hash.slice(1));
const box = mark.querySelector('path').getBoundingClientRect();
return mark.matches(':target') && box.top >= 0 && box.bottom <= window.innerHeight &&
       box.left >= 0 && box.right <= window.innerWidth;
"""

# For a picture of the page: the legend at the top of the window, and the first failure in
# view in its diagram below.
SHOW_FIRST_FAILURE = """
const mark = document.querySelector('.sequence g.check.failed');
const box = mark.closest('.diagram');
document.querySelector('.legend').scrollIntoView();
window.scrollBy(0, -12);
box.scrollTop += mark.getBoundingClientRect().top - box.getBoundingClientRect().top - 120;
"""

# What makes the page readable, each as a list of what is wrong (empty when right).
READABLE = """
const problems = [];
// Every kind of mark drawn in a diagram has its sample in the legend.
const kinds = ['g.call', 'g.answer', 'g.check.ok', 'g.check.failed', 'g.check.consequence',
               'g.note', 'rect.block:not(.kept):not(.leaked)', 'rect.block.kept',
               'rect.block.leaked'];
for (const kind of kinds)
  if (document.querySelector('.sequence ' + kind) && !document.querySelector('.legend ' + kind))
    problems.push('the legend does not explain ' + kind);
// A diagram taller than two windows, scrolled half way down, still shows its lifelines'
// names at its top.
const box = Array.from(document.querySelectorAll('.diagram'))
    .sort((a, b) => b.scrollHeight - a.scrollHeight)[0];
const parts = Array.from(box.querySelectorAll('details.part'));
const wasOpen = parts.map(part => part.open);
parts.forEach(part => part.open = true);
if (box.scrollHeight > 2 * window.innerHeight) {
  box.scrollTop = box.scrollHeight / 2;
  const names = box.querySelector('.names');
  const top = box.getBoundingClientRect().top;
  if (box.scrollTop < window.innerHeight / 2 || !names ||
      Math.abs(names.getBoundingClientRect().top - top) > 2)
    problems.push('scrolled ' + box.scrollTop + ' px down, the lifelines are not named in view');
  box.scrollTop = 0;
}
parts.forEach((part, i) => part.open = wasOpen[i]);
return problems;
"""

# The parts folded, and those that must not be.
FOLDS = """
const folded = Array.from(document.querySelectorAll('details.part:not([open])'));
return {
  folded: folded.length,
  foldedFailures: folded.filter(part => part.querySelector('g.check.failed, g.check.consequence'))
      .length,
  foldedRows: folded.reduce((sum, part) => sum + part.querySelectorAll('svg > g').length, 0),
};
"""

# Each failure listed once: its text and stack, with a link for each scenario.
FAILURES = """
return Array.from(document.querySelectorAll('#failures li')).map(item =>
    (item.querySelector('.failure') || item).textContent + '|' +
    (item.querySelector('pre') ? item.querySelector('pre').textContent : ''));
"""


def expected_counts(report):
    calls = sum("depth" in t for s in report["scenarios"] for t in s["trace"])
    answers = sum("answer" in t for s in report["scenarios"] for t in s["trace"])
    consequences = sum("because" in c for s in report["scenarios"] for c in s["checks"])
    # "2 allocations of 8, 8 bytes stay with the host: ..."
    kept = sum(int(note.split()[0]) for s in report["scenarios"] for note in s["notes"]
               if " stay with the host: " in note)
    return {"diagrams": len(report["scenarios"]), "arrows": calls, "answers": answers,
            "redMarks": report["failed"], "amberMarks": consequences,
            "links": report["failed"], "external": 0,
            "rendered": True, "keptBlocks": kept}


def readable(browser, report):
    problems = browser.run(READABLE)
    leaks = browser.run("return document.querySelectorAll('.sequence rect.block.leaked').length")
    if report["failed"] == 0 and leaks:
        problems.append(f"{leaks} leaked blocks drawn on a run that passed")
    folds = browser.run(FOLDS)
    if folds["foldedFailures"]:
        problems.append(f"{folds['foldedFailures']} folded parts hold a failure")
    if report["failed"] == 0 and folds["foldedRows"] < 100:
        problems.append(f"{folds['folded']} parts folded, of {folds['foldedRows']} rows: "
                        "the long passing parts are open")
    listed = browser.run(FAILURES)
    repeated = len(listed) - len(set(listed))
    if repeated:
        problems.append(f"{repeated} failures listed more than once")
    # Without stacks, a failure is its text: as many items as different texts in the run.
    texts = {f"{c['what']}: expected {c['expected']}, actual {c['actual']}"
             for s in report["scenarios"] for c in s["checks"] if not c["ok"] and "because" not in c}
    if all(s["outcome"] == "completed" for s in report["scenarios"]) and len(listed) != len(texts):
        problems.append(f"{len(listed)} failures listed, {len(texts)} different ones in the run")
    return problems


def check(browser, mchost, plugin, timeout_ms, screenshot, tamper):
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        page = os.path.join(folder, "report.html")
        done = subprocess.run([mchost, "--timeout-ms", timeout_ms, "--format", "json", "--trace",
                               "--report", page, plugin], capture_output=True, text=True,
                              check=False)
        report = json.loads(done.stdout)
        if tamper:
            with open(page, encoding="utf-8") as file:
                html = file.read()
            with open(page, "w", encoding="utf-8") as file:
                file.write(html.replace('class="check failed" id=', 'class="check ok" id=', 1))
        size = os.path.getsize(page)
        if size > MAX_PAGE_BYTES:
            problems.append(f"the page has {size} bytes")
        browser.open("file://" + page)
        counts = browser.run(COUNTS)
        wanted = expected_counts(report)
        for name, value in wanted.items():
            if counts[name] != value:
                problems.append(f"{name}: {counts[name]} on the page, {value} in the run")
        problems += readable(browser, report)
        for n in range(min(counts["links"], report["failed"])):
            if not browser.run(CLICK, n):
                problems.append(f"failure {n + 1}: its mark is not in view after the click")
        if screenshot and report["failed"]:
            browser.call("POST", browser.session + "/window/rect", {"width": 1400, "height": 1300})
            browser.run(SHOW_FIRST_FAILURE)
            browser.screenshot(screenshot)
        problems += [f"script error: {error}" for error in browser.errors()]
    return problems


def main():
    arguments = sys.argv[1:]
    screenshot, timeout_ms, tamper = None, "60000", False
    while arguments[:1] in (["--screenshot"], ["--timeout-ms"], ["--tamper"]):
        if arguments[0] == "--tamper":
            tamper, arguments = True, arguments[1:]
            continue
        if arguments[0] == "--screenshot":
            screenshot = arguments[1]
        else:
            timeout_ms = arguments[1]
        arguments = arguments[2:]
    mchost, plugins = arguments[0], arguments[1:]
    browser = Browser()
    failed = 0
    try:
        for index, plugin in enumerate(plugins):
            last = index == len(plugins) - 1
            problems = check(browser, mchost, plugin, timeout_ms, screenshot if last else None,
                             tamper)
            print(f"{plugin}: {'rendered as run' if not problems else 'WRONG'}")
            for problem in problems:
                print(f"  {problem}")
            failed += bool(problems)
    finally:
        browser.close()
    print(f"{len(plugins) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
