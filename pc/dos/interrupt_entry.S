// The interrupt handler's entry. The interrupt may come while the BIOS or DOS
// runs, so nothing is assumed of the interrupted registers: every one the body
// may change is saved on the interrupted stack, DS and ES are pointed at the
// program, the direction flag is cleared, and the body runs with the high word
// of ESP zero (the -m16 body addresses its stack through ESP). The body runs
// on the interrupted stack, whose SS need not be the program's: it must not
// take the address of a local. Its callee-saved EBP carries the original ESP.
    .code16
    .text
    .globl dos_interrupt_entry
dos_interrupt_entry:
    pushal
    pushw %ds
    pushw %es
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    cld
    movl %esp, %ebp
    movzwl %sp, %esp
    calll *dos_handler_body
    movl %ebp, %esp
    popw %es
    popw %ds
    popal
    iret
