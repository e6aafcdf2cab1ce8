/*
 * Casts the pointer itself, so the reference holds only while the data lives.
 */
#include "tests/dos/data_ref.h"

far_ref data_ref(const void *data) { return reinterpret_cast<far_ref>(data); }
