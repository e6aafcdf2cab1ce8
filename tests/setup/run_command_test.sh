#!/usr/bin/env bash
# The run command in a scratch checkout whose installer, build and programs are
# fakes that say what they were asked and where: started from another folder,
# it builds the whole preset and runs the program there, in the user's folder
# (so that F12's pictures and relative paths mean that folder), for the
# window and the terminal, DOSBox and the web page alike; art files and
# folders are passed on after "--", as given.
# usage: run_command_test.sh SOURCE_DIR
set -uo pipefail
source "$(cd "$(dirname "$0")" && pwd)/../host/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
checkout=$work/checkout user=$work/user
mkdir -p "$checkout"/{scripts,build/run/host/run,pc/dos,host/web} "$user"
cp "$1/run.sh" "$1/CMakeLists.txt" "$checkout/"
fake() { # PATH: a program that says its name, folder and arguments
    printf '#!/usr/bin/env bash\necho "%s in $PWD: $*" >>"%s"\n' "${1#"$checkout"/}" "$work/said" >"$1"
    chmod +x "$1"
}
fake "$checkout/scripts/install-deps.sh"
fake "$checkout/scripts/build-quietly.sh"
fake "$checkout/build/run/host/run/dusk"
fake "$checkout/pc/dos/run-dosbox.sh"
printf 'import os, sys\nopen("%s", "a").write("host/web/serve.py in %%s: %%s\\n" %% (os.getcwd(), " ".join(sys.argv[1:])))\n' \
    "$work/said" >"$checkout/host/web/serve.py"

# run.sh's arguments | what the fakes say, in order
while IFS='|' read -r args expected; do
    : >"$work/said"
    (cd "$user" && ../checkout/run.sh $args </dev/null >/dev/null 2>&1) || fail "run.sh $args: status $?"
    expected=${expected//CHECKOUT/$checkout}
    said=$(tr '\n' ';' <"$work/said")
    [[ $said == "${expected//USER/$user}" ]] || fail "run.sh $args: said
$said
not
${expected//USER/$user}"
done <<'CASES'
--terminal|scripts/install-deps.sh in USER: run;scripts/build-quietly.sh in USER: run;build/run/host/run/dusk in USER: --terminal;
--window --scale 2|scripts/install-deps.sh in USER: run;scripts/build-quietly.sh in USER: run;build/run/host/run/dusk in USER: --window --scale 2;
art.ans --terminal pack/ -- -x.ans|scripts/install-deps.sh in USER: run;scripts/build-quietly.sh in USER: run;build/run/host/run/dusk in USER: --terminal -- art.ans pack/ -x.ans;
--dos|scripts/install-deps.sh in USER: run dos;scripts/build-quietly.sh in USER: run;pc/dos/run-dosbox.sh in USER: CHECKOUT/build/run/DUSKVIEW.EXE;
--web --host 0.0.0.0|scripts/install-deps.sh in USER: run web;scripts/build-quietly.sh in USER: web;host/web/serve.py in USER: CHECKOUT/build/web/site --port 0 --host 0.0.0.0;
CASES
echo "PASS"
