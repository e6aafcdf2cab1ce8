#!/usr/bin/env bash
# Fails when the disassembly of a real-mode program holds an instruction that a
# 386 does not have (486 and later, MMX, SSE, the P6 long NOP), or bytes that do
# not decode at all. Usage: check_386.sh <program.elf or object>
set -euo pipefail
newer='cmov|bswap|cmpxchg|xadd|invd|wbinvd|invlpg|cpuid|rdtsc|rdmsr|wrmsr|rdpmc|rsm|ud2|movbe'
newer+='|popcnt|lzcnt|tzcnt|endbr|fcmov|fcomi|fucomi|sysenter|sysexit|syscall|sysret|nopw|nopl'
newer+='|prefetch|clflush|lfence|mfence|sfence|emms|fxsave|fxrstor|ldmxcsr|stmxcsr|\(bad\)'
listing=$(objdump -d -m i8086 --no-show-raw-insn "$1")
# Instruction lines are "  addr:<tab>mnemonic operands"; registers are checked too.
found=$(grep -P '^\s+[0-9a-f]+:\t' <<<"$listing" |
        grep -P "\t($newer)|%[xy]mm|%mm[0-7]" || true)
if [[ -n "$found" ]]; then
  echo "instructions a 386 does not have, in $1:"
  echo "$found"
  exit 1
fi
echo "$1: $(grep -cP '^\s+[0-9a-f]+:\t' <<<"$listing") instructions, all of the 386"
