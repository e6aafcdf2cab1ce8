// Instructions the 386 does not have: the instruction check must reject them.
    .code16
    .text
    cmovz %ax, %bx
    bswap %eax
