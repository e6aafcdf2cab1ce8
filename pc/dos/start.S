// The program's start-up. DOS enters here with CS and SS:SP from the EXE
// header (all the program's one segment) and DS = ES = the PSP. Only SP is
// set, so the whole of ESP is loaded before the first call; then the
// uninitialised data is cleared, pc_main runs, and its result's low byte is
// the return code of DOS terminate.
    .code16
    .section .start, "ax"
    .globl _start
_start:
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    movl $__stack_top, %esp
    xorl %ebp, %ebp
    cld
    movl $__bss_start, %edi
    movl $__bss_end, %ecx
    subl %edi, %ecx
    xorb %al, %al
    rep stosb
    calll _Z7pc_mainv          # int pc_main(void), as g++ names it
    movb $0x4c, %ah
    int $0x21
