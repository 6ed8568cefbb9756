#!/usr/bin/python3
"""mchost's JUnit XML read by junitparser, the Python library that CI tooling uses to
read JUnit reports: for each plug-in, the suites, cases, failures and errors that it
reads must be the scenarios and checks of mchost's JSON report of the same run.

usage: junit_consumer_test.py [--timeout-ms MS] [--scenario NAME] [--tamper] MCHOST PLUGIN...
(--tamper drops the first failure from the XML before it is read: the test must then
find it misread, which shows that it can fail)
"""
import json
import re
import subprocess
import sys
import tempfile

from junitparser import Error, Failure, JUnitXml, Skipped


TIMEOUT_MS = "60000"
SCENARIOS = []  # mchost's --scenario options; none for every scenario
TAMPER = False


def run(mchost, plugin, form):
    # No --randomise: both runs make the same checks in the same order.
    done = subprocess.run([mchost, "--timeout-ms", TIMEOUT_MS, *SCENARIOS, "--format", form, plugin],
                          capture_output=True, text=True, check=False)
    return done.stdout, done.returncode


def check(mchost, plugin):
    problems = []
    expected, json_exit = run(mchost, plugin, "json")
    report = json.loads(expected)
    xml_text, xml_exit = run(mchost, plugin, "junit")
    if TAMPER:
        xml_text = re.sub(r"<failure .*?</failure>", "", xml_text, count=1, flags=re.S)
    if xml_exit != json_exit:
        problems.append(f"exit {xml_exit} with junit, {json_exit} with json")
    with tempfile.NamedTemporaryFile("w", suffix=".xml") as file:
        file.write(xml_text)
        file.flush()
        suites = list(JUnitXml.fromfile(file.name))

    names = [suite.name for suite in suites]
    wanted = [scenario["name"] for scenario in report["scenarios"]]
    if names != wanted:
        problems.append(f"suites {names}, scenarios {wanted}")
    for suite, scenario in zip(suites, report["scenarios"]):
        cases = list(suite)
        checks = scenario["checks"]
        if len(cases) != len(checks) or suite.tests != len(checks):
            problems.append(f"{suite.name}: {len(cases)} cases, {len(checks)} checks")
        stopped = scenario["outcome"] in ("crashed", "hung")
        for index, (case, item) in enumerate(zip(cases, checks)):
            results = case.result
            if case.name != item["what"]:
                problems.append(f"{suite.name}: case {case.name!r} for {item['what']!r}")
            if item["ok"]:
                if results:
                    problems.append(f"{suite.name}: {case.name!r} passed but reads as {results}")
                continue
            kind = Error if stopped and index == len(checks) - 1 else Failure
            message = f"expected {item['expected']}, actual {item['actual']}"
            if "because" in item:
                # A consequence of an earlier failure: counted once, with that one.
                kind = Skipped
                message += f", because \"{item['because']}\" failed"
            if len(results) != 1 or not isinstance(results[0], kind):
                problems.append(f"{suite.name}: {case.name!r} reads as {results}, not {kind.__name__}")
            elif results[0].message != message:
                problems.append(f"{suite.name}: message {results[0].message!r}, not {message!r}")
        failures = sum(not c["ok"] and "because" not in c for c in checks) - (1 if stopped else 0)
        skipped = sum("because" in c for c in checks)
        if (suite.failures, suite.errors, suite.skipped) != (failures, 1 if stopped else 0, skipped):
            problems.append(f"{suite.name}: counts {suite.failures} failures, {suite.errors} errors, "
                            f"{suite.skipped} skipped")
    return problems


def main():
    global TIMEOUT_MS, TAMPER
    arguments = sys.argv[1:]
    if arguments[:1] == ["--timeout-ms"]:
        TIMEOUT_MS, arguments = arguments[1], arguments[2:]
    while arguments[:1] == ["--scenario"]:
        SCENARIOS.extend(arguments[:2])
        arguments = arguments[2:]
    if arguments[:1] == ["--tamper"]:
        TAMPER, arguments = True, arguments[1:]
    mchost, plugins = arguments[0], arguments[1:]
    failed = 0
    for plugin in plugins:
        problems = check(mchost, plugin)
        print(f"{plugin}: {'read as reported' if not problems else 'MISREAD'}")
        for problem in problems:
            print(f"  {problem}")
        failed += bool(problems)
    print(f"{len(plugins) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
