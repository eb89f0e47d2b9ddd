#!/usr/bin/env bash
# Looks for tests that fail only now and then: runs the tests of built
# workflows again and again, at twice as many tests at once as there are
# cores, while as many busy loops as there are cores keep the processor
# loaded. Every test that failed at least once is printed with its count and
# the output of its first failure; last comes a table of every workflow's
# runs and failures, for docs/flake-hunt.md.
#
#   bash scripts/flake-hunt.sh [RUNS] [WORKFLOW...]
#
# RUNS is 20 unless given; the workflows are those of ci, windows, web,
# sanitize, x87 and aarch64 that have been built (build/NAME), unless named.
# Configure them first (bash scripts/test.sh builds them all); the hunt
# brings each build up to date before it starts. The Windows suite
# runs in a fresh Wine prefix each time, as scripts/test-windows.sh runs it.
# Exits with 1 when any test failed.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-20}
[[ $runs =~ ^[1-9][0-9]*$ ]] || {
  echo "usage: flake-hunt.sh [RUNS] [WORKFLOW...]" >&2
  exit 2
}
shift $(($# > 0 ? 1 : 0))
workflows=("$@")
if ((${#workflows[@]} == 0)); then
  for workflow in ci windows web sanitize x87 aarch64; do
    [[ -f build/$workflow/CTestTestfile.cmake ]] && workflows+=("$workflow")
  done
fi
((${#workflows[@]} > 0)) || {
  echo "flake-hunt.sh: no workflow is built; run bash scripts/test.sh first" >&2
  exit 2
}
for workflow in "${workflows[@]}"; do
  [[ -f build/$workflow/CTestTestfile.cmake ]] || {
    echo "flake-hunt.sh: build/$workflow is not built" >&2
    exit 2
  }
done

work=$(mktemp -d)
loops=()
cleanup() {
  ((${#loops[@]} == 0)) || kill "${loops[@]}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A hunt counts what its builds do now: each workflow's build is brought up
# to date first, so that a stale build's failures never pass for chance ones.
for workflow in "${workflows[@]}"; do
  cmake --build --preset "$workflow" >"$work/build-$workflow.log" 2>&1 || {
    tail -n 30 "$work/build-$workflow.log" >&2
    echo "flake-hunt.sh: build/$workflow does not build" >&2
    exit 2
  }
done
cores=$(nproc)
for ((i = 0; i < cores; ++i)); do
  (while :; do :; done) &
  loops+=($!)
done

# shellcheck source=../cmake/wine-prefix.sh
source cmake/wine-prefix.sh
# runSuite WORKFLOW REPORT: one run of the workflow's tests, through its test
# preset as the workflow runs them (the sanitizers' settings come from it),
# their results as JUnit XML in REPORT.
runSuite() {
  local ctest=(ctest --preset "$1" -j $((2 * cores)) --output-junit "$2"
    --test-output-size-failed 100000)
  if [[ $1 == windows ]]; then
    inFreshWinePrefix "${ctest[@]}"
  else
    "${ctest[@]}"
  fi
}

for workflow in "${workflows[@]}"; do
  for ((run = 1; run <= runs; ++run)); do
    echo "== $workflow: run $run of $runs"
    runSuite "$workflow" "$work/$workflow-$run.xml" >"$work/$workflow-$run.log" 2>&1 || true
    tail -n 3 "$work/$workflow-$run.log" | sed 's/^/   /'
  done
done

/usr/bin/python3 - "$work" "$runs" "${workflows[@]}" <<'EOF'
import os
import sys
import xml.etree.ElementTree as ElementTree

work, runs, workflows = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
rows = []
anyFailure = False
for workflow in workflows:
    failures = {}
    firstOutput = {}
    for run in range(1, runs + 1):
        report = os.path.join(work, "%s-%d.xml" % (workflow, run))
        if not os.path.exists(report):
            # ctest itself failed: count the whole run as one failure.
            failures["(the whole run)"] = failures.get("(the whole run)", 0) + 1
            with open(os.path.join(work, "%s-%d.log" % (workflow, run)), errors="replace") as log:
                firstOutput.setdefault("(the whole run)", log.read())
            continue
        for case in ElementTree.parse(report).getroot().iter("testcase"):
            # A test that skipped itself on purpose is no failure; one that
            # failed, timed out or could not start is.
            status = case.get("status")
            if status in ("run", "disabled") or case.find("skipped") is not None:
                continue
            name = case.get("name")
            failures[name] = failures.get(name, 0) + 1
            output = case.findtext("system-out") or ""
            firstOutput.setdefault(name, "run %d, status %s\n%s" % (run, status, output))
    for name in sorted(failures):
        anyFailure = True
        print("\n### %s: %s failed %d of %d runs; its first failure:" % (
            workflow, name, failures[name], runs))
        print(firstOutput[name][-8000:])
    rows.append((workflow, failures))

print("\n| workflow | runs | failures |")
print("|---|---|---|")
for workflow, failures in rows:
    text = ", ".join("%s: %d" % (name, count) for name, count in sorted(failures.items()))
    print("| %s | %d | %s |" % (workflow, runs, text or "0"))
sys.exit(1 if anyFailure else 0)
EOF
