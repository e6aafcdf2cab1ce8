// A fault found in a screen source, at a line and column of the file.
#ifndef TOOLS_CONTENT_FAULT_H
#define TOOLS_CONTENT_FAULT_H

#include <algorithm>
#include <string>
#include <vector>

namespace content {

struct Fault {
    int line;    // 1-based line of the source file
    int column;  // 1-based, counted in characters (code points)
    std::string reason;
};

// "file:line:column: reason"
inline std::string describe(const std::string &file, const Fault &fault)
{
    return file + ":" + std::to_string(fault.line) + ":" + std::to_string(fault.column) + ": " +
           fault.reason;
}

// Orders faults as they stand in the file.
inline void sort_faults(std::vector<Fault> &faults)
{
    std::stable_sort(faults.begin(), faults.end(), [](const Fault &a, const Fault &b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
}

}  // namespace content

#endif
