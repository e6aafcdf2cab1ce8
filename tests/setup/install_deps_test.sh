#!/usr/bin/env bash
# scripts/install-deps.sh against fake sudo, apt-get, dpkg-query and id on a
# PATH that holds nothing else: which packages each group asks for, that the
# non-interactive front end reaches apt-get through a sudo that resets the
# environment (as Debian's does), root without sudo, no sudo at all, and
# nothing at all when nothing is missing.
# usage: install_deps_test.sh SOURCE_DIR
set -uo pipefail
source "$(cd "$(dirname "$0")" && pwd)/../host/lib.sh"
script=$1/scripts/install-deps.sh
list=$1/scripts/packages.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bin=$work/bin
mkdir "$bin"
for tool in bash cat dirname env grep; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
done
fake() { # name body: a fake command on the test's PATH
    printf '#!%s\n%s\n' "$(command -v bash)" "$2" >"$bin/$1"
    chmod +x "$bin/$1"
}
fake id 'echo "$FAKE_UID"'
fake dpkg-query 'for p in $FAKE_INSTALLED; do [[ $p == "${@: -1}" ]] && { echo "install ok installed"; exit 0; }; done; exit 1'
fake apt-get 'echo "apt-get frontend=${DEBIAN_FRONTEND:-unset} $*" >>"$LOG"'
# Debian's sudo: env_reset keeps only what its command line sets.
fake sudo 'echo "sudo $*" >>"$LOG"; exec env -i PATH="$PATH" LOG="$LOG" "$@"'

group() { # GROUP...: the packages of those groups, in the list's order
    awk -v groups=" $* " '!/^#/ && NF && index(groups, " " $2 " ") { printf "%s%s", sep, $1; sep = " " }' "$list"
}

# run_script UID INSTALLED ARGS...: sets $status, $out (stdout and stderr), $log
run_script() {
    local uid=$1 installed=$2
    shift 2
    : >"$work/log"
    out=$(env -i PATH="$bin" LOG="$work/log" FAKE_UID="$uid" FAKE_INSTALLED="$installed" \
        bash "$script" "$@" 2>&1)
    status=$?
    log=$(cat "$work/log")
}

run=$(group run)
everything=$(awk '!/^#/ && NF { printf "%s%s", sep, $1; sep = " " }' "$list")
[[ $run == *libsdl2-dev* && $run != *libgtest-dev* && $run != *clang* && $run != *dosbox* ]] ||
    fail "the run group holds the wrong packages: $run"

# uid, groups asked, the packages that must be installed
while read -r uid groups; do
    want=$(group ${groups//--all/run dos test})
    [[ $groups == --all ]] && want=$everything
    run_script "$uid" "" $groups
    [[ $status == 0 ]] || fail "uid $uid, $groups: status $status: $out"
    install="DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $want"
    if ((uid)); then
        expected="sudo apt-get update -qq
apt-get frontend=unset update -qq
sudo $install
apt-get frontend=noninteractive install -y -qq $want"
    else
        expected="apt-get frontend=unset update -qq
apt-get frontend=noninteractive install -y -qq $want"
    fi
    [[ $log == "$expected" ]] || fail "uid $uid, $groups: ran
$log
not
$expected"
    [[ $out == *"$want"* ]] || fail "uid $uid, $groups: does not say what it installs: $out"
done <<'CASES'
1000 run
1000 run dos
1000 --all
0 run
CASES

# Some installed: only the others are asked for.
run_script 1000 "cmake g++ make" run
[[ $log == *"install -y -qq binutils "* && $log != *" cmake "* ]] || fail "installed packages asked for again: $log"

# Nothing missing: not a word, no apt-get.
run_script 1000 "$everything" --all
[[ $status == 0 && -z $out && -z $log ]] || fail "nothing missing: status $status, said '$out', ran '$log'"

# Not root and no sudo: say what to run as root, run nothing.
rm "$bin/sudo"
run_script 1000 "" run
[[ $status == 1 && -z $log ]] || fail "no sudo: status $status, ran '$log'"
[[ $out == *"su -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $run'"* ]] ||
    fail "no sudo: does not say what to run: $out"
[[ $out != *"command not found"* ]] || fail "no sudo: $out"

# No group: usage, status 2.
run_script 1000 ""
[[ $status == 2 && $out == *usage* ]] || fail "no group: status $status, '$out'"
echo "PASS"
