// The two library routines that g++ may call on its own even in freestanding
// code (structure copies, loops it recognises). ES = DS throughout the
// program, so a string instruction does each.
#include <stddef.h>

extern "C" void *memcpy(void *dst, const void *src, size_t count)
{
    void *d = dst;
    __asm__ volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(count) : : "memory");
    return dst;
}

extern "C" void *memset(void *dst, int value, size_t count)
{
    void *d = dst;
    __asm__ volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
    return dst;
}
