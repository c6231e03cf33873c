#pragma once
// Keeps freed heap memory in the process for the next large read. By default the C library
// hands memory back to the kernel as soon as a large block or the top of the heap is freed, so
// every 100,000-row open (some 20 MB of rows, columns and packets) faults all its pages in
// again; on a virtual machine each fault is dear. Both programs call this once at start.
namespace norvane::core {

void keepFreedHeap();

} // namespace norvane::core
