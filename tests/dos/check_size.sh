#!/usr/bin/env bash
# Fails when a file is larger than a cap. Usage: check_size.sh <file> <max bytes>
set -euo pipefail
size=$(stat -c %s "$1")
echo "$1: $size bytes (at most $2)"
(( size <= $2 ))
